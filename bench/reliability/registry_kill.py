#!/usr/bin/python3
"""8 writers, each 500 `zreg set` calls into one database, while one of the
writers' zreg processes is SIGKILLed 100 times: every write that reported
success must be in the database afterwards, and SQLite's integrity check
must say ok.

usage: registry_kill.py ZREG [WRITERS=8] [WRITES=500] [KILLS=100]"""
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

KEY = "HKLM\\Software\\Zerko\\Stress"


def main():
    zreg = os.path.abspath(sys.argv[1])
    given = [int(a) for a in sys.argv[2:5]]
    writers, writes, kills = given + [8, 500, 100][len(given):]
    db = os.path.join(tempfile.mkdtemp(prefix="registry-kill-"), "registry.sqlite3")
    subprocess.run([zreg, "--registry", db, "set", KEY, "start", "--dword", "0"], check=True)
    committed = [[] for _ in range(writers)]  # (name, value) each writer was told was stored
    running = {}  # writer -> its zreg process now
    lock = threading.Lock()
    killed = [0]

    def writer(index):
        for n in range(writes):
            name = f"w{index}_{n}"
            process = subprocess.Popen([zreg, "--registry", db, "set", KEY, name, "--dword", str(n)],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with lock:
                running[index] = process
            status = process.wait()
            with lock:
                running.pop(index, None)
            if status == 0:
                committed[index].append((name, n))

    threads = [threading.Thread(target=writer, args=(i,)) for i in range(writers)]
    for t in threads:
        t.start()
    rng = random.Random(3)
    while killed[0] < kills and any(t.is_alive() for t in threads):
        time.sleep(rng.uniform(0.001, 0.02))
        with lock:
            if running:
                victim = running[rng.choice(list(running))]
                try:
                    victim.send_signal(signal.SIGKILL)
                    killed[0] += 1
                except ProcessLookupError:
                    pass
    for t in threads:
        t.join()

    connection = sqlite3.connect(db)
    integrity = connection.execute("PRAGMA integrity_check").fetchone()[0]
    stored = {}
    for name, data in connection.execute(
            "SELECT v.name, v.data FROM vals v JOIN keys k ON v.key = k.id WHERE k.name = 'Stress'"):
        stored[name] = int.from_bytes(data, "little")
    told = sum(len(c) for c in committed)
    lost = sum(1 for c in committed for name, value in c if stored.get(name) != value)
    print(f"registry: {writers} writers x {writes} writes, {killed[0]} kills: {told} reported stored, "
          f"{len(stored) - 1} in the database, {lost} lost; integrity_check {integrity}")
    return 0 if lost == 0 and integrity == "ok" else 1


if __name__ == "__main__":
    sys.exit(main())
