#!/usr/bin/env python3
"""The settings store and the criteria dialog as a new user meets them:
a FIFO or a link to a device in place of the settings file, a history entry
in a system-wide file, a stored colour outside 24 bits, and a retyped
history text searched with other options."""

import os
import stat

import harness
from harness import (AB_AT, CRITERIA, FILE_DIALOG, MAIN, OPTIONS, Failure, Main, close_splash, log,
                     make_fixture, message_box, open_file, wait_for)


def device_for_link(workdir):
    """A character device to point the settings file at. Run as root, a
    program that replaced the node behind the link would replace the
    system's own, so root gets a private node of the same kind."""
    if os.geteuid() != 0:
        return "/dev/zero"
    path = os.path.join(workdir, "zero")
    os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 5))
    return path


def special_store(binary, x, workdir, kind):
    """Starts with a FIFO or a link to a device as the settings file: one
    critical message, then the program runs and ends; the node is untouched."""
    config_home = os.path.join(workdir, "config-" + kind)
    ini = os.path.join(config_home, "vornsys", "vornsys.ini")
    os.makedirs(os.path.dirname(ini))
    if kind == "fifo":
        os.mkfifo(ini)
    else:
        os.symlink(device_for_link(workdir), ini)
    before = os.lstat(ini)
    with harness.Tarvo(binary, x, config_home) as t:
        box = wait_for("the message about the settings file",
                       lambda: message_box(t, "not a regular file"), timeout=20)
        t.click_on(t.get(box, "the message box's OK", role="push button", name="OK"))
        close_splash(t)
        t.wait_window(FILE_DIALOG, timeout=20)
        t.focus(FILE_DIALOG)
        t.key("Escape")
        t.wait_window_gone(FILE_DIALOG)
        Main(t)  # the main window is up, with its controls
        t.exit_by_keyboard(MAIN)
    after = os.lstat(ini)
    if (after.st_mode, after.st_ino) != (before.st_mode, before.st_ino):
        raise Failure(f"the {kind} in place of the settings file was replaced")
    if os.listdir(os.path.dirname(ini)) != ["vornsys.ini"]:
        raise Failure(f"files were left beside the {kind}: {os.listdir(os.path.dirname(ini))}")
    log(kind, "in place of the settings file: one message, left untouched")


def own_store_only(binary, x, workdir, fixture):
    """Backround=-1 stored: Options then EXIT asks nothing and leaves the file
    as it was; a system-wide entry is not listed; typing an older history
    text with Count Occurrences ticked counts."""
    config_home = os.path.join(workdir, "config-own")
    ini = os.path.join(config_home, "vornsys", "vornsys.ini")
    os.makedirs(os.path.dirname(ini))
    content = b"[xr]\nBackround=-1\nText=0\nF1=ATDNNxyz\nF2=ATDNNab\n"
    with open(ini, "wb") as f:
        f.write(content)
    system = os.path.join(workdir, "system")
    os.makedirs(os.path.join(system, "vornsys"))
    with open(os.path.join(system, "vornsys", "vornsys.ini"), "w") as f:
        f.write("[xr]\nF3=ATDNNsystem-wide\n")
    with harness.Tarvo(binary, x, config_home, extra_env={"XDG_CONFIG_DIRS": system}) as t:
        m = open_file(t, fixture)

        m.focus()
        t.key("alt+o")
        options = t.wait_window(OPTIONS)
        t.click_on(t.get(options, "EXIT", role="push button", name="EXIT"))
        t.wait_window_gone(OPTIONS, timeout=5)
        with open(ini, "rb") as f:
            if f.read() != content:
                raise Failure("Options and EXIT changed the settings file")
        log("Backround=-1: Options, EXIT asks nothing, the file is unchanged")

        m.focus()
        t.key("alt+n")
        criteria = t.wait_window(CRITERIA)
        t.focus(CRITERIA)
        combo = t.get(criteria, "the search combo box", role="combo box")
        lst = t.get(combo, "the combo box's list", role="list")
        items = [lst.getChildAtIndex(i).name for i in range(lst.childCount)]
        if items != ["xyz", "ab"]:
            raise Failure(f"the history list holds {items}, expected ['xyz', 'ab']")
        log("the list holds only the user's entries:", items)

        t.click_on(t.get(criteria, "Count Occurrences", role="check box", name="Count Occurrences"))
        t.click_on(t.get(combo, "the search string field", role="text", name="Search string"))
        t.key("ctrl+a")
        t.type("ab")
        t.key("Return")
        expected = f"Bottom of data reached. Count = {len(AB_AT)}"
        box = wait_for(f'the message "{expected}"', lambda: message_box(t, expected), timeout=20)
        t.click_on(t.get(box, "the message box's OK", role="push button", name="OK"))
        wait_for("the message box to close", lambda: message_box(t, expected) is None)
        log("a retyped history text was searched with the options shown:", expected)

        t.exit_by_keyboard(MAIN)


def main(binary, workdir, args):
    fixture = os.path.join(workdir, "sample.bin")
    make_fixture(fixture)
    x = harness.XServer("1300x1000x24")
    try:
        for kind in ("fifo", "device link"):
            special_store(binary, x, workdir, kind)
        own_store_only(binary, x, workdir, fixture)
    finally:
        x.stop()


if __name__ == "__main__":
    harness.run(main)
