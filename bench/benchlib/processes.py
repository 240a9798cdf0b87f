"""The simulator daemon and the real front ends, each in a process of its own.
A front end's standard error is read line by line and every line is stamped
with the monotonic clock as it arrives, so that steps of a run can be timed
from outside."""

import json
import os
import signal
import subprocess
import threading
import time

from .desktop import BenchError


class Programs:
    """The programs of one build, as its bench-config.json names them."""

    def __init__(self, build_dir):
        path = os.path.join(build_dir, "bench", "bench-config.json")
        try:
            with open(path) as config:
                values = json.load(config)
        except FileNotFoundError:
            raise BenchError(f"{path} is missing: build {build_dir} first") from None
        self.tool = values["tool"]
        self.cli = values["cli"]
        self.simulator = values["simulator"]
        self.helper = values["helper"]
        self.sim_library_dir = values["sim_library_dir"]
        self.build = f"{values['build_type']}" + (" with sanitizers" if values["sanitized"] == "ON" else "")

    def environment(self, display, socket, runtime_dir):
        """The front ends and the helper reach the simulator through its
        libPrnChan.so; display is None for the command line."""
        env = dict(os.environ)
        library_path = [self.sim_library_dir] + [p for p in env.get("LD_LIBRARY_PATH", "").split(":") if p]
        if display is not None:
            env.update(display.env())
        env.update({
            "LD_LIBRARY_PATH": ":".join(library_path),
            "KORVEL_SIM_SOCKET": socket,
            "XDG_RUNTIME_DIR": runtime_dir,
        })
        return env

    def facts(self):
        return json.loads(subprocess.run([self.helper, "facts"], check=True, capture_output=True,
                                         text=True).stdout)


class Simulator:
    """One daemon with printers that need an update: one, unless --printers says more."""

    def __init__(self, programs, workdir, name, *options):
        self._programs = programs
        self.socket = os.path.join(workdir, f"{name}.sock")
        self._log = open(os.path.join(workdir, f"sim-{name}.log"), "w")
        self._process = subprocess.Popen([programs.simulator, "--socket", self.socket, *options],
                                         stdout=self._log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 10
        while not os.path.exists(self.socket):
            if self._process.poll() is not None or time.monotonic() > deadline:
                raise BenchError(f"the simulator did not start; see sim-{name}.log")
            time.sleep(0.05)

    def ctl(self, *command):
        result = subprocess.run([self._programs.simulator, "ctl", "--socket", self.socket, *command],
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise BenchError(f"simulator ctl {' '.join(command)}: {result.stderr.strip()}")
        return result.stdout

    def close(self):
        if self._process.poll() is None:
            self._process.terminate()
            self._process.wait()
        self._log.close()


class LogLine:
    def __init__(self, index, stamp, text):
        self.index = index
        self.stamp = stamp
        self.text = text


class StampedProcess:
    """A program with its standard error stamped line by line. Its standard
    output is kept in a file when output_name is given, to read its results."""

    def __init__(self, program, env, workdir, log_name, *arguments, output_name=None):
        self.name = os.path.basename(program)
        self._lines = []
        self._changed = threading.Condition()
        self._log = open(os.path.join(workdir, log_name), "w")
        self._output = os.path.join(workdir, output_name) if output_name else None
        cwd = os.path.join(workdir, "cwd")
        os.makedirs(cwd, exist_ok=True)
        stdout = open(self._output, "w") if self._output else subprocess.DEVNULL
        self.started = time.monotonic()
        try:
            self._process = subprocess.Popen([program, *arguments], cwd=cwd, env=env,
                                             stdout=stdout, stderr=subprocess.PIPE)
        finally:
            if self._output:
                stdout.close()
        self.pid = self._process.pid
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for raw in self._process.stderr:
            stamp = time.monotonic()
            text = raw.decode(errors="replace").rstrip("\n")
            self._log.write(f"{stamp - self.started:10.3f} {text}\n")
            with self._changed:
                self._lines.append(LogLine(len(self._lines), stamp, text))
                self._changed.notify_all()
        with self._changed:
            self._changed.notify_all()

    def mark(self):
        """The number of lines so far: a later wait looks only at lines after it."""
        with self._changed:
            return len(self._lines)

    def wait_for(self, text, seconds, since=0):
        """The first line from `since` on that contains the text."""
        deadline = time.monotonic() + seconds
        with self._changed:
            while True:
                for line in self._lines[since:]:
                    if text in line.text:
                        return line
                left = deadline - time.monotonic()
                if self._process.poll() is not None and not self._reader.is_alive():
                    raise BenchError(f"{self.name} ended (status {self._process.returncode}) before logging "
                                     f"'{text}'; another copy running on this machine ends a new one at once")
                if left <= 0:
                    raise BenchError(f"{self.name} did not log '{text}' within {seconds} s")
                self._changed.wait(min(left, 0.5))

    def running(self):
        return self._process.poll() is None

    def wait(self, seconds):
        """Its exit status, and when it was seen ending."""
        try:
            status = self._process.wait(seconds)
        except subprocess.TimeoutExpired:
            raise BenchError(f"{self.name} did not end within {seconds} s") from None
        ended = time.monotonic()
        self._reader.join(5)
        return status, ended

    def output(self):
        with open(self._output, errors="replace") as out:
            return out.read()

    def tail(self, count=10):
        """The last lines of both outputs, to say why a run failed."""
        lines = self.output().splitlines()[-count:] if self._output else []
        with self._changed:
            lines += [line.text for line in self._lines[-count:]]
        return "\n".join(lines)

    def stop(self):
        if self._process.poll() is None:
            self._process.send_signal(signal.SIGTERM)
            try:
                self._process.wait(10)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        self._reader.join(5)
        self._log.close()


class Tool(StampedProcess):
    """korvel-update, the window tool."""

    MAIN_WINDOW = "KORVEL QL-7 Update Tool"

    def __init__(self, programs, env, workdir, log_name, *arguments):
        super().__init__(programs.tool, env, workdir, log_name, *arguments)
