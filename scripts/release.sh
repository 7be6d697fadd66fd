#!/usr/bin/env bash
# Makes a release on Debian 12, everything it needs installed on the way. Writes into dist/:
#   quorvix-load-editor_<version>_amd64.deb                 the Linux package (lintian-clean)
#   quorvix-load-editor-<version>-windows-x86_64.zip        the portable Windows edition
#   quorvix-load-editor-<version>-windows-x86_64-setup.exe  its per-user installer
#   quorvix-load-editor-<version>-windows-qt-source.tar     the exact source of the Qt both carry
#                                                           (Debian's package, our patches, the
#                                                           scripts that build it)
#   quorvix-load-editor-<version>.tar.gz                    the source, from git (tag v<version>,
#                                                           else HEAD)
#   RELEASE-NOTES-<version>.md                              CHANGELOG.md's entry for the version
#   SHA256SUMS                                              over all the files above
# The Windows edition's tests run under Wine, and the zip and the installer are tried in fresh
# Wine prefixes on the way (scripts/windows.sh). The version is project(VERSION) in CMakeLists.txt.
# The tree must be committed, so that the programs are built from what the source archive holds;
# RELEASE_ALLOW_DIRTY=1 builds anyway (for trying the script, not for handing out).
set -euo pipefail
source "$(dirname "$0")/setup.sh"
ensure_packages git coreutils
version="$(project_version)"
[ -n "$version" ] || { echo "no project(VERSION) in CMakeLists.txt" >&2; exit 1; }
name="quorvix-load-editor"
dist="$ROOT/dist"

if [ -n "$(git -C "$ROOT" status --porcelain --untracked-files=no)" ] && [ "${RELEASE_ALLOW_DIRTY:-}" != 1 ]; then
    echo "The tree has uncommitted changes: commit them first (or RELEASE_ALLOW_DIRTY=1 to try)." >&2
    exit 1
fi

# The version's release notes: its entry in CHANGELOG.md, up to the next version's heading.
notes="$(awk -v v="$version" '
    /^## \[/ { if (found) exit; if (index($0, "## [" v "]") == 1) found = 1 }
    found' "$ROOT/CHANGELOG.md")"
grep -qE "^## \[$version\] - [0-9]{4}-[0-9]{2}-[0-9]{2}$" <<<"$notes" ||
    { echo "CHANGELOG.md has no dated entry \"## [$version] - YYYY-MM-DD\"" >&2; exit 1; }
grep -m1 '<release ' "$ROOT/data/example.quorvix.LoadEditor.metainfo.xml" | grep -qF "version=\"$version\"" ||
    { echo "the metainfo's newest <release> is not $version" >&2; exit 1; }

echo "== Linux package"
"$ROOT/scripts/package.sh"
echo "== Windows edition"
"$ROOT/scripts/windows.sh"

echo "== dist/"
rm -rf "$dist"
mkdir -p "$dist"
cp "$ROOT/build-release/${name}_${version}_amd64.deb" "$dist/"
cp "$ROOT/build-windows/$name-$version-windows-x86_64.zip" \
    "$ROOT/build-windows/$name-$version-windows-x86_64-setup.exe" \
    "$ROOT/build-windows/$name-$version-windows-qt-source.tar" "$dist/"
ref=HEAD
git -C "$ROOT" rev-parse -q --verify "refs/tags/v$version" >/dev/null && ref="v$version"
git -C "$ROOT" archive --format=tar.gz --prefix="$name-$version/" -o "$dist/$name-$version.tar.gz" "$ref"
{
    echo "# Quorvix Load Editor $version"
    echo
    echo "Source: $ref ($(git -C "$ROOT" rev-parse "$ref^{commit}"))"
    echo
    tail -n +2 <<<"$notes" | sed '1{/^$/d}'
} >"$dist/RELEASE-NOTES-$version.md"
(cd "$dist" && sha256sum -- *.deb *.zip *.exe *.tar *.tar.gz *.md >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
ls -l "$dist"
