#!/usr/bin/env bash
# The real program under its own X server, ended and opened in the ways a
# desktop session ends and opens it: SIGTERM, SIGHUP and SIGINT save the
# settings and end with status 0, also at once in the middle of a long
# conversion step; so does the X server going away; stored
# places and sizes from anywhere (any 32-bit value, a monitor that is gone,
# another scale) open the window on the screen; a configuration that cannot
# be saved is told in a box; one too large to read is kept under a backup
# name.
set -uo pipefail
kelvaro=${1:?path of the kelvaro program}
source "$(dirname "$0")/../support/xsession.sh"
xs_start --wm
title="Vistrane JPG to PSD 2.9"

# A visible window of that name; the search is made again when a window that
# goes away in the middle of it makes xdotool fail.
wait_window() {
  local wid="" try
  for try in 1 2 3; do
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
  done
  [ -n "$wid" ] || xs_fail "no window named '$1'"
  echo "$wid"
}

# The window's place and size on the screen, as the X server has them.
geometry() {
  xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ {x=$2} /Absolute upper-left Y/ {y=$2}
    /^ *Width/ {w=$2} /^ *Height/ {h=$2} END {print x+0, y+0, w+0, h+0}'
}

# Fails unless the window lies wholly on the 1280 x 800 screen.
on_screen() {
  local x y w h
  read -r x y w h <<<"$(geometry "$1")"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 800 ] ||
    xs_fail "$2: the window is at $x,$y ${w}x$h, not on the 1280x800 screen"
}

window_key() {
  tr -d '\r' <"$XS_CONFIG" | sed -n '/^\[Window\]$/,/^; $/p' | sed -n "s/^$1 = //p"
}

config_with_window() {
  mkdir -p "$(dirname "$XS_CONFIG")"
  printf '[General]\r\nCFG = 19\r\nSave Window Position = 1\r\n[Window]\r\nIsMaximized = 0\r\nWidth = %s\r\nHeight = 260\r\nX = %s\r\nY = %s\r\n' \
    "$1" "$2" "$3" >"$XS_CONFIG"
}

# A termination signal ends the session as Exit does: the width the window
# was given is saved, the status is 0, the lock is free for the next start.
# (A program started in the background of a script has SIGINT ignored, and
# an ignored signal stays ignored: env gives it back its default.)
for signal in TERM HUP INT; do
  rm -f "$XS_CONFIG"
  xs_launch env --default-signal=INT "$kelvaro"
  wid=$(wait_window "$title")
  height=$(xwininfo -id "$wid" | awk -F: '/^ *Height/ {print $2+0}')
  xdotool windowsize "$wid" 650 "$height"
  sleep 0.5
  kill -s "$signal" "$XS_PROGRAM_PID"
  xs_wait_exit 20 || xs_fail "SIG$signal: exit status $?"
  [ -f "$XS_CONFIG" ] || xs_fail "SIG$signal: no configuration saved"
  [ "$(window_key Width)" = 650 ] || xs_fail "SIG$signal: saved width '$(window_key Width)'"
done

# Stored values from anywhere open the window on the screen, and what the
# exit saves is where it opened.
for stored in "510 2147483647 100" "2147483647 100 100" "510 3000 2000" "510 -2147483648 -2147483648"; do
  read -r width x y <<<"$stored"
  config_with_window "$width" "$x" "$y"
  xs_launch "$kelvaro"
  wid=$(wait_window "$title")
  sleep 0.5
  on_screen "$wid" "Width $width, X $x, Y $y"
  xs_focus "$wid"
  xdotool key alt+x
  xs_wait_exit 20 || xs_fail "exit status $?"
  saved_width=$(window_key Width)
  saved_x=$(window_key X)
  [ "$saved_width" -le 1280 ] && [ "$saved_x" -ge -50 ] && [ "$saved_x" -le 1280 ] ||
    xs_fail "Width $width, X $x, Y $y saved as width $saved_width at X $saved_x"
done

# Saved at scale 1 near the right edge, opened at scale 2: on the screen.
config_with_window 510 740 480
QT_SCALE_FACTOR=2 xs_launch "$kelvaro"
wid=$(wait_window "$title")
sleep 0.5
on_screen "$wid" "scale 2"
xs_focus "$wid"
xdotool key alt+x
xs_wait_exit 20 || xs_fail "scale 2: exit status $?"

# A configuration too large to read is kept before the defaults go over it.
printf '[General]\r\nLanguage = mine\r\n' >"$XS_CONFIG"
head -c 5000000 /dev/zero | tr '\0' ';' >>"$XS_CONFIG"
xs_launch "$kelvaro"
wid=$(wait_window "$title")
xs_focus "$wid"
xdotool key alt+x
xs_wait_exit 20 || xs_fail "large configuration: exit status $?"
[ "$(stat -c %s "$XS_CONFIG.unreadable" 2>/dev/null)" = 5000028 ] ||
  xs_fail "the large configuration was not kept: $(ls -l "$(dirname "$XS_CONFIG")")"
[ "$(stat -c %s "$XS_CONFIG")" -lt 100000 ] || xs_fail "no new configuration written"

# A configuration that cannot be saved is told in a box at exit.
rm -rf "$(dirname "$XS_CONFIG")"
touch "$(dirname "$XS_CONFIG")"  # a file where the folder should be
xs_launch "$kelvaro"
wid=$(wait_window "$title")
xs_focus "$wid"
xdotool key alt+x
box=$(wait_window "Warning")
xs_focus "$box"
xdotool key Return
xs_wait_exit 20 || xs_fail "unsaved configuration: exit status $?"
rm -f "$(dirname "$XS_CONFIG")"

# SIGTERM in the middle of a long step (a turn of a large photo by 33
# degrees takes many seconds) ends the program at once, as Exit does, and
# leaves nothing in the photo's folder.
mkdir -p "$XS_DIR/photos" "$(dirname "$XS_CONFIG")"
big="$XS_DIR/photos/big.jpg"
convert -size 8000x6000 gradient:navy-orange -quality 95 "$big" ||
  xs_fail "cannot make the large photo"
printf '[General]\r\nCFG = 19\r\n[Transform]\r\nDo Image Rotation = 1\r\nImage Rotation = 33\r\n' \
  >"$XS_CONFIG"
xs_launch "$kelvaro" "$big"
wid=$(wait_window "$title")
xs_focus "$wid"
xdotool key F5
wait_window "Converting.*" >/dev/null
sleep 2  # decoded, well into the turn
kill -s TERM "$XS_PROGRAM_PID"
xs_wait_exit 3 || xs_fail "SIGTERM during a long step: exit status $?"
[ "$(ls -A "$XS_DIR/photos")" = "big.jpg" ] ||
  xs_fail "SIGTERM during a long step left: $(ls -A "$XS_DIR/photos")"
grep -q "Image Rotation = 33" <(tr -d '\r' <"$XS_CONFIG") ||
  xs_fail "SIGTERM during a long step: the settings were not saved"

# The X server goes away under the window: the settings are saved all the
# same and the status is 0. (Last: the session has no display after it.)
rm -f "$XS_CONFIG"
xs_launch "$kelvaro"
wid=$(wait_window "$title")
height=$(xwininfo -id "$wid" | awk -F: '/^ *Height/ {print $2+0}')
xdotool windowsize "$wid" 700 "$height"
sleep 0.5
kill "$XS_WM_PID" 2>/dev/null
kill "$XS_XVFB_PID"
wait "$XS_XVFB_PID" 2>/dev/null
XS_XVFB_PID=""
xs_wait_exit 20 || xs_fail "display gone: exit status $?"
[ -f "$XS_CONFIG" ] || xs_fail "display gone: no configuration saved"
[ "$(window_key Width)" = 700 ] || xs_fail "display gone: saved width '$(window_key Width)'"
echo "session ends, stored places and unsaved settings: ok"
