#!/usr/bin/env bash
# CI: the install tree, the codec library as a package, and the Debian packages.
#   1. builds the release preset, checks its man pages (.ci/check_man.sh) and installs it into a
#      temporary prefix; runs the programs and the man pages from there, and builds
#      tests/consumer against it (CMake, then pkg-config);
#   2. builds the Debian packages and the tarball with cpack (Debian's build flags, prefix /usr)
#      and runs lintian on the packages: any error fails, warnings are shown;
#   3. installs the packages with apt-get, runs respack, resunpack and man from the installed
#      paths, builds the consumer against /usr, and removes the packages again.
# Runs as root on a fresh Debian 12 machine, reads nothing from standard input, and installs what
# it uses when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make dpkg-dev file lintian groff zlib1g-dev man-db pkgconf)
source .ci/install_missing.sh
install_missing "${packages[@]}"
export DEBIAN_FRONTEND=noninteractive

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-8}
# Reproducible dates in the man pages and the changelog: the time of the last commit.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}

work=$(mktemp -d)
installed_packages=()
cleanup() {
    if [ ${#installed_packages[@]} -gt 0 ]; then
        apt-get remove -y "${installed_packages[@]}" </dev/null >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

step() { echo; echo "== check_package: $*"; }
fail() { echo "check_package: FAILED: $*" >&2; exit 1; }

# Runs a program with no standard input; checks its status and that its output holds a text.
expect() {
    local status=$1 text=$2
    shift 2
    local output actual=0
    output=$("$@" </dev/null 2>&1) || actual=$?
    [ "$actual" -eq "$status" ] || fail "$* ended with status $actual, not $status:"$'\n'"$output"
    grep -qF -- "$text" <<<"$output" || fail "$* did not print '$text':"$'\n'"$output"
    echo "ok: $* (status $actual, prints '$text')"
}

# The programs and pages of one installed tree: banner, usage, the sample built and checked.
# Without a man folder, man looks where it always looks.
check_tree() {
    local bin=$1 man=$2 out=$3
    expect 0 "Usage   : respack [options] resource-path dir-path output-path" "$bin/respack"
    expect 2 "Usage   : resunpack [options] game-path output-path" "$bin/resunpack"
    mkdir -p "$out/build"
    expect 0 "Done!" "$bin/respack" -v3 -c examples/sample/res examples/sample/dir "$out/build"
    expect 0 "Done!" "$bin/resunpack" -t "$out/build"
    expect 0 "Done!" "$bin/resunpack" "$out/build" "$out/back"
    diff -r -x '*Dir' -x '*.options' examples/sample/res "$out/back" || fail "the sample does not come back"
    # Without justification: a NAME line that wraps would get its blanks widened.
    for program in respack resunpack; do
        expect 0 "$program - " env MANPAGER=cat MANWIDTH=80 man --nj ${man:+"--manpath=$man"} "$program"
    done
}

# The consumer project, built against one prefix by CMake and by pkg-config. Without a prefix
# both look where they always look (the packages install into /usr).
check_consumer() {
    local prefix=$1 out=$2
    cmake -S tests/consumer -B "$out/cmake" ${prefix:+"-DCMAKE_PREFIX_PATH=$prefix"} >/dev/null
    cmake --build "$out/cmake" >/dev/null
    expect 0 "picture ok, LZW ok" "$out/cmake/consumer"
    local pc_path=
    if [ -n "$prefix" ]; then
        pc_path=$(dirname "$(ls "$prefix"/lib/pkgconfig/agi-codec.pc \
                                "$prefix"/lib/*/pkgconfig/agi-codec.pc 2>/dev/null | head -n 1)")
        [ "$pc_path" != . ] || fail "no agi-codec.pc under $prefix/lib"
    fi
    local flags libs
    flags=$(PKG_CONFIG_PATH=$pc_path pkg-config --cflags agi-codec)
    libs=$(PKG_CONFIG_PATH=$pc_path pkg-config --libs agi-codec)
    # shellcheck disable=SC2086  # the flags are words
    g++ -std=c++20 $flags tests/consumer/main.cpp $libs -o "$out/pkg-config-consumer"
    expect 0 "picture ok, LZW ok" "$out/pkg-config-consumer"
}

step "release build, installed into a temporary prefix"
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
.ci/check_man.sh build/release
prefix=$work/prefix
cmake --install build/release --prefix "$prefix" >/dev/null
(cd "$prefix" && find . -type f | sort)
[ "$(ls "$prefix/bin")" = $'respack\nresunpack' ] || fail "bin/ holds more than the two programs"
! find "$prefix" -iname '*test*' | grep -q . || fail "a test was installed"
check_tree "$prefix/bin" "$prefix/share/man" "$work/tree"
check_consumer "$prefix" "$work/consumer"

step "Debian packages and tarball (cpack)"
# Debian's build flags, with every hardening feature, as a Debian package is built.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
package_build=build/package
cmake --preset release -B "$package_build" -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$package_build" >/dev/null
rm -f "$package_build"/*.deb "$package_build"/*.tar.gz
(cd "$package_build" && cpack >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$package_build/CMakeCache.txt")
tools_deb=respack_${version}_amd64.deb
library_deb=libagi-codec-dev_${version}_amd64.deb
tarball=respack-${version}-Linux.tar.gz
for file in "$tools_deb" "$library_deb" "$tarball"; do
    [ -f "$package_build/$file" ] || fail "cpack did not write $file"
done
ls -l "$package_build"/*.deb "$package_build"/*.tar.gz
dpkg-deb --info "$package_build/$tools_deb"
dpkg-deb --contents "$package_build/$tools_deb"

step "the tarball works from where it is unpacked"
mkdir "$work/tarball"
tar -xzf "$package_build/$tarball" -C "$work/tarball"
unpacked=$work/tarball/${tarball%.tar.gz}
check_tree "$unpacked/bin" "$unpacked/share/man" "$work/tarball-run"
check_consumer "$unpacked" "$work/tarball-consumer"

step "lintian"
# lintian ends with status 1 when it reports an error, above 1 when it could not check.
lintian_status=0
lintian_output=$(cd "$package_build" && lintian --info --display-info --pedantic \
                     "$tools_deb" "$library_deb" 2>&1) || lintian_status=$?
[ "$lintian_status" -le 1 ] || fail "lintian did not run (status $lintian_status):"$'\n'"$lintian_output"
grep -v '^running with root privileges' <<<"$lintian_output" || true
lintian_tags=$(grep -E '^[EWIPX]: ' <<<"$lintian_output" || true)
echo "lintian: $(grep -c '^E: ' <<<"$lintian_tags" || true) errors," \
    "$(grep -c '^W: ' <<<"$lintian_tags" || true) warnings," \
    "$(grep -c '^[IP]: ' <<<"$lintian_tags" || true) notes"
! grep -q '^E: ' <<<"$lintian_tags" || fail "lintian reports errors"

step "install the packages, run from the installed paths, remove them"
installed_packages=(respack libagi-codec-dev)
(cd "$package_build" && apt-get install -y "./$tools_deb" "./$library_deb" </dev/null)
if [ ! -e /usr/share/man/man1/respack.1.gz ] && grep -qs 'path-exclude.*/usr/share/man' \
    /etc/dpkg/dpkg.cfg.d/*; then
    fail "dpkg on this machine drops man pages (path-exclude in /etc/dpkg/dpkg.cfg.d)"
fi
[ "$(command -v respack)" = /usr/bin/respack ] || fail "respack is not /usr/bin/respack"
[ "$(command -v resunpack)" = /usr/bin/resunpack ] || fail "resunpack is not /usr/bin/resunpack"
check_tree /usr/bin "" "$work/deb"
check_consumer "" "$work/deb-consumer"
apt-get remove -y "${installed_packages[@]}" </dev/null
installed_packages=()
[ ! -e /usr/bin/respack ] || fail "/usr/bin/respack is still there after removing the package"
[ ! -e /usr/share/man/man1/respack.1.gz ] || fail "the man page is still there after removal"

step "passed"
