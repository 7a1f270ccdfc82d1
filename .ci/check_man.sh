#!/usr/bin/env bash
# CI: the man pages render with no warning (groff, and man as lintian runs it), every .TP tag is
# whole on its line (.ci/check_man_tags.sh), and every switch that a program's usage text names
# appears in its page.
#   .ci/check_man.sh [build-folder]     (default build/release, built here when missing)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ groff zlib1g-dev man-db)
source .ci/install_missing.sh
install_missing "${packages[@]}"

build=${1:-build/release}
if [ "$build" = build/release ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release -j "${CMAKE_BUILD_PARALLEL_LEVEL:-8}" >/dev/null
fi

failed=0
faults=0
fail() {
    echo "check_man: $*" >&2
    failed=1
    faults=$((faults + 1))
}

for program in respack resunpack; do
    faults=0
    page=$build/man/$program.1
    [ -f "$page" ] || { fail "$page is missing (configure $build first)"; continue; }

    # Every .TP tag whole on its line: roff takes only that line for the tag, with no warning.
    tags=$(bash .ci/check_man_tags.sh "$page" 2>&1) || fail "$page has a broken tag:"$'\n'"$tags"

    # Rendering: any warning fails.
    warnings=$(groff -man -ww -z "$page" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || fail "groff warns about $page:"$'\n'"$warnings"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 \
                   >/dev/null || true)
    [ -z "$warnings" ] || fail "man warns about $page:"$'\n'"$warnings"

    # Every switch of the usage text (the program run with no arguments) is in the page.
    usage=$("$build/$program" </dev/null || true)
    switches=$(grep -oE '(^|[[:space:]])--?[A-Za-z][A-Za-z0-9-]*' <<<"$usage" \
                   | sed 's/^[[:space:]]*//' | sort -u || true)
    [ -n "$switches" ] || fail "no switch found in the usage text of $build/$program"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l -Tascii "$page" 2>/dev/null | col -b)
    # The NAME line on one line at 80 columns, as whatis and apropos show it: a longer one is
    # broken and justified ("resunpack  -  extract").
    grep -qE "^ +$program - " <<<"$text" ||
        fail "$page: the NAME line does not fit one line of 80 columns"
    for switch in $switches; do
        grep -qE -- "(^|[^A-Za-z0-9-])${switch}([^a-z0-9]|\$)" <<<"$text" \
            || fail "$page does not mention $switch from the usage text of $program"
    done
    [ $faults -ne 0 ] ||
        echo "check_man: $program.1 renders cleanly and names every switch of the usage text:" \
            $switches
done

exit $failed
