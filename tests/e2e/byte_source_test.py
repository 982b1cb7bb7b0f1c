#!/usr/bin/env python3
"""A file whose name is no valid UTF-8, given on the command line, beside the
file whose name is what Qt's own decoding makes of it (each bad byte as
U+FFFD, written back as EF BF BD): the view, the details and the searches
(Top Down, Bottom Up, a count) all read the named file, never the decoy."""

import os

import harness
from harness import DETAILS, MAIN, Failure, Main, close_splash, log, message_box, wait_for

NAME = b"bad\xff\xfe.bin"
DECOY = b"bad\xef\xbf\xbd\xef\xbf\xbd.bin"
SIZE = 1000
FILE_AT = (6, 501, 901)  # byte numbers of "FILE" in the named file


def make_files(workdir):
    named = bytearray(b"-" * SIZE)
    named[0:5] = b"Shown"
    for at in FILE_AT:
        named[at - 1:at + 3] = b"FILE"
    decoy = bytearray(b"=" * SIZE)
    decoy[0:5] = b"Decoy"
    folder = os.fsencode(workdir)
    for name, data in ((NAME, named), (DECOY, decoy)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes(data))
    return os.path.join(folder, NAME), bytes(named)


def first_line(data):
    """The view's first line: the heading and the first 32 bytes as
    characters, in groups of eight (all of them printable here)."""
    chars = data[:32].decode("ascii")
    return "From 0000000001 " + "".join(chars[i:i + 8] + " " for i in range(0, 32, 8))


def check_view(t, m, data):
    m.wait_label(m.lblRange, "the range label", "1-160")
    expected = first_line(data)
    wait_for(f"the view to begin with {expected!r} (it reads {t.text(m.txtHex)[:50]!r})",
             lambda: t.text(m.txtHex).startswith(expected))
    log("the view shows the named file:", expected)


def check_details(t, m, data):
    details = m.open_details_of_first_byte(1)
    table = t.get(details, "the details grid", role="table", name="Byte details").queryTable()
    ascii_row = next(r for r in range(table.nRows) if table.getRowHeader(r).name == "Ascii=>")
    expected = [chr(b) for b in data[:8]]
    got = wait_for("the details' characters",
                   lambda: [table.getAccessibleAt(ascii_row, c).name
                            for c in range(1, table.nColumns)])
    if got != expected:
        raise Failure(f"the details show {got}, not the named file's {expected}")
    log("the details show the named file:", "".join(got))
    t.focus(DETAILS)
    t.click_on(t.get(details, "the details' Close", role="push button", name="Close"))
    t.wait_window_gone(DETAILS)


def check_searches(t, m):
    m.search("FILE", "Top Down", count=False)
    m.wait_goto(str(FILE_AT[0]))
    log("Top Down found FILE at", FILE_AT[0])
    m.search("FILE", "Bottom Up", count=False)
    m.wait_goto(str(FILE_AT[-1]))
    log("Bottom Up found FILE at", FILE_AT[-1])
    m.search("FILE", "Top Down", count=True)
    text = f"Bottom of data reached. Count = {len(FILE_AT)}"
    box = wait_for(f'the message "{text}"', lambda: message_box(t, text, exact=True), timeout=20)
    t.click_on(t.get(box, "the message box's OK", role="push button", name="OK"))
    wait_for("the message box to close", lambda: message_box(t, text, exact=True) is None)
    log("the count reads:", text)


def main(binary, workdir, args):
    path, data = make_files(workdir)
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    x = harness.XServer("1300x1000x24")
    try:
        with harness.Tarvo(binary, x, config_home, args=(path,)) as t:
            close_splash(t)
            m = Main(t)
            check_view(t, m, data)
            check_details(t, m, data)
            check_searches(t, m)
            t.exit_by_keyboard(MAIN)
    finally:
        x.stop()
        for name in (NAME, DECOY):  # names the work folder's removal may not take
            try:
                os.remove(os.path.join(os.fsencode(workdir), name))
            except OSError:
                pass


if __name__ == "__main__":
    harness.run(main)
