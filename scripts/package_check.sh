#!/usr/bin/env bash
# Makes the Debian package of a build (cpack -G DEB), has lintian check it (no error and no
# warning), and checks it on a clean Debian 12: installs it with apt into a fresh minimal root
# (debootstrap, then chroot), which brings in exactly the dependencies the package declares, and
# plays the installed game headless there.
# Needs root and the Debian mirror. The minimal root is made once and kept; each check works on
# a copy of it.
# Usage: scripts/package_check.sh BUILD_DIR
#   IRONSINK_CLEAN_ROOT_DIR   where the kept root and the copies live (default /var/tmp/ironsink-clean-root)
set -euo pipefail
build=$(cd "$1" && pwd)
[[ "$(id -u)" == 0 ]] || { echo "package check: needs root (debootstrap and chroot)" >&2; exit 2; }
work=${IRONSINK_CLEAN_ROOT_DIR:-/var/tmp/ironsink-clean-root}
base=$work/base
mkdir -p "$work"

echo "package check: making the package"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B "$build/package" >"$build/package.log" 2>&1) ||
  { tail -n 20 "$build/package.log"; echo "package check: cpack failed" >&2; exit 1; }
deb=$(ls "$build"/package/ironsink_*.deb)
echo "package check: $(basename "$deb"), depends: $(dpkg-deb -f "$deb" Depends)"
command -v lintian >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq lintian >/dev/null
lintian --fail-on error,warning "$deb" >"$build/lintian.log" 2>&1 ||
  { cat "$build/lintian.log"; echo "package check: lintian finds errors or warnings" >&2; exit 1; }
echo "package check: lintian finds no error and no warning"

if [[ ! -x "$base/bin/bash" ]]; then
  command -v debootstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
  # A machine may keep its sources in either form, or in neither (then the main mirror).
  mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -n 1 || true)
  [[ -n "$mirror" ]] || mirror=$(awk '/^deb / {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
  [[ -n "$mirror" ]] || mirror=http://deb.debian.org/debian
  echo "package check: making a minimal Debian 12 root (once) from $mirror"
  rm -rf "$base.tmp"
  debootstrap --variant=minbase bookworm "$base.tmp" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { echo "package check: debootstrap failed, see $work/debootstrap.log" >&2; exit 1; }
  mv "$base.tmp" "$base"
fi

root=$work/run-$$
cleanup() {
  for m in dev/pts dev proc sys; do umount -l "$root/$m" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT
cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
cp "$deb" "$root/tmp/"
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive bash -c "$1"
}
echo "package check: installing it in a fresh root with apt"
in_root "apt-get update -qq && apt-get install -y -qq --no-install-recommends /tmp/$(basename "$deb")" \
  >"$work/install.log" 2>&1 ||
  { tail -n 20 "$work/install.log"; echo "package check: the package does not install" >&2; exit 1; }
echo "package check: playing the installed game headless there"
in_root 'mkdir -p /tmp/play && cd /tmp/play && ironsink --version &&
  ironsink --headless --autoplay --seconds 30 --trace trace.jsonl &&
  grep -q "\"call\":\"level_started\"" trace.jsonl' ||
  { echo "package check: the installed game did not play" >&2; exit 1; }
echo "package check: the package installs on a fresh Debian 12 root and plays headless there"
