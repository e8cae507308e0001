#!/usr/bin/env bash
# The real program under its own X server: Preferences from the menu changes
# the icon size and OK saves it; the Options... button beside the output
# format opens the window on the Output page, and the next opening from the
# menu is on General again.
set -uo pipefail
kelvaro=${1:?path of the kelvaro program}
source "$(dirname "$0")/../support/xsession.sh"
xs_start --wm

setting() { tr -d '\r' <"$XS_CONFIG" | grep -x "$1 = .*" | sed 's/^[^=]*= //'; }

xs_launch "$kelvaro"
main=$(xs_wait_window "Vistrane JPG to PSD 2.9")
xs_focus "$main"

# Converter > Preferences... (the last entry of the third menu), then the
# Interface page, its second list, one entry up: Medium instead of Large.
xdotool key alt Right Right Down Up Return
prefs=$(xs_wait_window "Preferences..." 10)
xs_focus "$prefs"
xdotool key Down Tab Tab Up Return
for _ in $(seq 50); do [ -f "$XS_CONFIG" ] && break; sleep 0.1; done
[ -f "$XS_CONFIG" ] || xs_fail "OK saved no configuration"
[ "$(setting 'UI Size')" = 1 ] || xs_fail "UI Size after OK: $(setting 'UI Size')"

# Options... is the button beside the output format: Tab goes from the path
# field over its button, the file list and its check box, the folder field
# and its button, to the format list and then its button. On the Output page the second list is the bit depth
# of PSD.
xs_focus "$main"
xdotool key Tab Tab Tab Tab Tab Tab Tab space
prefs=$(xs_wait_window "Preferences..." 10)
xs_focus "$prefs"
xdotool key Tab Tab Down Return
for _ in $(seq 50); do [ "$(setting 'PSD BPP')" = 32 ] && break; sleep 0.1; done
[ "$(setting 'PSD BPP')" = 32 ] || xs_fail "Options... did not open on Output: PSD BPP $(setting 'PSD BPP')"
[ "$(setting 'Update Range')" = 2 ] || xs_fail "Update Range changed: $(setting 'Update Range')"

# The menu opens on General again: its second list is Check for Updates.
xs_focus "$main"
xdotool key alt Right Right Down Up Return
prefs=$(xs_wait_window "Preferences..." 10)
xs_focus "$prefs"
xdotool key Tab Tab Down Return
for _ in $(seq 50); do [ "$(setting 'Update Range')" = 3 ] && break; sleep 0.1; done
[ "$(setting 'Update Range')" = 3 ] || xs_fail "the next opening was not on General: Update Range $(setting 'Update Range')"
[ "$(setting 'PSD BPP')" = 32 ] || xs_fail "PSD BPP changed: $(setting 'PSD BPP')"

xs_focus "$main"
xdotool key alt+x
xs_wait_exit 20 || xs_fail "exit status $?"
[ "$(setting 'UI Size')" = 1 ] || xs_fail "UI Size after exit: $(setting 'UI Size')"
echo "preferences window: ok"
