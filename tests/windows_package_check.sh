#!/usr/bin/env bash
# Checks the Windows zip and installer as a user meets them: what the zip holds (texts with
# Windows line ends, the licences, the source notice, version information and manifests), the
# source archive of its Qt beside it, the zip unpacked and run in a fresh Wine prefix, and the
# installer in another: refused on Windows 7, silently installed (files, Start menu entry,
# Installed apps, "Open with" without taking .def over), loaddef.exe run from the installed folder,
# and a silent uninstall that leaves nothing, in the prefix or in the home Wine was given.
# Also: with the editor running from the install folder, the installer and the uninstaller refuse
# and touch nothing; and a Polish Windows gets the installer in Polish.
#   windows_package_check.sh ZIP INSTALLER QT_SOURCE_TAR VERSION
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# All of it on one X server of its own: a prefix's one desktop lives on the display of whichever
# Wine program first made it, and the editors started later show their windows there.
[ -n "${PACKAGE_CHECK_DISPLAY:-}" ] || PACKAGE_CHECK_DISPLAY=1 exec "$here/own_x.sh" "$0" "$@"
zip="$(realpath "$1")"
installer="$(realpath "$2")"
qt_source="$(realpath "$3")"
version="$4"
scratch="$(mktemp -d)"
# English unless a run asks for Polish (polish below): Wine takes the user's interface language
# from the locale.
export LC_ALL=C.UTF-8
unset LANG LANGUAGE LC_MESSAGES
export WINEDEBUG=-all
# The caller's prefix (a build's) is left alone: each check makes its own.
unset WINEPREFIX WINEPATH
# Wine's menu builder copies every shortcut and file type a program registers into the desktop
# menus of the home it is given (~/.local/share/applications/wine, ~/.config/menus, icons), where
# they outlive the uninstall. It is turned off, and Wine gets a home of its own, which keeps the
# builder's untouched and shows whether anything was written.
export WINEDLLOVERRIDES=winemenubuilder.exe=d
desktop_files=(.local/share/applications .config/menus .local/share/icons .local/share/mime
    .local/share/desktop-directories)
# What the desktop menus of a home hold; find fails for each of the folders that is missing.
desktop_listing() { (cd "$1" && { find "${desktop_files[@]}" 2>/dev/null || true; } | sort); }
export HOME="$scratch/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
mkdir -p "$HOME"
home_before="$(desktop_listing "$HOME")"
cleanup() {
    [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# ---- what the zip holds
unzip -q "$zip" -d "$scratch/zip"
app="$scratch/zip/$(basename "$zip" .zip)"
[ -d "$app" ] || fail "the zip has no folder $(basename "$app")"

for text in README.txt CZYTAJ.txt SOURCE.txt; do
    [ -f "$app/$text" ] || fail "the zip lacks $text"
    # Every line ends in CR LF, as Notepad before Windows 10 1809 needs.
    ! grep -q $'[^\r]$\|^$' "$app/$text" || fail "$text has lines without CR LF"
done
for words in "Windows 10 or 11" "64-bit" "SmartScreen" "unknown publisher" "LICENSES" "UTF-8" \
    "Save As" "Ctrl+Z" "drag" "Installed apps" "delete the folder"; do
    grep -qiF "$words" "$app/README.txt" || fail "README.txt does not mention \"$words\""
done

# The Polish README has the English one's sections, in Polish, and each names the other.
sections() { grep -c $'^--*\r$' "$1"; }
[ "$(sections "$app/CZYTAJ.txt")" = "$(sections "$app/README.txt")" ] ||
    fail "CZYTAJ.txt has $(sections "$app/CZYTAJ.txt") sections, README.txt $(sections "$app/README.txt")"
for words in "Wymagania systemowe" "Instalacja i usuwanie" "Praca z edytorem" "Pliki i tekst" \
    "Licencje" "Windows 10 lub 11" "SmartScreen" "nieznany wydawca" "Zainstalowane aplikacje" \
    "skasuj folder" "Zapisz jako" "Ctrl+Z" "README.txt" "Quorvix Load Editor $version"; do
    grep -qF "$words" "$app/CZYTAJ.txt" || fail "CZYTAJ.txt does not mention \"$words\""
done
grep -qF "CZYTAJ.txt" "$app/README.txt" || fail "README.txt does not name CZYTAJ.txt"
iconv -f UTF-8 -t UTF-8 "$app/CZYTAJ.txt" >/dev/null || fail "CZYTAJ.txt is not UTF-8"
[ "$(head -c3 "$app/CZYTAJ.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
    fail "CZYTAJ.txt has no byte order mark for Notepad"

grep -q '^MIT License' "$app/LICENSE.txt" || fail "the zip's LICENSE.txt is not the MIT licence"
for f in README.txt LGPL-3.0.txt GPL-3.0.txt GCC-exception-3.1.txt winpthreads.txt \
    qttranslations.copyright.txt qtbase.copyright.txt gcc-mingw-w64.copyright.txt stb_image.txt \
    qtbase-source/qtbase-6.4.2-no-wintab.patch qtbase-source/qtbase-6.4.2-directwrite-needs-direct2d.patch \
    qtbase-source/configure-qtbase.sh qtbase-source/build-qt-mingw.sh; do
    [ -s "$app/LICENSES/$f" ] || fail "the zip lacks LICENSES/$f"
done
grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$app/LICENSES/LGPL-3.0.txt" || fail "LGPL-3.0.txt"
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$app/LICENSES/GCC-exception-3.1.txt" || fail "GCC exception"
grep -q 'winpthreads' "$app/LICENSES/winpthreads.txt" || fail "winpthreads.txt"
grep -q 'ALTERNATIVE A - MIT License' "$app/LICENSES/stb_image.txt" || fail "stb_image.txt"
debian_version="$(tr -d '\r\n' <"$app/LICENSES/qtbase-source/debian-version")"
grep -qF "qt6-base $debian_version" "$app/SOURCE.txt" || fail "SOURCE.txt does not name qt6-base $debian_version"
grep -qF "scripts/build-qt-mingw.sh" "$app/SOURCE.txt" || fail "SOURCE.txt does not give the rebuild command"
grep -qi "replace" "$app/SOURCE.txt" || fail "SOURCE.txt does not say the Qt DLLs may be replaced"

# ---- the source of that Qt, beside the zip
grep -qF "$(basename "$qt_source")" "$app/SOURCE.txt" || fail "SOURCE.txt does not name $(basename "$qt_source")"
mkdir "$scratch/qt-source"
tar xf "$qt_source" -C "$scratch/qt-source"
qt_folder="$scratch/qt-source/$(basename "$qt_source" .tar)"
[ -d "$qt_folder" ] || fail "$(basename "$qt_source") has no folder $(basename "$qt_folder")"
dsc="$qt_folder/qt6-base_$debian_version.dsc"
[ -f "$dsc" ] || fail "$(basename "$qt_source") lacks $(basename "$dsc")"
# Debian's files, each as the .dsc names it, and nothing of Debian's missing.
debian_files="$(sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ \([0-9a-f]\{64\}\) [0-9]* /\1  /p' "$dsc")"
grep -q "qt6-base_.*\.orig\.tar\.xz$" <<<"$debian_files" || fail "the .dsc names no original archive"
grep -q "qt6-base_$debian_version\.debian\.tar\.xz$" <<<"$debian_files" || fail "the .dsc names no Debian archive"
(cd "$qt_folder" && sha256sum --quiet -c - <<<"$debian_files") ||
    fail "Debian's files in $(basename "$qt_source") differ from what the .dsc names"
# Ours are the ones the zip carries.
for f in "$app"/LICENSES/qtbase-source/*; do
    cmp -s "$f" "$qt_folder/$(basename "$f")" ||
        fail "$(basename "$qt_source")'s $(basename "$f") is not the zip's"
done
# Unpacked, it needs neither the project nor Debian's archive: its script packs it again from
# what is there.
repacked="$scratch/repacked/$(basename "$qt_source")"
"$qt_folder/build-qt-mingw.sh" --source-archive "$repacked" "$scratch/repack" >/dev/null ||
    fail "the unpacked Qt source does not pack itself again"
[ "$(tar tf "$qt_source"; tar xOf "$qt_source" | sha256sum)" = \
    "$(tar tf "$repacked"; tar xOf "$repacked" | sha256sum)" ] ||
    fail "the unpacked Qt source packs other files than $(basename "$qt_source") holds"
rm -rf "$scratch/qt-source" "$scratch/repack" "$scratch/repacked"

# Explorer's Properties: both programs say what they are, in this version, for Windows 10 and 11.
win10='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'
for program in quorvix-load-editor:"Quorvix Load Editor" loaddef:loaddef; do
    exe="$app/${program%%:*}.exe"
    resources="$("$here/pe_resources.py" "$exe")"
    for line in "FileDescription=${program#*:}" "ProductName=Quorvix Load Editor" \
        "FileVersion=$version" "ProductVersion=$version" "FixedFileVersion=$version.0" \
        "supportedOS=$win10"; do
        grep -qxF "$line" <<<"$resources" || fail "$(basename "$exe"): no $line in:"$'\n'"$resources"
    done
    grep -q '^LegalCopyright=.*Quorvix Load Editor developers' <<<"$resources" ||
        fail "$(basename "$exe") has no copyright"
    [ "$(grep -c '^supportedOS=' <<<"$resources")" = 1 ] ||
        fail "$(basename "$exe")'s manifest names systems other than Windows 10 and 11"
done
resources="$("$here/pe_resources.py" "$installer")"
grep -qxF "ProductVersion=$version" <<<"$resources" || fail "the installer is not version $version"

# ---- a Wine prefix of its own for each, with no WINEPATH to find a build's libraries
new_prefix() {
    [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null || true
    export WINEPREFIX="$scratch/$1"
    wineserver -p >/dev/null 2>&1 || true
    wineboot -i >/dev/null 2>&1
    wine cmd /c exit >/dev/null 2>&1
}
# A CSV with Polish letters, imported, exported and imported again to the same bytes.
round_trip() {
    local loaddef="$1" dir="$2"
    printf 'name,filename,textid\nm01,\xc5\x81\xc3\xb3d\xc5\xba.tga,1\nm02,b.tga,4294967295\n' >"$dir/a.csv"
    (
        cd "$dir"
        wine "$loaddef" import a.csv -o a.def
        wine "$loaddef" export a.def -o b.csv
        wine "$loaddef" import b.csv -o b.def
        cmp a.def b.def
        # Windows-1250: "Łódź" is A3 F3 64 9F.
        od -An -tx1 -j32 -N4 a.def | grep -q 'a3 f3 64 9f'
        wine "$loaddef" show a.def >/dev/null
    ) || fail "$loaddef does not round-trip a file"
}

echo "== the zip in a fresh Wine prefix"
new_prefix zip-prefix
round_trip "$app/loaddef.exe" "$app"
[ "$(cd "$app" && wine loaddef.exe --version | tr -d '\r')" = "loaddef $version" ] ||
    fail "loaddef.exe --version does not say $version"
# The editor runs until it is closed: still running after 15 s means it started. The zip ships
# only the windows platform, which draws on this check's X display through Wine.
status=0
(cd "$app" && timeout 15 wine quorvix-load-editor.exe a.def >/dev/null 2>&1) ||
    status=$?
[ "$status" -eq 124 ] || fail "the editor from the zip stopped with status $status"

echo "== the installer in a fresh Wine prefix"
new_prefix installer-prefix
win_path() { winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')"; }
target="$(win_path LOCALAPPDATA)/Programs/Quorvix Load Editor"
shortcut="$(win_path APPDATA)/Microsoft/Windows/Start Menu/Programs/Quorvix Load Editor.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuorvixLoadEditor'
our_keys=("$uninstall_key" 'HKCU\Software\Classes\Quorvix.LoadEditor.def'
    'HKCU\Software\Classes\Applications\quorvix-load-editor.exe' 'HKCU\Software\Classes\.def')
reg_has() { wine reg query "$@" >/dev/null 2>&1; }

# Posing as Windows 7, the installer refuses and installs nothing.
wine reg add 'HKCU\Software\Wine' /v Version /d win7 /f >/dev/null 2>&1
status=0
wine "$installer" /S || status=$?
wineserver -w
[ "$status" -ne 0 ] || fail "the installer did not refuse Windows 7"
[ ! -e "$target" ] || fail "the installer refused Windows 7 but wrote $target"
reg_has "$uninstall_key" && fail "the installer refused Windows 7 but registered itself"
# Wine 8 poses as Windows 7 unless told otherwise.
wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1

wine "$installer" /S || fail "the silent install failed"
wineserver -w
[ -f "$target/quorvix-load-editor.exe" ] || fail "nothing installed in $target"
# The installer holds what the zip holds, plus its uninstaller.
diff <(cd "$app" && rm -f a.csv a.def b.csv b.def && find . -type f | sort) \
    <(cd "$target" && find . -type f ! -name uninstall.exe | sort) ||
    fail "the installed files differ from the zip's"
[ -f "$target/uninstall.exe" ] || fail "no uninstaller"
[ -f "$shortcut" ] || fail "no Start menu entry at $shortcut"
wine reg query "$uninstall_key" /v DisplayVersion 2>/dev/null | grep -qF "$version" ||
    fail "Installed apps does not list version $version"
wine reg query "$uninstall_key" /v UninstallString 2>/dev/null | grep -qF 'uninstall.exe' ||
    fail "Installed apps has no uninstaller"
wine reg query 'HKCU\Software\Classes\.def\OpenWithProgids' /v Quorvix.LoadEditor.def >/dev/null 2>&1 ||
    fail "the editor is not offered in Open with for .def"
reg_has 'HKCU\Software\Classes\Applications\quorvix-load-editor.exe\SupportedTypes' /v .def ||
    fail "the editor does not list .def among its supported types"
# The extension's own default stays unset: .def is not taken over.
default="$(wine reg query 'HKCU\Software\Classes\.def' /ve 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *(Default) *REG_SZ *//p')"
[ -z "$default" ] || [ "$default" = "(value not set)" ] ||
    fail "the installer made itself the default for .def: $default"
work="$scratch/work"
mkdir -p "$work"
round_trip "$target/loaddef.exe" "$work"

# The shortcut says what it opens, in the language of the one who installed it.
has_text() { python3 -c 'import sys; sys.exit(sys.argv[2].encode("utf-16-le") not in open(sys.argv[1], "rb").read())' "$@"; }
has_text "$shortcut" "Edit the mission list (load.def) of the game" ||
    fail "the Start menu entry has no English description"

echo "== the installer and the uninstaller while the editor runs"
# A running program's exe and DLLs cannot be deleted: both refuse, silently with a non-zero exit
# code, before they change anything. (Closed by taskkill below, Wine's process ends by SIGKILL:
# the subshell keeps bash's note of that quiet.)
(exec >/dev/null 2>&1; wine "$target/quorvix-load-editor.exe" || true) &
editor=$!
for _ in $(seq 1 300); do
    xwininfo -root -tree 2>/dev/null | grep -q '"Quorvix Load Editor v' && break
    sleep 0.2
done
xwininfo -root -tree 2>/dev/null | grep -q '"Quorvix Load Editor v' ||
    fail "the installed editor shows no window"
installed="$(cd "$target" && find . | sort)"
touch "$scratch/before"
status=0
wine "$installer" /S || status=$?
[ "$status" -ne 0 ] || fail "the installer went on over a running editor"
# The uninstaller hands its work to a copy of itself in %TEMP% and returns at once, so its own exit
# code says nothing; run in place (_?=, unquoted and last), the one that works is the one started,
# and its exit code is the uninstall's. cmd passes the line on as written.
target_win="$(winepath -w "$target")"
printf '@"%s\\uninstall.exe" /S _?=%s\r\n@exit /b %%errorlevel%%\r\n' "$target_win" "$target_win" \
    >"$scratch/uninstall-in-place.bat"
status=0
wine cmd /c "$(winepath -w "$scratch/uninstall-in-place.bat")" || status=$?
[ "$status" -ne 0 ] || fail "the uninstaller went on while the editor ran"
[ "$(cd "$target" && find . | sort)" = "$installed" ] ||
    fail "refused with the editor running, the uninstaller still changed $target"
[ -z "$(find "$target" -newer "$scratch/before")" ] ||
    fail "refused with the editor running, they wrote: $(find "$target" -newer "$scratch/before")"
[ -f "$shortcut" ] || fail "refused with the editor running, the uninstaller took the Start menu entry"
reg_has "$uninstall_key" || fail "refused with the editor running, the uninstaller took its key"
wine taskkill /f /im quorvix-load-editor.exe >/dev/null 2>&1 || fail "taskkill cannot close the editor"
wait "$editor" || true

wine "$target/uninstall.exe" /S || fail "the silent uninstall failed"
wineserver -w
[ ! -e "$target" ] || fail "the uninstaller left: $(cd "$target" && find . | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start menu entry"
for key in "${our_keys[@]}"; do
    reg_has "$key" && fail "the uninstaller left $key"
done

echo "== the installer on a Polish Windows"
# Wine's interface language is the locale's; the Polish one is made here, as the machine may not
# have it.
mkdir "$scratch/locale"
localedef -i pl_PL -f UTF-8 "$scratch/locale/pl_PL.UTF-8" ||
    fail "localedef cannot make pl_PL.UTF-8 (Debian's locales package has its source)"
polish=(env LOCPATH="$scratch/locale" LC_ALL=pl_PL.UTF-8)
"${polish[@]}" wine "$installer" /S || fail "the silent install in Polish failed"
wineserver -w
has_text "$shortcut" "Edycja listy misji gry (load.def)" ||
    fail "the Start menu entry has no Polish description on a Polish Windows"
wine reg query 'HKCU\Software\Classes\Quorvix.LoadEditor.def' /ve 2>/dev/null |
    grep -qF 'Lista misji load.def' || fail "the file type has no Polish name on a Polish Windows"
"${polish[@]}" wine "$target/uninstall.exe" /S || fail "the silent uninstall in Polish failed"
wineserver -w
[ ! -e "$target" ] || fail "the Polish uninstaller left: $(cd "$target" && find . | tr '\n' ' ')"

# Nothing of the programs' or the installer's in the desktop menus of the home Wine had.
[ "$(desktop_listing "$HOME")" = "$home_before" ] ||
    fail "Wine wrote into the home's desktop menus:"$'\n'"$(desktop_listing "$HOME")"
echo "the zip and the installer ($version) check out"
