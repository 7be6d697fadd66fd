#!/usr/bin/env bash
# Takes docs/windows-main-window.png: the Windows build of the editor (scripts/windows.sh builds it)
# under Wine on a virtual X display, with a load.def named on its command line.
#   scripts/windows-screenshot.sh [DISPLAY_NUMBER [DPI]]    (default 93 and 96)
# At another DPI than 96 (120 is Windows' 125 %) the picture is docs/windows-main-window-DPI.png.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
ensure_packages xvfb openbox xdotool x11-utils imagemagick fonts-wine fonts-dejavu-core
BUILD="$ROOT/build-windows"
[ -x "$BUILD/bin/quorvix-load-editor.exe" ] || { echo "run scripts/windows.sh first" >&2; exit 1; }

# Wine's menu builder would put the prefix's menus and file types into the builder's home.
export DISPLAY=":${1:-93}" WINEDEBUG=-all WINEPREFIX="$BUILD/wine-screenshot" \
    WINEDLLOVERRIDES=winemenubuilder.exe=d
DPI="${2:-96}"
PICTURE="$ROOT/docs/windows-main-window.png"
[ "$DPI" = 96 ] || PICTURE="$ROOT/docs/windows-main-window-$DPI.png"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
openbox >/dev/null 2>&1 &
openbox=$!
# xdotool activates windows through the window manager: wait until it has taken the display.
for _ in $(seq 1 40); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.25
done
cleanup() {
    wineserver -k 2>/dev/null || true
    kill "$openbox" "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

# A Windows machine has Tahoma and Verdana; this prefix gets Wine's Tahoma and DejaVu Sans for
# Verdana.
wineserver -p >/dev/null 2>&1 || true
[ -d "$WINEPREFIX/drive_c" ] || wineboot -i >/dev/null 2>&1
fonts='HKLM\Software\Microsoft\Windows NT\CurrentVersion'
cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
wine reg add "$fonts\\Fonts" /v 'Tahoma (TrueType)' /d tahoma.ttf /f >/dev/null 2>&1
wine reg add "$fonts\\Fonts" /v 'Tahoma Bold (TrueType)' /d tahomabd.ttf /f >/dev/null 2>&1
wine reg add "$fonts\\FontSubstitutes" /v Verdana /d 'DejaVu Sans' /f >/dev/null 2>&1
# The display scaling Windows' settings choose: 96 dpi is 100 %, 120 is 125 %.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$DPI" /f >/dev/null 2>&1
wineserver -k
wineserver -p >/dev/null 2>&1 || true

data="$WINEPREFIX/drive_c/Games/Quorvix/data"
mkdir -p "$data"
printf 'name,filename,textid\nm01_intro,load_m01.tga,101\nm02_bridge,load_m02.tga,102
m03_\xc5\x81\xc3\xb3d\xc5\xba_night,load_m03.tga,103\nm04_convoy,load_m04.tga,104
m05_depot,load_m05.tga,105\nm06_\xc5\xbburaw,load_m06.tga,106\n' >"$data/load.csv"
(cd "$data" && wine "$BUILD/bin/loaddef.exe" import load.csv -o load.def)

# The editor draws as an installed one does, with Windows' own font engine (GDI), in the Tahoma
# registered above. The file is named on the command line, as Explorer's "Open with" names it:
# Wine's own Open dialog is not the one Windows users see.
(cd "$data" && wine "$BUILD/bin/quorvix-load-editor.exe" 'C:\Games\Quorvix\data\load.def' \
    >/dev/null 2>&1) &
window=""
for _ in $(seq 1 60); do
    window="$(xdotool search --onlyvisible --name '^Quorvix Load Editor v' 2>/dev/null | head -1)" && [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || { echo "the editor's window did not appear" >&2; exit 1; }
# Wine maps the window before it is ready for input, and sets no _NET_ACTIVE_WINDOW for xdotool's
# --sync to wait on: activate, then give it a moment.
sleep 2
xdotool windowactivate "$window" 2>/dev/null || true
sleep 1
# The third row selected, as in the Linux pictures.
xdotool mousemove --window "$window" $((60 * DPI / 96)) $((112 * DPI / 96)) click 1 sleep 0.5 click 1
sleep 1
import -frame -window "$window" "$PICTURE"
echo "$PICTURE"
