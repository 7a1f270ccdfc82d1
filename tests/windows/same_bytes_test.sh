#!/usr/bin/env bash
# Builds the sample and each real game with the Windows respack under wine, from a folder named
# "Spiel-Über mit Leerzeichen", and with the Linux respack built from the same sources, and
# compares every file the two builds wrote, byte for byte.
#
#   same_bytes_test.sh LINUX-RESPACK WINDOWS-RESPACK SAMPLE-FOLDER GAMES-FOLDER RUNNER...
#
# RUNNER is the command that runs a Windows program (wine-run.sh and its wine prefix). The games
# are skipped, saying so, when GAMES-FOLDER is absent; exit status 0 when every pair of builds is
# the same, 1 when one differs.
set -uo pipefail

if [ $# -lt 5 ]; then
    echo "usage: same_bytes_test.sh LINUX-RESPACK WINDOWS-RESPACK SAMPLE GAMES RUNNER..." >&2
    exit 2
fi
linux_respack=$1
windows_respack=$2
sample=$3
games=$4
shift 4
runner=("$@")

work=$(mktemp -d "${TMPDIR:-/tmp}/same_bytes_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
folder="Spiel-Über mit Leerzeichen"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# compare NAME RES DIR SWITCHES...: copies RES and DIR into NAME/$folder, builds them with both
# programs, each into an output folder of its own, and compares the two.
compare() {
    local name=$1 res=$2 dir=$3
    shift 3
    local base="$work/$name/$folder"
    mkdir -p "$base/res" "$base/dir" "$base/linux" "$base/windows"
    cp -r "$res/." "$base/res/"
    cp -r "$dir/." "$base/dir/"
    # Both run from the game's folder and are given the same relative paths.
    if ! (cd "$work/$name" && "$linux_respack" "$@" "$folder/res" "$folder/dir" "$folder/linux" \
        </dev/null >linux.txt 2>&1); then
        fail "$name: the Linux respack $* failed: $(tr '\n' ' ' <"$work/$name/linux.txt")"
        return
    fi
    if ! (cd "$work/$name" && "${runner[@]}" "$windows_respack" "$@" "$folder/res" "$folder/dir" \
        "$folder/windows" </dev/null >windows.txt 2>&1); then
        fail "$name: the Windows respack $* failed: $(tr '\r\n' '  ' <"$work/$name/windows.txt")"
        return
    fi
    if ! grep -q $'^Done!\r$' "$work/$name/windows.txt" || grep -q Error "$work/$name/windows.txt"; then
        fail "$name: the Windows respack $* did not build: $(tr '\r\n' '  ' <"$work/$name/windows.txt")"
        return
    fi
    if ! diff -r "$base/linux" "$base/windows" >"$work/$name/diff.txt"; then
        fail "$name: respack $* wrote other bytes on Windows: $(cat "$work/$name/diff.txt")"
        return
    fi
    echo "$name, respack $*: $(ls "$base/linux" | wc -l) files, the same bytes"
}

compare sample-v3-c "$sample/res" "$sample/dir" -v3 -c
compare sample-v3-c-b-g "$sample/res" "$sample/dir" -v3 -c -b -gSMPL
compare sample-v2 "$sample/res" "$sample/dir"
if [ -d "$games" ]; then
    for game in "$games"/*/; do
        game=${game%/}
        [ -d "$game/res" ] && [ -d "$game/game" ] || continue
        compare "$(basename "$game")-v3-c" "$game/res" "$game/game" -v3 -c
    done
else
    echo "the real games are not in $games: only the sample compared"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures build(s) differ"
    exit 1
fi
