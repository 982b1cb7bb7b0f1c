#!/usr/bin/env python3
"""The ways in from the desktop, with the built program: a file named on the
command line (shown, a directory), a file dropped on the main
window from another program, Ctrl+C of a group read back from the clipboard,
and the view used from the keyboard: its accessible description names the
byte at the caret, and Enter opens the details of that byte.

Usage: desktop_test.py TARVO DRAG_SOURCE"""

import os
import shutil
import subprocess
import time

import harness
from harness import (DETAILS, FILE_DIALOG, MAIN, Failure, Main, close_splash, log, message_box,
                     wait_for)

SIZE = 1000


def make_counting(path, size=SIZE):
    """Byte n of the file (counted from 1) has the value (n - 1) mod 256."""
    with open(path, "wb") as f:
        f.write(bytes((i & 0xFF) for i in range(size)))


def file_dialog_name(t):
    dialog = t.wait_window(FILE_DIALOG, timeout=20)
    field = t.get(dialog, "the file name field", role="text", name="File name:")
    return dialog, t.text(field)


def start(binary, x, workdir, name, *args):
    config_home = os.path.join(workdir, "config-" + name)
    os.makedirs(config_home, exist_ok=True)
    return harness.Tarvo(binary, x, config_home, args=args)


def command_line_good(binary, x, workdir, good):
    with start(binary, x, workdir, "good", good) as t:
        close_splash(t)
        m = Main(t)
        m.wait_label(m.lblFile, "the file label", good)
        m.wait_label(m.lblRange, "the range label", "1-160")
        m.wait_goto("1")
        if t.window(FILE_DIALOG) is not None:
            raise Failure("the file dialog opened although the named file was shown")
        log("a file on the command line is shown without the file dialog")
        keyboard_and_clipboard(t, m)
        t.exit_by_keyboard(MAIN)


def keyboard_and_clipboard(t, m):
    # Go to byte 200: page 161-320, the group of bytes 193 to 200 selected,
    # the caret at its first byte, 193, whose value is 0xC0 (À).
    t.click_on(m.txtGoTo)
    t.key("ctrl+a")
    t.type("200")
    t.key("alt+g")
    m.wait_label(m.lblRange, "the range label", "161-320")
    expected = "byte 193, C0 hex, 192, \u00c0"
    wait_for(f'the view to describe the caret as "{expected}" '
             f'(it says "{m.txtHex.description}")',
             lambda: m.txtHex.description == expected)
    log("the view describes its caret:", expected)

    # Back into the view by the keyboard (the caret stays), then Ctrl+C.
    def view_focused():
        return m.txtHex.getState().contains(t.pyatspi.STATE_FOCUSED)
    for _ in range(14):
        if view_focused():
            break
        t.key("shift+Tab")
        time.sleep(0.1)
    wait_for("the view to take the focus", view_focused)
    t.key("ctrl+c")
    hex_pairs = "C0 C1 C2 C3 C4 C5 C6 C7"

    def clipboard():
        out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=t.env,
                             capture_output=True, text=True, timeout=10 * harness.SCALE)
        return out.stdout
    wait_for(f'the clipboard to hold "{hex_pairs}"', lambda: clipboard() == hex_pairs)
    log("Ctrl+C put the group on the clipboard:", hex_pairs)

    # The first Enter after the selection opens the details of the caret's byte.
    t.key("Return")
    details = t.wait_window(DETAILS)
    grid = t.get(details, "the details grid", role="table", name="Byte details")
    table = grid.queryTable()
    wait_for("the details to show byte 193 first", lambda: table.getColumnHeader(1).name == "193")
    headers = [table.getColumnHeader(c).name for c in range(1, table.nColumns)]
    if headers != [str(n) for n in range(193, 201)]:
        raise Failure(f"the details grid's column headers are {headers}")
    rows = [table.getRowHeader(r).name for r in range(table.nRows)]
    if rows != ["Byte#=>", "Ascii=>", "Hex=>", "Dec=>", "Oct=>", "Bin=>"]:
        raise Failure(f"the details grid's row headers are {rows}")
    log("Enter opened the details of bytes 193-200; the grid's headers are", rows)


def command_line_refused(binary, x, workdir, path, message):
    """A refused file: the message (if any), then the file dialog as at every
    start, holding the named file; the window stays as at start-up."""
    with start(binary, x, workdir, os.path.basename(path), path) as t:
        close_splash(t)
        if message:
            box = wait_for(f'the message "{message}"', lambda: message_box(t, message),
                           timeout=20)
            t.click_on(t.get(box, "the message box's OK", role="push button", name="OK"))
        dialog, name = file_dialog_name(t)
        if message is None and any(t.showing(w) and w.getRoleName() == "alert"
                                   for w in t.windows()):
            raise Failure("a message box showed for a silently refused file")
        if name != os.path.basename(path.rstrip("/")):
            raise Failure(f'the file dialog holds "{name}", not the named file')
        # A cancel returns the remembered name, as after any accepted choice:
        # the same file is tried, and refused, once more.
        t.focus(FILE_DIALOG)
        t.key("Escape")
        t.wait_window_gone(FILE_DIALOG)
        if message:
            box = wait_for(f'the message "{message}" again', lambda: message_box(t, message),
                           timeout=20)
            t.click_on(t.get(box, "the message box's OK", role="push button", name="OK"))
            wait_for("the message box to close", lambda: message_box(t, message) is None)
        m = Main(t)
        if m.lblFile.name != "":
            raise Failure(f'the refused file was selected: "{m.lblFile.name}"')
        log("refused on the command line:", path, "then the file dialog opened")
        t.exit_by_keyboard(MAIN)


def drop(binary, drag_source, x, workdir, first, dropped):
    source = None
    try:
        with start(binary, x, workdir, "drop", first) as t:
            close_splash(t)
            m = Main(t)
            m.wait_label(m.lblFile, "the file label", first)
            source = subprocess.Popen([drag_source, dropped], env=t.env, stdout=subprocess.PIPE,
                                      stderr=subprocess.STDOUT, text=True)
            wait_for("the drag source's window",
                     lambda: t.xdo("search", "--onlyvisible", "--name",
                                   "^TARVO test drag source$").stdout.strip())
            # Press in the source, move over the main window's view in steps (the
            # drag follows motion), release there.
            t.move(1060, 760)
            t.xdo("mousedown", "1")
            tx, ty = t.centre(m.txtHex)
            for i in range(1, 21):
                t.move(1060 + (tx - 1060) * i // 20, 760 + (ty - 760) * i // 20)
                time.sleep(0.05)
            time.sleep(0.3)
            t.xdo("mouseup", "1")
            m.wait_label(m.lblFile, "the file label", dropped)
            out, _ = source.communicate(timeout=20 * harness.SCALE)
            if out.strip() != "dropped":
                raise Failure(f"the drag source reports the drop as {out!r}")
            m.wait_label(m.lblRange, "the range label", "1-160")
            log("a file dropped on the main window is shown:", dropped)
            t.exit_by_keyboard(MAIN)
    finally:
        if source is not None and source.poll() is None:
            source.kill()
            source.wait(10)


def main(binary, workdir, args):
    if len(args) != 1:
        raise Failure("usage: desktop_test.py TARVO DRAG_SOURCE")
    drag_source = os.path.abspath(args[0])
    if shutil.which("xclip") is None:
        harness.skip("xclip is not installed (scripts/setup.sh installs it)")
    good = os.path.join(workdir, "counting.bin")
    make_counting(good)
    other = os.path.join(workdir, "other.bin")
    make_counting(other, 300)
    folder = os.path.join(workdir, "folder")
    os.makedirs(folder)

    x = harness.XServer()
    try:
        command_line_good(binary, x, workdir, good)
        command_line_refused(binary, x, workdir, folder, None)
        drop(binary, drag_source, x, workdir, good, other)
    finally:
        x.stop()


if __name__ == "__main__":
    harness.run(main)
