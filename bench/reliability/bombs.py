#!/usr/bin/python3
"""Every file of tests/data/regressions through `zimg convert` with the
default pixel budget: each must be refused or done in under half a second.

usage: bombs.py ZIMG [CONVERT OPTIONS...]  (e.g. --max-pixels 0 to see the decoders alone)"""
import os
import subprocess
import sys
import tempfile
import time

LIMIT_SECONDS = 0.5
REGRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/data/regressions")


def main():
    zimg = os.path.abspath(sys.argv[1])
    options = sys.argv[2:]
    out = os.path.join(tempfile.mkdtemp(prefix="bombs-"), "out.png")
    failures = 0
    for name in sorted(os.listdir(REGRESSIONS)):
        if name.endswith(".md"):
            continue
        started = time.monotonic()
        run = subprocess.run([zimg, "convert", os.path.join(REGRESSIONS, name), out, *options], capture_output=True, text=True,
                             timeout=30)
        took = time.monotonic() - started
        ok = took < LIMIT_SECONDS
        failures += not ok
        outcome = "decoded" if run.returncode == 0 else f"refused ({run.stderr.strip()})"
        print(f"bomb {name}: {took * 1000:.0f} ms, {outcome} -> {'ok' if ok else 'TOO SLOW'}")
        if os.path.exists(out):
            os.unlink(out)
    print(f"bombs: {failures} over {LIMIT_SECONDS} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
