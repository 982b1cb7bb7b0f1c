#!/usr/bin/env python3
"""File names are data, never markup: a file over the size limit whose name
holds an image tag, and one whose name holds bold tags, are named literally
in the message that refuses them, and the file the image tag points at is
never opened (the program runs under strace)."""

import os
import shutil
import time

import harness
from harness import MAIN, Failure, choose_file, close_splash_by_keyboard, log, message_box, wait_for

OVER_LIMIT = 2 ** 31  # one byte past the largest file shown
BAIT = "/etc/passwd"


def refused_message(path):
    return (f'The file "{path}" is too large to browse. TARVO shows files of up to '
            "2,147,483,647 bytes.")


def sparse_file(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.truncate(OVER_LIMIT)


def expect_literal_message(t, path, screens, name):
    expected = refused_message(path)
    try:
        box = wait_for("the message naming the file literally",
                       lambda: message_box(t, expected, exact=True), timeout=20)
    except Failure as e:
        shown = [t.describe(w) for w in t.windows() if t.showing(w)]
        raise Failure(f"{e}; the program shows:\n" + "\n".join(shown)) from None
    t.screenshot(screens, name, box)
    time.sleep(1 * harness.SCALE)  # the box stays up a while, as for a reader
    t.click_on(t.get(box, "the message box's OK", role="push button", name="OK"))
    wait_for("the message box to close", lambda: message_box(t, expected, exact=True) is None)
    log("named literally:", path)


def main(binary, workdir, args):
    screens = args[args.index("--screens") + 1] if "--screens" in args else None
    if shutil.which("strace") is None:
        harness.skip("strace is not installed (scripts/setup.sh installs it)")
    image_named = os.path.join(workdir, f"<img src={BAIT}>x")
    bold_named = os.path.join(workdir, "<b>big<b>.bin")
    for path in (image_named, bold_named):
        sparse_file(path)
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    trace = os.path.join(workdir, "opens.trace")
    # -D: strace runs apart, and the program keeps this process (and its id).
    wrapper = ("strace", "-D", "-f", "-qq", "-e", "trace=open,openat,openat2,creat", "-o", trace)
    x = harness.XServer()
    try:
        with harness.Tarvo(binary, x, config_home, wrapper=wrapper) as t:
            close_splash_by_keyboard(t)
            choose_file(t, image_named)
            expect_literal_message(t, image_named, screens, "message-image-name")
            t.focus(MAIN)
            t.key("alt+f")
            choose_file(t, bold_named)
            expect_literal_message(t, bold_named, screens, "message-bold-name")
            t.exit_by_keyboard(MAIN)
    finally:
        x.stop()
    with open(trace, errors="replace") as f:
        opens = [line.strip() for line in f if f'"{BAIT}"' in line]
    if opens:
        raise Failure(f"{BAIT} was opened {len(opens)} times:\n" + "\n".join(opens[:5]))
    log(f"{BAIT} never opened")


if __name__ == "__main__":
    harness.run(main)
