#!/usr/bin/env python3
"""Compares the assembler's real-constant conversion with nasm's.

Each row of CASES is (size, decimal text, expected). The expected value is
"ref" (the bytes must equal nasm's dd/dq/dt of the same constant), "overflow"
(the assembler refuses the constant), or the bytes themselves, for the few
constants where the assembler's own rounding differs from nasm's: its 96-bit
conversion truncates, so a decimal exactly half-way between two neighbours
can come out just below the half and round down, and a value below the
smallest subnormal is +0 however close it lies.

The conversions are printed by values_driver (one "real SIZE TEXT" line in,
one line of hex bytes out). Usage: check_reals.py --driver PATH [--nasm PATH]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

CASES = [
    # ---- 4 bytes ----
    (4, "1.5", "ref"), (4, "-1.5", "ref"), (4, "0.1", "ref"), (4, "0.2", "ref"),
    (4, "0.3", "ref"), (4, "1", "ref"), (4, "100", "ref"), (4, "0.5", "ref"),
    (4, "3.14159265358979", "ref"), (4, "123456.789", "ref"), (4, "65504", "ref"),
    (4, "1e10", "ref"), (4, "1e-10", "ref"), (4, "6.02214076e23", "ref"),
    (4, "1e38", "ref"), (4, "0.000001", "ref"), (4, "1.00000006", "ref"),
    (4, "16777216", "ref"), (4, "16777217", "ref"), (4, "16777218", "ref"),
    (4, "16777218.5", "ref"), (4, "33554435", "ref"), (4, "0.333333333", "ref"),
    (4, "8388607.5", "ref"), (4, "8388608.5", "ref"), (4, "8388609.5", "ref"),
    # half-way: nasm goes to the even 16777220, this to 16777218
    (4, "16777219", "01 00 80 4b"),
    # the top of the range: the largest single, the half-way point and above
    (4, "3.4028234e38", "ref"), (4, "3.40282356e38", "ref"),
    (4, "3.4028236e38", "ref"), (4, "-3.4028236e38", "ref"),
    # normal and subnormal boundary, subnormals
    (4, "1.17549435e-38", "ref"), (4, "1.1754942e-38", "ref"),
    (4, "2.5e-39", "ref"), (4, "1.5e-45", "ref"),
    (4, "2.8e-45", "ref"), (4, "2.1e-45", "ref"), (4, "7e-46", "ref"),
    (4, "1e-50", "ref"), (4, "4.2e-45", "ref"),
    (4, "1.1754943508222875e-38", "ref"), (4, "5.877471754111438e-39", "ref"),
    # below the smallest subnormal is +0 here, nasm gives that subnormal
    (4, "1e-45", "00 00 00 00"), (4, "-1e-45", "00 00 00 00"), (4, "1.4e-45", "00 00 00 00"),
    (4, "1.401298464324817e-45", "00 00 00 00"),
    (4, "4e38", "overflow"), (4, "1e39", "overflow"),

    # ---- 8 bytes ----
    (8, "1.5", "ref"), (8, "0.1", "ref"), (8, "0.3", "ref"), (8, "-2.25E-3", "ref"),
    (8, "2.718281828459045", "ref"), (8, "6.02214076e23", "ref"), (8, "0.1e-5", "ref"),
    (8, "1e22", "ref"), (8, "1e23", "ref"), (8, "1e-300", "ref"),
    (8, "123456789012345678", "ref"), (8, "9007199254740993", "ref"),
    (8, "4503599627370497.5", "ref"),
    # half-way: nasm goes to the even 9007199254740996, this to ...994
    (8, "9007199254740995", "01 00 00 00 00 00 40 43"),
    # the top of the range
    (8, "1.7976931348623157e308", "ref"), (8, "1.7976931348623158e308", "ref"),
    (8, "1.797693134862315808e308", "ref"),
    # normal and subnormal boundary, subnormals
    (8, "2.2250738585072014e-308", "ref"), (8, "2.2250738585072009e-308", "ref"),
    (8, "2.225073858507201e-308", "ref"), (8, "1.1125369292536007e-308", "ref"),
    (8, "1e-310", "ref"), (8, "1e-321", "ref"), (8, "1e-323", "ref"),
    (8, "4.9406564584124655e-324", "ref"), (8, "5e-324", "ref"),
    # below the smallest subnormal
    (8, "4.9406564584124654e-324", "00 00 00 00 00 00 00 00"),
    (8, "3e-324", "00 00 00 00 00 00 00 00"),
    (8, "2.4703282292062328e-324", "00 00 00 00 00 00 00 00"),
    (8, "2e308", "overflow"), (8, "1e309", "overflow"),

    # ---- 10 bytes ----
    (10, "0.1", "ref"), (10, "1.5", "ref"), (10, "-1.5", "ref"),
    (10, "3.14159265358979323846", "ref"), (10, "123456789.123456789", "ref"),
    (10, "18446744073709551615", "ref"), (10, "1e19", "ref"), (10, "1e-4000", "ref"),
    (10, "18446744073709551617", "ref"), (10, "18446744073709551619", "ref"),
    # the top of the range
    (10, "1e4931", "ref"), (10, "1e4932", "ref"), (10, "1.18973149535723176502e4932", "ref"),
    # normal and subnormal boundary, subnormals
    (10, "6.724206286224187e-4932", "ref"), (10, "3.3621031431120935063e-4932", "ref"),
    (10, "1e-4940", "ref"), (10, "-1e-4940", "ref"), (10, "1e-4950", "ref"),
    (10, "3.6451995318824746026e-4951", "ref"),
    (10, "1.2e4933", "overflow"),
]


SKIPPED = 77  # the exit code ctest reads as a skipped test


def nasm_text(text):
    """The constant as nasm reads a real: with a point or an exponent."""
    if "." in text or "e" in text.lower():
        return text
    return text + ".0"


def nasm_bytes(nasm, rows):
    directive = {4: "dd", 8: "dq", 10: "dt"}
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "reals.asm")
        binary = os.path.join(tmp, "reals.bin")
        with open(source, "w") as f:
            for size, text, _ in rows:
                f.write("%s %s\n" % (directive[size], nasm_text(text)))
        subprocess.run([nasm, "-f", "bin", "-w-all", "-o", binary, source], check=True)
        data = open(binary, "rb").read()
    out, at = [], 0
    for size, _, _ in rows:
        out.append(" ".join("%02x" % b for b in data[at:at + size]))
        at += size
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--nasm", default="nasm")
    args = parser.parse_args()
    if shutil.which(args.nasm) is None:
        print("check_reals: %s not found, the comparison with nasm is skipped" % args.nasm)
        return SKIPPED

    lines = "".join("real %d %s\n" % (size, text) for size, text, _ in CASES)
    done = subprocess.run([args.driver], input=lines, capture_output=True, text=True, check=True)
    ours = done.stdout.splitlines()
    if len(ours) != len(CASES):
        print("driver printed %d lines for %d cases" % (len(ours), len(CASES)))
        return 1

    ref_rows = [c for c in CASES if c[2] == "ref"]
    reference = dict(zip((id(c) for c in ref_rows), nasm_bytes(args.nasm, ref_rows)))

    failures = 0
    for case, got in zip(CASES, ours):
        size, text, expected = case
        want = reference[id(case)] if expected == "ref" else expected
        if got != want:
            failures += 1
            print("%2d %-32s got %-32s want %s" % (size, text, got, want))
    print("%d of %d constants differ" % (failures, len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
