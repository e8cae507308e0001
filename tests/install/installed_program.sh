#!/usr/bin/env bash
# The program as a user gets it: installed into a temporary root with
# "make install", and packed with "make package". Checks the install layout,
# the desktop entry, the AppStream description and the manual page with
# their validators; runs the installed program on the console and in its
# window, where it must find its module and themes from its own folder and
# nothing from the build tree; and compares the package's files and
# dependencies with the install.
#   tests/install/installed_program.sh [BUILD]   (default: build)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d /tmp/kelvaro-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
stage="$work/stage"

# --- The install layout -----------------------------------------------------
make -C "$root" --no-print-directory install BUILD="$build" PREFIX=/usr DESTDIR="$stage" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "make install"; }
usr="$stage/usr"
layout=(
  bin/kelvaro
  lib/kelvaro/libkelvaro_window.so
  share/kelvaro/gfx/handdrawn.zip
  share/applications/kelvaro.desktop
  share/metainfo/example.vistrane.kelvaro.metainfo.xml
  share/man/man1/kelvaro.1.gz
)
for size in 16 22 24 32 48 64 128 256; do
  layout+=("share/icons/hicolor/${size}x${size}/apps/kelvaro.png")
done
for file in "${layout[@]}"; do
  [ -f "$usr/$file" ] || fail "not installed: /usr/$file"
done
for size in 16 22 24 32 48 64 128 256; do
  read -r format width height < <(identify -format '%m %w %h\n' \
    "$usr/share/icons/hicolor/${size}x${size}/apps/kelvaro.png")
  [ "$format $width $height" = "PNG $size $size" ] ||
    fail "icon ${size}x${size} is '$format $width $height'"
done
[ -x "$usr/bin/kelvaro" ] || fail "the installed program is not executable"
# Nothing that points back into the build tree.
if readelf -d "$usr/bin/kelvaro" "$usr/lib/kelvaro/libkelvaro_window.so" | grep -E 'RPATH|RUNPATH'; then
  fail "installed binaries carry a library search path"
fi

# --- Validators -------------------------------------------------------------
desktop-file-validate "$usr/share/applications/kelvaro.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$usr/share/metainfo/example.vistrane.kelvaro.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "AppStream metainfo"; }
gzip -dc "$usr/share/man/man1/kelvaro.1.gz" >"$work/kelvaro.1"
mandoc -T lint -W warning "$work/kelvaro.1" || fail "mandoc finds faults in the manual page"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/kelvaro.1.gz" 2>&1 >"$work/man.txt")
[ -z "$warnings" ] || fail "man -l warns: $warnings"
grep -q '^NAME' "$work/man.txt" || fail "man -l rendered nothing"

# --- The installed program on the console -----------------------------------
# Run from a folder of its own, with its own configuration and lock folders,
# on a copy of the sample far from the source and build trees.
mkdir -p "$work/console/run" "$work/console/out" "$work/console/in"
chmod 700 "$work/console/run"
cp "$root/samples/sample.jpg" "$work/console/in/"
output=$(cd "$work/console" &&
  XDG_RUNTIME_DIR="$work/console/run" XDG_CONFIG_HOME="$work/console/config" \
    "$usr/bin/kelvaro" -i "$work/console/in/sample.jpg" -o "$work/console/out" 2>&1)
grep -qxF 'Files converted: 1 of 1' <<<"$output" || fail "console run: $output"
[ "$(head -c 4 "$work/console/out/sample.psd" 2>/dev/null)" = 8BPS ] || fail "no PSD written"
version=$(XDG_RUNTIME_DIR="$work/console/run" "$usr/bin/kelvaro" -v)
[ "$version" = 2.9 ] || fail "the installed program's version: $version"

# --- The installed program's window ----------------------------------------
# The window opens (its module is found in lib/kelvaro/), and its toolbar
# shows the default theme's pictures (found in share/kelvaro/gfx/): with the
# themes taken away the same window shows the small built-in pictures. The
# window carries the program's mark as its icon.
window_picture() {
  (
    source "$root/tests/support/xsession.sh"
    xs_start
    xs_launch "$usr/bin/kelvaro"
    wid=$(xs_wait_window "Vistrane JPG to PSD 2.9")
    sleep 0.5
    import -window "$wid" "$1" || xs_fail "cannot capture the window"
    # Read the whole property first: grep -q would leave xprop writing into a
    # closed pipe, and pipefail would take that for a missing icon.
    icon=$(xprop -id "$wid" _NET_WM_ICON)
    grep -q 'CARDINAL' <<<"$icon" || xs_fail "the window has no icon"
    xs_focus "$wid"
    xdotool key alt+x
    xs_wait_exit 20 || xs_fail "exit status $?"
  )
}
window_picture "$work/themed.png" || fail "the installed program's window did not open"
mv "$usr/share/kelvaro/gfx" "$work/gfx"
window_picture "$work/plain.png" || fail "the window without themes did not open"
mv "$work/gfx" "$usr/share/kelvaro/gfx"
[ "$(identify -format '%wx%h' "$work/themed.png")" = "$(identify -format '%wx%h' "$work/plain.png")" ] ||
  fail "the window changed its size with the themes"
changed=$(compare -metric AE "$work/themed.png" "$work/plain.png" /dev/null 2>&1)
[ "${changed%%.*}" -gt 1000 ] 2>/dev/null ||
  fail "the window looks the same with and without the installed themes ($changed pixels differ)"

# --- The Debian package ------------------------------------------------------
make -C "$root" --no-print-directory package BUILD="$build" >"$work/package.log" 2>&1 ||
  { cat "$work/package.log" >&2; fail "make package"; }
deb="$build/kelvaro_2.9_amd64.deb"
[ -f "$deb" ] || fail "no $deb"
(cd "$stage" && find . -type f | sed 's|^\./|/|' | sort) >"$work/installed.txt"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort >"$work/packaged.txt"
diff -u "$work/installed.txt" "$work/packaged.txt" || fail "the package's files differ from the install"
depends=$(dpkg-deb -f "$deb" Depends)
depended=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for library in libc6 libstdc++6 libfreeimage3 libdevil1c2 libarchive13 libpng16-16 libcairo2 \
  libjpeg62-turbo libpangocairo-1.0-0 libfontconfig1 libexpat1 libqt6widgets6 libqt6gui6 \
  libqt6core6; do
  grep -qxF "$library" <<<"$depended" || fail "Depends lacks $library: $depends"
done
# No maintainer scripts: nothing to run at install or removal (no ldconfig
# for the private module), so a removed package leaves nothing behind.
scripts=$(dpkg-deb -I "$deb" | grep -Ew 'preinst|postinst|prerm|postrm')
[ -z "$scripts" ] || fail "the package has maintainer scripts: $scripts"
grep -qx '/usr/share/doc/kelvaro/copyright' "$work/packaged.txt" || fail "no copyright file"
[ "$(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ')" = \
  "Package: kelvaro Version: 2.9 Architecture: amd64 " ] || fail "package control: $(dpkg-deb -f "$deb")"

echo "installed program: ok"
