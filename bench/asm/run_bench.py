#!/usr/bin/env python3
"""Times qvasm beside fasm, nasm, yasm and GNU as on the same generated program.

  run_bench.py [--bin-dir build/bin] [--assembler qvasm|qvasm32]
               [--bits 16|32] [--lines N | --procs N] [--relative]
               [--runs R] [--listing] [--suite]

Generates the program (gen_program.py) in a scratch directory and times each
peer against qvasm in R pairs of runs, qvasm and the peer in turn (the one
that starts alternates), so that both meet the same load of the machine. For
each peer it prints the median wall time of both, the median of the pairs'
ratios (peer/qvasm, and its inverse), the peak memory (GNU time) and whether the image
has qvasm's size (and its bytes). GNU as writes an object module: only `as`
is timed, and the image is its .text section (objcopy).

--listing has each assembler write a listing too: qvasm /x, nasm and yasm
-l, GNU as -al; fasm writes none and is left out. --suite runs the set of
figures: the 16-bit program of 20,000 and of 200,000 lines, without and with
a listing, for qvasm and qvasm32.

An assembler that is not installed is listed as skipped. This is a benchmark,
not a test: it fails only when an assembler reports an error.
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
TIME = "/usr/bin/time"  # GNU time, for the peak memory


def run_once(argv, cwd):
    """Runs argv; returns its wall time in seconds. Exits on failure."""
    with open(os.path.join(cwd, "run.out"), "wb") as out:
        start = time.perf_counter()
        code = subprocess.run(argv, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode
        elapsed = time.perf_counter() - start
    if code != 0:
        with open(os.path.join(cwd, "run.out"), "rb") as f:
            tail = f.read()[-600:].decode(errors="replace")
        sys.exit("%s failed (exit %d):\n%s" % (" ".join(argv), code, tail))
    return elapsed


def peak_memory(argv, cwd):
    """Peak resident set of one run in KB, through GNU time (a process
    started by Python itself would report Python's size when that is larger),
    or None without it."""
    if not os.path.exists(TIME):
        return None
    subprocess.run([TIME, "-f", "%M", "-o", "peak.txt"] + argv, cwd=cwd,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(os.path.join(cwd, "peak.txt")) as f:
        return int(f.read().split()[-1])


def memory_text(kb):
    return "%6.1f MB" % (kb / 1024) if kb is not None else "       ?"


def peers(listing):
    """(name, argv, image file, listing argv extra, extraction step or None)."""
    gas = ["as", "--32", "-o", "gas.o", "bench_gas.s"]
    return [
        ("fasm", ["fasm", "-m", "262144", "bench_fasm.asm", "fasm.com"], "fasm.com", None),
        ("nasm", ["nasm", "-f", "bin", "bench_nasm.asm", "-o", "nasm.com"]
         + (["-l", "nasm.lst"] if listing else []), "nasm.com", None),
        ("yasm", ["yasm", "-f", "bin", "bench_nasm.asm", "-o", "yasm.com"]
         + (["-l", "yasm.lst"] if listing else []), "yasm.com", None),
        ("as", gas + (["-al=gas.lst"] if listing else []), "gas.bin",
         ["objcopy", "-O", "binary", "-j", ".text", "gas.o", "gas.bin"]),
    ]


def bench(a, assembler, bits, lines, listing):
    work = tempfile.mkdtemp(prefix="qvbench_")
    try:
        size = ["--procs", str(a.procs)] if a.procs else ["--lines", str(lines)]
        gen = subprocess.run([sys.executable, os.path.join(HERE, "gen_program.py"), work,
                              "--bits", str(bits)] + size + (["--relative"] if a.relative else []),
                             check=True, capture_output=True, text=True)
        qvasm = os.path.join(os.path.abspath(a.bin_dir), assembler)
        if not os.path.exists(qvasm):
            sys.exit("%s not found (build it first, or give --bin-dir)" % qvasm)
        own = [qvasm, "bench.asm", "bench.com"] + (["/x"] if listing else [])
        print("%s, %d-bit code: %s; %s; median of %d pairs"
              % (assembler, bits, gen.stdout.strip(), "with a listing" if listing else "no listing", a.runs))
        run_once(own, work)  # a first run warms the file cache
        with open(os.path.join(work, "bench.com"), "rb") as f:
            image = f.read()
        print("  %-7s %10s %8d bytes %12s peak %s" % (assembler, "", len(image), "",
                                                       memory_text(peak_memory(own, work))))
        for name, argv, output, extract in peers(listing):
            if listing and name == "fasm":
                print("  %-7s skipped (writes no listing)" % name)
                continue
            if not shutil.which(argv[0]):
                print("  %-7s skipped (not installed)" % name)
                continue
            run_once(argv, work)
            ours, theirs, ratios = [], [], []
            for i in range(a.runs):
                order = [(own, ours), (argv, theirs)]
                if i % 2:
                    order.reverse()
                for cmd, times in order:
                    times.append(run_once(cmd, work))
                ratios.append(theirs[-1] / ours[-1])
            if extract:
                if not shutil.which(extract[0]):
                    print("  %-7s (no %s: image not compared)" % (name, extract[0]))
                    output = None
                else:
                    subprocess.run(extract, cwd=work, check=True)
            if output:
                with open(os.path.join(work, output), "rb") as f:
                    theirs_image = f.read()
                same = ("same image" if theirs_image == image else
                        "same size" if len(theirs_image) == len(image) else "SIZE DIFFERS")
                size_text = "%8d bytes %-12s" % (len(theirs_image), same)
            else:
                size_text = "%8s       %-12s" % ("", "")
            ratio = statistics.median(ratios)
            print("  %-7s %7.1f ms %s peak %s   %s %7.1f ms   %s/%s %5.2f   %s/%s %5.2f"
                  % (name, statistics.median(theirs) * 1000, size_text,
                     memory_text(peak_memory(argv, work)), assembler, statistics.median(ours) * 1000,
                     name, assembler, ratio, assembler, name, 1 / ratio))
    finally:
        if a.keep:
            print("  kept in %s" % work)
        else:
            shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin-dir", default=os.path.join(HERE, "..", "..", "build", "bin"))
    ap.add_argument("--assembler", choices=("qvasm", "qvasm32"), default="qvasm")
    ap.add_argument("--bits", type=int, choices=(16, 32), default=16)
    size = ap.add_mutually_exclusive_group()
    size.add_argument("--lines", type=int, default=20000)
    size.add_argument("--procs", type=int)
    ap.add_argument("--relative", action="store_true", help="conditional jumps as $+n")
    ap.add_argument("--runs", type=int, default=11)
    ap.add_argument("--listing", action="store_true", help="each assembler writes a listing too")
    ap.add_argument("--suite", action="store_true",
                    help="16-bit programs of 20,000 and 200,000 lines, without and with a listing, "
                         "for qvasm and qvasm32")
    ap.add_argument("--keep", action="store_true", help="keep the scratch directory")
    a = ap.parse_args()
    if a.suite:
        for assembler in ("qvasm", "qvasm32"):
            for lines in (20000, 200000):
                for listing in (False, True):
                    bench(a, assembler, 16, lines, listing)
    else:
        bench(a, a.assembler, a.bits, a.lines, a.listing)


if __name__ == "__main__":
    main()
