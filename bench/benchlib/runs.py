"""The measurements, each against a fresh simulator: start-up, the data path,
full updates with their waits, and the soak."""

import json
import os
import statistics
import subprocess
import time

from . import procfs
from .desktop import BenchError
from .processes import Simulator, Tool

SUCCESS = "message: Success!: "
ERROR = "message: Error: "
# Generous bounds: a stall takes a kind's whole limit of up to 180 s.
UPDATE_SECONDS = 420


class Bench:
    def __init__(self, programs, display, workdir):
        self.programs = programs
        self.display = display
        self.workdir = workdir
        self.facts = programs.facts()
        self._runtime = os.path.join(workdir, "runtime")
        os.makedirs(self._runtime, mode=0o700, exist_ok=True)

    def _simulator(self, name, *options):
        return Simulator(self.programs, self.workdir, name, *options)

    def _tool(self, simulator, log_name, *arguments):
        env = self.programs.environment(self.display, simulator.socket, self._runtime)
        return Tool(self.programs, env, self.workdir, log_name, *arguments)

    # ---- Start-up ------------------------------------------------------------------

    def start_to_first_request(self, samples):
        """Process start to the first version request, minus the identity query's
        pauses before it, in ms; the check logs the identity right before it asks."""
        pauses = self.facts["pauses_before_first_request_ms"]
        simulator = self._simulator("start")
        latencies = []
        try:
            for sample in range(samples):
                tool = self._tool(simulator, f"start-{sample + 1}.log")
                try:
                    identified = tool.wait_for("check: model=", 30)
                    latencies.append((identified.stamp - tool.started) * 1000 - pauses)
                    tool.wait_for("check: ready", 30)
                finally:
                    tool.stop()
        finally:
            simulator.close()
        return {"samples_ms": latencies, "median_ms": statistics.median(latencies)}

    # ---- Data path -----------------------------------------------------------------

    def data_path(self, trials):
        """The tool's transfer code against a raw writer on the same link, all
        the package's images each way per trial. The raw writer's time is the
        printer's own transfer time of a download."""
        simulator = self._simulator("datapath", "--restart-ms", "200", "--erase-ms", "50")
        try:
            env = self.programs.environment(self.display, simulator.socket, self._runtime)
            result = subprocess.run([self.programs.helper, "datapath", str(trials)], env=env,
                                    capture_output=True, text=True)
            if result.returncode != 0:
                raise BenchError(f"korvel-bench-helper datapath: {result.stderr.strip()}")
            measured = json.loads(result.stdout)
        finally:
            simulator.close()
        # Each trial sends both ways back to back, so that other work on the
        # machine weighs on both alike; the median trial is the figure.
        ratios = [raw / tool for tool, raw in zip(measured["tool_s"], measured["raw_s"])]
        measured["ratio"] = statistics.median(ratios)
        measured["raw_median_s"] = statistics.median(measured["raw_s"])
        return measured

    # ---- Updates -------------------------------------------------------------------

    def _cpu_share(self, pid, since, length_s):
        """Processor time / wall time of the tool over a wait that began at
        `since` and lasts length_s, leaving a second at either end."""
        begin = since + 1.0
        end = since + length_s - 1.0
        time.sleep(max(0.0, begin - time.monotonic()))
        cpu_begin, wall_begin = procfs.cpu_seconds(pid), time.monotonic()
        time.sleep(max(0.0, end - time.monotonic()))
        cpu_end, wall_end = procfs.cpu_seconds(pid), time.monotonic()
        return (cpu_end - cpu_begin) / (wall_end - wall_begin)

    def update(self, tool, expected):
        """One click on Download, answered as a user would; figures of the run.
        `expected` is SUCCESS, or ERROR for a run that must fail."""
        mark = tool.mark()
        self.display.press(Tool.MAIN_WINDOW, "space")
        started = tool.wait_for("download: started", 30, mark)
        figures = {}
        if expected == SUCCESS:
            entering = tool.wait_for("download: printer entering download mode", 60, mark)
            figures["cpu_enter"] = self._cpu_share(tool.pid, entering.stamp, self.facts["enter_wait_ms"] / 1000)
            leaving = tool.wait_for("download: leave command written", UPDATE_SECONDS, mark)
            figures["cpu_leave"] = self._cpu_share(tool.pid, leaving.stamp, self.facts["leave_wait_ms"] / 1000)
        message = tool.wait_for("message: ", UPDATE_SECONDS, mark)
        if not message.text.startswith(expected):
            raise BenchError(f"the update ended with '{message.text}', not '{expected.strip()}...'")
        figures["wall_s"] = message.stamp - started.stamp
        figures["peak_rss"] = procfs.status(tool.pid)["VmHWM"]
        self.display.press(message.text.split(": ")[1], "Return")
        tool.wait_for("download: ended", 60, mark)
        return figures

    def single_update(self, name, link_rate, forced=False):
        """A fresh simulator and tool, one update, with its limit."""
        options = ["--link-rate", str(link_rate)] if link_rate else []
        simulator = self._simulator(name, *options)
        try:
            tool = self._tool(simulator, f"{name}.log", *(["-frcdlm"] if forced else []))
            try:
                tool.wait_for("check: ready", 30)
                figures = self.update(tool, SUCCESS)
            finally:
                tool.stop()
        finally:
            simulator.close()
        return figures

    def limit_s(self, transfer_s, forced=False):
        """The fixed waits of the run plus the data's time on the link."""
        fixed = self.facts["fixed_wait_forced_ms" if forced else "fixed_wait_ms"] / 1000
        return fixed + transfer_s

    # ---- Soak ------------------------------------------------------------------------

    def soak(self, plan):
        """Updates in a row in one process (forced, so every one sends the whole
        package): "clean", "unplug" (the printer goes away 1 MB into DATA2) or
        "stall" (it stops taking DATA4 after 64 kB). Descriptors, threads and
        resident memory after each."""
        simulator = self._simulator("soak")
        after = []
        try:
            tool = self._tool(simulator, "soak.log", "-frcdlm")
            try:
                tool.wait_for("check: ready", 30)
                for number, kind in enumerate(plan, 1):
                    if kind == "unplug":
                        simulator.ctl("fault", "0", "vanish=DATA2:1048576")
                    elif kind == "stall":
                        simulator.ctl("fault", "0", "stop-reading=DATA4:65536")
                    figures = self.update(tool, SUCCESS if kind == "clean" else ERROR)
                    if kind != "clean":
                        # The printer is switched off and on again.
                        simulator.ctl("fault", "0", "none")
                        simulator.ctl("unplug", "0")
                        simulator.ctl("plug", "0")
                    time.sleep(1.0)  # what the window does after the run settles
                    status = procfs.status(tool.pid)
                    after.append({
                        "update": number,
                        "kind": kind,
                        "wall_s": figures["wall_s"],
                        "descriptors": procfs.open_descriptors(tool.pid),
                        "threads": status["Threads"],
                        "rss": status["VmRSS"],
                        "peak_rss": status["VmHWM"],
                        **{key: figures[key] for key in ("cpu_enter", "cpu_leave") if key in figures},
                    })
            finally:
                tool.stop()
        finally:
            simulator.close()
        return after
