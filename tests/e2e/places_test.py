#!/usr/bin/env python3
"""Offsets, a mark and the way back through the real program: with offsets
stored as the choice, the labels and the go-to read "0x" offsets; Ctrl+B
marks the byte at the caret, Alt+Left goes back from TOP, and after a
restart F2 finds the mark kept for the file."""

import hashlib
import os
import re

import harness
from harness import MAIN, Failure, Main, close_splash, choose_file, log, make_fixture, wait_for


def view_focused(t, m):
    return m.txtHex.getState().contains(t.pyatspi.STATE_FOCUSED)


def focus_view(t, m):
    """The view by the keyboard, from the go-to entry; the caret stays."""
    for _ in range(14):
        if view_focused(t, m):
            return
        t.key("shift+Tab")
    wait_for("the view to take the focus", lambda: view_focused(t, m))


def first_run(t, fixture):
    close_splash(t)
    choose_file(t, fixture)
    m = Main(t)
    m.wait_label(m.lblFile, "the file label", fixture)
    m.wait_label(m.lblRange, "the range label", "0x000-0x09F")
    if not t.text(m.txtHex).startswith("From      0x000 "):
        raise Failure(f"the headings are no offsets: {t.text(m.txtHex)[:30]!r}")
    # A byte number typed goes to its byte and echoes as its offset.
    m.go_to("701", key="Return")
    m.wait_goto("0x2BC")
    m.wait_label(m.lblRange, "the range label", "0x280-0x31F")
    focus_view(t, m)
    t.key("ctrl+b")
    m.go_to("TOP", key="Return")
    m.wait_label(m.lblRange, "the range label", "0x000-0x09F")
    t.key("alt+Left")
    m.wait_label(m.lblRange, "the range label", "0x280-0x31F")
    log("offsets shown and typed; Alt+Left went back from TOP")
    t.exit_by_keyboard(MAIN)


def second_run(t, fixture):
    close_splash(t)
    choose_file(t, fixture)
    m = Main(t)
    m.wait_label(m.lblRange, "the range label", "0x000-0x09F")
    focus_view(t, m)
    t.key("F2")
    m.wait_label(m.lblRange, "the range label", "0x280-0x31F")
    # The caret stands on the mark: byte 697, offset 0x2B8, where the go-to to
    # 701 put it (the first byte of its group).
    wait_for(f'the view to describe byte 697 (it says "{m.txtHex.description}")',
             lambda: m.txtHex.description.startswith("byte 697,"))
    log("the mark came back after a restart; F2 went to it")
    t.exit_by_keyboard(MAIN)


def main(binary, workdir, args):
    fixture = os.path.join(workdir, "places.bin")
    make_fixture(fixture)
    config_home = os.path.join(workdir, "config")
    ini = os.path.join(config_home, "vornsys", "vornsys.ini")
    os.makedirs(os.path.dirname(ini))
    with open(ini, "w") as f:
        f.write("[xr]\nNumbers=HexOffsets\n")
    with harness.screen() as x:
        with harness.Tarvo(binary, x, config_home) as t:
            first_run(t, fixture)
        key = "M" + hashlib.sha1(fixture.encode()).hexdigest()
        with open(ini) as f:
            stored = f.read()
        st = os.stat(fixture)
        want = f"{key}={st.st_dev} {st.st_ino} {st.st_size} {st.st_mtime_ns} | 697"
        if not re.search("^" + re.escape(want) + "$", stored, re.M):
            raise Failure(f"the mark is not stored as {want!r}:\n{stored}")
        with harness.Tarvo(binary, x, config_home) as t:
            second_run(t, fixture)


if __name__ == "__main__":
    harness.run(main)
