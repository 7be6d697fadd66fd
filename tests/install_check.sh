#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR as a package would, checks that every file lands where
# a Linux desktop looks for it and passes its validator, then builds the .deb and checks that
# its dependencies came from the binaries.
#   install_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source_dir="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in desktop-file-validate appstreamcli groff dpkg-deb dpkg-shlibdeps cpack; do
    command -v "$tool" >/dev/null || fail "$tool is missing (./test.sh installs it)"
done

root="$scratch/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
app=example.quorvix.LoadEditor
desktop="$root/usr/share/applications/$app.desktop"
metainfo="$root/usr/share/metainfo/$app.metainfo.xml"
icon="$root/usr/share/icons/hicolor/scalable/apps/quorvix-load-editor.svg"
man="$root/usr/share/man/man1/loaddef.1"
for f in "$root/usr/bin/quorvix-load-editor" "$root/usr/bin/loaddef"; do
    [ -x "$f" ] || fail "$f is not installed as a program"
done
for f in "$desktop" "$metainfo" "$icon" "$man"; do
    [ -f "$f" ] || fail "$f is not installed"
done

"$root/usr/bin/loaddef" --version | grep -qx 'loaddef [0-9.]*' || fail "installed loaddef does not run"

desktop-file-validate "$desktop" || fail "desktop entry"
exec_name="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
[ -x "$root/usr/bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
icon_name="$(sed -n 's/^Icon=//p' "$desktop")"
[ "$icon_name.svg" = "$(basename "$icon")" ] || fail "Icon=$icon_name is not the installed icon"
# The window shows the same picture: the resource is built from the same file.
cmp -s "$icon" "$source_dir/data/icons/quorvix-load-editor.svg" || fail "icon differs from the window's"

appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" ||
    { cat "$scratch/appstream.log"; fail "AppStream metainfo"; }
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" ||
    fail "metainfo does not launch the installed desktop entry"

warnings="$(groff -man -Tutf8 -ww -z "$man" 2>&1)"
[ -z "$warnings" ] || fail "man page: $warnings"

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null)
deb="$(ls "$scratch"/package/quorvix-load-editor_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for dep in libc6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    [[ ", $depends," == *", $dep "* || ", $depends," == *", $dep,"* ]] ||
        fail "the package does not depend on $dep: $depends"
done
contents="$(dpkg-deb -c "$deb")"
for f in usr/bin/quorvix-load-editor usr/bin/loaddef "usr/share/applications/$app.desktop" \
    "usr/share/metainfo/$app.metainfo.xml" usr/share/icons/hicolor/scalable/apps/quorvix-load-editor.svg \
    usr/share/man/man1/loaddef.1; do
    grep -q "\./$f\$" <<<"$contents" || fail "the package lacks $f"
done
echo "installed files, desktop entry, metainfo, man page and package all check out"
