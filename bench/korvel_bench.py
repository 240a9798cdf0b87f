#!/usr/bin/env python3
"""Benchmarks of korvel-update against the simulated printer daemon, on a
private X display, and of korvel-update-cli updating a bench of simulated
printers side by side: each figure is a ratio (or a time) measured in this run,
judged against its target. Prints one table and writes it as JSON to
BUILD/bench/bench-results.json.

bench/run builds the release build and runs this; --quick (as the tests run
it) only proves that every measurement works, and judges nothing."""

import argparse
import os
import shutil
import sys
import tempfile
import time

# Nothing is written into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from benchlib import procfs, report  # noqa: E402
from benchlib.desktop import BenchError, Display  # noqa: E402
from benchlib.processes import Programs  # noqa: E402
from benchlib.runs import Bench  # noqa: E402

DEMO_LINK_RATE = 400_000
FULL_SOAK = ["clean", "clean", "clean", "unplug", "clean", "clean", "stall", "clean", "clean", "clean"]


def log(text):
    print(f"bench: {text}", file=sys.stderr, flush=True)


def measure(bench, quick):
    results = {"updates": []}
    log("start-up to the first version request")
    results["start"] = bench.start_to_first_request(1 if quick else 5)

    log("data path against a raw writer")
    results["data_path"] = bench.data_path(1 if quick else 21)
    # Unthrottled, the link is as fast as the printer takes the data: the raw
    # writer's time, measured in this run.
    printer_s = results["data_path"]["raw_median_s"]

    if not quick:
        for name, rate in (("update_400k", DEMO_LINK_RATE), ("update_unthrottled", 0)):
            log(f"a full update, {name}")
            update = bench.single_update(name, rate)
            update["limit_s"] = bench.limit_s(bench.facts["sent_bytes"] / rate if rate else printer_s)
            results[name] = update
            results["updates"].append(update)

    printers = 2 if quick else 4
    log(f"a bench of {printers} printers against one alone, by the command line")
    results["bench_of_printers"] = bench.bench_of_printers(printers, download=not quick)

    plan = ["clean"] if quick else FULL_SOAK
    log(f"soak of {len(plan)} update(s) in one process")
    results["soak"] = bench.soak(plan)
    results["updates"].extend(results["soak"])
    if quick:
        # The one clean update stands for the unthrottled one (forced, so its
        # limit lacks the identity query's pauses).
        first = results["soak"][0]
        results["update_unthrottled"] = {**first, "limit_s": bench.limit_s(printer_s, forced=True)}
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", default="build/release", help="the build whose programs run")
    parser.add_argument("--quick", action="store_true", help="a short run that judges nothing")
    parser.add_argument("--keep", action="store_true", help="keep the logs of the run")
    arguments = parser.parse_args()

    programs = Programs(arguments.build_dir)
    workdir = tempfile.mkdtemp(prefix="korvel-bench.")
    started = time.time()
    display = Display(workdir)
    try:
        bench = Bench(programs, display, workdir)
        results = measure(bench, arguments.quick)
    except BenchError as error:
        log(f"failed: {error} (logs in {workdir})")
        return 1
    finally:
        display.close()

    rows = report.figures(results, bench.facts)
    judged = not arguments.quick
    machine = procfs.machine()
    print(f"korvel-update benchmarks, {'quick' if arguments.quick else 'full'} run, {programs.build} build")
    print(f"machine: {machine['processor']}, {machine['cores']} cores, {machine['memory_gb']} GB, "
          f"{machine['system']}, kernel {machine['kernel']}")
    print()
    print(report.table(rows, judged))
    print()
    print(report.soak_table(results["soak"]))
    output = os.path.join(arguments.build_dir, "bench", "bench-results.json")
    report.write_json(output, {
        "mode": "quick" if arguments.quick else "full",
        "build": programs.build,
        "machine": machine,
        "date": time.strftime("%Y-%m-%d", time.localtime(started)),
        "duration_s": round(time.time() - started),
        "facts": bench.facts,
        "figures": [row.as_dict() for row in rows],
        "results": results,
    })
    print(f"\nwritten to {output}")
    if not arguments.keep:
        shutil.rmtree(workdir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
