#!/usr/bin/env bash
# The Debian package builds from the build tree and holds what an adjuster
# installs: the three programs, the desktop entry and its icon, the README.
# Usage: deb_contents.sh BUILD_DIR
set -euo pipefail
build="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb="$(ls "$out"/*.deb)"
contents="$(dpkg-deb -c "$deb")"
status=0
for f in ./usr/bin/z3u70-adjust ./usr/bin/z3u70 ./usr/bin/z3u70-camsim \
         ./usr/share/applications/z3u70-adjust.desktop \
         ./usr/share/icons/hicolor/scalable/apps/z3u70-adjust.svg \
         ./usr/share/doc/z3u70/README.md; do
  if ! grep -q " $f\$" <<<"$contents"; then
    echo "missing from $(basename "$deb"): $f"
    status=1
  fi
done
depends="$(dpkg-deb -f "$deb" Depends)"
grep -q 'libqt6serialport6' <<<"$depends" || { echo "Depends lacks the Qt serial port library: $depends"; status=1; }
exit $status
