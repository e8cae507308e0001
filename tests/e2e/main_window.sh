#!/usr/bin/env bash
# The real program under its own X server: the main window takes a typed
# path and Alt+X saves the configuration; the "-U" page closes and, with its
# box ticked, opens the uninstall centre.
set -uo pipefail
kelvaro=${1:?path of the kelvaro program}
source "$(dirname "$0")/../support/xsession.sh"
xs_start --wm

# A fresh configuration: the main window opens, a typed path is taken and
# its folder becomes the output folder; Alt+X saves everything.
mkdir -p "$XS_DIR/photos"
photo="$XS_DIR/photos/holiday.jpg"
printf '\377\330\377\340 a photo' >"$photo"
xs_launch "$kelvaro"
wid=$(xs_wait_window "Vistrane JPG to PSD 2.9")
xs_focus "$wid"
xdotool type --delay 20 "$photo"
xdotool key Return
xdotool key alt+x
xs_wait_exit 20 || xs_fail "exit status $?"

[ -f "$XS_CONFIG" ] || xs_fail "no configuration saved"
config=$(tr -d '\r' <"$XS_CONFIG")
window=$(printf '%s\n' "$config" | sed -n '/^\[Window\]$/,/^; $/p')
# (Here-strings, not pipes: grep -q leaving early would fail the pipe.)
for line in 'IsMaximized = 0' 'Width = 510' 'Height = [0-9]+' 'X = -?[0-9]+' 'Y = -?[0-9]+'; do
  grep -Eqx "$line" <<<"$window" || xs_fail "window section has no '$line': $window"
done
grep -qxF "Recent Out Folders = $XS_DIR/photos/" <<<"$config" ||
  xs_fail "recent folders: $(grep 'Recent Out' <<<"$config")"

# The next start finds the folder again and keeps it when nothing is added.
xs_launch "$kelvaro"
wid=$(xs_wait_window "Vistrane JPG to PSD 2.9")
xs_focus "$wid"
xdotool key alt+x
xs_wait_exit 20 || xs_fail "exit status $?"
grep -qxF "Recent Out Folders = $XS_DIR/photos/" <<<"$(tr -d '\r' <"$XS_CONFIG")" ||
  xs_fail "the recent folder did not survive a restart"

# "-U": closing the page opens nothing.
xs_launch "$kelvaro" -U
wid=$(xs_wait_window "Uninstall")
xs_focus "$wid"
xdotool key alt+F4
xs_wait_exit 20 || xs_fail "exit status $?"
[ -z "$(xs_opened 1)" ] || xs_fail "closing the page opened $(xs_opened)"

# "-U" again: Next with the box ticked opens the uninstall centre.
xs_launch "$kelvaro" -U
wid=$(xs_wait_window "Uninstall")
xs_focus "$wid"
xdotool key Tab space
xs_wait_exit 20 || xs_fail "exit status $?"
[ "$(xs_opened)" = "https://www.vistrane.example/kelvaro/uninstall.html" ] ||
  xs_fail "opened: $(xs_opened)"
echo "main window and uninstall page: ok"
