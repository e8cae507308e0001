#!/usr/bin/env bash
# What the window's list is handed cannot stop it, with the real program
# under its own X server: a list file with a NUL byte on a line imports its
# one photo (it once walked the list's own folder without end), a list of
# 100,000 missing folders is one summary instead of a box each, and while a
# large folder is walked the menus open at once and Escape stops the walk.
# The window's memory stays bounded throughout.
set -uo pipefail
kelvaro=${1:?path of the kelvaro program}
source "$(dirname "$0")/../support/xsession.sh"
xs_start --wm

# The visible windows of the program: its menus are windows of their own.
windows() { xdotool search --onlyvisible --class kelvaro 2>/dev/null | wc -l; }

# A menu opens within a second of Alt+F, and Escape closes it again.
menu_opens() {
  local before tries
  before=$(windows)
  xdotool key alt+f
  for tries in $(seq 10); do
    if [ "$(windows)" -gt "$before" ]; then
      xdotool key Escape
      sleep 0.2
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Imports the list file named, through File > Import Files... and its chooser.
import_list() {
  xs_focus "$main"
  xdotool key alt+f f
  # The menu's window goes first: a search that meets it going fails.
  sleep 0.5
  local chooser
  chooser=$(xs_wait_window "Import Input Files From A List") || xs_fail "no import chooser"
  xs_focus "$chooser"
  xdotool type --delay 5 "$1"
  xdotool key Return
  xs_wait_gone "Import Input Files From A List" || xs_fail "the chooser stayed"
}

# Writes the list through File > Export Files... into the file named.
export_list() {
  xs_focus "$main"
  xdotool key alt+f e
  sleep 0.5
  local chooser
  chooser=$(xs_wait_window "Export Input Files") || xs_fail "no export chooser"
  xs_focus "$chooser"
  xdotool type --delay 5 "$1"
  xdotool key Return
  xs_wait_gone "Export Input Files" || xs_fail "the export chooser stayed"
}

# The most memory the program has held, in MiB.
peak_mib() { awk '/^VmHWM/ { print int($2 / 1024) }' "/proc/$XS_PROGRAM_PID/status"; }

mkdir -p "$XS_DIR/lists/inner" "$XS_DIR/photos"
photo="$XS_DIR/photos/harbour.jpg"
cp "$(dirname "$0")/../../samples/sample.jpg" "$photo"
cp "$photo" "$XS_DIR/lists/inner/not-in-the-list.jpg"
printf '\0\n%s\n' "$photo" >"$XS_DIR/lists/nul.txt"
seq -f "$XS_DIR/nowhere/%g/" 1 100000 >"$XS_DIR/lists/missing.txt"

xs_launch "$kelvaro"
main=$(xs_wait_window "Vistrane JPG to PSD 2.9")
xs_focus "$main"
sleep 0.3

# The NUL line is refused, the photo after it listed, nothing else.
import_list "$XS_DIR/lists/nul.txt"
sleep 0.5
kill -0 "$XS_PROGRAM_PID" 2>/dev/null || xs_fail "the window ended"
menu_opens || xs_fail "no menu after the NUL list"
# The import ends beside the window: the list is exported until it shows
# the photo, each time under a new name (the chooser would ask about an
# old one), and the file is looked for until the window has written it.
listed=""
for attempt in 1 2 3 4 5; do
  export_list "$XS_DIR/exported-$attempt.txt"
  for tries in $(seq 50); do
    [ -f "$XS_DIR/exported-$attempt.txt" ] && break
    sleep 0.1
  done
  listed=$(cat "$XS_DIR/exported-$attempt.txt" 2>/dev/null)
  [ -n "$listed" ] && break
  sleep 1
done
[ "$listed" = "$photo" ] || xs_fail "the list holds: $listed"

# 100,000 missing folders: no box, a window that answers.
import_list "$XS_DIR/lists/missing.txt"
menu_opens || xs_fail "no menu during the missing folders"
sleep 2
if xdotool search --onlyvisible --name '^Warning$' >/dev/null 2>&1; then
  xs_fail "a box for a missing folder"
fi
menu_opens || xs_fail "no menu after the missing folders"

# A walk of a large folder: the menus open meanwhile, Escape stops it.
xs_focus "$main"
xdotool key ctrl+n Return
sleep 0.3
xdotool type --delay 5 "/usr/"
xdotool key Return
menu_opens || xs_fail "no menu during the walk"
xs_focus "$main"
xdotool key Escape
sleep 0.5
menu_opens || xs_fail "no menu after the stop"

peak=$(peak_mib)
[ "$peak" -lt 400 ] || xs_fail "the window held $peak MiB"
xs_focus "$main"
xdotool key ctrl+q
xs_wait_exit 20 || xs_fail "exit status $?"
echo "list intake: ok (peak $peak MiB)"
