#!/usr/bin/env bash
# The real program under its own X server: the main window takes a typed
# path and Alt+X saves the configuration, with the window's place and size,
# which the next start restores; the "-U" page closes and, with its box
# ticked, opens the uninstall centre.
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

# The window's place and size on the screen, as the X server has them.
geometry() {
  xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ {x=$2} /Absolute upper-left Y/ {y=$2}
    /^ *Width/ {w=$2} /^ *Height/ {h=$2} END {gsub(/ /, "", x); gsub(/ /, "", y);
    gsub(/ /, "", w); gsub(/ /, "", h); print x "," y " " w "x" h}'
}

# Moved and widened, then closed: the next start opens it where and as it
# was closed.
xs_launch "$kelvaro"
wid=$(xs_wait_window "Vistrane JPG to PSD 2.9")
height=$(xwininfo -id "$wid" | awk -F: '/^ *Height/ {print $2+0}')
xdotool windowsize "$wid" 640 "$height"
xdotool windowmove "$wid" 230 170
sleep 0.5
closed_at=$(geometry "$wid")
case "$closed_at" in *" 640x"*) ;; *) xs_fail "the window was not widened: $closed_at" ;; esac
xs_focus "$wid"
xdotool key alt+x
xs_wait_exit 20 || xs_fail "exit status $?"
grep -Eqx 'Width = 640' <<<"$(tr -d '\r' <"$XS_CONFIG")" ||
  xs_fail "the width was not saved: $(grep -A6 '^\[Window\]' "$XS_CONFIG")"

# The next start finds the place, the size and the folder again, and keeps
# the folder when nothing is added.
xs_launch "$kelvaro"
wid=$(xs_wait_window "Vistrane JPG to PSD 2.9")
sleep 0.5
opened_at=$(geometry "$wid")
[ "$opened_at" = "$closed_at" ] || xs_fail "closed at $closed_at, opened at $opened_at"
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
