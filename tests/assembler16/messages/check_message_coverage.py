#!/usr/bin/env python3
"""Checks that the test suite shows every message number of qvasm16.

The catalogue is read from the compiled table: the dump program
(tests/assembler16/messages/message_dump.cpp) prints every row of the
catalogue, its number, name and text. The numbers the suite shows are read
from the expected outputs of the qvasm16 golden cases (console, listings) and
from the messages the statement fixtures expect.

It fails, naming the number, when
  - a number the catalogue defines is neither shown by a case nor listed in
    UNREACHABLE with the reason why no case can show it,
  - a number listed in UNREACHABLE is shown by a case after all, or is not
    defined by the catalogue,
  - a case shows a number the catalogue does not define,
  - the catalogue's rows are not in the order of their numbers.

A row with an empty text (6Dh) is reported all the same, its error line
ending after the number: it is to be shown or explained like any other.
Text 06h is printed by the driver itself, without an error line: a case
shows it by its text.

  check_message_coverage.py --root PROJECT_DIR --dump MESSAGE_DUMP [--list]

--list prints each number with its name and the cases that show it, or why
none can.
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from message_coverage_lib import add_fixture_numbers, golden_texts, parse_arguments, read_dump, report  # noqa: E402

TARGET_IS_SOURCE = 0x06  # printed without an error line

# Numbers of the catalogue that no case can show, and why.
# "never reported": no path of qvasm16 reports the number.
# "condition": the code reports it, but the condition cannot be made in a test.
UNREACHABLE = {
    0x36: ("never reported", "no rule refuses a statement with it: operands beyond a row's are "
                             "diagnosed as 14h"),
    0x53: ("never reported", "no directive is refused outside a .COM image (.MODEL SMALL ends the "
                             "run with exit code FFh)"),
    0x54: ("never reported", "a forward reference takes the pass-1 stand-in; no rule asks for an "
                             "override or FAR"),
    0x85: ("never reported", "no row and no predefined symbol needs .187 alone (.187 itself needs "
                             "186: 7Dh)"),
    0x86: ("never reported", "no row and no predefined symbol needs .287 alone (.287 itself needs "
                             "286: 7Eh)"),
    0x8A: ("never reported", "no .qvo target is written (the SMALL model is refused), so RET is "
                             "never an exit code there"),
    0x8E: ("never reported", "no path reports an unknown error"),
}


def unescape(text):
    return re.sub(r"\\(.)", lambda m: {"\\": "\\", "r": "\r", "n": "\n", "t": "\t"}[m.group(1)], text)


def read_catalogue(dump):
    """number -> (name, text) of every row the compiled catalogue prints."""
    rows = {}
    last = -1
    for n, name, text in read_dump(dump):
        if n <= last:
            sys.exit("catalogue row %02Xh stands after %02Xh: rows must follow their numbers" % (n, last))
        last = n
        rows[n] = (name, unescape(text))
    if not rows:
        sys.exit("catalogue: no rows")
    return rows


# "prog.asm(12):  error 22h" on the console and in the listing; a golden
# regex (stdout.re) writes the parenthesis as "\)".
GOLDEN_MESSAGE = re.compile(r"\\?\):  error ([0-9A-F]{2})h")


def shown_numbers(root, catalogue):
    """number -> set of the cases that show it."""
    shown = {}
    first_line_06 = catalogue[TARGET_IS_SOURCE][1].strip("\r\n").split("\r\n")[0] \
        if TARGET_IS_SOURCE in catalogue else None
    for case, text in golden_texts(os.path.join(root, "tests", "golden", "qvasm16")):
        for number in GOLDEN_MESSAGE.findall(text):
            shown.setdefault(int(number, 16), set()).add(case)
        if first_line_06 and first_line_06 in text:
            shown.setdefault(TARGET_IS_SOURCE, set()).add(case)
    add_fixture_numbers(os.path.join(root, "tests", "assembler16", "fixtures"), shown)
    return shown


def main():
    args = parse_arguments()

    failures = []
    catalogue = read_catalogue(args.dump)
    shown = shown_numbers(args.root, catalogue)

    for n in sorted(catalogue):
        name = catalogue[n][0]
        if args.list:
            if n in UNREACHABLE and n not in shown:
                cases = "(%s: %s)" % UNREACHABLE[n]
            else:
                cases = " ".join(sorted(shown.get(n, [])))
            print("%02Xh  %-24s %s" % (n, name, cases))
        if n in UNREACHABLE:
            if n in shown:
                failures.append("%02Xh (%s) is listed as unreachable (%s) but %s shows it"
                                % (n, name, UNREACHABLE[n][1], ", ".join(sorted(shown[n]))))
            continue
        if n not in shown:
            failures.append("%02Xh (%s) is in the catalogue but no case shows it and UNREACHABLE does "
                            "not say why" % (n, name))
    for n in sorted(set(UNREACHABLE) - set(catalogue)):
        failures.append("%02Xh is listed in UNREACHABLE but the catalogue does not define it" % n)
    for n in sorted(set(shown) - set(catalogue)):
        failures.append("%02Xh is shown by %s but the catalogue does not define it"
                        % (n, ", ".join(sorted(shown[n]))))

    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
