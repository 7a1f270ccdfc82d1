#!/usr/bin/env bash
# The Windows build: install the cross compiler and wine where a fresh machine lacks them, build
# both programs and every test with mingw-w64, run the whole suite under wine (headless, in a wine
# prefix inside build/windows), make build/windows/package/respack-<version>-windows-x86_64.zip,
# and check that the zip's programs run under wine from a folder of their own.
set -euo pipefail
cd "$(dirname "$0")/.."

# The cross compiler and zlib for it, GoogleTest's sources (a cross build builds it), wine, flock
# for the wine prefix, and the host compiler and zlib for the Linux build the Windows build's
# bytes are compared with.
packages=(cmake g++ zlib1g-dev googletest libstb-dev mingw-w64 libz-mingw-w64-dev wine wine64
          util-linux)
source .ci/install_missing.sh
install_missing "${packages[@]}"

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

cmake --workflow --preset windows
(cd build/windows && cpack)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
name=respack-$version-windows-x86_64
zip=$PWD/build/windows/package/$name.zip
wine_run=("$PWD/cmake/wine-run.sh" "$PWD/build/windows/wineprefix")

# The zip holds the two programs, the README and the licence, in one folder.
listing=$(cmake -E tar tf "$zip" | sort)
expected=$(printf '%s\n' "$name/LICENSE" "$name/README.md" "$name/respack.exe" "$name/resunpack.exe")
if [ "$listing" != "$expected" ]; then
    echo "FAIL: $zip holds:"
    echo "$listing"
    exit 1
fi

# Unpacked elsewhere, its programs run from another folder: they build the sample, and the
# build checks clean.
check=$(mktemp -d "${TMPDIR:-/tmp}/windows_zip.XXXXXX")
trap 'rm -rf "$check"' EXIT
(cd "$check" && cmake -E tar xf "$zip")
mkdir -p "$check/work/out"
cp -r examples/sample "$check/work/sample"
cd "$check/work"
"${wine_run[@]}" "$check/$name/respack.exe" -v3 -c -gSMPL sample/res sample/dir out </dev/null \
    >respack.txt
"${wine_run[@]}" "$check/$name/resunpack.exe" -t out </dev/null >resunpack.txt
for file in respack.txt resunpack.txt; do
    if ! grep -q $'^Done!\r$' "$file" || grep -q Error "$file"; then
        echo "FAIL: the zip's programs, $file:"
        cat "$file"
        exit 1
    fi
done
echo "$zip: both programs run from $check/work"
