#!/usr/bin/env bash
# Takes docs/installer-welcome.png and docs/installer-finish.png, and the -pl pictures of a Polish
# Windows: the installer that scripts/windows.sh makes, run under Wine on an X display of its own
# with openbox, in a fresh prefix for each language.
#   scripts/installer-screenshots.sh
set -euo pipefail
source "$(dirname "$0")/setup.sh"
ensure_packages xvfb xauth openbox xdotool x11-utils imagemagick locales
installer="$(ls "$ROOT"/build-windows/quorvix-load-editor-*-windows-x86_64-setup.exe 2>/dev/null | head -1)"
[ -f "$installer" ] || { echo "run scripts/windows.sh first" >&2; exit 1; }

if [ -z "${SCREENSHOT_DISPLAY:-}" ]; then
    SCREENSHOT_DISPLAY=1 exec "$ROOT/tests/own_x.sh" "$0" "$@"
fi
scratch="$(mktemp -d)"
openbox >/dev/null 2>&1 &
openbox=$!
cleanup() {
    [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null || true
    kill "$openbox" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
# xdotool activates windows through the window manager: wait until it has taken the display.
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.1; done

export WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
unset LANG LANGUAGE LC_MESSAGES
# Wine takes the user's interface language from the locale; the Polish one may need making.
mkdir "$scratch/locale"
localedef -i pl_PL -f UTF-8 "$scratch/locale/pl_PL.UTF-8"

# What the window shows, once it has stopped changing and differs from the page before.
window_picture() { import -window "$1" rgb:- 2>/dev/null | md5sum; }
wait_for_page() {
    local window="$1" before="$2" now again
    for _ in $(seq 1 600); do
        now="$(window_picture "$window")"
        sleep 0.3
        again="$(window_picture "$window")"
        [ "$now" = "$again" ] && [ "$now" != "$before" ] && { echo "$now"; return 0; }
    done
    echo "the installer's page did not settle" >&2
    return 1
}

shoot() {
    local lang="$1" suffix="$2"
    export WINEPREFIX="$scratch/prefix-$lang"
    export LC_ALL="$lang" LOCPATH="$scratch/locale"
    wineserver -p >/dev/null 2>&1 || true
    wineboot -i >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1
    wine "$installer" >/dev/null 2>&1 &
    local window=""
    until window="$(xdotool search --onlyvisible --name 'Quorvix Load Editor' 2>/dev/null | head -1)" &&
        [ -n "$window" ]; do
        sleep 0.2
    done
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    local page
    page="$(wait_for_page "$window" none)"
    import -frame -window "$window" "$ROOT/docs/installer-welcome$suffix.png"
    # Next, I Agree, Install: Enter presses each page's default button; the finish page follows
    # the installation by itself, once its last registry value is written.
    xdotool windowactivate --sync "$window" key Return 2>/dev/null
    page="$(wait_for_page "$window" "$page")"
    xdotool windowactivate --sync "$window" key Return 2>/dev/null
    page="$(wait_for_page "$window" "$page")"
    xdotool windowactivate --sync "$window" key Return 2>/dev/null
    until wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuorvixLoadEditor' \
        /v EstimatedSize >/dev/null 2>&1; do
        sleep 0.2
    done
    wait_for_page "$window" none >/dev/null
    import -frame -window "$window" "$ROOT/docs/installer-finish$suffix.png"
    wineserver -k
    echo "$ROOT/docs/installer-welcome$suffix.png $ROOT/docs/installer-finish$suffix.png"
}
shoot C.UTF-8 ""
shoot pl_PL.UTF-8 -pl
