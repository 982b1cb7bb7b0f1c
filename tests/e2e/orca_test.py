#!/usr/bin/env python3
"""What a blind user hears, from the screen reader Orca itself: Orca runs on
the private X server and accessibility bus with its speech and braille off
and its debug log on, and every phrase it would have spoken is read back from
that log.

A file named on the command line is shown, the caret is moved five bytes
right and one row down, a page is turned and a text is searched for: each
move must be said as one phrase with the byte's number, its hex digits apart
and its character (a blank as "space", a control code with none), the new
page as its range, the search's end as the byte it found; and no move may be
heard as the lone characters and digits of the view's text.

Without Orca on the machine (or when it does not start here), or with
--no-orca, the same phrases are checked through the accessibility bus: the
names of the objects that take the focus and of the notifications that show,
which is what Orca speaks. The view's text is not heard that way, so its
bits are looked for only in Orca's log. Without Orca the test reports itself
skipped once the bus has said every phrase."""

import argparse
import contextlib
import os
import re
import shutil
import signal
import subprocess

import harness
from harness import MAIN, Failure, log, wait_for

SIZE = 1000
FOUND_AT = 613  # the only "NEEDLE" in the file
# The bytes the caret passes, by byte number, and the first of page 2.
BYTES = {1: 0x2D, 2: 0x41, 3: 0x20, 4: 0x0A, 5: 0xA1, 6: 0x37, 38: 0x7A, 161: 0x50}

# Each key from the caret on byte 1 of the first page, and what is said then
# (a new page's range may be followed by the caret's byte on it).
STEPS = (
    ("Right", ("byte 2, hex 4 1, A",)),
    ("Right", ("byte 3, hex 2 0, space",)),
    ("Right", ("byte 4, hex 0 A",)),
    ("Right", ("byte 5, hex A 1, \u00a1",)),
    ("Right", ("byte 6, hex 3 7, 7",)),
    ("Down", ("byte 38, hex 7 A, z",)),
    ("Page_Down", ("bytes 161 to 320", "bytes 161 to 320, byte 161, hex 5 0, P")),
)
FOUND = f"found at byte {FOUND_AT}"

# What a move must not be heard as, besides any piece of the view's text: a
# lone character or blank, or digits and hex digits.
STRAY = re.compile(r"\s*(\S?|[0-9A-Fa-f]+( [0-9A-Fa-f]+)*|space|blank|new ?line|white space)\s*",
                   re.IGNORECASE)

# Orca writes its debug log through a buffer that is emptied only when it
# fills: read while Orca runs, the log would end some way behind what Orca
# has done. Orca is started through this, which writes each line out at once.
ORCA_LAUNCHER = """
import runpy, sys
from orca import debug
plain = debug.println
def println(*args, **kwargs):
    plain(*args, **kwargs)
    if debug.debugFile:
        debug.debugFile.flush()
debug.println = println
sys.argv = sys.argv[1:]
runpy.run_path(sys.argv[0], run_name="__main__")
"""
# A phrase in Orca's log, then the voice it would be spoken in; a long phrase
# goes on over lines indented past the time stamp.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)? ?(?:\{|None\b|$)", re.S | re.M)


def make_fixture(path):
    data = bytearray(b"-" * SIZE)
    for n, value in BYTES.items():
        data[n - 1] = value
    data[FOUND_AT - 1:FOUND_AT - 1 + 6] = b"NEEDLE"
    with open(path, "wb") as f:
        f.write(bytes(data))


def says(line, phrase):
    """Whether the line holds the phrase whole: no letter or digit, nor a
    further part of a phrase (", ..."), runs on from either end."""
    return re.search(r"(?<!\w)" + re.escape(phrase) + r"(?![\w,])", line) is not None


def keep_desktop_settings_private():
    """Settings that the accessibility bus's launcher and Orca store (Orca
    switches the desktop's accessibility on) are kept in memory: services
    that the session bus starts from now on get no other place to write."""
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "UpdateActivationEnvironment",
                  GLib.Variant("(a{ss})", ({"GSETTINGS_BACKEND": "memory"},)),
                  None, Gio.DBusCallFlags.NONE, 10000, None)


class Orca:
    """Orca on the X server, with default settings from a folder of its own,
    its speech and braille off and its debug log in a file. After start-up,
    reason says why it is not running, or is None."""

    def __init__(self, x, workdir):
        self.proc = None
        self.reason = None
        self.log_path = os.path.join(workdir, "orca-debug.out")
        self.out_path = os.path.join(workdir, "orca-output.txt")
        program = shutil.which("orca")
        if program is None:
            self.reason = "orca is not installed (scripts/setup.sh installs it)"
            return
        with open(program, "rb") as f:
            first = f.readline().decode(errors="replace")
        python = first[2:].strip() if first.startswith("#!") else "python3"
        home = os.path.join(workdir, "orca-home")
        os.makedirs(home)
        env = dict(os.environ, DISPLAY=x.display, HOME=home, GSETTINGS_BACKEND="memory",
                   XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"))
        env.pop("WAYLAND_DISPLAY", None)
        # Not --replace: that would end every Orca of this user on the machine.
        command = [*python.split(), "-c", ORCA_LAUNCHER, program,
                   "--user-prefs", os.path.join(home, "prefs"),
                   "--disable", "speech", "--disable", "braille", "--disable", "sound",
                   "--debug-file", self.log_path]
        self.out = open(self.out_path, "w")
        self.proc = subprocess.Popen(command, env=env, stdout=self.out, stderr=subprocess.STDOUT,
                                     start_new_session=True)
        log("started orca, pid", self.proc.pid)
        try:
            wait_for("Orca to listen to the accessibility bus", self.ready, timeout=40)
        except Failure as e:
            self.stop()
            self.reason = f"{e}; it wrote:\n{self.output()[-2000:]}"

    def ready(self):
        if self.proc.poll() is not None:
            raise Failure(f"orca ended with status {self.proc.returncode}")
        return "ORCA: Starting ATSPI registry" in self.debug_text()

    def debug_text(self):
        try:
            with open(self.log_path, errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def output(self):
        with open(self.out_path, errors="replace") as f:
            return f.read()

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def spoken(self):
        """Each phrase Orca would have spoken so far, in order."""
        return [re.sub(r"\n {18}", "\n", m.group(1)) for m in SPEECH.finditer(self.debug_text())]

    def stop(self):
        """Ends Orca as a signal would (it then closes its log), killed when
        it does not end within a bound."""
        if self.proc is None:
            return
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(15 * harness.SCALE)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait(10)
        self.out.close()


class BusEar:
    """What a screen reader is told through the accessibility bus: the name
    of each object that takes the focus and of each notification that shows."""

    EVENTS = ("object:state-changed:focused", "object:state-changed:showing")

    def __init__(self):
        import pyatspi
        from gi.repository import Atspi, GLib
        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.heard = []
        # With listeners, the bus library keeps what it read of each object
        # and updates it from events, which arrive only while the main loop
        # runs; the harness reads states between those times.
        pyatspi.Registry.getDesktop(0).set_cache_mask(Atspi.Cache.NONE)
        for event in self.EVENTS:
            pyatspi.Registry.registerEventListener(self.hear, event)

    def hear(self, event):
        with contextlib.suppress(Exception):  # the object may be gone by now
            if not event.detail1:
                return
            if event.type == "object:state-changed:focused":
                self.heard.append(event.source.name or "")
            elif event.source.getRoleName() == "notification":
                self.heard.append("notification " + (event.source.name or ""))

    def spoken(self):
        while self.context.pending():
            self.context.iteration(False)
        return list(self.heard)

    def stop(self):
        for event in self.EVENTS:
            self.pyatspi.Registry.deregisterEventListener(self.hear, event)


def wait_said(ear, phrases, since, what, timeout=10.0):
    """Waits until a phrase that holds one of `phrases` (or the one phrase)
    is spoken after the first `since` ones; returns the number of phrases up
    to it."""
    phrases = (phrases,) if isinstance(phrases, str) else phrases

    def heard():
        lines = ear.spoken()
        for i in range(since, len(lines)):
            if any(says(lines[i], phrase) for phrase in phrases):
                return i + 1
        return None
    try:
        return wait_for(" or ".join(f'"{p}"' for p in phrases) + f" to be spoken {what}", heard,
                        timeout)
    except Failure as e:
        gone = ""
        if isinstance(ear, Orca) and not ear.running():
            gone = f" (Orca ended with status {ear.proc.returncode})"
        raise Failure(f"{e}{gone}; spoken meanwhile:\n  "
                      + "\n  ".join(map(repr, ear.spoken()[since:]))) from None


def session(t, ear, fixture):
    """The moves and the search; returns the faults after which the session
    can go on."""
    problems = []
    # The file named on the command line; the splash closed with Enter.
    harness.close_splash_by_keyboard(t)
    m = harness.Main(t)
    m.wait_label(m.lblFile, "the file label", fixture)
    m.wait_label(m.lblRange, "the range label", "1-160")
    wait_for("the view to have the focus",
             lambda: m.txtHex.getState().contains(t.pyatspi.STATE_FOCUSED))
    if isinstance(ear, Orca):
        # Orca follows a window from the time it is told that it is active.
        wait_said(ear, MAIN, 0, "when the main window shows", timeout=20)
    start = len(ear.spoken())
    log("at the start: " + " | ".join(map(repr, ear.spoken())))

    view_text = t.text(m.txtHex)
    marks = []
    for key, phrases in STEPS:
        marks.append(len(ear.spoken()))
        t.key(key)
        wait_said(ear, phrases, marks[-1], f"after {key}")
    moves_end = len(ear.spoken())
    lines = ear.spoken()
    for (key, _), since, until in zip(STEPS, marks, marks[1:] + [moves_end]):
        log(f"{key}: " + " | ".join(map(repr, lines[since:until])))
    view_text += "\n" + t.text(m.txtHex)
    # A new page selects its first byte's character, as a page change always
    # has; Orca reads out that selection, and only that, on Page Down. So may
    # it the end of the group the file's go-to selected, at the first Right
    # that ends it: the character the caret comes to.
    allowed = {marks[-1] + i for i, line in enumerate(lines[marks[-1]:moves_end])
               if line.strip() == chr(BYTES[161])}
    allowed |= {marks[0] + i for i, line in enumerate(lines[marks[0]:marks[1]])
                if line.strip() == chr(BYTES[2])}
    stray = [line for i, line in enumerate(ear.spoken()[start:moves_end], start)
             if (STRAY.fullmatch(line) or line.strip() in view_text) and i not in allowed]
    if stray:
        problems.append("the moves were also heard as bits of the view's text: "
                        + ", ".join(map(repr, stray)))

    m.search("NEEDLE", "Top Down", count=False)
    try:
        found = wait_said(ear, FOUND, moves_end, "at the search's end", timeout=20)
        log("the search: " + " | ".join(map(repr, ear.spoken()[moves_end:found])))
    except Failure as e:
        problems.append(str(e))
    return problems


def main(binary, workdir, args):
    parser = argparse.ArgumentParser()
    parser.add_argument("--no-orca", action="store_true",
                        help="hear the phrases through the accessibility bus only")
    opts = parser.parse_args(args)
    fixture = os.path.join(workdir, "heard.bin")
    make_fixture(fixture)
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    keep_desktop_settings_private()
    with harness.screen() as x:
        ear = None
        reason = "--no-orca"
        if not opts.no_orca:
            orca = Orca(x, workdir)
            if orca.running():
                ear = orca
            else:
                reason = orca.reason
                print(f"Orca cannot run here: {reason}", flush=True)
        if ear is None:
            log("the phrases are heard through the accessibility bus")
            ear = BusEar()
        try:
            with harness.Tarvo(binary, x, config_home, args=(fixture,)) as t:
                problems = session(t, ear, fixture)
                if problems:
                    raise Failure("\n".join(problems))
                t.exit_by_keyboard(MAIN)
        except Failure:
            if isinstance(ear, Orca):
                ear.stop()
                print("Orca said:\n  " + "\n  ".join(map(repr, ear.spoken())), flush=True)
            raise
        finally:
            ear.stop()
    if not isinstance(ear, Orca) and not opts.no_orca:
        harness.skip(f"Orca could not run ({reason.splitlines()[0]}); the same phrases "
                     "were heard through the accessibility bus")


if __name__ == "__main__":
    harness.run(main)
