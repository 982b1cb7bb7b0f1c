#!/usr/bin/env python3
"""E&XIT during a count over a file of 2^31 - 1 bytes of text (on /dev/shm),
named on the command line: the count is cancelled, nothing more is shown, and
the program ends with status 0. The log gives the time from the key to the
program's end, and the same for a program at rest, to compare.

Usage: close_during_run_test.py TARVO"""

import os
import tempfile
import threading
import time

import harness
from harness import CRITERIA, MAIN, PROGRESS, Failure, Main, close_splash, log, wait_for

SIZE = 2 ** 31 - 1
LINE = b"the file of bytes to search in a window\n"


def make_text(path):
    block = LINE * ((4 << 20) // len(LINE))
    with open(path, "wb") as f:
        while f.tell() + len(block) <= SIZE:
            f.write(block)
        f.write(block[:SIZE - f.tell()])


def main(binary, workdir, args):
    if not os.path.isdir("/dev/shm"):
        harness.skip("no /dev/shm")
    with tempfile.TemporaryDirectory(dir="/dev/shm", prefix="tarvo-e2e-") as shm:
        path = os.path.join(shm, "text.txt")
        try:
            make_text(path)
        except OSError as e:
            harness.skip(f"/dev/shm holds no file of 2^31 - 1 bytes: {e}")
        config_home = os.path.join(workdir, "config")
        os.makedirs(config_home)
        x = harness.XServer()
        try:
            for step in (count_then_exit, exit_at_rest):
                with harness.Tarvo(binary, x, config_home, args=(path,)) as t:
                    close_splash(t)
                    m = Main(t)
                    m.wait_label(m.lblFile, "the file label", path)
                    step(t, m)
        finally:
            x.stop()


def count_then_exit(t, m):
    """A count of "e", the text's commonest letter, from the top; E&XIT while
    its progress window shows."""
    m.focus()
    t.key("alt+n")
    criteria = t.wait_window(CRITERIA)
    count = t.get(criteria, "Count Occurrences", role="check box", name="Count Occurrences")
    t.focus(CRITERIA)  # the search string field has the focus
    t.key("ctrl+a")
    t.type("e")
    t.click_on(count)
    t.key("Return")
    t.wait_window(PROGRESS)
    t.focus(MAIN)
    if t.window(PROGRESS) is None:
        raise Failure("the count ended before E&XIT could be pressed")
    log(f"E&XIT during the count: the program ended {timed_exit(t)}")


def exit_at_rest(t, m):
    t.focus(MAIN)
    log(f"E&XIT at rest: the program ended {timed_exit(t)}")


def timed_exit(t):
    """E&XIT by its access key; the program must end with status 0. Says how
    soon it ended after the key was sent: 100 ms of that is the button's
    press, which Qt shows that long before the click."""
    ended = {}

    def reap():  # a blocking wait: the end is seen at once
        ended["status"] = t.proc.wait()
        ended["at"] = time.monotonic()
    reaper = threading.Thread(target=reap, daemon=True)
    reaper.start()
    before = time.monotonic()
    t.xdo("key", "alt+x")
    sent = time.monotonic()
    reaper.join(20 * harness.SCALE)
    if "status" not in ended:
        raise Failure(f"TARVO did not end within {20 * harness.SCALE:.0f} s")
    if ended["status"] != 0:
        raise Failure(f"TARVO ended with status {ended['status']}:\n{t.output()}")
    return (f"{1000 * (ended['at'] - sent):.0f} ms after xdotool sent the key "
            f"({1000 * (ended['at'] - before):.0f} ms after xdotool started)")

if __name__ == "__main__":
    harness.run(main)
