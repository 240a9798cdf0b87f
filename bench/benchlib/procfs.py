"""What the kernel says about a running process: processor time, memory,
descriptors and threads, of the process alone or with its descendants."""

import os
import threading


def cpu_seconds(pid):
    """Processor time of all the process's threads, from their schedstat (ns)."""
    total = 0
    task_dir = f"/proc/{pid}/task"
    for task in os.listdir(task_dir):
        try:
            with open(f"{task_dir}/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total / 1e9


def status(pid):
    """The fields of /proc/PID/status that the harness reads, in bytes or counts."""
    fields = {}
    with open(f"/proc/{pid}/status") as text:
        for line in text:
            name, _, value = line.partition(":")
            parts = value.split()
            if name in ("VmRSS", "VmHWM"):
                fields[name] = int(parts[0]) * 1024
            elif name == "Threads":
                fields[name] = int(parts[0])
    return fields


def family(pid):
    """The process, its children, theirs and so on; ones that end meanwhile are left out."""
    found = [pid]
    for parent in found:
        try:
            tasks = os.listdir(f"/proc/{parent}/task")
        except (FileNotFoundError, ProcessLookupError):
            continue
        for task in tasks:
            try:
                with open(f"/proc/{parent}/task/{task}/children") as children:
                    found.extend(int(child) for child in children.read().split())
            except (FileNotFoundError, ProcessLookupError):
                pass
    return found


def _family_sum(pid, read):
    """What read() gives for each member of the family, added up; a member that
    ends meanwhile counts nothing."""
    total = 0
    for member in family(pid):
        try:
            total += read(member)
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def family_cpu_seconds(pid):
    return _family_sum(pid, cpu_seconds)


def family_rss(pid):
    return _family_sum(pid, lambda member: status(member).get("VmRSS", 0))  # none once it has ended


class PeakFamilyRss:
    """The largest resident memory of a process and its descendants together,
    sampled while they run: each one peaks at its own time, so their VmHWM
    added up would overstate it."""

    def __init__(self, pid, interval_s=0.2):
        self.peak = 0
        self._stopped = threading.Event()
        self._thread = threading.Thread(target=self._sample, args=(pid, interval_s), daemon=True)
        self._thread.start()

    def _sample(self, pid, interval_s):
        while True:
            self.peak = max(self.peak, family_rss(pid))
            if self._stopped.wait(interval_s):
                return

    def stop(self):
        self._stopped.set()
        self._thread.join()
        return self.peak


def open_descriptors(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def machine():
    """A line or two about the machine the figures come from."""
    model = "unknown processor"
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    system = "Linux"
    try:
        with open("/etc/os-release") as release:
            for line in release:
                if line.startswith("PRETTY_NAME="):
                    system = line.split("=", 1)[1].strip().strip('"')
    except OSError:
        pass
    memory = 0
    with open("/proc/meminfo") as info:
        for line in info:
            if line.startswith("MemTotal:"):
                memory = int(line.split()[1]) * 1024
    return {
        "processor": model,
        "cores": os.cpu_count(),
        "memory_gb": round(memory / 2**30, 1),
        "system": system,
        "kernel": os.uname().release,
    }
