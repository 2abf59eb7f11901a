#!/usr/bin/env python3
"""Serves the browser build's static site on this machine only (127.0.0.1) or, with --all, on
every address (for a phone on the same network), and prints the address to open. A file with
a precompressed copy beside it (NAME.br, NAME.gz: scripts/web/site.py) is sent as that copy
when the browser takes its encoding, with the file's own type. The files whose names carry the
build's digest (ironsink.DIGEST.wasm) never change: they may be kept a year and never asked
again (immutable); everything else (the page, sw.js, the manifest, the icons) is asked again
each time (no-cache), so that a new build is seen at once.

Usage: serve.py SITE_DIR [--port N] [--all] [--quiet]"""
import argparse
import functools
import http.server
import os
import re
import socket
import sys

# A file name with the build's digest in it: page.0123456789abcdef.js.
DIGESTED = re.compile(r"\.[0-9a-f]{16}\.[a-z]+$")
# The precompressed copies, best first: (the name's ending, the Content-Encoding).
ENCODINGS = [(".br", "br"), (".gz", "gzip")]


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".ogg": "audio/ogg",
        ".webmanifest": "application/manifest+json",
    }

    def accepted(self):
        """The encodings the request's Accept-Encoding takes (q=0 refuses one)."""
        taken = set()
        for part in self.headers.get("Accept-Encoding", "").split(","):
            name, _, params = part.strip().partition(";")
            q = params.strip()
            if q.startswith("q=") and q[2:].strip() in ("0", "0.0", "0.00", "0.000"):
                continue
            taken.add(name.strip().lower())
        return taken

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path) or path.endswith((".br", ".gz")):
            return super().send_head()
        taken = self.accepted()
        sent, encoding = path, None
        for ending, name in ENCODINGS:
            if name in taken and os.path.isfile(path + ending):
                sent, encoding = path + ending, name
                break
        try:
            f = open(sent, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        if DIGESTED.search(os.path.basename(path)):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)


def lan_address():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("192.0.2.1", 9))  # no packet is sent: this only picks the route's address
            return s.getsockname()[0]
        except OSError:
            return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8080, help="0 picks a free port")
    parser.add_argument("--all", action="store_true", help="listen on every address")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    a = parser.parse_args()
    host = "0.0.0.0" if a.all else "127.0.0.1"
    handler = functools.partial(Handler, directory=a.site)
    try:
        server = http.server.ThreadingHTTPServer((host, a.port), handler)
    except OSError as e:
        sys.exit(f"serve.py: cannot listen on {host}:{a.port} ({e.strerror}); "
                 "pick another port with --port")
    server.quiet = a.quiet
    port = server.server_address[1]
    print(f"IronSink is served at http://127.0.0.1:{port}/", flush=True)
    if a.all:
        lan = lan_address()
        if lan:
            print(f"On a phone on the same network: http://{lan}:{port}/", flush=True)
    else:
        print("(for a phone on the same network, add --all to listen on every address)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
