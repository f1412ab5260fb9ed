#!/usr/bin/env python3
"""The end of the test command's output: every case of every suite counted,
each failure named with its own output, and the slowest cases.

    test_report.py [--slowest | --failures] SUITE=BUILD-DIR [SUITE=BUILD-DIR ...]

Each BUILD-DIR holds ctest's JUnit report (ctest.junit.xml, written with
ctest's --output-junit) and, for the Windows suites, GoogleTest's XML report
of each test program (gtest-xml/TEST.xml, named after the ctest test that ran
it). A ctest test with a GoogleTest report counts as its cases; any other
ctest test counts as one. A program that failed without a report (it hung to
its time limit or crashed) counts as one failure, named after the case it was
running.

Prints the ten slowest cases of each suite (--slowest), or each failure and
the counts, with "tests: P passed, F failed" as the last line (--failures),
or both. Exits 1 when anything failed or a suite has no report, 0 otherwise.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

TAIL_LINES = 80
SLOWEST = 10


class Case:
    def __init__(self, name, seconds, failed, messages=(), output=""):
        self.name = name
        self.seconds = seconds
        self.failed = failed
        self.messages = list(messages)
        self.output = output


def read_xml(path):
    try:
        return ET.parse(path).getroot()
    except (OSError, ET.ParseError):
        return None


def seconds_of(element):
    try:
        return float(element.get("time", "0") or 0)
    except ValueError:
        return 0.0


def case_section(output, name):
    """The lines GoogleTest printed for one case, from its RUN line on."""
    lines = output.splitlines()
    start = None
    for i, line in enumerate(lines):
        if re.match(r"^\[ RUN +\] " + re.escape(name) + r"$", line):
            start = i
        elif start is not None and re.match(r"^\[ +(OK|FAILED|SKIPPED) +\] " + re.escape(name) + r"\b", line):
            return lines[start:i + 1]
    return lines[start:] if start is not None else []


def running_case(output):
    """The case a program was running when it stopped: its last RUN line
    that no result followed."""
    current = None
    for line in output.splitlines():
        m = re.match(r"^\[ RUN +\] (\S+)", line)
        if m:
            current = m.group(1)
        elif current and re.match(r"^\[ +(OK|FAILED|SKIPPED) +\] " + re.escape(current) + r"\b", line):
            current = None
    return current


def gtest_cases(root, output):
    cases = []
    for tc in root.iter("testcase"):
        if tc.get("result", "completed") == "suppressed" or tc.get("status") == "notrun":
            continue
        name = "%s.%s" % (tc.get("classname", "?"), tc.get("name", "?"))
        failures = [f.get("message", "") for f in tc.findall("failure")]
        cases.append(Case(name, seconds_of(tc), bool(failures), failures,
                          "\n".join(case_section(output, name)) if failures else ""))
    return cases


def suite_cases(suite, build):
    """The cases of one suite, or None when ctest left no report."""
    junit = read_xml(os.path.join(build, "ctest.junit.xml"))
    if junit is None:
        return None
    cases = []
    for test in junit.iter("testcase"):
        name = test.get("name", "?")
        status = test.get("status", "")
        out = test.find("system-out")
        output = (out.text or "") if out is not None else ""
        passed = status == "run" and test.find("failure") is None
        report = read_xml(os.path.join(build, "gtest-xml", name + ".xml"))
        if report is not None:
            found = gtest_cases(report, output)
            cases.extend(found)
            if not passed and not any(c.failed for c in found):
                # Its cases passed, yet the program failed: it ended badly.
                cases.append(Case(name + " (the program)", seconds_of(test), True,
                                  ["ended with a failure after its cases: %s" % status], output))
            continue
        if passed:
            cases.append(Case(name, seconds_of(test), False))
            continue
        why = "did not run (a fixture it needs failed)" if status == "notrun" else "failed"
        running = running_case(output)
        shown = output.splitlines()
        if running:
            why = "stopped while running %s (its time limit, or a crash)" % running
            shown = case_section(output, running)
            name = "%s (%s)" % (running, name)
        cases.append(Case(name, seconds_of(test), True, [why], "\n".join(shown)))
    return cases


def main(argv):
    parts = {"--slowest", "--failures"}
    wanted = [a for a in argv if a in parts] or sorted(parts, reverse=True)
    suites = []
    for arg in (a for a in argv if a not in parts):
        name, _, build = arg.partition("=")
        if not build:
            print("usage: test_report.py SUITE=BUILD-DIR ...", file=sys.stderr)
            return 2
        suites.append((name, build))

    passed = failed = 0
    counts = []
    failures = []
    slowest = []
    for name, build in suites:
        cases = suite_cases(name, build)
        if cases is None:
            counts.append("%-8s no report: the suite did not run to its end" % name)
            failed += 1
            continue
        p = sum(not c.failed for c in cases)
        f = len(cases) - p
        passed += p
        failed += f
        counts.append("%-8s %4d passed, %d failed" % (name, p, f))
        failures.extend((name, c) for c in cases if c.failed)
        ranked = sorted(cases, key=lambda c: c.seconds, reverse=True)[:SLOWEST]
        slowest.append((name, ranked))

    for name, ranked in slowest if "--slowest" in wanted else []:
        print()
        print("the %d slowest cases of the %s suite:" % (len(ranked), name))
        for c in ranked:
            print("  %7.1f s  %s" % (c.seconds, c.name))
    if "--failures" not in wanted:
        return 1 if failed else 0
    for name, c in failures:
        print()
        print("== failed in the %s suite: %s" % (name, c.name))
        for m in c.messages:
            for line in m.splitlines()[:20]:
                print("   " + line)
        if c.output:
            print("   -- its output:")
            lines = c.output.splitlines()
            if len(lines) > TAIL_LINES:
                # The case's beginning, and its end: where it stopped.
                half = TAIL_LINES // 2
                lines = lines[:half] + ["[... %d lines ...]" % (len(lines) - 2 * half)] + lines[-half:]
            for line in lines:
                print("   " + line)
    print()
    print("cases per suite:")
    for line in counts:
        print("  " + line)
    print("tests: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
