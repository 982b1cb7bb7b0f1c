#!/usr/bin/env python3
"""Wildcards, values and List Occurrences through the real program: a hex
pattern with ?? finds its place, a 32-bit value typed as a number finds its
bytes, and a List run fills the occurrences window. Its rows, copied with
Ctrl+C and written by Save..., read as the file predicts (context clipped at
the file's ends); the row chosen with Enter is shown in the main window, and
FIND NEXT goes on from there. A List run over a large file, cancelled while
it runs, keeps the rows found so far and ends as a cancelled count does."""

import argparse
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time

import harness
from harness import (CRITERIA, MAIN, PROGRESS, Failure, choose_file, log, message_box, open_file,
                     wait_for)

SIZE = 1000
MZ_AT = 301       # "MZ" 4 bytes "PE"; an "MZ" without "PE" at 101
VALUE_AT = 501    # 1234 as a 32-bit little-endian integer
AB_AT = (5, 441, 991)  # the first and last with fewer than 16 bytes on one side
CONTEXT = 16
HITS = "Tarvo Occurrences ..."
SAVE_DIALOG = "Save Occurrences"

# The large file: "ab" once every BIG_EVERY bytes, real bytes throughout (a
# hole would be passed over at once), so that a List run lasts long enough to
# be cancelled while it runs.
BIG_MIB = 768
BIG_EVERY = 128
BIG_AT = BIG_EVERY // 2 + 1  # byte number of the first "ab"


def make_fixture(path):
    data = bytearray(b"-" * SIZE)
    data[100:108] = b"MZ\x01\x02\x03\x04PX"
    data[MZ_AT - 1:MZ_AT + 7] = b"MZ\x90\x00\x03\x00PE"
    data[VALUE_AT - 1:VALUE_AT + 3] = struct.pack("<i", 1234)
    for at in AB_AT:
        data[at - 1:at + 1] = b"ab"
    with open(path, "wb") as f:
        f.write(bytes(data))
    return bytes(data)


def make_big(path):
    unit = bytearray(b"-" * BIG_EVERY)
    unit[BIG_AT - 1:BIG_AT + 1] = b"ab"
    block = bytes(unit) * ((4 << 20) // BIG_EVERY)
    with open(path, "wb") as f:
        for _ in range(BIG_MIB // 4):
            f.write(block)
    return BIG_MIB * (1 << 20) // BIG_EVERY


def row_text(data, at, length):
    """A row as the occurrences window copies and saves it: the byte number, a
    tab, the bytes from 16 before to 16 after the hit in hex, clipped at the
    file's ends, the hit in brackets."""
    first, last = max(1, at - CONTEXT), min(len(data), at + length - 1 + CONTEXT)
    pairs = []
    for n in range(first, last + 1):
        pair = f"{data[n - 1]:02X}"
        if n == at:
            pair = "[" + pair
        if n == at + length - 1:
            pair += "]"
        pairs.append(pair)
    return f"{at}\t" + " ".join(pairs)


def find(t, m, text, mode, listing=False):
    """FIND with text in the mode from the top, List Occurrences ticked or
    not whatever the last search left (the directions are greyed out while
    it is ticked)."""
    m.focus()
    t.key("alt+n")
    criteria = t.wait_window(CRITERIA)
    t.focus(CRITERIA)
    t.key("ctrl+a")
    t.type(text)
    t.click_on(t.get(criteria, mode, role="radio button", name=mode))
    box = t.get(criteria, "List Occurrences", role="check box", name="List Occurrences")
    if box.getState().contains(t.pyatspi.STATE_CHECKED):
        t.click_on(box)
    t.click_on(t.get(criteria, "Top Down", role="radio button", name="Top Down"))
    if listing:
        t.click_on(box)
    wait_for(f"List Occurrences to be {'ticked' if listing else 'clear'}",
             lambda: box.getState().contains(t.pyatspi.STATE_CHECKED) == listing)
    t.key("alt+o")
    t.wait_window_gone(CRITERIA)


def hits_window(t):
    return wait_for("the occurrences window",
                    lambda: next((w for w in t.windows()
                                  if (w.name or "").startswith(HITS) and t.showing(w)), None),
                    timeout=20)


def clipboard(t):
    out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=t.env,
                         capture_output=True, text=True, timeout=10 * harness.SCALE)
    return out.stdout


def small_file(t, m, fixture, data, workdir):
    m.focus()
    t.key("alt+f")
    choose_file(t, fixture)
    m.wait_label(m.lblFile, "the file label", fixture)
    find(t, m, "4d 5a ?? ?? ?? ?? 50 45", "HEX")
    m.wait_goto(str(MZ_AT))
    log("wildcard pattern found at", MZ_AT)

    find(t, m, "1234", "Value")
    m.wait_goto(str(VALUE_AT))
    log("Int32 1234 found at", VALUE_AT)

    find(t, m, "ab", "ASCII", listing=True)
    expected = f"Bottom of data reached. Count = {len(AB_AT)}"
    box = wait_for(f'the message "{expected}"', lambda: message_box(t, expected, exact=True),
                   timeout=20)
    t.click_on(t.get(box, "the message box's OK", role="push button", name="OK"))
    hits = hits_window(t)
    if hits.name != HITS + " ab":
        raise Failure(f'the occurrences window is captioned "{hits.name}"')
    table = t.get(hits, "the occurrences table", role="table", name="Occurrences")
    # Beside the main window, clear of its Cancel; once the run is over it
    # has the keyboard, on its table.
    cancel = t.get(t.window(MAIN), "the main window's Cancel", role="push button", name="Cancel")
    x, y, w, h = t.extents(hits)
    cx, cy, cw, ch = t.extents(cancel)
    if x < cx + cw and cx < x + w and y < cy + ch and cy < y + h:
        raise Failure(f"the occurrences window {(x, y, w, h)} covers Cancel {(cx, cy, cw, ch)}")
    wait_for("the occurrences table to have the keyboard",
             lambda: table.getState().contains(t.pyatspi.STATE_FOCUSED))
    cells = table.queryTable()
    rows = [row_text(data, at, 2) for at in AB_AT]
    names = [cells.getAccessibleAt(r, 0).name for r in range(cells.nRows)]
    if names != [f"byte {r.replace(chr(9), ': ')}" for r in rows]:
        raise Failure(f"the occurrences read {names}")
    summary = t.get(hits, "the occurrences summary", role="label").name
    if summary != f"{len(AB_AT)} occurrences":
        raise Failure(f'the occurrences window says "{summary}"')
    log("occurrences window rows:", names)

    # The first and last rows selected (a click, a Ctrl+click): Ctrl+C copies
    # them, in order, one a line.
    t.focus(hits.name)
    if shutil.which("xclip") is None:
        log("Ctrl+C not checked: xclip is not installed (scripts/setup.sh installs it)")
    else:
        t.click_on(cells.getAccessibleAt(0, 0))
        t.xdo("keydown", "ctrl")
        try:
            t.click_on(cells.getAccessibleAt(2, 0))
        finally:
            t.xdo("keyup", "ctrl")
        t.key("ctrl+c")
        copied = rows[0] + "\n" + rows[2] + "\n"
        wait_for(f"the clipboard to hold {copied!r} (it holds {clipboard(t)!r})",
                 lambda: clipboard(t) == copied)
        log("Ctrl+C copied the first and last rows")

    # Save... by its access key: the file dialog takes a name typed and Enter;
    # the file holds every row.
    saved = os.path.join(workdir, "occurrences.txt")
    t.key("alt+s")
    dialog = t.wait_window(SAVE_DIALOG)
    t.get(dialog, "the file name field", role="text", name="File name:")
    t.focus(SAVE_DIALOG)
    harness.type_file_name(t, SAVE_DIALOG, saved)
    wait_for(f"{saved} to be written", lambda: os.path.exists(saved))
    with open(saved, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    if lines != rows + [""]:
        raise Failure(f"Save... wrote {lines}, expected {rows} each ended by a line feed")
    log("Save... wrote", len(rows), "rows")

    # The second row chosen with Enter: the main window shows it; FIND NEXT
    # then finds the third.
    t.focus(hits.name)
    t.click_on(cells.getAccessibleAt(1, 0))
    t.key("Return")
    m.wait_goto(str(AB_AT[1]))
    m.focus()
    t.key("alt+t")
    m.wait_goto(str(AB_AT[2]))
    log("Enter showed", AB_AT[1], "and FIND NEXT went on to", AB_AT[2])


def enabled(t, button):
    return button.getState().contains(t.pyatspi.STATE_ENABLED)


def x_windows(t, caption):
    """The X windows shown with this caption (a prefix when it ends in "..."):
    asked of the X server, which answers while the program is busy."""
    pattern = "^" + re.escape(caption) + ("" if caption.endswith("...") else "$")
    return t.xdo("search", "--onlyvisible", "--name", pattern).stdout.split()


def cancelled_run(t, m, total):
    """A List run over the large file, cancelled with the main window's
    Cancel by its access key as soon as the occurrences window comes up."""
    buttons = {c: t.get(m.win, c, role="push button", name=c)
               for c in ("FIND", "FIND NEXT", "Cancel")}
    main_windows = x_windows(t, MAIN)
    if len(main_windows) != 1:
        raise Failure(f"the X server shows {len(main_windows)} windows captioned {MAIN!r}")
    find(t, m, "ab", "ASCII", listing=True)
    wait_for("the occurrences window to show", lambda: x_windows(t, HITS), timeout=20)
    shown = time.monotonic()
    # The window came up with the first rows, over the main window: the main
    # window is given the keyboard, as a click on it would, and Alt+C goes to it.
    t.xdo("windowfocus", "--sync", main_windows[0])
    t.key("alt+c")
    log(f"Cancel pressed {time.monotonic() - shown:.2f} s after the occurrences window showed")
    hits = hits_window(t)
    too_short = (f"the List run over {BIG_MIB} MiB with {total:,} occurrences reached its end "
                 f"before Alt+C in the main window stopped it (a larger file would show the "
                 f"cancel)")

    # The run's end: the summary gives the rows' count. The end-of-data
    # message, had the run got there, would hold the summary until answered.
    label = t.get(hits, "the occurrences summary", role="label")
    wait_for(f'the summary to give the count (it reads "{label.name}")',
             lambda: (message_box(t, "Bottom of data reached.")
                      or not (label.name or "").startswith("Searching")), timeout=60)
    if message_box(t, "Bottom of data reached."):
        raise Failure(too_short)
    cells = t.get(hits, "the occurrences table", role="table", name="Occurrences").queryTable()
    n = cells.nRows
    if not 0 < n < total:
        raise Failure(f"the cancelled run kept {n} rows of the file's {total}")
    if label.name != f"{n:,} occurrences":
        raise Failure(f'the summary reads "{label.name}" for {n} rows')
    # The rows are the file's first n occurrences, in order.
    for r in (0, n // 2, n - 1):
        name = cells.getAccessibleAt(r, 0).name
        want = f"byte {BIG_AT + r * BIG_EVERY}: "
        if not name.startswith(want):
            raise Failure(f'row {r + 1} of {n} reads "{name}", expected "{want}..."')
    # The main window as after a cancelled count: no message, the progress
    # window gone, Cancel greyed out, FIND ready and no FIND NEXT.
    t.wait_window_gone(PROGRESS)
    want = {"Cancel": False, "FIND": True, "FIND NEXT": False}
    wait_for(f"the buttons to read {want}",
             lambda: {c: enabled(t, b) for c, b in buttons.items()} == want)
    if any(t.showing(w) and w.getRoleName() == "alert" for w in t.windows()):
        raise Failure("a message box showed after Cancel")
    log(f"Cancel kept {n:,} of {total:,} occurrences: \"{label.name}\"")


def main(binary, workdir, args):
    parser = argparse.ArgumentParser()
    parser.add_argument("--wm")
    opts = parser.parse_args(args)
    fixture = os.path.join(workdir, "hits.bin")
    data = make_fixture(fixture)
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    # The large file in memory where there is room for it, else beside the others.
    folders = [f for f in ("/dev/shm",) if os.path.isdir(f)] + [workdir]
    for folder in folders:
        big_folder = tempfile.mkdtemp(dir=folder, prefix="tarvo-e2e-")
        big = os.path.join(big_folder, "big.bin")
        try:
            total = make_big(big)
            break
        except OSError as e:
            shutil.rmtree(big_folder, ignore_errors=True)
            if folder == folders[-1]:
                raise
            log(f"no room for {BIG_MIB} MiB in {folder}: {e}")
    try:
        with harness.screen(wm=opts.wm) as x:
            with harness.Tarvo(binary, x, config_home) as t:
                m = open_file(t, big)
                cancelled_run(t, m, total)
                small_file(t, m, fixture, data, workdir)
                t.exit_by_keyboard(MAIN)
    finally:
        shutil.rmtree(big_folder, ignore_errors=True)

if __name__ == "__main__":
    harness.run(main)
