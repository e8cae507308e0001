#!/usr/bin/env bash
# The main window from the keyboard alone, in the real program under its
# own X server: Tab goes from the input field over its button to the output
# folder field, where a typed folder is the one F5 converts into; F10 and
# Alt+F open the menus, a menu item's letter runs it, Ctrl+Q exits.
set -uo pipefail
kelvaro=${1:?path of the kelvaro program}
source "$(dirname "$0")/../support/xsession.sh"
xs_start --wm

# The visible windows of the program: its menus are windows of their own.
windows() { xdotool search --onlyvisible --class kelvaro 2>/dev/null | wc -l; }

# Waits up to five seconds for the program to show more than N windows.
wait_more_than() {
  local tries
  for tries in $(seq 50); do
    [ "$(windows)" -gt "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

mkdir -p "$XS_DIR/photos" "$XS_DIR/typed out"
photo="$XS_DIR/photos/harbour.jpg"
cp "$(dirname "$0")/../../samples/sample.jpg" "$photo"
xs_launch "$kelvaro"
main=$(xs_wait_window "Vistrane JPG to PSD 2.9")
xs_focus "$main"
sleep 0.3

# The keyboard starts in the path field; four Tabs reach the output folder
# field past the field's button, the file list and its check box.
xdotool type --delay 10 "$photo"
xdotool key Tab Tab Tab Tab
xdotool key ctrl+a BackSpace
xdotool type --delay 10 "$XS_DIR/typed out"
xdotool key F5
done_dialog=$(xs_wait_window "Conversion complete \(1/1\)" 60) || xs_fail "the run did not end"
xs_focus "$done_dialog"
xdotool key Return
[ "$(head -c 4 "$XS_DIR/typed out/harbour.psd" 2>/dev/null)" = 8BPS ] ||
  xs_fail "no PSD in the typed folder: $(ls -R "$XS_DIR")"

# F10 opens the first menu, Escape closes it again.
xs_focus "$main"
sleep 0.3
before=$(windows)
xdotool key F10
wait_more_than "$before" || xs_fail "F10 opened no menu"
xdotool key Escape Escape
sleep 0.3

# Alt+F opens the File menu, and its item's letter runs it: X for Exit.
xs_focus "$main"
xdotool key alt+f
wait_more_than "$before" || xs_fail "Alt+F opened no menu"
xdotool key x
xs_wait_exit 20 || xs_fail "exit status $?"

# Ctrl+Q exits as well.
xs_launch "$kelvaro"
main=$(xs_wait_window "Vistrane JPG to PSD 2.9")
xs_focus "$main"
sleep 0.3
xdotool key ctrl+q
xs_wait_exit 20 || xs_fail "exit status $?"
echo "keyboard: ok"
