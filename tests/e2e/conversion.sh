#!/usr/bin/env bash
# The real program under its own X server converts a real JPEG from the
# window: a typed path, an output folder chosen in the folder dialog, F5,
# the progress dialog's end report, OK; the PSD is read back. Convert with
# an empty input field warns instead.
set -uo pipefail
kelvaro=${1:?path of the kelvaro program}
source "$(dirname "$0")/../support/xsession.sh"
xs_start --wm

mkdir -p "$XS_DIR/photos" "$XS_DIR/out"
photo="$XS_DIR/photos/harbour.jpg"
cp "$(dirname "$0")/../../samples/sample.jpg" "$photo"
xs_launch "$kelvaro"
main=$(xs_wait_window "Vistrane JPG to PSD 2.9") || exit 1
xs_focus "$main"

# Nothing in the input field: a warning, and no conversion.
xdotool key F5
warning=$(xs_wait_window "Warning" 10) || exit 1
xs_focus "$warning"
xdotool key Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Warning$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Warning$' >/dev/null 2>&1 && xs_fail "the warning stayed open"

xs_focus "$main"
xdotool type --delay 10 "$photo"
xdotool key Return
# The output folder button beside the folder list opens the folder dialog.
xdotool mousemove --window "$main" 375 137 click 1
chooser=$(xs_wait_window "Select Output Folder" 10) || exit 1
xs_focus "$chooser"
xdotool key ctrl+a
xdotool type --delay 10 "$XS_DIR/out"
xdotool key Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Select Output Folder$' >/dev/null 2>&1 || break
  # The first Return may only have opened the folder in the dialog.
  [ "$_" = 10 ] && xdotool key Return
  sleep 0.1
done

xs_focus "$main"
xdotool key F5
done_dialog=$(xs_wait_window "Conversion complete \(1/1\)" 30) || exit 1
xs_focus "$done_dialog"
xdotool key Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Conversion complete' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Conversion complete' >/dev/null 2>&1 &&
  xs_fail "OK did not close the progress dialog"

psd="$XS_DIR/out/harbour.psd"
[ -s "$psd" ] || xs_fail "no PSD in the chosen folder: $(ls -la "$XS_DIR/out" "$XS_DIR/photos")"
size=$(identify -format '%m %wx%h' "$psd[0]" 2>&1) || xs_fail "the PSD cannot be read: $size"
[ "$size" = "PSD 480x320" ] || xs_fail "the PSD reads as '$size'"
# The same picture: the difference to the JPEG is no more than rounding.
difference=$(compare -metric AE -fuzz 2% "$photo" "$psd[0]" null: 2>&1)
[ "$difference" = 0 ] || xs_fail "the PSD differs from the photo in $difference pixels"

xs_focus "$main"
xdotool key alt+x
xs_wait_exit 20 || xs_fail "exit status $?"
grep -qF "Recent Out Folders = $XS_DIR/out/" <(tr -d '\r' <"$XS_CONFIG") ||
  xs_fail "the output folder is not the most recent one: $(grep 'Recent Out' "$XS_CONFIG")"
echo "conversion from the window: ok"
