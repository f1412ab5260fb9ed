#!/usr/bin/env python3
"""The coverage figures of scripts/coverage.sh, from gcovr's JSON report.

Prints, for each folder of the product, the lines and the branches that the
tests ran, then the total, then each function that no test ran, by folder,
with its file and line.

    coverage_report.py COVERAGE.json
"""
import collections
import json
import os
import sys


def percent(run, total):
    return f"{100.0 * run / total:5.1f} %" if total else "    -  "


def figures(name, c):
    return (f"{name:<22} {c['lines_run']:>6} / {c['lines']:<6} {percent(c['lines_run'], c['lines'])}   "
            f"{c['branches_run']:>6} / {c['branches']:<6} {percent(c['branches_run'], c['branches'])}")


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        report = json.load(f)

    folders = collections.defaultdict(lambda: collections.Counter())
    never_run = collections.defaultdict(list)
    for entry in report["files"]:
        path = entry["file"]
        folder = os.path.dirname(path) + "/"
        counts = folders[folder]
        for line in entry.get("lines", []):
            if line.get("gcovr/noncode") or line.get("gcovr/excluded"):
                continue
            counts["lines"] += 1
            counts["lines_run"] += line["count"] > 0
            for branch in line.get("branches", []):
                counts["branches"] += 1
                counts["branches_run"] += branch["count"] > 0
        seen = set()
        for function in entry.get("functions", []):
            runs = function.get("execution_count", function.get("count", 0))
            key = (function["lineno"], function["name"])
            if runs == 0 and key not in seen:
                seen.add(key)
                never_run[folder].append((function["lineno"], os.path.basename(path), function["name"]))

    total = collections.Counter()
    print(f"{'folder':<22} {'lines run':^24} {'branches run':^24}")
    for folder in sorted(folders):
        print(figures(folder, folders[folder]))
        total.update(folders[folder])
    print(figures("the product", total))

    count = sum(len(v) for v in never_run.values())
    print()
    print(f"functions of the product that no test ran: {count}")
    for folder in sorted(never_run):
        print(f"  {folder}")
        for lineno, name, function in sorted(never_run[folder], key=lambda f: (f[1], f[0])):
            print(f"    {name}:{lineno}  {function}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
