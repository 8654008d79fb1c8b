#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1 only, gzip-compressed where the
browser accepts it. serve.py [DIR] [--port N]; port 0 (the default) takes
a free one. Prints "serving http://127.0.0.1:PORT/" once it listens."""
import argparse
import gzip
import http.server
import os
import sys
import threading

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
         ".png": "image/png", ".json": "application/json"}
COMPRESS = {".html", ".js", ".wasm", ".data", ".webmanifest", ".json"}


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    cache = {}
    lock = threading.Lock()

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        self.send_file(head=False)

    def do_HEAD(self):
        self.send_file(head=True)

    def send_file(self, head):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        rel = os.path.normpath(path.lstrip("/"))
        full = os.path.join(self.root, rel)
        if rel.startswith("..") or not os.path.isfile(full):
            self.send_error(404)
            return
        ext = os.path.splitext(full)[1]
        with open(full, "rb") as f:
            body = f.read()
        gz = ext in COMPRESS and "gzip" in self.headers.get("Accept-Encoding", "")
        if gz:
            key = (full, os.path.getmtime(full))
            with self.lock:
                packed = self.cache.get(key)
                if packed is None:
                    packed = gzip.compress(body, 6)
                    self.cache[key] = packed
            body = packed
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        if gz:
            self.send_header("Content-Encoding", "gzip")
        self.end_headers()
        if not head:
            self.wfile.write(body)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dir", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "..", "build", "web"))
    ap.add_argument("--port", type=int, default=0)
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.dir, "index.html")):
        sys.stderr.write("serve.py: %s: no index.html (run sh scripts/build.sh web)\n" % a.dir)
        return 2
    Handler.root = os.path.abspath(a.dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), Handler)
    print("serving http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
