#!/usr/bin/env bash
# The real program under its own X server converts real JPEGs from the
# window as a user does it: a path typed and converted with F5 straight from
# the field (no Return) goes beside the photo; then, with an output folder
# chosen in the folder dialog, a larger photo's path typed over the first and
# F5 again. The progress dialog's end report, OK; the PSDs are read back.
# Convert with an empty input field warns instead.
set -uo pipefail
kelvaro=${1:?path of the kelvaro program}
source "$(dirname "$0")/../support/xsession.sh"
xs_start --wm

# Focuses WID and presses KEY until a window whose name matches the pattern
# TITLE shows, and prints its id: a key sent while the window is still
# taking the focus back from a closing dialog can be lost.
press_until() {
  local wid=$1 key=$2 title=$3 found attempt
  for attempt in 1 2 3 4 5; do
    xs_focus "$wid"
    xdotool key "$key"
    found=$(timeout 5 xdotool search --sync --onlyvisible --name "^$title\$" | head -1)
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
  done
  return 1
}

mkdir -p "$XS_DIR/photos" "$XS_DIR/out"
photo="$XS_DIR/photos/harbour.jpg"
cp "$(dirname "$0")/../../samples/sample.jpg" "$photo"
xs_launch "$kelvaro"
main=$(xs_wait_window "Vistrane JPG to PSD 2.9") || xs_fail "no main window"

# Nothing in the input field: a warning, and no conversion.
warning=$(press_until "$main" F5 "Warning") || xs_fail "F5 with an empty field gave no warning"
xs_focus "$warning"
xdotool key Return
xs_wait_gone "Warning" || xs_fail "the warning stayed open"
[ -z "$(ls "$XS_DIR/out")" ] || xs_fail "something was written: $(ls "$XS_DIR/out")"

# Converts with F5 while the typed path is still being edited, and waits
# for the end report and its OK.
convert_from_field() {
  press_until "$main" F5 "(Converting|Conversion complete).*" >/dev/null ||
    xs_fail "F5 opened no progress dialog"
  local done_dialog
  done_dialog=$(xs_wait_window "Conversion complete \(1/1\)" 60) || xs_fail "the run did not end"
  xs_focus "$done_dialog"
  xdotool key Return
  xs_wait_gone "Conversion complete.*" || xs_fail "OK did not close the progress dialog"
}

# The PSD at $1 is the picture of the JPEG at $2, $3 pixels.
check_psd() {
  local psd=$1 jpeg=$2 size difference
  [ -s "$psd" ] || xs_fail "no $psd: $(ls -la "$XS_DIR/out" "$XS_DIR/photos")"
  size=$(identify -format '%m %wx%h' "$psd[0]" 2>&1) || xs_fail "the PSD cannot be read: $size"
  [ "$size" = "PSD $3" ] || xs_fail "$psd reads as '$size'"
  # The same picture: the difference to the JPEG is no more than rounding.
  difference=$(compare -metric AE -fuzz 2% "$jpeg" "$psd[0]" null: 2>&1)
  [ "$difference" = 0 ] || xs_fail "$psd differs from the photo in $difference pixels"
}

# Typed, not confirmed: F5 takes the path, and its folder is the output folder.
xs_focus "$main"
xdotool type --delay 10 "$photo"
convert_from_field
check_psd "$XS_DIR/photos/harbour.psd" "$photo" 480x320

# New empties the list; File > Select Output Folder... opens the folder dialog.
xs_focus "$main"
xdotool key ctrl+n
xdotool key alt+f s
chooser=$(xs_wait_window "Select Output Folder" 10) || xs_fail "no folder dialog"
xs_focus "$chooser"
xdotool key ctrl+a
xdotool type --delay 10 "$XS_DIR/out"
xdotool key Return
# The first Return may only have opened the folder inside the dialog.
xs_wait_gone "Select Output Folder" || { xdotool key Return; xs_wait_gone "Select Output Folder"; } ||
  xs_fail "the folder dialog stayed open"

# A larger photo typed into the field, F5 at once: the run converts what was
# typed, and the field losing its focus to the dialog changes nothing under
# the running worker.
large="$XS_DIR/photos/panorama.jpg"
convert "$photo" -resize '3000x2000!' "$large"
xs_focus "$main"
xdotool mousemove --window "$main" 100 95 click 1
xdotool key ctrl+a
xdotool type --delay 10 "$large"
convert_from_field
check_psd "$XS_DIR/out/panorama.psd" "$large" 3000x2000
[ ! -e "$XS_DIR/out/harbour.psd" ] || xs_fail "the first photo was converted again"

xs_focus "$main"
xdotool key alt+x
xs_wait_exit 20 || xs_fail "exit status $?"
grep -qF "Recent Out Folders = $XS_DIR/out/" <(tr -d '\r' <"$XS_CONFIG") ||
  xs_fail "the output folder is not the most recent one: $(grep 'Recent Out' "$XS_CONFIG")"
echo "conversion from the window: ok"
