#!/usr/bin/env bash
# Runs shellcheck at warning level over every shell script of the repository: the files named
# *.sh or *.bash (the completions, which bash sources) and every other file whose first line starts
# it with sh or bash, following what each sources. Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts=()
while IFS= read -r -d '' file; do
    if [[ $file == *.sh || $file == *.bash ]] ||
        head -n 1 "$file" | grep -qE '^#!.*[/ ](ba)?sh( |$)'; then
        scripts+=("$file")
    fi
done < <(git ls-files -z)
shellcheck -x -S warning "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts, no finding"
