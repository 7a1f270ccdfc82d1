#!/usr/bin/env bash
# Checks that every #include "..." under src/ goes down the layers, never up or sideways:
#   respack, resunpack -> cli, pack, unpack -> render, logic, sound -> format -> common;
#   pack, unpack, format -> codec; codec -> nothing. Neither program includes the other's files;
#   no library includes a program's.
# Prints each include that breaks the rule and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/../src"

allowed() {
    case "$1" in
        common) echo "common" ;;
        codec) echo "agi/codec" ;;
        format) echo "format common agi/codec" ;;
        render) echo "render format common" ;;
        logic) echo "logic format common" ;;
        sound) echo "sound common" ;;
        pack) echo "pack logic format common agi/codec" ;;
        unpack) echo "unpack logic render sound format common agi/codec" ;;
        cli) echo "cli common" ;;
        respack) echo "respack cli pack unpack logic render format common agi/codec" ;;
        resunpack) echo "resunpack cli pack unpack logic render sound format common agi/codec" ;;
        *) echo "" ;;
    esac
}

status=0
while IFS= read -r file; do
    layer=${file%%/*}
    permitted=$(allowed "$layer")
    if [ -z "$permitted" ]; then
        echo "$file: not in a known layer"
        status=1
        continue
    fi
    while IFS= read -r line; do
        target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$line")
        ok=0
        for prefix in $permitted; do
            if [[ "$target" == "$prefix"/* ]]; then
                ok=1
            fi
        done
        if [ "$ok" = 0 ]; then
            echo "$file: $layer may not include \"$target\""
            status=1
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find . -name '*.h' -o -name '*.cpp' -o -name '*.h.in' | sed 's#^\./##' | sort)

if [ "$status" = 0 ]; then
    echo "layers: every include goes down"
fi
exit "$status"
