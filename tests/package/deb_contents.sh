#!/usr/bin/env bash
# The Debian package builds from the build tree and holds what an adjuster
# installs: the three programs, the desktop entry and its icon, the README,
# the copyright file (machine-readable format 1.0), and the one maintainer
# the build was configured with in every place that names one.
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
         ./usr/share/doc/z3u70/README.md \
         ./usr/share/doc/z3u70/copyright; do
  if ! grep -q " $f\$" <<<"$contents"; then
    echo "missing from $(basename "$deb"): $f"
    status=1
  fi
done
depends="$(dpkg-deb -f "$deb" Depends)"
grep -q 'libqt6serialport6' <<<"$depends" || { echo "Depends lacks the Qt serial port library: $depends"; status=1; }
maintainer="$(sed -n 's/^Z3U70_MAINTAINER:[A-Z]*=//p' "$build/CMakeCache.txt")"
[ -n "$maintainer" ] || { echo "no Z3U70_MAINTAINER in $build/CMakeCache.txt"; status=1; }
field="$(dpkg-deb -f "$deb" Maintainer)"
[ "$field" = "$maintainer" ] || { echo "Maintainer is '$field', not '$maintainer'"; status=1; }
copyright="$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/z3u70/copyright)"
head -n 1 <<<"$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  { echo "copyright lacks the format line: $(head -n 1 <<<"$copyright")"; status=1; }
grep -qxF "Upstream-Contact: $maintainer" <<<"$copyright" ||
  { echo "copyright's Upstream-Contact is not '$maintainer'"; status=1; }
for field in 'Files: \*' 'Copyright: .\+' 'License: .\+'; do
  grep -qx "$field" <<<"$copyright" || { echo "copyright lacks '$field'"; status=1; }
done
exit $status
