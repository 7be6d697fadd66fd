#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR as a package would, checks that every file lands where
# a Linux desktop looks for it and passes its validator, then builds the .deb and checks that
# its dependencies came from the binaries and that lintian finds nothing to say.
#   install_check.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build="$1"
source_dir="$2"
version="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in desktop-file-validate appstreamcli groff dpkg-deb dpkg-shlibdeps cpack lintian; do
    command -v "$tool" >/dev/null || fail "$tool is missing (./test.sh installs it)"
done

root="$scratch/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
app=example.quorvix.LoadEditor
desktop="$root/usr/share/applications/$app.desktop"
metainfo="$root/usr/share/metainfo/$app.metainfo.xml"
icon="$root/usr/share/icons/hicolor/scalable/apps/quorvix-load-editor.svg"
mandir="$root/usr/share/man/man1"
mandir_pl="$root/usr/share/man/pl/man1"
doc="$root/usr/share/doc/quorvix-load-editor"
for f in "$root/usr/bin/quorvix-load-editor" "$root/usr/bin/loaddef"; do
    [ -x "$f" ] || fail "$f is not installed as a program"
done
for f in "$desktop" "$metainfo" "$icon" "$mandir/loaddef.1.gz" "$mandir/quorvix-load-editor.1.gz" \
    "$mandir_pl/loaddef.1.gz" "$mandir_pl/quorvix-load-editor.1.gz" "$doc/copyright" "$doc/changelog.gz"; do
    [ -f "$f" ] || fail "$f is not installed"
done

# One version everywhere: the programs, the man pages, the metainfo's newest release, the package.
[ "$("$root/usr/bin/loaddef" --version)" = "loaddef $version" ] || fail "installed loaddef is not $version"
[ "$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/quorvix-load-editor" --version)" = "quorvix-load-editor $version" ] ||
    fail "installed editor is not $version"
for page in "$mandir"/*.1.gz "$mandir_pl"/*.1.gz; do
    zcat "$page" | grep -m1 '^\.TH ' | grep -qF "\"Quorvix Load Editor $version\"" ||
        fail "${page#"$root"} does not name version $version"
done
grep -m1 '<release ' "$metainfo" | grep -qF "version=\"$version\"" ||
    fail "the metainfo's newest release is not $version"
zcat "$doc/changelog.gz" | head -1 | grep -qF "quorvix-load-editor ($version)" ||
    fail "the package's changelog does not start with $version"

# The project's own licence, said the same way everywhere.
grep -q '^MIT License$' "$source_dir/LICENSE" || fail "LICENSE is not the MIT licence"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo's licence is not MIT"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$doc/copyright" ||
    fail "the copyright file is not in Debian's machine-readable format"
grep -q '^License: Expat$' "$doc/copyright" || fail "the copyright file does not give the MIT licence"
for name in Qt ICU stb_image; do
    grep -q "\b$name\b" "$doc/copyright" || fail "the copyright file does not name $name"
done
grep -qF "$source_dir/LICENSE" "$build/CPackConfig.cmake" || fail "CPack does not carry LICENSE"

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

# preconv (-k) reads the pages' UTF-8, as man does: the Polish letters are letters, not Latin-1.
for page in "$mandir"/*.1.gz "$mandir_pl"/*.1.gz; do
    warnings="$(zcat "$page" | groff -k -man -Tutf8 -ww -z 2>&1)"
    [ -z "$warnings" ] || fail "${page#"$root"}: $warnings"
done
# The Polish pages: the English ones' sections, in Polish, and what man -L pl shows.
for page in loaddef quorvix-load-editor; do
    sections() { zcat "$1" | grep -c '^\.SH '; }
    [ "$(sections "$mandir_pl/$page.1.gz")" = "$(sections "$mandir/$page.1.gz")" ] ||
        fail "the Polish $page(1) has other sections than the English one"
    zcat "$mandir_pl/$page.1.gz" | grep -qx '\.SH NAZWA' || fail "the Polish $page(1) has no NAZWA"
    found="$(MANPATH="$root/usr/share/man" man -L pl -w "$page" 2>/dev/null)"
    [ "$found" = "$mandir_pl/$page.1.gz" ] || fail "man -L pl $page finds ${found:-nothing}"
    text="$(LC_ALL=C.UTF-8 MANPATH="$root/usr/share/man" MANWIDTH=80 man -L pl "$page" 2>/dev/null)"
    grep -q 'NAZWA' <<<"$text" && grep -q 'Polecenia użytkownika' <<<"$text" ||
        fail "man -L pl $page does not show the Polish page in UTF-8"
done

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null)
deb="$(ls "$scratch"/package/quorvix-load-editor_*.deb)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends="$(dpkg-deb -f "$deb" Depends)"
for dep in libc6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    [[ ", $depends," == *", $dep "* || ", $depends," == *", $dep,"* ]] ||
        fail "the package does not depend on $dep: $depends"
done
contents="$(dpkg-deb -c "$deb")"
for f in usr/bin/quorvix-load-editor usr/bin/loaddef "usr/share/applications/$app.desktop" \
    "usr/share/metainfo/$app.metainfo.xml" usr/share/icons/hicolor/scalable/apps/quorvix-load-editor.svg \
    usr/share/man/man1/loaddef.1.gz usr/share/man/man1/quorvix-load-editor.1.gz \
    usr/share/man/pl/man1/loaddef.1.gz usr/share/man/pl/man1/quorvix-load-editor.1.gz \
    usr/share/doc/quorvix-load-editor/copyright usr/share/doc/quorvix-load-editor/changelog.gz; do
    grep -q "\./$f\$" <<<"$contents" || fail "the package lacks $f"
done
# Debian's own checks of a package: no error and no warning.
lintian --fail-on error,warning --suppress-tags-from-file /dev/null "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log"; fail "lintian"; }
echo "installed files, desktop entry, metainfo, man pages, licence, version and package (lintian) all check out"
