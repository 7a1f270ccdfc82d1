#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARG...]: runs a Windows program under wine without a display, in
# the wine prefix PREFIX, which is made on first use. Several runs may start at once (parallel
# test discovery and tests): the first one makes the prefix while the others wait for it.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would only be asked for.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Wine turns the arguments from here into Windows text through the locale's character set: in
# the C locale a letter like "Ü" would not arrive.
export LC_ALL=C.UTF-8
if [ ! -f "$prefix/.made" ]; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if [ ! -f "$prefix/.made" ]; then
            wineboot --init >/dev/null 2>&1
            # The registry is written when the server stops.
            wineserver --wait
            touch "$prefix/.made"
        fi
    ) 9>"$prefix.lock"
fi
# Now and then, on a loaded machine, wine ends at once with status 1 and starts nothing: no
# line at all on either stream. Every program run here prints something (a test program its
# first line, respack its banner), so such a run is tried again, at most twice; a program that
# printed anything is never run twice; its standard output and standard error are passed on.
output=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$output" "$output.err"' EXIT
for attempt in 1 2 3; do
    status=0
    wine "$@" >"$output" 2>"$output.err" || status=$?
    if [ $status -eq 0 ] || [ -s "$output" ] || [ -s "$output.err" ] || [ $attempt -eq 3 ]; then
        break
    fi
done
cat "$output"
cat "$output.err" >&2
exit $status
