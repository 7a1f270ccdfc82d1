#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, each from a seed corpus made afresh from the sample and
# the real games plus every input that ever found a fault, and fails when any target finds one.
#   FUZZ_SECONDS    seconds for each target (default 60)
#   FUZZ_BUILD_DIR  the build folder (default: the fuzz preset's, build/fuzz)
#   AGI_GAMES_DIR   the real games (default: ../shared/games beside the repository)
# A finding is written to <build folder>/fuzz-findings/<target>/; keep it, once fixed, under
# tests/fuzz/regressions/<target>/.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD_DIR:-$repo/build/fuzz}
games=${AGI_GAMES_DIR:-$repo/../shared/games}

if [ ! -f "$build/CMakeCache.txt" ]; then
    (cd "$repo" && cmake --preset fuzz -B "$build")
fi
cmake --build "$build" -j "$(nproc)"

seed_folders=()
if [ -d "$repo/examples/sample" ]; then
    while IFS= read -r folder; do
        seed_folders+=("$folder")
    done < <(find "$repo/examples/sample" -type d | sort)
fi
for game in "$games"/*/; do
    for part in res game src; do
        if [ -d "$game$part" ]; then
            seed_folders+=("$game$part")
        fi
    done
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Version 3 builds, compressed, give the decoders and the game reader real LZW streams and packed
# pictures to start from: each game (resource folder, directory folder) built in both VOL modes.
builds=()
if [ -d "$repo/examples/sample/res" ]; then
    builds+=("sample:$repo/examples/sample/res:$repo/examples/sample/dir")
fi
for game in "$games"/*/; do
    if [ -d "$game/res" ] && [ -d "$game/game" ]; then
        builds+=("$(basename "$game"):${game}res:${game}game")
    fi
done
respack=$build/respack
[ -x "$respack" ] || respack=$build/src/respack/respack
for entry in "${builds[@]}"; do
    IFS=: read -r name res dir <<<"$entry"
    for mode in normal big; do
        out=$work/built/$name-$mode
        mkdir -p "$out"
        switches=(-v3 -c)
        [ "$mode" = big ] && switches+=(-b)
        "$respack" "${switches[@]}" "$res" "$dir" "$out" </dev/null >/dev/null ||
            echo "respack ${switches[*]} $res $dir failed (status $?); seeds from it may be fewer"
        seed_folders+=("$out")
    done
done
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=0
summary=()
while read -r target max_len; do
    corpus=$work/corpus/$target
    findings=$build/fuzz-findings/$target
    mkdir -p "$corpus" "$findings"
    seeds=$("$build/tests/fuzz/make_fuzz_seeds" "$target" "$corpus" "${seed_folders[@]}" </dev/null)
    regressions=0
    if [ -d "$repo/tests/fuzz/regressions/$target" ]; then
        for input in "$repo/tests/fuzz/regressions/$target"/*; do
            [ -f "$input" ] || continue
            cp "$input" "$corpus/regression-$(basename "$input")"
            regressions=$((regressions + 1))
        done
    fi

    echo "== $target: $seeds seeds, $regressions kept findings, $seconds s, max_len $max_len"
    log=$work/$target.log
    status=0
    "$build/tests/fuzz/${target}_fuzzer" -max_total_time="$seconds" -max_len="$max_len" \
        -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" </dev/null >"$log" 2>&1 || status=$?
    executions=$(awk '/stat::number_of_executed_units:/ { print $2 }' "$log" | tail -n 1)
    if [ "$status" -ne 0 ]; then
        failed=1
        tail -n 60 "$log"
        echo "!! $target found a fault (status $status); the input is in $findings/"
        summary+=("$target: FAILED after ${executions:-?} executions")
    else
        summary+=("$target: ${executions:-?} executions in $seconds s, corpus $(ls "$corpus" | wc -l)")
    fi
done < <("$build/tests/fuzz/make_fuzz_seeds" list)

echo
echo "Fuzzing summary"
printf '  %s\n' "${summary[@]}"
exit "$failed"
