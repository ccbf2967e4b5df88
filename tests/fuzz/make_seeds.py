#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (corpus/<target>/) from the
test fixtures: instruction lines of tests/assembler/fixtures, small golden
sources, argument lists, libraries in the library format, and the decoder
vectors of tests/disassembler/vectors.

  make_seeds.py            (run from anywhere; rewrites corpus/)
"""
import functools, glob, os, re, sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "tools"))
import make_library  # noqa: E402
import seed_corpus  # noqa: E402
from seed_corpus import MARK  # noqa: E402

CORPUS = os.path.join(HERE, "corpus")
put = functools.partial(seed_corpus.put, CORPUS)


def line_seeds():
    lines = []
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "assembler", "fixtures", "*.asm"))):
        for line in open(path, encoding="latin-1"):
            text = line.split(";", 1)[0].rstrip()
            if text.strip() and not text.lstrip().startswith("."):
                lines.append(text)
    step = max(1, len(lines) // 60)
    for i, text in enumerate(lines[::step]):
        put("line", bytes([(1 + i) & 0x3F]) + text.encode("latin-1"))
    for flag, text in [(4, " MOV AX,P1.Y"), (4, "X1 PT <1,2>"), (6, " DB 'ab',0,3 DUP (1,2)"),
                       (6, " DD 1.5, -2.25E3"), (3, " MOV AX,%DATA"), (5, " CALL R1"),
                       (7, " RET"), (0, "E1 EQU [BX+SI+4]"), (0, " DW (3+4)*2 SHL 1, HIGH 1234h")]:
        put("line", bytes([flag]) + text.encode())


def source_seeds():
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "golden", "qvasm", "*", "in", "*.asm"))):
        data = open(path, "rb").read()
        if len(data) <= 2048:
            put("source", data)
    put("source", b" INCLUDE 1.INC\n MOV AX,V1\n INCBIN 2.INC\n .END\n" + MARK +
        b"V1 EQU 5\n INCLUDE 3.INC\n" + MARK + b"\x90\xC3" + MARK + b" NOP\n")
    put("source", b" IF 1\n INCLUDE 1.INC\n ELSE\n NOP\n ENDIF\n" + MARK + b" INCLUDE 1.INC\n")


def argument_seeds():
    seeds = [
        b"r1 /x /V",
        b"@r2" + MARK + MARK + b" NOP\n" + MARK + b"r1 out.com /X ; comment\n",
        b"r1" + MARK + b"  /x/V -b /DNAME" + MARK + b" MOV AX,NAME\n",
        b"@r2" + MARK + MARK + MARK + b"@r3\n" + MARK + b"@r2\n",
        b"/i{inc} /L{lib} /1 r1 r1.obj r1.lst" + MARK + MARK + b" NOP\n",
        b"/h",
        b"r1 r1" + MARK + MARK + b" NOP\n",
        b"/u:t /z /j /o /s /d /a /b r1" + MARK + MARK + b" JMP L\nL: RET\n",
    ]
    for seed in seeds:
        put("arguments", seed)


def library_seeds():
    def lib(routines):
        recs = [make_library.record(n, c, b, i + 1 < len(routines), check, magic)
                for i, (n, c, b, check, magic) in enumerate(routines)]
        return b"".join(recs)
    good = [("A", 1, [0xC3], None, b"QV"), ("B", 1, [0x90, 0xC3], None, b"QV"),
            ("C", 1, [1, 2, 3, 4], None, b"QV"), ("PRINT", 1, [0xB4, 0x09, 0xCD, 0x21, 0xC3], None, b"QV")]
    whole = lib(good)
    put("library", whole)
    put("library", whole[:20])
    put("library", whole[:40])
    put("library", lib([("A", 0x17, [0xC3], None, b"QV")] + good[1:]))
    put("library", lib([("A", 1, [0xC3], 0, b"QV")] + good[1:]))
    put("library", lib([good[0], ("X", 1, [0xC3], None, b"ZZ")] + good[1:]))
    put("library", lib(good[::-1]))


def disasm_seeds():
    vectors = {16: [], 32: []}
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "disassembler", "vectors", "*.txt"))):
        for line in open(path):
            m = re.match(r"^([0-9A-Fa-f ]+?) (16|32) ->", line)
            if m:
                vectors[int(m.group(2))].append(bytes.fromhex(m.group(1)))
    for mode, flag in ((16, 0), (32, 1)):
        found = vectors[mode]
        for i in range(0, len(found), 40):
            put("disasm", bytes([flag | (i // 40 % 4) << 3]) + b"".join(found[i:i + 40]))
    put("disasm", bytes([0]) + bytes([0x66] * 15) + b"\x90")
    put("disasm", bytes([1]) + bytes([0xF0, 0xF3, 0x2E, 0x67]) + b"\x8B\x84\x24")


def main():
    seed_corpus.clear(CORPUS)
    line_seeds()
    source_seeds()
    argument_seeds()
    library_seeds()
    disasm_seeds()


if __name__ == "__main__":
    main()
