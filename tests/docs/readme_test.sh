#!/usr/bin/env bash
# The README's commands as a new user copies them: every build in its shell blocks runs as many
# compilers at a time as the test command does (cmake builds one at a time unless told), and the
# notice ScummVM prints for every fan-made game is explained where the README starts it.
#
#   readme_test.sh SOURCE-FOLDER
set -euo pipefail
readme=$1/README.md

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The lines of the ```sh blocks.
commands=$(awk '/^```sh$/ { block = 1; next } /^```/ { block = 0 } block' "$readme")
[ -n "$commands" ] || fail "no shell block in $readme"
builds=0
while IFS= read -r line; do
    # Each cmake --build or --workflow of the line, up to the next && or the end.
    while [[ $line =~ (CMAKE_BUILD_PARALLEL_LEVEL=[^ ]+ )?cmake\ --(build|workflow)([^&]*) ]]; do
        builds=$((builds + 1))
        step=${BASH_REMATCH[0]}
        if [[ $step != CMAKE_BUILD_PARALLEL_LEVEL=* && $step != *--parallel* &&
              $step != *" -j"* ]]; then
            fail "builds one compiler at a time: $step"
        fi
        line=${line#*"$step"}
    done
done <<<"$commands"
[ "$builds" -gt 0 ] || fail "no build command in the shell blocks of $readme"

text=$(tr '\n' ' ' <"$readme")
for notice in "detected using fallback matching" "please report"; do
    [[ $text == *"$notice"* ]] || fail "the README does not explain ScummVM's \"$notice\" notice"
done
[[ $text == *"expected and harmless"* ]] || fail "the README does not say the notice is harmless"

if ((failures > 0)); then
    exit 1
fi
echo "README: $builds build commands, each in parallel; ScummVM's notice explained"
