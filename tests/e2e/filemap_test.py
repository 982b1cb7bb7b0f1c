#!/usr/bin/env python3
"""The map in the page scroll bar, through the real program: a file of
256 KiB of zeros, of text, of random bytes and then a hole, named on the
command line. A screenshot of the scroll bar shows the four classes' colours
from top to bottom in that order; Shift+click on the random bytes shows a
page among them, and the scroll bar's description names their class.

Usage: filemap_test.py TARVO [--screens FOLDER]"""

import os
import random
import re
import shutil
import subprocess

import harness
from harness import MAIN, SCALE, Failure, Main, close_splash, log, wait_for

REGION = 256 * 1024

# The colours the map draws each class in; a hole's hatch is drawn in two.
CLASSES = {
    "d8d8d8": "hole", "6e6e6e": "hole",
    "1c1c1c": "zeros",
    "2f7fd0": "text",
    "e8731c": "dense",
    "9a6ccf": "other",
    "a0a0a0": "unknown",
}


def make_regions(path):
    rng = random.Random(31)
    line = b"a line of text, as a log holds them\n"
    with open(path, "wb") as f:
        f.write(bytes(REGION))
        f.write((line * (REGION // len(line) + 1))[:REGION])
        f.write(rng.randbytes(REGION))
        f.truncate(4 * REGION)  # the last region is a hole


def column_colours(t, bar, workdir):
    """The colours of the scroll bar's middle column, top to bottom."""
    e = t.extents(bar)
    s = t.scale
    shot = os.path.join(workdir, "bar.png")
    subprocess.run(["import", "-display", t.x.display, "-window", "root", "-crop",
                    f"1x{round(e.height * s)}+{round((e.x + e.width / 2) * s)}+{round(e.y * s)}",
                    shot], check=True, timeout=30 * SCALE, env=t.env)
    text = subprocess.run(["convert", shot, "txt:-"], check=True, capture_output=True,
                          text=True, timeout=30 * SCALE).stdout
    return [m.group(1).lower() for m in re.finditer(r"#([0-9A-Fa-f]{6})", text)]


def map_classes(colours):
    """The classes of the map, top to bottom, each run of rows once; None
    while any band is not known yet. A band that straddles two regions has
    a class of its own (half zeros and half text is other binary): runs of
    fewer than three rows are passed over, as are the page's mark (black
    and white) and the arrows."""
    runs = []
    for c in colours:
        name = CLASSES.get(c)
        if name == "unknown":
            return None
        if not name:
            continue
        if runs and runs[-1][0] == name:
            runs[-1][1] += 1
        else:
            runs.append([name, 1])
    classes = []
    for name, rows in runs:
        if rows >= 3 and (not classes or classes[-1] != name):
            classes.append(name)
    return classes or None


def main(binary, workdir, args):
    screens = args[args.index("--screens") + 1] if "--screens" in args else None
    if shutil.which("import") is None or shutil.which("convert") is None:
        harness.skip("ImageMagick's import and convert are not installed")
    path = os.path.join(workdir, "regions.bin")
    make_regions(path)
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    with harness.screen() as x:
        with harness.Tarvo(binary, x, config_home, args=(path,)) as t:
            close_splash(t)
            m = Main(t)
            m.wait_label(m.lblFile, "the file label", path)
            bar = t.get(m.win, "the page scroll bar", role="scroll bar", name="Page")

            classes = wait_for("the map to be drawn whole",
                               lambda: map_classes(column_colours(t, bar, workdir)))
            log("the map shows, top to bottom:", classes)
            if classes != ["zeros", "text", "dense", "hole"]:
                raise Failure(f"the map shows {classes}")
            t.screenshot(screens, "filemap", m.win)

            # Shift+click halfway down the random bytes' part of the map.
            e = t.extents(bar)
            rows = [i for i, c in enumerate(column_colours(t, bar, workdir)) if c in CLASSES]
            y = e.y + (rows[0] + (rows[-1] - rows[0]) * 5 / 8) / t.scale
            t.move(e.x + e.width / 2, y)
            t.xdo("keydown", "shift")
            t.xdo("click", "1")
            t.xdo("keyup", "shift")

            def random_page():
                first = int(m.lblRange.name.split("-")[0])
                return 2 * REGION < first <= 3 * REGION and first
            first = wait_for("a page among the random bytes", random_page)
            log("Shift+click shows the page", m.lblRange.name)
            wait_for("the description to name the band's class",
                     lambda: bar.description == "Map at the page shown: dense data")
            if (first - 1) % 160 != 0:
                raise Failure(f"the page shown starts at byte {first}")
            t.exit_by_keyboard(MAIN)


if __name__ == "__main__":
    harness.run(main)
