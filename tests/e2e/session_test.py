#!/usr/bin/env python3
"""A whole session with the built program, as a person would have it: splash,
file dialog, paging, go-to, details, a search and a count, the options dialog,
E&XIT, the settings file, and a second start that offers the history."""

import argparse
import configparser
import os

import harness
from harness import (AB_AT, CRITERIA, MAIN, NEEDLE_AT, OPTIONS, PROGRESS, SIZE, Failure, log,
                     make_fixture, message_box, open_file, wait_for)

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
    box = wait_for(f'the message "{expected}"', lambda: message_box(t, expected, exact=True),
                   timeout=20)
    t.screenshot(screens, "message", box)
    progress = t.window(PROGRESS)
    if progress is not None:
        t.screenshot(screens, "progress", progress)
    t.click_on(t.get(box, "the message box's OK", role="push button", name="OK"))
    wait_for("the message box to close", lambda: message_box(t, expected, exact=True) is None)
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
