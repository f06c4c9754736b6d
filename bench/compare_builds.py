#!/usr/bin/env python3
"""Compares what two builds' qphost make of the same files.

For every file in the shared samples and every fixture under tests/fixtures
(and any file or directory given with --also), runs
`qphost import FILE --dump` and `qphost import FILE --text` of both builds
and reports every difference in stdout, stderr or exit status. Scripts of
the test filter (*.tfs) are imported with --filter testfilter from each
build's tests/lib. Exits 0 when every output is byte-identical, 1 when any
differs, 2 on wrong usage.

    python3 bench/compare_builds.py build-base build
    python3 bench/compare_builds.py build-base build --also build/bench-inputs
"""

import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SAMPLES = os.path.join(ROOT, "..", "shared", "samples")
FIXTURES = os.path.join(ROOT, "tests", "fixtures")
# Golden files and notes beside the inputs are not imported.
SKIP_SUFFIXES = (".dump", ".md", ".export")
VIEWS = ("--dump", "--text")


def files_under(top):
    if os.path.isfile(top):
        return [top]
    found = []
    for d, _, names in os.walk(top):
        for n in names:
            if not n.endswith(SKIP_SUFFIXES):
                found.append(os.path.join(d, n))
    return sorted(found)


def run(build, path, view, timeout):
    cmd = [os.path.join(build, "bin", "qphost"), "import", path, view]
    if path.endswith(".tfs"):
        cmd += ["--filter", "testfilter", "--lib", os.path.join(build, "tests", "lib")]
    try:
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        return (None, b"", b"timeout")
    return (p.returncode, p.stdout, p.stderr)


def first_difference(a, b):
    n = min(len(a), len(b))
    i = next((k for k in range(n) if a[k] != b[k]), n)
    line = a.count(b"\n", 0, i) + 1
    return "byte %d (line %d): %r vs %r" % (i, line, a[i:i + 40], b[i:i + 40])


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("base", help="the build compared against (e.g. build-base)")
    ap.add_argument("new", help="the build under test (e.g. build)")
    ap.add_argument("--also", action="append", default=[], help="more files or directories")
    ap.add_argument("--timeout", type=float, default=300.0)
    args = ap.parse_args()
    for b in (args.base, args.new):
        if not os.path.isfile(os.path.join(b, "bin", "qphost")):
            print("no qphost in %s/bin" % b, file=sys.stderr)
            return 2

    inputs = files_under(SAMPLES) + files_under(FIXTURES)
    for extra in args.also:
        inputs += files_under(extra)
    differ = 0
    for path in inputs:
        for view in VIEWS:
            a = run(args.base, path, view, args.timeout)
            b = run(args.new, path, view, args.timeout)
            name = os.path.relpath(path, ROOT)
            for what, x, y in (("exit", a[0], b[0]), ("stdout", a[1], b[1]), ("stderr", a[2], b[2])):
                if x != y:
                    differ += 1
                    detail = "%r vs %r" % (x, y) if what == "exit" else first_difference(x, y)
                    print("DIFF %s %s %s: %s" % (name, view, what, detail))
    print("%d inputs, %d views each: %s" % (len(inputs), len(VIEWS),
          "identical" if differ == 0 else "%d differences" % differ))
    return 0 if differ == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
