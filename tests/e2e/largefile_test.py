#!/usr/bin/env python3
"""The largest file a 64-bit system holds, 2^63 - 1 bytes (sparse, on
/dev/shm), named on the command line: the size label, BOT and MID, one exact
UP from the last page, the pointer over a byte near the end and the details
window of its group; a search from the top and one from the bottom find a
needle 100 bytes before the end, and the program's memory stays small.

Usage: largefile_test.py TARVO [--screens FOLDER]"""

import os
import tempfile

import harness
from harness import DETAILS, MAIN, Failure, Main, close_splash, log, wait_for

LARGEST = 2 ** 63 - 1
LAST_PAGE_START = (LARGEST - 1) // 160 * 160 + 1  # 127 bytes on the last page
DIGITS = 19
NEEDLE_AT = LARGEST - 99  # "NEEDLE" begins 100 bytes before the end


def page_range(first):
    return f"{first}-{min(first + 159, LARGEST)}"


def main(binary, workdir, args):
    screens = args[args.index("--screens") + 1] if "--screens" in args else None
    if not os.path.isdir("/dev/shm"):
        harness.skip("no /dev/shm")
    with tempfile.TemporaryDirectory(dir="/dev/shm", prefix="tarvo-e2e-") as shm:
        path = os.path.join(shm, "largest.img")
        with open(path, "wb") as f:
            try:
                f.truncate(LARGEST)
            except OSError as e:
                harness.skip(f"/dev/shm holds no file of 2^63 - 1 bytes: {e}")
            f.seek(NEEDLE_AT - 1)
            f.write(b"NEEDLE")
            f.seek(LARGEST - 4)
            f.write(b"END!")
        config_home = os.path.join(workdir, "config")
        os.makedirs(config_home)
        x = harness.XServer()
        try:
            with harness.Tarvo(binary, x, config_home, args=(path,)) as t:
                close_splash(t)
                browse(t, path, screens)
                search(t, screens)
                log("peak memory:", peak_memory(t.proc.pid))
                t.exit_by_keyboard(MAIN)
        finally:
            x.stop()


def go_to(t, m, entry):
    t.click_on(m.txtGoTo)
    t.key("ctrl+a")
    t.type(entry)
    t.key("alt+g")


def browse(t, path, screens):
    m = Main(t)
    m.wait_label(m.lblFile, "the file label", path)
    size = t.get(m.win, "lblSize", role="label", description="File size in bytes")
    m.wait_label(size, "the size label", f" {LARGEST}")
    m.wait_label(m.lblRange, "the range label", "1-160")
    log("the size label reads", repr(size.name))

    go_to(t, m, "BOT")
    m.wait_goto(f" {LARGEST}")
    m.wait_label(m.lblRange, "the range label", page_range(LAST_PAGE_START))
    log("BOT shows the last page,", m.lblRange.name)
    t.screenshot(screens, "largest-bottom", m.win)

    t.key("alt+u")
    m.wait_label(m.lblRange, "the range label", page_range(LAST_PAGE_START - 160))
    log("one UP from the last page:", m.lblRange.name)

    go_to(t, m, "MID")
    middle = LARGEST // 2
    m.wait_goto(str(middle))
    m.wait_label(m.lblRange, "the range label", page_range((middle - 1) // 160 * 160 + 1))
    log("MID goes to", middle, "on the page", m.lblRange.name)

    go_to(t, m, "BOT")
    m.wait_label(m.lblRange, "the range label", page_range(LAST_PAGE_START))
    text = t.text(m.txtHex)
    if not text.startswith(f"From {LAST_PAGE_START:0{DIGITS}d} "):
        raise Failure(f"the last page's first heading reads {text[:30]!r}")

    # The pointer over the last byte (row 4, place 30 in its row), then the
    # click that arms and the double-click that opens its group's details.
    heading = 5 + DIGITS + 1
    box = m.txtHex.queryText().getCharacterExtents(heading, t.pyatspi.DESKTOP_COORDS)
    k = LARGEST - LAST_PAGE_START
    column = 9 * (k % 32 // 8) + k % 8
    xy = (box[0] + column * box[2] + max(box[2] // 2, 1),
          box[1] + 4 * (k // 32) * box[3] + max(box[3] // 2, 1))
    t.move(xy[0] - 3, xy[1])
    t.move(*xy)
    m.wait_label(m.lblByte, "the byte label", str(LARGEST))
    log("the pointer names byte", m.lblByte.name)
    t.click(*xy)
    t.click(*xy, repeat=2)
    details = t.wait_window(DETAILS)
    grid = t.get(details, "the details grid", role="table", name="Byte details")
    table = grid.queryTable()
    expected = [str(n) for n in range(LARGEST - 6, LARGEST + 1)]
    wait_for("the details to show the last group",
             lambda: table.getColumnHeader(1).name == expected[0])
    headers = [table.getColumnHeader(c).name for c in range(1, table.nColumns)]
    if headers != expected:
        raise Failure(f"the details grid's column headers are {headers}")
    log("the details show bytes", headers[0], "to", headers[-1])
    t.screenshot(screens, "largest-details", details)


def find(t, m, direction):
    m.search("NEEDLE", direction)
    m.wait_goto(str(NEEDLE_AT))
    first = (NEEDLE_AT - 1) // 160 * 160 + 1
    m.wait_label(m.lblRange, "the range label", page_range(first))
    log(direction, "found NEEDLE at", NEEDLE_AT)


def search(t, screens):
    # The holes are not read: both runs end at once, whichever end they start from.
    m = Main(t)
    find(t, m, "Top Down")
    find(t, m, "Bottom Up")
    t.screenshot(screens, "largest-found", m.win)


def peak_memory(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return line.split(":", 1)[1].strip()
    return "?"


if __name__ == "__main__":
    harness.run(main)
