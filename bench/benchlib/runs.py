"""The measurements, each against a fresh simulator: start-up, the data path,
full updates with their waits, the soak, and a bench of printers updated by
the command line side by side."""

import json
import os
import statistics
import subprocess
import time

from . import procfs
from .desktop import BenchError
from .processes import Simulator, StampedProcess, Tool

SUCCESS = "message: Success!: "
ERROR = "message: Error: "
# Generous bounds: a stall takes a kind's whole limit of up to 180 s.
UPDATE_SECONDS = 420
ENTERING = "download: printer entering download mode"
LEAVING = "download: leave command written"
# The units from 601002 on are ones the tool refuses, so several printers
# count up from another series.
BENCH_UNIT = "602001"


class Bench:
    def __init__(self, programs, display, workdir):
        self.programs = programs
        self.display = display
        self.workdir = workdir
        self.facts = programs.facts()
        self._runtime = os.path.join(workdir, "runtime")
        os.makedirs(self._runtime, mode=0o700, exist_ok=True)
        # The command line's update history goes here, not into the user's home.
        self._state = os.path.join(workdir, "state")
        os.makedirs(self._state, exist_ok=True)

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

    def _cpu_share(self, pid, since, length_s, cpu_seconds=procfs.cpu_seconds):
        """Processor time / wall time of the tool (or what cpu_seconds reads of
        it) over a wait that began at `since` and lasts length_s, leaving a
        second at either end."""
        begin = since + 1.0
        end = since + length_s - 1.0
        if end <= begin:
            raise BenchError(f"a wait of {length_s:.1f} s is too short to measure")
        time.sleep(max(0.0, begin - time.monotonic()))
        cpu_begin, wall_begin = cpu_seconds(pid), time.monotonic()
        time.sleep(max(0.0, end - time.monotonic()))
        cpu_end, wall_end = cpu_seconds(pid), time.monotonic()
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

    # ---- A bench of printers ---------------------------------------------------------

    def bench_of_printers(self, printers, download):
        """One printer updated alone by the command line, then `printers` of
        them with --all, each against a fresh simulator; without download
        both only check."""
        alone = self._cli_run("cli-alone", [""], download)
        bench = self._cli_run("cli-bench", [f"sim:{number}" for number in range(printers)], download)
        return {"printers": printers, "download": download, "alone": alone, "bench": bench}

    def _cli_run(self, name, locations, download):
        """One run of korvel-update-cli: with --all for the bench's locations, or
        alone for [""] (one printer, whose lines carry no location). Its wall
        time, the peak of its processes' memory together, and with download,
        processor time per printer in the waits."""
        printers = ["--printers", str(len(locations))] if len(locations) > 1 else []
        simulator = self._simulator(name, *printers, "--unit-number", BENCH_UNIT)
        try:
            env = self.programs.environment(None, simulator.socket, self._runtime)
            env["XDG_STATE_HOME"] = self._state
            arguments = ([] if locations == [""] else ["--all"]) + (["--download"] if download else []) + ["--verbose"]
            cli = StampedProcess(self.programs.cli, env, self.workdir, f"{name}.log", *arguments,
                                 output_name=f"{name}.out")
            memory = procfs.PeakFamilyRss(cli.pid)
            try:
                figures = self._cli_waits(cli, locations) if download else {}
                status, ended = cli.wait(UPDATE_SECONDS)
            except BenchError as error:
                raise BenchError(f"{error}:\n{cli.tail()}") from None
            finally:
                memory.stop()
                cli.stop()
        finally:
            simulator.close()
        self._check_cli_results(cli, status, locations, download)
        return {**figures, "wall_s": ended - cli.started, "peak_rss": memory.peak}

    def _cli_waits(self, cli, locations):
        """Processor time of the run's processes together, per printer, while
        every printer waits to enter and to leave download mode."""
        figures = {}
        for key, text, length_ms in (("cpu_enter", ENTERING, self.facts["enter_wait_ms"]),
                                     ("cpu_leave", LEAVING, self.facts["leave_wait_ms"])):
            # Each printer's lines carry its location when the bench passes them on.
            stamps = [cli.wait_for(f"{location}: {text}" if location else text, UPDATE_SECONDS).stamp
                      for location in locations]
            # Only while they all wait: from the last one's start to the first one's end.
            overlap_s = length_ms / 1000 - (max(stamps) - min(stamps))
            share = self._cpu_share(cli.pid, max(stamps), overlap_s, procfs.family_cpu_seconds)
            figures[key] = share / len(locations)
        return figures

    def _check_cli_results(self, cli, status, locations, download):
        """Status 0, and with --all every printer's own result, since a bench of
        fewer printers also ends with 0."""
        expected = "updated" if download else "update-available"
        lines = cli.output().splitlines()
        missing = [location for location in locations if location and f"{location}: {expected}" not in lines]
        if status != 0 or missing:
            not_ended_well = f", not {expected} at {', '.join(missing)}" if missing else ""
            raise BenchError(f"korvel-update-cli ended with status {status}{not_ended_well}:\n{cli.tail()}")
