#!/usr/bin/env python3
"""Check that the error lines of cases' expected/stderr agree with the error
reports of their expected/stdout: the same reports in the same order, each
with its line number, caret column and message, and a file name from the
command line; and that every "could not open" and "Could not create/write"
message of standard output has its "seqc: error:" line.

    python3 tests/e2e/check_error_lines.py [CASE_FOLDER...]   (default: every case)

A review tool for expected files, not a test: it prints what disagrees and
exits 1 if anything does.
"""
import os
import re
import sys

REPORT = re.compile(r"\n\*\*\*\*\* Error on line#(-?\d+) \*\*\*\*\*\n(.*?)\n\n( *)\^\n(.*?) \n\n", re.S)
LOCATED = re.compile(r"^(.*):(\d+):(\d+): (error|note): (.*)$")
FILE_MSG = re.compile(r"could not open file (.*) \*+|ERROR: Could not (?:create|write) file (.*)")


def reports(stdout):
    found = []
    pos = 0
    while True:
        m = REPORT.search(stdout, pos)
        if not m:
            return found
        caret = len(m.group(3)) + 1
        found.append((int(m.group(1)), caret, m.group(4).lstrip(" ").replace("\n", " ")))
        pos = m.end() - 2  # the next report begins with the two line ends


def check(case):
    exp = os.path.join(case, "expected")
    out = open(os.path.join(exp, "stdout"), encoding="latin-1").read()
    err_path = os.path.join(exp, "stderr")
    err = open(err_path, encoding="latin-1").read() if os.path.exists(err_path) else ""
    args_path = os.path.join(case, "args")
    if os.path.exists(args_path):
        names = open(args_path).read().split()
    else:
        names = sorted(f for f in os.listdir(case) if f.endswith(".seq"))
    problems = []
    lines = [l for l in err.split("\n") if l]
    errors = []
    for l in lines:
        m = LOCATED.match(l)
        if m and m.group(4) == "error":
            errors.append((m.group(1), int(m.group(2)), int(m.group(3)), m.group(5)))
            if m.group(1) not in names:
                problems.append("file %r of %r is not on the command line" % (m.group(1), l))
    want = reports(out)
    got = [(line, col, msg) for _, line, col, msg in errors]
    if want != got:
        problems.append("error lines %r, reports %r" % (got, want))
    for m in FILE_MSG.finditer(out):
        name = m.group(1) or m.group(2)
        if not any(l.startswith("seqc: error: " + name + ": ") for l in lines):
            problems.append("no seqc: error line for " + name)
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    cases = sys.argv[1:] or sorted(
        os.path.join(here, "cases", c) for c in os.listdir(os.path.join(here, "cases")))
    bad = 0
    for case in cases:
        if not os.path.isdir(case):
            continue
        for p in check(case):
            print("%s: %s" % (os.path.basename(case), p))
            bad += 1
    print("%d cases checked, %d problems" % (len(cases), bad))
    return 1 if bad else 0


sys.exit(main())
