"""A private X display for one game run: Xvfb picks a free display number
itself (-displayfd), so several can start at once without racing for one.

    with XvfbDisplay(640, 360) as display:
        subprocess.run(cmd, env=dict(os.environ, DISPLAY=display))
"""
import os
import shutil
import subprocess


def available():
    return shutil.which("Xvfb") is not None


class XvfbDisplay:
    def __init__(self, width, height):
        self.size = "%dx%dx24" % (width, height)
        self.proc = None
        self.display = None

    def __enter__(self):
        r, w = os.pipe()
        try:
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(w), "-screen", "0", self.size, "-nolisten", "tcp", "-noreset"],
                pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            os.close(w)
        data = b""
        with os.fdopen(r, "rb") as f:
            while not data.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    break
                data += chunk
        if not data.strip().isdigit():
            self.__exit__(None, None, None)
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + data.strip().decode()
        return self.display

    def __exit__(self, *exc):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        return False
