#!/usr/bin/python3
"""SIGKILL at random moments while `zimg convert` writes a 4K picture over an
existing file: afterwards the target must be the old file or the new one,
whole, never missing, truncated or mixed.

usage: kill_convert.py ZIMG [ROUNDS=500] [SECONDS=300]
Stops after ROUNDS rounds or SECONDS seconds, whichever comes first, and
says how many rounds ran."""
import hashlib
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

from make_picture import make


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def convert(zimg, source, target):
    return subprocess.Popen([zimg, "convert", source, target], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    zimg = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    budget = float(sys.argv[3]) if len(sys.argv) > 3 else 300.0
    work = tempfile.mkdtemp(prefix="kill-convert-")
    source, older = os.path.join(work, "in.bmp"), os.path.join(work, "older.bmp")
    make(source, 3840, 2160, seed=1)
    make(older, 3840, 2160, seed=2)
    target = os.path.join(work, "out.png")
    # The two files the target may be: the old picture and the new one.
    assert convert(zimg, older, target).wait() == 0
    old_bytes = open(target, "rb").read()
    started = time.monotonic()
    assert convert(zimg, source, target).wait() == 0
    duration = time.monotonic() - started
    new_digest = digest(target)
    old_digest = hashlib.sha256(old_bytes).hexdigest()

    counts = {"old": 0, "new": 0, "missing": 0, "broken": 0}
    leftovers = 0
    done = 0
    rng = random.Random(5)
    deadline = time.monotonic() + budget
    while done < rounds and time.monotonic() < deadline:
        with open(target, "wb") as f:
            f.write(old_bytes)
        process = convert(zimg, source, target)
        # Past the load (about a third of the run) into the encoding and writing.
        time.sleep(rng.uniform(0.3, 1.05) * duration)
        process.send_signal(signal.SIGKILL)
        process.wait()
        if not os.path.exists(target):
            counts["missing"] += 1
        else:
            d = digest(target)
            counts["old" if d == old_digest else "new" if d == new_digest else "broken"] += 1
        for name in os.listdir(work):
            if name.endswith(".tmp"):
                leftovers += 1
                os.unlink(os.path.join(work, name))
        done += 1
    print(f"kill test: {done} rounds (one convert {duration * 1000:.0f} ms): "
          f"{counts['old']} old, {counts['new']} new, {counts['missing']} missing, "
          f"{counts['broken']} truncated or mixed; {leftovers} temporary files left by killed runs")
    return 0 if counts["missing"] == 0 and counts["broken"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
