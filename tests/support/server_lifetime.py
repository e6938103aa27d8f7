"""How the test servers of tests/support end: with the test that started them."""
import os
import sys
import threading
import time


def serve_until_test_ends(port, lifetime):
    """Tells the test the port (first line of stdout), then returns only by
    ending the process: when stdin closes (the test went away) or after
    lifetime seconds."""
    print(port, flush=True)
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    time.sleep(lifetime)
    os._exit(0)
