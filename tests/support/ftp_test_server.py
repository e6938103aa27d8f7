#!/usr/bin/env python3
"""Loopback FTP server for the internet tests (pyftpdlib).

Serves --root read-only to the user "tester" (password "secret") and to
anonymous users. Prints its port on the first line of stdout, then serves
until stdin is closed (the test ended) or --lifetime seconds have passed.
"""
import argparse
import logging
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import ThreadedFTPServer

from server_lifetime import serve_until_test_ends


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--lifetime", type=float, default=120)
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user("tester", "secret", args.root, perm="elr")
    authorizer.add_anonymous(args.root, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "test server"
    handler.auth_failed_timeout = 0  # a refused login answers at once
    logging.basicConfig(level=logging.WARNING)
    server = ThreadedFTPServer(("127.0.0.1", 0), handler)
    port = server.address[1]
    threading.Thread(target=server.serve_forever, kwargs={"timeout": 0.2}, daemon=True).start()

    serve_until_test_ends(port, args.lifetime)


if __name__ == "__main__":
    main()
