#!/usr/bin/env python3
"""Checks which way the includes of the monitor's sources run.

Every source file of the program belongs to one layer; a file may include
files of its own layer and of the layers below it, never one above. Top to
bottom:

  1 app          the application object and the request window
  2 dispatcher   the spine that runs each request's branch, and the trace
                 of the requests it serves
  3 branches     the branches of the commands and the viewer bridge
  4 dialogs      the dialog classes, the dialog threads and the hooks, and
                 the session operations that reach the notices
  5 session      the session record, its lock, and the request field helpers
  6 platform     framework/, relay/, protocol/, resources/
  7 base         the handle and lock types

Within the platform layer, the relay and the framework stay apart, and the
protocol and the resources include nothing but their own files.

  check_layers.py ROOT           exit 1 and name every include that runs upwards
  check_layers.py ROOT --list    also list each file's layer and includes
"""
import fnmatch
import os
import re
import sys

LAYERS = [
    ("app", 1, ["app/*"]),
    ("dispatcher", 2, ["service/dispatch.*", "service/trace.*"]),
    ("branches", 3, ["service/branches.h", "service/identity.cpp", "service/viewer_*",
                     "dialogs/*_branch.cpp", "dialogs/*_branches.cpp", "dialogs/msgbox.cpp"]),
    ("dialogs", 4, ["dialogs/*", "service/session_ops.cpp"]),
    ("session", 5, ["service/session.*", "service/requestfields.h", "service/readable_memory.*"]),
    ("platform", 6, ["framework/*", "relay/*", "protocol/*", "resources/*"]),
    ("base", 7, ["base/*"]),
]
FOLDERS = ["app", "service", "dialogs", "framework", "relay", "protocol", "resources", "base"]
# Folders of the platform layer and the folders each may include.
APART = {
    "relay": {"relay", "protocol", "base"},
    "framework": {"framework", "base"},
    "protocol": {"protocol"},
    "resources": {"resources"},
    "base": {"base"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(path):
    for name, rank, patterns in LAYERS:
        if any(fnmatch.fnmatch(path, p) for p in patterns):
            return name, rank
    return None, None


def resolve(root, source, target):
    beside = os.path.normpath(os.path.join(os.path.dirname(source), target))
    if os.path.exists(os.path.join(root, beside)):
        return beside
    return os.path.normpath(target)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    listing = "--list" in sys.argv[2:]
    faults = []
    for folder in FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for f in sorted(files):
                if not f.endswith((".h", ".cpp", ".rc", ".in")):
                    continue
                path = os.path.relpath(os.path.join(dirpath, f), root)
                name, rank = layer_of(path)
                if rank is None:
                    faults.append(f"{path}: belongs to no layer")
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as fh:
                    targets = [resolve(root, path, t) for t in INCLUDE.findall(fh.read())]
                if listing:
                    print(f"{path} [{rank} {name}]")
                for t in targets:
                    tname, trank = layer_of(t)
                    if listing:
                        print(f"    {t} [{trank} {tname}]")
                    if trank is None:
                        # Generated headers and headers of the build, outside the tree.
                        continue
                    if trank < rank:
                        faults.append(f"{path} [{name}] includes {t} [{tname}], a layer above it")
                    top = path.split("/")[0]
                    if top in APART and t.split("/")[0] not in APART[top]:
                        faults.append(f"{path} includes {t}: {top}/ keeps to {', '.join(sorted(APART[top]))}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
