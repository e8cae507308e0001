#!/usr/bin/env bash
# The real program under its own X server: F1 and the Help menu hand the
# manual and the addresses to xdg-open; where xdg-open finds no program for
# them, or is not installed, a warning names what did not open, so that it
# can be opened by hand (the window tests read its text).
set -uo pipefail
kelvaro=${1:?path of the kelvaro program}
source "$(dirname "$0")/../support/xsession.sh"
xs_start --wm

# A warning box comes and OK closes it.
warned() {
  local box
  box=$(xs_wait_window "Warning" 10) || xs_fail "no warning: $1"
  xs_focus "$box"
  xdotool key Return
  xs_wait_gone "Warning" || xs_fail "the warning stayed open"
}

manual="$(dirname "$kelvaro")/kelvaro.html"

# xdg-open opens what it is given: nothing to tell.
xs_launch "$kelvaro"
main=$(xs_wait_window "Vistrane JPG to PSD 2.9")
xs_focus "$main"
xdotool key F1
[ "$(xs_opened 5)" = "$manual" ] || xs_fail "opened: '$(xs_opened 0)'"
! timeout 2 xdotool search --sync --onlyvisible --name '^Warning$' >/dev/null ||
  xs_fail "a warning came although the manual opened"
xs_focus "$main"
xdotool key alt+x
xs_wait_exit 20 || xs_fail "exit status $?"

# xdg-open finds no program: F1 and Visit Homepage are told.
printf '#!/bin/sh\nexit 3\n' >"$XS_DIR/bin/xdg-open"
xs_launch "$kelvaro"
main=$(xs_wait_window "Vistrane JPG to PSD 2.9")
xs_focus "$main"
xdotool key F1
warned "F1"
xs_focus "$main"
xdotool key alt+h v
warned "Visit Homepage"
xs_focus "$main"
xdotool key alt+x
xs_wait_exit 20 || xs_fail "exit status $?"

# No xdg-open at all.
mkdir -p "$XS_DIR/nothing"
PATH="$XS_DIR/nothing" xs_launch "$kelvaro"
main=$(xs_wait_window "Vistrane JPG to PSD 2.9")
xs_focus "$main"
xdotool key F1
warned "F1 without xdg-open"
xs_focus "$main"
xdotool key alt+x
xs_wait_exit 20 || xs_fail "exit status $?"
