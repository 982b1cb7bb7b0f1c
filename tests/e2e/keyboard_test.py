#!/usr/bin/env python3
"""A whole use of TARVO by keyboard alone, as a user who cannot see the screen
makes it: past the splash, a file opened through the file dialog, a page on
and back, a go-to, a search and FIND NEXT, a count with its message, the
details of the byte at the caret, the keys window, the options dialog with a
change saved, a long count cancelled, and EXIT. Only keys are pressed and
text typed: nothing is clicked and no window is given the focus by the test.

After every step the title of the active window and the control with the
focus (its role and name) are read back through the accessibility bus and
compared with what the user should have: each window opens with the focus
on its first useful control, a message box on its default button, and a
closed window hands the keyboard back to the one that opened it. What a
screen reader queries is read too: the progress window's percentage as a
value, the details window's grids as tables with row and column headers,
and the end of a search as it is announced.

Run with --wm openbox under a window manager, without it on the bare X server."""

import argparse
import os
import re
import tempfile

import harness
from harness import (AB_AT, CRITERIA, DETAILS, FILE_DIALOG, MAIN, NEEDLE_AT, OPTIONS, PROGRESS,
                     SPLASH, Failure, Main, log, make_fixture, wait_for)

KEYS = "TARVO Keys and Numbers"
OPTIONS_MESSAGES = "TARVO Options"
BYTE_NUMBERS = "Byte numbers from 1 (decimal)"
OFFSETS = "Offsets from 0 (hex)"
# Bytes of real data (no holes, which a search skips) that a count takes
# long enough over to be watched and cancelled.
LONG = 2 ** 31 - 1


def active_window(t):
    """The program's showing window that is active, or None."""
    for w in t.windows():
        if w is not None and t.showing(w) and w.getState().contains(t.pyatspi.STATE_ACTIVE):
            return w
    return None


def focused_control(t, window):
    """The control of window that has the keyboard focus, or None: the
    outermost focusable one that says it has it, or inside a combo box its
    edit field. (A message box's button row says it has the focus too, and
    the view's items for the byte at the caret, inside the view.)"""
    states = t.pyatspi

    def walk(acc, depth):
        if acc is None or depth > 10:
            return None
        state = acc.getState()
        if (depth > 0 and state.contains(states.STATE_FOCUSED)
                and state.contains(states.STATE_FOCUSABLE) and acc.getRoleName() != "combo box"):
            return acc
        if depth > 0 and acc.getRoleName() in ("list", "tree", "table", "tree table"):
            return None
        for i in range(acc.childCount):
            found = walk(acc.getChildAtIndex(i), depth + 1)
            if found is not None:
                return found
        return None
    return walk(window, 0)


def reading(t):
    """(title and role of the active window, role and name of its focused
    control), as a screen reader tells them; None where there is none."""
    w = active_window(t)
    if w is None:
        return None, None, None, None
    c = focused_control(t, w)
    return (w.name, w.getRoleName(), c.getRoleName() if c is not None else None,
            c.name if c is not None else None)


def told(found):
    title, kind, role, name = found
    if title is None:
        return "no window of the program active"
    control = f"[{role}] {name!r}" if role is not None else "no control"
    return f"the {kind} {title!r} active, the focus on {control}"


class Walk:
    """Checks what each step leaves the user, and keeps it for the log."""

    def __init__(self, t):
        self.t = t
        self.readings = []

    def expect(self, step, title, role, name, kind=None, timeout=5.0):
        """Waits until the window titled title (of the role kind, unless None)
        is active with the focus on the control [role] name."""
        t = self.t
        last = [(None, None, None, None)]

        def there():
            last[0] = reading(t)
            got_title, got_kind, got_role, got_name = last[0]
            return (got_title == title and (kind is None or got_kind == kind)
                    and got_role == role and got_name == name)
        try:
            wait_for(step, there, timeout=timeout, interval=0.1)
        except Failure:
            want = f"the {kind or 'window'} {title!r} active, the focus on [{role}] {name!r}"
            where = t.xdo("getwindowfocus").stdout.strip()
            raise Failure(f"{step}: expected {want}; found {told(last[0])} "
                          f"(the X input focus is on window {where or 'none'})") from None
        self.readings.append((step, title, f"[{role}] {name!r}"))
        log(f"{step}: {title!r}, [{role}] {name!r}")

    def summary(self):
        log("read back, step by step:")
        for step, title, control in self.readings:
            log(f"  {step:<40} | {title:<30} | {control}")


def announced(t, m, text):
    """The main window's announcement of a search's end reads text."""
    def says():
        note = t.find(m.win, role="notification")
        return note is not None and note.name == text
    wait_for(f'the announcement "{text}"', says)


def message(t, text):
    """The showing message box that says text, or None."""
    for w in t.windows():
        if w is not None and w.getRoleName() == "alert" and t.showing(w):
            if t.find_all(w, lambda a: a.getRoleName() == "label" and a.name == text):
                return w
    return None


def caret_byte(m):
    """The byte number the view's description names: "byte 5, ..."."""
    found = re.match(r"byte (\d+),", m.txtHex.description or "")
    return int(found.group(1)) if found else None


def choose_by_keyboard(t, walk, step, path):
    """The file dialog, open: its name field has the focus; the path typed
    over its text and Enter (twice where the completer takes the first)."""
    t.wait_window(FILE_DIALOG, timeout=20)
    walk.expect(step, FILE_DIALOG, "text", "File name:")
    harness.type_file_name(t, FILE_DIALOG, path)


def check_table(t, window, name, columns, column_headers, row_headers):
    """The grid named name is a table of columns columns whose column and
    row headers (index: text) read as given, both as the header's
    description and as the name of its header object."""
    table = t.get(window, f'the table "{name}"', role="table", name=name).queryTable()
    if table.nColumns != columns:
        raise Failure(f'the details window\'s table "{name}" has {table.nColumns} columns, '
                      f'expected {columns}')
    problems = []
    for axis, wanted in (("Column", column_headers), ("Row", row_headers)):
        for i, want in wanted.items():
            described = getattr(table, f"get{axis}Description")(i)
            header = getattr(table, f"get{axis}Header")(i)
            header_name = header.name if header is not None else None
            if described != want or header_name != want:
                problems.append(f"{axis.lower()} {i}: described {described!r}, "
                                f"header {header_name!r}, expected {want!r}")
    if problems:
        raise Failure(f'the details window\'s table "{name}" misreads its headers:\n  '
                      + "\n  ".join(problems))
    log(f'the table "{name}": {table.nColumns} columns, {table.nRows} rows, headers read')
    return table


def open_and_move(t, walk, fixture):
    """Past the splash, the file opened, paged, and a byte gone to."""
    t.wait_window(SPLASH, timeout=20)
    # The drawing that Enter presses is a button to the user: a reader says so.
    walk.expect("the splash shows", SPLASH, "push button", "Continue")
    t.key("Return")
    t.wait_window_gone(SPLASH)
    choose_by_keyboard(t, walk, "the file dialog opens", fixture)
    m = Main(t)
    m.wait_label(m.lblFile, "the file label", fixture)
    m.wait_label(m.lblRange, "the range label", "1-160")
    walk.expect("the file is shown", MAIN, "text", "Byte view")

    for key, shown in (("Next", "161-320"), ("Prior", "1-160")):
        t.key(key)
        m.wait_label(m.lblRange, "the range label", shown)
        walk.expect(f"{key} pages to {shown}", MAIN, "text", "Byte view")

    # Ctrl+G selects the entry's text: what is typed replaces it.
    t.key("ctrl+g")
    walk.expect("Ctrl+G", MAIN, "text", "Go to byte number")
    t.type(str(NEEDLE_AT))
    t.key("Return")
    m.wait_label(m.lblRange, "the range label", "641-800")
    m.wait_goto(str(NEEDLE_AT))
    walk.expect(f"Enter in the go-to entry ({NEEDLE_AT})", MAIN, "text", "Go to byte number")
    return m


def search(t, walk, m):
    """FIND, FIND NEXT, and a count with its message. The access keys leave
    the focus where it was: in the go-to entry."""
    t.key("alt+n")
    t.wait_window(CRITERIA)
    walk.expect("FIND (Alt+N)", CRITERIA, "text", "Search string")
    t.type("ab")
    t.key("alt+o")
    t.wait_window_gone(CRITERIA)
    m.wait_label(m.lblRange, "the range label", "1-160")
    announced(t, m, f"found at byte {AB_AT[0]}")
    walk.expect(f"OK (Alt+O): found at {AB_AT[0]}", MAIN, "text", "Go to byte number")

    t.key("alt+t")
    m.wait_label(m.lblRange, "the range label", "321-480")
    announced(t, m, f"found at byte {AB_AT[1]}")
    walk.expect(f"FIND NEXT (Alt+T): found at {AB_AT[1]}", MAIN, "text", "Go to byte number")

    # Count Occurrences has no access key: Tab reaches it from the text
    # entry. The count's message keeps the progress window open at its end,
    # where its percentage is read. (A run over this file is over before it
    # could be read sooner: the long run below reads it on the way.)
    t.key("alt+n")
    t.wait_window(CRITERIA)
    walk.expect("FIND again", CRITERIA, "text", "Search string")
    t.key("Tab")
    walk.expect("Tab", CRITERIA, "check box", "Count Occurrences")
    t.key("space", "alt+o")
    end = f"Bottom of data reached. Count = {len(AB_AT)}"
    wait_for(f'the message "{end}"', lambda: message(t, end), timeout=20)
    walk.expect("the count's message", MAIN, "push button", "OK", kind="alert")
    progress = t.window(PROGRESS)
    if progress is None:
        raise Failure("the progress window is not open while the count's message shows")
    bar = t.get(progress, "the progress bar", role="progress bar", name="Search progress")
    value = bar.queryValue()
    if (value.currentValue, value.minimumValue, value.maximumValue) != (100, 0, 100):
        raise Failure(f"at the count's end the progress bar's value is {value.currentValue} "
                      f"of {value.minimumValue}..{value.maximumValue}, expected 100 of 0..100")
    t.key("Return")
    wait_for(f'the message "{end}" to close', lambda: message(t, end) is None)
    t.wait_window_gone(PROGRESS, timeout=20)
    walk.expect("Enter on OK", MAIN, "text", "Go to byte number")


def details(t, walk, m):
    """Back to the view, Right, and Enter: the details of the byte at the
    caret, its grids read as tables; Escape closes the window."""
    for _ in range(14):
        now = reading(t)
        if now[2:] == ("text", "Byte view"):
            break
        t.key("shift+Tab")
        wait_for(f"Shift+Tab to move the focus from {told(now)}", lambda: reading(t) != now)
    walk.expect("Shift+Tab to the view", MAIN, "text", "Byte view")
    before = wait_for("the view to describe the byte at its caret", lambda: caret_byte(m))
    t.key("Right")
    byte = before + 1
    try:
        wait_for(f"Right to move the caret to byte {byte}", lambda: caret_byte(m) == byte)
    except Failure as e:
        raise Failure(f'{e}: the view says "{m.txtHex.description}"') from None
    t.key("Return")
    window = t.wait_window(DETAILS)
    # The window opens on Close, as it always has; its tables are read
    # without moving the keyboard to them.
    walk.expect(f"Enter on byte {byte}", DETAILS, "push button", "Close")
    group = (byte - 1) // 8 * 8 + 1
    check_table(t, window, "Byte details", 9, {i + 1: str(group + i) for i in range(8)},
                {0: "Byte#=>", 1: "Ascii=>", 2: "Hex=>", 3: "Dec=>", 4: "Oct=>", 5: "Bin=>"})
    values = check_table(t, window, f"Values at byte {byte}", 3,
                         {1: "Little-endian", 2: "Big-endian"}, {})
    rows = [values.getRowDescription(r) for r in range(values.nRows)]
    if "UInt8" not in rows or "Int32" not in rows:
        raise Failure(f"the values table's row headers lack UInt8 or Int32: {rows}")
    t.key("Escape")
    t.wait_window_gone(DETAILS)
    walk.expect("Escape in the details", MAIN, "text", "Byte view")

    t.key("F1")
    t.wait_window(KEYS)
    walk.expect("F1", KEYS, "text", "Keys and numbers")
    t.key("Escape")
    t.wait_window_gone(KEYS)
    walk.expect("Escape in the keys window", MAIN, "text", "Byte view")


def options(t, walk, m):
    """Offsets chosen by the keyboard; Escape (EXIT) asks to save them, Yes
    saves them and says so."""
    t.key("alt+o")
    window = t.wait_window(OPTIONS)
    walk.expect("Options (Alt+O)", OPTIONS, "push button", "EXIT")
    t.key("Tab", "Tab", "Tab", "Tab")
    walk.expect("Tab four times", OPTIONS, "radio button", BYTE_NUMBERS)
    t.key("Down")
    walk.expect("Down", OPTIONS, "radio button", OFFSETS)
    offsets = t.get(window, OFFSETS, role="radio button", name=OFFSETS)
    if not offsets.getState().contains(t.pyatspi.STATE_CHECKED):
        raise Failure(f'Down moved the focus to "{OFFSETS}" without choosing it')
    t.key("Escape")
    wait_for('the question "Save Changes?"', lambda: message(t, "Save Changes?"))
    walk.expect("Escape after a change", OPTIONS_MESSAGES, "push button", "Yes", kind="alert")
    t.key("Return")
    wait_for('the message "Options saved."', lambda: message(t, "Options saved."))
    walk.expect("Enter on Yes", OPTIONS_MESSAGES, "push button", "OK", kind="alert")
    t.key("Return")
    t.wait_window_gone(OPTIONS)
    m.wait_label(m.lblRange, "the range label", "0x140-0x1DF")
    walk.expect("Enter on OK: offsets shown", MAIN, "text", "Byte view")


def long_count(t, walk, m, path):
    """The last search (a count of "ab") again over a file of LONG bytes:
    while it runs the keyboard is still the user's, the progress window
    tells its percentage as a value, and Alt+C cancels the run."""
    t.key("alt+f")
    choose_by_keyboard(t, walk, "SELECT FILE (Alt+F)", path)
    m.wait_label(m.lblFile, "the file label", path)
    walk.expect("the long file is shown", MAIN, "text", "Byte view")
    t.key("alt+n")
    t.wait_window(CRITERIA)
    walk.expect("FIND over the long file", CRITERIA, "text", "Search string")
    t.key("alt+o")
    progress = t.wait_window(PROGRESS, timeout=20)
    bar = t.get(progress, "the progress bar", role="progress bar", name="Search progress")
    value = bar.queryValue()
    if not (0 <= value.currentValue < 100 and (value.minimumValue, value.maximumValue) == (0, 100)):
        raise Failure(f"during the long count the progress bar's value is {value.currentValue} "
                      f"of {value.minimumValue}..{value.maximumValue}, expected under 100 "
                      f"of 0..100")
    log(f"during the long count the progress bar's value is {value.currentValue} of 0..100")
    # The keyboard is somewhere a key reaches: on a control of the main
    # window, where it was, and Alt+C (Cancel) works.
    walk.expect("the long count runs", MAIN, "text", "Byte view")
    t.key("alt+c")
    try:
        t.wait_window_gone(PROGRESS, timeout=10)
    except Failure:
        raise Failure("Alt+C did not cancel the long count: its progress window is still "
                      "open 10 s later") from None
    if message(t, "Bottom of data reached. Count = 0"):
        raise Failure("the long count ran to its end: Alt+C did not cancel it")
    walk.expect("Cancel (Alt+C)", MAIN, "text", "Byte view")


def write_long_file(folder):
    path = os.path.join(folder, "long.txt")
    block = b"-" * (4 << 20)
    with open(path, "wb") as f:
        while f.tell() + len(block) <= LONG:
            f.write(block)
        f.write(block[:LONG - f.tell()])
    return path


def main(binary, workdir, args):
    parser = argparse.ArgumentParser()
    parser.add_argument("--wm")
    opts = parser.parse_args(args)
    fixture = os.path.join(workdir, "keyboard.bin")
    make_fixture(fixture)
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    # In memory where there is room for it.
    memory = "/dev/shm" if os.path.isdir("/dev/shm") else workdir
    with tempfile.TemporaryDirectory(dir=memory, prefix="tarvo-e2e-") as folder:
        try:
            long_file = write_long_file(folder)
        except OSError as e:
            harness.skip(f"{memory} holds no file of {LONG} bytes: {e}")
        with harness.screen("1280x1024x24", wm=opts.wm) as x:
            with harness.Tarvo(binary, x, config_home) as t:
                # Listened to as a screen reader listens: the program then
                # hands every key to the accessibility bus first, and keys
                # reach it late (a window closed by a key must still hand the
                # keyboard back).
                t.pyatspi.Registry.registerEventListener(lambda event: None, "window:activate")
                walk = Walk(t)
                m = open_and_move(t, walk, fixture)
                search(t, walk, m)
                details(t, walk, m)
                options(t, walk, m)
                long_count(t, walk, m, long_file)
                walk.summary()
                t.key("alt+x")
                status = t.wait_exit()
                if status != 0:
                    raise Failure(f"TARVO ended with status {status} after Alt+X:\n{t.output()}")
                log("Alt+X ended the program")


if __name__ == "__main__":
    harness.run(main)
