#!/usr/bin/env python3
"""The exit codes that qssend's usage prints (tools/qssend/exit_codes.h) and
the README's table of them say the same: every code, with the same meaning.

  check_exit_codes.py ROOT    exit 1 and name every difference
"""
import os
import re
import sys


def table_of_header(root):
    text = open(os.path.join(root, "tools/qssend/exit_codes.h"), encoding="utf-8").read()
    values = {name: int(value) for name, value in re.findall(r"constexpr int (kExit\w+) = (\d+);", text)}
    body = text[text.index("kExitCodes[] = {"):]
    body = body[:body.index("};")]
    codes = {}
    for name, literals in re.findall(r"\{(kExit\w+),((?:\s*\"(?:[^\"\\]|\\.)*\")+)\}", body):
        meaning = "".join(re.findall(r"\"((?:[^\"\\]|\\.)*)\"", literals))
        codes[values[name]] = " ".join(meaning.replace("\\n", " ").split())
    return codes


def table_of_readme(root):
    text = open(os.path.join(root, "README.md"), encoding="utf-8").read()
    section = text[text.index("## `qssend`, the sender tool"):]
    section = section[:section.index("\n## ", 1)]
    return {int(code): " ".join(meaning.split())
            for code, meaning in re.findall(r"^\| (\d+) \| (.+?) \|$", section, re.M)}


def main():
    root = sys.argv[1]
    usage, readme = table_of_header(root), table_of_readme(root)
    failures = 0
    for code in sorted(set(usage) | set(readme)):
        if usage.get(code) != readme.get(code):
            print("FAIL exit code %d: qssend says %r, the README %r" % (code, usage.get(code), readme.get(code)))
            failures += 1
        else:
            print("ok   exit code %d: %s" % (code, usage[code]))
    if not usage:
        print("FAIL no exit codes read from tools/qssend/exit_codes.h")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
