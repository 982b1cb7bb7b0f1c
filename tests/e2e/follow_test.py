#!/usr/bin/env python3
"""A shown file changed on disk while the user types in the go-to entry: each
change of the table (append, truncate to half, truncate to 0, overwrite in
place, rename over, delete and recreate, delete) is followed by the labels and
the view, the changed bytes are marked, and neither the focus nor the typing
is taken away. Then a writer appends 100 times a second for 10 s: the log
gives the median and largest time from a write to the size label showing it,
and how long the window took to answer each look.

Run with --wm openbox under a window manager, without it on the bare X server."""

import argparse
import os
import shutil
import statistics
import subprocess
import threading
import time

import harness
from harness import MAIN, Failure, Main, close_splash, log, wait_for

BASE = bytes(0x41 + i % 26 for i in range(1000))  # printable: the view shows each byte
MARK = (0, 229, 255)  # the mark on the view's grey (RGB 192,192,192)


def rewrite(path, data):
    with open(path, "r+b") as f:
        f.truncate(0)
        f.write(data)


def append(path, data):
    with open(path, "ab") as f:
        f.write(data)


def overwrite(path, at, data):
    with open(path, "r+b") as f:
        f.seek(at)
        f.write(data)


def rename_over(path, data):
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.rename(path + ".new", path)


def recreate(path, data):
    os.remove(path)
    with open(path, "wb") as f:
        f.write(data)


# change, size label, range label, first view line's start, byte number marked (or None)
CHANGES = [
    ("append", lambda p: append(p, b"n" * 300), " 1300", "961-1120", "From 0000000961", 1001),
    ("truncate to half", lambda p: os.truncate(p, 500), " 500", "shrank 481-500",
     "From 0000000481", None),
    ("truncate to 0", lambda p: os.truncate(p, 0), " 0", "shrank 1-0", "", None),
    ("overwrite in place", lambda p: overwrite(p, 970, b"xyz"), " 1000", "961-1000",
     "From 0000000961", 971),
    ("rename over", lambda p: rename_over(p, b"R" * 2000), " 2000", "961-1120",
     "From 0000000961", 961),
    ("delete and recreate", lambda p: recreate(p, b"C" * 700), " 700", "shrank 641-700",
     "From 0000000641", None),
    ("delete", os.remove, " 1000", "file deleted", "From 0000000961", None),
]


def colours(t, box):
    """The colours of the screen's pixels in box (x, y, width, height)."""
    x, y, w, h = box
    out = subprocess.run(["import", "-display", t.x.display, "-window", "root", "-crop",
                          f"{w}x{h}+{x}+{y}", "-depth", "8", "txt:-"], capture_output=True,
                         text=True, timeout=30, env=t.env).stdout
    found = set()
    for line in out.splitlines()[1:]:
        rgb = line.split("(")[1].split(")")[0].split(",")
        found.add(tuple(round(float(v)) for v in rgb[:3]))
    return found


def cell_of(t, m, place):
    """The character cell of the byte at this place of the page: its
    column's cell in the first line, as many rows down (a row is four lines,
    each a cell high)."""
    column = 9 * (place % 32 // 8) + place % 8
    x, y, w, h = m.txtHex.queryText().getCharacterExtents(16 + column, t.pyatspi.DESKTOP_COORDS)
    return x, y + 4 * (place // 32) * h, w, h


def type_in_goto(t, m, text):
    t.click_on(m.txtGoTo)
    t.key("ctrl+a")
    t.type(text)
    m.wait_goto(text)


def check_change(t, m, path, row):
    name, change, size, range_, first, marked = row
    rewrite(path, BASE) if os.path.exists(path) else recreate_base(path)
    m.wait_label(m.lblSize, "the size label", " 1000")
    type_in_goto(t, m, "BOT")
    t.key("Return")
    m.wait_label(m.lblRange, "the range label", "961-1000")
    type_in_goto(t, m, "12")
    change(path)
    m.wait_label(m.lblSize, "the size label", size)
    if marked is not None:
        # Marked with the same refresh, for three seconds.
        cell = cell_of(t, m, marked - 961)
        wait_for(f"byte {marked} marked (its cell {cell} shows {colours(t, cell)})",
                 lambda: MARK in colours(t, cell), timeout=2.5)
    m.wait_label(m.lblRange, "the range label", range_)
    wait_for(f"the view to begin with {first!r}", lambda: t.text(m.txtHex).startswith(first))
    if name == "delete":
        m.wait_label(m.lblDateTime, "the stamp label", "deleted")
    if not m.txtGoTo.getState().contains(t.pyatspi.STATE_FOCUSED) or t.text(m.txtGoTo) != "12":
        raise Failure(f"{name}: the go-to entry lost the focus or its text")
    if [w.name for w in t.windows() if t.showing(w)] != [MAIN]:
        raise Failure(f"{name}: another window came up")
    log(f"{name}: size {size!r}, range {range_!r}, focus kept" +
        (f", byte {marked} marked" if marked else ""))


def recreate_base(path):
    with open(path, "wb") as f:
        f.write(BASE)


def writer_run(t, m, path, rate=100, seconds=10):
    """Appends `rate` times a second; returns the median and largest time from
    a write to the size label showing at least its size, and the longest time
    the window took to answer one look at the label."""
    written = []  # (time, size after the write)
    done = threading.Event()

    def write():
        size = os.path.getsize(path)
        start = time.monotonic()
        for i in range(rate * seconds):
            time.sleep(max(0.0, start + i / rate - time.monotonic()))
            append(path, b"w" * 10)
            size += 10
            written.append((time.monotonic(), size))
        done.set()

    seen = []  # (time, size shown)
    answers = []
    thread = threading.Thread(target=write)
    thread.start()
    while not done.is_set() or (seen and seen[-1][1] < written[-1][1]):
        asked = time.monotonic()
        text = m.lblSize.name
        answered = time.monotonic()
        answers.append(answered - asked)
        seen.append((answered, int(text)))
        if time.monotonic() > asked + 30:
            break
        time.sleep(0.01)
    thread.join()
    latencies = []
    for when, size in written:
        shown = next((s for s in seen if s[1] >= size and s[0] >= when), None)
        if shown is None:
            raise Failure(f"the size {size} never showed")
        latencies.append(shown[0] - when)
    return statistics.median(latencies), max(latencies), max(answers), statistics.median(answers)


def main(binary, workdir, args):
    parser = argparse.ArgumentParser()
    parser.add_argument("--wm")
    opts = parser.parse_args(args)
    if shutil.which("import") is None:
        harness.skip("ImageMagick's import is not installed (scripts/setup.sh installs it)")
    path = os.path.join(workdir, "log.bin")
    recreate_base(path)
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    with harness.screen("1300x1000x24", wm=opts.wm) as x:
        with harness.Tarvo(binary, x, config_home, args=(path,)) as t:
            close_splash(t)
            m = Main(t)
            m.lblSize = t.get(m.win, "lblSize", role="label", description="File size in bytes")
            m.lblDateTime = t.get(m.win, "lblDateTime", role="label", description="Last modified")
            t.focus(MAIN)
            for row in CHANGES:
                check_change(t, m, path, row)
            recreate_base(path)
            m.wait_label(m.lblSize, "the size label", " 1000")
            median, largest, slowest, typical = writer_run(t, m, path)
            log(f"100 appends a second for 10 s: write to size label median {median * 1000:.0f} ms,"
                f" largest {largest * 1000:.0f} ms; the window answered a look within"
                f" {slowest * 1000:.0f} ms (median {typical * 1000:.1f} ms)")
            if median > 1.0:
                raise Failure(f"the size label lags the file by {median:.2f} s (median)")
            t.exit_by_keyboard(MAIN)


if __name__ == "__main__":
    harness.run(main)
