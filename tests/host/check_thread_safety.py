#!/usr/bin/env python3
"""Runs clang's thread-safety analysis over the product's sources of one
Windows build tree.

Each source of the product's folders (those of the layer check, but
tools/driver/, the test-driving library) is compiled as the build tree's
compile_commands.json says, with clang for the build's MinGW target instead
of GCC: only its defines and include folders are taken over, the C++ library
is that of the build's MinGW compiler, and clang only checks (-fsyntax-only)
with -Wthread-safety, every finding an error. The capability annotations
(base/lock.h) tell it which lock guards which field and which functions need
the lock held.

  check_thread_safety.py ROOT BUILD_TREE TRIPLE
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

import check_layers

OUTSIDE = ("tools/driver",)
KEPT = ("-D", "-I", "-isystem", "-std=", "-include")


def product_folders(root):
    return {f for f in check_layers.source_folders(root) if not f.startswith(OUTSIDE)}


def library_folders(compiler):
    """The C++ library's include folders of the MinGW compiler, in its order."""
    run = subprocess.run([compiler, "-xc++", "-E", "-v", os.devnull], capture_output=True, text=True)
    lines = run.stderr.splitlines()
    try:
        start = lines.index("#include <...> search starts here:") + 1
        end = lines.index("End of search list.")
    except ValueError:
        return []
    return [os.path.normpath(line.strip()) for line in lines[start:end] if "c++" in line]


def expand(args, directory):
    """The arguments with response files (@file) read in."""
    out = []
    for arg in args:
        if arg.startswith("@"):
            with open(os.path.join(directory, arg[1:]), encoding="utf-8") as fh:
                out += expand(shlex.split(fh.read()), directory)
        else:
            out.append(arg)
    return out


def kept_flags(args):
    flags = []
    i = 0
    while i < len(args):
        arg = args[i]
        if arg in ("-I", "-isystem", "-include", "-D") and i + 1 < len(args):
            flags += [arg, args[i + 1]]
            i += 2
            continue
        if arg.startswith(KEPT):
            flags.append(arg)
        i += 1
    return flags


def analyse(job):
    source, command = job
    run = subprocess.run(command, capture_output=True, text=True)
    return source, run.returncode, run.stdout + run.stderr


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    root, tree, triple = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    database = os.path.join(tree, "compile_commands.json")
    if not os.path.exists(database):
        print(f"{database}: missing (configure that build tree first)")
        return 1
    with open(database, encoding="utf-8") as fh:
        entries = json.load(fh)
    folders = product_folders(root)
    jobs = {}
    libraries = None
    for entry in entries:
        source = os.path.relpath(os.path.abspath(os.path.join(entry["directory"], entry["file"])), root)
        if os.path.dirname(source) not in folders or not source.endswith(".cpp"):
            continue
        args = expand(shlex.split(entry["command"]), entry["directory"])
        if libraries is None:
            libraries = library_folders(args[0])
            if not libraries:
                print(f"{args[0]}: cannot tell its C++ library's include folders")
                return 1
        flags = kept_flags(args[1:])
        command = ["clang++", f"--target={triple}", "-fsyntax-only", "-nostdinc++"]
        for folder in libraries:
            command += ["-isystem", folder]
        command += flags + ["-Wno-everything", "-Wthread-safety", "-Werror=thread-safety",
                            os.path.join(root, source)]
        # A source built for two targets with other defines is checked in each.
        jobs[(source, tuple(flags))] = (source, command)
    if not jobs:
        print(f"{database}: names none of the product's sources")
        return 1
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for source, code, output in sorted(pool.map(analyse, jobs.values())):
            if code != 0:
                failed += 1
                print(f"== {source}")
                print(output.rstrip())
    print(f"{len(jobs)} compilations of {len({s for s, _ in jobs})} sources checked, {failed} with findings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
