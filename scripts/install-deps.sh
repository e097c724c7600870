#!/usr/bin/env bash
# Installs the Debian packages Sudsworth needs to build, test and play, and any packages named
# as arguments (scripts/package.sh asks for the packaging tools this way).
# Does nothing when everything is already there; uses sudo only when not root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    clang-format clang-tidy
    libgtest-dev libgmock-dev libbenchmark-dev
    libcairo2-dev libpixman-1-dev libpango1.0-dev
    libsdl2-dev libsdl2-mixer-dev
    libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev
    nlohmann-json3-dev libpugixml-dev libgumbo-dev
    libjpeg62-turbo-dev libpng-dev
    fonts-noto-core fonts-noto-ui-core fonts-noto-cjk fonts-comfortaa
    xvfb xauth sox xdg-utils
    desktop-file-utils appstream dpkg-dev lintian
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
# Fresh machines come without package lists.
if [ -z "$(find /var/lib/apt/lists -maxdepth 1 -name '*Packages*' -print -quit 2>/dev/null)" ]; then
    "${as_root[@]}" apt-get update
fi
if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; then
    # Lists may be stale; refresh once and try again.
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
