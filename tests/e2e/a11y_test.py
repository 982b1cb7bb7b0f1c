#!/usr/bin/env python3
"""What each window says to a screen reader, read through AT-SPI from the
running program: every control has a name, the controls without a caption
of their own have the names below, and the labels that show a value read
out that value and say what it is in their description."""

import os

import harness
from harness import (CRITERIA, MAIN, OPTIONS, PROGRESS, SIZE, Failure, Main, choose_file,
                     close_splash, log, make_fixture, message_box, wait_for)

# Controls a person works with: each must have a name.
CONTROL_ROLES = {"push button", "text", "scroll bar", "check box", "radio button", "table",
                 "progress bar", "combo box", "spin button", "slider"}


def unnamed_controls(t, window):
    """The showing controls of a window that would be read out without a name.
    A combo box reads out its text as its name; its edit field is checked."""
    def unnamed(acc):
        role = acc.getRoleName()
        return (role in CONTROL_ROLES and role != "combo box" and t.showing(acc)
                and not acc.name.strip())
    return [f"[{a.getRoleName()}] in {window.name!r}" for a in t.find_all(window, unnamed)]


def expect(t, window, role, name, description=None):
    acc = t.find(window, role=role, name=name)
    if acc is None:
        raise Failure(f"no [{role}] named {name!r} in {window.name!r}:\n{t.describe(window)}")
    if description is not None and acc.description != description:
        raise Failure(f"[{role}] {name!r} is described as {acc.description!r}, "
                      f"expected {description!r}")
    return acc


def check_main(t, fixture):
    m = Main(t)
    m.wait_label(m.lblFile, "the file label", fixture)
    win = m.win
    # Controls without a caption of their own.
    expect(t, win, "text", "Byte view")
    expect(t, win, "text", "Go to byte number")
    expect(t, win, "scroll bar", "Page")
    # Value labels: their name is the value shown, the description what it is.
    for value, description in ((fixture, "File name"), (f" {SIZE}", "File size in bytes"),
                               ("1-160", "Bytes shown")):
        expect(t, win, "label", value, description)
    stamp = t.find(win, role="label", description="Last modified")
    if stamp is None or len(stamp.name) != 14:
        raise Failure(f"the stamp label reads {stamp and stamp.name!r}, not mm/dd/yy hh:nn")
    if t.find(win, role="label", description="Byte under the pointer") is None:
        raise Failure("the byte label is not described")
    # Captioned controls keep their captions, without the mnemonic marks.
    for caption in ("SELECT FILE", "DOWN", "UP", "PRINT", "GoTo=>", "Options", "FIND",
                    "FIND NEXT", "Cancel", "EXIT"):
        expect(t, win, "push button", caption)
    return m


def check_details(t, m):
    return m.open_details_of_first_byte(1)


def check_criteria_and_progress(t, m):
    m.focus()
    t.key("alt+n")
    criteria = t.wait_window(CRITERIA)
    combo = t.get(criteria, "the search combo box", role="combo box")
    t.get(combo, "the search string field", role="text", name="Search string")
    labels = [target.name
              for relation in combo.getRelationSet()
              if relation.getRelationType() == t.pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    if labels != ["Search String =>"]:
        raise Failure(f"the search combo box is labelled by {labels}, expected its caption")
    problems = unnamed_controls(t, criteria)

    # A count: while its end-of-data message shows, the progress window is
    # still open with its bar at 100.
    t.focus(CRITERIA)
    t.key("ctrl+a")
    t.type("ab")
    t.click_on(t.get(criteria, "Count Occurrences", role="check box", name="Count Occurrences"))
    t.key("alt+o")
    progress = t.wait_window(PROGRESS, timeout=20)
    bar = t.get(progress, "the progress bar", role="progress bar", name="Search progress")
    wait_for("the progress bar to reach 100",
             lambda: bar.queryValue().currentValue == 100, timeout=20)
    if t.find(progress, role="label", description="Search argument") is None:
        raise Failure(f"the search argument is not described:\n{t.describe(progress)}")
    problems += unnamed_controls(t, progress)
    box = wait_for("the end-of-data message",
                   lambda: message_box(t, "Bottom of data reached. Count = 3", exact=True),
                   timeout=20)
    problems += unnamed_controls(t, box)
    t.click_on(t.get(box, "the message box's OK", role="push button", name="OK"))
    t.wait_window_gone(PROGRESS, timeout=20)
    return problems


def check_options(t, m):
    m.focus()
    t.key("alt+o")
    options = t.wait_window(OPTIONS)
    t.get(options, "the colour sample", role="text", name="Colour sample")
    problems = unnamed_controls(t, options)
    t.click_on(t.get(options, "EXIT", role="push button", name="EXIT"))
    t.wait_window_gone(OPTIONS)
    return problems


def main(binary, workdir, args):
    fixture = os.path.join(workdir, "sample.bin")
    make_fixture(fixture)
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    x = harness.XServer()
    try:
        with harness.Tarvo(binary, x, config_home) as t:
            close_splash(t)
            choose_file(t, fixture)
            m = check_main(t, fixture)
            problems = unnamed_controls(t, m.win)
            log("main window checked")
            details = check_details(t, m)
            problems += unnamed_controls(t, details)
            log("details window checked")
            problems += check_criteria_and_progress(t, m)
            log("criteria dialog, progress window and message box checked")
            problems += check_options(t, m)
            log("options dialog checked")
            if problems:
                raise Failure("controls without an accessible name:\n  " + "\n  ".join(problems))
            t.exit_by_keyboard(MAIN)
    finally:
        x.stop()


if __name__ == "__main__":
    harness.run(main)
