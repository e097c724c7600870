#!/usr/bin/env bash
# Installs the game's Debian package on a clean Debian 12 and plays it there: a chroot made by
# debootstrap (kept in build/debian12 for the next run), `apt install ./sudsworth_*.deb`, then
# the game from another folder, headless and under Xvfb. Needs root and a few minutes; not part
# of the test command. Makes the package first when build/release holds none.
#   scripts/debian12-check.sh [--fresh]     --fresh: a new chroot, not the kept one
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "debian12-check: run as root (chroot, mounts)" >&2; exit 2; }
scripts/install-deps.sh debootstrap

root=build/debian12
[ "${1:-}" = "--fresh" ] && rm -rf "$root"
ls build/release/sudsworth_*.deb >/dev/null 2>&1 || scripts/package.sh
deb=$(ls build/release/sudsworth_*.deb | grep -v sudsworth-tools | head -1)

# The Debian mirror this machine's apt uses.
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -1)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $3 == "bookworm" {print $2; exit}' /etc/apt/sources.list)
if [ ! -x "$root/usr/bin/apt-get" ]; then
    rm -rf "$root"
    debootstrap --variant=minbase bookworm "$root" "$mirror"
fi

mounted=()
cleanup() { for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done; }
trap cleanup EXIT
for fs in proc sys dev dev/pts; do
    mount --bind "/$fs" "$root/$fs"
    mounted+=("$root/$fs")
done

cp "$deb" "$root/tmp/"
cp tests/install/title.txt "$root/tmp/title.txt"
in_root() { chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
in_root apt-get update
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "/tmp/$(basename "$deb")" xvfb xauth
in_root dpkg -s sudsworth | sed -n '/^Depends:/p;/^Recommends:/p'

# A player of its own, in a folder of its own, far from the build.
in_root sh -c 'id player >/dev/null 2>&1 || useradd --create-home player'
# A login shell, as a desktop session has: its PATH holds /usr/games, where Debian keeps games.
as_player() { in_root su --login player -c "$*"; }
as_player 'rm -rf shots && mkdir -p shots/window && sudsworth --headless --frames 48'
as_player 'sudsworth --headless --script /tmp/title.txt --screenshot-dir shots --log shots/headless.log'
as_player 'SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x800x24" sudsworth --script /tmp/title.txt --screenshot-dir shots/window --frames 200 --log shots/window.log'
mkdir -p build/debian12-shots
cp -r "$root/home/player/shots/." build/debian12-shots/
grep -h "data from\|ran " build/debian12-shots/*.log
echo "debian12-check: installed and played; screenshots in build/debian12-shots/"
