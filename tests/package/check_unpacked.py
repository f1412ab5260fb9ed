#!/usr/bin/env python3
"""check_unpacked.py PREFIX OTHER_BIN: the texts of an unpacked ZIP read as
an integrator reads them.

- driver/qsmon-fragment.inf names every file it copies: each file of a copy
  section is in [SourceDisksFiles], each there is copied, each section has
  its [DestinationDirs] entry and is named on the CopyFiles line; each file
  is in the ZIP's bin/ or, for the other processor width's files, in
  OTHER_BIN; and every program and DLL of bin/ is copied.
- Every header the installed headers name (an #include in quotes, or a
  header named in their comments) is in the ZIP.
- README.txt's list of what is here has its descriptions in one column,
  and names every folder of the ZIP.
Prints each failure; exits 1 when there was one."""
import os
import re
import sys

failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text)


def read_inf(path):
    sections, order, current = {}, [], None
    with open(path, encoding="ascii", newline="") as f:
        raw = f.read()
    if "\n" in raw.replace("\r\n", ""):
        fail("%s has a line that does not end in CRLF" % path)
    comments = []
    for line in raw.splitlines():
        if line.startswith(";"):
            comments.append(line[1:].strip())
            continue
        line = line.strip()
        if not line:
            continue
        match = re.fullmatch(r"\[([^\]]+)\]", line)
        if match:
            current = match.group(1)
            sections[current] = []
            order.append(current)
        elif current is None:
            fail("%s: a line outside any section: %r" % (path, line))
        else:
            sections[current].append(line)
    return sections, comments


def check_inf(prefix, other_bin):
    path = os.path.join(prefix, "driver", "qsmon-fragment.inf")
    if not os.path.isfile(path):
        fail("no driver/qsmon-fragment.inf")
        return
    sections, comments = read_inf(path)
    sources = {}
    for line in sections.pop("SourceDisksFiles", []):
        name, _, disk = (part.strip() for part in line.partition("="))
        sources[name.lower()] = (name, disk)
    destinations = {}
    for line in sections.pop("DestinationDirs", []):
        name, _, where = (part.strip() for part in line.partition("="))
        destinations[name] = where
    named = set()
    for comment in comments:
        match = re.fullmatch(r"CopyFiles\s*=\s*(.+)", comment)
        if match:
            named.update(part.strip() for part in match.group(1).split(","))
    copied = set()
    for section, files in sections.items():
        if section not in destinations:
            fail("copy section %s has no [DestinationDirs] entry" % section)
        if section not in named:
            fail("copy section %s is not on the CopyFiles line" % section)
        for name in files:
            copied.add(name.lower())
            if name.lower() not in sources:
                fail("%s copies %s, which [SourceDisksFiles] does not name" % (section, name))
            if not os.path.isfile(os.path.join(prefix, "bin", name)) and not os.path.isfile(
                    os.path.join(other_bin, name)):
                fail("%s copies %s, which neither this ZIP nor the other width's build has" % (section, name))
    for section in destinations:
        if section not in sections:
            fail("[DestinationDirs] names %s, which is no section" % section)
    for key, (name, disk) in sources.items():
        if key not in copied:
            fail("[SourceDisksFiles] names %s, which no section copies" % name)
        if not disk:
            fail("[SourceDisksFiles] gives %s no disk" % name)
    for name in os.listdir(os.path.join(prefix, "bin")):
        if name.lower().endswith((".exe", ".dll")) and name.lower() not in copied:
            fail("the fragment does not copy bin/%s" % name)
    if not copied:
        fail("the fragment copies nothing")


def check_header_names(prefix):
    include = os.path.join(prefix, "include")
    for folder, _, files in os.walk(include):
        for header in files:
            path = os.path.join(folder, header)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            system = set(re.findall(r"#include\s*<([^>]+)>", text))
            for name in set(re.findall(r"[A-Za-z0-9_/]+\.h\b", text)) - system:
                if name.split("/")[-1] in {os.path.basename(s) for s in system}:
                    continue
                if not (os.path.isfile(os.path.join(include, name)) or os.path.isfile(os.path.join(folder, name))):
                    fail("%s names %s, which the ZIP does not carry" % (os.path.relpath(path, prefix), name))


def check_readme(prefix):
    with open(os.path.join(prefix, "README.txt"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    try:
        start = lines.index("What is here") + 1
    except ValueError:
        fail("README.txt has no list of what is here")
        return
    rows, columns = [], set()
    for line in lines[start:]:
        if not line.strip():
            break
        match = re.match(r"  (\S+)( {2,})(\S.*)$", line)
        if match:
            rows.append(match.group(1))
            columns.add(2 + len(match.group(1)) + len(match.group(2)))
        else:
            columns.add(len(line) - len(line.lstrip(" ")))
    if len(columns) != 1:
        fail("README.txt's descriptions start in columns %s, not in one" % sorted(columns))
    listed = {row.split("\\")[0] for row in rows}
    for entry in os.listdir(prefix):
        if os.path.isdir(os.path.join(prefix, entry)) and entry not in listed:
            fail("README.txt does not list %s\\" % entry)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    prefix, other_bin = sys.argv[1], sys.argv[2]
    check_inf(prefix, other_bin)
    check_header_names(prefix)
    check_readme(prefix)
    print("%s: %d failures" % (prefix, len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
