#!/usr/bin/env python3
"""The project's own sources and clang-tidy over them, for scripts/static-analysis.

Own sources are the C and C++ files of the git checkout that one of the builds
compiles, so build trees and generated code never count and a new folder counts
as soon as its files are built. Their compile commands are merged into one
database that both analysers read.

clang-tidy runs with the plugin of own_code_only.cpp and remembers each file it
found clean, by a hash of its compile command, the configuration, clang-tidy's
version, the plugin and the content of the file and of every header it includes
(ninja's record of the compiler's dependency output, or the preprocessed text
where the build has not compiled the file as it is), so a later run checks only
what changed. The memory is in the analysis folder of the build tree: a clean
clone checks every file.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import threading

CLANG_TIDY = "clang-tidy-14"


def tracked(root, excluded, *pathspecs):
    listed = subprocess.run(["git", "ls-files", "--", *pathspecs], cwd=root, check=True,
                            capture_output=True, text=True).stdout.splitlines()
    pattern = re.compile(excluded) if excluded else None
    return [path for path in listed if not (pattern and pattern.search(path))]


def own_files(root, excluded):
    return {os.path.join(root, path) for path in tracked(root, excluded, "*.c", "*.cpp")}


def literal(text):
    """text as a POSIX extended regular expression, which clang-tidy's filter is."""
    return "".join("\\" + c if c in ".[]()*+?{}|^$\\" else c for c in text)


def header_filter(root, excluded):
    """Headers in any top-level folder of the checkout, so that a new folder counts at once."""
    folders = sorted({path.split("/")[0] for path in tracked(root, excluded) if "/" in path})
    return "^" + literal(root) + "/(" + "|".join(literal(folder) for folder in folders) + ")/"


UNITY_SOURCE = re.compile(r"/Unity/unity_[0-9]+_(c|cxx)\.(c|cxx)$")
UNITY_MEMBER = re.compile(r'^#include "([^"]+)"$', re.M)


def members(entry):
    """The entry, or for a unity source (several files compiled as one, as the
    tests are) one entry per file it includes, with its command and object."""
    unity = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if not UNITY_SOURCE.search(unity):
        return [entry]
    with open(unity, encoding="utf-8") as stream:
        files = UNITY_MEMBER.findall(stream.read())
    words = command_words(entry)
    result = []
    for path in files:
        member = {key: value for key, value in entry.items() if key not in ("command", "arguments")}
        member["file"] = path
        member["command"] = shlex.join([path if word in (entry["file"], unity) else word for word in words])
        result.append(member)
    return result


def merge(root, excluded, databases, target):
    """The merged database's entries, and for each file the build tree it came from."""
    own = own_files(root, excluded)
    chosen = {}
    builds = {}
    for database in databases:
        with open(database, encoding="utf-8") as stream:
            for entry in (member for listed in json.load(stream) for member in members(listed)):
                path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
                if path in own and path not in chosen:
                    entry["file"] = path
                    chosen[path] = entry
                    builds[path] = os.path.dirname(os.path.abspath(database))
    with open(target, "w", encoding="utf-8") as stream:
        json.dump([chosen[path] for path in sorted(chosen)], stream, indent=1)
    return [chosen[path] for path in sorted(chosen)], builds


def ninja_deps(build):
    """{object file: the files it was compiled from} as ninja recorded them from the
    compiler's dependency output; empty where ninja has no record."""
    result = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True)
    deps = {}
    files = None
    for line in result.stdout.splitlines() if result.returncode == 0 else []:
        if line.startswith(" "):
            if files is not None:
                files.append(os.path.normpath(os.path.join(build, line.strip())))
        elif ": #deps " in line:
            files = deps.setdefault(os.path.normpath(os.path.join(build, line.split(": #deps ")[0])), [])
    return deps


def command_words(entry):
    return entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])


def object_file(entry):
    words = command_words(entry)
    for index, word in enumerate(words[:-1]):
        if word == "-o":
            return os.path.normpath(os.path.join(entry["directory"], words[index + 1]))
    return None


def mtime(path):
    try:
        return os.stat(path).st_mtime_ns
    except OSError:
        return None


def compiled_inputs(entry, deps):
    """The source and every header the build compiled it with, or None when the
    object is missing or older than one of them (the record may be out of date)."""
    target = object_file(entry)
    inputs = deps.get(target) if target else None
    if not inputs:
        return None
    built = mtime(target)
    for path in inputs + [entry["file"]]:
        changed = mtime(path)
        if built is None or changed is None or changed > built:
            return None
    return sorted(set(inputs + [entry["file"]]))


class ContentHashes:
    """Each file's hash, read once however many translation units include it."""

    def __init__(self):
        self._known = {}
        self._lock = threading.Lock()

    def __call__(self, path):
        with self._lock:
            if path in self._known:
                return self._known[path]
        with open(path, "rb") as stream:
            digest = hashlib.sha256(stream.read()).digest()
        with self._lock:
            self._known[path] = digest
        return digest


def preprocessed(entry):
    """The translation unit as the preprocessor sees it, comments and line
    markers kept (a NOLINT is a comment), or None when that fails."""
    words = command_words(entry)
    command = []
    skip = False
    for word in words:
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        elif word != "-c":
            command.append(word)
    result = subprocess.run(command + ["-E", "-C"], cwd=entry["directory"], capture_output=True)
    return result.stdout if result.returncode == 0 else None


def inputs_digest(entry, deps, hashes):
    """A hash of everything clang-tidy reads for this file, or None when it cannot be known."""
    inputs = compiled_inputs(entry, deps)
    if inputs is not None:
        digest = hashlib.sha256(b"inputs")
        for path in inputs:
            digest.update(path.encode() + b"\0" + hashes(path))
        return digest.digest()
    source = preprocessed(entry)
    return None if source is None else hashlib.sha256(b"preprocessed\0" + source).digest()


def tidy(entry, deps, hashes, database_dir, header_filter, config, cache_dir, plugin):
    path = entry["file"]
    inputs = inputs_digest(entry, deps, hashes)
    key = None
    if inputs is not None:
        digest = hashlib.sha256()
        for part in (config, header_filter.encode(), json.dumps(entry, sort_keys=True).encode(), inputs):
            digest.update(hashlib.sha256(part).digest())
        key = os.path.join(cache_dir, digest.hexdigest())
        if os.path.exists(key):
            return path, True, "", False
    result = subprocess.run([CLANG_TIDY, "--load=" + plugin, "-p", database_dir, "--quiet",
                             "--header-filter=" + header_filter, path],
                            capture_output=True, text=True)
    findings = [line for line in (result.stdout + result.stderr).splitlines()
                if re.search(r"(error|warning): .*\]$", line) or re.search(r"^(error|warning): ", line)]
    clean = result.returncode == 0 and not findings
    if clean and key is not None:
        open(key, "w", encoding="utf-8").close()
    return path, clean, "\n".join(findings) if findings else result.stdout + result.stderr, True


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True)
    parser.add_argument("--out", required=True, help="folder for the merged database and the cache")
    parser.add_argument("--exclude", default="", help="regular expression of paths that are not ours")
    parser.add_argument("--plugin", required=True, help="scripts/analysis/own_code_only.cpp, built")
    parser.add_argument("databases", nargs="+")
    args = parser.parse_args()

    entries, builds = merge(args.root, args.exclude, args.databases, os.path.join(args.out, "compile_commands.json"))
    print(f"static-analysis: {len(entries)} own source files")
    deps = {}
    for build in sorted(set(builds.values())):
        deps.update(ninja_deps(build))
    hashes = ContentHashes()

    headers = header_filter(args.root, args.exclude)
    cache_dir = os.path.join(args.out, "clang-tidy-clean")
    os.makedirs(cache_dir, exist_ok=True)
    with open(os.path.join(args.root, ".clang-tidy"), "rb") as stream:
        config = stream.read() + subprocess.run([CLANG_TIDY, "--version"], capture_output=True).stdout
    with open(args.plugin, "rb") as stream:
        config += stream.read()
    failed = 0
    checked = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        jobs = [pool.submit(tidy, entry, deps, hashes, args.out, headers, config, cache_dir, args.plugin)
                for entry in entries]
        for job in concurrent.futures.as_completed(jobs):
            path, clean, report, ran = job.result()
            checked += ran
            if not clean:
                failed += 1
                print(f"{os.path.relpath(path, args.root)}:\n{report}", file=sys.stderr)
    print(f"static-analysis: clang-tidy checked {checked} of {len(entries)} file(s); the rest are unchanged since found clean")
    if failed:
        print(f"static-analysis: clang-tidy found the above in {failed} file(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
