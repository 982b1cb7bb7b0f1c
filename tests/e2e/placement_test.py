#!/usr/bin/env python3
"""Where the details window stands, read from the X server: its outer frame
touches the right edge of the screen, and its top is the screen's top or
lines its bottom up with the main window's, on the first opening and on every
later one. Run with --wm openbox under a real window manager (which frames
windows only after they are shown), without it on the bare X server. The
splash is closed with the keyboard alone."""

import argparse
import os
import shutil

import harness
from harness import (DETAILS, MAIN, Failure, Main, choose_file, close_splash_by_keyboard, log,
                     make_fixture, wait_for)

SCREEN = (1280, 1024)


def outer_frame(t, caption):
    """The window's outer rectangle (x, y, width, height) on the screen: the
    client's place less the frame the window manager put round it."""
    found = harness.window_geometry(t, caption)
    if found is None:
        return None
    (x, y, w, h), (left, right, top, bottom) = found
    return (x - left, y - top, w + left + right, h + top + bottom)


def expect_details_at(t, at_top, what):
    def placed():
        main = outer_frame(t, MAIN)
        details = outer_frame(t, DETAILS)
        if main is None or details is None:
            return None
        x, y, w, h = details
        want_y = 0 if at_top else main[1] + main[3] - h
        placed.last = (main, details, want_y)
        return (x + w == SCREEN[0] and y == want_y) and details
    placed.last = None
    try:
        details = wait_for(f"the details window {what}", placed, timeout=10)
    except Failure as e:
        main, details, want_y = placed.last or (None, None, None)
        raise Failure(f"{e}: main window frame {main}, details frame {details}, "
                      f"wanted its right edge at {SCREEN[0]} and its top at {want_y}") from None
    log("details window", what, "at", details)


def session(t, fixture, screens):
    close_splash_by_keyboard(t)
    log("splash closed with Enter")
    choose_file(t, fixture)
    m = Main(t)
    m.wait_label(m.lblRange, "the range label", "1-160")

    details = m.open_details(1, 5)  # the 5th byte of its page: level with the main window
    expect_details_at(t, False, "level with the main window, first opening")
    t.screenshot(screens, "details-first", details)
    m.open_details(1, 100)  # the 100th byte of its page: at the top
    expect_details_at(t, True, "at the top of the screen")
    m.open_details(1, 40)
    expect_details_at(t, False, "level with the main window again")

    # Closed and opened again: a new window, placed by its frame at once.
    t.focus(DETAILS)
    t.key("alt+c")
    t.wait_window_gone(DETAILS)
    m.open_details(1, 150)
    expect_details_at(t, True, "at the top, after it was closed")
    t.screenshot(screens, "details-again", t.wait_window(DETAILS))

    t.exit_by_keyboard(MAIN)


def main(binary, workdir, args):
    parser = argparse.ArgumentParser()
    parser.add_argument("--wm")
    parser.add_argument("--screens")
    opts = parser.parse_args(args)
    for tool in ("xwininfo", "xprop"):
        if shutil.which(tool) is None:
            harness.skip(f"{tool} is not installed (scripts/setup.sh installs x11-utils)")
    fixture = os.path.join(workdir, "sample.bin")
    make_fixture(fixture)
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    with harness.screen(f"{SCREEN[0]}x{SCREEN[1]}x24", wm=opts.wm) as x:
        with harness.Tarvo(binary, x, config_home) as t:
            session(t, fixture, opts.screens)


if __name__ == "__main__":
    harness.run(main)
