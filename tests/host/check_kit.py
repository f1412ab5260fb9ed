#!/usr/bin/env python3
"""check_kit.py BUILD-TREE [BUILD-TREE ...]

The test kit of each Windows build tree, as CPack makes it
(CPackTestKitConfig.cmake, packaging/test_kit.cmake), unpacked and read:

- at its top the runner qstestrun.exe, its list qstestrun.json and the
  README; below, every program the list names, and the monitor, the relay
  and qssend that the tests start;
- no program or DLL of it holds a path, a registry key, a variable or a
  function that only Wine has (drive Z:, Software\\Wine, WINEPREFIX and the
  like, winedbg, wine_get_version, Linux paths, DISPLAY), found among the
  strings of each file in ASCII and in UTF-16LE, unless the allow-list below
  names the string with the reason it is there: each runs only when Wine
  is detected.

The scan first finds strings planted in a made-up file, both encodings.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import zipfile

# What only Wine has, with what it is.
WINE_ONLY = [
    ("drive Z: (under Wine, the Linux root)", re.compile(r"(?<![A-Za-z0-9])[Zz]:[\\/]")),
    ("a registry key of Wine's", re.compile(r"(?i)software\\+wine(?![a-z])")),
    ("a variable of Wine's", re.compile(r"WINE(?:[A-Z_]+|(?![A-Za-z0-9_]))")),
    ("Wine's debugger", re.compile(r"(?i)winedbg")),
    ("a function of Wine's", re.compile(r"(?<![A-Za-z0-9_])wine_[a-z_]+")),
    ("Wine's path to Linux files", re.compile(r"(?i)\\\\\?\\unix")),
    ("a Linux path", re.compile(r"(?<![A-Za-z0-9_.~])/(?:proc|tmp|home|root|mnt)/")),
    ("the X display's variable", re.compile(r"(?<![A-Za-z0-9_])DISPLAY(?![A-Za-z0-9_])")),
]

# Strings that may stay, each only used once Wine is detected
# (tools/driver/under_wine.h).
ALLOWED = {
    "wine_get_version": "how the tests and the runner detect Wine (tools/driver/under_wine.cpp): to report it, "
                        "and to choose how a count is read",
    "Z:\\proc": "the context switches of a process under Wine, whose own table counts none; read only when Wine "
                "is detected (tools/driver/process_figures.cpp)",
}

MINIMUM = 4
ASCII = re.compile(rb"[\x20-\x7e]{%d,}" % MINIMUM)
UTF16 = re.compile(rb"(?:[\x20-\x7e]\x00){%d,}" % MINIMUM)


def strings_of(data):
    """The printable strings of the bytes, ASCII and UTF-16LE."""
    found = [m.group().decode("ascii") for m in ASCII.finditer(data)]
    found += [m.group().decode("utf-16-le") for m in UTF16.finditer(data)]
    return found


def wine_strings(data):
    """(what, string) for each string of the bytes that only Wine has."""
    hits = []
    for text in strings_of(data):
        for what, pattern in WINE_ONLY:
            if pattern.search(text) and not any(allowed in text for allowed in ALLOWED):
                hits.append((what, text))
    return hits


def selftest():
    planted = (b"\x00\x01MZ" + "Z:\\tmp\\x".encode("utf-16-le") + b"\x00\x00" + b"HKCU\\Software\\Wine\\X\x00" +
               "WINEPREFIX".encode("utf-16-le") + b"\x00\x00" + b"call wine_get_unix_file_name\x00" +
               b"a plain C:\\Windows path\x00" + "wine_get_version".encode("utf-16-le"))
    found = {what for what, _ in wine_strings(planted)}
    wanted = {"drive Z: (under Wine, the Linux root)", "a registry key of Wine's", "a variable of Wine's",
              "a function of Wine's"}
    if found != wanted:
        print("FAIL: the scan finds %s in the planted file, not %s" % (sorted(found), sorted(wanted)))
        return False
    return True


def make_kit(tree, work):
    folder = os.path.join(work, os.path.basename(os.path.normpath(tree)))
    result = subprocess.run(["cpack", "--config", os.path.join(tree, "CPackTestKitConfig.cmake"), "-B", folder],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    zips = [os.path.join(folder, f) for f in os.listdir(folder) if f.endswith("-tests.zip")] \
        if os.path.isdir(folder) else []
    if result.returncode != 0 or len(zips) != 1:
        print("FAIL: cpack made no test kit of %s:\n%s" % (tree, result.stdout[-3000:]))
        return None
    return zips[0]


def check_kit(path):
    failures = 0
    name = os.path.basename(path)
    top = name[:-len(".zip")] + "/"
    with zipfile.ZipFile(path) as kit:
        names = set(kit.namelist())
        for wanted in ("qstestrun.exe", "qstestrun.json", "README.txt", "bin/qsmon.exe", "bin/qssend.exe"):
            if top + wanted not in names:
                print("FAIL: %s lacks %s" % (name, wanted))
                failures += 1
        if not any(re.match(re.escape(top) + r"bin/QSRELAY(64)?\.dll$", n) for n in names):
            print("FAIL: %s lacks the relay" % name)
            failures += 1
        listed = json.loads(kit.read(top + "qstestrun.json")) if top + "qstestrun.json" in names else {}
        for program in listed.get("programs", []):
            if top + program["path"] not in names:
                print("FAIL: %s lists %s, which it lacks" % (name, program["path"]))
                failures += 1
        programs = sorted(n for n in names if n.lower().endswith((".exe", ".dll")))
        for entry in programs:
            for what, text in wine_strings(kit.read(entry)):
                print("FAIL: %s holds %s: %r" % (entry, what, text))
                failures += 1
        print("%s: %d programs listed, %d programs and DLLs scanned" %
              (name, len(listed.get("programs", [])), len(programs)))
    return failures


def main(argv):
    if not argv:
        print(__doc__)
        return 2
    if not selftest():
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for tree in argv:
            kit = make_kit(tree, work)
            failures += 1 if kit is None else check_kit(kit)
    print("%d failures" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
