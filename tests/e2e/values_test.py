#!/usr/bin/env python3
"""The values at a byte through the real program: a double-click opens the
details window, its values table is read through the accessibility bus, the
Right key steps the byte, and the table then reads the next byte's values."""

import argparse
import os
import struct

import harness
from harness import DETAILS, MAIN, Failure, log, open_file, wait_for

AT = 11  # byte number of the 32-bit number the test reads
NUMBER = 0x12345678


def make_values_fixture(path):
    data = bytearray(i * 3 % 256 for i in range(1000))
    data[AT - 1:AT + 3] = struct.pack("<I", NUMBER)
    with open(path, "wb") as f:
        f.write(bytes(data))
    return bytes(data)


def read_values(t, details, byte):
    """The values table of the details window once it shows byte: each row's
    caption with its cells' accessible names."""
    name = f"Values at byte {byte}"
    table = t.get(details, f'the table "{name}"', role="table", name=name)
    cells = table.queryTable()
    rows = {}
    for row in range(1, cells.nRows):
        caption = cells.getAccessibleAt(row, 0).name
        names = [cells.getAccessibleAt(row, 1).name]
        # A row whose byte order does not matter has one cell over both
        # columns: the cell it covers has no name.
        second = cells.getAccessibleAt(row, 2).name
        if second:
            names.append(second)
        rows[caption] = names
    return rows


def expect(rows, caption, names):
    if rows.get(caption) != names:
        raise Failure(f"the {caption} row reads {rows.get(caption)}, expected {names}")


def session(t, fixture, data, screens):
    m = open_file(t, fixture)
    m.wait_label(m.lblRange, "the range label", "1-160")
    details = m.open_details(1, AT)
    rows = read_values(t, details, AT)
    le, be = struct.unpack("<i", data[AT - 1:AT + 3])[0], struct.unpack(">i", data[AT - 1:AT + 3])[0]
    expect(rows, "Int32", [f"Int32 little-endian: {le}", f"Int32 big-endian: {be}"])
    expect(rows, "UInt8", [f"UInt8: {data[AT - 1]}"])
    if len(rows) != 19:
        raise Failure(f"the values table has {len(rows)} rows: {list(rows)}")
    log("values at byte", AT, "read:", rows["Int32"])
    t.screenshot(screens, "values", details)

    # Right steps to the next byte: the table reads its values.
    t.focus(DETAILS)
    t.key("Right")
    rows = wait_for(f"the values of byte {AT + 1}",
                    lambda: read_values(t, details, AT + 1) if t.find(
                        details, role="table", name=f"Values at byte {AT + 1}") else None)
    nxt = data[AT:AT + 4]
    expect(rows, "Int32", [f"Int32 little-endian: {struct.unpack('<i', nxt)[0]}",
                           f"Int32 big-endian: {struct.unpack('>i', nxt)[0]}"])
    expect(rows, "UInt8", [f"UInt8: {data[AT]}"])
    log("Right stepped to byte", AT + 1)
    t.exit_by_keyboard(MAIN)


def main(binary, workdir, args):
    parser = argparse.ArgumentParser()
    parser.add_argument("--wm")
    parser.add_argument("--screens")
    opts = parser.parse_args(args)
    fixture = os.path.join(workdir, "values.bin")
    data = make_values_fixture(fixture)
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    with harness.screen(wm=opts.wm) as x:
        with harness.Tarvo(binary, x, config_home) as t:
            session(t, fixture, data, opts.screens)


if __name__ == "__main__":
    harness.run(main)
