#!/usr/bin/env python3
"""Wildcards, values and List Occurrences through the real program: a hex
pattern with ?? finds its place, a 32-bit value typed as a number finds its
bytes, and a List run fills the occurrences window, whose row chosen with
Enter is shown in the main window, and FIND NEXT goes on from there."""

import argparse
import os
import struct

import harness
from harness import MAIN, Failure, log, message_box, open_file, wait_for

SIZE = 1000
MZ_AT = 301       # "MZ" 4 bytes "PE"; an "MZ" without "PE" at 101
VALUE_AT = 501    # 1234 as a 32-bit little-endian integer
AB_AT = (41, 441, 841)
HITS = "Tarvo Occurrences ..."


def make_fixture(path):
    data = bytearray(b"-" * SIZE)
    data[100:108] = b"MZ\x01\x02\x03\x04PX"
    data[MZ_AT - 1:MZ_AT + 7] = b"MZ\x90\x00\x03\x00PE"
    data[VALUE_AT - 1:VALUE_AT + 3] = struct.pack("<i", 1234)
    for at in AB_AT:
        data[at - 1:at + 1] = b"ab"
    with open(path, "wb") as f:
        f.write(bytes(data))


def session(t, fixture):
    m = open_file(t, fixture)
    m.search("4d 5a ?? ?? ?? ?? 50 45", "Top Down", mode="HEX")
    m.wait_goto(str(MZ_AT))
    log("wildcard pattern found at", MZ_AT)

    m.search("1234", "Top Down", mode="Value")
    m.wait_goto(str(VALUE_AT))
    log("Int32 1234 found at", VALUE_AT)

    m.search("ab", "Top Down", mode="ASCII", tick="List Occurrences")
    expected = f"Bottom of data reached. Count = {len(AB_AT)}"
    box = wait_for(f'the message "{expected}"', lambda: message_box(t, expected, exact=True),
                   timeout=20)
    t.click_on(t.get(box, "the message box's OK", role="push button", name="OK"))
    hits = wait_for("the occurrences window",
                    lambda: next((w for w in t.windows()
                                  if (w.name or "").startswith(HITS) and t.showing(w)), None))
    table = t.get(hits, "the occurrences table", role="table", name="Occurrences")
    cells = table.queryTable()
    names = [cells.getAccessibleAt(r, 0).name for r in range(cells.nRows)]
    if [n.split(":")[0] for n in names] != [f"byte {at}" for at in AB_AT]:
        raise Failure(f"the occurrences read {names}")
    if "[61 62]" not in names[1]:
        raise Failure(f"the second row does not mark its hit: {names[1]}")
    log("occurrences window rows:", names)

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
    t.exit_by_keyboard(MAIN)


def main(binary, workdir, args):
    parser = argparse.ArgumentParser()
    parser.add_argument("--wm")
    opts = parser.parse_args(args)
    fixture = os.path.join(workdir, "hits.bin")
    make_fixture(fixture)
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    with harness.screen(wm=opts.wm) as x:
        with harness.Tarvo(binary, x, config_home) as t:
            session(t, fixture)


if __name__ == "__main__":
    harness.run(main)
