#!/usr/bin/env python3
"""Scaling of the scanners on long runs of one kind of character.

Each row is a run of N bytes of one kind (letters, digits, '_', blanks, tabs,
operator characters, ':', '=', ']', NUL bytes, bytes above 127) followed by one
character that ends or breaks a line pattern ('=', ':', ';', ',', '"', '/',
the line end, or nothing: the end of the file). Every row is timed at N and 4N
for each N of SIZES, and the script prints t(4N)/t(N): about 4 where the time
grows with the length, 16 where it grows with its square. Three columns:

  pre      seqc, an input that ends in the preprocessor pass: its first line is
           an unterminated string (an error that does not stop the pass), so
           the pass reads the whole run and the compile pass does not run;
  compile  seqc, an input the preprocessor pass accepts (an assignment on the
           first line, a ',' before a ';' ending, a ';' after a ',' ending),
           so that the compile pass runs;
           the time is that of both passes;
  trace    seqparse with the row on standard input.

A parser stops at its first syntax error, so where the run's second token is
one (runs of operators, ':', '=', ']'), the compile pass and seqparse stop
reading there; those rows are marked '*'.

Usage: bench/scan_scaling.py
Environment (all optional):
  SIZES      the values of N in bytes (default "32000 128000")
  REPS       runs per time, the fastest counts (default 5)
  TIMEOUT    seconds after which a run is stopped and shown as '>T' (default 60)
  ROWS       a regular expression: only rows whose name matches
  COLUMNS    which columns to time (default "pre compile trace")
  BUILD_DIR  where this tree is built (Release) (default <repo>/build-bench)
  SEQC, SEQPARSE  binaries to measure in place of this tree's build
Exit status 1 when a ratio is above 5.
"""
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

LIMIT = 5.0

# The kinds of run: a name and the bytes repeated to fill N.
RUNS = [
    ("letters", b"a"),
    ("digits", b"1"),
    ("_", b"_"),
    ("blanks", b" "),
    ("tabs", b"\t"),
    ("ops &*+-.|()", b"&*+-.|()"),
    ("ops <>!~%^?[{}", b"<>!~%^?[{}"),
    (":", b":"),
    ("=", b"="),
    ("]", b"]"),
    ("NUL", b"\0"),
    ("bytes >127", bytes(range(128, 256))),
]

# The characters after the run: a name and the bytes.
ENDS = [
    ("=", b"="),
    (":", b":"),
    (";", b";"),
    (",", b","),
    ('"', b'"'),
    ("/", b"/"),
    ("line end", b"\n"),
    ("end of file", b""),
]

# Where the parser stops at the run's second token.
STOPS_EARLY = {"ops &*+-.|()", "ops <>!~%^?[{}", ":", "=", "]"}


def run_bytes(unit, n):
    return (unit * (n // len(unit) + 1))[:n]


def source(column, unit, end, n):
    """The input of one row and column."""
    body = run_bytes(unit, n) + end
    if column == "pre":
        return b'"\n' + body
    if column == "compile":
        if end == b";":
            body = b"," + body
        elif end == b",":
            body += b";"
        return b"x = 1;\n" + body
    return body


def time_once(column, path, tools, workdir, timeout):
    """Wall time of one run, or None when it was stopped after TIMEOUT. The
    wait blocks (a wait with a timeout polls, in steps that double)."""
    if column == "trace":
        argv, stdin = [tools["seqparse"]], open(path, "rb")
    else:
        argv, stdin = [tools["seqc"], path], subprocess.DEVNULL
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdin=stdin, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, cwd=workdir)
    timer = threading.Timer(timeout, proc.kill)
    timer.start()
    proc.wait()
    elapsed = time.perf_counter() - start
    timer.cancel()
    if stdin is not subprocess.DEVNULL:
        stdin.close()
    return None if elapsed >= timeout else elapsed


def best_time(column, data, tools, workdir, reps, timeout):
    """Fastest of REPS runs, or None when a run took longer than TIMEOUT."""
    path = os.path.join(workdir, "run.seq")
    with open(path, "wb") as f:
        f.write(data)
    best = None
    for _ in range(reps):
        t = time_once(column, path, tools, workdir, timeout)
        if t is None:
            return None
        best = t if best is None else min(best, t)
        if best > timeout / 4:
            break  # slow enough that noise does not matter
    return best


def build_tools(root):
    tools = {"seqc": os.environ.get("SEQC"), "seqparse": os.environ.get("SEQPARSE")}
    if tools["seqc"] and tools["seqparse"]:
        return tools
    build = os.environ.get("BUILD_DIR", os.path.join(root, "build-bench"))
    print(f"== building seqc and seqparse (Release) in {build}", file=sys.stderr)
    subprocess.run(["cmake", "-S", root, "-B", build, "-DCMAKE_BUILD_TYPE=Release"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j6", "--target", "seqc", "seqparse"],
                   check=True, stdout=subprocess.DEVNULL)
    tools["seqc"] = tools["seqc"] or os.path.join(build, "compiler", "seqc")
    tools["seqparse"] = tools["seqparse"] or os.path.join(build, "trace", "seqparse")
    return tools


def cell(text):
    """TEXT in a cell of a Markdown table."""
    return text.replace("|", "\\|")


def show(t, timeout):
    return f">{timeout:g}s" if t is None else f"{t * 1000:.1f}"


def ratio(t_n, t_4n):
    if t_n is None or t_4n is None:
        return None
    return t_4n / t_n


def measure_row(unit, end, columns, sizes, tools, workdir, reps, timeout):
    """Times and ratios of one row: {column: [(N, t(N), t(4N), ratio)]}."""
    cells = {}
    for column in columns:
        cells[column] = []
        for n in sizes:
            t_n = best_time(column, source(column, unit, end, n), tools, workdir, reps, timeout)
            t_4n = None
            if t_n is not None:
                t_4n = best_time(column, source(column, unit, end, 4 * n), tools, workdir, reps,
                                 timeout)
            cells[column].append((n, t_n, t_4n, ratio(t_n, t_4n)))
    return cells


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    sizes = [int(s) for s in os.environ.get("SIZES", "32000 128000").split()]
    reps = int(os.environ.get("REPS", "5"))
    timeout = float(os.environ.get("TIMEOUT", "60"))
    columns = os.environ.get("COLUMNS", "pre compile trace").split()
    only = re.compile(os.environ.get("ROWS", ""))
    tools = build_tools(root)

    head = "| run | end |" + "".join(f" {c} {n // 1000}k |" for c in columns for n in sizes)
    print(f"t(4N)/t(N), fastest of {reps} runs; in brackets t(4N) in ms; * the parser stops early")
    print(head)
    print("|" + "---|" * (2 + len(columns) * len(sizes)))
    worst = 0.0
    with tempfile.TemporaryDirectory(prefix="seq-scaling-") as workdir:
        for run_name, unit in RUNS:
            for end_name, end in ENDS:
                name = f"{run_name} + {end_name}"
                if not only.search(name):
                    continue
                cells = measure_row(unit, end, columns, sizes, tools, workdir, reps, timeout)
                line = f"| {cell(run_name)} | {cell(end_name)} |"
                for column in columns:
                    mark = "*" if column != "pre" and run_name in STOPS_EARLY else ""
                    for _, _, t_4n, r in cells[column]:
                        text = "n/a" if r is None else f"{r:.1f}"
                        line += f" {text}{mark} ({show(t_4n, timeout)}) |"
                        worst = max(worst, float("inf") if r is None else r)
                print(line, flush=True)
    print(f"largest ratio: {worst:.1f} (limit {LIMIT:g})")
    return 0 if worst <= LIMIT else 1


if __name__ == "__main__":
    sys.exit(main())
