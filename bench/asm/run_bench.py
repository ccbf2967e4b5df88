#!/usr/bin/env python3
"""Times qvasm, nasm, yasm and fasm on the same generated program.

  run_bench.py [--bin-dir build/bin] [--procs N] [--bits 16|32] [--runs R]

Generates the program (gen_program.py) in a scratch directory, runs every
assembler found R times on its dialect of it, and prints for each the median
wall time, the output size and the ratio to qvasm's median. An assembler that
is not installed is listed as skipped (fasm is no Debian package). This is a
benchmark, not a test: it fails only when an assembler reports an error.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def time_runs(argv, cwd, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        p = subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        times.append(time.perf_counter() - start)
        if p.returncode != 0:
            sys.exit("%s failed (exit %d): %s" % (argv[0], p.returncode, p.stderr.decode(errors="replace")[-400:]))
    return statistics.median(times)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin-dir", default=os.path.join(HERE, "..", "..", "build", "bin"))
    ap.add_argument("--procs", type=int, default=1100)
    ap.add_argument("--bits", type=int, choices=(16, 32), default=32)
    ap.add_argument("--runs", type=int, default=7)
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="qvbench_")
    try:
        subprocess.run([sys.executable, os.path.join(HERE, "gen_program.py"), work,
                        "--procs", str(a.procs), "--bits", str(a.bits)], check=True)
        qvasm = os.path.join(os.path.abspath(a.bin_dir), "qvasm")
        tools = [
            ("qvasm", [qvasm, "bench.asm", "bench.com"], "bench.com", os.path.exists(qvasm)),
            ("nasm", ["nasm", "-f", "bin", "bench_nasm.asm", "-o", "nasm.com"], "nasm.com", shutil.which("nasm")),
            ("yasm", ["yasm", "-f", "bin", "bench_nasm.asm", "-o", "yasm.com"], "yasm.com", shutil.which("yasm")),
            ("fasm", ["fasm", "bench_fasm.asm", "fasm.com"], "fasm.com", shutil.which("fasm")),
        ]
        with open(os.path.join(work, "bench.asm")) as f:
            lines = sum(1 for _ in f)
        print("program: %d procedures, %d-bit code, %d lines; median of %d runs" % (a.procs, a.bits, lines, a.runs))
        results = {}
        for name, argv, output, present in tools:
            if not present:
                print("  %-6s skipped (not installed)" % name)
                continue
            results[name] = (time_runs(argv, work, a.runs), os.path.getsize(os.path.join(work, output)))
        base = results.get("qvasm", (None,))[0]
        for name, (median, size) in results.items():
            ratio = " %6.2fx qvasm" % (median / base) if base else ""
            print("  %-6s %8.1f ms  %8d bytes%s" % (name, median * 1000, size, ratio))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
