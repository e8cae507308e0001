#!/usr/bin/env bash
# Launches at the same moment, as a file manager makes them when several
# photos are opened at once, against the real program under its own X
# server: every path of every launch reaches the window's list, every
# launch ends with 0 and no word, or says why and ends otherwise.
#  - two launches at 0 ms with no window running: one becomes the window,
#    the other hands its path over;
#  - thirty launches at once against a running window;
#  - a launch with a startup id hands it to the window, which sets it on
#    itself for the window manager;
#  - twenty launches at once naming folders that do not exist: the window
#    opens no box for them (they are counted in its status line) and lives
#    on.
set -uo pipefail
kelvaro=$(realpath "${1:?path of the kelvaro program}")
source "$(dirname "$0")/../support/xsession.sh"
xs_start --wm

mkdir -p "$XS_DIR/photos"
sample="$(dirname "$0")/../../samples/sample.jpg"
for k in $(seq -w 1 30); do cp "$sample" "$XS_DIR/photos/p$k.jpg"; done
for round in 1 2 3; do
  cp "$sample" "$XS_DIR/photos/r${round}a.jpg"
  cp "$sample" "$XS_DIR/photos/r${round}b.jpg"
done

python3 - "$kelvaro" "$XS_DIR/photos" >"$XS_DIR/launches.log" 2>&1 <<'PY'
import subprocess, sys, time

kelvaro, photos = sys.argv[1:3]
title = "^Vistrane JPG to PSD 2.9$"
started = []


def fail(message):
    print(message)
    sys.exit(1)


def launch(*args, env=None):
    process = subprocess.Popen([kelvaro, *args], cwd=photos, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, env=env)
    started.append(process)
    return process


def x(*command, timeout=30):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout).stdout


def main_window():
    found = x("xdotool", "search", "--sync", "--onlyvisible", "--name", title).split()
    if not found:
        fail("no main window")
    return found[0]


def visible(name):
    return x("xdotool", "search", "--onlyvisible", "--name", name, timeout=10).split()


def listed(window):
    """The list's paths, copied from it and read back from the clipboard."""
    x("xdotool", "windowfocus", "--sync", window)
    x("xdotool", "mousemove", "--window", window, "100", "150", "click", "1")
    x("xdotool", "key", "ctrl+a", "ctrl+c")
    time.sleep(0.5)
    text = x("timeout", "5", "xclip", "-o", "-selection", "clipboard")
    return sorted(line for line in text.split("\n") if line)


def ended_quietly(process, what, limit=30, quiet=True):
    try:
        out, err = process.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        fail(f"{what} did not end")
    if process.returncode != 0 or (quiet and (out or err)):
        fail(f"{what} ended with {process.returncode}: {out!r} {err!r}")


def close(window, process):
    x("xdotool", "windowfocus", "--sync", window)
    x("xdotool", "key", "alt+x")
    # The toolkit's libraries may have their say at the end (a sanitizer
    # build lists its suppressions): the status alone tells.
    ended_quietly(process, "the window", quiet=False)


try:
    # Two launches at 0 ms, neither running yet.
    for round in (1, 2, 3):
        names = [f"r{round}a.jpg", f"r{round}b.jpg"]
        pair = [launch(name) for name in names]
        deadline = time.time() + 30
        while all(p.poll() is None for p in pair):
            if time.time() > deadline:
                fail(f"round {round}: neither launch handed over")
            time.sleep(0.05)
        second = next(p for p in pair if p.poll() is not None)
        window = next(p for p in pair if p is not second)
        ended_quietly(second, f"round {round}: the second launch")
        main = main_window()
        shown = listed(main)
        if shown != sorted(f"{photos}/{name}" for name in names):
            fail(f"round {round}: the list holds {shown}")
        close(main, window)
        print(f"round {round}: both paths listed")

    # Thirty at once against a running window.
    window = launch()
    main = main_window()
    names = [f"p{k:02}.jpg" for k in range(1, 31)]
    thirty = [launch(name) for name in names]
    for k, process in enumerate(thirty):
        ended_quietly(process, f"launch {names[k]}")
    shown = listed(main)
    if shown != sorted(f"{photos}/{name}" for name in names):
        fail(f"thirty at once: the list holds {len(shown)}: {shown}")
    print("thirty at once: all listed")

    # The launch's startup id goes to the window.
    import os
    env = dict(os.environ, DESKTOP_STARTUP_ID="launcher-test_TIME4242")
    ended_quietly(launch(env=env), "the launch with a startup id")
    # The launch hears "taken" before the window raises itself.
    deadline = time.time() + 10
    property_ = x("xprop", "-id", main, "_NET_STARTUP_ID")
    while "launcher-test_TIME4242" not in property_ and time.time() < deadline:
        time.sleep(0.1)
        property_ = x("xprop", "-id", main, "_NET_STARTUP_ID")
    if "launcher-test_TIME4242" not in property_:
        fail(f"the window's startup id: {property_}")
    print("startup id: passed on")

    # Twenty launches at once, each naming a folder that does not exist.
    gone = [launch(f"{photos}/gone{k}/") for k in range(20)]
    for k, process in enumerate(gone):
        ended_quietly(process, f"launch gone{k}/")
    # They are counted in the status line, never told in a box each; the
    # window lives on and still answers.
    for turn in range(6):
        time.sleep(0.5)
        if visible("^Warning$"):
            fail("a warning box for a missing folder of a handover")
    if window.poll() is not None:
        fail(f"the window ended with {window.returncode}")
    shown = listed(main)
    if len(shown) != 30:
        fail(f"after the missing folders the list holds {len(shown)}")
    print("missing folders: no box, the window answers")
    close(main, window)
finally:
    for process in started:
        if process.poll() is None:
            process.kill()
PY
status=$?
cat "$XS_DIR/launches.log"
[ $status = 0 ] || xs_fail "$(tail -1 "$XS_DIR/launches.log")"
echo "launches at once: ok"
