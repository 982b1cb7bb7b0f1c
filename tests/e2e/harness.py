"""Drives the built TARVO as a person would: a private X server, real key
presses and clicks through xdotool, and what the windows show read back
through the accessibility bus (AT-SPI).

Run inside `dbus-run-session` so that the accessibility bus is private to the
test. Every wait is bounded; TARVO_E2E_TIMEOUT_SCALE stretches the bounds for
slow builds (sanitizers).

It also holds what several test scripts share: the windows' captions, the
session's file, message boxes, and the steps past the splash and through the
file dialog to the main window.
"""

import contextlib
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SCALE = float(os.environ.get("TARVO_E2E_TIMEOUT_SCALE", "1"))
SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests


class Failure(Exception):
    pass


def log(*args):
    print("[e2e]", *args, flush=True)


def skip(reason):
    print(f"SKIPPED: {reason}", flush=True)
    sys.exit(SKIP)


def require_tools():
    for tool in ("Xvfb", "xdotool", "dbus-daemon"):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed (scripts/setup.sh installs it)")
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        raise Failure("no session bus: run this script inside dbus-run-session")
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        skip("python3-pyatspi is not installed for this python (scripts/setup.sh installs it)")


def wait_for(what, predicate, timeout=10.0, interval=0.05):
    """Polls predicate() until it returns something true; errors count as
    'not yet' (a window may vanish while it is read)."""
    deadline = time.monotonic() + timeout * SCALE
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except Exception as e:  # AT-SPI raises on objects that went away
            last_error = e
        if time.monotonic() > deadline:
            extra = f" (last error: {last_error})" if last_error else ""
            raise Failure(f"timed out after {timeout * SCALE:.0f} s waiting for {what}{extra}")
        time.sleep(interval)


class XServer:
    """An Xvfb on the first free display, found by Xvfb itself (-displayfd)."""

    def __init__(self, size="1280x1024x24"):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(left, 0))
            if not ready:
                self.stop()
                raise Failure("Xvfb did not report its display within 30 s")
            chunk = os.read(read_end, 16)
            if not chunk:
                self.stop()
                raise Failure("Xvfb exited before it reported its display")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        log("X server on", self.display, size)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(10)


class Tarvo:
    """One run of the program on the given X server."""

    def __init__(self, binary, xserver, config_home, extra_env=None, log_path=None, args=(),
                 wrapper=()):
        import pyatspi
        self.pyatspi = pyatspi
        self.x = xserver
        env = dict(os.environ)
        env.update({
            "DISPLAY": xserver.display,
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "XDG_CONFIG_HOME": config_home,
        })
        env.pop("WAYLAND_DISPLAY", None)
        env.update(extra_env or {})
        self.env = env
        # Qt's accessibility bridge reports places in device-independent
        # pixels; X input wants the screen's.
        self.scale = float(env.get("QT_SCALE_FACTOR", "1"))
        # Start the accessibility bus before the program, so that Qt finds it
        # at start-up instead of waiting for it to appear.
        pyatspi.Registry.getDesktop(0).childCount
        self.log_path = log_path or os.path.join(config_home, "tarvo.log")
        self.log_file = open(self.log_path, "w")
        # A wrapper (a tracer) must exec the program in this process, so that
        # its process id is the program's.
        self.proc = subprocess.Popen([*wrapper, binary, *args], env=env, stdout=self.log_file,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        log("started", binary, "pid", self.proc.pid)

    # ---- as a context: `with Tarvo(...) as t:` ----
    def __enter__(self):
        return self

    def __exit__(self, kind, error, trace):
        """Shows what the program wrote when a check failed; ends it in any case."""
        if kind is not None and issubclass(kind, Failure):
            print(self.output())
        self.kill()
        return False

    # ---- process ----
    def exit_by_keyboard(self, main_caption):
        """E&XIT by its access key in the main window; the program must end
        with status 0."""
        self.focus(main_caption)
        self.key("alt+x")
        status = self.wait_exit()
        if status != 0:
            raise Failure(f"TARVO ended with status {status}:\n{self.output()}")

    def wait_exit(self, timeout=20.0):
        try:
            return self.proc.wait(timeout * SCALE)
        except subprocess.TimeoutExpired:
            raise Failure(f"TARVO did not end within {timeout * SCALE:.0f} s")

    def kill(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait(10)
        self.log_file.close()

    def output(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    # ---- accessibility tree ----
    def app(self):
        if self.proc.poll() is not None:
            raise Failure(f"TARVO ended (status {self.proc.returncode}):\n{self.output()}")
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            try:
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == self.proc.pid:
                    return app
            except Exception:
                continue  # an earlier run that the registry still lists
        return None

    def windows(self):
        app = self.app()
        return [app.getChildAtIndex(i) for i in range(app.childCount)] if app else []

    def window(self, caption):
        for w in self.windows():
            if w is not None and w.name == caption and self.showing(w):
                return w
        return None

    def wait_window(self, caption, timeout=15.0):
        return wait_for(f'the window "{caption}"', lambda: self.window(caption), timeout)

    def wait_window_gone(self, caption, timeout=15.0):
        wait_for(f'the window "{caption}" to close', lambda: self.window(caption) is None, timeout)

    def showing(self, acc):
        return acc.getState().contains(self.pyatspi.STATE_SHOWING)

    def find_all(self, root, predicate, max_depth=8):
        """Every descendant for which predicate holds; the contents of lists,
        trees and tables (the file dialog's, the grid's) are not walked."""
        found = []
        prune = {"list", "tree", "table", "tree table"}

        def walk(acc, depth):
            if acc is None or depth > max_depth:
                return
            if predicate(acc):
                found.append(acc)
            if depth > 0 and acc.getRoleName() in prune:
                return
            for i in range(acc.childCount):
                walk(acc.getChildAtIndex(i), depth + 1)

        walk(root, 0)
        return found

    def find(self, root, role=None, name=None, description=None):
        def match(acc):
            return ((role is None or acc.getRoleName() == role)
                    and (name is None or acc.name == name)
                    and (description is None or acc.description == description))
        hits = self.find_all(root, match)
        return hits[0] if hits else None

    def get(self, root, what, **criteria):
        try:
            return wait_for(what, lambda: self.find(root, **criteria))
        except Failure as e:
            raise Failure(f"{e}; the window holds:\n{self.describe(root)}") from None

    def describe(self, root, max_depth=6):
        """The tree under root, one line a node, for failure messages."""
        lines = []

        def walk(acc, depth):
            try:
                e = self.extents(acc)
                lines.append("  " * depth + f"[{acc.getRoleName()}] {acc.name!r}"
                             + (f" ({acc.description!r})" if acc.description else "")
                             + f" at {e.x},{e.y} {e.width}x{e.height}"
                             + ("" if self.showing(acc) else " hidden"))
                if depth < max_depth and acc.getRoleName() not in {"list", "tree", "table"}:
                    for i in range(acc.childCount):
                        walk(acc.getChildAtIndex(i), depth + 1)
            except Exception as e:
                lines.append("  " * depth + f"<gone: {e}>")
        walk(root, 0)
        return "\n".join(lines)

    def text(self, acc):
        t = acc.queryText()
        return t.getText(0, t.characterCount)

    def extents(self, acc):
        return acc.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)

    def centre(self, acc):
        e = self.extents(acc)
        return e.x + e.width // 2, e.y + e.height // 2

    # ---- X input ----
    def xdo(self, *args, timeout=15.0):
        try:
            return subprocess.run(["xdotool", *map(str, args)], env=self.env,
                                  capture_output=True, text=True, timeout=timeout * SCALE)
        except subprocess.TimeoutExpired:
            raise Failure(f"xdotool {' '.join(map(str, args))} did not finish")

    def focus(self, caption, timeout=15.0):
        """Gives the window the X input focus (there is no window manager to
        do it) and waits until the program reports it active."""
        pattern = "^" + re.escape(caption) + "$"

        def focused():
            self.xdo("search", "--onlyvisible", "--name", pattern, "windowfocus")
            w = self.window(caption)
            return w is not None and w.getState().contains(self.pyatspi.STATE_ACTIVE)
        wait_for(f'the window "{caption}" to take the focus', focused, timeout, interval=0.2)

    def key(self, *keys):
        self.xdo("key", "--delay", "60", *keys)

    def type(self, text):
        self.xdo("type", "--delay", "40", text)

    def move(self, x, y):
        # No --sync: it waits forever when the pointer is already there. The X
        # server handles the move before the next request of the same client.
        self.xdo("mousemove", round(x * self.scale), round(y * self.scale))

    def click(self, x, y, repeat=1):
        self.move(x, y)
        self.xdo("click", "--repeat", repeat, "--delay", "80", "1")

    def click_on(self, acc, repeat=1):
        x, y = self.centre(acc)
        self.click(x, y, repeat)

    def screenshot(self, folder, name, acc):
        """Saves what the screen shows of a window as folder/name.png, for a
        person to look at; needs ImageMagick's import (skipped without it)."""
        if not folder:
            return
        if shutil.which("import") is None:
            log("no screenshot: ImageMagick's import is not installed")
            return
        os.makedirs(folder, exist_ok=True)
        e = self.extents(acc)
        s = self.scale
        geometry = f"{round(e.width * s)}x{round(e.height * s)}+{round(e.x * s)}+{round(e.y * s)}"
        path = os.path.join(folder, name + ".png")
        subprocess.run(["import", "-display", self.x.display, "-window", "root", "-crop",
                        geometry, path], check=True, timeout=30 * SCALE, env=self.env)
        log("screenshot", path)


def window_geometry(t, caption):
    """The visible window's client (x, y, width, height) and the frame the
    window manager put round it (left, right, top, bottom), read from the X
    server; None while no single window has the caption."""
    found = t.xdo("search", "--onlyvisible", "--name", "^" + caption.replace(".", r"\.") + "$")
    ids = found.stdout.split()
    if len(ids) != 1:
        return None
    info = subprocess.run(["xwininfo", "-id", ids[0]], env=t.env, capture_output=True,
                          text=True, timeout=15).stdout
    values = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    client = (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
              int(values["Width"]), int(values["Height"]))
    extents = subprocess.run(["xprop", "-id", ids[0], "_NET_FRAME_EXTENTS"], env=t.env,
                             capture_output=True, text=True, timeout=15).stdout
    frame = (0, 0, 0, 0)
    if "=" in extents:
        frame = tuple(int(v) for v in extents.split("=")[1].split(","))
    return client, frame


# The program's windows, by their captions.
MAIN = "TARVO  1.01"
FILE_DIALOG = "Select File For TARVO Session"
CRITERIA = "TARVO Search Criteria"
DETAILS = "Tarvo Details ..."
OPTIONS = "Tarvo Options ..."
SPLASH = "Welcome to TARVO"
PROGRESS = "Tarvo Search in Progress ..."

# The file of a session: NEEDLE once, "ab" three times, dashes around them.
SIZE = 1000
NEEDLE_AT = 701  # byte number of the first byte of "NEEDLE"
AB_AT = (101, 401, 901)  # "ab" three times: the count


def make_fixture(path):
    data = bytearray(b"-" * SIZE)
    data[NEEDLE_AT - 1:NEEDLE_AT - 1 + 6] = b"NEEDLE"
    for at in AB_AT:
        data[at - 1:at + 1] = b"ab"
    with open(path, "wb") as f:
        f.write(bytes(data))


def message_box(t, text, exact=False):
    """The showing window with a label that reads text (or, unless exact,
    holds it), or None."""
    def says(a):
        return a.getRoleName() == "label" and (a.name == text if exact else text in (a.name or ""))
    for w in t.windows():
        if t.showing(w) and t.find_all(w, says):
            return w
    return None


def close_splash(t):
    """Clicks the splash's lower drawing, found by its place: it sits at the
    screen's top left, 232,368 and 201 x 49 pixels at 96 dpi."""
    def lower_drawing():
        for w in t.windows():
            hits = t.find_all(w, lambda a: (lambda e: (e.x, e.y, e.width, e.height)
                                            == (232, 368, 201, 49))(t.extents(a))
                              and t.showing(a))
            if hits:
                return hits[0]
        return None
    try:
        picture = wait_for("the splash's lower drawing", lower_drawing, timeout=20)
    except Failure as e:
        raise Failure(f"{e}; the program shows:\n"
                      + "\n".join(t.describe(w) for w in t.windows())) from None
    t.click_on(picture)


def close_splash_by_keyboard(t):
    """Enter on the splash, whose lower drawing has the focus."""
    t.wait_window(SPLASH, timeout=20)
    t.focus(SPLASH)
    t.key("Return")
    t.wait_window_gone(SPLASH)


def choose_file(t, path):
    dialog = t.wait_window(FILE_DIALOG, timeout=20)
    name_field = t.get(dialog, "the file name field", role="text", name="File name:")
    t.focus(FILE_DIALOG)
    t.click_on(name_field)
    type_file_name(t, FILE_DIALOG, path)


def type_file_name(t, caption, path):
    """In a file dialog whose name field has the keyboard: the path typed
    over the field's text, and Enter until the dialog closes."""
    t.key("ctrl+a")
    t.type(path)
    t.key("Return")
    try:
        t.wait_window_gone(caption, timeout=5)
    except Failure:
        # The name field's completer may have taken the first Enter.
        t.key("Return")
        t.wait_window_gone(caption)


class Main:
    """The main window's controls, found by what they say to a screen reader."""

    def __init__(self, t):
        self.t = t
        self.win = t.wait_window(MAIN)
        self.lblFile = t.get(self.win, "lblFile", role="label", description="File name")
        self.lblRange = t.get(self.win, "lblRange", role="label", description="Bytes shown")
        self.lblByte = t.get(self.win, "lblByte", role="label",
                             description="Byte under the pointer")
        self.txtGoTo = t.get(self.win, "txtGoTo", role="text", name="Go to byte number")
        self.txtHex = t.get(self.win, "txtHex", role="text", name="Byte view")

    def wait_label(self, label, what, expected):
        wait_for(f'{what} to read "{expected}" (it reads "{label.name}")',
                 lambda: label.name == expected)

    def wait_goto(self, expected):
        wait_for(f'the go-to entry to hold "{expected}"',
                 lambda: self.t.text(self.txtGoTo) == expected)

    def focus(self):
        self.t.focus(MAIN)

    def go_to(self, entry, key="alt+g"):
        """Types entry over the go-to entry's text, then GoTo=> by its key
        (or Return in the entry)."""
        self.t.click_on(self.txtGoTo)
        self.t.key("ctrl+a")
        self.t.type(entry)
        self.t.key(key)

    def search(self, text, direction, count=None, mode=None, tick=None):
        """FIND with text typed over the last one, the mode's button (unless
        None) and the direction's button clicked, unless count is None Count
        Occurrences set to it, and the check box named tick clicked."""
        t = self.t
        self.focus()
        t.key("alt+n")
        criteria = t.wait_window(CRITERIA)
        t.focus(CRITERIA)
        t.key("ctrl+a")
        t.type(text)
        if mode is not None:
            t.click_on(t.get(criteria, mode, role="radio button", name=mode))
        t.click_on(t.get(criteria, direction, role="radio button", name=direction))
        if tick is not None:
            t.click_on(t.get(criteria, tick, role="check box", name=tick))
        if count is not None:
            box = t.get(criteria, "Count Occurrences", role="check box", name="Count Occurrences")
            if box.getState().contains(t.pyatspi.STATE_CHECKED) != count:
                t.click_on(box)
        t.key("alt+o")
        t.wait_window_gone(CRITERIA)

    def open_details_of_first_byte(self, page_start):
        return self.open_details(page_start, page_start)

    def open_details(self, page_start, byte):
        """Points at a byte of the full page shown, clicks once (which arms)
        and double-clicks: the details window opens."""
        t = self.t
        text = t.text(self.txtHex)
        if not text.startswith(f"From {page_start:010d} "):
            raise Failure(f"the view does not show the page from {page_start}: {text[:40]!r}")
        # The first byte's cell, then as many cells right and lines down as
        # the byte lies from it (the view's lines are one cell high; a row is
        # four lines, its groups eight cells and a blank wide).
        box = self.txtHex.queryText().getCharacterExtents(16, t.pyatspi.DESKTOP_COORDS)
        k = byte - page_start
        column = 9 * (k % 32 // 8) + k % 8
        x = box[0] + column * box[2] + max(box[2] // 2, 1)
        y = box[1] + 4 * (k // 32) * box[3] + max(box[3] // 2, 1)
        t.move(x - 3, y)
        t.move(x, y)
        self.wait_label(self.lblByte, "the byte label", str(byte))
        t.click(x, y)
        t.click(x, y, repeat=2)
        details = t.wait_window(DETAILS)
        t.get(details, "the details grid", role="table", name="Byte details")
        return details


def open_file(t, fixture):
    """Past the splash, chooses fixture in the file dialog and waits until the
    main window shows it; returns the main window."""
    close_splash(t)
    choose_file(t, fixture)
    m = Main(t)
    m.wait_label(m.lblFile, "the file label", fixture)
    return m


def start_window_manager(x, name):
    if shutil.which(name) is None:
        skip(f"{name} is not installed (scripts/setup.sh installs it)")
    env = dict(os.environ, DISPLAY=x.display)
    wm = subprocess.Popen([name], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          start_new_session=True)

    def running():
        root = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                              capture_output=True, text=True, timeout=15).stdout
        return "window id" in root
    wait_for(f"{name} to manage the screen", running, timeout=20)
    log(name, "manages", x.display)
    return wm


@contextlib.contextmanager
def screen(size="1280x1024x24", wm=None):
    """An X server of this size, managed by the window manager named (none
    when None), both stopped however the block ends."""
    x = XServer(size)
    manager = None
    try:
        if wm:
            manager = start_window_manager(x, wm)
        yield x
    finally:
        if manager is not None:
            os.killpg(manager.pid, 15)
            manager.wait(10)
        x.stop()


def run(main):
    """Runs main(binary, workdir, args) with the tools checked and the work
    folder removed afterwards; a Failure prints its message and fails the test."""
    if len(sys.argv) < 2:
        print(f"usage: {sys.argv[0]} PATH_TO_TARVO", file=sys.stderr)
        sys.exit(2)
    require_tools()
    binary = os.path.abspath(sys.argv[1])
    workdir = tempfile.mkdtemp(prefix="tarvo-e2e-")
    try:
        main(binary, workdir, sys.argv[2:])
    except Failure as e:
        print(f"FAIL: {e}", flush=True)
        sys.exit(1)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    print("PASS", flush=True)
