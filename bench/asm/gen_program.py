#!/usr/bin/env python3
"""Writes one large assembly program in three dialects: QVASM, nasm and fasm.

The program is a chain of procedures. Each one mixes register, immediate and
memory-operand instructions (base, index and displacement forms), compares
and conditional jumps to local labels, a call to the next procedure, and a
block of data (a text, a word table and a DUP table). The three files encode
the same instructions in the same order, so the assemblers do the same work.

  gen_program.py OUTDIR [--procs N] [--bits 16|32]

Writes OUTDIR/bench.asm (QVASM), OUTDIR/bench_nasm.asm and OUTDIR/bench_fasm.asm.
16-bit code keeps the image below 64 KB with --procs 200 or fewer; 32-bit
code (.PMODE) has no such limit. Each procedure has seven labels, so the
symbol table of QVASM (8192 entries) allows about 1150 procedures.
"""
import argparse
import os
import random


INSTRUCTIONS_PER_BLOCK = 12  # between two local labels
# Each procedure defines 7 labels; QVASM's table holds 8192 symbols, 83 of them
# predefined, so one program holds at most about 1150 procedures.
MAX_PROCS = 1150


def registers(bits):
    if bits == 32:
        return ["EAX", "EBX", "ECX", "EDX", "ESI", "EDI"], ["EBX", "ESI", "EDI", "EBP"]
    return ["AX", "BX", "CX", "DX", "SI", "DI"], ["BX+SI", "BX+DI", "BP+SI", "BP+DI", "SI", "DI", "BX"]


def procedure(index, last, bits, rng):
    """The lines of one procedure as (qvasm, nasm) pairs; labels as ('L', name)."""
    regs, bases = registers(bits)
    name = "P%05d" % index
    lines = [("L", name)]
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
            elif kind == 1:
                lines.append(("I", "MOV [%s+%d],%s" % (base, disp, r1)))
            elif kind == 2:
                lines.append(("I", "ADD %s,%s" % (r1, r2)))
            elif kind == 3:
                lines.append(("I", "SUB %s,%d" % (r1, imm)))
            elif kind == 4:
                lines.append(("I", "MOV %s [%s+%d],%d" % (word, base, disp, imm)))
            elif kind == 5:
                lines.append(("I", "CMP %s,[T%05d]" % (r1, index)))
            elif kind == 6:
                lines.append(("I", "INC %s" % r1))
            elif kind == 7:
                lines.append(("I", "PUSH %s" % r1))
                lines.append(("I", "POP %s" % r2))
            elif kind == 8:
                lines.append(("I", "AND %s,%d" % (r1, rng.randrange(1, 127))))
            elif kind == 9:
                lines.append(("I", "LEA %s,[%s+%d]" % (r1, base, disp)))
            elif kind == 10:
                lines.append(("I", "XOR %s,%s" % (r1, r2)))
            else:
                lines.append(("I", "SHL %s,1" % r1))
        cond = rng.choice(["JZ", "JNZ", "JC", "JNC", "JL", "JGE"])
        lines.append(("I", "%s SHORT %s_%d" % (cond, name, block)))
        lines.append(("I", "DEC %s" % rng.choice(regs)))
        lines.append(("L", "%s_%d" % (name, block)))
    lines.append(("I", "JMP SHORT %s_3" % name if rng.randrange(4) == 0 else "NOP"))
    if not last:
        lines.append(("I", "CALL P%05d" % (index + 1)))
    lines.append(("I", "RET"))
    lines.append(("L", "S%05d" % index))
    lines.append(("D", "TEXT", "Procedure %d of the benchmark" % index))
    lines.append(("L", "T%05d" % index))
    lines.append(("D", "WORDS", [rng.randrange(0, 65535) for _ in range(8)]))
    lines.append(("D", "DUP", (16, rng.randrange(0, 255))))
    return lines


def to_hex(value):
    text = "%Xh" % value
    return "0" + text if not text[0].isdigit() else text


def write_qvasm(path, program, bits):
    with open(path, "w") as f:
        f.write("; generated benchmark program (QVASM)\n")
        if bits == 32:
            f.write("\t.386\n\t.PMODE\n")
        for line in program:
            if line[0] == "L":
                f.write("%s\n" % line[1])
            elif line[0] == "I":
                f.write("\t%s\n" % line[1])
            elif line[1] == "TEXT":
                f.write("\tDB '%s',0\n" % line[2])
            elif line[1] == "WORDS":
                f.write("\tDW %s\n" % ",".join(to_hex(v) for v in line[2]))
            else:
                f.write("\tDUP %d,%d\n" % line[2])
        f.write("\t.END\n")


def write_nasm_like(path, program, bits, fasm):
    with open(path, "w") as f:
        f.write("; generated benchmark program (%s)\n" % ("fasm" if fasm else "nasm"))
        f.write("use%d\n" % bits if fasm else "bits %d\n" % bits)
        f.write("org 100h\n")
        for line in program:
            if line[0] == "L":
                f.write("%s:\n" % line[1].lower())
            elif line[0] == "I":
                f.write("\t%s\n" % line[1].lower())
            elif line[1] == "TEXT":
                f.write("\tdb '%s',0\n" % line[2])
            elif line[1] == "WORDS":
                f.write("\tdw %s\n" % ",".join(to_hex(v) for v in line[2]))
            else:
                f.write("\ttimes %d db %d\n" % line[2])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("outdir")
    ap.add_argument("--procs", type=int, default=1100)
    ap.add_argument("--bits", type=int, choices=(16, 32), default=32)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    if a.procs > MAX_PROCS:
        ap.error("at most %d procedures fit the symbol table" % MAX_PROCS)
    rng = random.Random(a.seed)
    program = []
    for i in range(a.procs):
        program += procedure(i, i == a.procs - 1, a.bits, rng)
    os.makedirs(a.outdir, exist_ok=True)
    write_qvasm(os.path.join(a.outdir, "bench.asm"), program, a.bits)
    write_nasm_like(os.path.join(a.outdir, "bench_nasm.asm"), program, a.bits, False)
    write_nasm_like(os.path.join(a.outdir, "bench_fasm.asm"), program, a.bits, True)


if __name__ == "__main__":
    main()
