#!/usr/bin/env bash
# Plays respack's builds of a game in ScummVM, headless, and checks that each one plays.
#
#   play_test.sh RESPACK sample SAMPLE-FOLDER    the bundled sample (res/, dir/, game/)
#   play_test.sh RESPACK games GAMES-FOLDER      every game <name>/ with res/ and game/ in it
#                                                (AGI_GAMES_DIR, when set, overrides the folder)
#
# Each game is built as version 2 (four directory files), and as version 3 compressed in the
# combined layout (-v3 -c -gSMPL, and with -b); object and words.tok are copied beside the new
# files. Every build, and a shared game's original files, is started in ScummVM on an X server
# of its own (Xvfb) with a fresh configuration, no sound device and a fixed random seed.
# ScummVM traces the logic commands it runs; the screen is taken every half second until it
# has not changed for three seconds. A build plays when ScummVM is still running then, its log
# shows no resource error, it took the build for the layout it is in, and:
# - for a shared game, its screen is pixel for pixel the original's and its trace begins as
#   the original's does;
# - for the sample, every build shows the same screen and runs the same commands as the version
#   2 build, and these are the commands of its logic 0 (picture, added view, screen object,
#   sound, message). The sample's four-file version 3 builds (-v3, and -v3 -c) are checked not
#   to play in ScummVM up to 2.7, which reads version 2 headers from four directory files.
#
# Exit status 0 when every build plays, 1 when one does not, 77 (skipped) when ScummVM, Xvfb,
# ImageMagick's import or the game folders are missing. A failed run keeps its work folder (logs,
# screens as PPM files) and prints its path.

set -u

readonly SKIP=77
readonly SETTLE_TICKS=6      # half seconds without a change of the screen
readonly DEADLINE_SECONDS=30 # before a run that never settles is given up
readonly MIN_SHARED_TRACE=20 # logic commands an original and its build both run at the least
readonly PARALLEL=4          # ScummVM runs at one time
readonly GRACE_TICKS=30      # tenths of a second a process has to end on SIGTERM before SIGKILL
readonly IMPORT_SECONDS=10   # the longest a screenshot may take
# What ScummVM's AGI engine logs when a resource or its logic cannot be read or run.
readonly ERRORS='Illegal opcode|bad signature|BAD RESOURCE|lzw: error|unknown opcode|ERROR|Error|Assertion'

if [ $# -ne 3 ]; then
    echo "usage: play_test.sh RESPACK sample|games FOLDER" >&2
    exit 2
fi
respack=$1
mode=$2
folder=$3

scummvm=$(command -v scummvm || true)
if [ -z "$scummvm" ] && [ -x /usr/games/scummvm ]; then
    scummvm=/usr/games/scummvm
fi
for tool in Xvfb import; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (Debian: apt-get install scummvm xvfb imagemagick)"
        exit $SKIP
    fi
done
if [ -z "$scummvm" ]; then
    echo "SKIP: scummvm is not installed (Debian: apt-get install scummvm xvfb imagemagick)"
    exit $SKIP
fi
if [ ! -x "$respack" ]; then
    echo "FAIL: no respack at $respack"
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/play_test.XXXXXX")
# Stopped from outside (a test timeout): end every run this script started; each run ends its
# ScummVM and X server.
trap 'kill $(jobs -p) 2>/dev/null; wait; rm -rf "$work"; exit 1' TERM INT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# build NAME RES DIR FILES SWITCHES...: builds into $work/NAME/files, with object and words.tok.
build() {
    local name=$1 res=$2 dir=$3 files=$4
    shift 4
    local out=$work/$name/files
    mkdir -p "$out"
    if ! "$respack" "$@" "$res" "$dir" "$out" </dev/null >"$work/$name/respack.txt" 2>&1; then
        fail "$name: respack $* ended with status $?"
        return 1
    fi
    if ! grep -q '^Done!$' "$work/$name/respack.txt" || grep -q Error "$work/$name/respack.txt"; then
        fail "$name: respack $* did not build the game: $(tr '\n' ' ' <"$work/$name/respack.txt")"
        return 1
    fi
    cp "$files/object" "$files/words.tok" "$out/"
    chmod u+w "$out"/*
}

# stop PID...: ends the processes: SIGTERM, then SIGKILL for any still running after the grace
# period (ScummVM does not always heed SIGTERM), and waits for them.
stop() {
    local pid tick running
    kill "$@" 2>/dev/null
    for ((tick = 0; tick < GRACE_TICKS; tick++)); do
        running=0
        for pid in "$@"; do
            kill -0 "$pid" 2>/dev/null && running=1
        done
        [ "$running" = 0 ] && break
        sleep 0.1
    done
    kill -KILL "$@" 2>/dev/null
    wait "$@" 2>/dev/null
}

# play GAME RUN: starts ScummVM on the game folder GAME and keeps in the folder RUN its log,
# its trace of logic commands, its last screen (screen.ppm) and how the run ended (state:
# "settled", "stopped on an error", "exited" or "was still changing").
play() {
    local game=$1 run=$2
    mkdir -p "$run/home" "$run/saves"
    local xvfb="" vm=""
    trap 'stop $vm $xvfb; exit 1' TERM
    Xvfb -displayfd 5 -screen 0 640x480x24 -nolisten tcp 5>"$run/display" 2>"$run/xvfb.log" &
    xvfb=$!
    local tick
    for ((tick = 0; tick < 100; tick++)); do
        [ -s "$run/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$run/display" ]; then
        echo exited >"$run/state"
        stop "$xvfb"
        return
    fi
    local display
    display=:$(tr -d '\n' <"$run/display")
    HOME=$run/home XDG_CONFIG_HOME=$run/home XDG_CACHE_HOME=$run/home XDG_DATA_HOME=$run/home \
        XDG_RUNTIME_DIR=$run/home SDL_AUDIODRIVER=dummy DISPLAY=$display \
        "$scummvm" --config="$run/scummvm.ini" --logfile="$run/scummvm.log" \
        --savepath="$run/saves" --path="$game" --auto-detect --random-seed=1 \
        --no-fullscreen --scaler=normal --scale-factor=2 --no-filtering --no-aspect-ratio \
        -d9 --debugflags=Resources,Main,Scripts --debug-channels-only \
        >"$run/log.txt" 2>&1 </dev/null &
    vm=$!
    local state="was still changing" previous="" same=0 sum started=$SECONDS
    while ((SECONDS - started < DEADLINE_SECONDS)); do
        sleep 0.5
        if ! kill -0 "$vm" 2>/dev/null; then
            state=exited
            break
        fi
        if grep -qE "$ERRORS" "$run/log.txt"; then
            state="stopped on an error"
            break
        fi
        grep -q '^Entering main loop' "$run/log.txt" || continue
        timeout -s KILL "$IMPORT_SECONDS" import -display "$display" -window root \
            "ppm:$run/screen.ppm" 2>>"$run/import.log" || continue
        sum=$(md5sum <"$run/screen.ppm")
        if [ "$sum" = "$previous" ]; then
            same=$((same + 1))
        else
            same=0
            previous=$sum
        fi
        if [ "$same" -ge "$SETTLE_TICKS" ]; then
            state=settled
            break
        fi
    done
    echo "$state after $((SECONDS - started)) s" >"$run/state"
    stop "$vm"
    stop "$xvfb"
    grep -e '^\.' -e '^runLogic(' "$run/log.txt" >"$run/trace.txt"
}

# Every run to make, as "GAME-FOLDER RUN-FOLDER" lines; played PARALLEL at a time.
runs=()
start_runs() {
    local line
    for line in "${runs[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do
            wait -n
        done
        # shellcheck disable=SC2086
        play $line &
    done
    wait
}

# played RUN NAME LAYOUT: whether the run settled with no resource error, ScummVM having taken
# the folder as a game of LAYOUT ("v2" or "v3"); says why not otherwise.
played() {
    local run=$1 name=$2 layout=$3
    local errors
    errors=$(grep -E "$ERRORS" "$run/log.txt" | head -n 3)
    if [ -n "$errors" ]; then
        echo "$name: ScummVM reports: $errors"
        return 1
    fi
    if ! grep -q '^settled' "$run/state"; then
        echo "$name: ScummVM $(cat "$run/state"), showing no steady screen"
        return 1
    fi
    if ! grep -q "Unknown $layout Game" "$run/log.txt"; then
        echo "$name: ScummVM did not take the folder as a $layout game: $(grep -m1 -e 'detected' -e 'No game' "$run/log.txt")"
        return 1
    fi
    if ! grep -q '^runLogic(0)' "$run/trace.txt"; then
        echo "$name: ScummVM ran no logic"
        return 1
    fi
    return 0
}

# same_trace RUN REFERENCE MINIMUM: whether the commands RUN traced begin as REFERENCE's do, over
# the length of the shorter trace, which has at least MINIMUM commands.
same_trace() {
    local a=$1/trace.txt b=$2/trace.txt minimum=$3
    local length
    length=$(($(wc -l <"$a") < $(wc -l <"$b") ? $(wc -l <"$a") : $(wc -l <"$b")))
    [ "$length" -ge "$minimum" ] && cmp -s <(head -n "$length" "$a") <(head -n "$length" "$b")
}

# report RUN NAME: one line on how the run went.
report() {
    echo "$2: $(cat "$1/state"), $(wc -l <"$1/trace.txt") logic commands traced"
}

# ScummVM writes a configuration file even to say its version: keep it in the work folder.
mkdir -p "$work/version"
version=$(HOME=$work/version XDG_CONFIG_HOME=$work/version XDG_CACHE_HOME=$work/version \
    XDG_DATA_HOME=$work/version "$scummvm" --config="$work/version/scummvm.ini" --version \
    2>/dev/null | grep -m 1 '^ScummVM')
echo "$version"
case $mode in
sample)
    res=$folder/res
    dir=$folder/dir
    files=$folder/game
    if [ ! -d "$res" ] || [ ! -d "$dir" ] || [ ! -d "$files" ]; then
        echo "SKIP: no sample at $folder"
        rm -rf "$work"
        exit $SKIP
    fi
    builds=("v2:" "v3-c-g:-v3 -c -gSMPL" "v3-c-b-g:-v3 -c -b -gSMPL")
    old_reader=0
    case $version in
    "ScummVM 0."* | "ScummVM 1."* | "ScummVM 2."[0-7][.\ ]*) old_reader=1 ;;
    esac
    if [ $old_reader = 1 ]; then
        builds+=("v3-four-files:-v3" "v3-c-four-files:-v3 -c")
    fi
    for entry in "${builds[@]}"; do
        name=${entry%%:*}
        # shellcheck disable=SC2086
        build "sample-$name" "$res" "$dir" "$files" ${entry#*:} &&
            runs+=("$work/sample-$name/files $work/sample-$name")
    done
    start_runs
    # Every build is held against the version 2 build, which must play first.
    reference=$work/sample-v2
    for entry in "${builds[@]}"; do
        name=${entry%%:*}
        run=$work/sample-$name
        [ -f "$run/state" ] && [ -f "$reference/state" ] || continue
        report "$run" "sample $name"
        layout=v3
        [ "$name" = v2 ] && layout=v2
        if [ "${name%four-files}" != "$name" ]; then
            # ScummVM up to 2.7 reads version 2 headers from four directory files.
            if why=$(played "$run" "sample $name" v2) &&
                why="another screen than the version 2 build" &&
                cmp -s "$run/screen.ppm" "$reference/screen.ppm"; then
                fail "sample $name: played, though $version reads version 2 headers there"
            else
                echo "sample $name: does not play, as expected of ${version%% (*}: ${why#*: }"
            fi
            continue
        fi
        failures_before_v2=$failures
        if ! why=$(played "$run" "sample $name" "$layout"); then
            fail "$why"
            [ "$name" = v2 ] && break
            continue
        fi
        if [ "$name" = v2 ]; then
            for command in '.draw.pic(201' '.show.pic(' '.add.to.pic(0 0 0' '.animate.obj(1' \
                '.draw(1' '.sound(0 202' '.print(1'; do
                grep -qF "$command" "$run/trace.txt" ||
                    fail "sample $name: logic 0 did not run $command...)"
            done
            # The scene has sky, meadow, cottage, sun, bush, figure and a message window.
            colours=$(identify -format %k "$run/screen.ppm" 2>/dev/null)
            [ "${colours:-0}" -ge 8 ] ||
                fail "sample $name: the screen has ${colours:-no} colours, not the scene"
            if [ "$failures" -gt "$failures_before_v2" ]; then
                break
            fi
            continue
        fi
        same_trace "$run" "$reference" 10 ||
            fail "sample $name: ran other logic commands than the version 2 build"
        cmp -s "$run/screen.ppm" "$reference/screen.ppm" ||
            fail "sample $name: shows another screen than the version 2 build"
    done
    ;;
games)
    folder=${AGI_GAMES_DIR:-$folder}
    games=()
    if [ -d "$folder" ]; then
        for game in "$folder"/*/; do
            game=${game%/}
            [ -d "$game/res" ] && [ -d "$game/game" ] && games+=("$(basename "$game")")
        done
    fi
    if [ ${#games[@]} -eq 0 ]; then
        echo "SKIP: no games in $folder (set AGI_GAMES_DIR to a folder of <name>/res and <name>/game)"
        rm -rf "$work"
        exit $SKIP
    fi
    builds=("v2:" "v3-c-g:-v3 -c -gSMPL" "v3-c-b-g:-v3 -c -b -gSMPL")
    for game in "${games[@]}"; do
        mkdir -p "$work/$game-original"
        runs+=("$folder/$game/game $work/$game-original")
        for entry in "${builds[@]}"; do
            name=${entry%%:*}
            # shellcheck disable=SC2086
            build "$game-$name" "$folder/$game/res" "$folder/$game/game" "$folder/$game/game" \
                ${entry#*:} && runs+=("$work/$game-$name/files $work/$game-$name")
        done
    done
    start_runs
    for game in "${games[@]}"; do
        original=$work/$game-original
        report "$original" "$game original"
        if ! why=$(played "$original" "$game original" v2); then
            fail "$why"
            continue
        fi
        for entry in "${builds[@]}"; do
            name=${entry%%:*}
            run=$work/$game-$name
            [ -f "$run/state" ] || continue
            report "$run" "$game $name"
            layout=v3
            [ "$name" = v2 ] && layout=v2
            if ! why=$(played "$run" "$game $name" "$layout"); then
                fail "$why"
                continue
            fi
            same_trace "$run" "$original" "$MIN_SHARED_TRACE" ||
                fail "$game $name: ran other logic commands than the original"
            cmp -s "$run/screen.ppm" "$original/screen.ppm" ||
                fail "$game $name: shows another screen than the original"
        done
    done
    ;;
*)
    echo "usage: play_test.sh RESPACK sample|games FOLDER" >&2
    exit 2
    ;;
esac

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s); logs and screens kept in $work"
    exit 1
fi
rm -rf "$work"
echo "every build plays"
exit 0
