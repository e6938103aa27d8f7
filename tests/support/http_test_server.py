#!/usr/bin/env python3
"""Loopback HTTP(S) server for the internet tests.

Prints its port on the first line of stdout, then serves until stdin is
closed (the test ended) or --lifetime seconds have passed.

Paths (NAME is a file in --root):
  /file/NAME         Content-Length, byte ranges
  /plain/NAME        Content-Length, ranges ignored (always 200)
  /chunked/NAME      chunked, no length
  /slow/NAME         Content-Length, trickled in small pieces
  /cut/NAME          Content-Length, connection closed half way
  /cutchunked/NAME   chunked, connection closed half way
  /status/CODE[.EXT] that status with a small HTML body
  /redirect/N/NAME   N redirects, then /file/NAME
  /loop              redirects to itself
  /agent             the request's User-Agent as the body
--mode silent accepts connections and never answers.
--make-certs DIR writes ca.pem, server.pem/server.key (signed by the CA,
for 127.0.0.1) and self.pem/self.key (self-signed), then exits.
"""
import argparse
import http.server
import os
import socket
import ssl
import subprocess
import threading
import time

from server_lifetime import serve_until_test_ends


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certs(folder):
    ext = os.path.join(folder, "san.ext")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\n")
    p = lambda name: os.path.join(folder, name)
    key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    openssl("req", "-x509", *key, "-days", "2", "-subj", "/CN=Lumorax Test CA",
            "-keyout", p("ca.key"), "-out", p("ca.pem"))
    openssl("req", *key, "-subj", "/CN=127.0.0.1",
            "-keyout", p("server.key"), "-out", p("server.csr"))
    openssl("x509", "-req", "-in", p("server.csr"), "-CA", p("ca.pem"), "-CAkey", p("ca.key"),
            "-CAcreateserial", "-days", "2", "-extfile", ext, "-out", p("server.pem"))
    openssl("req", "-x509", *key, "-days", "2", "-subj", "/CN=127.0.0.1",
            "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", p("self.key"), "-out", p("self.pem"))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."

    def log_message(self, *args):
        pass

    def body_of(self, name):
        path = os.path.join(self.root, os.path.basename(name))
        try:
            with open(path, "rb") as f:
                return f.read()
        except OSError:
            return None

    def send_error_page(self, code):
        body = b"<html><body>error %d</body></html>" % code
        self.send_response(code)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_fixed(self, body, ranges):
        start = 0
        wanted = self.headers.get("Range")
        if ranges and wanted and wanted.startswith("bytes=") and wanted.endswith("-"):
            start = int(wanted[6:-1])
            if start >= len(body):
                self.send_response(416)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(body) - 1, len(body)))
        else:
            self.send_response(200)
        if ranges:
            self.send_header("Accept-Ranges", "bytes")
        self.send_header("Content-Length", str(len(body) - start))
        self.end_headers()
        view = memoryview(body)[start:]
        for at in range(0, len(view), 262144):
            self.wfile.write(view[at:at + 262144])

    def send_chunked(self, body, cut):
        self.send_response(200)
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        end = len(body) // 2 if cut else len(body)
        for at in range(0, end, 65536):
            piece = body[at:min(at + 65536, end)]
            self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
        if cut:
            self.close_now()
            return
        self.wfile.write(b"0\r\n\r\n")

    def close_now(self):
        self.wfile.flush()
        self.close_connection = True
        self.connection.shutdown(socket.SHUT_RDWR)

    def do_GET(self):
        parts = self.path.strip("/").split("/")
        kind, rest = parts[0], parts[1:]
        if kind == "status":
            return self.send_error_page(int(rest[0].split(".")[0]))  # "404" or "404.png"
        if kind == "loop":
            return self.redirect("/loop")
        if kind == "redirect":
            hops = int(rest[0])
            return self.redirect("/redirect/%d/%s" % (hops - 1, rest[1]) if hops > 1 else "/file/" + rest[1])
        if kind == "agent":
            return self.send_fixed(self.headers.get("User-Agent", "").encode(), False)
        body = self.body_of(rest[0]) if rest else None
        if body is None:
            return self.send_error_page(404)
        if kind == "file":
            self.send_fixed(body, True)
        elif kind == "plain":
            self.send_fixed(body, False)
        elif kind == "chunked" or kind == "cutchunked":
            self.send_chunked(body, kind == "cutchunked")
        elif kind == "slow":
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            for at in range(0, len(body), 4096):
                self.wfile.write(body[at:at + 4096])
                self.wfile.flush()
                time.sleep(0.005)
        elif kind == "cut":
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[:len(body) // 2])
            self.close_now()
        else:
            self.send_error_page(404)

    def redirect(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.send_header("Content-Length", "0")
        self.end_headers()


def serve_silent(listener):
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)  # never answered, never closed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--mode", choices=["http", "silent"], default="http")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--lifetime", type=float, default=120)
    parser.add_argument("--make-certs")
    args = parser.parse_args()
    if args.make_certs:
        make_certs(args.make_certs)
        return

    if args.mode == "silent":
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(16)
        port = listener.getsockname()[1]
        threading.Thread(target=serve_silent, args=(listener,), daemon=True).start()
    else:
        Handler.root = args.root
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        server.daemon_threads = True
        if args.cert:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(args.cert, args.key)
            server.socket = context.wrap_socket(server.socket, server_side=True)
        port = server.server_address[1]
        threading.Thread(target=server.serve_forever, daemon=True).start()

    serve_until_test_ends(port, args.lifetime)


if __name__ == "__main__":
    main()
