#!/usr/bin/env python3
"""Runs clang-tidy over C++ files, two at a time, and remembers each file that
passed under a key of everything its result depends on: clang-tidy's version,
.clang-tidy, the file's compile command and the text of the file and of every
project header it includes. A re-run checks only files whose key changed.

usage: tidy_files.py BUILD_DIR FILE...
BUILD_DIR holds compile_commands.json; the passes are kept in BUILD_DIR/tidy-passed.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def include_dirs(entry):
    args = entry.get("arguments") or shlex.split(entry["command"])
    dirs = []
    for i, a in enumerate(args):
        if a in ("-I", "-isystem", "-iquote") and i + 1 < len(args):
            dirs.append(args[i + 1])
        elif a.startswith("-I"):
            dirs.append(a[2:])
    return [os.path.join(entry["directory"], d) for d in dirs]


def project_headers(path, dirs, seen):
    """The quoted includes of path, and theirs, that exist on disk."""
    try:
        text = open(path, encoding="utf-8", errors="replace").read()
    except OSError:
        return
    for name in INCLUDE.findall(text):
        for d in [os.path.dirname(path)] + dirs:
            candidate = os.path.normpath(os.path.join(d, name))
            if os.path.isfile(candidate):
                if candidate not in seen:
                    seen.add(candidate)
                    project_headers(candidate, dirs, seen)
                break


def config_text(path):
    """Every .clang-tidy from the file's folder up, as clang-tidy looks for them."""
    parts = []
    d = os.path.dirname(path)
    while True:
        c = os.path.join(d, ".clang-tidy")
        if os.path.isfile(c):
            parts.append(open(c, "rb").read())
        parent = os.path.dirname(d)
        if parent == d:
            return b"".join(parts)
        d = parent


def key_of(path, entry, version):
    h = hashlib.sha256()
    h.update(version)
    h.update(config_text(path))
    h.update(json.dumps(entry, sort_keys=True).encode())
    headers = set()
    project_headers(path, include_dirs(entry), headers)
    for f in [path] + sorted(headers):
        h.update(f.encode() + b"\0")
        h.update(open(f, "rb").read())
    return h.hexdigest()


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    files = [os.path.abspath(f) for f in sys.argv[2:]]
    try:
        db = json.load(open(os.path.join(build, "compile_commands.json")))
    except OSError as e:
        sys.exit(f"check-tidy: {e.filename}: {e.strerror} (configure the build tree first)")
    commands = {os.path.normpath(os.path.join(e["directory"], e["file"])): e for e in db}
    missing = [f for f in files if f not in commands]
    if missing:
        for f in missing:
            print(f"{os.path.relpath(f)}: not in {build}/compile_commands.json; configure again", file=sys.stderr)
        return 1
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True).stdout
    passed_dir = os.path.join(build, "tidy-passed")
    os.makedirs(passed_dir, exist_ok=True)
    keys = {f: key_of(f, commands[f], version) for f in files}
    todo = [f for f in files if not os.path.exists(os.path.join(passed_dir, keys[f]))]

    def tidy(f):
        r = subprocess.run(["clang-tidy", "-p", build, "--quiet", f], capture_output=True, text=True)
        if r.returncode == 0:
            open(os.path.join(passed_dir, keys[f]), "w").close()
        return f, r

    start = time.monotonic()
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        for f, r in pool.map(tidy, todo):
            if r.returncode != 0:
                failed += 1
                sys.stdout.write(r.stdout)
                # Only the lines that say something: not clang-tidy's counts.
                for line in r.stderr.splitlines():
                    if not re.match(r"^\d+ (warnings?|errors?)( and \d+ errors?)? (generated|treated as errors)\.?$|"
                                    r"^Error while processing ", line):
                        print(line, file=sys.stderr)
    print(f"check-tidy: {len(todo)} of {len(files)} files checked ({len(files) - len(todo)} unchanged since "
          f"they passed) in {time.monotonic() - start:.1f} s" + (f", {failed} with findings" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
