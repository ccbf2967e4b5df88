#!/usr/bin/env python3
"""Checks qvasm16's encoder against an independent disassembler (objdump -m i8086).

For every instruction row of the compiled mnemonic table (read through the
test-only dump program), the script picks operands that make the first-match
search land on that row (registers, memory operands, direct addresses,
immediates of each size class, segment registers, a label for the jumps),
assembles all the statements under .X86 with a listing, and has objdump
decode the bytes. Each statement must decode as one instruction with the
same mnemonic and operands, and its byte count must equal the advance of the
location counter.

Rows that no statement reaches and rows whose encoding objdump reads
otherwise by design are listed below with the reason. With --write-fixture
the statements and their bytes are written as a fixture (all_rows.asm), one
line per row, which run_fixtures.py then holds to its bytes.

    objdump_check.py --qvasm16 build/bin/qvasm16 --dump build/bin/qvasm16_table_dump
                     [--write-fixture tests/assembler16/fixtures/all_rows.asm]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from fixture_lib import read_qvasm16_console, read_qvasm16_listing  # noqa: E402
import objdump_lib  # noqa: E402
from objdump_lib import clean_decoded, decode, reaching_pair, same_operand, split_instruction  # noqa: E402

SKIP = 77
SLOT = 16  # bytes per statement in the binary objdump reads
CHUNK = 500  # statements per run, each with a label of its own

# Operand samples: source text, OperandClass, objdump text (sizes apart).
SAMPLES = [
    ("AL", 0x15, "al"), ("CL", 0x4014, "cl"), ("DL", 0x14, "dl"),
    ("DX", 0x18, "dx"), ("SI", 0x18, "si"), ("AX", 0x1A, "ax"),
    ("EDX", 0x818, "edx"), ("ESI", 0x818, "esi"), ("EAX", 0x81A, "eax"),
    ("[BX+SI+12H]", 0x10, "[bx+si+0x12]"), ("[DI]", 0x10, "[di]"), ("[ECX]", 0x810, "[ecx]"),
    ("[1234H]", 0x80, "ds:0x1234"),
    ("ES", 0x40, "es"), ("DS", 0x40, "ds"), ("CS", 0x20, "cs"), ("FS", 0x840, "fs"), ("GS", 0x840, "gs"),
    ("1", 0x8700, "0x1"), ("12H", 0x8300, "0x12"), ("-3", 0x8300, "-3"), ("0C8H", 0x300, "0xc8"),
    ("1234H", 0x200, "0x1234"), ("12345H", 0x200, "0x12345"),
]
NO_OPERAND = ("", 0x400, "")
STACK_REGISTER = ("ST(3)", 0x8, "st(3)")  # class 8 like the word registers: FLD only
LABEL = ("@SELF", 0x1000, "@SELF")        # a code label: the statement's own
IMMEDIATES = [s for s in SAMPLES if s[1] & 0x200]

# Rows no statement reaches, with why: (name, row number within the name).
SHADOWED = "an earlier row of the name takes every operand it accepts"
UNREACHABLE = {
    ("ADD", 14): SHADOWED, ("ADD", 17): SHADOWED, ("OR", 16): SHADOWED, ("SUB", 13): SHADOWED,
    ("XOR", 16): SHADOWED, ("XCHG", 11): SHADOWED,
    ("IMUL", 12): SHADOWED, ("IMUL", 13): SHADOWED,
    ("RET", 1): "matched through the open procedure's kind (the returns fixture covers the RET rows)",
    ("RET", 2): "matched through the open procedure's kind",
    ("RET", 3): "matched through the open procedure's kind",
    ("RET", 4): "matched through the open procedure's kind",
}
# Rows whose bytes objdump reads otherwise by design.
INTENDED = {
    ("CALLF", 1): "9Ah with a relative word after it, the form of a FAR label (refused in a .COM image, 7Ah)",
    ("UMOV", 1): "UMOV is 0Fh 10h-13h, which later processors (and objdump) read as SSE moves",
    ("UMOV", 2): "UMOV is 0Fh 10h-13h, read by objdump as SSE moves",
    ("UMOV", 3): "UMOV is 0Fh 10h-13h, read by objdump as SSE moves",
    ("UMOV", 4): "UMOV is 0Fh 10h-13h, read by objdump as SSE moves",
    ("UMOV", 5): "UMOV is 0Fh 10h-13h, read by objdump as SSE moves",
    ("SALC", 1): "SALC (D6h) is undocumented; objdump has no name for it",
    ("POP", 5): "POP CS (0Fh) exists on the 8086 only; later processors (and objdump) read 0Fh as a lead byte",
    ("LMSW", 2): "LMSW with a 32-bit register loads its low word; the 66h has no effect and objdump names the "
                 "word register",
    ("LOADALL", 1): "a directive",
}
PREFIXES = {"CS:", "DS:", "ES:", "SS:", "FS:", "GS:", "LOCK", "REP", "REPE", "REPZ", "REPNE", "REPNZ"}

MNEMONIC_ALIASES = dict(objdump_lib.MNEMONIC_ALIASES, **{
    "jmpf": "jmp", "callf": "call", "calld": "call", "int3": "int3", "umov": "umov",
    "lgdtf": "lgdt", "lidtf": "lidt", "sgdtf": "sgdt", "sidtf": "sidt", "popad": "popa", "pushad": "pusha",
    "pushb": "push", "popb": "pop", "invlpgw": "invlpg", "retf": "retf",
})
WORD_AND_DWORD_FORMS = {"PUSHA": "pusha", "PUSHAD": "pushad", "POPA": "popa", "POPAD": "popad", "PUSHF": "pushf",
                        "PUSHFD": "pushfd", "POPF": "popf", "POPFD": "popfd", "LEAVE": "leave", "LEAVED": "leaved",
                        "IRET": "iret", "IRETD": "iretd", "JCXZ": "jcxz", "CWDE": "cwde", "CDQ": "cdq"}
STRING_BASES = {"MOVS", "CMPS", "SCAS", "LODS", "STOS", "INS", "OUTS"}
# Operands objdump prints that the statement leaves implicit.
IMPLICIT_OPERANDS = {
    "movs": ("es:[di]", "ds:[si]"), "cmps": ("es:[di]", "ds:[si]"), "scas": ("es:[di]", "al", "ax", "eax"),
    "stos": ("es:[di]", "al", "ax", "eax"), "lods": ("ds:[si]", "al", "ax", "eax"), "ins": ("es:[di]", "dx"),
    "outs": ("ds:[si]", "dx"), "aam": ("0xa",), "aad": ("0xa",), "xlat": ("ds:[bx]",),
    "in": ("al", "ax", "eax", "dx"), "out": ("dx", "al", "ax", "eax"),
}
# Encoding flags that put an operand into the bytes; a row without any of
# them takes its operands as a form only (XLAT [BX], IN AL,DX).
OPERAND_FLAGS = 0x0002 | 0x0040 | 0x0080 | 0x0100 | 0x0200 | 0x0400 | 0x0800 | 0x1000 | 0x4000
SYMMETRIC = {"test", "xchg"}


def read_dump(path):
    out = subprocess.run([path], capture_output=True, text=True, check=True).stdout
    rows = []
    for line in out.splitlines():
        words = line.split()
        if words[0] != "row":
            continue
        rows.append({"name": words[2], "opcode": int(words[3], 16), "mask1": int(words[4], 16),
                     "mask2": int(words[5], 16), "encoding": int(words[6], 16), "cpu": int(words[7], 16)})
    return rows


def matches(mask, cls):
    return (mask & cls & 0xF7FF) != 0 and (mask & 0x800) == (cls & 0x800)


def first_matching_row(rows_of_name, cls1, cls2):
    for index, row in enumerate(rows_of_name):
        if matches(row["mask2"], cls2) and matches(row["mask1"], cls1):
            return index
    return None


def candidates(row, slot):
    mask = row["mask1"] if slot == 0 else row["mask2"]
    found = []
    if slot == 0 and row["encoding"] & 0x0300:
        found.append(LABEL)
    if slot == 0 and row["encoding"] & 0x0002:
        found.append(STACK_REGISTER)
    # Memory operands first (a register also carries the r/m class, but an
    # earlier register row takes it).
    found += sorted((s for s in SAMPLES if matches(mask, s[1])),
                    key=lambda s: 0 if (s[1] & 0x90) and not (s[1] & 0xC) else 1)
    if mask == 0x400:
        found.insert(0, NO_OPERAND)
    elif matches(mask, 0x400):
        found.append(NO_OPERAND)
    return found


def statements_for(rows):
    by_name = {}
    for row in rows:
        by_name.setdefault(row["name"], []).append(row)
    result, unreachable = [], []
    for name, rows_of_name in by_name.items():
        for index, row in enumerate(rows_of_name):
            if not row["encoding"] & 1 or (name, index + 1) in UNREACHABLE:
                continue
            chosen = reaching_pair(candidates(row, 0), candidates(row, 1),
                                   lambda a, b: first_matching_row(rows_of_name, a[1], b[1]) == index)
            if not chosen:
                unreachable.append((name, index + 1))
                continue
            result.append((row, index + 1, list(chosen)))
            # The same row with an immediate of each other size class it takes.
            for slot in (0, 1):
                if not chosen[slot][1] & 0x200:
                    continue
                for other in IMMEDIATES:
                    if other[0] == chosen[slot][0]:
                        continue
                    variant = list(chosen)
                    variant[slot] = other
                    if first_matching_row(rows_of_name, variant[0][1], variant[1][1]) == index:
                        result.append((row, index + 1, variant))
    return result, unreachable


def statement_text(row, operands, number):
    texts = [o[0].replace("@SELF", "R%d" % number) for o in operands if o[0]]
    return "%s %s" % (row["name"], ",".join(texts))


def assemble(qvasm16, lines, scratch):
    with open(os.path.join(scratch, "A.ASM"), "w", encoding="latin-1", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    result = subprocess.run([qvasm16, "A.ASM", "/x", "/s"], cwd=scratch, capture_output=True, timeout=120)
    addresses = {}
    produced = read_qvasm16_listing(os.path.join(scratch, "A.lst"), addresses)
    messages = read_qvasm16_console(result.stdout.decode("latin-1"), "A.ASM")
    messages.pop(0, None)  # a report without a line number belongs to no statement
    return addresses, produced, messages


SIZE_WORDS = re.compile(r"\b(byte|word|dword|fword|qword|tbyte) ptr ")


def normalize(text):
    text, _ = clean_decoded(text, SIZE_WORDS)
    return split_instruction(re.sub(r"^(addr32|data32|data16) ", "", text))


def expected_mnemonic(name):
    low = name.lower()
    if name in WORD_AND_DWORD_FORMS:
        return WORD_AND_DWORD_FORMS[name]
    if low in MNEMONIC_ALIASES:
        return MNEMONIC_ALIASES[low]
    base = name[:-1]
    if name[-1] in "BWD" and base in STRING_BASES:
        return base.lower()
    if name[-1] in "BWDQF" and base in BASE_NAMES:
        return MNEMONIC_ALIASES.get(base.lower(), base.lower())
    return low


BASE_NAMES = set()


def judge(row, operands, slot_address, actual_address, text):
    mnemonic, decoded_operands = normalize(text)
    want = expected_mnemonic(row["name"])
    accepted = {want, want.rstrip("wd") if want.startswith(("push", "pop")) else want}
    if mnemonic not in accepted and not (mnemonic.startswith(want) and mnemonic[len(want):] in ("w", "d")):
        return "mnemonic %s, expected %s" % (mnemonic, want)
    expected = []
    relative = bool(row["encoding"] & 0x0300)
    for o in operands:
        if not o[0]:
            continue
        if relative and o is operands[0]:
            target = actual_address if o is LABEL else int(o[2], 0)
            expected.append("0x%x" % ((slot_address + target - actual_address) & 0xFFFF))
        else:
            expected.append(o[2])
    if not row["encoding"] & OPERAND_FLAGS:
        expected = []
    base = mnemonic
    if mnemonic[:4] in ("movs", "cmps", "scas", "stos", "lods", "outs") or mnemonic[:3] == "ins":
        base = re.sub(r"[bwd]$", "", mnemonic)
    implicit = IMPLICIT_OPERANDS.get(base, ())
    got = [o for o in decoded_operands if o not in implicit or o in expected]
    # The shift-by-one forms: objdump prints the 1 that the statement gives.
    if row["mask2"] & 0x400 and len(got) == len(expected) + 1 and got[-1] == "1":
        got = got[:-1]
    # IMUL reg,imm is IMUL reg,reg,imm with the register twice.
    if mnemonic == "imul" and len(got) == 3 and len(expected) == 2 and got[0] == got[1]:
        got = got[1:]
    # A far pointer: objdump prints segment:offset.
    if len(got) == 1 and len(expected) == 2 and ":" in got[0] and not got[0].startswith(("ds:", "es:")):
        segment, offset = got[0].split(":")
        got = [offset, segment]
    if len(got) != len(expected):
        return "operands %s, expected %s" % (got, expected)
    pairs = list(zip(expected, got))
    if not all(same_operand(e, g) for e, g in pairs):
        if mnemonic in SYMMETRIC and len(pairs) == 2 and same_operand(expected[0], got[1]) and \
                same_operand(expected[1], got[0]):
            return None
        return "operands %s, expected %s" % (got, expected)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--qvasm16", required=True)
    parser.add_argument("--dump", required=True)
    parser.add_argument("--write-fixture")
    opts = parser.parse_args()
    if not shutil.which("objdump"):
        print("objdump not found: skipped")
        return SKIP
    rows = read_dump(os.path.abspath(opts.dump))
    BASE_NAMES.update(r["name"] for r in rows)
    statements, unreachable = statements_for(rows)
    statements_primary = {}
    for row, index, operands in statements:
        statements_primary.setdefault((row["name"], index), operands)
    failures = []
    reached = set()
    fixture = []
    refused = 0
    with tempfile.TemporaryDirectory(prefix="qv16obj") as scratch:
        for start in range(0, len(statements), CHUNK):
            chunk = statements[start:start + CHUNK]
            lines = [" .X86"]
            first = len(lines) + 1
            for number, (row, _, operands) in enumerate(chunk):
                lines.append("R%d: %s" % (number, statement_text(row, operands, number)))
            lines += [" NOP", " .END"]  # the NOP's address ends the last statement
            addresses, produced, messages = assemble(os.path.abspath(opts.qvasm16), lines, scratch)
            blob = bytearray()
            for number in range(len(chunk)):
                code = bytes(int(b, 16) for b in produced.get(first + number, []))
                blob += code[:SLOT] + b"\x90" * (SLOT - min(len(code), SLOT))
            binary = os.path.join(scratch, "A.BIN")
            with open(binary, "wb") as f:
                f.write(blob)
            decoded = decode(binary)
            for number, (row, index, operands) in enumerate(chunk):
                line = first + number
                key = (row["name"], index)
                code = produced.get(line, [])
                source = lines[line - 1].split(": ", 1)[1]
                advance = addresses.get(line + 1, 0) - addresses.get(line, 0)
                got = sorted(messages.get(line, set()) - {"76", "7A"})
                where = "%s (row %d of %s)" % (source, index, row["name"])
                if got and set(got) <= {"78", "17"} and operands is not statements_primary.get(key):
                    refused += 1  # an immediate of another size class that the operation cannot take
                    continue
                if got:
                    failures.append("%s: messages %s" % (where, got))
                    continue
                if advance != len(code):
                    failures.append("%s: %d bytes listed, the counter advanced %d" % (where, len(code), advance))
                    continue
                reached.add(key)
                if operands is statements_primary.get(key):
                    fixture.append((row, index, operands, code, messages.get(line, set())))
                if key in INTENDED:
                    continue
                slot = 0x100 + number * SLOT
                if row["name"] in PREFIXES:
                    if len(code) != 1:
                        failures.append("%s: %s, expected one prefix byte" % (where, " ".join(code)))
                    continue
                entry = decoded.get(slot)
                if entry is None or len(entry[0]) != len(code):
                    failures.append("%s: %s decodes as %s" % (where, " ".join(code), entry))
                    continue
                problem = judge(row, operands, slot, addresses.get(line, 0), entry[1])
                if problem:
                    failures.append("%s: %s decodes as '%s': %s" % (where, " ".join(code), entry[1], problem))
    instruction_rows = sum(1 for r in rows if r["encoding"] & 1)
    for name, index in unreachable:
        failures.append("row %d of %s: no operands reach it" % (index, name))
    if opts.write_fixture and not failures:
        # The statements in one file, with the bytes that file assembles to
        # (the displacements of CALL to a constant depend on where it stands).
        body = [" .X86"] + ["F%d: %s" % (n, statement_text(row, operands, n).replace("R%d" % n, "F%d" % n))
                            for n, (row, _, operands, _, _) in enumerate(fixture)] + [" .END"]
        with tempfile.TemporaryDirectory(prefix="qv16obj") as scratch:
            _, produced, messages = assemble(os.path.abspath(opts.qvasm16), body, scratch)
        header = [";; every instruction row of the table under .X86, one statement each (written by",
                  ";; objdump_check.py --write-fixture from the statements its objdump check judged)"]
        with open(opts.write_fixture, "w", encoding="latin-1", newline="\n") as f:
            f.write("\n".join(header) + "\n")
            for number, text in enumerate(body, 1):
                if number == 1 or number == len(body):
                    f.write(text + "\n")
                    continue
                got = sorted(messages.get(number, set()))
                expect = " ".join(produced.get(number, [])) + "".join(
                    " diag %sh" % m if m == "76" else " error %sh" % m for m in got)
                f.write("%-36s ; %s\n" % (text, expect))
    for failure in failures:
        print(failure)
    print("%d instruction rows: %d reached by %d statements, %d listed as unreachable, %d judged by objdump "
          "(%d intended forms); %d failure(s)" %
          (instruction_rows, len(reached), len(statements) - refused, len(UNREACHABLE),
           len(reached - set(INTENDED)), len(reached & set(INTENDED)), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
