#!/usr/bin/env bash
# Unpacks Box2D 2.4.1, Debian 12's source package, into third_party/box2d-2.4.1 for the build
# (src/physics/box2d). apt checks the package against the signed archive index; dpkg-source
# checks the tarballs against the package and applies Debian's patches. Needs dpkg-dev; adds
# Debian's source archive to apt's list (as root) when apt knows no source package yet.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=third_party/box2d-2.4.1
version=2.4.1-3
[ -f "$dest/include/box2d/box2d.h" ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fetch() { (cd "$work" && apt-get source --download-only -q "box2d=$version" >/dev/null); }
if ! fetch; then
  if [ "$(id -u)" != 0 ]; then
    echo "fetch_box2d: apt has no source packages: run this script as root once, or add a deb-src line" >&2
    exit 1
  fi
  # The same mirrors and suites as the binary packages, for source packages.
  src=/etc/apt/sources.list.d/morvel-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$src"
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >/etc/apt/sources.list.d/morvel-deb-src.list
  fi
  apt-get update -q
  fetch
fi
dpkg-source -x "$work/box2d_$version.dsc" "$work/box2d" >/dev/null
mkdir -p third_party
rm -rf "$dest"
mv "$work/box2d" "$dest"
echo "fetch_box2d: Box2D $version unpacked into $dest"
