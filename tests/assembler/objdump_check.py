#!/usr/bin/env python3
"""Checks the encoder against an independent disassembler (objdump).

For every instruction row of the assembler's mnemonic table, in 16-bit and in
32-bit (.PMODE) code, the script picks operands that make the first-match
search land on that row (registers, memory operands with 16- and 32-bit
addressing, direct addresses, immediates of each size class, ST registers,
a label for the jumps), assembles all the statements with a listing, and
has objdump decode the bytes. Each statement must decode as one instruction
with the same mnemonic and operands, and its byte count must equal the
advance of the location counter.

A row that takes immediates is tried with one of each size class it
accepts (1, a signed byte, a byte, a word, a value beyond 16 bits).

Rows that no statement can reach (an earlier row of the same name takes
every operand they accept) and rows whose encoding is this system's own
choice are listed below with the reason; so is one rule of the system's
own: a value beyond 16 bits makes a word operation a dword operation
(MOV AX,12345h is MOV EAX,12345h).

With --fixture (fixtures/all_rows.asm, a statement for every row with its
bytes in both modes), each line's 32-bit bytes must also decode in 32-bit
code as the same instruction that its 16-bit bytes are in 16-bit code; the
differences the mode itself makes are mapped away first (mode_neutral).

    objdump_check.py --qvasm build/bin/qvasm --table-dump build/bin/qvasm_table_dump
                     [--fixture tests/assembler/fixtures/all_rows.asm]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import fixture_lib  # noqa: E402
import run_fixtures  # noqa: E402  (fixture reader)
import objdump_lib  # noqa: E402
from objdump_lib import clean_decoded, decode, reaching_pair, same_operand, split_instruction  # noqa: E402

SKIP = 77
SLOT = 16  # bytes per statement in the binary objdump reads

# ---- operand samples: source text, OperandClass, text objdump prints ----
# (the objdump text of a memory operand carries no size; sizes are compared
# separately)
SAMPLES = [
    ("AL", 0x15, "al"), ("CL", 0x4014, "cl"), ("DL", 0x14, "dl"),
    ("DX", 0x18, "dx"), ("SI", 0x18, "si"), ("AX", 0x1A, "ax"),
    ("EDX", 0x818, "edx"), ("ESI", 0x818, "esi"), ("EAX", 0x81A, "eax"),
    ("[BX+SI+12h]", 0x10, "[bx+si+0x12]"), ("[DI]", 0x10, "[di]"),
    ("[EBX+ESI*4+12h]", 0x810, "[ebx+esi*4+0x12]"), ("[ECX]", 0x810, "[ecx]"),
    ("[1234h]", 0x80, "ds:0x1234"),
    ("ES", 0x40, "es"), ("DS", 0x40, "ds"), ("CS", 0x20, "cs"), ("FS", 0x840, "fs"), ("GS", 0x840, "gs"),
    ("CR3", 0x10000, "cr3"), ("DR1", 0x20000, "dr1"),
    ("ST", 0x100000, "st"), ("ST(3)", 0x40000, "st(3)"),
    ("1", 0x8700, "0x1"), ("12h", 0x8300, "0x12"), ("-3", 0x8300, "-3"), ("0C8h", 0x300, "0xc8"),
    ("1234h", 0x200, "0x1234"), ("12345h", 0x200, "0x12345"),
    ("!1.5", 0x2000200, "0x3fc00000"),
]
NO_OPERAND = ("", 0x400, "")
IMMEDIATES = [sample for sample in SAMPLES if sample[1] & 0x200 and not sample[1] & 0x2000000]
LABEL = "HERE"  # the label on the statement's own line (class 80h)

# Rows that no statement reaches, with why. Key: (name, row number within the name).
SHADOWED = "an earlier row of the name takes every operand it accepts"
UNREACHABLE = {
    ("ADD", 15): SHADOWED, ("ADD", 18): SHADOWED, ("OR", 17): SHADOWED, ("SUB", 14): SHADOWED,
    ("XOR", 17): SHADOWED, ("MOV", 26): SHADOWED, ("XCHG", 10): SHADOWED, ("XCHG", 12): SHADOWED,
    ("IMUL", 13): SHADOWED, ("IMUL", 14): SHADOWED, ("IMUL", 16): SHADOWED, ("IMUL", 17): SHADOWED, ("IMUL", 18): SHADOWED,
    ("SHLD", 6): SHADOWED, ("SHLD", 8): SHADOWED, ("SHLD", 10): SHADOWED, ("SHLD", 12): SHADOWED,
    ("SHLD", 13): SHADOWED, ("SHLD", 14): SHADOWED, ("SHRD", 6): SHADOWED, ("SHRD", 8): SHADOWED,
    ("SHRD", 10): SHADOWED, ("SHRD", 12): SHADOWED, ("SHRD", 13): SHADOWED, ("SHRD", 14): SHADOWED,
    ("JMPN", 1): "takes an operand of class NEAR only; a label is taken by the FFh /4 row after it",
    ("CALLF", 5): "takes an operand of class NEAR or FAR alone (a label, also 80h, takes the FFh /3 row); "
                  "9Ah with a relative word is this system's own form",
}

# Statements whose encoding is this system's own, so that objdump reads
# something else. Key: (name, row number); the value: modes and the reason.
NO_EFFECT_66H = ("in 32-bit code a word register or the W suffix gives 66h by the size rule, also where "
                 "the instruction has no operand size; the prefix has no effect")
INTENDED = {
    ("UMOV", 1): ((16, 32), "UMOV is 0Fh 10h-13h, which later processors (and objdump) read as SSE moves"),
    ("UMOV", 2): ((16, 32), "UMOV is 0Fh 10h-13h, which later processors (and objdump) read as SSE moves"),
    ("UMOV", 3): ((16, 32), "UMOV is 0Fh 10h-13h, which later processors (and objdump) read as SSE moves"),
    ("UMOV", 4): ((16, 32), "UMOV is 0Fh 10h-13h, which later processors (and objdump) read as SSE moves"),
    ("SALC", 1): ((16, 32), "SALC (D6h) is undocumented; objdump has no name for it"),
    ("UD0", 1): ((16, 32), "UD0 is 0Fh FFh alone here; objdump reads a ModRM byte after it"),
    ("UD1", 1): ((16, 32), "UD1 is 0Fh B9h alone here; objdump reads a ModRM byte after it"),
    ("LMSW", 2): ((16, 32), "LMSW with a 32-bit register loads its low word; 16-bit code adds a 66h without "
                            "effect, and objdump names the word register"),
}
for key in [("ARPL", 1), ("ARPL", 2), ("IN", 1), ("OUT", 1), ("INVLPGW", 1), ("INVLPGW", 2), ("LLDTW", 1),
            ("LMSW", 1), ("LMSWW", 1), ("LMSWW", 2), ("LTR", 1), ("LTRW", 1), ("SLDTW", 1), ("SMSWW", 1),
            ("SMSWW", 2), ("STRW", 1), ("VERR", 1), ("VERRW", 1), ("VERRW", 2), ("VERW", 1), ("VERWW", 1),
            ("VERWW", 2), ("MOV", 11), ("MOV", 12), ("MOV", 13), ("MOV", 14)]:
    INTENDED[key] = ((32,), NO_EFFECT_66H)

# Mnemonics objdump prints for one of ours.
EQUIVALENT_MNEMONICS = {
    "shl": ("shld",), "shr": ("shrd",), "push": ("pushw", "pushd"), "pop": ("popw", "popd"),
    "lgdt": ("lgdtw", "lgdtd"), "lidt": ("lidtw", "lidtd"), "sgdt": ("sgdtw", "sgdtd"), "sidt": ("sidtw", "sidtd"),
}
# Operands objdump prints that the statement leaves implicit.
IMPLICIT_OPERANDS = {
    "movs": ("es:[di]", "ds:[si]", "es:[edi]", "ds:[esi]"), "cmps": ("es:[di]", "ds:[si]", "es:[edi]", "ds:[esi]"),
    "scas": ("es:[di]", "es:[edi]", "al", "ax", "eax"), "stos": ("es:[di]", "es:[edi]", "al", "ax", "eax"),
    "lods": ("ds:[si]", "ds:[esi]", "al", "ax", "eax"), "ins": ("es:[di]", "es:[edi]", "dx"),
    "outs": ("ds:[si]", "ds:[esi]", "dx"), "aam": ("0xa",), "aad": ("0xa",),
}
WIDENED = {"ax": "eax", "dx": "edx", "si": "esi"}
# Instructions whose two operands objdump may print the other way round.
SYMMETRIC = {"test", "xchg"}

MNEMONIC_ALIASES = dict(objdump_lib.MNEMONIC_ALIASES, **{
    "fcmovc": "fcmovb", "fcmovnc": "fcmovnb", "fcmovna": "fcmovbe", "repz": "repe", "repnz": "repne",
})

def read_rows(table_dump):
    """Every row of the compiled table, as the dump program prints it."""
    result = subprocess.run([table_dump], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("%s failed (exit code %d): %s" % (table_dump, result.returncode, result.stderr))
    rows = []
    for line in result.stdout.splitlines():
        name, opcode, mask1, mask2, op3, encoding, cpu = line.split("\t")
        rows.append({"name": name, "opcode": int(opcode, 16), "mask1": int(mask1, 16), "mask2": int(mask2, 16),
                     "op3": op3, "encoding": int(encoding, 16), "cpu": int(cpu, 16)})
    if not rows:
        sys.exit("%s printed no rows" % table_dump)
    return rows


def matches(mask, cls):
    return (mask & cls & ~0x800) != 0 and (mask ^ cls) & 0x800 == 0


def third_operand(row):
    return {"OP3_CL": "CL", "OP3_IMM8": "5", "OP3_IMM16": "1234h", "OP3_IMM32": "12345h"}.get(row["op3"], "")


def first_matching_row(rows_of_name, cls1, cls2, field4):
    for index, row in enumerate(rows_of_name):
        if not matches(row["mask1"], cls1) or not matches(row["mask2"], cls2):
            continue
        if not field4 or not row["encoding"] & 1:
            return index
        if row["op3"] == "OP3_NONE":
            continue
        if row["op3"] == "OP3_CL" and field4 != "CL":
            continue
        return index
    return None


def candidates(mask, mode, rel):
    if rel:
        return [(LABEL, 0x80, None)] + [s for s in SAMPLES if matches(mask, s[1]) and s[1] & 0x200]
    found = [s for s in SAMPLES if matches(mask, s[1])]
    # Memory operands first (a register also carries the r/m class, but an
    # earlier register row takes it), the mode's own addressing before the other.
    def preference(sample):
        memory = (sample[1] & 0x90) and not (sample[1] & 0xC)
        own = bool(sample[1] & 0x800) == (mode == 32)
        return (0 if memory else 1, 0 if own else 1)
    found.sort(key=preference)
    if mask == 0x400:
        found.insert(0, NO_OPERAND)
    elif matches(mask, 0x400):
        found.append(NO_OPERAND)
    if matches(mask, 0x80):
        found.append((LABEL + "D", 0x80, None))
    return found


def statements_for(rows, mode):
    """[(row, source text, [operand objdump texts], note)] and unreachable rows."""
    by_name = {}
    for row in rows:
        by_name.setdefault(row["name"], []).append(row)
    result = []
    unreachable = []
    for name, rows_of_name in by_name.items():
        if not rows_of_name[0]["encoding"] & 1 and len(rows_of_name) == 1:
            continue
        for index, row in enumerate(rows_of_name):
            if not row["encoding"] & 1:
                continue
            rel = bool(row["encoding"] & 0x03000000)
            field4 = third_operand(row)
            chosen = reaching_pair(candidates(row["mask1"], mode, rel), candidates(row["mask2"], mode, False),
                                   lambda a, b: first_matching_row(rows_of_name, a[1], b[1], field4) == index)
            if not chosen:
                unreachable.append((name, index + 1))
                continue
            a, b = chosen
            operands = [x[0] for x in (a, b) if x[0]]
            if field4:
                operands.append(field4)
            result.append((row, index + 1, operands, [a, b]))
            # The same row with an immediate of each other size class it takes.
            for slot in (0, 1) if not rel else ():
                if not chosen[slot][1] & 0x200 or chosen[slot][1] & 0x2000000:
                    continue
                for other in IMMEDIATES:
                    if other[0] == chosen[slot][0]:
                        continue
                    variant = list(chosen)
                    variant[slot] = other
                    if first_matching_row(rows_of_name, variant[0][1], variant[1][1], field4) == index:
                        texts = [x[0] for x in variant if x[0]] + ([field4] if field4 else [])
                        result.append((row, index + 1, texts, variant))
    return result, unreachable


def build_source(statements, mode):
    lines = [".PMODE"] if mode == 32 else []
    lines += [" .586", " .387", " .MMX"]
    first = len(lines) + 1
    for number, (row, _, operands, _) in enumerate(statements):
        text = "%s %s" % (row["name"], ",".join(operands))
        label = "%s%d" % (LABEL, number)
        text = text.replace(LABEL + "D", label).replace(LABEL, label)
        lines.append("%s: %s" % (label, text))
    lines.append(" .end")
    return lines, first


SIZE_WORDS = re.compile(r"\b(byte|word|dword|fword|qword|tbyte|xmmword) ptr ")


def normalize_decoded(text):
    text, sizes = clean_decoded(text, SIZE_WORDS)
    mnemonic, operands = split_instruction(text)
    return mnemonic, operands, sizes


# Base names that a size letter (B, W, D, Q, F) is added to, besides the
# instruction names of the table themselves (FSTCWW is FSTCW, FILDQ is FILD).
EXTRA_BASES = {"FSTCW", "FNSTCW", "FLDCW", "FSTENV", "FNSTENV", "LGDT", "LIDT", "SGDT", "SIDT", "LLDT",
               "INVLPG", "FIADD", "FICOM", "FICOMP", "FIDIV", "FIDIVR", "FILD", "FIMUL", "FIST", "FISTP",
               "FISUB", "FISUBR"}
instruction_names = set()


# The word and dword forms of the rows without operands: what objdump calls
# them in 16-bit and in 32-bit code.
WORD_AND_DWORD_FORMS = {
    "PUSHA": ("pusha", "pushaw"), "PUSHAD": ("pushad", "pusha"), "POPA": ("popa", "popaw"),
    "POPAD": ("popad", "popa"), "PUSHF": ("pushf", "pushfw"), "PUSHFD": ("pushfd", "pushf"),
    "POPF": ("popf", "popfw"), "POPFD": ("popfd", "popf"), "LEAVE": ("leave", "leavew"),
    "LEAVED": ("leaved", "leave"), "IRET": ("iret", "iretw"), "IRETD": ("iretd", "iret"),
    "JCXZ": ("jcxz", "jecxz"),
}
SIZE_LETTERS = {"B": "byte", "W": "word", "D": "dword", "Q": "qword"}
# Size forms whose letter names no operand size: far pointers (JMPF, CALLD),
# PUSHB (a byte-sized immediate), INVLPGW (a byte of the page).
UNSIZED = {"JMPF", "CALLF", "CALLD", "PUSHB", "INVLPGW"}
STRING_BASES = {"MOVS", "CMPS", "SCAS", "LODS", "STOS", "INS", "OUTS"}
STRING_LETTERS = {"B": "byte", "W": "word", "D": "dword"}
DESCRIPTOR_FORMS = {"LGDTF", "LIDTF", "SGDTF", "SIDTF"}


def expected_mnemonic(name, mode):
    low = name.lower()
    if low in MNEMONIC_ALIASES:
        return MNEMONIC_ALIASES[low]
    if name in WORD_AND_DWORD_FORMS:
        return WORD_AND_DWORD_FORMS[name][0 if mode == 16 else 1]
    base = name[:-1]
    if name[-1] in STRING_LETTERS and base in STRING_BASES:
        return base.lower()
    if name[-1] in "BWDQ" and (base in instruction_names or base in EXTRA_BASES) or name in DESCRIPTOR_FORMS:
        return MNEMONIC_ALIASES.get(base.lower(), base.lower())
    return low


# ---- the fixture's two columns against each other ----
#
# What the mode itself changes is mapped away before the two decodings are
# compared: the names objdump gives a form by the mode's operand size
# (NAMES_32_TO_16); PUSH imm and the transfers through memory, which take the
# mode's operand size (MODE_SIZED); LGDT, LIDT, SGDT and SIDT likewise; the
# implicit string and XLAT operands ([SI] or [ESI] ...); the target of a
# relative jump (the two columns lie at other addresses); and a data16 or
# data32 that objdump marks as without effect (the size rule gives 66h to
# LTR DX, OUT DX,AL and the like, see INTENDED).

# objdump's name of a form in 32-bit code -> its name for the same form in
# 16-bit code (the form without a size letter has the mode's own size).
NAMES_32_TO_16 = {
    "pushaw": "pusha", "pusha": "pushad", "popaw": "popa", "popa": "popad", "pushfw": "pushf",
    "pushf": "pushfd", "popfw": "popf", "popf": "popfd", "leavew": "leave", "leave": "leaved",
    "iretw": "iret", "iret": "iretd", "jecxz": "jcxz",
}
MODE_SIZED = {"CALL", "CALLN", "CALLF", "JMP", "JMPN", "JMPS", "JMPF", "PUSH", "PUSHB"}
# Lines objdump cannot judge: UMOV (read as SSE moves), SALC, UD0 and UD1
# (see INTENDED).
FIXTURE_UNDECODABLE = {"UMOV", "SALC", "UD0", "UD1"}


def mode_neutral(text, mode, name):
    text = re.sub(r"\s+#.*$", "", re.sub(r"\s+", " ", text.strip().lower()))
    text = re.sub(r"^data(16|32) ", "", text)
    parts = text.split(" ", 1)
    mnemonic, operands = parts[0], parts[1] if len(parts) > 1 else ""
    if mode == 32:
        mnemonic = NAMES_32_TO_16.get(mnemonic, mnemonic)
        if name in MODE_SIZED:
            operands = operands.replace("dword ptr", "word ptr").replace("fword ptr", "dword ptr")
        elif name == "CALLD":  # objdump names a 16:16 pointer by its offset here
            operands = re.sub(r"^word ptr", "dword ptr", operands)
    operands = re.sub(r"(ds:|es:)\[e(si|di|bx)\]", r"\1[\2]", operands)
    if re.match(r"^(j|call|loop)", mnemonic) and re.match(r"^0x[0-9a-f]+$", operands):
        operands = "target"
    mnemonic = re.sub(r"^(push)[wd]$", r"\1", mnemonic)
    mnemonic = re.sub(r"^([ls][gi]dt)[wd]$", r"\1", mnemonic)
    return (mnemonic + " " + operands).strip()


def check_fixture_columns(path, scratch):
    """Failures of the lines of `path` whose 32-bit bytes decode otherwise
    than their 16-bit bytes do in 16-bit code."""
    _, expectations, lines = run_fixtures.read_fixture(path)
    compared = []
    for number in sorted(expectations):
        columns = expectations[number]
        statement = lines[number - 1].split(";")[0].strip()
        name = statement.split()[0].upper()
        if name in FIXTURE_UNDECODABLE or name in PREFIXES:
            continue
        if all(columns[m].checked and 0 < len(columns[m].bytes) < SLOT for m in (16, 32)):
            compared.append((number, statement, name, columns))
    # One binary per mode, each line's bytes in a slot of their own.
    texts = {}
    for mode in (16, 32):
        blob = bytearray()
        for _, _, _, columns in compared:
            code = bytes(int(b, 16) for b in columns[mode].bytes)
            blob += code + b"\x90" * (SLOT - len(code))
        binary = os.path.join(scratch, "F%d.BIN" % mode)
        with open(binary, "wb") as f:
            f.write(blob)
        decoded = decode(binary, mode)
        for slot, (number, _, name, columns) in enumerate(compared):
            start = 0x100 + slot * SLOT
            end = start + len(columns[mode].bytes)
            found = [mode_neutral(decoded[a][1], mode, name) for a in sorted(decoded) if start <= a < end]
            if decoded.get(start) is None or sum(len(decoded[a][0]) for a in decoded if start <= a < end) != \
                    len(columns[mode].bytes):
                found.append("(bytes not decoded as whole instructions)")
            texts[(number, mode)] = found
    failures = []
    for number, statement, _, columns in compared:
        if texts[(number, 16)] != texts[(number, 32)]:
            failures.append("%s:%d: %s\n    16-bit %s decodes as %s\n    32-bit %s decodes as %s" % (
                os.path.basename(path), number, statement, " ".join(columns[16].bytes), texts[(number, 16)],
                " ".join(columns[32].bytes), texts[(number, 32)]))
    return failures, len(compared)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--qvasm", required=True)
    parser.add_argument("--table-dump", required=True, help="the program that prints the mnemonic table")
    parser.add_argument("--fixture", help="a fixture with bytes for both modes, compared column to column")
    parser.add_argument("--verbose", action="store_true")
    opts = parser.parse_args()
    if not shutil.which("objdump"):
        print("SKIPPED: objdump is not installed")
        return SKIP
    rows = read_rows(opts.table_dump)
    instruction_names.update(r["name"] for r in rows if r["encoding"] & 1)
    failures = []
    total = 0
    with tempfile.TemporaryDirectory(prefix="qvobj") as scratch:
        for mode in (16, 32):
            statements, unreachable = statements_for(rows, mode)
            for key in unreachable:
                if key not in UNREACHABLE:
                    failures.append("%d-bit: row %d of %s: no statement reaches it" % (mode, key[1], key[0]))
            lines, first = build_source(statements, mode)
            source = os.path.join(scratch, "C%d.ASM" % mode)
            with open(source, "w", newline="\n") as f:
                f.write("\n".join(lines) + "\n")
            subprocess.run([os.path.abspath(opts.qvasm), "C%d.ASM" % mode, "/x"], cwd=scratch, capture_output=True)
            produced, messages = run_fixtures.read_listing(os.path.join(scratch, "C%d.lst" % mode), 0)
            addresses = read_addresses(os.path.join(scratch, "C%d.lst" % mode))
            # Each statement in a slot of its own, padded with NOPs, so that a
            # misread statement cannot shift the ones after it.
            blob = bytearray()
            starts = []
            for number in range(len(statements)):
                line = first + number
                starts.append(0x100 + len(blob))
                code = bytes(int(b, 16) for b in produced.get(line, []))
                pad = b"\xF4" if row_is_prefix(statements[number][0]) else b"\x90"
                blob += code + pad * (SLOT - len(code))
            binary = os.path.join(scratch, "C%d.BIN" % mode)
            with open(binary, "wb") as f:
                f.write(blob)
            decoded = decode(binary, mode)
            for number, (row, row_number, operands, chosen) in enumerate(statements):
                total += 1
                line = first + number
                where = "%d-bit %s row %d: %s" % (mode, row["name"], row_number, lines[line - 1].split(": ", 1)[1])
                got = produced.get(line, [])
                if [m for m in messages.get(line, []) if m != ("diag", "76")]:  # 76h: a jump to itself
                    failures.append("%s\n    messages %s" % (where, messages[line]))
                    continue
                if line + 1 in addresses and line in addresses and addresses[line + 1] - addresses[line] != len(got):
                    failures.append("%s\n    %d bytes, counter advanced by %d" %
                                    (where, len(got), addresses[line + 1] - addresses[line]))
                if mode in INTENDED.get((row["name"], row_number), ((),))[0]:
                    continue
                start = starts[number]
                entry = decoded.get(start)
                if entry is not None and row_is_prefix(row) and len(got) == 1:
                    if entry[1].split()[0] != PREFIXES[row["name"]]:
                        failures.append("%s\n    byte %s decodes as '%s'" % (where, got[0], entry[1]))
                    continue
                if entry is None or len(entry[0]) != len(got):
                    failures.append("%s\n    bytes %s: objdump does not decode them as one instruction (%s)" %
                                    (where, " ".join(got), entry[1] if entry else "no line"))
                    continue
                problem = compare(row, mode, chosen, operands, entry[1], start, addresses.get(line, 0))
                if problem:
                    failures.append("%s\n    bytes %s decode as '%s': %s" % (where, " ".join(got), entry[1], problem))
        fixture_lines = 0
        if opts.fixture:
            column_failures, fixture_lines = check_fixture_columns(opts.fixture, scratch)
            failures += column_failures
    for failure in failures:
        print(failure)
    print("%d statements checked, %d fixture lines compared across the modes, %d failure(s)" %
          (total, fixture_lines, len(failures)))
    return 1 if failures else 0


def read_addresses(listing):
    return fixture_lib.read_qvasm_listing(listing)[2]


PREFIXES = {"CS:": "cs", "DS:": "ds", "ES:": "es", "SS:": "ss", "FS:": "fs", "GS:": "gs", "LOCK": "lock",
            "REP": "repz", "REPE": "repz", "REPZ": "repz", "REPNE": "repnz", "REPNZ": "repnz"}


def row_is_prefix(row):
    return row["name"] in PREFIXES


def compare(row, mode, chosen, operands, decoded_text, start, label_address):
    """'' when objdump's text says what the statement says, else the difference."""
    mnemonic, decoded_operands, sizes = normalize_decoded(decoded_text)
    if mnemonic in ("data16", "data32", "addr16", "addr32"):
        return "objdump finds a prefix without effect (%s)" % mnemonic
    name = row["name"]
    if name[-1] in STRING_LETTERS and name[:-1] in STRING_BASES and sizes and sizes[0] != STRING_LETTERS[name[-1]]:
        return "operand size %s, expected %s" % (sizes[0], STRING_LETTERS[name[-1]])
    want = expected_mnemonic(name, mode)
    if name in ("JMPF", "CALLF", "CALLD"):
        want = "jmp" if name == "JMPF" else "call"
    if mnemonic != want and mnemonic not in EQUIVALENT_MNEMONICS.get(want, ()):
        return "mnemonic %s, expected %s" % (mnemonic, want)
    expected_operands = []
    # A value beyond 16 bits makes a word operation a dword one (this system's
    # own rule): the word register and the word memory operand become dwords.
    wide_value = any(sample[0] == "12345h" for sample in chosen)
    letter = name[-1]
    if wide_value and letter == "W" and sizes == ["dword"]:
        sizes = ["word"]
    sized = letter in SIZE_LETTERS and (name[:-1] in instruction_names or name[:-1] in EXTRA_BASES) and \
        row["op3"] == "OP3_NONE"
    if sized and sizes and name not in UNSIZED and sizes[0] != SIZE_LETTERS[letter]:
        return "memory operand size %s, expected %s" % (sizes[0], SIZE_LETTERS[letter])
    relative = bool(row["encoding"] & 0x03000000)
    for sample in chosen:
        if not sample[0]:
            continue
        if relative and sample[2] is not None:  # a jump to a number: objdump shows it moved with the slot
            expected_operands.append(hex(int(sample[2], 16) + start - label_address))
            continue
        if sample[2] is None:  # the statement's own label
            if sample[0].endswith("D"):
                expected_operands.append("ds:" + hex(label_address))
            else:
                expected_operands.append(hex(start))
        else:
            expected_operands.append(sample[2])
    field4 = third_operand(row)
    if field4:
        expected_operands.append({"CL": "cl", "5": "0x5", "1234h": "0x1234", "12345h": "0x12345"}[field4])
    if want == "xlat":
        expected_operands = []
        decoded_operands = [o for o in decoded_operands if o not in ("ds:[bx]", "ds:[ebx]")]
    if want.startswith("f") and not expected_operands and decoded_operands in (["st(1)"], ["st(1)", "st"]):
        decoded_operands = []  # the register forms without operands work on ST(1)
    if want == "imul" and len(expected_operands) == 2 and len(decoded_operands) == 3 and \
            decoded_operands[0] == decoded_operands[1]:
        decoded_operands = decoded_operands[1:]  # IMUL r,imm is IMUL r,r,imm
    if want in SYMMETRIC and len(decoded_operands) == 2 and expected_operands == decoded_operands[::-1]:
        decoded_operands = decoded_operands[::-1]
    if wide_value:
        expected_operands = [WIDENED.get(o, o) for o in expected_operands]
    expected_operands = [o for o in expected_operands if o not in IMPLICIT_OPERANDS.get(want, ())]
    decoded_operands = [o for o in decoded_operands if o not in IMPLICIT_OPERANDS.get(want, ())]
    if len(expected_operands) != len(decoded_operands) or not all(
            same_operand(e, d) for e, d in zip(expected_operands, decoded_operands)):
        return "operands %s, expected %s" % (decoded_operands, expected_operands)
    return ""


if __name__ == "__main__":
    sys.exit(main())
