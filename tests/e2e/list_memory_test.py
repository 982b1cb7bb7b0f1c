#!/usr/bin/env python3
"""A List run over a 1 GiB file that holds 1,000,000 occurrences, through the
real program: it runs to its end with every row listed, and the program's
peak memory (its resident set, read from /proc) grows by at most 48 MiB over
what it held with the file shown."""

import argparse
import os
import shutil
import tempfile

import harness
from harness import MAIN, Failure, log, message_box, open_file, wait_for
from hits_test import find, hits_window

SIZE = 1 << 30
HITS = 1_000_000
EVERY = SIZE // HITS          # 1073 bytes from one "ab" to the next
LIMIT_KIB = 48 * 1024


def make_file(path):
    """1 GiB of real bytes (a hole would be passed over) with "ab" at byte
    1 and every EVERY bytes after it: HITS occurrences."""
    unit = bytearray(b"-" * EVERY)
    unit[0:2] = b"ab"
    chunk = bytes(unit) * 1000
    with open(path, "wb") as f:
        for _ in range(HITS // 1000):
            f.write(chunk)
        f.write(b"-" * (SIZE - HITS * EVERY))


def kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise Failure(f"/proc/{pid}/status has no {field}")


def main(binary, workdir, args):
    argparse.ArgumentParser().parse_args(args)
    config_home = os.path.join(workdir, "config")
    os.makedirs(config_home)
    folder = tempfile.mkdtemp(dir="/dev/shm" if os.path.isdir("/dev/shm") else workdir,
                              prefix="tarvo-e2e-")
    path = os.path.join(folder, "million.bin")
    try:
        try:
            make_file(path)
        except OSError as e:
            harness.skip(f"no room for a 1 GiB file: {e}")
        with harness.screen() as x:
            with harness.Tarvo(binary, x, config_home) as t:
                m = open_file(t, path)
                pid = t.proc.pid
                # The peak so far is set back to what the program holds now
                # (writing 5 to clear_refs), so that the run's own peak shows.
                with open(f"/proc/{pid}/clear_refs", "w") as f:
                    f.write("5")
                before = kib(pid, "VmRSS")
                find(t, m, "ab", "ASCII", listing=True)
                wait_for(f"the run's end, Count = {HITS}",
                         lambda: message_box(t, f"Count = {HITS}"), timeout=120)
                t.key("Return")
                hits = hits_window(t)
                cells = t.get(hits, "the occurrences table", role="table",
                              name="Occurrences").queryTable()
                if cells.nRows != HITS:
                    raise Failure(f"the occurrences window lists {cells.nRows} rows, not {HITS}")
                peak = kib(pid, "VmHWM")
                grown = peak - before
                log(f"resident {before / 1024:.1f} MiB with the file shown, peak "
                    f"{peak / 1024:.1f} MiB during the run: grew {grown / 1024:.1f} MiB "
                    f"for {HITS:,} occurrences (at most {LIMIT_KIB // 1024} MiB)")
                # A sanitizer build keeps freed memory back and shadows the
                # rest: its figure is not the program's.
                if harness.SCALE > 1:
                    log("sanitizer build: the memory figure is not checked")
                elif grown > LIMIT_KIB:
                    raise Failure(f"the program's peak memory grew {grown / 1024:.1f} MiB "
                                  f"during the List run")
                t.exit_by_keyboard(MAIN)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    harness.run(main)
