#!/usr/bin/env python3
"""A seeded random walk of the real program: buttons, Page keys, the wheel,
Ctrl+C, go-to with generated entries, searches with random criteria, the
options, the details window and switches among odd files (empty, one byte,
161 bytes, a FIFO, one deleted while shown, one shrunk while searched, a
sparse file past 4 GiB). After every step: the program lives, no sanitizer
spoke, the range label names the page shown, the buttons are enabled as the
state allows and the settings file parses. The same seed replays the same
walk.

    soak.py PATH_TO_TARVO [--steps N] [--seed S]
"""

import argparse
import configparser
import os
import random
import re
import time

import harness
from harness import (CRITERIA, DETAILS, FILE_DIALOG, MAIN, OPTIONS, PROGRESS, Failure, Main,
                     choose_file, close_splash, log, wait_for)

SANITIZER = re.compile(r"AddressSanitizer|UndefinedBehaviorSanitizer|runtime error:|"
                       r"LeakSanitizer")


class Files:
    """The odd files a walk switches among, made afresh where a step spoils one."""

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder)
        self.path = {name: os.path.join(folder, name) for name in (
            "empty.bin", "one.bin", "b161.bin", "text.bin", "big.bin", "fifo", "deleted.bin",
            "shrunk.bin", "sparse.bin")}
        self.write("empty.bin", b"")
        self.write("one.bin", b"A")
        self.write("b161.bin", bytes(range(161)))
        words = b"needle NEEDLE haystack \x00\x01\xff\xc0\xe0 ab ab abab "
        self.write("text.bin", (words * 200)[:5000])
        self.write("big.bin", bytes(3_000_000) + b"needle")
        os.mkfifo(self.path["fifo"])
        with open(self.path["sparse.bin"], "wb") as f:
            f.truncate(5 * 1024 ** 3)
            f.seek(5 * 1024 ** 3 - 6)
            f.write(b"needle")

    def write(self, name, data):
        with open(self.path[name], "wb") as f:
            f.write(data)

    def fresh(self, name):
        """The file, made again when a step deleted or shrank it."""
        if name == "deleted.bin":
            self.write(name, b"deleted while shown " * 50)
        if name == "shrunk.bin":
            self.write(name, bytes(4_000_000))
        return self.path[name]


class Walk:
    def __init__(self, t, files, config_home, rng):
        self.t = t
        self.files = files
        self.config_home = config_home
        self.rng = rng
        self.m = None

    # ---- reading the main window ----
    def main(self):
        if self.m is None:
            self.m = Main(self.t)
            self.buttons = {}
            for caption in ("SELECT FILE", "DOWN", "UP", "PRINT", "GoTo=>", "Options", "FIND",
                            "FIND NEXT", "Cancel", "EXIT"):
                self.buttons[caption] = self.t.get(self.m.win, caption, role="push button",
                                                   name=caption)
            self.lblSize = self.t.get(self.m.win, "lblSize", role="label",
                                      description="File size in bytes")
        return self.m

    def enabled(self, caption):
        states = self.buttons[caption].getState()
        return states.contains(self.t.pyatspi.STATE_ENABLED)

    def size(self):
        text = self.lblSize.name.strip()
        return int(text) if text else None

    # ---- windows other than the main one ----
    def others(self):
        """Every window showing but the main one; message boxes carry the
        main window's caption too. A window that goes away while it is read
        is left out."""
        found = []
        for w in self.t.windows():
            try:
                if (w is not None and self.t.showing(w)
                        and (w.name != MAIN or w.getRoleName() in ("dialog", "alert"))):
                    found.append((w.getRoleName() != "alert", w))
            except Exception:
                continue
        # Message boxes first: they are modal over the window that asked.
        return [w for _, w in sorted(found, key=lambda pair: pair[0])]

    def dismiss(self, window):
        """Closes a dialog or message box the way its user would."""
        t, name = self.t, window.name
        if name == PROGRESS:
            return
        if name == CRITERIA:
            button = t.find(window, role="push button", name="CANCEL")
        elif name == OPTIONS:
            button = t.find(window, role="push button", name="EXIT")
        elif name == DETAILS:
            button = t.find(window, role="push button", name="Close")
        elif name.startswith("Tarvo: Select"):
            self.close_by_key(name, "Escape")
            return
        else:
            # A message box or a question: any of its buttons.
            buttons = [b for b in t.find_all(window, lambda a: a.getRoleName() == "push button")
                       if t.showing(b) and b.name in ("OK", "Yes", "No", "Cancel", "Close")]
            button = self.rng.choice(buttons) if buttons else None
        if button is not None:
            t.click_on(button)
        else:
            self.close_by_key(name, "Escape")

    def close_by_key(self, caption, key):
        self.t.xdo("search", "--onlyvisible", "--name", "^" + re.escape(caption) + "$",
                   "windowfocus")
        self.t.key(key)

    def settle(self):
        """Waits for a search to end and closes every window the step left open."""
        deadline = time.monotonic() + 120 * harness.SCALE
        quiet = 0
        while True:
            if time.monotonic() > deadline:
                raise Failure("the step does not end; windows: "
                              + ", ".join(repr(w.name) for w in self.others()))
            try:
                others = self.others()
                names = [w.name for w in others]
                # A search's progress window comes up a moment after the
                # criteria dialog closes: quiet means no other window and no
                # search running, twice in a row.
                if not others and not self.enabled("Cancel"):
                    quiet += 1
                    if quiet == 2:
                        return
                    time.sleep(0.3)
                    continue
                quiet = 0
                for w, name in zip(others, names):
                    if name != PROGRESS:
                        self.dismiss(w)
                        break
            except Failure:
                raise
            except Exception:
                pass  # a window went away while it was read
            time.sleep(0.2)

    # ---- the checks after every step ----
    def check(self):
        t, m = self.t, self.main()
        if t.proc.poll() is not None:
            raise Failure(f"TARVO ended (status {t.proc.returncode})")
        if SANITIZER.search(t.output()):
            raise Failure("a sanitizer reported")

        def consistent():
            size = self.size()
            rng = m.lblRange.name
            text = t.text(m.txtHex)
            if size is None:
                return rng == "" and self.state_ok(None)
            if size == 0:
                # An empty file: the range of its one page, "1-0", and no rows.
                return rng == "1-0" and text == "" and self.state_ok(size)
            if rng == "file deleted":
                # A file deleted while shown stays on screen, and nothing
                # that would read it can be pressed.
                want = {"SELECT FILE": True, "Options": True, "EXIT": True, "Cancel": False,
                        "DOWN": False, "UP": False, "GoTo=>": False, "FIND": False,
                        "FIND NEXT": False}
                return text != "" and all(self.enabled(c) == v for c, v in want.items())
            if rng == "" or text == "":
                # A page that could not be read (the file was deleted or cut
                # short) is not shown, and no range claims one.
                return rng == "" and text == "" and self.state_ok(size)
            # A file cut short while shown says so until the next page change.
            rng = rng.removeprefix("shrank ")
            first, last = (int(v) for v in rng.split("-"))
            froms = re.findall(r"From (\d{10}) ", text)
            tos = re.findall(r"To (\d{10}) ", text)
            return (froms and int(froms[0]) == first and int(tos[-1]) == last
                    and (first - 1) % 160 == 0 and last == min(first + 159, size)
                    and self.state_ok(size))
        try:
            wait_for("the window to agree with its state", consistent, timeout=5)
        except Failure:
            enabled = {c: self.enabled(c) for c in self.buttons}
            raise Failure(f"range {m.lblRange.name!r}, size {self.size()}, buttons {enabled}, "
                          f"view {t.text(m.txtHex)[:200]!r}") from None
        ini = os.path.join(self.config_home, "vornsys", "vornsys.ini")
        if os.path.exists(ini):
            parser = configparser.ConfigParser(interpolation=None, strict=False)
            parser.optionxform = str
            parser.read(ini)
            for key in ("Backround", "Text"):
                int(parser["xr"][key])

    def state_ok(self, size):
        """The buttons as the state allows, no search running."""
        several = size is not None and size > 160
        want = {"SELECT FILE": True, "Options": True, "EXIT": True, "Cancel": False,
                "DOWN": several, "UP": several, "GoTo=>": several, "FIND": size is not None}
        return all(self.enabled(c) == v for c, v in want.items())

    # ---- the steps ----
    def focus_main(self):
        try:
            self.t.focus(MAIN)
        except Failure:
            # Once more after whatever window came up late has been closed.
            log("the main window did not take the focus; windows:",
                [(w.name, w.getRoleName()) for w in self.t.windows() if w is not None])
            self.settle()
            self.t.focus(MAIN)

    def step_button(self):
        caption = self.rng.choice(["DOWN", "UP", "PRINT", "GoTo=>", "FIND NEXT", "Options"])
        if self.enabled(caption):
            self.t.click_on(self.buttons[caption])
            if caption == "Options":
                self.options_change()
        return caption

    def step_page_keys(self):
        self.focus_main()
        keys = [self.rng.choice(["Next", "Prior"]) for _ in range(self.rng.randint(1, 4))]
        self.t.key(*keys)
        return " ".join(keys)

    def step_wheel(self):
        x, y = self.t.centre(self.m.txtHex)
        self.t.move(x, y)
        button = self.rng.choice([4, 5])
        self.t.xdo("click", "--repeat", self.rng.randint(1, 5), "--delay", "30", button)
        return f"wheel {'up' if button == 4 else 'down'}"

    def step_copy(self):
        self.focus_main()
        x, y = self.t.centre(self.m.txtHex)
        self.t.click(x + self.rng.randint(-200, 200), y + self.rng.randint(-80, 80))
        self.t.key("ctrl+c")
        return "ctrl+c"

    def goto_text(self):
        size = self.size() or 0
        r = self.rng
        kind = r.randrange(6)
        if kind == 0:
            return str(max(0, size + r.randint(-3, 3)))
        if kind == 1:
            return str(r.randint(-2, 3))
        if kind == 2:
            return r.choice(["top", "BOT", "Mid", " mid ", "TOPx", "b o t"])
        if kind == 3:
            return r.choice(["", " ", "12a", "-5", "+7", "1e3", "0x10", "٣", "1 2", "½"])
        if kind == 4:
            return r.choice(["2147483647", "2147483648", "4294967296", "9" * 30,
                             "0" * 25 + "1", "9223372036854775807"])
        return str(r.randint(1, max(1, size)))

    def step_goto(self):
        text = self.goto_text()
        t = self.t
        self.focus_main()
        t.click_on(self.m.txtGoTo)
        t.key("ctrl+a", "BackSpace")
        if text:
            t.type(text)
        t.key("alt+g" if self.enabled("GoTo=>") else "Return")
        return f"go to {text!r}"

    def search_text(self, hex_mode):
        r = self.rng
        if hex_mode:
            return r.choice(["6E6565646C65", "00", "0", "zz", "ff ff", "4142" * 60, "  00  "])
        return r.choice(["needle", "NEEDLE", "ab", "a", " ", "x" * 101, "€", "haystack",
                         "nope-never", "A"])

    def step_search(self):
        t = self.t
        if not self.enabled("FIND"):
            return "no search: FIND is disabled (no file, or the file was deleted)"
        self.focus_main()
        t.key("alt+n")
        criteria = t.wait_window(CRITERIA)
        t.focus(CRITERIA)
        hex_mode = self.rng.random() < 0.3
        t.click_on(t.get(criteria, "the mode", role="radio button",
                         name="HEX" if hex_mode else "ASCII"))
        direction = self.rng.choice(["Top Down", "Bottom Up", "Current Down", "Current Up"])
        t.click_on(t.get(criteria, direction, role="radio button", name=direction))
        for box in ("Match Case", "Count Occurrences"):
            if self.rng.random() < 0.4:
                t.click_on(t.get(criteria, box, role="check box", name=box))
        combo = t.get(criteria, "the search combo box", role="combo box")
        t.click_on(t.get(combo, "the search string field", role="text", name="Search string"))
        t.key("ctrl+a", "BackSpace")
        text = self.search_text(hex_mode)
        t.type(text)
        t.key("alt+o")
        return f"search {'hex' if hex_mode else 'text'} {text[:20]!r} {direction}"

    def options_change(self):
        t = self.t
        options = t.wait_window(OPTIONS)
        t.focus(OPTIONS)
        choice = self.rng.choice(["BACKROUND", "TEXT", "SAVE", "EXIT"])
        t.click_on(t.get(options, choice, role="push button", name=choice))
        if choice in ("BACKROUND", "TEXT"):
            # The colour dialog, left by the keyboard: Enter takes the colour
            # it offers, Escape keeps the old one.
            chooser = wait_for("the colour dialog", lambda: [
                w for w in self.others() if w.name.startswith("Tarvo: Select")])
            self.close_by_key(chooser[0].name, self.rng.choice(["Return", "Escape"]))

    def step_details(self):
        t, m = self.t, self.m
        if not self.size():
            return "details (no file)"
        box = m.txtHex.queryText().getCharacterExtents(16, t.pyatspi.DESKTOP_COORDS)
        k = self.rng.randrange(min(160, self.size()))
        column = 9 * (k % 32 // 8) + k % 8
        x = box[0] + column * box[2] + max(box[2] // 2, 1)
        y = box[1] + 4 * (k // 32) * box[3] + max(box[3] // 2, 1)
        self.focus_main()
        t.move(x, y)
        t.click(x, y)
        t.click(x, y, repeat=2)
        if self.rng.random() < 0.5:
            # The details window steps its byte by key and copies a value.
            time.sleep(0.3)
            if any(w.name == DETAILS for w in self.others()):
                t.focus(DETAILS)
                keys = [self.rng.choice(["Left", "Right", "Up", "Down", "Home", "End", "Tab",
                                         "ctrl+c"]) for _ in range(self.rng.randint(1, 6))]
                t.key(*keys)
                return f"details of place {k}, then {' '.join(keys)}"
        return f"details of place {k}"

    def step_file(self):
        name = self.rng.choice(list(self.files.path))
        path = self.files.fresh(name)
        self.focus_main()
        self.t.key("alt+f")
        choose_file(self.t, path)
        if name == "deleted.bin":
            time.sleep(0.3)
            os.unlink(path)
        return f"file {name}"

    def step_shrink(self):
        """A search over a file that is cut short while it runs."""
        path = self.files.fresh("shrunk.bin")
        self.focus_main()
        self.t.key("alt+f")
        choose_file(self.t, path)
        self.settle()
        self.focus_main()
        self.t.key("alt+n")
        criteria = self.t.wait_window(CRITERIA)
        self.t.focus(CRITERIA)
        combo = self.t.get(criteria, "the search combo box", role="combo box")
        self.t.click_on(self.t.get(combo, "the search string field", role="text",
                                   name="Search string"))
        self.t.key("ctrl+a", "BackSpace")
        self.t.type("never there")
        self.t.key("alt+o")
        time.sleep(self.rng.uniform(0, 0.5))
        if self.rng.random() < 0.3:
            # Or the search is cancelled while it runs.
            if self.enabled("Cancel"):
                self.t.click_on(self.buttons["Cancel"])
            return "search cancelled"
        os.truncate(path, self.rng.choice([0, 1, 500, 100_000]))
        return "search while the file shrinks"

    def run(self, steps):
        self.main()
        kinds = [(self.step_button, 6), (self.step_page_keys, 4), (self.step_wheel, 3),
                 (self.step_copy, 2), (self.step_goto, 6), (self.step_search, 4),
                 (self.step_details, 2), (self.step_file, 3), (self.step_shrink, 1)]
        actions = [k for k, w in kinds for _ in range(w)]
        for n in range(1, steps + 1):
            action = self.rng.choice(actions)
            log(f"step {n}: {action.__name__}")
            what = action()
            self.settle()
            self.check()
            log(f"step {n} done: {what}")


def main(binary, workdir, args):
    parser = argparse.ArgumentParser()
    parser.add_argument("--steps", type=int, default=300)
    parser.add_argument("--seed", type=int, default=None)
    opts = parser.parse_args(args)
    seed = opts.seed if opts.seed is not None else random.SystemRandom().randrange(2 ** 32)
    print(f"soak seed: {seed} (replay with --seed {seed})", flush=True)
    files = Files(os.path.join(workdir, "files"))
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    x = harness.XServer("1300x1000x24")
    env = {"ASAN_OPTIONS": "detect_leaks=0:abort_on_error=1",
           "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1"}
    try:
        with harness.Tarvo(binary, x, config_home, extra_env=env,
                           args=[files.path["text.bin"]]) as t:
            close_splash(t)
            walk = Walk(t, files, config_home, random.Random(seed))
            try:
                walk.run(opts.steps)
            except Failure as e:
                raise Failure(f"{e} (seed {seed})") from None
            t.exit_by_keyboard(MAIN)
            if SANITIZER.search(t.output()):
                raise Failure(f"a sanitizer reported at the end (seed {seed})")
        log(f"{opts.steps} steps clean, seed {seed}")
    finally:
        x.stop()


if __name__ == "__main__":
    harness.run(main)
