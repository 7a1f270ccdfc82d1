#!/usr/bin/env bash
# Plays respack's builds of a game in ScummVM, headless, and checks that each one plays where
# resunpack -t says that this ScummVM reads it, and does not play where it says it does not.
#
#   play_test.sh [--root ROOT] RESPACK sample SAMPLE-FOLDER
#                      the bundled sample (res/, dir/, game/)
#   play_test.sh [--root ROOT] RESPACK games GAMES-FOLDER
#                      every game <name>/ with res/ and game/ in it (AGI_GAMES_DIR, when set,
#                      overrides the folder)
#   play_test.sh [--root ROOT] RESPACK pictures SAMPLE-FOLDER GAMES-FOLDER
#                      every picture of the sample and of those games, as ScummVM shows it,
#                      held pixel for pixel against resunpack --png=scummvm's drawing of it
#
# --root ROOT starts the ScummVM of another system, ROOT/usr/games/scummvm, in ROOT (chroot, as
# root; make_chroot.sh makes a Debian 13 one); its work folder is then in ROOT/tmp. resunpack is
# taken from RESPACK's folder.
#
# Each game is built as version 2 (four directory files), as version 3 compressed in the
# combined layout (-v3 -c -gSMPL, and with -b) and as version 3 beside four directory files
# (-v3, -v3 -c); object and words.tok are copied beside the new files. Every build, and a
# shared game's original files, is started in ScummVM on an X server of its own (Xvfb) with a
# fresh configuration, no sound device and a fixed random seed. ScummVM traces the logic
# commands it runs; the screen is taken every half second until it has not changed for three
# seconds. A build plays when ScummVM is still running then, its log shows no resource error,
# it took the build for a game of its layout, and its screen is pixel for pixel the reference's
# and its trace begins as the reference's does. The reference is a shared game's original
# files, and the sample's version 2 build, which must run the commands of its logic 0 (picture,
# added view, walking screen object, sound, text, the call of the room) and of the room, logic 4,
# and show the figure walking: its place differs between two screens taken three seconds apart.
# The sample is built from its logic sources (src/logic.0.txt, src/logic.4.txt), which respack
# compiles.
# Each build's verdict is the line of resunpack -t's Readers section for this ScummVM ("ScummVM
# up to 2.7", "ScummVM 2.8.1 and later"): a build it reads must play, one it does not must not.
#
# For the pictures, each is shown alone by a viewer game (the game's resources, version 2, with
# logic 0 replaced by viewer.py's, which draws and shows that picture only), with the pointer
# moved out of the window; ScummVM's window (--scale-factor=2 --no-aspect-ratio) holds the
# picture in its rows 32 to 367, each AGI pixel as 4 x 2, and each screen colour is taken to
# the nearest EGA colour. A picture differs: how many pixels, the first of them and its colours.
# Three crafted pictures in the sample (viewer.py's), one for each point in which ScummVM draws
# otherwise than the original, must be shown as --png=scummvm draws them and not as --png does.
#
# Exit status 0 when every build does what its verdict says (every picture is the same), 1 when
# one does not, 77 (skipped) when ScummVM, Xvfb, ImageMagick's import, the root or the game
# folders are missing (and for the pictures python3, xdotool or xwininfo). A failed run keeps
# its work folder (logs, screens as PPM files) and prints its path.

set -u

# shellcheck source=tests/play/scummvm_setup.sh
source "$(dirname "$0")/scummvm_setup.sh"
readonly SETTLE_TICKS=6      # half seconds without a change of the screen
readonly DEADLINE_SECONDS=30 # before a run that never settles is given up
readonly MIN_SHARED_TRACE=20 # logic commands an original and its build both run at the least
readonly PARALLEL=4          # ScummVM runs at one time
readonly GRACE_TICKS=30      # tenths of a second a process has to end on SIGTERM before SIGKILL
readonly IMPORT_SECONDS=10   # the longest a screenshot may take
readonly SCREEN=800x600      # of the X server, room for the 640 x 400 window and its offset
readonly EARLY_SECONDS=2     # after the main loop began, the first of two screens to compare
readonly APART_SECONDS=3     # between those two screens
# What ScummVM's AGI engine logs when a resource or its logic cannot be read or run.
readonly ERRORS='Illegal opcode|bad signature|BAD RESOURCE|lzw: error|unknown opcode|ERROR|Error|Assertion'

root=""
if [ "${1:-}" = --root ] && [ $# -ge 2 ]; then
    root=$2
    shift 2
fi
if [ $# -ne 3 ] && { [ $# -ne 4 ] || [ "$2" != pictures ]; }; then
    echo "usage: play_test.sh [--root ROOT] RESPACK sample|games FOLDER" >&2
    echo "       play_test.sh [--root ROOT] RESPACK pictures SAMPLE-FOLDER GAMES-FOLDER" >&2
    exit 2
fi
respack=$1
mode=$2
folder=$3
games_folder=${4:-}
resunpack=$(dirname "$respack")/resunpack

for tool in Xvfb import; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (Debian: apt-get install scummvm xvfb imagemagick)"
        exit $SKIP
    fi
done
find_scummvm "$root" "scummvm xvfb imagemagick"
require_programs "$respack" "$resunpack"
make_work_folder play_test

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
    Xvfb -displayfd 5 -screen 0 "${SCREEN}x24" -nolisten tcp 5>"$run/display" 2>"$run/xvfb.log" &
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
    local home
    home=$(seen "$run/home")
    HOME=$home XDG_CONFIG_HOME=$home XDG_CACHE_HOME=$home XDG_DATA_HOME=$home \
        XDG_RUNTIME_DIR=$home SDL_AUDIODRIVER=dummy DISPLAY=$display \
        "${scummvm[@]}" --config="$(seen "$run/scummvm.ini")" \
        --logfile="$(seen "$run/scummvm.log")" --savepath="$(seen "$run/saves")" \
        --path="$(seen "$game")" --auto-detect --random-seed=1 \
        --no-fullscreen --scaler=normal --scale-factor=2 --no-filtering --no-aspect-ratio \
        -d9 --debugflags=Resources,Main,Scripts --debug-channels-only \
        >"$run/log.txt" 2>&1 </dev/null &
    vm=$!
    local state="was still changing" previous="" same=0 sum started=$SECONDS main_at="" early_at=""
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
        [ -n "$main_at" ] || main_at=$SECONDS
        # The pointer to the screen's top left corner, outside the window, so that ScummVM
        # draws its own at the window's corner, above the picture; and where ScummVM's 640 x 400
        # window is on the screen ("+X+Y").
        if command -v xdotool >/dev/null; then
            DISPLAY=$display timeout -s KILL 5 xdotool mousemove 0 0 2>>"$run/xvfb.log"
        fi
        if [ ! -s "$run/window" ] && command -v xwininfo >/dev/null; then
            DISPLAY=$display timeout -s KILL 5 xwininfo -root -tree 2>>"$run/xvfb.log" |
                awk '/ 640x400[+]/ { print $NF; exit }' >"$run/window"
        fi
        timeout -s KILL "$IMPORT_SECONDS" import -display "$display" -window root \
            "ppm:$run/screen.ppm" 2>>"$run/import.log" || continue
        # Two screens some seconds apart, to see what moves.
        if [ -z "$early_at" ] && ((SECONDS - main_at >= EARLY_SECONDS)); then
            cp "$run/screen.ppm" "$run/early.ppm"
            early_at=$SECONDS
        elif [ -n "$early_at" ] && [ ! -f "$run/later.ppm" ] &&
            ((SECONDS - early_at >= APART_SECONDS)); then
            cp "$run/screen.ppm" "$run/later.ppm"
        fi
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
# the folder as a game of LAYOUT ("v2", "v3", or "v[23]" for either); says why not otherwise.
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
    if ! grep -qE "Unknown $layout Game" "$run/log.txt"; then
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
    local verdict=""
    [ -f "$1/verdict" ] && verdict="; resunpack -t: $(cat "$1/verdict")"
    echo "$2: $(cat "$1/state"), $(wc -l <"$1/trace.txt") logic commands traced$verdict"
}

version=$(scummvm_version)
echo "$version"
# The line of resunpack -t's Readers section that speaks for this ScummVM.
case $version in
"ScummVM 0."* | "ScummVM 1."* | "ScummVM 2."[0-7][.\ ]*)
    readers_line="Original interpreter, ScummVM up to 2.7, NAGI"
    ;;
*) readers_line="ScummVM 2.8.1 and later" ;;
esac

# verdict NAME FILES: what resunpack -t says of this ScummVM and the build FILES ("reads it",
# "does not read it: ..."), kept in $work/NAME/verdict.
verdict() {
    "$resunpack" -t "$2" </dev/null >"$work/$1/check.txt" 2>&1
    awk -v line="$readers_line: " 'index($0, line) == 1 { print substr($0, length(line) + 1); exit }' \
        "$work/$1/check.txt" >"$work/$1/verdict"
    if [ ! -s "$work/$1/verdict" ]; then
        fail "$1: resunpack -t has no line for $readers_line: $(tr '\n' ' ' <"$work/$1/check.txt")"
        return 1
    fi
}

# figure_x SCREEN: the left edge, in screen pixels, of the sample's walking figure on SCREEN (its
# legs are the only blue of the scene); nothing when it is not there.
figure_x() {
    local box
    box=$(convert "$1" -fuzz 10% -fill black +opaque '#0000AA' -format %@ info: 2>/dev/null)
    # WxH+X+Y; a screen without the colour gives a box of width 0 or the whole screen.
    case $box in
    0x* | "$SCREEN"+*) ;;
    *x*+*+*)
        box=${box#*+}
        echo "${box%%+*}"
        ;;
    esac
}

# walks RUN NAME: whether the sample's figure is further right on the run's later screen than
# on its early one; says why not otherwise.
walks() {
    local run=$1 name=$2 early later
    if [ ! -f "$run/early.ppm" ] || [ ! -f "$run/later.ppm" ]; then
        echo "$name: no two screens $APART_SECONDS s apart"
        return 1
    fi
    early=$(figure_x "$run/early.ppm")
    later=$(figure_x "$run/later.ppm")
    if [ -z "$early" ] || [ -z "$later" ]; then
        echo "$name: the walking figure is not on the screen"
        return 1
    fi
    if [ "$later" -le "$early" ]; then
        echo "$name: the figure does not walk (at x $early, then at x $later)"
        return 1
    fi
    echo "$name: the figure walks from x $early to x $later in $APART_SECONDS s"
}

# check_build RUN REFERENCE NAME LAYOUT MINIMUM: holds the run against its verdict: a build
# that this ScummVM reads plays as the reference does (MINIMUM logic commands traced the same at
# least), one that it does not read does not play.
check_build() {
    local run=$1 reference=$2 name=$3 layout=$4 minimum=$5
    local verdict why
    verdict=$(cat "$run/verdict")
    if [ "$verdict" != "reads it" ]; then
        if played "$run" "$name" "v[23]" >/dev/null && cmp -s "$run/screen.ppm" "$reference/screen.ppm"; then
            fail "$name: plays in ${version%% (*}, though resunpack -t says: $verdict"
        else
            echo "$name: does not play in ${version%% (*}, as resunpack -t says"
        fi
        return 0
    fi
    if ! why=$(played "$run" "$name" "$layout"); then
        fail "$why (resunpack -t says: reads it)"
        return 1
    fi
    same_trace "$run" "$reference" "$minimum" ||
        fail "$name: ran other logic commands than the $(basename "$reference")"
    cmp -s "$run/screen.ppm" "$reference/screen.ppm" ||
        fail "$name: shows another screen than the $(basename "$reference")"
}

# Every build: NAME:SWITCHES, and the layout ScummVM is to take it for.
builds=("v2:" "v3-c-g:-v3 -c -gSMPL" "v3-c-b-g:-v3 -c -b -gSMPL" "v3-four-files:-v3"
        "v3-c-four-files:-v3 -c")
layout_of() {
    case $1 in
    v2) echo v2 ;;
    *four-files) echo "v[23]" ;;
    *) echo v3 ;;
    esac
}

case $mode in
sample)
    res=$folder/res
    dir=$folder/dir
    files=$folder/game
    if [ ! -d "$res" ] || [ ! -d "$dir" ] || [ ! -d "$files" ] || [ ! -d "$folder/src" ]; then
        echo "SKIP: no sample at $folder"
        rm -rf "$work"
        exit $SKIP
    fi
    # The sample is built from its logic sources: each logic.N of res/ that src/ has as
    # logic.N.txt (logic 0, and the room it calls) is compiled by respack from it.
    sources=$work/sample-sources
    mkdir -p "$sources"
    cp "$res"/* "$sources/"
    for source in "$folder/src"/*; do
        cp "$source" "$sources/"
        case $source in
        */logic.*.txt) rm -f "$sources/$(basename "$source" .txt)" ;;
        esac
    done
    chmod u+w "$sources"/*
    res=$sources
    for entry in "${builds[@]}"; do
        name=${entry%%:*}
        # shellcheck disable=SC2086
        build "sample-$name" "$res" "$dir" "$files" ${entry#*:} &&
            verdict "sample-$name" "$work/sample-$name/files" &&
            runs+=("$work/sample-$name/files $work/sample-$name")
    done
    start_runs
    # Every build is held against the version 2 build, which must play first.
    reference=$work/sample-v2
    if [ -f "$reference/state" ]; then
        report "$reference" "sample v2"
        failures_before_v2=$failures
        if ! why=$(played "$reference" "sample v2" v2); then
            fail "$why"
        else
            [ "$(cat "$reference/verdict")" = "reads it" ] ||
                fail "sample v2: resunpack -t says: $(cat "$reference/verdict")"
            for command in '.draw.pic(201' '.show.pic(' '.add.to.pic(0 0 0' '.animate.obj(1' \
                '.draw(1' '.move.obj(1 80 140' '.sound(0 202' '.display(23 2 1' '.call(4'; do
                grep -qF "$command" "$reference/trace.txt" ||
                    fail "sample v2: logic 0 did not run $command...)"
            done
            # The room, compiled from its source, tells what is at the door once the figure is
            # there.
            grep -q '^runLogic(4)' "$reference/trace.txt" ||
                fail "sample v2: logic 0 did not run the room, logic 4"
            for command in '.display(22 1 1' '.display(24 1 2'; do
                grep -qF "$command" "$reference/trace.txt" ||
                    fail "sample v2: the room did not run $command...)"
            done
            # The scene has sky, meadow, cottage, sun, bush, figure and a line of text.
            colours=$(identify -format %k "$reference/screen.ppm" 2>/dev/null)
            [ "${colours:-0}" -ge 8 ] ||
                fail "sample v2: the screen has ${colours:-no} colours, not the scene"
            if why=$(walks "$reference" "sample v2"); then echo "$why"; else fail "$why"; fi
        fi
        if [ "$failures" -eq "$failures_before_v2" ]; then
            for entry in "${builds[@]:1}"; do
                name=${entry%%:*}
                run=$work/sample-$name
                [ -f "$run/state" ] || continue
                report "$run" "sample $name"
                check_build "$run" "$reference" "sample $name" "$(layout_of "$name")" 10 || continue
                if [ "$(cat "$run/verdict")" = "reads it" ] && ! why=$(walks "$run" "sample $name"); then
                    fail "$why"
                fi
            done
        fi
    fi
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
    for game in "${games[@]}"; do
        mkdir -p "$work/$game-original"
        original_files=$folder/$game/game
        if [ -n "$root" ]; then
            # ScummVM in the root sees only the root's files.
            cp -r "$folder/$game/game" "$work/$game-original/files"
            original_files=$work/$game-original/files
        fi
        runs+=("$original_files $work/$game-original")
        for entry in "${builds[@]}"; do
            name=${entry%%:*}
            # shellcheck disable=SC2086
            build "$game-$name" "$folder/$game/res" "$folder/$game/game" "$folder/$game/game" \
                ${entry#*:} && verdict "$game-$name" "$work/$game-$name/files" &&
                runs+=("$work/$game-$name/files $work/$game-$name")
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
            check_build "$run" "$original" "$game $name" "$(layout_of "$name")" "$MIN_SHARED_TRACE"
        done
    done
    ;;
pictures)
    # Every picture that resunpack --png=scummvm draws of the sample and of each shared game,
    # held pixel for pixel against what ScummVM shows of it: the game's own resources with
    # logic 0 replaced by a viewer that only draws and shows that picture, one ScummVM start
    # per picture.
    for tool in python3 xdotool xwininfo; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed (Debian: apt-get install python3 xdotool x11-utils)"
            rm -rf "$work"
            exit $SKIP
        fi
    done
    viewer=$(dirname "$0")/viewer.py
    sources=()
    if [ -d "$folder/res" ]; then
        sources+=("sample:$folder/res:$folder/dir:$folder/game")
        # The sample with its pictures replaced by pictures that ScummVM draws otherwise than
        # the original: ScummVM must show them as --png=scummvm draws them, not as --png does.
        mkdir -p "$work/crafted-res"
        cp "$folder/res"/* "$work/crafted-res/" &&
            python3 "$viewer" crafted "$work/crafted-res" &&
            sources+=("crafted:$work/crafted-res:$folder/dir:$folder/game")
    fi
    games_folder=${AGI_GAMES_DIR:-$games_folder}
    for game in "$games_folder"/*/; do
        game=${game%/}
        [ -d "$game/res" ] && [ -d "$game/game" ] &&
            sources+=("$(basename "$game"):$game/res:$game/game:$game/game")
    done
    if [ ${#sources[@]} -eq 0 ]; then
        echo "SKIP: neither the sample at $folder nor games in $games_folder"
        rm -rf "$work"
        exit $SKIP
    fi
    viewed=()
    for source in "${sources[@]}"; do
        IFS=: read -r name res dir files <<<"$source"
        build "$name" "$res" "$dir" "$files" || continue
        if ! "$resunpack" --png=scummvm "$work/$name/files" "$work/$name/png" </dev/null \
            >"$work/$name/png.txt" 2>&1; then
            fail "$name: resunpack --png=scummvm ended with status $?: $(tail -n 3 "$work/$name/png.txt")"
            continue
        fi
        if [ "$name" = crafted ] && ! "$resunpack" --png "$work/$name/files" \
            "$work/$name/png-original" </dev/null >"$work/$name/png-original.txt" 2>&1; then
            fail "$name: resunpack --png ended with status $?: $(tail -n 3 "$work/$name/png-original.txt")"
            continue
        fi
        for png in "$work/$name/png"/picture.*.png; do
            number=${png##*/picture.}
            number=${number%.png}
            [ "${number%.priority}" = "$number" ] || continue
            mkdir -p "$work/$name-$number/res"
            cp "$res"/* "$work/$name-$number/res/" 2>/dev/null
            python3 "$viewer" logic "$number" "$work/$name-$number/res/logic.0" &&
                build "$name-$number" "$work/$name-$number/res" "$dir" "$files" &&
                runs+=("$work/$name-$number/files $work/$name-$number") &&
                viewed+=("$name:$number")
        done
    done
    start_runs
    for entry in "${viewed[@]}"; do
        name=${entry%%:*}
        number=${entry#*:}
        run=$work/$name-$number
        if ! why=$(played "$run" "$name picture $number" v2); then
            fail "$why"
            continue
        fi
        # The window's rows 32 to 367 are the picture, each pixel of it drawn 2 x 2.
        window=$(cat "$run/window")
        if ! [[ $window =~ ^\+([0-9]+)\+([0-9]+)$ ]]; then
            fail "$name picture $number: no ScummVM window found on the screen"
            continue
        fi
        convert "$run/screen.ppm" -crop "640x336+${BASH_REMATCH[1]}+$((BASH_REMATCH[2] + 32))" \
            +repage -sample 50% -depth 8 "ppm:$run/shown.ppm" &&
            convert "$work/$name/png/picture.$number.png" -depth 8 "ppm:$run/render.ppm"
        if result=$(python3 "$viewer" compare "$run/shown.ppm" "$run/render.ppm"); then
            echo "$name picture $number: ScummVM shows what resunpack --png=scummvm draws"
        else
            fail "$name picture $number: $result"
        fi
        [ "$name" = crafted ] || continue
        convert "$work/$name/png-original/picture.$number.png" -depth 8 "ppm:$run/original.ppm"
        result=$(python3 "$viewer" compare "$run/shown.ppm" "$run/original.ppm")
        case $? in
        0) fail "$name picture $number: ScummVM shows what resunpack --png draws by the original's rules" ;;
        1) echo "$name picture $number: and not what resunpack --png draws by the original's rules: $result" ;;
        *) fail "$name picture $number: $result" ;;
        esac
    done
    [ ${#viewed[@]} -gt 0 ] || fail "no picture was drawn to compare"
    ;;
*)
    echo "usage: play_test.sh [--root ROOT] RESPACK sample|games FOLDER" >&2
    echo "       play_test.sh [--root ROOT] RESPACK pictures SAMPLE-FOLDER GAMES-FOLDER" >&2
    exit 2
    ;;
esac

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s); logs and screens kept in $work"
    exit 1
fi
rm -rf "$work"
if [ "$mode" = pictures ]; then
    echo "every picture is shown as resunpack --png=scummvm draws it, in ${version%% (*}"
else
    echo "every build does what resunpack -t says of ${version%% (*}"
fi
exit 0
