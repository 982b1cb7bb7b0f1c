#!/usr/bin/env python3
"""After every modal dialog and message box closes, the window that opened it
has the keyboard again: its title is active, the X input focus is on it, and
its access keys work, without a click. Driven with the keyboard only, as a
user without a mouse would: the options dialog with a colour chosen and saved
(two message boxes), the criteria dialog, PRINT's message, the file dialog.
Run with --wm openbox under a window manager, without it on the bare X server."""

import argparse
import os

import harness
from harness import (CRITERIA, FILE_DIALOG, MAIN, OPTIONS, Failure, Main, close_splash_by_keyboard,
                     log, make_fixture, wait_for)

COLOUR_DIALOG = "Tarvo: Select Backround Color"


def x_windows(t, caption):
    found = t.xdo("search", "--onlyvisible", "--name", "^" + caption.replace(".", r"\.") + "$")
    return [int(i) for i in found.stdout.split()]


def expect_keyboard_on(t, caption, what, acc=None, but_not=None):
    """The window (acc, else the one with that caption) is active for the
    program and holds the X input focus, all by itself: nothing here gives it
    the focus. but_not: the X window that must not have it (a message box has
    the main window's caption)."""
    def focused():
        w = acc or t.window(caption)
        if w is None or not w.getState().contains(t.pyatspi.STATE_ACTIVE):
            return False
        got = t.xdo("getwindowfocus").stdout.strip()
        return got.isdigit() and int(got) in x_windows(t, caption) and int(got) != but_not
    try:
        wait_for(f'the window "{caption}" to have the keyboard {what}', focused, timeout=5)
    except Failure as e:
        focus = t.xdo("getwindowfocus").stdout.strip()
        raise Failure(f"{e}: the X focus is on {focus}, the windows are {x_windows(t, caption)}")
    log(caption, "has the keyboard", what)


def message_box(t, text_part):
    for w in t.windows():
        if t.showing(w) and w.getRoleName() == "alert":
            if t.find_all(w, lambda a: a.getRoleName() == "label" and text_part in a.name):
                return w
    return None


def answer_message(t, opener, text_part, then_opener=True):
    """Waits for the message box that says text_part, which must have the
    keyboard, answers it with Enter (its default button) and checks that its
    opener has the keyboard again."""
    what = f'the message "{text_part}"'
    box = wait_for(what, lambda: message_box(t, text_part))
    main_window = x_windows(t, MAIN)[0] if box.name == MAIN else None
    expect_keyboard_on(t, box.name, f"when {what} shows", acc=box, but_not=main_window)
    t.key("Return")
    wait_for(f"{what} to close", lambda: message_box(t, text_part) is None)
    if main_window is not None:
        wait_for(f"{what} to leave the screen", lambda: x_windows(t, MAIN) == [main_window])
    if then_opener:
        expect_keyboard_on(t, opener, f"after {what}")


def session(t):
    close_splash_by_keyboard(t)
    m = Main(t)
    m.wait_label(m.lblRange, "the range label", "1-160")
    expect_keyboard_on(t, MAIN, "at the start")

    # Options: a colour chosen from the keyboard, then EXIT, Yes to save, OK.
    t.key("alt+o")
    t.wait_window(OPTIONS)
    expect_keyboard_on(t, OPTIONS, "when it opens")
    t.key("Tab", "Tab")  # EXIT has the focus; the sample, then BACKROUND
    t.key("space")
    colours = t.wait_window(COLOUR_DIALOG)
    expect_keyboard_on(t, COLOUR_DIALOG, "when it opens")
    html = t.get(colours, "the colour dialog's HTML field", role="text", name="HTML:")
    t.click_on(html)
    t.key("ctrl+a")
    t.type("#336699")
    t.key("Return")
    t.wait_window_gone(COLOUR_DIALOG)
    expect_keyboard_on(t, OPTIONS, "after the colour dialog")
    t.key("shift+Tab", "shift+Tab", "space")  # back to EXIT
    # Yes opens the next message at once: its opener is gone when it closes.
    answer_message(t, OPTIONS, "Save Changes?", then_opener=False)
    answer_message(t, MAIN, "Options saved.")
    t.wait_window_gone(OPTIONS)
    expect_keyboard_on(t, MAIN, "after the options dialog")

    # The criteria dialog, left with &CANCEL.
    t.key("alt+n")
    t.wait_window(CRITERIA)
    expect_keyboard_on(t, CRITERIA, "when it opens")
    t.key("alt+c")
    t.wait_window_gone(CRITERIA)
    expect_keyboard_on(t, MAIN, "after the criteria dialog")

    # PRINT without a printer: a message box.
    t.key("alt+p")
    answer_message(t, MAIN, "printer")

    # The file dialog, cancelled: the same file again.
    t.key("alt+f")
    t.wait_window(FILE_DIALOG, timeout=20)
    expect_keyboard_on(t, FILE_DIALOG, "when it opens")
    t.key("Escape")
    t.wait_window_gone(FILE_DIALOG)
    expect_keyboard_on(t, MAIN, "after the file dialog")

    # The keyboard still works here: E&XIT by its access key alone.
    t.key("alt+x")
    status = t.wait_exit()
    if status != 0:
        raise Failure(f"TARVO ended with status {status}:\n{t.output()}")


def main(binary, workdir, args):
    parser = argparse.ArgumentParser()
    parser.add_argument("--wm")
    opts = parser.parse_args(args)
    fixture = os.path.join(workdir, "sample.bin")
    make_fixture(fixture)
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    with harness.screen("1280x1024x24", wm=opts.wm) as x:
        # No printer: PRINT says so in a message box.
        env = {"CUPS_SERVER": os.path.join(workdir, "no-cups.sock")}
        with harness.Tarvo(binary, x, config_home, extra_env=env, args=(fixture,)) as t:
            session(t)


if __name__ == "__main__":
    harness.run(main)
