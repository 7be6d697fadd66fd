#!/usr/bin/env bash
# Builds the .deb in build-release (the release preset) and checks it with lintian. With
# --try-fresh-debian, also installs it with apt into a minimal Debian 12 made by debootstrap
# (needs root and the network) and runs both programs there, as on a machine that never built
# the project.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
ensure_packages "${BASE_PACKAGES[@]}" dpkg-dev file lintian
build_tree release
rm -f "$ROOT"/build-release/quorvix-load-editor_*.deb
(cd "$ROOT/build-release" && cpack -G DEB >/dev/null)
deb="$(ls "$ROOT"/build-release/quorvix-load-editor_*.deb)"
echo "$deb"
dpkg-deb -f "$deb" Depends
# Debian's own checks: not one error or warning.
if ! report="$(lintian --fail-on error,warning "$deb" 2>&1)"; then
    echo "$report" >&2
    exit 1
fi
echo "lintian: no error, no warning"

[ "${1:-}" = "--try-fresh-debian" ] || exit 0
ensure_packages debootstrap
chroot_dir="$(mktemp -d)"
chmod 755 "$chroot_dir" # apt's download user must reach it
cleanup() {
    umount "$chroot_dir/proc" 2>/dev/null || true
    rm -rf "$chroot_dir"
}
trap cleanup EXIT
debootstrap --variant=minbase bookworm "$chroot_dir" http://deb.debian.org/debian >"$chroot_dir.log" 2>&1 ||
    { tail -20 "$chroot_dir.log"; exit 1; }
rm -f "$chroot_dir.log"
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
cp "$deb" "$chroot_dir/tmp/"
mount -t proc proc "$chroot_dir/proc"
chroot "$chroot_dir" /bin/sh -ec '
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/quorvix-load-editor_*.deb \
        >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; exit 1; }
    echo "apt installed $(grep -c "^Setting up" /tmp/apt.log) packages"
    cd /tmp
    printf "name,filename,textid\nm01,Łódź.tga,1\n" | loaddef import - --format csv -o a.def
    loaddef export a.def | loaddef import - --format csv -o b.def
    cmp a.def b.def
    loaddef show a.def
    # The editor runs until it is closed: still running after 3 s means it started.
    QT_QPA_PLATFORM=offscreen timeout 3 quorvix-load-editor || [ $? -eq 124 ]
    echo "installed with apt on a fresh Debian 12; both programs run"
'
