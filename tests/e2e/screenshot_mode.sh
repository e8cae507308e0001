#!/usr/bin/env bash
# "-T FOLDER" with the real program under its own X server: the main window
# photographed as shown (with its frame where a window manager draws one),
# saved as kelvaro1.jpg and a copy 180 pixels wide, kelvaro1x.jpg.
set -uo pipefail
kelvaro=${1:?path of the kelvaro program}
source "$(dirname "$0")/../support/xsession.sh"

# "JPEG width height quality" of a picture file, or nothing.
picture() { identify -format '%m %w %h %Q' "$1" 2>/dev/null; }

# The copy's height: 180 / (width / height) in single precision, halves away
# from zero.
copy_height() {
  python3 - "$1" "$2" <<'PY'
import math, struct, sys
f32 = lambda x: struct.unpack('f', struct.pack('f', x))[0]
w, h = map(int, sys.argv[1:])
print(int(math.floor(f32(180 / f32(f32(w) / f32(h))) + 0.5)))
PY
}

# Both pictures in folder, the first of exactly outer_w x outer_h.
check_pictures() {
  local folder=$1 outer_w=$2 outer_h=$3 big small
  big=$(picture "$folder/kelvaro1.jpg")
  [ "$big" = "JPEG $outer_w $outer_h 90" ] || xs_fail "kelvaro1.jpg: '$big', window $outer_w x $outer_h"
  small=$(picture "$folder/kelvaro1x.jpg")
  [ "$small" = "JPEG 180 $(copy_height "$outer_w" "$outer_h") 90" ] ||
    xs_fail "kelvaro1x.jpg: '$small' for $outer_w x $outer_h"
}

# The client area of a fresh start: 510 wide and as high as the window's
# least height, which shows a short list.
client_size() {
  local info
  info=$(xwininfo -id "$1")
  printf '%s %s\n' "$(printf '%s\n' "$info" | sed -n 's/^ *Width: //p')" \
    "$(printf '%s\n' "$info" | sed -n 's/^ *Height: //p')"
}

# Without a window manager the window has no frame: the client area alone.
(
  xs_start
  xs_launch "$kelvaro"
  wid=$(xs_wait_window "Vistrane JPG to PSD 2.9")
  sleep 0.5
  read -r client_w client_h < <(client_size "$wid")
  [ "$client_w" = 510 ] && [ "$client_h" -ge 300 ] || xs_fail "client area $client_w x $client_h"
  xs_focus "$wid"
  xdotool key alt+x
  xs_wait_exit 20 || xs_fail "exit status $?"
  mkdir "$XS_DIR/shots"
  xs_launch "$kelvaro" -T "$XS_DIR/shots"
  xs_wait_exit 30 || xs_fail "exit status $?"
  check_pictures "$XS_DIR/shots" "$client_w" "$client_h"
) || exit 1

# With openbox the frame and the title bar are in the picture. The outer size
# is measured on the main window of a normal start, whose client area has
# the same size in a fresh configuration, with the frame's extents that
# openbox announces.
(
  xs_start --wm
  xs_launch "$kelvaro"
  wid=$(xs_wait_window "Vistrane JPG to PSD 2.9")
  sleep 0.5
  read -r left right top bottom < <(xprop -id "$wid" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *//p' | tr -d ',')
  read -r client_w client_h < <(client_size "$wid")
  [ "$client_w" = 510 ] && [ "$client_h" -ge 300 ] || xs_fail "client area $client_w x $client_h"
  [ "${top:-0}" -gt 0 ] || xs_fail "openbox drew no title bar: $left $right $top $bottom"
  outer_w=$((client_w + left + right))
  outer_h=$((client_h + top + bottom))
  xs_focus "$wid"
  xdotool key alt+x
  xs_wait_exit 20 || xs_fail "exit status $?"

  # The pointer rests where the Convert button will be; the picture is taken
  # with the pointer moved off the window, so nothing shows it hovering.
  mkdir "$XS_DIR/shots"
  xdotool mousemove 850 500
  xs_launch "$kelvaro" -T "$XS_DIR/shots/"
  xs_wait_exit 30 || xs_fail "exit status $?"
  check_pictures "$XS_DIR/shots" "$outer_w" "$outer_h"
  eval "$(xdotool getmouselocation --shell)"
  if [ "$X" -ge 400 ] && [ "$X" -lt $((400 + outer_w)) ] && [ "$Y" -ge 400 ] &&
    [ "$Y" -lt $((400 + outer_h)) ]; then
    xs_fail "the pointer stayed over the window at $X,$Y"
  fi

  # A folder that does not exist: nothing is written, nothing is made.
  xs_launch "$kelvaro" -T "$XS_DIR/missing"
  xs_wait_exit 30 || xs_fail "exit status $?"
  [ ! -e "$XS_DIR/missing" ] || xs_fail "the missing folder was made"

  # No folder, or an empty one: the program's own folder.
  mkdir "$XS_DIR/program"
  cp "$kelvaro" "$(dirname "$kelvaro")/libkelvaro_window.so" "$XS_DIR/program/"
  for empty in none ""; do
    rm -f "$XS_DIR/program/"kelvaro1*.jpg
    if [ "$empty" = none ]; then
      xs_launch "$XS_DIR/program/kelvaro" -T
    else
      xs_launch "$XS_DIR/program/kelvaro" -T ""
    fi
    xs_wait_exit 30 || xs_fail "exit status $?"
    check_pictures "$XS_DIR/program" "$outer_w" "$outer_h"
  done
) || exit 1
echo "screenshot mode: ok"
