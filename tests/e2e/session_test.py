#!/usr/bin/env python3
"""A whole session with the built program, as a person would have it: splash,
file dialog, paging, go-to, details, a search and a count, the options dialog,
E&XIT, the settings file, and a second start that offers the history."""

import argparse
import configparser
import os

import harness
from harness import Failure, log, wait_for

MAIN = "TARVO  1.01"
FILE_DIALOG = "Select File For TARVO Session"
CRITERIA = "TARVO Search Criteria"
DETAILS = "Tarvo Details ..."
OPTIONS = "Tarvo Options ..."
SPLASH = "Welcome to TARVO"

SIZE = 1000
NEEDLE_AT = 701  # byte number of the first byte of "NEEDLE"
AB_AT = (101, 401, 901)  # "ab" three times: the count


def make_fixture(path):
    data = bytearray(b"-" * SIZE)
    data[NEEDLE_AT - 1:NEEDLE_AT - 1 + 6] = b"NEEDLE"
    for at in AB_AT:
        data[at - 1:at + 1] = b"ab"
    with open(path, "wb") as f:
        f.write(bytes(data))


def close_splash(t):
    """Clicks the splash's lower drawing, found by its place: it sits at the
    screen's top left, 232,368 and 201 x 49 pixels at 96 dpi."""
    def lower_drawing():
        for w in t.windows():
            hits = t.find_all(w, lambda a: (lambda e: (e.x, e.y, e.width, e.height)
                                            == (232, 368, 201, 49))(t.extents(a))
                              and t.showing(a))
            if hits:
                return hits[0]
        return None
    try:
        picture = wait_for("the splash's lower drawing", lower_drawing, timeout=20)
    except Failure as e:
        raise Failure(f"{e}; the program shows:\n"
                      + "\n".join(t.describe(w) for w in t.windows())) from None
    t.click_on(picture)


def close_splash_by_keyboard(t):
    """Enter on the splash, whose lower drawing has the focus."""
    t.wait_window(SPLASH, timeout=20)
    t.focus(SPLASH)
    t.key("Return")
    t.wait_window_gone(SPLASH)


def choose_file(t, path):
    dialog = t.wait_window(FILE_DIALOG, timeout=20)
    name_field = t.get(dialog, "the file name field", role="text", name="File name:")
    t.focus(FILE_DIALOG)
    t.click_on(name_field)
    t.key("ctrl+a")
    t.type(path)
    t.key("Return")
    try:
        t.wait_window_gone(FILE_DIALOG, timeout=5)
    except Failure:
        # The name field's completer may have taken the first Enter.
        t.key("Return")
        t.wait_window_gone(FILE_DIALOG)


class Main:
    """The main window's controls, found by what they say to a screen reader."""

    def __init__(self, t):
        self.t = t
        self.win = t.wait_window(MAIN)
        self.lblFile = t.get(self.win, "lblFile", role="label", description="File name")
        self.lblRange = t.get(self.win, "lblRange", role="label", description="Bytes shown")
        self.lblByte = t.get(self.win, "lblByte", role="label",
                             description="Byte under the pointer")
        self.txtGoTo = t.get(self.win, "txtGoTo", role="text", name="Go to byte number")
        self.txtHex = t.get(self.win, "txtHex", role="text", name="Byte view")

    def wait_label(self, label, what, expected):
        wait_for(f'{what} to read "{expected}" (it reads "{label.name}")',
                 lambda: label.name == expected)

    def wait_goto(self, expected):
        wait_for(f'the go-to entry to hold "{expected}"',
                 lambda: self.t.text(self.txtGoTo) == expected)

    def focus(self):
        self.t.focus(MAIN)

    def open_details_of_first_byte(self, page_start):
        return self.open_details(page_start, page_start)

    def open_details(self, page_start, byte):
        """Points at a byte of the full page shown, clicks once (which arms)
        and double-clicks: the details window opens."""
        t = self.t
        text = t.text(self.txtHex)
        if not text.startswith(f"From {page_start:010d} "):
            raise Failure(f"the view does not show the page from {page_start}: {text[:40]!r}")
        # The first byte's cell, then as many cells right and lines down as
        # the byte lies from it (the view's lines are one cell high; a row is
        # four lines, its groups eight cells and a blank wide).
        box = self.txtHex.queryText().getCharacterExtents(16, t.pyatspi.DESKTOP_COORDS)
        k = byte - page_start
        column = 9 * (k % 32 // 8) + k % 8
        x = box[0] + column * box[2] + max(box[2] // 2, 1)
        y = box[1] + 4 * (k // 32) * box[3] + max(box[3] // 2, 1)
        t.move(x - 3, y)
        t.move(x, y)
        self.wait_label(self.lblByte, "the byte label", str(byte))
        t.click(x, y)
        t.click(x, y, repeat=2)
        details = t.wait_window(DETAILS)
        t.get(details, "the details grid", role="table", name="Byte details")
        return details


def open_file(t, fixture):
    """Past the splash, chooses fixture in the file dialog and waits until the
    main window shows it; returns the main window."""
    close_splash(t)
    choose_file(t, fixture)
    m = Main(t)
    m.wait_label(m.lblFile, "the file label", fixture)
    return m


def first_run(t, fixture, screens=None):
    m = open_file(t, fixture)
    m.wait_label(m.lblRange, "the range label", "1-160")
    m.wait_goto("1")
    log("file selected:", fixture)

    # Page Down, Page Up: the window takes them on the key release.
    m.focus()
    t.key("Next")
    m.wait_label(m.lblRange, "the range label", "161-320")
    t.key("Prior")
    m.wait_label(m.lblRange, "the range label", "1-160")
    log("paged down and up")

    # Go to the middle: the entry then shows the byte number, FileSize \ 2.
    t.click_on(m.txtGoTo)
    t.key("ctrl+a")
    t.type("mid")
    t.key("alt+g")
    m.wait_goto(str(SIZE // 2))
    m.wait_label(m.lblRange, "the range label", "481-640")
    log("go-to MID shows", SIZE // 2)

    # Point at the page's first byte, click once (arms), double-click: details.
    details = m.open_details_of_first_byte(481)
    log("details window open")
    t.screenshot(screens, "main", m.win)
    t.screenshot(screens, "details", details)

    # A Top Down search that finds its match: the entry then holds its byte number.
    m.focus()
    t.key("alt+n")
    criteria = t.wait_window(CRITERIA)
    t.focus(CRITERIA)
    t.screenshot(screens, "criteria", criteria)
    t.key("ctrl+a")
    t.type("NEEDLE")
    t.key("Return")
    t.wait_window_gone(CRITERIA)
    m.wait_goto(str(NEEDLE_AT))
    m.wait_label(m.lblRange, "the range label", "641-800")
    log("search found NEEDLE at", NEEDLE_AT)

    # A count: ends with its message box.
    m.focus()
    t.key("alt+n")
    criteria = t.wait_window(CRITERIA)
    t.focus(CRITERIA)
    combo = t.get(criteria, "the search combo box", role="combo box")
    t.click_on(t.get(combo, "the search string field", role="text", name="Search string"))
    t.key("ctrl+a")
    t.type("ab")
    t.click_on(t.get(criteria, "Count Occurrences", role="check box", name="Count Occurrences"))
    t.key("alt+o")
    expected = f"Bottom of data reached. Count = {len(AB_AT)}"

    def message_box():
        for w in t.windows():
            if t.showing(w) and t.find(w, role="label", name=expected):
                return w
        return None
    box = wait_for(f'the message "{expected}"', message_box, timeout=20)
    t.screenshot(screens, "message", box)
    progress = t.window("Tarvo Search in Progress ...")
    if progress is not None:
        t.screenshot(screens, "progress", progress)
    t.click_on(t.get(box, "the message box's OK", role="push button", name="OK"))
    wait_for("the message box to close", lambda: message_box() is None)
    log("count ended with:", expected)

    # The options dialog, left with EXIT.
    m.focus()
    t.key("alt+o")
    options = t.wait_window(OPTIONS)
    t.screenshot(screens, "options", options)
    t.click_on(t.get(options, "EXIT", role="push button", name="EXIT"))
    t.wait_window_gone(OPTIONS)
    log("options dialog opened and left")

    # E&XIT ends the program, saving the settings.
    t.exit_by_keyboard(MAIN)
    log("E&XIT ended the program")


def check_settings(config_home):
    path = os.path.join(config_home, "vornsys", "vornsys.ini")
    if not os.path.isfile(path):
        raise Failure(f"no settings file at {path}")
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str
    ini.read(path)
    if "xr" not in ini:
        raise Failure(f"{path} has no [xr] group:\n{open(path).read()}")
    xr = ini["xr"]
    expected = {"Backround": "12632256", "Text": "0", "F1": "ATDNYab", "F2": "ATDNNNEEDLE"}
    for key, value in expected.items():
        if xr.get(key) != value:
            raise Failure(f"[xr] {key} is {xr.get(key)!r}, expected {value!r}:\n"
                          + open(path).read())
    if "F3" in xr:
        raise Failure(f"[xr] holds F3 after two searches: {xr['F3']!r}")
    log("settings file holds", dict(xr))


def second_run(t, fixture, screens=None):
    m = open_file(t, fixture)
    m.focus()
    t.key("alt+n")
    criteria = t.wait_window(CRITERIA)
    combo = t.get(criteria, "the search combo box", role="combo box")
    edit = t.get(combo, "the search string field", role="text", name="Search string")
    wait_for('the combo box to show the last search, "ab"', lambda: t.text(edit) == "ab")
    lst = t.get(combo, "the combo box's list", role="list")
    items = [lst.getChildAtIndex(i).name for i in range(lst.childCount)]
    if items != ["ab", "NEEDLE"]:
        raise Failure(f"the history list holds {items}, expected ['ab', 'NEEDLE']")
    log("second start offers the history", items)
    t.focus(CRITERIA)
    t.click_on(t.get(criteria, "&CANCEL", role="push button", name="CANCEL"))
    t.wait_window_gone(CRITERIA)
    t.exit_by_keyboard(MAIN)


def main(binary, workdir, args):
    """Options: --scale N runs the program with QT_SCALE_FACTOR=N on a
    screen big enough for it; --screens DIR saves screenshots of the windows."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--scale", default="1")
    parser.add_argument("--screens")
    opts = parser.parse_args(args)
    fixture = os.path.join(workdir, "sample.bin")
    make_fixture(fixture)
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    scale = float(opts.scale)
    x = harness.XServer(f"{round(1300 * scale)}x{round(1000 * scale)}x24")
    env = {"QT_SCALE_FACTOR": opts.scale} if scale != 1 else {}
    try:
        for step in (first_run, second_run):
            with harness.Tarvo(binary, x, config_home, extra_env=env) as t:
                step(t, fixture, opts.screens)
            if step is first_run:
                check_settings(config_home)
    finally:
        x.stop()


if __name__ == "__main__":
    harness.run(main)
