#!/usr/bin/env bash
# The installed game, case by case (tests/install/CMakeLists.txt runs each as a test):
#   install-test.sh CASE BUILD_DIR SOURCE_DIR WORK_DIR
# `install` puts the build into WORK_DIR/prefix (both components) and WORK_DIR/game-only (the
# game component); the other cases look at those or run them. Exit 77: skipped.
set -euo pipefail

case_name=$1 build=$2 source=$3 work=$4
prefix=$work/prefix
here=$(cd "$(dirname "$0")" && pwd)
app_id=$(sed -n 's/^SUDSWORTH_APP_ID:STRING=//p' "$build/CMakeCache.txt")

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_file() { [ -f "$1" ] || fail "missing $1"; }

# A fresh folder outside the source and build trees, removed when the case ends.
elsewhere=$(mktemp -d "${TMPDIR:-/tmp}/sudsworth-install-test.XXXXXX")
trap 'rm -rf "$elsewhere"' EXIT

# Plays the title and the car choice with the game at $1; its log and screenshots go to $2.
play_title() {
    local game=$1 out=$2
    mkdir -p "$out"
    (cd "$out" && "$game" --headless --script "$out/title.txt" --screenshot-dir "$out" \
        --data-dir "$out/player" --log "$out/run.log" >/dev/null 2>&1) || fail "the game at $game failed, see $out/run.log"
}

# The run's log says it found every part of its data below $2 and played without errors.
check_run() {
    local log=$1/run.log data=$2
    grep -qF "[sudsworth] data from $data" "$log" || fail "not from $data: $(head -3 "$log")"
    grep -qF "[settings] defaults from $data/settings/settings.json" "$log" || fail "settings not from $data"
    ! grep -qE "Error|soundError|warning" "$log" || fail "$(grep -E "Error|soundError|warning" "$log")"
    grep -qF "[currentStep:] 1" "$log" && grep -qF "[currentStep:] 2" "$log" || fail "the title or the car choice did not start"
    for shot in title choice; do
        [ "$(head -c 8 "$1/$shot.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "no $shot.png"
    done
}

# Width and height of a PNG file, "W H".
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }

case $case_name in
install)
    rm -rf "$prefix" "$work/game-only"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    cmake --install "$build" --prefix "$work/game-only" --component game >/dev/null
    ;;

layout)
    for entry in bin/sudsworth share/sudsworth/settings/settings.json share/sudsworth/icon/sudsworth.svg \
        share/sudsworth/art/root/root.sym share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
        share/icons/hicolor/scalable/apps/$app_id.svg share/man/man6/sudsworth.6.gz \
        share/doc/sudsworth/copyright share/doc/sudsworth/changelog.gz; do
        expect_file "$prefix/$entry"
    done
    # Every sound the build made, and every art file of the source tree.
    [ "$(ls "$build/assets/sounds"/*.wav | wc -l)" -eq "$(ls "$prefix/share/sudsworth/sounds"/*.wav | wc -l)" ] ||
        fail "sounds missing"
    (cd "$source/assets/art" && find . -type f) | while read -r f; do expect_file "$prefix/share/sudsworth/art/$f"; done
    for size in 16 22 24 32 48 64 128 256 512; do
        png=$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png
        expect_file "$png"
        [ "$(png_size "$png")" = "$size $size" ] || fail "$png is $(png_size "$png")"
    done
    # The tools are in the dev component only.
    [ -x "$prefix/libexec/sudsworth/preview" ] && [ -x "$prefix/libexec/sudsworth/imagefilter" ] || fail "no tools"
    [ ! -e "$work/game-only/libexec" ] || fail "the game component holds $(ls "$work/game-only/libexec")"
    expect_file "$work/game-only/bin/sudsworth"
    # No folder of the source or build tree is built into the game.
    for tree in "$source/assets" "$build/assets" "$build/share"; do
        ! grep -qaF "$tree" "$prefix/bin/sudsworth" || fail "the game names $tree"
    done
    ;;

plays-with-source-hidden)
    # A private mount namespace where an empty folder lies over the source tree (and the build
    # tree inside it); the installed tree stays in sight through a bind mount.
    unshare --mount --propagation private true 2>/dev/null || { echo "no mount namespaces here: skipped"; exit 77; }
    mkdir -p "$elsewhere/usr" "$elsewhere/run"
    cp "$here/title.txt" "$elsewhere/run/"
    unshare --mount --propagation private bash -c '
        set -e
        mount --bind "$1" "$2/usr"
        mount -t tmpfs -o size=1m hidden "$3"
        [ -z "$(ls -A "$3")" ]
        cd "$2/run"
        "$2/usr/bin/sudsworth" --headless --script title.txt --screenshot-dir . --data-dir player --log run.log >/dev/null 2>&1
        PATH="$2/usr/bin:$PATH" sudsworth --headless --frames 48 --data-dir player >/dev/null 2>&1
    ' hide "$prefix" "$elsewhere" "$source" || fail "the installed game failed with the source tree hidden: $(cat "$elsewhere/run/run.log")"
    check_run "$elsewhere/run" "$elsewhere/usr/share/sudsworth"
    ;;

plays-after-moving)
    # The same tree in another place (hard links: the program's own path is the new one).
    cp -al "$prefix" "$work/moved-$$"
    trap 'rm -rf "$elsewhere" "$work/moved-$$"' EXIT
    cp "$here/title.txt" "$elsewhere/"
    play_title "$work/moved-$$/bin/sudsworth" "$elsewhere"
    check_run "$elsewhere" "$work/moved-$$/share/sudsworth"
    ;;

missing-data-is-named)
    # A copy of the tree without its sounds, then places named on the command line and in the
    # environment: each refusal names what was looked for and where, and the game does not start.
    cp -al "$prefix" "$elsewhere/usr"
    rm -r "$elsewhere/usr/share/sudsworth/sounds"
    game=$elsewhere/usr/bin/sudsworth
    run() { set +e; (cd "$elsewhere" && "$@" --headless --frames 24 >"$elsewhere/out.txt" 2>&1); status=$?; set -e; }
    expect() {
        [ "$status" -eq 3 ] || fail "exit status $status, not 3: $(cat "$elsewhere/out.txt")"
        for text in "$@"; do grep -qF -- "$text" "$elsewhere/out.txt" || fail "no \"$text\" in: $(cat "$elsewhere/out.txt")"; done
    }
    run "$game"
    expect "Error: cannot find the game's data" "$elsewhere/usr/share/sudsworth: it has no sounds" \
        "$elsewhere/usr/bin/share/sudsworth: no such folder" "--data-root DIR"
    run "$game" --data-root "$elsewhere/nowhere"
    expect "$elsewhere/nowhere (named by --data-root): no such folder"
    run env SUDSWORTH_DATA_ROOT="$prefix/share/sudsworth/art" "$game"
    expect "(named by SUDSWORTH_DATA_ROOT): it has no art, sounds, settings/settings.json"
    # Named places win over the one beside the program.
    run env SUDSWORTH_DATA_ROOT="$prefix/share/sudsworth" "$game"
    [ "$status" -eq 0 ] || fail "SUDSWORTH_DATA_ROOT: $(cat "$elsewhere/out.txt")"
    run "$game" --data-root "$prefix/share/sudsworth"
    [ "$status" -eq 0 ] || fail "--data-root: $(cat "$elsewhere/out.txt")"
    grep -qF "data from $prefix/share/sudsworth" "$elsewhere/out.txt" || fail "$(cat "$elsewhere/out.txt")"
    ;;

tools-find-the-art)
    (cd "$elsewhere" && "$prefix/libexec/sudsworth/preview" --symbol pet --frame 3 pet.png --width 320 >/dev/null) ||
        fail "preview cannot draw from the installed art"
    [ "$(png_size "$elsewhere/pet.png")" = "320 192" ] || fail "pet.png is $(png_size "$elsewhere/pet.png")"
    ;;

desktop-entry)
    command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/install-deps.sh)"
    entry=$prefix/share/applications/$app_id.desktop
    desktop-file-validate "$entry"
    grep -qx "Categories=Game;KidsGame;" "$entry" && grep -qx "Icon=$app_id" "$entry" && grep -qx "Exec=sudsworth" "$entry" ||
        fail "$(cat "$entry")"
    ;;

metainfo)
    command -v appstreamcli >/dev/null || fail "appstreamcli is missing (scripts/install-deps.sh)"
    metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
    appstreamcli validate --no-net "$metainfo"
    grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "no launchable"
    grep -qF '<content_rating type="oars-1.1">' "$metainfo" || fail "no content rating"
    ;;

debian-package)
    # The packages CPack makes of this build: where things go, what they depend on, and lintian.
    command -v lintian >/dev/null || fail "lintian is missing (scripts/install-deps.sh)"
    rm -rf "$work/package"
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
        fail "cpack failed: $(tail -5 "$work/cpack.log")"
    game=$(ls "$work"/package/sudsworth_*.deb) tools=$(ls "$work"/package/sudsworth-tools_*.deb)
    [ "$(dpkg-deb -f "$game" Section)" = games ] || fail "section $(dpkg-deb -f "$game" Section)"
    for dep in "libsdl2-2.0-0 " "libcairo2 " "libpango-1.0-0 " fonts-comfortaa; do
        dpkg-deb -f "$game" Depends | grep -qF "$dep" || fail "no $dep in $(dpkg-deb -f "$game" Depends)"
    done
    dpkg-deb -f "$tools" Depends | grep -qF "sudsworth (= " || fail "the tools do not depend on the game"
    dpkg-deb --contents "$game" | awk '{print $6}' >"$work/game.list"
    for entry in ./usr/games/sudsworth ./usr/share/sudsworth/settings/settings.json \
        ./usr/share/sudsworth/art/root/root.sym ./usr/share/applications/$app_id.desktop \
        ./usr/share/metainfo/$app_id.metainfo.xml ./usr/share/icons/hicolor/48x48/apps/$app_id.png; do
        grep -qxF "$entry" "$work/game.list" || fail "the game package has no $entry"
    done
    ! grep -qE "libexec|/usr/bin/." "$work/game.list" || fail "$(grep -E "libexec|/usr/bin/." "$work/game.list")"
    dpkg-deb --contents "$tools" | awk '{print $6}' >"$work/tools.list"
    grep -qxF ./usr/libexec/sudsworth/preview "$work/tools.list" || fail "no preview in the tools"
    lintian --fail-on error "$game" "$tools"
    ;;

*)
    fail "unknown case $case_name"
    ;;
esac
