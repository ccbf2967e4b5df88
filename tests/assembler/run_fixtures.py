#!/usr/bin/env python3
"""Assembles the instruction fixtures and compares the bytes of every line.

A fixture is a .asm file whose lines carry what they must assemble to in a
comment after the statement:

    mov ax,1234h        ; B8 34 12
    mov ax,bx           ; 8B C3 | 66 8B C3
    jmps far_away       ; EB 7F error 43h
    inc [bx]            ; - error 22h
    pusha               ; 60 | *

The part before "|" holds for 16-bit code, the part after it for 32-bit code
(.PMODE); without "|" one part holds for both. A part lists the bytes in hex,
"-" for none, "*" for "not checked in this mode", and the messages the line
must get: "error NNh" or "diag NNh". A comment that begins with ";;" is only
a comment. A line with no expectation must get no message; its bytes are not
checked. A fixture whose first line reads ";; modes: 16" (or 32) runs in that
mode only.

Each fixture is assembled twice with a listing (/x): as it is, and with a
.PMODE line put in front of it. The listing gives each line's bytes and the
messages reported for it.

    run_fixtures.py --qvasm build/bin/qvasm tests/assembler/fixtures [name.asm ...]
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from fixture_lib import expectation_text, read_expectation, read_qvasm_listing  # noqa: E402

MODE_LINE = re.compile(r"^;;\s*modes:\s*(.*)$")

PREAMBLE = {16: [], 32: [".PMODE"]}


class Expectation:
    def __init__(self, text):
        self.checked, self.bytes, self.messages = read_expectation(text.split())


def read_fixture(path):
    """Returns (modes, {line number: {mode: Expectation}}, source lines)."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    modes = [16, 32]
    expectations = {}
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        match = MODE_LINE.match(stripped)
        if number == 1 and match:
            modes = [int(m) for m in match.group(1).replace(",", " ").split()]
            continue
        text = expectation_text(line)
        if text is None:
            continue
        parts = text.split("|")
        if len(parts) > 2:
            raise ValueError("%s:%d: more than one '|'" % (path, number))
        try:
            first = Expectation(parts[0])
            second = Expectation(parts[1]) if len(parts) == 2 else first
        except ValueError as error:
            raise ValueError("%s:%d: %s" % (path, number, error))
        expectations[number] = {16: first, 32: second}
    return modes, expectations, lines


def read_listing(path, offset):
    """Returns ({line: [bytes]}, {line: [(kind, number)]}) with line numbers
    of the fixture (the listing's minus the preamble's length)."""
    produced, messages, _ = read_qvasm_listing(path, offset)
    return produced, messages


def run_mode(qvasm, path, mode, expectations, lines, scratch):
    preamble = PREAMBLE[mode]
    base = "F%d" % mode
    source = os.path.join(scratch, base + ".ASM")
    with open(source, "w", encoding="latin-1", newline="\n") as f:
        f.write("\n".join(preamble + lines) + "\n")
    listing = os.path.join(scratch, base + ".lst")
    if os.path.exists(listing):
        os.remove(listing)
    result = subprocess.run([qvasm, base + ".ASM", "/x"], cwd=scratch, capture_output=True, timeout=60)
    if not os.path.exists(listing):
        return ["%s (%d-bit): no listing written (exit %d)\n%s" %
                (path, mode, result.returncode, result.stdout.decode("latin-1"))]
    produced, messages = read_listing(listing, len(preamble))
    failures = []
    for number in sorted(set(expectations) | set(messages)):
        expect = expectations.get(number, {}).get(mode)
        got_messages = sorted(messages.get(number, []))
        got_bytes = produced.get(number, [])
        where = "%s:%d (%d-bit): %s" % (os.path.basename(path), number, mode, lines[number - 1].strip())
        if expect is None:
            failures.append("%s\n    unexpected messages %s" % (where, got_messages))
            continue
        if not expect.checked:
            continue
        if got_bytes != expect.bytes:
            failures.append("%s\n    bytes    %s\n    expected %s" %
                            (where, " ".join(got_bytes) or "-", " ".join(expect.bytes) or "-"))
        if got_messages != sorted(expect.messages):
            failures.append("%s\n    messages %s\n    expected %s" % (where, got_messages, sorted(expect.messages)))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--qvasm", required=True)
    parser.add_argument("directory")
    parser.add_argument("names", nargs="*")
    opts = parser.parse_args()
    qvasm = os.path.abspath(opts.qvasm)
    names = opts.names or sorted(n for n in os.listdir(opts.directory) if n.endswith(".asm"))
    failures = []
    checked = 0
    with tempfile.TemporaryDirectory(prefix="qvfix") as scratch:
        for name in names:
            path = os.path.join(opts.directory, name)
            modes, expectations, lines = read_fixture(path)
            for mode in modes:
                failures += run_mode(qvasm, path, mode, expectations, lines, scratch)
                checked += sum(1 for e in expectations.values() if e[mode].checked)
    for failure in failures:
        print(failure)
    print("%d fixture file(s), %d line checks, %d failure(s)" % (len(names), checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
