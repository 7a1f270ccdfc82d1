# shellcheck shell=bash
# Sourced by the CI scripts: install_missing PACKAGE... installs, with apt-get, those of the
# Debian packages named that are not installed (a removed package keeps a status too, so the
# status is read, not merely looked up).
install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        apt-get update
        apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
    fi
}
