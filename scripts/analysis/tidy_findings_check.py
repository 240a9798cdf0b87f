#!/usr/bin/env python3
"""Proves that clang-tidy, as scripts/static-analysis runs it, still reports what it must.

tests/analysis/tidy_findings.cpp and its header hold faults where our code can sit
among the system headers' declarations (a namespace, a class, a template, an
extern "C" block, a specialisation in std, a lambda, a test body), each marked
"// finding: CHECK". clang-tidy runs over the file as over ours, with the plugin and the
flags of a test that includes Qt and GoogleTest, and must report exactly the marked
lines.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

from own_sources import CLANG_TIDY, command_words

FIXTURE = "tests/analysis/tidy_findings.cpp"
MARK = re.compile(r"//\s*finding:\s*([\w.-]+)")
REPORTED = re.compile(r"^(/[^:]+):(\d+):\d+: (?:warning|error): .*\[([\w.-]+)(?:,-warnings-as-errors)?\]$")


def marked(paths):
    expected = set()
    for path in paths:
        with open(path, encoding="utf-8") as stream:
            for number, line in enumerate(stream, start=1):
                match = MARK.search(line)
                if match:
                    expected.add((path, number, match.group(1)))
    return expected


def fixture_entry(databases, root):
    """The fixture with the compile command of a test that includes Qt and GoogleTest."""
    entries = []
    for database in databases:
        with open(database, encoding="utf-8") as stream:
            entries += json.load(stream)
    for entry in entries:
        words = command_words(entry)
        if "/tests/" in entry["file"] and any(word.endswith("/QtCore") for word in words) and "-isystem" in words:
            fixture = os.path.join(root, FIXTURE)
            words = [fixture if word == entry["file"] else word for word in words]
            return {"directory": entry["directory"], "file": fixture, "arguments": words}
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True)
    parser.add_argument("--plugin", required=True, help="scripts/analysis/own_code_only.cpp, built")
    parser.add_argument("databases", nargs="+")
    args = parser.parse_args()

    entry = fixture_entry(args.databases, args.root)
    if entry is None:
        print("static-analysis: the fixture check borrows the flags of a test compiled with Qt and GoogleTest, "
              "and none of these builds has one (build/test has)", file=sys.stderr)
        return 1
    fixture = entry["file"]
    header = os.path.splitext(fixture)[0] + ".h"
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "compile_commands.json"), "w", encoding="utf-8") as stream:
            json.dump([entry], stream)
        result = subprocess.run([CLANG_TIDY, "--load=" + args.plugin, "-p", folder, "--quiet",
                                "--header-filter=^" + re.escape(os.path.dirname(fixture)) + "/", fixture],
                                capture_output=True, text=True)
    reported = set()
    for line in (result.stdout + result.stderr).splitlines():
        match = REPORTED.match(line)
        if match:
            reported.add((os.path.normpath(match.group(1)), int(match.group(2)), match.group(3)))
    expected = marked([fixture, header])
    if reported == expected:
        return 0
    for path, number, check in sorted(expected - reported):
        print(f"{os.path.relpath(path, args.root)}:{number}: not reported: {check}", file=sys.stderr)
    for path, number, check in sorted(reported - expected):
        print(f"{os.path.relpath(path, args.root)}:{number}: reported but not marked: {check}", file=sys.stderr)
    print("static-analysis: clang-tidy no longer reports what tests/analysis/tidy_findings.cpp marks",
          file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
