#!/usr/bin/env bash
# Builds the sample and every real game with one respack binary in every switch combination, and
# keeps what each run wrote and printed. Two trees made by two binaries compare with `diff -r`:
#
#   tools/build_matrix.sh build/before/respack /tmp/before
#   tools/build_matrix.sh build/release/respack /tmp/after
#   diff -r /tmp/before /tmp/after && echo identical
#
# The games are taken from $AGI_GAMES_DIR or ../shared/games beside the repository; a missing
# folder is left out with a note. Extra switches for every run (-gID, say) follow the two paths.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 RESPACK OUTPUT-FOLDER [SWITCH ...]" >&2
    exit 2
fi
respack=$(realpath "$1")
output=$(realpath -m "$2")
shift 2
extra=("$@")
repo=$(cd "$(dirname "$0")/.." && pwd)
games=${AGI_GAMES_DIR:-$repo/../shared/games}

rm -rf "$output"
mkdir -p "$output"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name resource-folder dir-folder
inputs=("sample $repo/examples/sample/res $repo/examples/sample/dir")
for game in countryoforigin buddhies; do
    if [ -d "$games/$game/res" ]; then
        inputs+=("$game $games/$game/res $games/$game/game")
    else
        echo "note: $games/$game is absent; left out" >&2
    fi
done

modes=("v2:" "v2-b:-b" "v3:-v3" "v3-b:-v3 -b" "v3c:-v3 -c" "v3c-b:-v3 -c -b")

for input in "${inputs[@]}"; do
    read -r name res dir <<<"$input"
    # The programs print the paths they were given: the same short names in every run.
    rm -rf "$work/in"
    mkdir -p "$work/in"
    cp -r "$res" "$work/in/res"
    cp -r "$dir" "$work/in/dir"
    for mode in "${modes[@]}"; do
        label=${mode%%:*}
        read -r -a switches <<<"${mode#*:}"
        target="$output/$name/$label"
        mkdir -p "$target/files"
        rm -rf "$work/in/out"
        mkdir "$work/in/out"
        status=0
        (cd "$work/in" && "$respack" "${switches[@]}" "${extra[@]}" res dir out) \
            >"$target/stdout" </dev/null || status=$?
        echo "$status" >"$target/status"
        cp -r "$work/in/out/." "$target/files/"
    done
done
echo "wrote $output"
