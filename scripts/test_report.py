#!/usr/bin/env python3
"""The end of the test command's output: every case of every suite counted,
each failure named with its own output, each skip with its reason, and the
slowest cases; and the test kit's run held against its suite.

    test_report.py [--slowest | --failures] SUITE=BUILD-DIR [SUITE=BUILD-DIR ...]
    test_report.py --kit BUILD-DIR KIT-JUNIT

Each BUILD-DIR holds ctest's JUnit report (ctest.junit.xml, written with
ctest's --output-junit) and, for the Windows suites, GoogleTest's XML report
of each test program (gtest-xml/TEST.xml, named after the ctest test that ran
it). A ctest test with a GoogleTest report counts as its cases; any other
ctest test counts as one. A program that failed without a report (it hung to
its time limit or crashed) counts as one failure, named after the case it was
running.

Prints the ten slowest cases of each suite (--slowest), or each failure,
each skip and the counts, with "tests: P passed, F failed, S skipped" as the
last line (--failures), or both. A skipped case is counted apart: it did
not pass. Exits 1 when anything failed or a suite has no report, 0
otherwise.

--kit compares the JUnit report of the test kit's runner (qstestrun) with
the GoogleTest reports of the suite it was made from: the same cases, each
passed or skipped alike, and none failed. Exits 1 on any difference.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

TAIL_LINES = 80
SLOWEST = 10


class Case:
    def __init__(self, name, seconds, failed, messages=(), output="", skipped=False):
        self.name = name
        self.seconds = seconds
        self.failed = failed
        self.messages = list(messages)
        self.output = output
        self.skipped = skipped

    def status(self):
        return "failed" if self.failed else "skipped" if self.skipped else "passed"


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
        skips = tc.findall("skipped")
        skipped = not failures and (tc.get("result") == "skipped" or bool(skips))
        messages = failures or [k.get("message", "") for k in skips]
        cases.append(Case(name, seconds_of(tc), bool(failures), messages,
                          "\n".join(case_section(output, name)) if failures else "", skipped))
    return cases


def suite_statuses(build):
    """Each case of the suite's GoogleTest reports, with its status."""
    statuses = {}
    folder = os.path.join(build, "gtest-xml")
    for report in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        root = read_xml(os.path.join(folder, report))
        for case in gtest_cases(root, "") if root is not None else []:
            statuses[case.name] = case.status()
    return statuses


def kit_statuses(junit):
    """Each case of the kit runner's JUnit report, with its status."""
    statuses = {}
    for tc in junit.iter("testcase"):
        name = "%s.%s" % (tc.get("classname", "?"), tc.get("name", "?"))
        statuses[name] = ("failed" if tc.find("failure") is not None else
                          "skipped" if tc.find("skipped") is not None else "passed")
    return statuses


def compare_kit(build, kit_junit):
    junit = read_xml(kit_junit)
    if junit is None:
        print("kit: no JUnit report %s" % kit_junit)
        return 1
    suite = suite_statuses(build)
    kit = kit_statuses(junit)
    if not suite:
        print("kit: the suite of %s left no GoogleTest report" % build)
        return 1
    differences = []
    for name in sorted(set(suite) | set(kit)):
        if name not in kit:
            differences.append("%s: %s in the suite, not run by the kit" % (name, suite[name]))
        elif name not in suite:
            differences.append("%s: %s in the kit, not in the suite" % (name, kit[name]))
        elif kit[name] != suite[name] or kit[name] == "failed":
            differences.append("%s: %s in the suite, %s in the kit" % (name, suite[name], kit[name]))
    counts = {status: sum(1 for s in kit.values() if s == status) for status in ("passed", "failed", "skipped")}
    print("kit: %d cases (%d passed, %d failed, %d skipped); the suite: %d cases" %
          (len(kit), counts["passed"], counts["failed"], counts["skipped"], len(suite)))
    for line in differences:
        print("kit: " + line)
    if differences:
        print("kit: %d differences from the suite" % len(differences))
        return 1
    print("kit: the same cases as the suite, each with the same result")
    return 0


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
    if argv[:1] == ["--kit"]:
        if len(argv) != 3:
            print("usage: test_report.py --kit BUILD-DIR KIT-JUNIT", file=sys.stderr)
            return 2
        return compare_kit(argv[1], argv[2])
    parts = {"--slowest", "--failures"}
    wanted = [a for a in argv if a in parts] or sorted(parts, reverse=True)
    suites = []
    for arg in (a for a in argv if a not in parts):
        name, _, build = arg.partition("=")
        if not build:
            print("usage: test_report.py SUITE=BUILD-DIR ...", file=sys.stderr)
            return 2
        suites.append((name, build))

    passed = failed = skipped = 0
    counts = []
    failures = []
    skips = []
    slowest = []
    for name, build in suites:
        cases = suite_cases(name, build)
        if cases is None:
            counts.append("%-8s no report: the suite did not run to its end" % name)
            failed += 1
            continue
        p = sum(not c.failed and not c.skipped for c in cases)
        f = sum(c.failed for c in cases)
        k = len(cases) - p - f
        passed += p
        failed += f
        skipped += k
        counts.append("%-8s %4d passed, %d failed, %d skipped" % (name, p, f, k))
        failures.extend((name, c) for c in cases if c.failed)
        skips.extend((name, c) for c in cases if c.skipped)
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
    if skips:
        print()
        print("skipped cases (none of them passed):")
        for name, c in skips:
            reason = " ".join(" ".join(c.messages).split())
            print("  %s suite: %s%s" % (name, c.name, ": " + reason if reason else ""))
    print()
    print("cases per suite:")
    for line in counts:
        print("  " + line)
    print("tests: %d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
