#!/usr/bin/env bash
# Builds the release configuration and makes the Debian packages with CPack
# (build/release/sudsworth_*.deb and sudsworth-tools_*.deb), then checks them with lintian.
# Fails when lintian reports an error.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
rm -f build/release/sudsworth*.deb
(cd build/release && cpack -G DEB)
status=0
for deb in build/release/sudsworth*.deb; do
    echo "== $deb"
    dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
    lintian --fail-on error "$deb" || status=1
done
exit $status
