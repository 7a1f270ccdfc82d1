#!/usr/bin/env bash
# The bash completions of both programs, asked as bash asks them: the switches before the first
# path, then folders, each one whole even where its name holds a space, and nothing past the
# last path.
#
#   completion_test.sh COMPLETIONS-FOLDER
set -euo pipefail
completions=$1
# shellcheck source=/dev/null
source "$completions/respack.bash"
# shellcheck source=/dev/null
source "$completions/resunpack.bash"

work=$(mktemp -d "${TMPDIR:-/tmp}/completion_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/my game" "$work/my out"
touch "$work/my notes"
cd "$work"

failures=0
# expect FUNCTION WANTED WORD...: completes the last word of the command line WORD... and
# compares the offers, sorted and joined by "|", with WANTED.
expect() {
    local function=$1 wanted=$2
    shift 2
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    # compopt fails outside a real completion, and a function may end on a false test.
    "$function" || true
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd '|')
    if [[ $got != "$wanted" ]]; then
        echo "FAIL: $* offers \"$got\", wanted \"$wanted\""
        failures=$((failures + 1))
    fi
}

expect _respack '-v3 ' respack -v
expect _respack '-g' respack -g
expect _respack '--help|--version' respack --
expect _respack 'my game|my out' respack my
expect _respack 'my game|my out' respack -v3 -c "my game" dir my
expect _respack '' respack a b c my

expect _resunpack '--png|--png=scummvm' resunpack --p
expect _respack '-q ' respack -q
expect _resunpack '-h' resunpack -h
# bash splits a word at "=" (COMP_WORDBREAKS holds it): "--png=s" comes as --png, =, s, and the
# offer replaces only what follows the "=". It once offered the folders for "s".
expect _resunpack 'scummvm' resunpack --png = s
expect _resunpack 'scummvm' resunpack --png =
expect _resunpack '' resunpack --png = x
expect _resunpack 'my game|my out' resunpack --png = scummvm my
expect _resunpack 'my game|my out' resunpack -v3 --png = scummvm "my game" my
expect _resunpack '' resunpack --png = scummvm "my game" "my out" my
expect _resunpack '--wav|--wav=scummvm' resunpack --w
expect _resunpack '--midi' resunpack -v2 --m
expect _resunpack 'scummvm' resunpack --wav = s
expect _resunpack 'my game|my out' resunpack --wav = scummvm my
expect _resunpack 'my game|my out' resunpack my
expect _resunpack 'my game|my out' resunpack "my game" my
expect _resunpack '' resunpack -t "my game" my
expect _resunpack 'my game|my out' resunpack --diff "my game" my
expect _resunpack '--source' resunpack --so
expect _resunpack 'my game|my out' resunpack --source -v2 "my game" my
expect _resunpack '' resunpack --source "my game" "my out" my

if ((failures > 0)); then
    exit 1
fi
echo "completions: every case offers what it should"
