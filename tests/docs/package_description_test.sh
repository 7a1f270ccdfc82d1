#!/usr/bin/env bash
# The description of the tools package names every mode of resunpack: each long switch of its
# usage text but --help and --version. It once said "extracts ... or checks" after --diff, --png
# and --json had come.
#
#   package_description_test.sh SOURCE-FOLDER RESUNPACK
set -euo pipefail
source_folder=$1
resunpack=$2

description=$(sed -n '/^set(CPACK_COMPONENT_TOOLS_DESCRIPTION/,/")$/p' \
                  "$source_folder/cmake/packaging.cmake")
[ -n "$description" ] || { echo "FAIL: no tools description in cmake/packaging.cmake"; exit 1; }
usage=$("$resunpack" --help)
switches=$(grep -oE -- '--[a-z]+' <<<"$usage" | sort -u | grep -vxE -- '--(help|version)')
[ -n "$switches" ] || { echo "FAIL: no long switch in the usage text of $resunpack"; exit 1; }

failures=0
for switch in $switches; do
    grep -qE -- "(^|[^a-z-])${switch}([^a-z]|\$)" <<<"$description" || {
        echo "FAIL: the tools package's description does not name $switch"
        failures=$((failures + 1))
    }
done
if ((failures > 0)); then
    exit 1
fi
echo "package description: names" $switches
