#!/usr/bin/env python3
"""Checks that the test suite shows every message number the assembler can give.

The numbers the assembler gives are read from its code: the argument of every
report_error call, resolved through the named constants of the catalogue's
header and of the calling file; the few calls whose argument is computed at
run time are explained in COMPUTED_REPORTS, and the messages printed without
report_error in OTHER_PRODUCERS. The numbers the suite shows are read from the
expected outputs of the qvasm golden cases (console, listings) and from the
messages the instruction fixtures expect.

It fails, naming the number, when
  - a number the code gives has no case,
  - a number with a text of its own is neither shown by a case nor listed in
    UNREACHABLE with the reason why no case can show it,
  - a number listed in UNREACHABLE is shown by a case after all, or is listed
    as never reported while the code now reports it,
  - the code reports a number without a message of its own,
  - a report_error argument cannot be resolved and COMPUTED_REPORTS does not
    explain it (or explains a call that is gone).

The numbers without a message of their own (":  *Undefined Error*" or an
empty text in error_texts) are taken from the catalogue itself.

  check_message_coverage.py --root PROJECT_DIR [--list]

--list prints each number with where the code gives it and the cases that
show it, or why none can.
"""
import argparse
import glob
import os
import re
import sys

MESSAGE_COUNT = 0x9A  # error numbers 00h..99h


def expression_results(root):
    """The message numbers of evaluate_expression's failure codes (EXPR_... but EXPR_OK)."""
    text = open(os.path.join(root, "assembler", "expression.h")).read()
    codes = re.findall(r"constexpr\s+uint16_t\s+(EXPR_\w+)\s*=\s*(0x[0-9A-Fa-f]+);", text)
    numbers = {int(value, 16) & 0xFF for name, value in codes if name != "EXPR_OK"}
    if not numbers:
        sys.exit("expression.h: no EXPR_ result codes found")
    return numbers


def level_messages(root, file, row_pattern, mask):
    """7Ch + the lowest processor bit (within mask) of each row of a table; 88h for a bit above 11."""
    numbers = set()
    for line in open(os.path.join(root, "assembler", file)):
        for field in re.findall(row_pattern, line):
            bits = int(field, 0) & mask
            if bits:
                bit = (bits & -bits).bit_length() - 1
                numbers.add(0x88 if bit >= 12 else 0x7C + bit)
    if not numbers:
        sys.exit("%s: no rows with processor bits found" % file)
    return numbers


# Calls whose argument is computed: (file, argument text) -> (a function of the
# project's top directory giving the numbers it can give, why).
COMPUTED_REPORTS = {
    ("expression.cpp", "code"):
        (expression_results, "the failure code evaluate_expression returns"),
    ("statement.cpp", "static_cast<ErrorCode>(PASS_SEL_FINAL | (CPU_LEVEL_ERROR_BASE + bit))"):
        (lambda root: level_messages(root, "mnemonic_table.cpp",
                                     r'^\s*\{"[^"]+",.*,\s*(0x[0-9A-Fa-f]+)\},', 0xFFF),
         "7Ch plus the lowest processor bit of the refused row"),
    ("symbols.cpp", "(ErrorCode)(PASS_SEL_FINAL | number)"):
        (lambda root: level_messages(root, "symbols.cpp",
                                     r'\{"[^"]+", [^,{}]+, [^,{}]+, [^,{}]+, (0x[0-9A-Fa-f]+)\}', 0x1FFF),
         "7Ch plus the lowest processor bit of a predefined symbol (88h for a bit above 11)"),
}

# Messages printed without report_error: (file, text that prints it) -> number.
OTHER_PRODUCERS = {
    ("directives.cpp", "user_error_format"): 0x48,   # %ERROR prints its own line
    ("errors.cpp", "report_error(INTERNAL_ERROR)"): 0x99,
}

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
    0x12: ("never reported", "an unclosed quote ends its field at the end of the line"),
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
    0x31: ("never reported", "operands that do not match are refused as a row not "
                             "found (22h)"),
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


def parse_catalogue(root):
    """Numbers whose text is a message of its own (not *Undefined Error*, not empty)."""
    text = open(os.path.join(root, "assembler", "messages.cpp")).read()
    rows = re.findall(r'/\* ([0-9A-F]{2})h \*/ "((?:[^"\\]|\\.)*)"', text)
    if len(rows) != MESSAGE_COUNT:
        sys.exit("messages.cpp: %d rows of error_texts read, %d expected" % (len(rows), MESSAGE_COUNT))
    return {int(n, 16) for n, t in rows if t not in ("", ":  *Undefined Error*")}


CONSTANT = re.compile(r"\b(?:constexpr|const)\s+(?:ErrorCode|uint8_t|uint16_t|int)\s+([A-Z_][A-Z0-9_]*)\s*=\s*([^;]+);")
ENUM_ROW = re.compile(r"^\s*([A-Z_][A-Z0-9_]*)\s*=\s*(0x[0-9A-Fa-f]+|\d+)\s*,", re.M)
CAST = re.compile(r"static_cast<ErrorCode>|\(ErrorCode\)")


def evaluate(expression, names):
    """The value of a constant expression of names, numbers, |, + and ?:; None if not constant."""
    words = re.findall(r"\b0[xX][0-9A-Fa-f]+\b|\b\d+\b|[A-Za-z_]\w*(?:\.\w+)*", CAST.sub("", expression))
    env = {}
    for w in words:
        if w[0].isdigit():
            continue
        if w not in names:
            return None
        env[w] = names[w]
    python = CAST.sub("", expression)
    if "?" in python:  # a ? b : c -> every alternative
        return None
    try:
        return int(eval(python, {"__builtins__": {}}, env))
    except Exception:
        return None


def alternatives(expression, names):
    """The values a report_error argument can take: a list, or None when not constant."""
    m = re.fullmatch(r"(.+?)\?(.+):(.+)", expression)
    if m:
        values = [evaluate(m.group(2), names), evaluate(m.group(3), names)]
        return None if None in values else values
    value = evaluate(expression, names)
    return None if value is None else [value]


def call_arguments(text):
    """(line, argument) of every report_error(...) call in a C++ text."""
    for m in re.finditer(r"\breport_error\(", text):
        line = text.count("\n", 0, m.start()) + 1
        before = text[text.rfind("\n", 0, m.start()) + 1:m.start()]
        if before.lstrip().startswith("//") or re.search(r"\bvoid\s+$", before):
            continue
        depth, i = 1, m.end()
        while depth and i < len(text):
            depth += {"(": 1, ")": -1}.get(text[i], 0)
            i += 1
        yield line, " ".join(text[m.end():i - 1].split())


def reported_numbers(root, failures):
    """number -> list of "file:line" where the code gives it."""
    source = os.path.join(root, "assembler")
    global_names = {}
    for header in sorted(glob.glob(os.path.join(source, "*.h"))):
        text = open(header).read()
        for name, value in ENUM_ROW.findall(text):
            global_names[name] = int(value, 0)
        for name, expression in CONSTANT.findall(text):
            value = evaluate(expression, global_names)
            if value is not None:
                global_names[name] = value
    places = {}
    computed_seen = set()
    for path in sorted(glob.glob(os.path.join(source, "*.cpp")) + glob.glob(os.path.join(source, "*.h"))):
        file = os.path.basename(path)
        text = open(path).read()
        names = dict(global_names)
        for name, expression in CONSTANT.findall(text):
            value = evaluate(expression, names)
            if value is not None:
                names[name] = value
        for line, argument in call_arguments(text):
            where = "%s:%d" % (file, line)
            values = alternatives(argument, names)
            if values is None:
                key = (file, argument)
                if key not in COMPUTED_REPORTS:
                    failures.append("%s: cannot tell what report_error(%s) reports; explain "
                                    "it in COMPUTED_REPORTS" % (where, argument))
                    continue
                computed_seen.add(key)
                values = sorted(COMPUTED_REPORTS[key][0](root))
            for value in values:
                number = min(value & 0xFF, 0x99)
                places.setdefault(number, []).append(where)
        for (producer_file, token), number in OTHER_PRODUCERS.items():
            if producer_file == file:
                if token in text:
                    places.setdefault(number, []).append(file)
                else:
                    failures.append("%s no longer holds %s: update OTHER_PRODUCERS" % (file, token))
    for key in COMPUTED_REPORTS:
        if key not in computed_seen:
            failures.append("%s: report_error(%s) is gone: update COMPUTED_REPORTS" % key)
    return places


GOLDEN_MESSAGE = re.compile(r"(?:error| diag)\\? ([0-9A-F]{2})h(?::| )")
FIXTURE_MESSAGE = re.compile(r"\b(?:error|diag) ([0-9A-Fa-f]{2})h", re.I)


def shown_numbers(root):
    """number -> list of the cases that show it."""
    shown = {}
    golden = os.path.join(root, "tests", "golden", "qvasm")
    for case in sorted(os.listdir(golden)):
        expected = os.path.join(golden, case, "expected")
        for dirpath, _, files in os.walk(expected):
            for f in files:
                if f in ("rc", "absent") or f.endswith(".hex"):
                    continue
                text = open(os.path.join(dirpath, f), errors="replace").read()
                for number in GOLDEN_MESSAGE.findall(text):
                    shown.setdefault(int(number, 16), set()).add(case)
    fixtures = os.path.join(root, "tests", "assembler", "fixtures")
    for path in sorted(glob.glob(os.path.join(fixtures, "*.asm"))):
        for line in open(path, errors="replace"):
            comment = line.split(";", 1)[1] if ";" in line else ""
            if comment.startswith(";"):
                continue
            for number in FIXTURE_MESSAGE.findall(comment):
                shown.setdefault(int(number, 16), set()).add("fixtures/" + os.path.basename(path))
    return shown


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True, help="the project's top directory")
    parser.add_argument("--list", action="store_true", help="print every number and its cases")
    args = parser.parse_args()

    failures = []
    with_text = parse_catalogue(args.root)
    places = reported_numbers(args.root, failures)
    shown = shown_numbers(args.root)

    for n in range(MESSAGE_COUNT):
        reported = n in places
        where = ", ".join(places.get(n, [])[:3])
        if args.list:
            if n not in with_text:
                cases = "(no message of its own)"
            elif n in UNREACHABLE and n not in shown:
                cases = "(%s: %s)" % UNREACHABLE[n]
            else:
                cases = " ".join(sorted(shown.get(n, [])))
            print("%02Xh  %-40s %s" % (n, where, cases))
        if n not in with_text:
            if reported:
                failures.append("%02Xh has no message of its own but %s reports it" % (n, where))
            continue
        if n in UNREACHABLE:
            kind, why = UNREACHABLE[n]
            if n in shown:
                failures.append("%02Xh is listed as unreachable (%s) but %s shows it"
                                % (n, why, ", ".join(sorted(shown[n]))))
            elif kind == "never reported" and reported:
                failures.append("%02Xh is listed as never reported but %s reports it" % (n, where))
            elif kind == "condition" and not reported:
                failures.append("%02Xh is listed as reported under a condition no test can "
                                "make, but no code reports it" % n)
            continue
        if n in shown:
            continue
        if reported:
            failures.append("%02Xh is reported by %s but no case shows it" % (n, where))
        else:
            failures.append("%02Xh has a text but no case shows it and UNREACHABLE does "
                            "not say why" % n)

    for failure in failures:
        print(failure)
    if failures:
        print("%d message number(s) to look at" % len(failures))
        return 1
    print("every message number the assembler gives is shown by a case")
    return 0


if __name__ == "__main__":
    sys.exit(main())
