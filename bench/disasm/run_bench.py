#!/usr/bin/env python3
"""Benchmark: qvdisasm beside ndisasm, objdump and ZydisDisasm.

Builds two binaries of about 2 MB each, one of 16-bit and one of 32-bit code
(nasm assembles a random mix of integer, x87, MMX and SSE instructions with
every addressing form), lists each with every tool to /dev/null, and prints
the times and the ratios to qvdisasm. Tools that are not installed are left
out. Not a test: run it by hand.

  bench/disasm/run_bench.py [--qvdisasm build/bin/qvdisasm] [--runs 5]
"""
import argparse, os, random, shutil, subprocess, sys, tempfile, time

TARGET = 2 * 1024 * 1024

REG16 = ["ax", "bx", "cx", "dx", "si", "di", "bp", "sp"]
REG32 = ["eax", "ebx", "ecx", "edx", "esi", "edi", "ebp", "esp"]
REG8 = ["al", "bl", "cl", "dl", "ah", "bh", "ch", "dh"]
MEM16 = ["[bx]", "[bx+si]", "[bp+di+12h]", "[si-5]", "[1234h]", "[bp+1234h]", "[di]"]
MEM32 = ["[eax]", "[ebx+ecx*4]", "[esp+8]", "[ebp-12]", "[12345678h]", "[esi+edi*2+100h]",
         "[ecx*8+40h]"]
ALU = ["add", "or", "adc", "sbb", "and", "sub", "xor", "cmp", "mov", "test"]


def random_line(rng, bits):
    regs = REG16 if bits == 16 else REG32
    mems = MEM16 if bits == 16 else MEM32
    size = "word" if bits == 16 else "dword"
    r, r2, m = rng.choice(regs), rng.choice(regs), rng.choice(mems)
    kind = rng.randrange(20)
    if kind < 5:
        return "%s %s,%s" % (rng.choice(ALU), r, rng.choice([r2, m]))
    if kind < 7:
        return "%s %s %s,%d" % (rng.choice(ALU), size, m, rng.randrange(-200, 2000))
    if kind < 8:
        return "%s %s,%s" % (rng.choice(ALU), rng.choice(REG8), rng.choice(REG8))
    if kind < 9:
        return rng.choice(["push %s" % r, "pop %s" % r, "inc %s" % r, "dec %s" % r,
                           "push %s %s" % (size, m), "lea %s,%s" % (r, m)])
    if kind < 10:
        return rng.choice(["jmp short $+%d" % rng.randrange(2, 100), "jz near $+300",
                           "call $+1000", "loop $-%d" % rng.randrange(0, 100), "ret", "ret 4"])
    if kind < 11:
        return rng.choice(["shl %s,%d" % (r, rng.randrange(1, 8)), "sar %s,cl" % r,
                           "rol %s %s,1" % (size, m), "imul %s,%s,%d" % (r, m, rng.randrange(-9, 99))])
    if kind < 13:
        return rng.choice(["fld dword %s" % m, "fadd qword %s" % m, "fmul st0,st%d" % rng.randrange(8),
                           "fstp st%d" % rng.randrange(8), "fild word %s" % m, "fxch st%d" % rng.randrange(8),
                           "fsqrt", "fcomip st0,st1", "fistp dword %s" % m])
    if kind < 15:
        mm = "mm%d" % rng.randrange(8)
        return rng.choice(["paddw %s,%s" % (mm, m), "movq %s,mm%d" % (mm, rng.randrange(8)),
                           "psrlw %s,3" % mm, "pxor %s,%s" % (mm, mm), "movd %s,%s" % (mm, REG32[rng.randrange(8)])])
    if kind < 17:
        x = "xmm%d" % rng.randrange(8)
        return rng.choice(["addps %s,%s" % (x, m), "movups %s,%s" % (x, m), "mulsd %s,xmm1" % x,
                           "cvtsi2ss %s,%s" % (x, REG32[rng.randrange(8)]), "movdqa %s,%s" % (x, m),
                           "pshufd %s,%s,27" % (x, m), "movss %s,%s" % (m, x)])
    if kind < 18:
        return rng.choice(["rep movsb", "rep stosd", "lodsw", "cbw", "cwd", "pushf", "cld", "nop"])
    if kind < 19:
        return "mov %s,%s" % (r, rng.randrange(0, 1 << bits))
    return "%s %s,%s" % (rng.choice(["movzx", "movsx"]), r, rng.choice(["byte " + m, "bl"]))


def build_binary(tmp, bits, rng):
    lines = ["bits %d" % bits, ""]
    # fewer than 4 bytes per instruction is rare: enough lines, then cut to size
    lines += [random_line(rng, bits) for _ in range(TARGET // 3)]
    src = os.path.join(tmp, "code%d.asm" % bits)
    out = os.path.join(tmp, "code%d.bin" % bits)
    with open(src, "w") as f:
        f.write("\n".join(lines) + "\n")
    subprocess.run(["nasm", "-f", "bin", "-o", out, src], check=True)
    with open(out, "r+b") as f:
        f.truncate(TARGET)
    return out


def time_command(cmd, runs, cwd):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        with open(os.devnull, "wb") as null:
            subprocess.run(cmd, stdout=null, stderr=null, cwd=cwd, check=False)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--qvdisasm", default=os.path.join(os.path.dirname(__file__), "..", "..",
                                                       "build", "bin", "qvdisasm"))
    ap.add_argument("--runs", type=int, default=5)
    a = ap.parse_args()
    qv = os.path.abspath(a.qvdisasm)
    if not shutil.which("nasm"):
        sys.exit("nasm is needed to build the benchmark binaries")
    rng = random.Random(2014)
    with tempfile.TemporaryDirectory() as tmp:
        totals = {}
        for bits in (16, 32):
            path = build_binary(tmp, bits, rng)
            name = os.path.basename(path)
            size = os.path.getsize(path)
            tools = [("qvdisasm", [qv, name] + (["/B"] if bits == 32 else []))]
            if shutil.which("ndisasm"):
                tools.append(("ndisasm", ["ndisasm", "-b%d" % bits, name]))
            if shutil.which("objdump"):
                tools.append(("objdump", ["objdump", "-D", "-b", "binary", "-m",
                                          "i8086" if bits == 16 else "i386", "-M", "intel", name]))
            if shutil.which("ZydisDisasm"):
                tools.append(("ZydisDisasm", ["ZydisDisasm", "-16" if bits == 16 else "-32", name]))
            print("%d-bit code, %d bytes (best of %d runs):" % (bits, size, a.runs))
            times = {}
            for tool, cmd in tools:
                times[tool] = time_command(cmd, a.runs, tmp)
                totals[tool] = totals.get(tool, 0.0) + times[tool]
            for tool, t in times.items():
                print("  %-12s %8.3f s   %6.2f x qvdisasm" % (tool, t, t / times["qvdisasm"]))
        print("both binaries:")
        for tool, t in totals.items():
            print("  %-12s %8.3f s   %6.2f x qvdisasm" % (tool, t, t / totals["qvdisasm"]))


if __name__ == "__main__":
    main()
