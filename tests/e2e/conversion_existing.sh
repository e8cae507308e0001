#!/usr/bin/env bash
# The real program under its own X server converts a folder of three photos,
# then F5 again on the same list, one PSD taken away: it asks first, saying
# how many PSDs exist; Enter skips their photos, which leaves those PSDs
# byte for byte (the same files) and lists the photos as skipped. Escape
# cancels the next run before anything starts; Replace on the one after
# writes every PSD anew.
set -uo pipefail
kelvaro=${1:?path of the kelvaro program}
source "$(dirname "$0")/../support/xsession.sh"
xs_start --wm

# Prints the id of a visible window whose name matches TITLE within SECONDS;
# a search that meets a window closing meanwhile (an X error) tries again.
find_window() {
  local tries wid
  for tries in $(seq $(($2 * 10))); do
    wid=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.1
  done
  return 1
}

# Each PSD's inode and bytes' checksum, one line each.
psds() {
  local psd
  for psd in "$photos"/*.psd; do
    echo "$(basename "$psd") $(stat -c %i "$psd") $(md5sum <"$psd")"
  done
}

# Waits for the end of a run titled TITLE, reads its list (empty when it
# shows none) into $listed and closes the dialog with Return.
finish_run() {
  local done_dialog
  done_dialog=$(find_window "$1" 60) || xs_fail "the run did not end as '$1'"
  listed=""
  if [ -n "${2:-}" ]; then
    xs_focus "$done_dialog"
    xdotool mousemove --window "$done_dialog" 60 110 click 1
    xdotool key ctrl+a ctrl+c
    listed=$(timeout 5 xclip -o -selection clipboard)
  fi
  xs_focus "$done_dialog"
  xdotool key Return
  xs_wait_gone "Conversion.*" || xs_fail "OK did not close the progress dialog"
}

# F5 on the main window until the question comes; prints its id.
ask() {
  local attempt question
  for attempt in 1 2 3 4 5; do
    xs_focus "$main"
    xdotool key F5
    question=$(find_window "PSD Files Exist" 5) && { echo "$question"; return 0; }
  done
  return 1
}

photos="$XS_DIR/photos"
mkdir -p "$photos"
for name in a b c; do
  cp "$(dirname "$0")/../../samples/sample.jpg" "$photos/$name.jpg"
done
xs_launch "$kelvaro" "$photos"
main=$(xs_wait_window "Vistrane JPG to PSD 2.9") || xs_fail "no main window"

# The first run: nothing exists, nothing is asked.
xs_focus "$main"
xdotool key F5
finish_run "Conversion complete \(3/3\)"
[ "$(ls "$photos" | tr '\n' ' ')" = "a.jpg a.psd b.jpg b.psd c.jpg c.psd " ] ||
  xs_fail "the first run left: $(ls "$photos")"

# The same list again, c.psd gone: two PSDs exist. Enter skips.
rm "$photos/c.psd"
before=$(psds)
question=$(ask) || xs_fail "the second F5 asked nothing"
xs_focus "$question"
xdotool key Return
finish_run "Conversion complete \(3/3\)" list
expected="Skipped: $photos/a.jpg: the PSD exists
Skipped: $photos/b.jpg: the PSD exists"
[ "$listed" = "$expected" ] || xs_fail "the list reads '$listed'"
[ "$(psds | head -2)" = "$before" ] || xs_fail "a skipped PSD changed: $(psds)"
[ -s "$photos/c.psd" ] || xs_fail "the photo without a PSD was not converted"

# Escape cancels: no progress dialog, nothing touched.
before=$(psds)
question=$(ask) || xs_fail "the third F5 asked nothing"
xs_focus "$question"
xdotool key Escape
xs_wait_gone "PSD Files Exist" || xs_fail "Escape left the question open"
sleep 1
xdotool search --onlyvisible --name "^(Converting|Conversion).*" >/dev/null 2>&1 &&
  xs_fail "a cancelled run started"
[ "$(psds)" = "$before" ] || xs_fail "a cancelled run changed a PSD"

# Replace: every PSD is written anew, each a new file in its old one's place.
question=$(ask) || xs_fail "the fourth F5 asked nothing"
xs_focus "$question"
xdotool key alt+r
finish_run "Conversion complete \(3/3\)"
after=$(psds)
for name in a b c; do
  [ "$(grep "^$name.psd " <<<"$before" | cut -d' ' -f2)" != \
    "$(grep "^$name.psd " <<<"$after" | cut -d' ' -f2)" ] || xs_fail "$name.psd was not replaced"
done

xs_focus "$main"
xdotool key alt+x
xs_wait_exit 20 || xs_fail "exit status $?"
echo "asking before existing PSDs are replaced, and skipping them: ok"
