#!/usr/bin/python3
"""zimg convert onto a full disk, for each writer (BMP, PNG, JPEG), to a new
name and over an existing file: exit 1 with the reason, the old file intact,
no partial or temporary file left. Mounts a small tmpfs per case, so it
needs root; without root it says so and skips.

usage: full_disk.py ZIMG"""
import hashlib
import os
import subprocess
import sys
import tempfile

from make_picture import make

DISK_BYTES = 1 << 20
ROOM_LEFT = 16 << 10  # less than any of the pictures takes


def run_case(zimg, source, extension, existing):
    disk = tempfile.mkdtemp(prefix="full-disk-")
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={DISK_BYTES}", "tmpfs", disk], check=True)
    try:
        target = os.path.join(disk, "picture." + extension)
        old = b""
        if existing:
            old = os.urandom(64 << 10)
            with open(target, "wb") as f:
                f.write(old)
        # Fill the disk up to ROOM_LEFT.
        stat = os.statvfs(disk)
        with open(os.path.join(disk, "filler"), "wb") as f:
            f.write(b"\0" * max(0, stat.f_bavail * stat.f_frsize - ROOM_LEFT))
        run = subprocess.run([zimg, "convert", source, target], capture_output=True, text=True)
        names = sorted(os.listdir(disk))
        expected = ["filler", "picture." + extension] if existing else ["filler"]
        intact = (not existing) or hashlib.sha256(open(target, "rb").read()).digest() == hashlib.sha256(old).digest()
        ok = run.returncode == 1 and "disk is full" in run.stderr and names == expected and intact
        what = "existing" if existing else "new"
        print(f"full disk, {extension:4} {what:8}: exit {run.returncode}, {run.stderr.strip()!r}, "
              f"old file {'intact' if intact else 'DAMAGED'}, files left {names} -> {'ok' if ok else 'FAILED'}")
        return ok
    finally:
        subprocess.run(["umount", disk], check=True)
        os.rmdir(disk)


def main():
    if os.geteuid() != 0:
        print("full disk: skipped, mounting the small disks needs root")
        return 0
    zimg = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="full-disk-src-")
    source = os.path.join(work, "in.bmp")
    make(source, 640, 480)
    results = [run_case(zimg, source, ext, existing) for ext in ("bmp", "png", "jpg") for existing in (False, True)]
    print(f"full disk: {sum(results)} of {len(results)} cases as they should be")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
