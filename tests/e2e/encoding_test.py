#!/usr/bin/env python3
"""Text in the encodings files really use, as a new user meets it: "André"
pasted into the criteria dialog and searched as UTF-8 in a UTF-8 file, on
with FIND NEXT and a count; the history keeps the choice across a restart;
a name searched as UTF-16LE, case ignored, in a registry export written the
way a Windows program writes it (byte order mark, CR LF, UTF-16LE)."""

import configparser
import os
import subprocess
import shutil

import harness
from harness import CRITERIA, MAIN, Failure, log, open_file, wait_for

ANDRE = "Andr\u00e9"


def make_utf8_file(path):
    """Plain text lines with "André" five times; returns where each begins."""
    data = bytearray()
    at = []
    for i in range(5):
        data += f"line {i}: nothing to see here, ".encode() * (3 + i)
        at.append(len(data) + 1)
        data += f"{ANDRE} wrote line {i}.\n".encode("utf-8")
    with open(path, "wb") as f:
        f.write(data)
    return at


def make_registry_export(path):
    """A registry export as the system's editor saves it; returns where the
    name's UTF-16LE bytes begin."""
    text = ("Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Vornsys\\Tarvo]\r\n"
            "\"Owner\"=\"Zo\u00eb M\u00fcller\"\r\n"
            "\"Path\"=\"C:\\\\Users\\\\zoe\\\\Documents\"\r\n\r\n")
    data = b"\xff\xfe" + text.encode("utf-16-le")
    with open(path, "wb") as f:
        f.write(data)
    return data.find("M\u00fcller".encode("utf-16-le")) + 1


def paste(t, text):
    """Puts text on the clipboard and pastes it over the search field's text."""
    owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], env=t.env,
                             stdin=subprocess.PIPE)
    owner.communicate(text.encode("utf-8"), timeout=10 * harness.SCALE)
    t.key("ctrl+a")
    t.key("ctrl+v")


def open_criteria(t, m):
    m.focus()
    t.key("alt+n")
    criteria = t.wait_window(CRITERIA)
    t.focus(CRITERIA)
    return criteria


def search_field(t, criteria):
    return t.get(criteria, "the search string field", role="text", name="Search string")


def wait_message(t, expected):
    def box():
        for w in t.windows():
            if t.showing(w) and t.find(w, role="label", name=expected):
                return w
        return None
    found = wait_for(f'the message "{expected}"', box, timeout=20)
    t.click_on(t.get(found, "the message box's OK", role="push button", name="OK"))
    wait_for("the message box to close", lambda: box() is None)
    log("the run ended with:", expected)


def first_run(t, fixture, andre_at, screens):
    m = open_file(t, fixture)
    criteria = open_criteria(t, m)
    t.click_on(search_field(t, criteria))
    paste(t, ANDRE)
    wait_for(f'the field to hold "{ANDRE}"', lambda: t.text(search_field(t, criteria)) == ANDRE)
    # Alt+E reaches the encoding; one step down from Windows-1252 is UTF-8.
    t.key("alt+e")
    t.key("Down")
    wait_for("UTF-8 chosen", lambda: t.find(criteria, role="combo box", name="UTF-8"))
    t.screenshot(screens, "criteria-utf8", criteria)
    t.key("alt+o")
    t.wait_window_gone(CRITERIA)
    m.wait_goto(str(andre_at[0]))
    log(f"{ANDRE} as UTF-8 found at", andre_at[0])

    m.focus()
    t.key("alt+t")
    m.wait_goto(str(andre_at[1]))
    log("FIND NEXT went on to", andre_at[1])

    criteria = open_criteria(t, m)
    t.click_on(t.get(criteria, "Count Occurrences", role="check box", name="Count Occurrences"))
    t.key("alt+o")
    wait_message(t, f"Bottom of data reached. Count = {len(andre_at)}")
    t.exit_by_keyboard(MAIN)


def check_store(config_home):
    path = os.path.join(config_home, "vornsys", "vornsys.ini")
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str
    ini.read(path, encoding="utf-8")
    xr = ini["xr"]
    if xr.get("F1") != "ATDNY" + ANDRE or xr.get("E1") != "UTF-8":
        raise Failure(f"the store does not hold the UTF-8 search:\n{open(path).read()}")
    log("the store holds F1 =", xr["F1"], "and E1 =", xr["E1"])


def second_run(t, fixture, andre_at):
    """The restored entry counts as UTF-8 again: as Windows-1252 it would count 0."""
    m = open_file(t, fixture)
    criteria = open_criteria(t, m)
    wait_for(f'the field to show "{ANDRE}"', lambda: t.text(search_field(t, criteria)) == ANDRE)
    wait_for("UTF-8 restored", lambda: t.find(criteria, role="combo box", name="UTF-8"))
    t.key("alt+o")
    wait_message(t, f"Bottom of data reached. Count = {len(andre_at)}")
    t.exit_by_keyboard(MAIN)


def third_run(t, export, name_at, screens):
    m = open_file(t, export)
    criteria = open_criteria(t, m)
    t.click_on(t.get(criteria, "Count Occurrences", role="check box", name="Count Occurrences"))
    t.click_on(search_field(t, criteria))
    paste(t, "m\u00fcller")
    t.key("alt+e")
    t.key("Home")
    t.key("Down")
    t.key("Down")
    wait_for("UTF-16LE chosen", lambda: t.find(criteria, role="combo box", name="UTF-16LE"))
    t.screenshot(screens, "criteria-utf16le", criteria)
    t.key("alt+o")
    t.wait_window_gone(CRITERIA)
    m.wait_goto(str(name_at))
    log("m\u00fcller as UTF-16LE, case ignored, found at", name_at)
    t.exit_by_keyboard(MAIN)


def main(binary, workdir, args):
    if shutil.which("xclip") is None:
        harness.skip("xclip is not installed (scripts/setup.sh installs it)")
    screens = args[args.index("--screens") + 1] if "--screens" in args else None
    fixture = os.path.join(workdir, "andre.txt")
    andre_at = make_utf8_file(fixture)
    export = os.path.join(workdir, "owner.reg")
    name_at = make_registry_export(export)
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    x = harness.XServer("1300x1000x24")
    try:
        with harness.Tarvo(binary, x, config_home) as t:
            first_run(t, fixture, andre_at, screens)
        check_store(config_home)
        with harness.Tarvo(binary, x, config_home) as t:
            second_run(t, fixture, andre_at)
        with harness.Tarvo(binary, x, config_home) as t:
            third_run(t, export, name_at, screens)
    finally:
        x.stop()


if __name__ == "__main__":
    harness.run(main)
