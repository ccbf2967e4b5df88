#!/usr/bin/env python3
"""Assembles qvasm16's statement fixtures and checks the bytes and messages
of every line; with --pass-sizes also that every statement has the same
length in both passes; with --qvasm that qvasm gives the same bytes for the
lines both assemblers accept.

A fixture is a .asm file whose lines carry what they must assemble to in a
comment after the statement:

    mov ax,bx           ; 8B C3
    inc [bx]            ; - error 22h diag 74h
    jmps far_away       ; EB 00 error 43h
    pusha               ; *
    push 0FFFFh         ; 6A FF qvasm: 68 FF FF

A part lists the bytes in hex, "-" for none, "*" for "not checked", and the
messages the line must get, each "error NNh" or "diag NNh" (74h, 76h and 18h
are the diagnostics), and after "qvasm:" the bytes qvasm gives the line
where the two dialects differ (a ";;" line above it says why). A comment that begins with ";;" is only a comment. A
line with no expectation must get no message; its bytes are not checked.
The first lines may hold settings:

    ;; options: /j          command-line options for the run
    ;; phase-errors         the fixture shows phase errors (no pass-size check)

Bytes come from the listing (/x, pass 2); messages from the console, where
every report of both passes stands with its line number. A message counts
once per line however often it was printed (a report of every pass prints
twice, a print-once report once).

The pass-size check assembles each fixture once more with a label of its own
put before every line that has none (not inside STRUCT ... ENDS). Pass 2
compares each label with its pass-1 address, so a statement whose length
differs between the passes shows as a phase error (20h) at the next line.

    run_fixtures.py --qvasm16 build/bin/qvasm16 [--pass-sizes] [--qvasm build/bin/qvasm]
                    tests/assembler16/fixtures [name.asm ...]
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import fixture_lib  # noqa: E402
from fixture_lib import (BYTE, expectation_text, read_expectation, read_qvasm16_console,  # noqa: E402
                         read_qvasm16_listing, strip_comment)

DIAGNOSTICS = {"18", "74", "76"}
OPTIONS_LINE = re.compile(r"^;;\s*options:\s*(.*)$")
PASS_SIZE_LABEL = "QQPS%04d"

# Statements qvasm reads otherwise than qvasm16, though both accept them: a
# pattern of the statement (upper case, label removed) and why.
QVASM_DIFFERENCES = [
    (r"^JMP [^,\[]+,[^,]+$", "JMP offset,segment is qvasm16's far jump; qvasm reads JMP 1,1 as a near jump to 1 "
                            "(its far form is JMPF)"),
    (r"^JMPN [A-Z_][A-Z0-9_]*$", "JMPN label is a near relative jump here; qvasm's JMPN takes a memory operand, so a "
                                "label is [label]"),
    (r"^IMUL [A-Z]+,-?[0-9]", "IMUL reg,imm: qvasm takes the word-immediate form 69h where qvasm16 has 6Bh for a "
                              "signed byte"),
]
# Fixtures whose statement lines qvasm reads otherwise by design, and why.
QVASM_FILE_DIFFERENCES = {
    "jumps_long.asm": "under .JUMPS qvasm gives a forward conditional jump in reach its short form; qvasm16 "
                      "gives the long form to a target not yet defined in pass 1",
}


class Expectation:
    def __init__(self, text):
        self.qvasm = None  # the bytes qvasm gives the line, where its dialect differs
        words = text.split()
        if "qvasm:" in words:
            at = words.index("qvasm:")
            self.qvasm = [w.upper() for w in words[at + 1:]]
            if not self.qvasm or not all(BYTE.match(w) for w in self.qvasm):
                raise ValueError("qvasm: wants bytes")
            words = words[:at]
        self.checked, self.bytes, messages = read_expectation(words)
        for kind, number in messages:
            if (kind == "diag") != (number in DIAGNOSTICS):
                raise ValueError("%s %sH: %s is %s" % (kind, number, number,
                                                       "a diagnostic" if kind == "error" else "an error"))
        self.messages = [number for _, number in messages]


def read_fixture(path):
    """Returns (settings, {line number: Expectation}, source lines)."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    settings = {"options": [], "phase_errors": False}
    expectations = {}
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        match = OPTIONS_LINE.match(stripped)
        if match:
            settings["options"] = match.group(1).split()
            continue
        if stripped.startswith(";;") and "phase-errors" in stripped:
            settings["phase_errors"] = True
            continue
        text = expectation_text(line)
        if text is None:
            continue
        try:
            expectations[number] = Expectation(text)
        except ValueError as error:
            raise ValueError("%s:%d: %s" % (path, number, error))
    return settings, expectations, lines


def assemble(qvasm16, lines, options, scratch):
    """(bytes per line, messages per line, console, exit code) of one run."""
    source = os.path.join(scratch, "F.ASM")
    with open(source, "w", encoding="latin-1", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    listing = os.path.join(scratch, "F.lst")
    if os.path.exists(listing):
        os.remove(listing)
    result = subprocess.run([qvasm16, "F.ASM", "/x"] + options, cwd=scratch, capture_output=True, timeout=60)
    console = result.stdout.decode("latin-1")
    produced = read_qvasm16_listing(listing) if os.path.exists(listing) else None
    errors = result.stderr.decode("latin-1")
    if "runtime error" in errors or "Sanitizer" in errors:
        produced = None  # a sanitizer's report fails the fixture
        console += errors
    return produced, read_qvasm16_console(console, "F.ASM"), console, result.returncode


def check_fixture(qvasm16, path, scratch):
    settings, expectations, lines = read_fixture(path)
    produced, messages, console, code = assemble(qvasm16, lines, settings["options"], scratch)
    name = os.path.basename(path)
    if produced is None:
        return ["%s: no listing written (exit %d)\n%s" % (name, code, console)], 0
    failures = []
    checked = 0
    for number in sorted(set(expectations) | set(messages)):
        expect = expectations.get(number)
        got_messages = sorted(messages.get(number, set()))
        got_bytes = produced.get(number, [])
        where = "%s:%d: %s" % (name, number, lines[number - 1].strip() if 0 < number <= len(lines) else "")
        if expect is None:
            failures.append("%s\n    unexpected messages %s" % (where, got_messages))
            continue
        if not expect.checked:
            continue
        checked += 1
        if got_bytes != expect.bytes:
            failures.append("%s\n    bytes    %s\n    expected %s" %
                            (where, " ".join(got_bytes) or "-", " ".join(expect.bytes) or "-"))
        if got_messages != sorted(set(expect.messages)):
            failures.append("%s\n    messages %s\n    expected %s" % (where, got_messages, sorted(expect.messages)))
    return failures, checked


def with_pass_size_labels(lines):
    """The lines with a label of their own before each line that has none."""
    out = []
    in_struct = False
    for number, line in enumerate(lines, 1):
        code = strip_comment(line)
        words = code.upper().split()
        if in_struct:
            if words and (words[0] == "ENDS" or words[-1:] == ["ENDS"]):
                in_struct = False
            out.append(line)
            continue
        if len(words) >= 2 and words[1] == "STRUCT":
            in_struct = True
        has_label = code[:1] not in ("", " ", "\t", ".", "%")
        if has_label:
            out.append(line)
        else:
            label = PASS_SIZE_LABEL % number + ":"
            out.append(label + (line if line[:1] in (" ", "\t") else " " + line))
    return out


def check_pass_sizes(qvasm16, path, scratch):
    settings, _, lines = read_fixture(path)
    if settings["phase_errors"]:
        return [], False
    _, messages, console, _ = assemble(qvasm16, with_pass_size_labels(lines), settings["options"], scratch)
    name = os.path.basename(path)
    for number in sorted(messages):
        if "20" in messages[number]:
            detail = re.search(r"Phase error between passes \(([-+]\d+)\)", console)
            return ["%s:%d: a statement before this line has another length in pass 2 (%s): %s" %
                    (name, number, detail.group(1) if detail else "?", lines[number - 1].strip())], True
    return [], True


def read_qvasm_listing(path):
    """({line: [bytes]}, {line: [message numbers]}, {line: address}) of qvasm's listing."""
    produced, messages, addresses = fixture_lib.read_qvasm_listing(path, stop_at_summary=True)
    return produced, {line: [number for _, number in found] for line, found in messages.items()}, addresses


def compare_with_qvasm(qvasm16, qvasm, path, scratch):
    """(agreeing lines, known differences, lines at other addresses, failures)
    over the statement lines that both assemblers take without a message."""
    settings, expectations, lines = read_fixture(path)
    _, our_messages, _, _ = assemble(qvasm16, lines, settings["options"], scratch)
    our_addresses = {}
    listing = os.path.join(scratch, "F.lst")
    ours = read_qvasm16_listing(listing, our_addresses) if os.path.exists(listing) else None
    with open(os.path.join(scratch, "Q.ASM"), "w", encoding="latin-1", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    listing = os.path.join(scratch, "Q.lst")
    if os.path.exists(listing):
        os.remove(listing)
    subprocess.run([qvasm, "Q.ASM", "/x"] + settings["options"], cwd=scratch, capture_output=True, timeout=60)
    if not os.path.exists(listing) or ours is None:
        return 0, 0, 0, ["%s: no listing from one of the assemblers" % os.path.basename(path)]
    theirs, their_messages, their_addresses = read_qvasm_listing(listing)
    agree = known = elsewhere = 0
    failures = []
    for number in sorted(expectations):
        if number in our_messages or number in their_messages:
            continue
        a, b = ours.get(number, []), theirs.get(number, [])
        if not a or not b:
            continue
        statement = lines[number - 1].split(";")[0].strip()
        words = statement.upper().replace(":", ": ").split()
        mnemonic = words[1] if len(words) > 1 and words[0].endswith(":") else (words[0] if words else "")
        relative = mnemonic.startswith(("J", "CALL", "LOOP"))
        if relative and our_addresses.get(number) != their_addresses.get(number):
            elsewhere += 1  # a jump whose distance an earlier line of another length changed
            continue
        expect = expectations[number]
        if expect.qvasm is not None:
            if b == expect.qvasm:
                known += 1
            else:
                failures.append("%s:%d: qvasm gives %s, the fixture says %s" %
                                (os.path.basename(path), number, " ".join(b), " ".join(expect.qvasm)))
            continue
        if a == b:
            agree += 1
            continue
        plain = " ".join(words[1:] if words and words[0].endswith(":") else words)
        if any(re.match(pattern, plain) for pattern, _ in QVASM_DIFFERENCES) or \
                os.path.basename(path) in QVASM_FILE_DIFFERENCES:
            known += 1
            continue
        failures.append("%s:%d: %s\n    qvasm16 %s\n    qvasm   %s" %
                        (os.path.basename(path), number, statement, " ".join(a), " ".join(b)))
    return agree, known, elsewhere, failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--qvasm16", required=True)
    parser.add_argument("--qvasm")
    parser.add_argument("--pass-sizes", action="store_true")
    parser.add_argument("directory")
    parser.add_argument("names", nargs="*")
    opts = parser.parse_args()
    qvasm16 = os.path.abspath(opts.qvasm16)
    names = opts.names or sorted(n for n in os.listdir(opts.directory) if n.endswith(".asm"))
    failures = []
    checked = sized = 0
    agree = differ = elsewhere = 0
    with tempfile.TemporaryDirectory(prefix="qv16fix") as scratch:
        for name in names:
            path = os.path.join(opts.directory, name)
            found, count = check_fixture(qvasm16, path, scratch)
            failures += found
            checked += count
            if opts.pass_sizes:
                found, done = check_pass_sizes(qvasm16, path, scratch)
                failures += found
                sized += 1 if done else 0
            if opts.qvasm:
                a, d, e, found = compare_with_qvasm(qvasm16, os.path.abspath(opts.qvasm), path, scratch)
                agree += a
                differ += d
                elsewhere += e
                failures += found
    for failure in failures:
        print(failure)
    print("%d fixture file(s), %d line checks, %d failure(s)" % (len(names), checked, len(failures)))
    if opts.pass_sizes:
        print("pass sizes: %d fixture file(s) checked" % sized)
    if opts.qvasm:
        print("qvasm: %d line(s) with the same bytes, %d known dialect difference(s), %d jump(s) at other "
              "addresses not compared" % (agree, differ, elsewhere))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
