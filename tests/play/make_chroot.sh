#!/usr/bin/env bash
# Makes, once, a Debian 13 (trixie) root folder holding Debian's ScummVM (2.9), in which the play
# tests start ScummVM as the game makers of today have it (chroot, as root).
#
#   make_chroot.sh ROOT
#
# The packages come from the mirror that this machine's own apt sources name. A finished root
# folder is kept and reused (ROOT/.complete marks it); a run that fails or is stopped leaves no
# half-made one behind. Needs root, debootstrap and unshare (util-linux). Exit status 0 when ROOT
# holds ScummVM, 1 when it could not be made.

set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: make_chroot.sh ROOT" >&2
    exit 2
fi
root=$1
readonly suite=trixie

if [ -f "$root/.complete" ] && [ -x "$root/usr/games/scummvm" ]; then
    echo "Debian $suite root with ScummVM: $root (kept from an earlier run)"
    exit 0
fi
if [ "$(id -u)" != 0 ]; then
    echo "make_chroot.sh: needs root (debootstrap, chroot)" >&2
    exit 1
fi
for tool in debootstrap unshare; do
    if ! command -v "$tool" >/dev/null; then
        echo "make_chroot.sh: $tool is not installed (Debian: apt-get install debootstrap util-linux)" >&2
        exit 1
    fi
done

# The first Debian archive (not its security archive) that the apt sources name.
mirror_of_sources() {
    local file uri
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        # deb822 stanzas: the URIs field of a stanza whose suites are not the security ones.
        uri=$(awk '
            /^[[:space:]]*$/ { if (uris != "" && suites !~ /security/) { print uris; exit } uris = ""; suites = "" }
            /^URIs:/ { uris = $2 }
            /^Suites:/ { suites = $0 }
            END { if (uris != "" && suites !~ /security/) print uris }
        ' "$file" | head -n 1)
        if [ -n "$uri" ]; then
            echo "$uri"
            return
        fi
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        uri=$(awk '$1 == "deb" && $0 !~ /security/ {
                       for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { print $i; exit }
                   }' "$file" | head -n 1)
        if [ -n "$uri" ]; then
            echo "$uri"
            return
        fi
    done
}
mirror=$(mirror_of_sources)
if [ -z "$mirror" ]; then
    echo "make_chroot.sh: no Debian mirror in /etc/apt/sources.list or /etc/apt/sources.list.d" >&2
    exit 1
fi

partial=$root.partial
# Removes a half-made root: first whatever is still mounted in it, then its files, never
# crossing into another file system.
remove_partial() {
    local mount
    if [ -d "$partial" ]; then
        awk -v p="$(realpath "$partial")/" 'index($2, p) == 1 { print $2 }' /proc/mounts |
            sort -r | while read -r mount; do umount -l "$mount" || true; done
        rm -rf --one-file-system "$partial"
    fi
}
trap 'remove_partial; exit 1' TERM INT
trap remove_partial EXIT
remove_partial
mkdir -p "$(dirname "$root")"

echo "Making a Debian $suite root with ScummVM in $root from $mirror"
debootstrap --variant=minbase "$suite" "$partial" "$mirror" >"$partial.log" 2>&1 || {
    echo "make_chroot.sh: debootstrap failed; its last lines:" >&2
    tail -n 20 "$partial.log" >&2
    exit 1
}
# apt-get in the new root, with /proc mounted in a mount namespace of its own (gone when it ends).
in_root() {
    unshare --mount --propagation private -- sh -c \
        'mount -t proc proc "$1/proc" && shift && exec chroot "$@"' sh "$partial" "$partial" \
        env DEBIAN_FRONTEND=noninteractive "$@" </dev/null
}
if ! in_root apt-get update >>"$partial.log" 2>&1 ||
    ! in_root apt-get install -y --no-install-recommends scummvm >>"$partial.log" 2>&1; then
    echo "make_chroot.sh: apt-get install scummvm failed; its last lines:" >&2
    tail -n 20 "$partial.log" >&2
    exit 1
fi
in_root apt-get clean >>"$partial.log" 2>&1
touch "$partial/.complete"
rm -rf --one-file-system "$root"
mv "$partial" "$root"
mv "$partial.log" "$root.log"
echo "Debian $suite root ready: scummvm $(chroot "$root" dpkg-query -W -f='${Version}' scummvm)"
