#!/usr/bin/env python3
"""File names are data, never markup: a file whose name holds an image tag,
and one whose name holds bold tags, are named literally in the file label
once selected, and the file the image tag points at is never opened (the
program runs under strace)."""

import os
import shutil
import time

import harness
from harness import MAIN, Failure, choose_file, close_splash_by_keyboard, log, wait_for

BAIT = "/etc/passwd"


def small_file(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"TARVO")


def expect_literal_label(t, path, screens, name):
    main = t.wait_window(MAIN)
    try:
        label = wait_for("the file label naming the file literally",
                         lambda: t.find(main, role="label", name=path), timeout=20)
    except Failure as e:
        raise Failure(f"{e}; the window holds:\n{t.describe(main)}") from None
    t.screenshot(screens, name, main)
    time.sleep(1 * harness.SCALE)  # the window stays a while, as for a reader
    log("named literally:", label.name)


def main(binary, workdir, args):
    screens = args[args.index("--screens") + 1] if "--screens" in args else None
    if shutil.which("strace") is None:
        harness.skip("strace is not installed (scripts/setup.sh installs it)")
    image_named = os.path.join(workdir, f"<img src={BAIT}>x")
    bold_named = os.path.join(workdir, "<b>big<b>.bin")
    for path in (image_named, bold_named):
        small_file(path)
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
            expect_literal_label(t, image_named, screens, "label-image-name")
            t.focus(MAIN)
            t.key("alt+f")
            choose_file(t, bold_named)
            expect_literal_label(t, bold_named, screens, "label-bold-name")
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
