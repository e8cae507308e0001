#!/usr/bin/env bash
# What a hostile theme archive costs the window: the program's screenshot
# mode (it opens the main window with the chosen theme, photographs it and
# ends) timed with its peak memory, once with the shipped theme and once
# with each archive of tests/regress/theme_archive/ in its place.
#
#   bench/theme_archives.sh [BUILD-FOLDER]   (default build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program/gfx" "$work/shots" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/kelvaro" "$build/libkelvaro_window.so" "$work/program/"

run() {
  local label=$1 archive=$2
  cp "$archive" "$work/program/gfx/handdrawn.zip"
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" \
    XDG_CONFIG_HOME="$work" /usr/bin/time -f "%e %M" -o "$work/time" \
    "$work/program/kelvaro" -T "$work/shots" >/dev/null 2>&1 || true
  read -r seconds kib <"$work/time"
  printf '%-45s %6.2f s %8d KB\n' "$label" "$seconds" "$kib"
}

run "shipped theme (handdrawn)" "$build/gfx/handdrawn.zip"
for archive in "$top"/tests/regress/theme_archive/*.zip; do
  run "$(basename "$archive")" "$archive"
done

# A thousand archives of 4096 entries each beside the shipped theme: the
# scan at start reads the directory of every archive it names.
python3 - "$work/program/gfx" <<'MAKE'
import struct, sys, zlib
names = [b"e%d" % i for i in range(4095)] + [b"theme.cfg"]
local, central = bytearray(), bytearray()
for name in names:
    data = b"[Theme]\r\nName=Many\r\n" if name == b"theme.cfg" else b""
    crc, offset = zlib.crc32(data), len(local)
    local += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 0, 0, 0x21, crc, len(data),
                         len(data), len(name), 0) + name + data
    central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 0, 0, 0x21, crc,
                           len(data), len(data), len(name), 0, 0, 0, 0, 0, offset) + name
archive = bytes(local + central + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(names),
                                              len(names), len(central), len(local), 0))
for i in range(1000):
    with open("%s/many%04d.zip" % (sys.argv[1], i), "wb") as out:
        out.write(archive)
MAKE
run "1000 archives of 4096 entries beside it" "$build/gfx/handdrawn.zip"
