#!/usr/bin/env bash
# The real program under its own X server, started as the file manager's
# Open With starts it: with a photo's path relative to the working folder,
# which the window opens with (F5 converts it). Minimised, it is brought back
# by a second start with another photo, which ends with 0 at once; F5 then
# converts that photo too. A second start without paths only brings the
# window to the front, and a second console run is still refused. The
# window's socket goes with it.
set -uo pipefail
kelvaro=$(realpath "${1:?path of the kelvaro program}")
source "$(dirname "$0")/../support/xsession.sh"
xs_start --wm

title="Vistrane JPG to PSD 2.9"
mkdir -p "$XS_DIR/photos"
cp "$(dirname "$0")/../../samples/sample.jpg" "$XS_DIR/photos/first.jpg"
cp "$(dirname "$0")/../../samples/sample.jpg" "$XS_DIR/photos/second one.jpg"
cd "$XS_DIR/photos" || xs_fail "no photo folder"

# F5 until a progress dialog shows, then OK on its end report; the PSD of
# $1 appears beside it.
convert_with_f5() {
  local attempt done_dialog question
  for attempt in 1 2 3 4 5; do
    xs_focus "$main"
    xdotool key F5
    timeout 5 xdotool search --sync --onlyvisible \
      --name "^(Converting|Conversion complete|PSD Files Exist).*" >/dev/null && break
    [ $attempt = 5 ] && xs_fail "F5 opened no progress dialog"
  done
  # The list still holds a photo converted before: its PSD stays, the photo
  # is skipped.
  question=$(xdotool search --onlyvisible --name "^PSD Files Exist$" 2>/dev/null | head -1)
  if [ -n "$question" ]; then
    xs_focus "$question"
    xdotool key alt+s
    xs_wait_gone "PSD Files Exist" || xs_fail "the question stayed open"
  fi
  done_dialog=$(xs_wait_window "Conversion complete.*" 60) || xs_fail "the run did not end"
  xs_focus "$done_dialog"
  xdotool key Return
  for attempt in $(seq 50); do
    xdotool search --onlyvisible --name "^Conversion complete.*" >/dev/null 2>&1 || break
    [ "$attempt" = 50 ] && xs_fail "OK did not close the progress dialog"
    sleep 0.1
  done
  [ "$(head -c 4 "${1%.jpg}.psd" 2>/dev/null)" = 8BPS ] ||
    xs_fail "no PSD beside $1: $(ls -la "$XS_DIR/photos")"
}

# Whether the window is on the screen: mapped, and not hidden by the
# window manager.
shown() {
  xwininfo -id "$1" | grep -q "Map State: IsViewable" &&
    ! xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN
}

# Waits up to five seconds for the window to be shown (or, with "not", to
# be hidden).
wait_shown() {
  local tries
  for tries in $(seq 50); do
    if [ "$1" = not ]; then shown "$2" || return 0; else shown "$1" && return 0; fi
    sleep 0.1
  done
  return 1
}

# A second start, with a time limit: its exit status.
second_start() {
  timeout 10 "$kelvaro" "$@" >"$XS_DIR/second.log" 2>&1
}

xs_launch "$kelvaro" first.jpg
main=$(xs_wait_window "$title") || xs_fail "no main window"
convert_with_f5 "$XS_DIR/photos/first.jpg"
socket="$XDG_RUNTIME_DIR/$title.socket"
[ -S "$socket" ] || xs_fail "the window has no socket: $(ls -la "$XDG_RUNTIME_DIR")"

xdotool windowminimize --sync "$main"
wait_shown not "$main" || xs_fail "the window was not minimised"
started=$(date +%s%N)
second_start "second one.jpg"
status=$?
took=$((($(date +%s%N) - started) / 1000000))
[ $status = 0 ] || xs_fail "the second start ended with $status: $(cat "$XS_DIR/second.log")"
[ ! -s "$XS_DIR/second.log" ] || xs_fail "the second start said: $(cat "$XS_DIR/second.log")"
[ $took -lt 3000 ] || xs_fail "the second start took $took ms"
wait_shown "$main" || xs_fail "the window did not come back: $(xprop -id "$main" _NET_WM_STATE)"
convert_with_f5 "$XS_DIR/photos/second one.jpg"

# Without paths: the window only comes back.
xdotool windowminimize --sync "$main"
wait_shown not "$main" || xs_fail "the window was not minimised again"
second_start || xs_fail "the second start without paths ended with $?"
wait_shown "$main" || xs_fail "the window did not come back without paths"

# A console run is refused as before.
second_start -i "second one.jpg" -o "$XS_DIR"
status=$?
[ $status = 3 ] || xs_fail "the second console run ended with $status"
grep -qx "kelvaro: another instance is running; nothing was converted" "$XS_DIR/second.log" ||
  xs_fail "the second console run said: $(cat "$XS_DIR/second.log")"

xs_focus "$main"
xdotool key alt+x
xs_wait_exit 20 || xs_fail "exit status $?"
[ ! -e "$socket" ] || xs_fail "the socket stayed after the window ended"
echo "open with and second start: ok"
