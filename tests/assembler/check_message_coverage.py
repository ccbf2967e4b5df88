#!/usr/bin/env python3
"""Checks that the test suite shows every message number of the assembler.

The catalogue is read from the compiled table: the dump program
(tests/assembler/message_dump.cpp) prints every row of message_list.h, its
number, name and text. The numbers the suite shows are read from the expected
outputs of the qvasm golden cases (console, listings) and from the messages
the instruction fixtures expect.

It fails, naming the number, when
  - a number with a text of its own is neither shown by a case nor listed in
    UNREACHABLE with the reason why no case can show it,
  - a number listed in UNREACHABLE is shown by a case after all, or has no
    text of its own,
  - a case shows a number without a message of its own,
  - the catalogue has not one row for each number 00h..99h, in order.

The numbers without a message of their own (":  *Undefined Error*" or an
empty text) are taken from the catalogue itself.

  check_message_coverage.py --root PROJECT_DIR --dump MESSAGE_DUMP [--list]

--list prints each number with its name and the cases that show it, or why
none can.
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from message_coverage_lib import add_fixture_numbers, golden_texts, parse_arguments, read_dump, report  # noqa: E402

MESSAGE_COUNT = 0x9A  # error numbers 00h..99h


# Numbers with a text of their own that no case can show, and why.
# "never reported": no path of the assembler reports the number.
# "condition": the code reports it, but the condition cannot be made in a test.
UNREACHABLE = {
    0x03: ("never reported", "a source that cannot be opened ends the run with "
                             "\"Error opening source file.\" and exit code 1"),
    0x05: ("never reported", "no read of the source reports it: a file ends where "
                             "its bytes end"),
    0x07: ("never reported", "a target that cannot be created ends the run with "
                             "\"Error creating target file\" and exit code 1"),
    0x08: ("condition", "only when a 4 KB block of the expression engine cannot be "
                        "allocated"),
    0x0D: ("never reported", "no rule asks for an include name"),
    0x0E: ("never reported", "a bad /i prints \"Error with Included Path\" and ends "
                             "the run with exit code 1"),
    0x0F: ("never reported", "an include of an open file prints \"Include file "
                             "already included...\", not counted"),
    0x14: ("never reported", "operands beyond the row's are not refused by a rule of "
                             "their own"),
    0x16: ("never reported", "operands that do not match are refused as a row not "
                             "found (22h)"),
    0x19: ("never reported", "no rule assumes missing data"),
    0x1C: ("never reported", "a register is a predefined symbol: defining it is 1Eh"),
    0x28: ("never reported", "a forward reference is resolved in the final pass or "
                             "reported as 21h"),
    0x29: ("never reported", "an operand that is no register is refused as a row not "
                             "found (22h)"),
    0x2B: ("never reported", "a member type that is no type specifier is 1Dh"),
    0x32: ("never reported", "a text that is not a number of its radix is not a number "
                             "(no message)"),
    0x3C: ("never reported", "a second base register is refused with 3Eh"),
    0x3D: ("never reported", "a second index register is refused with 3Eh"),
    0x47: ("never reported", "a comparison in an expression is taken as written"),
    0x53: ("never reported", "no directive is refused outside a .COM image with it"),
    0x85: ("never reported", "no row and no predefined symbol needs .187 alone "
                             "(.187 itself needs 186: 7Dh)"),
    0x86: ("never reported", "no row and no predefined symbol needs .287 alone "
                             "(.287 itself needs 286: 7Eh)"),
    0x91: ("never reported", "no rule refuses a statement in 16-bit code with it"),
    0x99: ("condition", "only a broken invariant (fail_internal) or a directive "
                        "kind without a handler, which the tables' checks rule out"),
}


def read_catalogue(dump):
    """number -> (name, text) of every row the compiled catalogue prints."""
    rows = {}
    for i, (number, name, text) in enumerate(read_dump(dump)):
        if number != i:
            sys.exit("catalogue row %d holds number %02Xh: rows must follow their numbers" % (i, number))
        rows[i] = (name, text)
    if len(rows) != MESSAGE_COUNT:
        sys.exit("catalogue: %d rows, %d expected" % (len(rows), MESSAGE_COUNT))
    return rows


GOLDEN_MESSAGE = re.compile(r"(?:error| diag)\\? ([0-9A-F]{2})h(?::| )")


def shown_numbers(root):
    """number -> set of the cases that show it."""
    shown = {}
    for case, text in golden_texts(os.path.join(root, "tests", "golden", "qvasm")):
        for number in GOLDEN_MESSAGE.findall(text):
            shown.setdefault(int(number, 16), set()).add(case)
    add_fixture_numbers(os.path.join(root, "tests", "assembler", "fixtures"), shown)
    return shown


def main():
    args = parse_arguments()

    failures = []
    catalogue = read_catalogue(args.dump)
    with_text = {n for n, (name, text) in catalogue.items() if text not in ("", ":  *Undefined Error*")}
    shown = shown_numbers(args.root)

    for n in range(MESSAGE_COUNT):
        name = catalogue[n][0]
        if args.list:
            if n not in with_text:
                cases = "(no message of its own)"
            elif n in UNREACHABLE and n not in shown:
                cases = "(%s: %s)" % UNREACHABLE[n]
            else:
                cases = " ".join(sorted(shown.get(n, [])))
            print("%02Xh  %-24s %s" % (n, name, cases))
        if n not in with_text:
            if n in shown:
                failures.append("%02Xh (%s) has no message of its own but %s shows it"
                                % (n, name, ", ".join(sorted(shown[n]))))
            if n in UNREACHABLE:
                failures.append("%02Xh (%s) is listed in UNREACHABLE but has no message of its own"
                                % (n, name))
            continue
        if n in UNREACHABLE:
            if n in shown:
                failures.append("%02Xh (%s) is listed as unreachable (%s) but %s shows it"
                                % (n, name, UNREACHABLE[n][1], ", ".join(sorted(shown[n]))))
            continue
        if n not in shown:
            failures.append("%02Xh (%s) has a text but no case shows it and UNREACHABLE does "
                            "not say why" % (n, name))

    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
