#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1 only, gzip-compressed where the
browser accepts it, with validators (ETag, Last-Modified) so a browser that
has a file revalidates it for a bodiless "304 Not Modified".
serve.py [DIR] [--port N] [--log FILE]; port 0 (the default) takes a free
one. Prints "serving http://127.0.0.1:PORT/" once it listens. --log appends
"METHOD PATH STATUS BODY_BYTES" for every request (for tests that count
what a visit downloads)."""
import argparse
import email.utils
import gzip
import hashlib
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
    log = None

    def log_message(self, fmt, *args):
        pass

    def note(self, status, nbytes):
        if self.log:
            with self.lock:
                self.log.write("%s %s %d %d\n" % (self.command, self.path, status, nbytes))
                self.log.flush()

    def packed(self, full, body, gz):
        """The body as sent (gzipped or not) and its entity tag, kept per
        file version."""
        st = os.stat(full)
        key = (full, st.st_mtime_ns, st.st_size, gz)
        with self.lock:
            hit = self.cache.get(key)
        if hit is None:
            sent = gzip.compress(body, 6, mtime=0) if gz else body
            tag = '"%s%s"' % (hashlib.sha256(body).hexdigest()[:20], "-gz" if gz else "")
            hit = (sent, tag)
            with self.lock:
                self.cache[key] = hit
        return hit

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
        body, tag = self.packed(full, body, gz)
        modified = email.utils.formatdate(os.path.getmtime(full), usegmt=True)
        match = self.headers.get("If-None-Match")
        since = self.headers.get("If-Modified-Since")
        fresh = (match is not None and tag in [t.strip() for t in match.split(",")]) or \
                (match is None and since is not None and since == modified)
        self.send_response(304 if fresh else 200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        # Always revalidated, so a new build is seen at once.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", modified)
        self.send_header("Vary", "Accept-Encoding")
        if fresh:
            self.end_headers()
            self.note(304, 0)
            return
        self.send_header("Content-Length", str(len(body)))
        if gz:
            self.send_header("Content-Encoding", "gzip")
        self.end_headers()
        if not head:
            self.wfile.write(body)
        self.note(200, 0 if head else len(body))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dir", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "..", "build", "web"))
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--log")
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.dir, "index.html")):
        sys.stderr.write("serve.py: %s: no index.html (run sh scripts/build.sh web)\n" % a.dir)
        return 2
    Handler.root = os.path.abspath(a.dir)
    if a.log:
        Handler.log = open(a.log, "a")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), Handler)
    print("serving http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
