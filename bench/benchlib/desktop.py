"""A private X display and a user's keys on it, through xdotool."""

import os
import subprocess
import time


class BenchError(RuntimeError):
    """A run that could not be measured; the message says why."""


class Display:
    def __init__(self, workdir):
        read_end, write_end = os.pipe()
        self._log = open(os.path.join(workdir, "xvfb.log"), "w")
        # Xvfb picks a free display number itself and writes it here when ready.
        self._process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=self._log, stderr=subprocess.STDOUT)
        os.close(write_end)
        with os.fdopen(read_end) as ready:
            number = ready.readline().strip()
        if not number:
            self.close()
            raise BenchError("Xvfb did not start; see xvfb.log")
        self.name = ":" + number

    def close(self):
        if self._process.poll() is None:
            self._process.terminate()
            self._process.wait()
        self._log.close()

    def env(self):
        return {"DISPLAY": self.name}

    def _xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env={**os.environ, **self.env()},
                              capture_output=True, text=True).stdout

    def window_named(self, title, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = self._xdotool("search", "--onlyvisible", "--name", f"^{title}$").split()
            if found:
                return found[0]
            time.sleep(0.1)
        raise BenchError(f"no window titled '{title}' within {seconds} s")

    def press(self, title, key):
        """The user presses a key in the window with this title."""
        window = self.window_named(title)
        self._xdotool("windowfocus", "--sync", window)
        time.sleep(0.2)
        self._xdotool("key", "--clearmodifiers", key)
