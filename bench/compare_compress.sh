#!/usr/bin/env bash
# Our LZW encoder beside `compress -b 11` (ncompress: the same LZW family at the same largest
# code width), on the same bytes, in one run:
#   real_resources  the real games' resource files concatenated into one file
#   random_64KiB    64 KiB of random bytes, the worst case
#
# Time: each side encodes the bytes REPEAT times, ours in one process with lzw_encode_file (in
# chunks of 64 KiB, one resource each), compress
#   - on one file of REPEAT copies (one long stream: its dictionary, once full, mostly stays),
#   - and started on each 64 KiB chunk as a file of its own, REPEAT times, less the time of as
#     many starts on an empty file.
# The two take turns TRIALS times and the best time of each counts (the machine is shared and
# noisy).
#
# Counts (with valgrind): instructions and mispredicted branches per input byte under
# cachegrind, which do not depend on the machine's load. Here compress gets each 64 KiB chunk
# as a file of its own, like our encoder; the cost of starting either program (measured on an
# empty file) is taken off.
#
# usage: bench/compare_compress.sh [BUILD_DIR] [REPEAT] [TRIALS]
#   BUILD_DIR  a build with -DAGI_BUILD_BENCH=ON (default build/bench)
#   AGI_GAMES_DIR overrides the folder of real games (default ../shared/games).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/bench}"
repeat="${2:-50}"
trials="${3:-5}"
games="${AGI_GAMES_DIR:-$root/../shared/games}"
encoder="$build/bench/lzw_encode_file"

if [ ! -x "$encoder" ]; then
    echo "no $encoder: build with the preset bench first" >&2
    exit 1
fi
if ! command -v compress >/dev/null; then
    echo "compress not found (Debian package ncompress)" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

inputs=()
if compgen -G "$games/*/res/*" >/dev/null; then
    cat "$games"/*/res/* >"$work/real_resources"
    inputs+=(real_resources)
else
    echo "no real games in $games: comparing on random bytes only"
fi
head -c 65536 /dev/urandom >"$work/random_64KiB"
inputs+=(random_64KiB)
: >"$work/empty"

# Seconds of task-clock for one command.
seconds() {
    perf stat -x, -e task-clock -o "$work/perf" -- "$@" >/dev/null
    awk -F, '$3 == "task-clock" { printf "%.6f\n", $1 / 1000 }' "$work/perf"
}

min() { if [ -z "$1" ] || awk -v a="$2" -v b="$1" 'BEGIN { exit !(a < b) }'; then echo "$2"; else echo "$1"; fi; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "Time: best task-clock of $trials turns, each side encoding the input $repeat times"
printf '%-16s %9s %10s %10s %10s %10s %8s\n' input bytes ours_bytes cmp_bytes ours_MB/s \
    cmp_MB/s ours/cmp
for name in "${inputs[@]}"; do
    file="$work/$name"
    size=$(stat -c %s "$file")
    "$encoder" "$file" 1 "$work/$name.ours" >/dev/null
    compress -b 11 -f -c "$file" >"$work/$name.Z" || true
    for ((i = 0; i < repeat; i++)); do cat "$file"; done >"$work/$name.repeated"
    ours="" theirs=""
    for ((t = 0; t < trials; t++)); do
        ours=$(min "$ours" "$(seconds "$encoder" "$file" "$repeat")")
        theirs=$(min "$theirs" "$(seconds sh -c "compress -b 11 -f -c '$work/$name.repeated' >/dev/null")")
    done
    mb() { awk -v n="$((size * repeat))" -v s="$1" 'BEGIN { printf "%.1f", n / s / 1e6 }'; }
    printf '%-16s %9d %10d %10d %10s %10s %7sx\n' "$name" "$size" \
        "$(stat -c %s "$work/$name.ours")" "$(stat -c %s "$work/$name.Z")" "$(mb "$ours")" \
        "$(mb "$theirs")" "$(ratio "$theirs" "$ours")"
done

# Nanoseconds of wall-clock for compress run once on each file given, `runs` times over.
compress_runs() {
    local runs=$1 start
    shift
    start=$(date +%s%N)
    for ((r = 0; r < runs; r++)); do
        for chunk in "$@"; do
            compress -b 11 -f -c "$chunk" >/dev/null
        done
    done
    echo $(($(date +%s%N) - start))
}

echo
echo "Time per 64 KiB chunk: compress started on each chunk as a file of its own $repeat times," \
    "less as many starts on an empty file; best of $trials turns each"
printf '%-16s %9s %10s %10s %8s\n' input bytes ours_MB/s cmp_MB/s ours/cmp
for name in "${inputs[@]}"; do
    file="$work/$name"
    size=$(stat -c %s "$file")
    split -b 65536 -d "$file" "$work/$name.chunk."
    chunks=("$work/$name.chunk."*)
    empties=()
    for _ in "${chunks[@]}"; do empties+=("$work/empty"); done
    ours="" full="" bare=""
    for ((t = 0; t < trials; t++)); do
        ours=$(min "$ours" "$(seconds "$encoder" "$file" "$repeat")")
        full=$(min "$full" "$(compress_runs "$repeat" "${chunks[@]}")")
        bare=$(min "$bare" "$(compress_runs "$repeat" "${empties[@]}")")
    done
    theirs=$(awk -v f="$full" -v b="$bare" 'BEGIN { printf "%.6f", (f - b) / 1e9 }')
    mb() { awk -v n="$((size * repeat))" -v s="$1" 'BEGIN { printf "%.1f", n / s / 1e6 }'; }
    printf '%-16s %9d %10s %10s %7sx\n' "$name" "$size" "$(mb "$ours")" "$(mb "$theirs")" \
        "$(ratio "$theirs" "$ours")"
done

if ! command -v valgrind >/dev/null; then
    echo "(no valgrind: no counts)"
    exit 0
fi

# "instructions mispredicts" of one command under cachegrind.
counts() {
    valgrind --tool=cachegrind --cache-sim=no --branch-sim=yes --cachegrind-out-file=/dev/null \
        "$@" 2>&1 >/dev/null | awk '/I *refs:/ { gsub(",", "", $4); i = $4 }
        /Mispredicts:/ { gsub(",", "", $3); m = $3 } END { print i, m }'
}

echo
echo "Counts under cachegrind, per input byte, starting costs taken off"
printf '%-16s %12s %12s %14s %14s\n' input ours_instr cmp_instr ours_mispred cmp_mispred
read -r ours_base_i ours_base_m < <(counts "$encoder" "$work/empty" 1)
read -r cmp_base_i cmp_base_m < <(counts compress -b 11 -f -c "$work/empty")
for name in "${inputs[@]}"; do
    file="$work/$name"
    size=$(stat -c %s "$file")
    read -r ours_i ours_m < <(counts "$encoder" "$file" 1)
    ours_i=$((ours_i - ours_base_i)) ours_m=$((ours_m - ours_base_m))
    cmp_i=0 cmp_m=0
    for chunk in "$work/$name.chunk."*; do
        read -r i m < <(counts compress -b 11 -f -c "$chunk")
        cmp_i=$((cmp_i + i - cmp_base_i)) cmp_m=$((cmp_m + m - cmp_base_m))
    done
    printf '%-16s %12s %12s %14s %14s\n' "$name" "$(ratio "$ours_i" "$size")" \
        "$(ratio "$cmp_i" "$size")" "$(ratio "$ours_m" "$size")" "$(ratio "$cmp_m" "$size")"
done
