#!/usr/bin/env python3
"""Writes one large assembly program in four dialects: QVASM, nasm, fasm and GNU as.

The program is a chain of procedures. Each one mixes register, immediate and
memory-operand instructions (base, index and displacement forms), compares
and conditional jumps, a call to the next procedure, and a block of data (a
text, a word table and a DUP table). The files encode the same instructions
in the same order, so the assemblers do the same work and write the same
image.

  gen_program.py OUTDIR [--procs N | --lines N] [--bits 16|32] [--relative]

Writes OUTDIR/bench.asm (QVASM), OUTDIR/bench_nasm.asm (nasm and yasm),
OUTDIR/bench_fasm.asm and OUTDIR/bench_gas.s, and prints the number of
procedures, lines and groups.

Symbols: each procedure defines seven labels; QVASM's table holds 8192
symbols, some of them predefined. A program with more procedures than fit
writes its conditional jumps as $+n and keeps only the procedure and table
labels (two a procedure); --relative asks for that form at any size.

16-bit code: a .COM image addresses at most 64 KB, so a longer program is cut
into groups of procedures that each restart the origin at 100h (ORGNF in
QVASM, org in fasm, a section with vstart=100h in nasm and yasm, label
differences in GNU as). The last procedure of a group calls no further.
"""
import argparse
import os
import random


INSTRUCTIONS_PER_BLOCK = 12  # between two conditional jumps
SYMBOL_TABLE = 8192          # QVASM's symbol table
PREDEFINED = 100             # room kept for the predefined symbols
LABELS_PER_PROC = 7
GROUP_LIMIT = 0xFE00         # bytes of one 16-bit group after its origin of 100h


def registers(bits):
    if bits == 32:
        return ["EAX", "EBX", "ECX", "EDX", "ESI", "EDI"], ["EBX", "ESI", "EDI", "EBP"]
    return ["AX", "BX", "CX", "DX", "SI", "DI"], ["BX+SI", "BX+DI", "BP+SI", "BP+DI", "SI", "DI", "BX"]


def size16(kind, r1, imm):
    """Bytes of one 16-bit instruction of the mix (every memory form has a disp8)."""
    if kind == "SUB":
        return 3 if imm < 128 or r1 == "AX" else 4
    return {"MOVRM": 3, "MOVMR": 3, "ADD": 2, "MOVMI": 5, "CMP": 4, "INC": 1, "PUSHPOP": 2,
            "AND": 3, "LEA": 3, "XOR": 2, "SHL": 2}[kind]


def procedure(index, last, bits, relative, rng):
    """The lines of one procedure as tuples, and its 16-bit size in bytes.

    ('L', name) is a label, ('I', text) an instruction in QVASM's notation,
    ('J', cond, target, distance) a short jump to a label or to $+distance,
    ('D', kind, value) data."""
    regs, bases = registers(bits)
    name = "P%05d" % index
    lines = [("L", name)]
    size = 0
    word = "DWORD" if bits == 32 else "WORD"
    for block in range(4):
        for _ in range(INSTRUCTIONS_PER_BLOCK):
            r1, r2 = rng.choice(regs), rng.choice(regs)
            base = rng.choice(bases)
            disp = rng.randrange(1, 120)
            imm = rng.randrange(1, 30000)
            kind = rng.randrange(12)
            if kind == 0:
                lines.append(("I", "MOV %s,[%s+%d]" % (r1, base, disp)))
                size += size16("MOVRM", r1, 0)
            elif kind == 1:
                lines.append(("I", "MOV [%s+%d],%s" % (base, disp, r1)))
                size += size16("MOVMR", r1, 0)
            elif kind == 2:
                lines.append(("I", "ADD %s,%s" % (r1, r2)))
                size += size16("ADD", r1, 0)
            elif kind == 3:
                # the accumulator has a form with a full immediate, which QVASM
                # also takes for a small one: give it a large one
                if r1 == regs[0] and imm < 128:
                    imm += 128
                lines.append(("I", "SUB %s,%d" % (r1, imm)))
                size += size16("SUB", r1, imm)
            elif kind == 4:
                lines.append(("I", "MOV %s [%s+%d],%d" % (word, base, disp, imm)))
                size += size16("MOVMI", r1, 0)
            elif kind == 5:
                lines.append(("I", "CMP %s,[T%05d]" % (r1, index)))
                size += size16("CMP", r1, 0)
            elif kind == 6:
                lines.append(("I", "INC %s" % r1))
                size += size16("INC", r1, 0)
            elif kind == 7:
                lines.append(("I", "PUSH %s" % r1))
                lines.append(("I", "POP %s" % r2))
                size += size16("PUSHPOP", r1, 0)
            elif kind == 8:
                # not the accumulator, for the same reason as SUB
                lines.append(("I", "AND %s,%d" % (rng.choice(regs[1:]), rng.randrange(1, 127))))
                size += size16("AND", r1, 0)
            elif kind == 9:
                lines.append(("I", "LEA %s,[%s+%d]" % (r1, base, disp)))
                size += size16("LEA", r1, 0)
            elif kind == 10:
                lines.append(("I", "XOR %s,%s" % (r1, r2)))
                size += size16("XOR", r1, 0)
            else:
                lines.append(("I", "SHL %s,1" % r1))
                size += size16("SHL", r1, 0)
        cond = rng.choice(["JZ", "JNZ", "JC", "JNC", "JL", "JGE"])
        lines.append(("J", cond, "%s_%d" % (name, block), 3))  # over the DEC
        lines.append(("I", "DEC %s" % rng.choice(regs)))
        if not relative:
            lines.append(("L", "%s_%d" % (name, block)))
        size += 3
    if rng.randrange(4) == 0:
        lines.append(("J", "JMP", "%s_3" % name, 0))
        size += 2
    else:
        lines.append(("I", "NOP"))
        size += 1
    if not last:
        lines.append(("I", "CALL P%05d" % (index + 1)))
        size += 3
    lines.append(("I", "RET"))
    size += 1
    if not relative:
        lines.append(("L", "S%05d" % index))
    text = "Procedure %d of the benchmark" % index
    lines.append(("D", "TEXT", text))
    lines.append(("L", "T%05d" % index))
    lines.append(("D", "WORDS", [rng.randrange(0, 65535) for _ in range(8)]))
    lines.append(("D", "DUP", (16, rng.randrange(0, 255))))
    size += len(text) + 1 + 16 + 16
    return lines, size


def to_hex(value):
    text = "%Xh" % value
    return "0" + text if not text[0].isdigit() else text


def write_qvasm(path, groups, bits, relative):
    with open(path, "w") as f:
        f.write("; generated benchmark program (QVASM)\n")
        if bits == 32:
            f.write("\t.386\n\t.PMODE\n")
        elif len(groups) > 1:
            f.write("\t.MODEL TINY\n\t.CODE\n")
        for number, group in enumerate(groups):
            if number > 0:
                f.write("\tORGNF 100h\n")
            for line in group:
                if line[0] == "L":
                    f.write("%s\n" % line[1])
                elif line[0] == "I":
                    f.write("\t%s\n" % line[1])
                elif line[0] == "J":
                    target = "$+%d" % line[3] if relative else line[2]
                    f.write("\t%s SHORT %s\n" % (line[1], target))
                elif line[1] == "TEXT":
                    f.write("\tDB '%s',0\n" % line[2])
                elif line[1] == "WORDS":
                    f.write("\tDW %s\n" % ",".join(to_hex(v) for v in line[2]))
                else:
                    f.write("\tDUP %d,%d\n" % line[2])
        f.write("\t.END\n")


def write_nasm_like(path, groups, bits, relative, fasm):
    with open(path, "w") as f:
        f.write("; generated benchmark program (%s)\n" % ("fasm" if fasm else "nasm"))
        f.write("use%d\n" % bits if fasm else "bits %d\n" % bits)
        if fasm or len(groups) == 1:
            f.write("org 100h\n")
        for number, group in enumerate(groups):
            if number > 0 and fasm:
                f.write("org 100h\n")
            elif len(groups) > 1 and not fasm:
                place = "start=0" if number == 0 else "follows=g%d" % (number - 1)
                f.write("section g%d %s vstart=100h align=1\n" % (number, place))
            for line in group:
                if line[0] == "L":
                    f.write("%s:\n" % line[1].lower())
                elif line[0] == "I":
                    f.write("\t%s\n" % line[1].lower())
                elif line[0] == "J":
                    target = "$+%d" % line[3] if relative else line[2].lower()
                    f.write("\t%s short %s\n" % (line[1].lower(), target))
                elif line[1] == "TEXT":
                    f.write("\tdb '%s',0\n" % line[2])
                elif line[1] == "WORDS":
                    f.write("\tdw %s\n" % ",".join(to_hex(v) for v in line[2]))
                else:
                    f.write("\ttimes %d db %d\n" % line[2])


def write_gas(path, groups, bits, relative):
    """GNU as: memory operands name a table as its distance from the group's
    first label plus 100h, so the object needs no relocation and its .text is
    the image."""
    with open(path, "w") as f:
        f.write("# generated benchmark program (GNU as)\n")
        f.write(".intel_syntax noprefix\n.code%d\n" % bits)
        for number, group in enumerate(groups):
            start = "g%d" % number
            f.write("%s:\n" % start)
            for line in group:
                if line[0] == "L":
                    f.write("%s:\n" % line[1].lower())
                elif line[0] == "I":
                    text = line[1].lower().replace("dword [", "dword ptr [").replace("word [", "word ptr [")
                    if "[t" in text:
                        text = text.replace("]", "-%s+0x100]" % start)
                    f.write("\t%s\n" % text)
                elif line[0] == "J":
                    target = ".+%d" % line[3] if relative else line[2].lower()
                    f.write("\t%s %s\n" % (line[1].lower(), target))
                elif line[1] == "TEXT":
                    f.write("\t.asciz \"%s\"\n" % line[2])
                elif line[1] == "WORDS":
                    f.write("\t.word %s\n" % ",".join("0x%X" % v for v in line[2]))
                else:
                    f.write("\t.fill %d,1,%d\n" % line[2])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("outdir")
    size = ap.add_mutually_exclusive_group()
    size.add_argument("--procs", type=int, help="number of procedures (default 1100)")
    size.add_argument("--lines", type=int, help="procedures until the QVASM source has this many lines")
    ap.add_argument("--bits", type=int, choices=(16, 32), default=32)
    ap.add_argument("--relative", action="store_true", help="conditional jumps as $+n at any size")
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    if a.procs is None and a.lines is None:
        a.procs = 1100
    # The lines of a procedure: about 73 with its labels, 68 without.
    estimate = a.procs if a.procs is not None else a.lines // 68 + 1
    relative = a.relative or estimate * LABELS_PER_PROC + PREDEFINED > SYMBOL_TABLE
    rng = random.Random(a.seed)
    groups = [[]]
    group_size = 0
    total_lines = 3
    index = 0
    while (index < a.procs) if a.procs is not None else (total_lines < a.lines):
        last = a.procs is not None and index == a.procs - 1
        lines, size = procedure(index, last, a.bits, relative, rng)
        if a.bits == 16 and group_size + size > GROUP_LIMIT:
            # the procedure opens a new group: the one before it calls no further
            previous = groups[-1]
            call = next(i for i in range(len(previous) - 1, -1, -1) if previous[i][0] == "I"
                        and previous[i][1].startswith("CALL "))
            del previous[call]
            groups.append([])
            group_size = 0
        groups[-1] += lines
        group_size += size
        total_lines += len(lines)
        index += 1
    if a.procs is None:
        # the last procedure calls no further
        final = groups[-1]
        call = next(i for i in range(len(final) - 1, -1, -1) if final[i][0] == "I"
                    and final[i][1].startswith("CALL "))
        del final[call]
    symbols = index * (2 if relative else LABELS_PER_PROC)
    if symbols + PREDEFINED > SYMBOL_TABLE:
        ap.error("%d procedures need %d symbols: more than fit the symbol table" % (index, symbols))
    os.makedirs(a.outdir, exist_ok=True)
    write_qvasm(os.path.join(a.outdir, "bench.asm"), groups, a.bits, relative)
    write_nasm_like(os.path.join(a.outdir, "bench_nasm.asm"), groups, a.bits, relative, False)
    write_nasm_like(os.path.join(a.outdir, "bench_fasm.asm"), groups, a.bits, relative, True)
    write_gas(os.path.join(a.outdir, "bench_gas.s"), groups, a.bits, relative)
    with open(os.path.join(a.outdir, "bench.asm")) as f:
        lines = sum(1 for _ in f)
    print("%d procedures, %d lines, %d group(s), %s jumps" % (index, lines, len(groups),
          "relative" if relative else "labelled"))


if __name__ == "__main__":
    main()
