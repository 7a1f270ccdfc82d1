# shellcheck shell=bash
# Sourced by the play tests (play_test.sh, sound_test.sh): finds the ScummVM to start, on this
# system or in another system's root, makes the work folder where that ScummVM sees it, and
# counts failures.

readonly SKIP=77 # the exit status of a test that is skipped

# find_scummvm ROOT PACKAGES: sets scummvm, the command that starts ScummVM, and root, ROOT
# made absolute (empty for this system's ScummVM); ends the test as skipped, saying why and
# which Debian PACKAGES to install, where there is none.
find_scummvm() {
    root=$1
    local packages=$2
    if [ -n "$root" ]; then
        if [ ! -x "$root/usr/games/scummvm" ]; then
            echo "SKIP: no ScummVM in $root (make it, as root, with tests/play/make_chroot.sh $root)"
            exit $SKIP
        fi
        if [ "$(id -u)" != 0 ]; then
            echo "SKIP: starting ScummVM in $root needs root (chroot)"
            exit $SKIP
        fi
        root=$(realpath "$root")
        scummvm=(chroot "$root" /usr/games/scummvm)
        return
    fi
    scummvm=("$(command -v scummvm || true)")
    if [ -z "${scummvm[0]}" ] && [ -x /usr/games/scummvm ]; then
        scummvm=(/usr/games/scummvm)
    fi
    if [ -z "${scummvm[0]}" ]; then
        echo "SKIP: scummvm is not installed (Debian: apt-get install $packages)"
        exit $SKIP
    fi
}

# require_programs PROGRAM...: fails the test at once where one of the built programs is not.
require_programs() {
    local program
    for program in "$@"; do
        if [ ! -x "$program" ]; then
            echo "FAIL: no $(basename "$program") at $program"
            exit 1
        fi
    done
}

# make_work_folder NAME: sets work, a new folder named after NAME where ScummVM sees it (in the
# root for a ScummVM there; the X server's socket is reached through the abstract name space,
# which a chroot does not hide). A test stopped from outside (a timeout) ends every run it
# started and removes the folder.
make_work_folder() {
    if [ -n "$root" ]; then
        mkdir -p "$root/tmp"
        work=$(mktemp -d "$root/tmp/$1.XXXXXX")
    else
        work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    fi
    trap 'kill $(jobs -p) 2>/dev/null; wait; rm -rf "$work"; exit 1' TERM INT
}

# seen PATH: PATH as ScummVM sees it.
seen() {
    printf '%s' "${1#"$root"}"
}

# scummvm_version: the line in which ScummVM names its version. It writes a configuration file
# even to say it: that is kept in the work folder.
scummvm_version() {
    mkdir -p "$work/version"
    local home
    home=$(seen "$work/version")
    HOME=$home XDG_CONFIG_HOME=$home XDG_CACHE_HOME=$home XDG_DATA_HOME=$home \
        "${scummvm[@]}" --config="$home/scummvm.ini" --version 2>/dev/null | grep -m 1 '^ScummVM'
}

failures=0
# fail TEXT: one failure more, and its line.
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
