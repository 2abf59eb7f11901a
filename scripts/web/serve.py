#!/usr/bin/env python3
"""Serves the browser build's static site on this machine only (127.0.0.1) or, with --all, on
every address (for a phone on the same network), and prints the address to open.

Usage: serve.py SITE_DIR [--port N] [--all] [--quiet]"""
import argparse
import functools
import http.server
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        # Always the build just made, never a stale copy.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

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
