"""What the message coverage checks of both assemblers share: reading the
catalogue from its dump program and the message numbers that the golden
cases' expected outputs and the fixtures' expectations show."""
import argparse
import glob
import os
import re
import subprocess
import sys

FIXTURE_MESSAGE = re.compile(r"\b(?:error|diag) ([0-9A-Fa-f]{2})h", re.I)


def parse_arguments():
    """--root, --dump and --list of both checks."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True, help="the project's top directory")
    parser.add_argument("--dump", required=True, help="the program that prints the catalogue")
    parser.add_argument("--list", action="store_true", help="print every number and its cases")
    return parser.parse_args()


def read_dump(dump):
    """[(number, name, text)] of the rows the dump program prints (number,
    name and text separated by tabs), in its order."""
    result = subprocess.run([dump], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("%s failed (exit code %d)" % (dump, result.returncode))
    rows = []
    for line in result.stdout.splitlines():
        number, name, text = line.split("\t", 2)
        rows.append((int(number, 16), name, text))
    return rows


def golden_texts(golden):
    """(case, text) of every expected output of the golden cases below
    `golden` that can show a message (not exit codes, absent lists or hex
    dumps)."""
    for case in sorted(os.listdir(golden)):
        expected = os.path.join(golden, case, "expected")
        for dirpath, _, files in os.walk(expected):
            for f in files:
                if f in ("rc", "absent") or f.endswith(".hex"):
                    continue
                yield case, open(os.path.join(dirpath, f), errors="replace").read()


def add_fixture_numbers(fixtures, shown):
    """Adds to `shown` (number -> set of cases) the messages the fixtures in
    `fixtures` expect, in the comments that are no ";;" comment."""
    for path in sorted(glob.glob(os.path.join(fixtures, "*.asm"))):
        for line in open(path, errors="replace"):
            comment = line.split(";", 1)[1] if ";" in line else ""
            if comment.startswith(";"):
                continue
            for number in FIXTURE_MESSAGE.findall(comment):
                shown.setdefault(int(number, 16), set()).add("fixtures/" + os.path.basename(path))


def report(failures):
    """Prints the failures and the closing line; the exit code."""
    for failure in failures:
        print(failure)
    if failures:
        print("%d message number(s) to look at" % len(failures))
        return 1
    print("every message number of the catalogue is shown by a case or explained")
    return 0
