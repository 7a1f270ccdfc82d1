#!/usr/bin/env bash
# Plays every sound of the sample and of the shared games in ScummVM, captures what it plays with
# SDL's disk audio driver, and holds resunpack's renderings against it:
#
#   sound_test.sh [--root ROOT] RESPACK SOUND-CHECK SAMPLE-FOLDER GAMES-FOLDER
#
# --root ROOT starts the ScummVM of another system, ROOT/usr/games/scummvm, in ROOT (chroot, as
# root; make_chroot.sh makes a Debian 13 one); its work folder is then in ROOT/tmp. resunpack is
# taken from RESPACK's folder; SOUND-CHECK is the judge (sound_check.cpp). AGI_GAMES_DIR, when
# set, overrides GAMES-FOLDER.
#
# Each game (the sample as a version 2 build and as a compressed version 3 build in the
# combined layout, and each shared game) is built with logic 0 replaced by viewer.py's sound
# player, which plays every sound of the game once, one after the other, and quits. ScummVM runs
# it once, with no window (SDL's dummy video driver), the PCjr music driver, the music volume at
# 255 and an output rate of 22,050 Hz, writing what it plays to a file as fast as it makes it
# (SDL_DISKAUDIODELAY=0), so a run takes a second or two for minutes of sound; sound_check
# record reads it from a named pipe and keeps each long silence as its length. Then:
#   - every file of resunpack --wav=scummvm must be what ScummVM played, sample for sample, in
#     turn, with nothing after it before the next long silence (sound_check exact). ScummVM
#     sets a sound up while its audio thread may be mixing, which in fast mode it does all the
#     time, so now and then a voice misses its sound's start, or the flag that ends a sound
#     is set for the sound before and the game waits for ever (the capture gives up after 30 s
#     without a sound): a game whose run does not hold every sound is run again, up to three
#     runs, and each sound must be held by one of them;
#   - every file of resunpack --wav must agree with it by the tolerant, spectral criterion
#     (sound_check tolerant);
#   - renderings broken on purpose must be rejected: ScummVM's without its fade table and
#     without its mixer's blocks by the exact comparison, on every sound the fault changes; the
#     chip an octave high and without its first voice by the tolerant one.
#
# Exit status 0 when all of that holds, 1 when it does not, 77 (skipped) when ScummVM, python3,
# the root or every game is missing. A failed run keeps its work folder (captures, logs,
# renderings) and prints its path.

set -u

# shellcheck source=tests/play/scummvm_setup.sh
source "$(dirname "$0")/scummvm_setup.sh"
readonly RUN_SECONDS=240 # the longest a capture may take
readonly ATTEMPTS=3      # runs of a game, when a sound is not played as rendered

root=""
if [ "${1:-}" = --root ] && [ $# -ge 2 ]; then
    root=$2
    shift 2
fi
if [ $# -ne 4 ]; then
    echo "usage: sound_test.sh [--root ROOT] RESPACK SOUND-CHECK SAMPLE-FOLDER GAMES-FOLDER" >&2
    exit 2
fi
respack=$1
sound_check=$2
sample=$3
games_folder=${AGI_GAMES_DIR:-$4}
resunpack=$(dirname "$respack")/resunpack
viewer=$(dirname "$0")/viewer.py

find_scummvm "$root" scummvm
if ! command -v python3 >/dev/null; then
    echo "SKIP: python3 is not installed (Debian: apt-get install python3)"
    exit $SKIP
fi
require_programs "$respack" "$resunpack" "$sound_check"
make_work_folder sound_test

# Every game to play: NAME:RES:DIR:FILES:SWITCHES.
sources=()
if [ -d "$sample/res" ]; then
    sources+=("sample:$sample/res:$sample/dir:$sample/game:")
    sources+=("sample-v3:$sample/res:$sample/dir:$sample/game:-v3 -c -gSMPL")
fi
for game in "$games_folder"/*/; do
    game=${game%/}
    [ -d "$game/res" ] && [ -d "$game/game" ] &&
        sources+=("$(basename "$game"):$game/res:$game/game:$game/game:")
done
if [ ${#sources[@]} -eq 0 ]; then
    echo "SKIP: neither the sample at $sample nor games in $games_folder"
    rm -rf "$work"
    exit $SKIP
fi

# The numbers of a resource folder's sounds, in order, joined by commas.
sound_numbers() {
    find "$1" -maxdepth 1 -name 'sound.*' -printf '%f\n' | sed -n 's/^sound\.\([0-9][0-9]*\)$/\1/p' |
        sort -n | paste -sd, -
}

# capture NAME N: plays the build in $work/NAME/files, its sounds into $work/NAME/capture.N (as
# sound_check record keeps them: ScummVM's audio runs far ahead of the game, and writes
# mostly silence, gigabytes of it on a busy machine); $work/NAME/N/ holds its run.
capture() {
    local run=$work/$1/$2
    mkdir -p "$run/home" "$run/saves"
    : >"$run/scummvm.ini"
    mkfifo "$run/capture.fifo"
    timeout -s KILL "$RUN_SECONDS" "$sound_check" record "$run/capture.fifo" \
        "$work/$1/capture.$2" >"$run/record.txt" 2>&1 &
    local recorder=$!
    local home
    home=$(seen "$run/home")
    HOME=$home XDG_CONFIG_HOME=$home XDG_CACHE_HOME=$home XDG_DATA_HOME=$home \
        XDG_RUNTIME_DIR=$home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk \
        SDL_DISKAUDIOFILE="$(seen "$run/capture.fifo")" SDL_DISKAUDIODELAY=0 \
        "${scummvm[@]}" --config="$(seen "$run/scummvm.ini")" --savepath="$(seen "$run/saves")" \
        --output-rate=22050 --music-volume=255 --music-driver=pcjr \
        --path="$(seen "$work/$1/files")" --auto-detect >"$run/scummvm.log" 2>&1 </dev/null &
    local vm=$!
    while kill -0 "$recorder" 2>/dev/null; do
        if ! kill -0 "$vm" 2>/dev/null; then
            # A ScummVM that never opened the pipe leaves the recorder waiting to: let it go.
            timeout 2 bash -c 'exec 3>"$1"' _ "$run/capture.fifo" 2>/dev/null
            break
        fi
        sleep 0.1
    done
    wait "$recorder"
    echo $? >"$run/record-status"
    # ScummVM ends as it closes the pipe; it goes on writing to one the recorder gave up on.
    local tick
    for ((tick = 0; tick < 100; tick++)); do
        kill -0 "$vm" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$vm" 2>/dev/null
    wait "$vm"
    echo $? >"$run/status"
}

# captured NAME N: whether run N of the game played to its end and was captured whole; says
# why not.
captured() {
    local run=$work/$1/$2
    if [ "$(cat "$run/status")" != 0 ] || [ "$(cat "$run/record-status")" != 0 ]; then
        echo "run $2: ScummVM ended with status $(cat "$run/status"), its capture with $(cat "$run/record-status"): $(tail -n 2 "$run/scummvm.log" "$run/record.txt" | tr '\n' ' ')"
        return 1
    fi
}

version=$(scummvm_version)
echo "$version"

played=()
for source in "${sources[@]}"; do
    IFS=: read -r name res dir files switches <<<"$source"
    numbers=$(sound_numbers "$res")
    [ -n "$numbers" ] || continue
    mkdir -p "$work/$name/res" "$work/$name/files"
    cp "$res"/* "$work/$name/res/" 2>/dev/null
    if ! python3 "$viewer" sounds "$numbers" "$work/$name/res/logic.0"; then
        fail "$name: viewer.py wrote no sound player"
        continue
    fi
    # shellcheck disable=SC2086
    if ! "$respack" $switches "$work/$name/res" "$dir" "$work/$name/files" </dev/null \
        >"$work/$name/respack.txt" 2>&1; then
        fail "$name: respack $switches ended with status $?: $(tail -n 3 "$work/$name/respack.txt")"
        continue
    fi
    cp "$files/object" "$files/words.tok" "$work/$name/files/"
    for output in wav=scummvm wav; do
        if ! "$resunpack" "--$output" "$work/$name/files" "$work/$name/$output" </dev/null \
            >"$work/$name/$output.txt" 2>&1; then
            fail "$name: resunpack --$output ended with status $?: $(tail -n 3 "$work/$name/$output.txt")"
            continue 2
        fi
    done
    : >"$work/$name/scummvm.list"
    : >"$work/$name/chip.list"
    for number in ${numbers//,/ }; do
        echo "sound.$number $work/$name/wav=scummvm/sound.$number.wav" >>"$work/$name/scummvm.list"
        echo "sound.$number $work/$name/res/sound.$number $work/$name/wav/sound.$number.wav" \
            >>"$work/$name/chip.list"
    done
    played+=("$name:$numbers")
    capture "$name" 1 &
done
started=$SECONDS
wait
echo "ScummVM played ${#played[@]} games in $((SECONDS - started)) s"

# broken NAME FAULT NUMBERS LIST VERSION: renders each sound with FAULT into $work/NAME/FAULT/
# and lists them in LIST as the correct ones are listed; prints how many the fault changes
# (other than in zeros at the end, which no comparison with a capture can see), and lists
# their names in LIST.changed.
broken() {
    local name=$1 fault=$2 numbers=$3 list=$4 version=$5 changed=0 number res correct
    mkdir -p "$work/$name/$fault"
    : >"$list"
    : >"$list.changed"
    res=$work/$name/res
    for number in ${numbers//,/ }; do
        "$sound_check" render "$fault" "$version" "$res/sound.$number" "$work/$name/$fault/sound.$number.wav" ||
            return 1
        case $fault in
        scummvm-*)
            correct=$work/$name/wav=scummvm/sound.$number.wav
            echo "sound.$number $work/$name/$fault/sound.$number.wav" >>"$list"
            ;;
        *)
            correct=$work/$name/wav/sound.$number.wav
            echo "sound.$number $res/sound.$number $work/$name/$fault/sound.$number.wav" >>"$list"
            ;;
        esac
        if ! "$sound_check" same "$correct" "$work/$name/$fault/sound.$number.wav"; then
            changed=$((changed + 1))
            echo "sound.$number" >>"$list.changed"
        fi
    done
    echo "$changed"
}

# judge NAME NUMBERS: every judgment of one game's run, its lines (and FAIL lines) on standard
# output.
judge() {
    local name=$1 numbers=$2
    local run=$work/$name count version_switch status fault changed caught
    count=$(($(tr -cd , <<<"$numbers" | wc -c) + 1))
    version_switch=v2
    [ "$name" = sample-v3 ] && version_switch=v3
    local captures=() attempt why notes=""
    status=1
    for ((attempt = 1; attempt <= ATTEMPTS; attempt++)); do
        ((attempt == 1)) || capture "$name" "$attempt"
        # A run that ended otherwise still holds the sounds it played up to then.
        why=$(captured "$name" "$attempt") || notes+="  $why"$'\n'
        [ -s "$run/capture.$attempt" ] || continue
        captures+=("$run/capture.$attempt")
        "$sound_check" exact "$run/scummvm.list" "$run/cuts" "${captures[@]}" >"$run/exact.txt"
        status=$?
        [ "$status" = 1 ] || break
    done
    echo "$name: $count sounds, ScummVM $(grep -m 1 -o 'Emulating .*' "$run/1/scummvm.log"), ${#captures[@]} run(s)"
    printf '%s' "$notes"
    if [ ${#captures[@]} -eq 0 ]; then
        fail "$name: no run of ScummVM was captured"
        return
    fi
    sed "s/^/  /" "$run/exact.txt"
    if [ "$status" != 0 ]; then
        fail "$name: resunpack --wav=scummvm does not give what ScummVM played"
        return
    fi
    "$sound_check" tolerant "$run/cuts" "$run/chip.list" "${captures[@]}" >"$run/tolerant.txt"
    status=$?
    sed "s/^/  --wav: /" "$run/tolerant.txt"
    [ "$status" = 0 ] || fail "$name: resunpack --wav does not agree with what ScummVM played"

    for fault in scummvm-no-fade scummvm-no-blocks; do
        if ! changed=$(broken "$name" "$fault" "$numbers" "$run/$fault.list" "$version_switch"); then
            fail "$name: sound_check could not render $fault"
            continue
        fi
        "$sound_check" exact-at "$run/cuts" "$run/$fault.list" "${captures[@]}" >"$run/$fault.txt"
        caught=$(grep -c ': DIFFERS' "$run/$fault.txt")
        echo "  $fault: changes $changed of $count sounds; the exact comparison rejects $caught"
        [ "$caught" = "$changed" ] ||
            fail "$name: $fault changes $changed sounds, but $caught of them differ from ScummVM's"
    done
    for fault in chip-octave chip-no-voice-1; do
        if ! changed=$(broken "$name" "$fault" "$numbers" "$run/$fault.list" "$version_switch"); then
            fail "$name: sound_check could not render $fault"
            continue
        fi
        "$sound_check" tolerant "$run/cuts" "$run/$fault.list" "${captures[@]}" >"$run/$fault.txt"
        caught=$(grep -c ': FAIL' "$run/$fault.txt")
        # The sounds it changes that the criterion takes for what ScummVM played.
        missed=$(grep -F -f <(sed 's/$/: pass/' "$run/$fault.list.changed") "$run/$fault.txt" |
            cut -d: -f1 | paste -sd ' ' -)
        echo "  $fault: changes $changed of $count sounds; the tolerant criterion rejects" \
            "$caught${missed:+ (not $missed)}"
        [ "$changed" = 0 ] || [ "$caught" -gt 0 ] ||
            fail "$name: the tolerant criterion takes $fault for what ScummVM played"
    done
}

# Every game is judged at once; their reports are printed in order.
for entry in "${played[@]}"; do
    judge "${entry%%:*}" "${entry#*:}" >"$work/${entry%%:*}/report.txt" &
done
wait
for entry in "${played[@]}"; do
    report=$work/${entry%%:*}/report.txt
    cat "$report"
    failures=$((failures + $(grep -c '^FAIL: ' "$report")))
done
[ ${#played[@]} -gt 0 ] || fail "no game with sounds was played"

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s); captures, logs and renderings kept in $work"
    exit 1
fi
rm -rf "$work"
echo "every sound is rendered as ${version%% (*} plays it"
exit 0
