#!/usr/bin/env python3
"""Whole-process benchmarks of the imports against independent readers.

Generates large inputs (build/bench-inputs by default, reused when newer
than their generator), checks each once with its independent reader, then
times our import and the reader on the same input in alternating pairs
(ours first, then the reader first, ...; the sizes of an import take turns,
one pair each) and prints a Markdown table with
medians, ratios, growth over a ten times smaller input and peak memory.

Exits non-zero only when a tool fails; times never fail the run.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
MIB = 1024 * 1024
TIME = "/usr/bin/time"

RATIO_TARGET = 0.5
GROWTH_TARGET = 10.5

# kind: generator, input suffix, default sizes, unit of a size, the reader,
# the word the generator puts at the end (None: not checked), how our side
# runs ("text" import or "picture" conversion), and optionally the filter
# library it needs (an import whose filter is not built is skipped).
# Where no independent reader opens a format, our import is timed against
# our own import of another kind's input of the same size ("versus", with
# its own ratio target), and the input is checked by our tools instead of a
# reader ("check": "walk" runs dcawalk, "cells" our import, which must give
# the size's number of cells).
IMPORTS = {
    "wp5": dict(gen="bench_wp5gen", ext=".wp", sizes=["1", "10", "100"], unit="MB",
                reader="wpd2text", marker="QPBENCHEND", ours="text"),
    "wp6": dict(gen="bench_wp6gen", ext=".wpd", sizes=["1", "10", "100"], unit="MB",
                reader="wpd2text", marker="QPBENCHEND", ours="text", filter="wp6filter.so"),
    "kq3": dict(gen="bench_kq3gen", ext=".kq3", sizes=["10000", "100000", "1000000"], unit="cells",
                reader="wks2csv", marker="QPBENCHEND", ours="text"),
    "kz2": dict(gen="bench_kz2gen", ext=".kz2", sizes=["10000", "100000", "1000000"], unit="cells",
                reader="qphost kq3", marker="QPBENCHEND", ours="text", versus="kq3", ratio=1.25,
                check="cells", filter="kz2.so"),
    "wpg2": dict(gen="bench_wpg2gen", ext=".wpg", sizes=["1000", "10000", "100000"], unit="primitives",
                 reader="wpg2svg", marker=None, ours="picture"),
    "wpg1": dict(gen="bench_wpg1gen", ext=".wpg", sizes=["1000", "10000", "100000"], unit="primitives",
                 reader="wpg2svg", marker=None, ours="picture"),
    "dca": dict(gen="bench_dcagen", ext=".rft", sizes=["1", "10", "100"], unit="MB",
                reader="qphost wp5", marker="QPBENCHEND", ours="text", versus="wp5", ratio=1.0,
                check="walk", filter="qpddca.so"),
    "dcadw": dict(gen="bench_dcagen", args=["--dw"], ext=".dw", sizes=["1", "10"], unit="MB",
                  reader="qphost wp5", marker="QPBENCHEND", ours="text", versus="wp5", ratio=1.0,
                  check="walk", filter="qpddca.so"),
}


def log(msg):
    print(msg, file=sys.stderr, flush=True)


class ToolFailure(Exception):
    pass


def describe(cmd):
    return " ".join(str(c) for c in cmd)


def run_checked(cmd, stdout=subprocess.DEVNULL):
    """Runs cmd; a non-zero exit raises ToolFailure with its stderr."""
    proc = subprocess.run([str(c) for c in cmd], stdout=stdout, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        tail = proc.stderr.decode("utf-8", "replace").strip()[-600:]
        raise ToolFailure(f"`{describe(cmd)}` exited {proc.returncode}: {tail}")


def timed(cmd, workdir):
    """Wall seconds and peak RSS (KiB) of one whole-process run of cmd,
    stdout discarded. Raises ToolFailure on a non-zero exit."""
    fd, report = tempfile.mkstemp(prefix="time-", suffix=".txt", dir=workdir)
    os.close(fd)
    try:
        full = [TIME, "-v", "-o", report] + [str(c) for c in cmd]
        start = time.perf_counter()
        proc = subprocess.run(full, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        seconds = time.perf_counter() - start
        text = Path(report).read_text(errors="replace")
    finally:
        os.unlink(report)
    if proc.returncode != 0:
        tail = proc.stderr.decode("utf-8", "replace").strip()[-600:]
        raise ToolFailure(f"`{describe(cmd)}` exited {proc.returncode}: {tail}")
    rss = None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("Maximum resident set size"):
            rss = int(line.rsplit(":", 1)[1])
    if rss is None:
        raise ToolFailure(f"{TIME} gave no peak memory for `{describe(cmd)}`")
    return seconds, rss


def newer(path, than):
    return path.exists() and path.stat().st_mtime >= than.stat().st_mtime


def make_input(kind, size, bindir, workdir):
    """The input of this kind and size, generated unless a current one is
    there."""
    spec = IMPORTS[kind]
    gen = bindir / spec["gen"]
    if not gen.exists():
        raise ToolFailure(f"missing generator {gen} (build the bench_generators target)")
    path = workdir / f"{kind}-{size}{spec['ext']}"
    if newer(path, gen):
        return path
    log(f"generating {path.name}")
    partial = path.with_name(path.name + ".part")
    run_checked([gen, size, partial] + spec.get("args", []))
    partial.replace(path)
    return path


def check_walked(kind, path, bindir):
    """A DCA input: dcawalk finds it clean and its last word is there in
    EBCDIC (code page 500)."""
    run_checked([bindir / "dcawalk", path])
    with open(path, "rb") as f:
        data = f.read()
    marker = IMPORTS[kind]["marker"]
    if marker.encode("cp500") not in data:
        raise ToolFailure(f"{path} lacks the last word {marker}")


def check_input(kind, path, workdir, bindir, qphost, size):
    """The reader reads the input: exit 0, some output, and the generator's
    last word in it; where no reader opens the format, dcawalk or our own
    import does (which then gives the size's number of cells). Done once
    per generated input (a stamp file beside it)."""
    spec = IMPORTS[kind]
    stamp = path.with_name(path.name + ".checked")
    if newer(stamp, path):
        return
    if spec.get("check") == "walk":
        log(f"checking {path.name} with dcawalk")
        check_walked(kind, path, bindir)
        stamp.write_text("checked\n")
        return
    checker = [qphost, "import", path, "--text"] if spec.get("check") == "cells" else [spec["reader"], path]
    log(f"checking {path.name} with {describe(checker[:1])}")
    out = workdir / (path.name + ".reader-out")
    try:
        with open(out, "wb") as sink:
            run_checked(checker, stdout=sink)
        size_out = out.stat().st_size
        if size_out == 0:
            raise ToolFailure(f"`{describe(checker)}` printed nothing")
        if spec["marker"] is not None:
            with open(out, "rb") as f:
                f.seek(max(0, size_out - 4096))
                tail = f.read()
            if spec["marker"].encode() not in tail:
                raise ToolFailure(f"`{describe(checker)}` lacks the last word {spec['marker']}")
        if spec.get("check") == "cells":
            text = out.read_text(encoding="utf-8", errors="replace")
            cells = sum(1 for line in text.split("\n") for field in line.split("\t") if field)
            if cells != int(size):
                raise ToolFailure(f"`{describe(checker)}` gave {cells} cells, not {size}")
    finally:
        if out.exists():
            out.unlink()
    stamp.write_text("checked\n")


def commands(kind, path, qphost, workdir, other=None):
    spec = IMPORTS[kind]
    if "versus" in spec:
        return [qphost, "import", path, "--text"], [qphost, "import", other, "--text"]
    if spec["ours"] == "picture":
        ours = [qphost, "picture", path, workdir / (path.name + ".wmf")]
    else:
        ours = [qphost, "import", path, "--text"]
    return ours, [spec["reader"], path]


def run_pair(kind, path, qphost, workdir, i, samples, other=None):
    """Pair i on one input: ours then the reader when i is even, the reader
    then ours when it is odd; the times and peaks go into samples."""
    ours_cmd, theirs_cmd = commands(kind, path, qphost, workdir, other)
    order = ("ours", "theirs") if i % 2 == 0 else ("theirs", "ours")
    for who in order:
        s, rss = timed(ours_cmd if who == "ours" else theirs_cmd, workdir)
        samples[who].append(s)
        samples[who + "_rss"].append(rss)


def summarise(samples):
    ours, theirs = samples["ours"], samples["theirs"]
    return dict(
        ours=statistics.median(ours),
        theirs=statistics.median(theirs),
        ratio=statistics.median(o / t if t > 0 else float("inf") for o, t in zip(ours, theirs)),
        ours_rss_mb=max(samples["ours_rss"]) / 1024.0,
        theirs_rss_mb=max(samples["theirs_rss"]) / 1024.0,
    )


def parse_sizes(values, kinds):
    """--sizes LIST (every selected import) or --sizes KIND=LIST."""
    sizes = {k: list(IMPORTS[k]["sizes"]) for k in kinds}
    for value in values or []:
        if "=" in value:
            kind, _, rest = value.partition("=")
            if kind not in IMPORTS:
                raise SystemExit(f"--sizes: unknown import {kind!r}")
            targets = [kind] if kind in kinds else []
        else:
            rest, targets = value, kinds
        items = [s.strip() for s in rest.split(",") if s.strip()]
        for s in items:
            try:
                if float(s) <= 0:
                    raise ValueError
            except ValueError:
                raise SystemExit(f"--sizes: {s!r} is not a positive number")
        for k in targets:
            sizes[k] = items
    return {k: sorted(v, key=size_value) for k, v in sizes.items()}


def size_value(size):
    return float(size)


def fmt(x, digits=3):
    return "—" if x is None else f"{x:.{digits}f}"


def verdict(ok):
    return "—" if ok is None else ("yes" if ok else "no")


def table(rows):
    head = ["import", "size", "input bytes", "our median s", "reader median s", "median ratio",
            "growth ratio", "our peak RSS MB", "reader peak RSS MB", "memory target MB",
            "ratio ≤ target", f"growth ≤ {GROWTH_TARGET}", "memory ≤ target"]
    lines = ["| " + " | ".join(head) + " |", "|" + "|".join(["---"] * len(head)) + "|"]
    for r in rows:
        if r.get("error"):
            cells = [r["kind"], r["label"], str(r.get("bytes", "—")), "failed"] + ["—"] * (len(head) - 4)
        else:
            cells = [r["kind"], r["label"], str(r["bytes"]), fmt(r["ours"]), fmt(r["theirs"]), fmt(r["ratio"], 2),
                     fmt(r["growth"], 2), fmt(r["ours_rss_mb"], 1), fmt(r["theirs_rss_mb"], 1),
                     fmt(r["target_mb"], 1), verdict(r["ratio"] <= IMPORTS[r["kind"]].get("ratio", RATIO_TARGET)),
                     verdict(None if r["growth"] is None else r["growth"] <= GROWTH_TARGET),
                     verdict(r["ours_rss_mb"] <= r["target_mb"])]
        lines.append("| " + " | ".join(cells) + " |")
    lines.append("")
    against = sorted({r["kind"] for r in rows if "versus" in IMPORTS[r["kind"]]})
    lines.append(f"Ratio targets: {RATIO_TARGET} against the independent readers" +
                 "".join(f"; {k} against our {IMPORTS[k]['versus']} import of the same size, {IMPORTS[k]['ratio']}"
                         for k in against) + ".")
    return "\n".join(lines) + "\n"


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--pairs", type=int, default=5, help="alternating pairs per input (default 5)")
    ap.add_argument("--smoke", action="store_true", help="smallest size of each import, one pair")
    ap.add_argument("--only", choices=sorted(IMPORTS), action="append", help="this import only (repeatable)")
    ap.add_argument("--sizes", action="append", metavar="[KIND=]LIST",
                    help="comma-separated sizes, for every selected import or for KIND")
    ap.add_argument("--qphost", type=Path, default=REPO / "build" / "bin" / "qphost")
    ap.add_argument("--bin", type=Path, help="directory of the generators (default: qphost's)")
    ap.add_argument("--work", type=Path, default=REPO / "build" / "bench-inputs", help="inputs directory")
    ap.add_argument("--out", type=Path, help="also write the table to this Markdown file")
    args = ap.parse_args(argv)

    if args.pairs < 1:
        ap.error("--pairs must be at least 1")
    kinds = [k for k in IMPORTS if not args.only or k in args.only]
    libdir = args.qphost.resolve().parent.parent / "lib"
    for k in [k for k in kinds if "filter" in IMPORTS[k] and not (libdir / IMPORTS[k]["filter"]).exists()]:
        log(f"{k}: {libdir / IMPORTS[k]['filter']} is not built; skipped")
        kinds.remove(k)
    sizes = parse_sizes(args.sizes, kinds)
    pairs = args.pairs
    if args.smoke:
        sizes = {k: [min(v, key=size_value)] for k, v in sizes.items() if v}
        pairs = 1

    qphost = args.qphost.resolve()
    bindir = (args.bin or qphost.parent).resolve()
    workdir = args.work.resolve()
    workdir.mkdir(parents=True, exist_ok=True)
    # Where an import is timed against another, that one's input is checked
    # by its own reader.
    readers = {IMPORTS[IMPORTS[k].get("versus", k)]["reader"] for k in kinds}
    missing = [t for t in [TIME, str(qphost)] + sorted(readers) if shutil.which(t) is None]
    if missing:
        log("missing tools: " + ", ".join(missing) + " (scripts/install-deps.sh installs the packages)")
        return 1

    rows, failures = [], []
    for kind in kinds:
        spec = IMPORTS[kind]
        ready = []  # (row, path) of the sizes whose inputs are made and checked
        for size in sizes[kind]:
            row = dict(kind=kind, size=size, label=f"{size} {spec['unit']}")
            rows.append(row)
            try:
                path = make_input(kind, size, bindir, workdir)
                row["bytes"] = path.stat().st_size
                check_input(kind, path, workdir, bindir, qphost, size)
                other = None
                if "versus" in spec:
                    other = make_input(spec["versus"], size, bindir, workdir)
                    check_input(spec["versus"], other, workdir, bindir, qphost, size)
                ready.append((row, path, dict(ours=[], theirs=[], ours_rss=[], theirs_rss=[]), other))
            except ToolFailure as e:
                row["error"] = str(e)
                failures.append(f"{kind} {row['label']}: {e}")
                log(f"FAILED: {e}")
        # The sizes take turns, one pair each, so that the machine's speed
        # drifting during a run moves every size alike (the growth ratio
        # compares our times at two sizes).
        for i in range(pairs):
            for row, path, samples, other in ready:
                if row.get("error"):
                    continue
                try:
                    run_pair(kind, path, qphost, workdir, i, samples, other)
                except ToolFailure as e:
                    row["error"] = str(e)
                    failures.append(f"{kind} {row['label']}: {e}")
                    log(f"FAILED: {e}")
                    continue
                log(f"  {kind} {row['label']} ({row['bytes']} bytes), pair {i + 1}/{pairs}: "
                    f"ours {samples['ours'][-1]:.3f} s, {spec['reader']} {samples['theirs'][-1]:.3f} s")
        medians = {}
        for row, path, samples, _ in ready:
            if row.get("error"):
                continue
            row.update(summarise(samples))
            medians[size_value(row["size"])] = row["ours"]
            smaller = medians.get(size_value(row["size"]) / 10)
            row["growth"] = row["ours"] / smaller if smaller is not None and smaller > 0 else None
            row["target_mb"] = 2 * row["bytes"] / MIB + 20

    text = table(rows)
    sys.stdout.write(text)
    if failures:
        text += "\nFailures:\n\n" + "".join(f"- {f}\n" for f in failures)
        print("\nFailures:", file=sys.stderr)
        for f in failures:
            print(f"- {f}", file=sys.stderr)
    if args.out:
        args.out.write_text(text)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
