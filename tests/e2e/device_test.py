#!/usr/bin/env python3
"""A block device shown read-only: a loop device over a disk image made here,
with a partition table (MBR, one partition from sector 2048) and a file
system's magic at its place in the partition, given on the command line. The
size label, the first and the last page, a Top Down search for the magic, and
the details of its group; the whole run is traced, and neither the device
nor anything under /dev is opened with write access. Then the same device, through a node
the user "nobody" may not read: the program says why and who may.

Needs root and losetup (a loop device); skipped with the reason elsewhere."""

import os
import shutil
import struct
import subprocess

import harness
from harness import DETAILS, MAIN, Failure, Main, close_splash, log, wait_for

SIZE = 4 << 20
BOOT = b"TARVO test disk, boot code here."  # the first 32 bytes: the first line
PART_START = 2048  # sectors
MAGIC = b"_BHRfS_M"  # a file system's magic, 64 KiB + 0x40 into its partition
MAGIC_AT = PART_START * 512 + 0x10000 + 0x40 + 1  # byte number
END = b"END-OF-DISK"
LAST_PAGE_START = (SIZE - 1) // 160 * 160 + 1


def make_image(path):
    with open(path, "wb") as f:
        f.truncate(SIZE)
        f.write(BOOT)
        # One partition entry: not bootable, type 0x83, its first sector and count.
        f.seek(446)
        f.write(struct.pack("<B3sB3sII", 0, b"\0\0\0", 0x83, b"\0\0\0", PART_START,
                            SIZE // 512 - PART_START))
        f.seek(510)
        f.write(b"\x55\xaa")
        f.seek(MAGIC_AT - 1)
        f.write(MAGIC)
        f.seek(SIZE - len(END))
        f.write(END)


def attach(image):
    if os.geteuid() != 0 or shutil.which("losetup") is None:
        harness.skip("a loop device needs root and losetup")
    made = subprocess.run(["losetup", "--find", "--show", "--read-only", image],
                          capture_output=True, text=True)
    if made.returncode != 0:
        harness.skip(f"losetup is not allowed here: {made.stderr.strip()}")
    return made.stdout.strip()


def go_to(t, m, entry):
    m.go_to(entry)


def check_shown(t, device):
    m = Main(t)
    m.wait_label(m.lblFile, "the file label", device)
    size = t.get(m.win, "lblSize", role="label", description="File size in bytes")
    m.wait_label(size, "the size label", f" {SIZE}")
    m.wait_label(m.lblRange, "the range label", "1-160")
    first = "From 0000000001 " + " ".join(BOOT[i:i + 8].decode() for i in range(0, 32, 8))
    wait_for(f"the first page to begin with {first!r}", lambda: t.text(m.txtHex).startswith(first))
    log("the size label reads", repr(size.name), "and the first page", repr(first))

    go_to(t, m, "BOT")
    m.wait_label(m.lblRange, "the range label", f"{LAST_PAGE_START}-{SIZE}")
    wait_for("the last page to end with the disk's last bytes",
             lambda: END.decode() in t.text(m.txtHex).replace(" ", ""))
    log("BOT shows", m.lblRange.name)

    m.search(MAGIC.decode(), "Top Down", count=False)
    m.wait_goto(str(MAGIC_AT))
    page = (MAGIC_AT - 1) // 160 * 160 + 1
    m.wait_label(m.lblRange, "the range label", f"{page}-{page + 159}")
    log("Top Down found the magic at", MAGIC_AT)

    details = m.open_details(page, MAGIC_AT)
    table = t.get(details, "the details grid", role="table", name="Byte details").queryTable()
    ascii_row = next(r for r in range(table.nRows) if table.getRowHeader(r).name == "Ascii=>")
    got = wait_for("the details' characters",
                   lambda: "".join(table.getAccessibleAt(ascii_row, c).name
                                   for c in range(1, table.nColumns)))
    if got != MAGIC.decode():
        raise Failure(f"the details show {got!r}, not the magic")
    log("the details show", got, "from byte", table.getColumnHeader(1).name)
    t.focus(DETAILS)
    t.click_on(t.get(details, "the details' Close", role="push button", name="Close"))
    t.wait_window_gone(DETAILS)


def check_opened_read_only(trace, device, image):
    """Every open in the trace: the device, /dev and the disk image are never
    opened with write access. (The settings store writes its own files.)"""
    writes = []
    with open(trace, errors="replace") as f:
        for line in f:
            if "creat(" in line or "O_WRONLY" in line or "O_RDWR" in line:
                writes.append(line.strip())
    forbidden = [w for w in writes if f'"{device}"' in w or '"/dev/' in w or f'"{image}"' in w]
    if forbidden:
        raise Failure("opened with write access:\n" + "\n".join(forbidden))
    log(f"the device, /dev and the image: never opened with write access; "
        f"{len(writes)} opens with write access elsewhere:", *sorted({w.split('"')[1] for w in writes}))


def check_not_readable(binary, workdir, device):
    """As "nobody", without the group disk: the reason on stderr, as the
    command line gives it before the window opens (here there is no display)."""
    node = os.path.join(workdir, "disk-node")
    os.mknod(node, 0o660 | 0o060000, os.stat(device).st_rdev)
    disk = subprocess.run(["getent", "group", "disk"], capture_output=True, text=True)
    gid = int(disk.stdout.split(":")[2]) if disk.returncode == 0 else 0
    os.chown(node, 0, gid)
    os.chmod(node, 0o660)
    os.chmod(workdir, 0o755)
    group = "disk" if disk.returncode == 0 else "root"
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    run = subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                          binary, node], env=env, capture_output=True, text=True, timeout=60)
    expected = (f"tarvo: {node}: Permission denied: block devices are readable by root and by "
                f"the members of the group {group}")
    if expected not in run.stderr:
        raise Failure(f"as nobody the program says {run.stderr!r}, not {expected!r}")
    log("as nobody:", expected)


def main(binary, workdir, args):
    image = os.path.join(workdir, "disk.img")
    make_image(image)
    device = attach(image)
    try:
        config_home = os.path.join(workdir, "config")
        os.makedirs(config_home)
        trace = os.path.join(workdir, "strace.log")
        wrapper = (("strace", "-D", "-f", "-qq", "-e", "trace=open,openat,openat2,creat", "-o",
                    trace)
                   if shutil.which("strace") else ())
        x = harness.XServer()
        try:
            with harness.Tarvo(binary, x, config_home, args=(device,), wrapper=wrapper) as t:
                close_splash(t)
                check_shown(t, device)
                t.exit_by_keyboard(MAIN)
        finally:
            x.stop()
        if wrapper:
            check_opened_read_only(trace, device, image)
        else:
            log("strace is not installed: the opens are not checked")
        check_not_readable(binary, workdir, device)
    finally:
        subprocess.run(["losetup", "--detach", device])


if __name__ == "__main__":
    harness.run(main)
