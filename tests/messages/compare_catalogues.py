#!/usr/bin/env python3
"""Compares the message catalogues of qvasm and qvasm16.

Both programs number their messages alike, and most numbers mean the same in
both; a few carry other words or another meaning in qvasm16 on purpose. The
catalogues are read from the compiled tables through their dump programs
(tests/assembler/message_dump.cpp, tests/assembler16/messages/message_dump.cpp),
the texts each program must print from expected_texts.txt.

It fails, naming the number, when
  - a catalogue defines a number (a text other than "" and
    ":  *Undefined Error*") that expected_texts.txt does not give its program,
    or lacks one that it gives,
  - a text differs from the one expected_texts.txt gives its program,
  - a number both catalogues define has texts that differ (beyond qvasm16's
    CR LF line ends) and DIFFERENT_ON_PURPOSE does not say why, or is listed
    there and does not differ.

It prints the numbers both catalogues define, each with "same" or why it
differs. Without qvasm's dump (--qvasm-dump left out: the program is not built
in this tree) it checks qvasm16's catalogue alone and exits 77 (skipped).

  compare_catalogues.py --expected FILE --qvasm16-dump PROGRAM [--qvasm-dump PROGRAM]
"""
import argparse
import subprocess
import sys

NO_TEXT = ("", ":  *Undefined Error*")

# Numbers both programs define whose texts differ, and why.
DIFFERENT_ON_PURPOSE = {
    0x06: "qvasm16's driver prints it by itself: a line break at its start and one at its end; qvasm's "
          "ends in two line ends",
    0x17: "the same refusal worded \"for item\" (qvasm: \"for operand\")",
    0x36: "another meaning: \"only one operand allowed\" (qvasm: XOR by zero)",
    0x3D: "qvasm16 gives no example line",
    0x54: "another meaning: a forward reference that needs an override or FAR (qvasm: .OBJ files only)",
    0x55: "the example gives qvasm16's DUP count range, 0 < count < 65536",
    0x73: "qvasm16 names its limit of 500 user symbols",
    0x76: "qvasm16 names its short jump JMPS",
    0x77: "without \"Ignoring line\": qvasm16's PROC goes on after it",
    0x7C: "qvasm16's example has no remark on where .MODEL goes",
    0x8E: "another meaning: \"Unknown error\" (qvasm: Unknown Model)",
}


def unescape(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            out.append({"\\": "\\", "r": "\r", "n": "\n", "t": "\t"}[text[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_expected(path):
    """program -> {number: text}."""
    expected = {"qvasm": {}, "qvasm16": {}}
    for line in open(path, encoding="ascii"):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        program, number, text = line.split("\t", 2)
        expected[program][int(number, 16)] = unescape(text)
    return expected


def read_catalogue(dump):
    """{number: text} of the numbers the compiled catalogue defines."""
    result = subprocess.run([dump], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("%s failed (exit code %d)" % (dump, result.returncode))
    defined = {}
    for line in result.stdout.splitlines():
        number, _, text = line.split("\t", 2)
        text = unescape(text)
        if text not in NO_TEXT:
            defined[int(number, 16)] = text
    return defined


def check_texts(program, defined, expected, failures):
    for n in sorted(set(defined) | set(expected)):
        if n not in expected:
            failures.append("%s %02Xh: defined, but no text is expected: %r" % (program, n, defined[n]))
        elif n not in defined:
            failures.append("%s %02Xh: not defined, expected %r" % (program, n, expected[n]))
        elif defined[n] != expected[n]:
            failures.append("%s %02Xh: %r, expected %r" % (program, n, defined[n], expected[n]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--expected", required=True)
    parser.add_argument("--qvasm16-dump", required=True)
    parser.add_argument("--qvasm-dump")
    args = parser.parse_args()

    expected = read_expected(args.expected)
    failures = []
    qvasm16 = read_catalogue(args.qvasm16_dump)
    check_texts("qvasm16", qvasm16, expected["qvasm16"], failures)
    if not args.qvasm_dump:
        for failure in failures:
            print(failure)
        if failures:
            return 1
        print("qvasm16's texts are the expected ones; qvasm's message dump is not built in this tree, "
              "so the comparison with qvasm is skipped")
        return 77
    qvasm = read_catalogue(args.qvasm_dump)
    check_texts("qvasm", qvasm, expected["qvasm"], failures)

    shared = sorted(set(qvasm) & set(qvasm16))
    differing = 0
    for n in shared:
        differs = qvasm16[n].replace("\r\n", "\n") != qvasm[n]
        if differs and n not in DIFFERENT_ON_PURPOSE:
            failures.append("%02Xh differs between the programs and DIFFERENT_ON_PURPOSE does not say why: "
                            "qvasm %r, qvasm16 %r" % (n, qvasm[n], qvasm16[n]))
        elif not differs and n in DIFFERENT_ON_PURPOSE:
            failures.append("%02Xh is listed as different (%s) but both programs print the same text"
                            % (n, DIFFERENT_ON_PURPOSE[n]))
        differing += differs
        print("%02Xh  %s" % (n, DIFFERENT_ON_PURPOSE[n] if differs and n in DIFFERENT_ON_PURPOSE else
                             "differs" if differs else "same"))
    for n in sorted(set(DIFFERENT_ON_PURPOSE) - set(shared)):
        failures.append("%02Xh is listed in DIFFERENT_ON_PURPOSE but is not defined by both programs" % n)
    print("%d numbers defined by both programs, %d with texts of their own in each" % (len(shared), differing))

    for failure in failures:
        print(failure)
    if failures:
        print("%d message text(s) to look at" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
