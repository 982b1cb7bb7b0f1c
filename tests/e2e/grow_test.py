#!/usr/bin/env python3
"""The main window made larger, through the real program under a window
manager on a 1600 x 1000 screen. At its designed size it shows one page;
maximised (a double-click on its title bar) it shows twelve, the range label
names all of them, Page Down still moves one page, Ctrl+End and Ctrl+Home go
to the last and the first page, F1 opens the keys and Escape closes them;
restored, one page again. Made 1000 x 700 by the window manager, that is the
size the next start opens at."""

import argparse
import os
import shutil

import harness
from harness import MAIN, FILE_DIALOG, Failure, Main, choose_file, close_splash_by_keyboard, log
from harness import wait_for

SCREEN = (1600, 1000)
KEYS = "TARVO Keys and Numbers"
SIZE = 100000


def geometry(t, caption):
    return harness.window_geometry(t, caption)


def double_click_title(t):
    (x, y, w, _), (_, _, top, _) = geometry(t, MAIN)
    if top == 0:
        raise Failure("the main window has no title bar to double-click")
    t.xdo("mousemove", x + w // 2, y - top // 2)
    t.xdo("click", "--repeat", "2", "--delay", "80", "1")


def range_of(first, pages):
    return f"{first}-{min(first + 160 * pages - 1, SIZE)}"


def first_start(t, fixture, screens):
    close_splash_by_keyboard(t)
    choose_file(t, fixture)
    m = Main(t)
    m.wait_label(m.lblRange, "the range label at the designed size", "1-160")
    designed = geometry(t, MAIN)[0]
    log("designed client", designed)

    m.focus()
    double_click_title(t)
    m.wait_label(m.lblRange, "the range label, maximised", range_of(1, 12))
    (x, y, w, h), (left, right, top, bottom) = geometry(t, MAIN)
    if (x - left, y - top, w + left + right, h + top + bottom) != (0, 0) + SCREEN:
        raise Failure(f"maximised, the window's frame is not the screen: {(x, y, w, h)}")
    t.screenshot(screens, "maximised", m.win)

    m.focus()
    t.key("Next")
    m.wait_label(m.lblRange, "the range after Page Down", range_of(161, 12))
    t.key("ctrl+End")
    m.wait_label(m.lblRange, "the range on the last page", "99841-100000")
    m.wait_goto(" 100000")
    t.key("ctrl+Home")
    m.wait_label(m.lblRange, "the range on the first page", range_of(1, 12))
    m.wait_goto("1")

    t.key("F1")
    t.wait_window(KEYS)
    t.focus(KEYS)
    t.key("Escape")
    t.wait_window_gone(KEYS)

    m.focus()
    double_click_title(t)
    m.wait_label(m.lblRange, "the range label, restored", "1-160")
    wait_for("the window at its designed size again",
             lambda: geometry(t, MAIN)[0][2:] == designed[2:])

    t.xdo("search", "--onlyvisible", "--name", "^TARVO  1\\.01$", "windowsize", 1000, 700)
    wait_for("the window at 1000 x 700", lambda: geometry(t, MAIN)[0][2:] == (1000, 700))
    # 944 x 585 pixels of view: two columns of two pages.
    m.wait_label(m.lblRange, "the range label at 1000 x 700", range_of(1, 4))
    t.exit_by_keyboard(MAIN)


def next_start(t):
    close_splash_by_keyboard(t)
    t.wait_window(FILE_DIALOG, timeout=20)
    wait_for("the main window at the size it closed at",
             lambda: geometry(t, MAIN) and geometry(t, MAIN)[0][2:] == (1000, 700))
    t.focus(FILE_DIALOG)
    t.key("Escape")
    t.wait_window_gone(FILE_DIALOG)
    t.exit_by_keyboard(MAIN)


def main(binary, workdir, args):
    parser = argparse.ArgumentParser()
    parser.add_argument("--wm", default="openbox")
    parser.add_argument("--screens")
    opts = parser.parse_args(args)
    for tool in ("xwininfo", "xprop"):
        if shutil.which(tool) is None:
            harness.skip(f"{tool} is not installed (scripts/setup.sh installs x11-utils)")
    fixture = os.path.join(workdir, "large.bin")
    with open(fixture, "wb") as f:
        f.write(bytes(i & 0xFF for i in range(SIZE)))
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    with harness.screen(f"{SCREEN[0]}x{SCREEN[1]}x24", wm=opts.wm) as x:
        with harness.Tarvo(binary, x, config_home) as t:
            first_start(t, fixture, opts.screens)
        with harness.Tarvo(binary, x, config_home) as t:
            next_start(t)


if __name__ == "__main__":
    harness.run(main)
