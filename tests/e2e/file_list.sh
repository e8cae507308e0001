#!/usr/bin/env bash
# The window's file list with the real program under its own X server: three
# photos given on the command line are converted with F5; a folder typed
# into the path field and confirmed with Return lists the photos of the
# folder and its subfolders, F5 converts them all, each PSD below the output
# folder in the subfolder of its photo; a file that is no JPEG is left out,
# and Del in the list takes a file out of the run.
set -uo pipefail
kelvaro=${1:?path of the kelvaro program}
source "$(dirname "$0")/../support/xsession.sh"
xs_start --wm

sample="$(dirname "$0")/../../samples/sample.jpg"
year="$XS_DIR/photos/2026"
mkdir -p "$year/june" "$year/july"
cp "$sample" "$year/harbour.jpg"
cp "$sample" "$year/june/market.jpg"
cp "$sample" "$year/june/pier.jpg"
cp "$sample" "$year/july/boats.jpg"
echo "a note, not a photo" >"$year/notes.png"

# Started with three photos, as Open With starts it: F5 converts all three.
mkdir -p "$XS_DIR/three"
for name in a b c; do cp "$sample" "$XS_DIR/three/$name.jpg"; done
cd "$XS_DIR/three" || xs_fail "no folder"
xs_launch "$kelvaro" a.jpg b.jpg c.jpg
cd - >/dev/null || xs_fail "no way back"
main=$(xs_wait_window "Vistrane JPG to PSD 2.9") || xs_fail "no main window"
xs_focus "$main"
sleep 0.3
xdotool key F5
done_dialog=$(xs_wait_window "Conversion complete \(3/3\)" 60) || xs_fail "the three did not convert"
xs_focus "$done_dialog"
xdotool key Return
for name in a b c; do
  [ "$(head -c 4 "$XS_DIR/three/$name.psd" 2>/dev/null)" = 8BPS ] ||
    xs_fail "no PSD for $name.jpg: $(ls "$XS_DIR/three")"
done
xs_focus "$main"
xdotool key alt+x
xs_wait_exit 20 || xs_fail "exit status $?"

xs_launch "$kelvaro"
main=$(xs_wait_window "Vistrane JPG to PSD 2.9") || xs_fail "no main window"
xs_focus "$main"
sleep 0.3

# The keyboard starts in the path field: the folder, then Return.
xdotool type --delay 10 "$year"
xdotool key Return
sleep 0.5

# Tab and Tab reach the list past the field's button. The folder's photos
# come sorted by path: harbour.jpg, july/boats.jpg, june/market.jpg,
# june/pier.jpg; Home, Down and Del take boats.jpg out of the list.
xdotool key Tab Tab Home Down Delete
xdotool key F5
done_dialog=$(xs_wait_window "Conversion complete \(3/3\)" 60) || xs_fail "the run did not end with 3 of 3"
xs_focus "$done_dialog"
xdotool key Return

# The folder given is the output folder: each PSD beside its photo.
for psd in "$year/harbour.psd" "$year/june/market.psd" "$year/june/pier.psd"; do
  [ "$(head -c 4 "$psd" 2>/dev/null)" = 8BPS ] || xs_fail "no PSD $psd: $(ls -R "$XS_DIR/photos")"
done
[ ! -e "$year/july/boats.psd" ] || xs_fail "the deleted file was converted"

xs_focus "$main"
xdotool key alt+x
xs_wait_exit 20 || xs_fail "exit status $?"
echo "file list: ok"
