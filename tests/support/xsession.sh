# A private X session for end-to-end tests of the real program: its own
# Xvfb (found with -displayfd, so parallel tests never collide), optionally
# openbox, fresh configuration, runtime and home folders, and a fake xdg-open
# that records what the program asked to open instead of starting a browser.
#
#   source tests/support/xsession.sh
#   xs_start [--wm]              # Xvfb (+ openbox); exports DISPLAY, XDG_*, HOME
#   xs_launch PROGRAM [ARGS...]  # in the background; output in $XS_DIR/program.log
#   wid=$(xs_wait_window TITLE)  # one long-lived search for a visible window
#   xs_wait_gone TITLE           # up to five seconds for such windows to go
#   xs_focus "$wid"              # input focus to it
#   xdotool type --delay 30 "text"; xdotool key alt+x
#   xs_wait_exit [SECONDS]       # the program's exit status (fails on a hang)
#   xs_opened [SECONDS]          # what xdg-open was asked to open, one per line
#   xs_fail "message"            # screenshot + logs, then exit 1
#
# Everything started here is stopped, and $XS_DIR removed, when the script
# exits. $XS_CONFIG is the program's config.ini. Set XS_KEEP=1 to keep the
# folder (screenshots of failures land there).

XS_DIR=""
XS_XVFB_PID=""
XS_WM_PID=""
XS_PROGRAM_PID=""

xs_cleanup() {
  local pid
  for pid in "$XS_PROGRAM_PID" "$XS_WM_PID" "$XS_XVFB_PID"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  if [ -n "$XS_DIR" ] && [ "${XS_KEEP:-0}" != 1 ]; then rm -rf "$XS_DIR"; fi
  return 0
}

xs_fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
    import -window root "$XS_DIR/failure.png" 2>/dev/null && echo "screenshot: $XS_DIR/failure.png" >&2
    XS_KEEP=1
  fi
  [ -f "$XS_DIR/program.log" ] && { echo "--- program output" >&2; cat "$XS_DIR/program.log" >&2; }
  exit 1
}

xs_start() {
  XS_DIR=$(mktemp -d /tmp/kelvaro-xs-XXXXXX)
  trap xs_cleanup EXIT
  mkdir -p "$XS_DIR/config" "$XS_DIR/runtime" "$XS_DIR/home" "$XS_DIR/bin"
  chmod 700 "$XS_DIR/runtime"
  export XDG_CONFIG_HOME="$XS_DIR/config" XDG_RUNTIME_DIR="$XS_DIR/runtime" HOME="$XS_DIR/home"
  export XS_CONFIG="$XDG_CONFIG_HOME/Vistrane/kelvaro/config.ini"
  export XDG_STATE_HOME="$XS_DIR/home/.local/state"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY

  cat >"$XS_DIR/bin/xdg-open" <<OPEN
#!/bin/sh
printf '%s\n' "\$*" >>"$XS_DIR/opened"
OPEN
  chmod +x "$XS_DIR/bin/xdg-open"
  export PATH="$XS_DIR/bin:$PATH"

  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$XS_DIR/display" \
    >"$XS_DIR/xvfb.log" 2>&1 &
  XS_XVFB_PID=$!
  local tries=0
  while [ ! -s "$XS_DIR/display" ]; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && xs_fail "Xvfb did not start: $(cat "$XS_DIR/xvfb.log")"
    sleep 0.1
  done
  export DISPLAY=":$(head -1 "$XS_DIR/display")"

  if [ "${1:-}" = "--wm" ]; then
    openbox --startup "touch $XS_DIR/wm-ready" >"$XS_DIR/openbox.log" 2>&1 &
    XS_WM_PID=$!
    tries=0
    while [ ! -e "$XS_DIR/wm-ready" ]; do
      tries=$((tries + 1))
      [ $tries -gt 100 ] && xs_fail "openbox did not start: $(cat "$XS_DIR/openbox.log")"
      sleep 0.1
    done
  fi
}

xs_launch() {
  "$@" >"$XS_DIR/program.log" 2>&1 &
  XS_PROGRAM_PID=$!
}

xs_wait_window() {
  local wid
  wid=$(timeout "${2:-20}" xdotool search --sync --onlyvisible --name "^$1\$" | head -1)
  [ -n "$wid" ] || xs_fail "no window named '$1'"
  echo "$wid"
}

# Waits up to five seconds for the visible windows whose name matches the
# pattern TITLE to go; fails when one stays.
xs_wait_gone() {
  local tries
  for tries in $(seq 50); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

xs_focus() {
  xdotool windowfocus --sync "$1" || xs_fail "cannot focus window $1"
}

xs_wait_exit() {
  local limit=$((${1:-20} * 10)) tries=0 status
  while kill -0 "$XS_PROGRAM_PID" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt $limit ] && xs_fail "the program did not end"
    sleep 0.1
  done
  wait "$XS_PROGRAM_PID"
  status=$?
  XS_PROGRAM_PID=""
  return $status
}

# The program hands documents to a detached xdg-open, which may still be
# starting when the program has ended: waits up to SECONDS (default 5) for a
# first line. Use a short wait to check that nothing was opened.
xs_opened() {
  local limit=$((${1:-5} * 10)) tries=0
  while [ ! -s "$XS_DIR/opened" ] && [ $tries -lt $limit ]; do
    tries=$((tries + 1))
    sleep 0.1
  done
  [ -f "$XS_DIR/opened" ] && cat "$XS_DIR/opened"
  return 0
}
