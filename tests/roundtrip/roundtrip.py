#!/usr/bin/env python3
"""Round trip: .COM programs assembled by qvasm disassemble, with qvdisasm, to
the instructions they were assembled from.

The programs: the instruction fixtures of the assembler's tests and
edges.asm here (each in 16-bit code and, with a .PMODE line put in front, in
32-bit code; lines the assembler refuses are blanked), the golden cases whose target is a .COM image,
and the programs in examples/. Each is assembled with a listing (/x), which
maps the bytes to the source lines. The image is then disassembled from the
address of each run of instruction lines (/e0x skip, /o0x origin, /b or /B by
the line's .PMODE/.RMODE mode), and for every instruction line:

  - the disassembly has an instruction starting at the line's address and the
    next one starting where the line's bytes end (a line that assembles to a
    wait form gives "fwait" and the instruction: two);
  - its mnemonic and operands equal the source's after the normalisation of
    notation.py.

Code that a line generates is compared instruction by instruction with the
statements it stands for: the .START stub, the .EXIT stubs, the saves of a
PROC's USES list and the restores that its returns and .NORET place (the
entry saved last restored first), the NOP after POPAD under .POPADBUG, the
opposite condition and near jump of a conditional jump under .JUMPS. Lines
holding data, padding or the .ADSIZE/.OPSIZE prefixes are not compared.
Prefix lines (LOCK, REP..., ES: ...) join the instruction of the next line, as
the disassembler shows them. Lines where the two programs' notations differ by intent are in
KNOWN_DIFFERENCES with the reason; such a line is counted, not failed.
notation.py reads and compares the two notations (its docstring lists the
normalisation); its NOTATION_CASES, checked first, hold near misses that the
comparison must not accept.

  roundtrip.py --qvasm build/bin/qvasm --qvdisasm build/bin/qvdisasm --root .
      --table-dump build/bin/qvasm_table_dump
  [-v] prints every compared pair.
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import notation  # noqa: E402
from notation import (PREFIX_NAMES, SEGMENT_NAMES, compare, known_difference,  # noqa: E402
                      split_operands, split_statement, strip_comment)

# ---------------------------------------------------------------------------
# Assembling and reading the listing
# ---------------------------------------------------------------------------

LIST_LINE = re.compile(r"^([0-9A-F]{4}|[0-9A-F]{8}) ([ 0-9]{5}) (.*)$")
CONTINUATION = re.compile(r"^ {11,15}([0-9A-F]+)\s*$")
ERROR_ECHO = re.compile(r"^ {16}.* \( *(\d+)\):  error ")
SYMBOL_LINE = re.compile(r"^(\S+)\s+0x([0-9A-F]{8,16})  ")
DISASM_LINE = re.compile(r"^([0-9A-F]{8}) ([0-9A-F]+) +(.*)$")
DISASM_CONTINUATION = re.compile(r"^ {9}([0-9A-F]+)$")


class Line:
    """One listing line with bytes."""

    def __init__(self, address, number, data, text):
        self.address = address
        self.number = number
        self.data = data
        self.text = text
        self.mode = 16
        self.optimised = False


def read_listing(path):
    """Returns (listing lines, {symbol: value}, source lines refused)."""
    lines = []
    symbols = {}
    refused = set()
    last = None
    optimised = False
    with open(path, encoding="latin-1") as f:
        for raw in f.read().split("\n"):
            if "*** Optimiser used ***" in raw:
                optimised = True
                continue
            match = ERROR_ECHO.match(raw)
            if match:
                refused.add(int(match.group(1)))
                continue
            match = LIST_LINE.match(raw)
            if match:
                column = match.group(3)[:12].strip()
                last = Line(int(match.group(1), 16), int(match.group(2)),
                            bytes.fromhex(column), match.group(3)[14:])
                last.optimised, optimised = optimised, False
                lines.append(last)
                continue
            match = CONTINUATION.match(raw)
            if match and last is not None:
                last.data += bytes.fromhex(match.group(1))
                continue
            match = SYMBOL_LINE.match(raw)
            if match:
                symbols[match.group(1).upper()] = int(match.group(2), 16)
                last = None
    return lines, symbols, refused


def instruction_names(table_dump):
    """The instruction mnemonics of the assembler's table, as its dump program
    prints it (a directive row has bit 0 of its encoding clear), with the
    directives that emit one instruction of their own: ENTER, JMPF and CALLF,
    LOADALL."""
    result = subprocess.run([table_dump], capture_output=True, text=True)
    if result.returncode != 0 or not result.stdout:
        sys.exit("%s failed (exit code %d)" % (table_dump, result.returncode))
    names = set()
    for line in result.stdout.splitlines():
        name, _, _, _, _, encoding, cpu = line.split("\t")
        if int(encoding, 16) & 1:
            names.add(name.lower())
        if int(cpu, 16) & 0x10000:
            notation.WAIT_FORMS.add(name.lower())
    names.update(["jmpf", "callf", "enter", "loadall"])
    return names


def assemble(directory, command):
    """Runs qvasm with an empty QVASM variable; returns its standard output."""
    result = subprocess.run(command, cwd=directory, capture_output=True, timeout=60,
                            env=dict(os.environ, QVASM=""))
    return result.stdout.decode("latin-1")


# ---------------------------------------------------------------------------
# Disassembling
# ---------------------------------------------------------------------------

def disassemble(qvdisasm, directory, image, skip, origin, mode):
    """Returns [(offset, byte count, text)] of the image from skip on, or
    None when qvdisasm fails."""
    command = [qvdisasm, image, "/e0x%X" % skip, "/o0x%X" % origin, "/B" if mode == 32 else "/b"]
    result = subprocess.run(command, cwd=directory, capture_output=True, timeout=60,
                            env=dict(os.environ, QVDISASM=""))
    if result.returncode != 0:
        return None
    out = []
    for raw in result.stdout.decode("latin-1").split("\n"):
        match = DISASM_LINE.match(raw)
        if match:
            out.append([int(match.group(1), 16), len(match.group(2)) // 2, match.group(3)])
            continue
        match = DISASM_CONTINUATION.match(raw)
        if match and out:
            out[-1][1] += len(match.group(1)) // 2
    return out


# ---------------------------------------------------------------------------
# Code that directives and returns generate
# ---------------------------------------------------------------------------

# The program start that .START emits; its size word is patched into the
# image after the final pass (the listing shows it as 0), so it is not read.
START_STUB = ["push ax", "push bx", "push cx", "mov ah,4Ah", "mov bx,?", "mov cl,4",
              "shr bx,cl", "inc bx", "int 21h", "pop cx", "pop bx", "pop ax", "mov sp,?"]

# USES entries: the saves PROC emits, by mode (the restores are their
# reverse). ALL and ALLF are the 60h and 9Ch opcodes, 32-bit in .PMODE.
USES_SAVES = {
    "ALL": {16: ["pusha"], 32: ["pushad"]},
    "ALLF": {16: ["pusha", "pushf"], 32: ["pushad", "pushfd"]},
    "ALLD": {16: ["pushad"], 32: ["pushad"]},
    "ALLDF": {16: ["pushad", "pushfd"], 32: ["pushad", "pushfd"]},
}
RESTORE_OF = {"pusha": "popa", "pushf": "popf", "pushad": "popad", "pushfd": "popfd", "push": "pop"}
RETURNS = {"ret", "retf", "iret", "iretd"}


def uses_saves(entry, mode):
    """The push statements of one USES entry; a 16-bit register in .PMODE is
    saved as the 32-bit one."""
    entry = entry.upper()
    if entry in USES_SAVES:
        return USES_SAVES[entry][mode]
    register = entry.lower()
    if mode == 32 and register in notation.REG16:
        register = "e" + register
    return ["push " + register]


def uses_restores(entries, mode, popad_nop):
    """The restore statements a return places: the entry saved last is
    restored first; ALLD's POPAD takes the NOP of .POPADBUG."""
    out = []
    for entry in reversed(entries):
        restores = [RESTORE_OF[s.split()[0]] + s[len(s.split()[0]):] for s in uses_saves(entry, mode)]
        out += restores[::-1]
        if entry.upper() == "ALLD" and popad_nop:
            out.append("nop")
    return out


# The conditional jumps by opcode (70h-7Fh), each with its source names.
CONDITIONAL_JUMPS = [("jo",), ("jno",), ("jb", "jc", "jnae"), ("jnb", "jae", "jnc"), ("jz", "je"),
                     ("jnz", "jne"), ("jbe", "jna"), ("ja", "jnbe"), ("js",), ("jns",), ("jp", "jpe"),
                     ("jnp", "jpo"), ("jl", "jnge"), ("jnl", "jge"), ("jle", "jng"), ("jg", "jnle")]


def long_conditional_jump(mnemonic, operands, line):
    """The two statements of a conditional jump that .JUMPS or /j below the
    386 made the opposite condition over a near jump (7xh^1, 03h or 05h,
    E9h, rel16 or rel32); None for any other line."""
    data, near = line.data, 2 if line.mode == 16 else 4
    if len(data) != 3 + near or data[0] & 0xF0 != 0x70 or data[1] != 1 + near or data[2] != 0xE9:
        return None
    if mnemonic not in CONDITIONAL_JUMPS[(data[0] ^ 1) & 0x0F]:
        return None
    return ["%s %Xh" % (CONDITIONAL_JUMPS[data[0] & 0x0F][0], line.address + len(data)), "jmp " + operands]


def generated_code(mnemonic, operands, line, state, symbols):
    """The statements a line's bytes stand for, when they are not the line's
    own statement alone; None when they are."""
    mode = line.mode
    if mnemonic == ".start":
        return START_STUB
    if mnemonic == ".exit":
        if not operands:
            return ["mov ah,4Ch", "int 21h"]
        value = notation.source_value(operands, symbols, line.address)
        return ["mov ax,%s" % ("?" if value is None else "%Xh" % (0x4C00 | value & 0xFF)), "int 21h"]
    if mnemonic == "proc":
        words = re.split(r"[\s,]+", operands.strip())
        entries = words[words.index("USES") + 1:] if "USES" in [w.upper() for w in words] else []
        entries = [w for w in entries if w]
        state["uses"] = entries
        return [push for entry in entries for push in uses_saves(entry, mode)]
    if mnemonic == ".noret":
        return uses_restores(state["uses"], mode, state["popad_nop"])
    if mnemonic in RETURNS and state["uses"]:
        return uses_restores(state["uses"], mode, state["popad_nop"]) + [(mnemonic + " " + operands).strip()]
    if mnemonic == "popad" and state["popad_nop"]:
        return ["popad", "nop"]
    return long_conditional_jump(mnemonic, operands, line)


def units_of(lines, names, symbols):
    """Groups listing lines into instruction units: prefix lines join the
    instruction after them; a line whose bytes are code it generates carries
    the statements they stand for."""
    units, pending, mode = [], [], 16
    state = {"uses": [], "popad_nop": False}
    for line in lines:
        mnemonic, operands = split_statement(line.text)
        if mnemonic == ".pmode":
            mode = 32
        elif mnemonic == ".rmode":
            mode = 16
        elif mnemonic == ".popadbug":
            value = notation.source_value(operands, symbols, line.address) if operands else 1
            state["popad_nop"] = value is not None and value > 0
        elif mnemonic == "endp":
            state["uses"] = []
        line.mode = mode
        line.generated = None
        if not line.data:
            continue
        bare = mnemonic[:-1] if mnemonic.endswith(":") else mnemonic
        if not operands and (mnemonic in PREFIX_NAMES or (mnemonic.endswith(":") and bare in SEGMENT_NAMES)):
            pending.append((line, bare))
            continue
        line.mnemonic, line.operand_text = mnemonic, operands
        line.generated = generated_code(mnemonic, operands, line, state, symbols)
        if mnemonic not in names and line.generated is None:
            units.append(("data", line, pending))
            pending = []
            continue
        units.append(("code", line, pending))
        pending = []
    for line, _ in pending:
        units.append(("data", line, []))
    return units


# ---------------------------------------------------------------------------
# One program
# ---------------------------------------------------------------------------

class Tally:
    """Counts and failures of the whole run."""

    def __init__(self):
        self.programs = 0
        self.compared = 0
        self.agreed = 0
        self.known = {}
        self.skipped = {}
        self.failures = []
        self.pairs = []


def check_program(qvdisasm, directory, image_name, listing_name, label, names, tally, verbose):
    with open(os.path.join(directory, image_name), "rb") as f:
        image = f.read()
    lines, symbols, _ = read_listing(os.path.join(directory, listing_name))
    origin = 0x100
    tally.programs += 1
    for line in lines:
        mnemonic, operands = split_statement(line.text)
        if mnemonic == ".external":
            # routines of the library: the symbol keeps no final address
            for name in split_operands(operands):
                symbols.pop(name.strip().upper(), None)
    units = units_of(lines, names, symbols)
    disassembly = {}
    previous_end = None
    for kind, line, pending in units:
        start_line = pending[0][0] if pending else line
        where = "%s:%d (%d-bit)" % (label, line.number, line.mode)
        if kind == "data":
            for _ in pending:
                count(tally.skipped, "prefix before data")
            count(tally.skipped, "data or directive")
            previous_end = None
            continue
        data = b"".join(p.data for p, _ in pending) + line.data
        offset = start_line.address - origin
        if image[offset:offset + len(data)] != data and line.mnemonic != ".start":
            tally.failures.append("%s: %s\n    listing bytes %s are not in the image at %04Xh" %
                                  (where, line.text.strip(), data.hex(" ").upper(), offset))
            previous_end = None
            continue
        line.prefixes = [p for _, p in pending]
        line.code = data
        if line.optimised:
            count(tally.known, "rewritten by the peephole optimizer (/o)")
            previous_end = None
            continue
        key = (start_line.address, line.mode)
        if previous_end != start_line.address or key not in disassembly:
            entries = disassemble(qvdisasm, directory, image_name, offset, start_line.address, line.mode)
            if entries is None:
                tally.failures.append("%s: qvdisasm failed on %s from %04Xh" % (where, image_name, offset))
                return
            for entry in entries:
                disassembly[(entry[0], line.mode)] = entry
        previous_end = start_line.address + len(data)
        texts, position = [], start_line.address
        while position < previous_end and (position, line.mode) in disassembly:
            entry = disassembly[(position, line.mode)]
            texts.append(entry[2])
            position += entry[1]
        tally.compared += 1
        shown = " / ".join(t.replace("\t", " ").strip() for t in texts) or "-"
        source = " ".join(p.text.strip() for p, _ in pending) + " " + line.text.strip()
        source = strip_comment(source).strip()
        if position != previous_end or not texts:
            why = "instruction boundaries"
            previous_end = None
        elif line.generated is not None:
            why = compare_generated(line, texts, symbols)
        else:
            why = compare(line, texts, symbols)
        if verbose:
            tally.pairs.append("%-36s %-36s | %s" % (where, source[:36], shown))
        if not why:
            tally.agreed += 1
            continue
        reason = known_difference(line, why, symbols)
        if reason:
            count(tally.known, reason)
            if verbose:
                tally.pairs.append("  known: %s: %s" % (why, reason[:50]))
        else:
            tally.failures.append("%s: %s\n    bytes %s\n    disassembly %s: %s differ" %
                                  (where, source, data.hex(" ").upper(), shown, why))


def compare_generated(line, texts, symbols):
    """Each instruction of generated code against its statement."""
    if len(texts) != len(line.generated):
        return "generated instruction count"
    for statement, text in zip(line.generated, texts):
        why = compare(notation.Statement(statement, line.mode, line.address), [text], symbols)
        if why:
            return why + " (of %s)" % statement
    return None


def count(table, reason):
    table[reason] = table.get(reason, 0) + 1

# ---------------------------------------------------------------------------
# The programs
# ---------------------------------------------------------------------------

def fixture_programs(qvasm, qvdisasm, paths, names, tally, verbose, scratch):
    """Instruction fixtures, each in 16-bit code and with .PMODE in front."""
    for path in paths:
        name = os.path.basename(path)
        with open(path, encoding="latin-1") as f:
            source = f.read().splitlines()
        modes = [16, 32]
        match = re.match(r"^;;\s*modes:\s*(.*)$", source[0].strip()) if source else None
        if match:
            modes = [int(m) for m in match.group(1).replace(",", " ").split()]
        for mode in modes:
            work = os.path.join(scratch, "%s.%d" % (name, mode))
            os.makedirs(work)
            lines = ([".PMODE"] if mode == 32 else []) + source
            # refused lines are blanked until the program assembles cleanly
            for _ in range(4):
                with open(os.path.join(work, "F.ASM"), "w", encoding="latin-1", newline="\n") as f:
                    f.write("\n".join(lines) + "\n")
                assemble(work, [qvasm, "F.ASM", "/x"])
                if not os.path.exists(os.path.join(work, "F.lst")):
                    break
                _, _, refused = read_listing(os.path.join(work, "F.lst"))
                if not refused:
                    break
                for number in refused:
                    lines[number - 1] = ""
            label = "%s%s" % (name, "" if mode == 16 else "+.PMODE")
            if not os.path.exists(os.path.join(work, "F.com")):
                tally.failures.append("%s: no image written" % label)
                continue
            compared = tally.compared
            check_program(qvdisasm, work, "F.com", "F.lst", label, names, tally, verbose)
            if tally.compared == compared:
                tally.failures.append("%s: no instruction line compared" % label)


def golden_programs(qvasm, qvdisasm, root, names, tally, verbose, scratch):
    """Golden cases whose expected files hold a .COM image (not an object
    module)."""
    suite = os.path.join(root, "tests", "golden", "qvasm")
    for case in sorted(os.listdir(suite)):
        case_dir = os.path.join(suite, case)
        files_dir = os.path.join(case_dir, "expected", "files")
        if not os.path.isdir(files_dir):
            continue
        images = [n[:-4] for n in os.listdir(files_dir)
                  if n.endswith(".hex") and not n.lower().endswith(".obj.hex")]
        if not images:
            continue
        with open(os.path.join(case_dir, "cmd")) as f:
            words = shlex.split(f.read().strip())
        work = os.path.join(scratch, "golden." + case)
        if os.path.isdir(os.path.join(case_dir, "in")):
            shutil.copytree(os.path.join(case_dir, "in"), work)
        else:
            os.makedirs(work)  # a case whose setup writes all its inputs
        env = dict(os.environ, QVASM="")
        env_path = os.path.join(case_dir, "env")
        if os.path.exists(env_path):
            with open(env_path) as f:
                for raw in f.read().splitlines():
                    if "=" in raw:
                        key, value = raw.split("=", 1)
                        env[key] = value.replace("$DIR", work)
        if os.path.exists(os.path.join(case_dir, "setup")):
            subprocess.run(["sh", os.path.join(case_dir, "setup")], cwd=work, env=env,
                           capture_output=True, timeout=60)
        before = set(os.listdir(work))
        command = [qvasm] + words[1:]
        if "/x" not in command and "/X" not in command:
            command.append("/x")
        subprocess.run(command, cwd=work, env=env, capture_output=True, timeout=60)
        listing = None
        for entry in sorted(set(os.listdir(work)) - before) + sorted(before):
            path = os.path.join(work, entry)
            if os.path.isfile(path) and entry not in images:
                with open(path, "rb") as f:
                    if b"QVASM list file for:" in f.read(4096):
                        listing = entry
                        break
        if listing is None or not os.path.exists(os.path.join(work, images[0])):
            tally.failures.append("golden %s: no image or listing written" % case)
            continue
        check_program(qvdisasm, work, images[0], listing, "golden/%s" % case, names, tally, verbose)


def example_programs(qvasm, qvdisasm, root, names, tally, verbose, scratch):
    directory = os.path.join(root, "examples")
    for name in sorted(n for n in os.listdir(directory) if n.endswith(".asm")):
        work = os.path.join(scratch, "example." + name)
        os.makedirs(work)
        shutil.copy(os.path.join(directory, name), os.path.join(work, "P.ASM"))
        assemble(work, [qvasm, "P.ASM", "/x"])
        if not os.path.exists(os.path.join(work, "P.com")):
            tally.failures.append("examples/%s: no image written" % name)
            continue
        check_program(qvdisasm, work, "P.com", "P.lst", "examples/" + name, names, tally, verbose)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--qvasm", required=True)
    parser.add_argument("--qvdisasm", required=True)
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--table-dump", required=True, help="the program that prints the mnemonic table")
    parser.add_argument("-v", "--verbose", action="store_true")
    opts = parser.parse_args()
    qvasm, qvdisasm = os.path.abspath(opts.qvasm), os.path.abspath(opts.qvdisasm)
    root = os.path.abspath(opts.root)
    names = instruction_names(os.path.abspath(opts.table_dump))
    tally = Tally()
    tally.failures += notation.check_notation()
    with tempfile.TemporaryDirectory(prefix="qvround") as scratch:
        paths = []
        for directory in (os.path.join(root, "tests", "assembler", "fixtures"),
                          os.path.dirname(os.path.abspath(__file__))):
            paths += sorted(os.path.join(directory, n) for n in os.listdir(directory) if n.endswith(".asm"))
        fixture_programs(qvasm, qvdisasm, paths, names, tally, opts.verbose, scratch)
        golden_programs(qvasm, qvdisasm, root, names, tally, opts.verbose, scratch)
        example_programs(qvasm, qvdisasm, root, names, tally, opts.verbose, scratch)
    for pair in tally.pairs:
        print(pair)
    for failure in tally.failures:
        print(failure)
    print("%d program(s); %d instruction(s) compared, %d agree, %d disagree" %
          (tally.programs, tally.compared, tally.agreed, len(tally.failures)))
    for reason, number in sorted(tally.known.items()):
        print("  known difference, %d line(s): %s" % (number, reason))
    for reason, number in sorted(tally.skipped.items()):
        print("  not compared, %d line(s): %s" % (number, reason))
    print("  operand values beyond the evaluator, not compared: %d" % len(notation.unread_values))
    return 1 if tally.failures else 0


if __name__ == "__main__":
    sys.exit(main())
