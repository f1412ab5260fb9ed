#!/usr/bin/env python3
"""Checks which way the includes and the links of the monitor's sources run.

Every folder of the program and of what it is built on (ROOTS and the
folders below them) that holds sources is one layer, and keeps its rule
beside its code: a file DEPS that names, one a line, the folders (from the
tree's root) whose files the folder's files may include and whose libraries
the folder's library may link. A folder's own files are always allowed; a
line's text from "#" on is a comment. The rules give the layers their order:
they must not run in a circle, so a folder stands above every folder it may
reach, and an include or a link that its rule does not name runs upwards or
sideways.

A fault is: a folder with sources but no DEPS; a DEPS line that names no
folder of ROOTS; rules that run in a circle; a file that includes a file of
a folder its rule does not name; given the link graph of a build tree
(cmake/link_graph.cmake writes it), a library of these folders whose
sources stand in more than one of them, and a library that links a library
of a folder its rule does not name; and a CMakeLists.txt of these folders (or the top one) that
gathers sources with file(GLOB), so that a file dropped into a folder would
join a library unseen.

  check_layers.py ROOT                     the includes
  check_layers.py ROOT --links GRAPH ...   the includes and each graph's links
  check_layers.py ROOT --list              also each folder's rule and rank,
                                           and each file's includes
"""
import os
import re
import sys

# The program's folders and those it is built on, and the library that
# drives the program from outside (tools/driver); the rest of tools/, bench/,
# tests/ and examples/ build on them from outside.
ROOTS = ("app", "service", "dialogs", "framework", "relay", "protocol", "resources", "support", "base", "tools/driver")
RULE = "DEPS"
SOURCES = (".h", ".cpp", ".rc", ".in")
LIBRARIES = ("STATIC_LIBRARY", "SHARED_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
GLOB = re.compile(r"\bfile\s*\(\s*GLOB", re.I)


def source_folders(root):
    """Every folder under ROOTS that holds sources, with its source files."""
    folders = {}
    for top in ROOTS:
        for dirpath, dirnames, files in os.walk(os.path.join(root, top)):
            dirnames.sort()
            folder = os.path.relpath(dirpath, root)
            names = sorted(f for f in files if f.endswith(SOURCES))
            if names:
                folders[folder] = [os.path.join(folder, f) for f in names]
    return folders


def read_rule(path):
    with open(path, encoding="utf-8") as fh:
        lines = (line.split("#", 1)[0].strip() for line in fh)
        return [os.path.normpath(line) for line in lines if line]


def read_rules(root, folders, faults):
    rules = {}
    for folder in folders:
        path = os.path.join(root, folder, RULE)
        if not os.path.exists(path):
            faults.append(f"{folder}/: holds sources but has no {RULE}")
            continue
        allowed = read_rule(path)
        for name in allowed:
            if name not in folders:
                faults.append(f"{folder}/{RULE}: {name} is no folder of the layers")
        rules[folder] = set(allowed) - {folder}
    return rules


def ranks(rules, faults):
    """Each folder's rank: 0 for one that includes no other folder, else one
    more than the highest folder it may include. Rules in a circle are a
    fault."""
    rank = {}
    visiting = []

    def visit(folder):
        if folder in rank:
            return rank[folder]
        if folder in visiting:
            circle = visiting[visiting.index(folder):] + [folder]
            faults.append("the rules run in a circle: " + " -> ".join(circle))
            return 0
        visiting.append(folder)
        below = [visit(name) for name in rules.get(folder, ()) if name in rules]
        visiting.pop()
        rank[folder] = 1 + max(below) if below else 0
        return rank[folder]

    for folder in sorted(rules):
        visit(folder)
    return rank


def resolve(root, source, target):
    beside = os.path.normpath(os.path.join(os.path.dirname(source), target))
    if os.path.exists(os.path.join(root, beside)):
        return beside
    return os.path.normpath(target)


def allows(rules, folder, target_folder):
    return target_folder == folder or target_folder in rules.get(folder, ())


def check_includes(root, folders, rules, listing, faults):
    for folder, files in sorted(folders.items()):
        for path in files:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as fh:
                targets = [resolve(root, path, t) for t in INCLUDE.findall(fh.read())]
            if listing:
                print(f"    {path}")
            for target in targets:
                if listing:
                    print(f"        {target}")
                target_folder = os.path.dirname(target)
                # A header without a folder is made by the build.
                if not target_folder or folder not in rules:
                    continue
                if not allows(rules, folder, target_folder):
                    faults.append(f"{path} includes {target}: {folder}/{RULE} does not name {target_folder}")


def check_links(graph, folders, rules, faults):
    """The libraries of the graph whose sources stand in the layers' folders
    link only the folders their rule names."""
    targets = {}
    with open(graph, encoding="utf-8") as fh:
        for line in fh:
            if line.startswith("#") or not line.strip():
                continue
            name, kind, where, links = (line.rstrip("\n").split("\t") + ["", "", ""])[:4]
            targets[name] = (kind, where.split(), links.split())
    folder_of = {}
    for name, (kind, where, _) in targets.items():
        if kind not in LIBRARIES:
            continue
        # A library of tools/, bench/ or tests/ may compile a file of the
        # layers; it stands outside them.
        if not where or any(w not in folders for w in where):
            continue
        if len(where) > 1:
            faults.append(f"{graph}: library {name} has sources in {', '.join(where)}: one folder a library")
            continue
        folder_of[name] = where[0]
    for name, folder in sorted(folder_of.items()):
        for link in targets[name][2]:
            linked = folder_of.get(link)
            if linked and not allows(rules, folder, linked):
                faults.append(f"{graph}: {name} ({folder}/) links {link} ({linked}/): "
                              f"{folder}/{RULE} does not name {linked}")


def check_lists(root, folders, faults):
    """Sources are listed by name, not gathered."""
    lists = [os.path.join(folder, "CMakeLists.txt") for folder in folders] + ["CMakeLists.txt"]
    for path in lists:
        full = os.path.join(root, path)
        if os.path.exists(full):
            with open(full, encoding="utf-8") as fh:
                if GLOB.search(fh.read()):
                    faults.append(f"{path}: gathers files with file(GLOB); list the sources by name")


def check(root, graphs=(), listing=False):
    """The faults of the tree at root, with the links of each graph."""
    faults = []
    folders = source_folders(root)
    rules = read_rules(root, folders, faults)
    rank = ranks(rules, faults)
    if listing:
        for folder in sorted(rules, key=lambda f: (-rank.get(f, 0), f)):
            names = ", ".join(sorted(rules[folder])) or "nothing but its own files"
            print(f"{folder}/ [rank {rank.get(folder, 0)}] may include {names}")
    check_includes(root, folders, rules, listing, faults)
    check_lists(root, folders, faults)
    for graph in graphs:
        if not os.path.exists(graph):
            faults.append(f"{graph}: no link graph (configure that build tree first)")
            continue
        check_links(graph, folders, rules, faults)
    return faults


def main():
    args = sys.argv[1:]
    root = args[0] if args and not args[0].startswith("--") else "."
    graphs = [args[i + 1] for i, a in enumerate(args) if a == "--links" and i + 1 < len(args)]
    faults = check(root, graphs, "--list" in args)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
