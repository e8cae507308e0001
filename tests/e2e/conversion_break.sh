#!/usr/bin/env bash
# The real program under its own X server: a conversion of a large photo
# broken from the progress dialog's close box (Escape, then Yes) says at once
# that it stopped, leaves no output where there was none and an older output
# of that name exactly as it was, and leaves no temporary file. Then a folder
# holding a text file named x.jpg and a photo cut short: the end lists the
# first as failed with its reason and the second with its warning, and the
# dialog's Open Output Folder button hands the output folder to the desktop.
# Last, a stop in the middle of a long turn of the large photo: one Return
# closes the dialog at once, and Exit ends the program at once, while the
# turn would take far longer; nothing is written.
set -uo pipefail
kelvaro=${1:?path of the kelvaro program}
source "$(dirname "$0")/../support/xsession.sh"
xs_start --wm

# Prints the id of a visible window whose name matches TITLE within SECONDS;
# a search that meets a window closing meanwhile (an X error) tries again.
find_window() {
  local tries wid
  for tries in $(seq $(($2 * 10))); do
    wid=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.1
  done
  return 1
}

# The folder's entries, one a line, hidden ones included.
entries() { ls -A "$1"; }

mkdir -p "$XS_DIR/photos"
big="$XS_DIR/photos/big.jpg"
convert -size 8000x6000 gradient:navy-orange -quality 95 "$big" ||
  xs_fail "cannot make the large photo"
xs_launch "$kelvaro"
main=$(xs_wait_window "Vistrane JPG to PSD 2.9") || xs_fail "no main window"

# Types PATH into the input field over whatever it held.
type_path() {
  xs_focus "$main"
  xdotool mousemove --window "$main" 100 95 click 1
  xdotool key ctrl+a
  xdotool type --delay 5 "$1"
}

# Converts the typed path with F5 (replacing its older PSD when asked, with
# "replace"), breaks the run with Escape and Yes after SECONDS, and checks
# that the dialog says at once that it stopped.
break_run() {
  local dialog question stopped
  xs_focus "$main"
  xdotool key F5
  if [ "${2:-}" = replace ]; then
    question=$(xs_wait_window "PSD Files Exist" 20) || xs_fail "F5 asked nothing"
    xs_focus "$question"
    xdotool key alt+r
  fi
  # The question may still be closing: a search that meets it tries again.
  dialog=$(find_window "Converting.*" 20) || xs_fail "F5 opened no progress dialog"
  sleep "$1"
  xs_focus "$dialog"
  xdotool key Escape
  question=$(xs_wait_window "Warning" 10) || xs_fail "Escape asked nothing"
  xs_focus "$question"
  xdotool key alt+y
  # At once: long before a photo of this size could have been converted.
  stopped=$(find_window "Conversion stopped.*" 3) || xs_fail "the dialog did not say it stopped"
  # OK once the run's threads have ended.
  for attempt in $(seq 100); do
    xs_focus "$stopped"
    xdotool key Return
    xs_wait_gone "Conversion stopped.*" && return 0
  done
  xs_fail "OK did not close the stopped dialog"
}

# No output before: none after, and nothing else in the folder.
type_path "$big"
break_run 0
[ "$(entries "$XS_DIR/photos")" = "big.jpg" ] ||
  xs_fail "the broken run left: $(entries "$XS_DIR/photos")"

# An older output of that name stays byte for byte, also when the break
# comes well into the file (the photo takes about two seconds here).
head -c 100000 /dev/urandom >"$XS_DIR/photos/big.psd"
cp "$XS_DIR/photos/big.psd" "$XS_DIR/older.psd"
type_path "$big"
break_run 0.6 replace
cmp -s "$XS_DIR/photos/big.psd" "$XS_DIR/older.psd" || xs_fail "the older output changed"
[ "$(entries "$XS_DIR/photos" | tr '\n' ' ')" = "big.jpg big.psd " ] ||
  xs_fail "the broken run left: $(entries "$XS_DIR/photos")"

# New empties the list; then a folder of a text file named like a photo,
# which fails, and a photo cut short, which converts with a warning: the end
# says which is which and why.
mixed="$XS_DIR/mixed"
mkdir -p "$mixed"
text="$mixed/x.jpg"
echo "not a photo" >"$text"
cut="$mixed/cut.jpg"
whole=$(stat -c %s "$(dirname "$0")/../../samples/sample.jpg")
head -c $((whole * 4 / 5)) "$(dirname "$0")/../../samples/sample.jpg" >"$cut"
xs_focus "$main"
xdotool key ctrl+n
type_path "$mixed"
xs_focus "$main"
xdotool key F5
done_dialog=$(xs_wait_window "Conversion finished with errors \(2/2\)" 30) ||
  xs_fail "the run did not end with errors"
read -r width height <<<"$(xwininfo -id "$done_dialog" |
  awk -F: '/^ *Width/ {w=$2+0} /^ *Height/ {h=$2+0} END {print w, h}')"
[ "$width" = 300 ] && [ "$height" -gt 130 ] ||
  xs_fail "the dialog did not grow downwards for the list: ${width}x$height"
# The list's text, copied from it and read back from the clipboard.
xs_focus "$done_dialog"
xdotool mousemove --window "$done_dialog" 60 110 click 1
xdotool key ctrl+a ctrl+c
listed=$(timeout 5 xclip -o -selection clipboard)
expected="Warning: $cut: the data ends early; the rest of the picture is grey
Failed: $text: not a JPEG"
[ "$listed" = "$expected" ] || xs_fail "the list reads '$listed'"
# Open Output Folder hands the folder to the desktop; the dialog stays.
xs_focus "$done_dialog"
xdotool key alt+o
[ "$(xs_opened 5)" = "$mixed/" ] || xs_fail "opened: '$(xs_opened 0)'"
xs_focus "$done_dialog"
xdotool key Return
xs_wait_gone "Conversion finished.*" || xs_fail "OK did not close the progress dialog"
[ ! -e "$mixed/x.psd" ] || xs_fail "the text file was converted"
[ -s "$mixed/cut.psd" ] || xs_fail "the photo cut short was not converted"
xs_focus "$main"
xdotool key alt+x
xs_wait_exit 20 || xs_fail "exit status $?"

# A turn of the large photo by 33 degrees takes many seconds. A stop in the
# middle of it lets the dialog go with one Return, and Exit ends the program
# at once, leaving nothing in the folder.
printf '[General]\r\nCFG = 19\r\n[Transform]\r\nDo Image Rotation = 1\r\nImage Rotation = 33\r\n' \
  >"$XS_CONFIG"
rm -f "$XS_DIR/photos/big.psd"
xs_launch "$kelvaro" "$big"
main=$(xs_wait_window "Vistrane JPG to PSD 2.9") || xs_fail "no main window"
xs_focus "$main"
xdotool key F5
dialog=$(xs_wait_window "Converting.*" 20) || xs_fail "F5 opened no progress dialog"
sleep 2  # decoded, well into the turn
xs_focus "$dialog"
xdotool key Escape
question=$(xs_wait_window "Warning" 10) || xs_fail "Escape asked nothing"
xs_focus "$question"
xdotool key alt+y
stopped=$(find_window "Conversion stopped.*" 3) || xs_fail "the dialog did not say it stopped"
xs_focus "$stopped"
xdotool key Return
# Three seconds at most: the turn goes on far longer than that.
for attempt in $(seq 30); do
  xdotool search --onlyvisible --name "^Conversion stopped" >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name "^Conversion stopped" >/dev/null 2>&1 &&
  xs_fail "OK did not close the dialog at once"
xs_focus "$main"
xdotool key alt+x
xs_wait_exit 3 || xs_fail "Exit during the turn: exit status $?"
[ "$(entries "$XS_DIR/photos" | tr '\n' ' ')" = "big.jpg " ] ||
  xs_fail "the stopped turn left: $(entries "$XS_DIR/photos")"
echo "breaking a run and reading its failures and warnings from the window: ok"
