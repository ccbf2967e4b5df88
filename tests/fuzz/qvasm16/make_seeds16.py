#!/usr/bin/env python3
"""Writes the seed corpus of qvasm16's fuzz targets (corpus/<target>/):
statement lines and whole sources from qvasm16's test fixtures and golden
cases, with a few lines of every kind the program reads, command tails with
environments, and libraries in the library format.

  make_seeds16.py            (run from anywhere; rewrites corpus/)
"""
import functools, glob, os, sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "tools"))
import make_library  # noqa: E402
import seed_corpus  # noqa: E402
from seed_corpus import MARK  # noqa: E402

CORPUS = os.path.join(HERE, "corpus")
put = functools.partial(seed_corpus.put, CORPUS)

FIXTURE_GLOBS = ["tests/assembler16/fixtures/*.asm", "tests/assembler16/**/*.asm",
                 "tests/golden/qvasm16/*/in/*.asm", "tests/golden/qvasm16/*/in/*.ASM",
                 "tests/dos/qvasm16/*.asm"]

# Lines of every kind: instructions of each operand shape, memory operands,
# numbers and expressions, data, layout and program-structure directives.
LINES = [
    " MOV AX,BX", " MOV AL,[BX+SI+12h]", " MOV WORD [BP+DI-2],1234h", " MOV ES:[DI],AL",
    " ADD BYTE [BX],1", " SUB CX,1", " CMP SI,0", " XOR AX,AX", " INT 20h", " INT 21h",
    " JMP SHORT L2", " JMP L2", " JZ L2", " JNZ SHORT L2", " LOOP L2", " CALL L2", " CALL FAR [BX]",
    " JMP FAR [BX]", " RET 4", " RETF", " PUSH WORD [BX]", " POP ES", " SHL AX,CL", " SHL AX,4",
    " SHLD AX,BX,CL", " IMUL AX,BX,10", " IN AL,DX", " OUT 60h,AL", " LEA SI,[BX+DI+100h]",
    " MOV EAX,[EBX]", " MOV FS,AX", " MOVZX EAX,BYTE [SI]", " FLD ST(1)", " FADD ST,ST(2)",
    " ENTER 8,0", " BOUND AX,[BX]", " LES DI,[SI]", " TEST AL,80h", " XCHG AX,CX",
    " MOV AX,OFFSET L2", " MOV AX,SIZEOF PT", " MOV AX,(2+3)*4", " MOV AL,LOW 1234h",
    " MOV AH,HIGH 1234h", " MOV AX,'AB'", " MOV AX,-1", " MOV AX,0FFFFh", " MOV AX,1010b",
    " MOV AX,777o", " MOV AX,$", " MOV AX,%LINE", " MOV AX,%VER", " MOV AX,(10/0)",
    " DB 'a;b',0", ' DB "it\'s",13,10', " DB 1,2,3,-128,255", " DB ?", " DW 1234h,OFFSET L2",
    " DW 'A'", " DD -1,12345678h", " DUP 10,0", " DUP 3,?", " DUP 65535,1", " ORG 200h",
    " ORG 0", " .EVEN", " .PARA", " .PAGE", "X1 EQU 5", "X2 EQU $", "X3 EQU [BX]",
    "I1 ST PT", "I2 ST PT USES 1 2", " .STACK 100h", " .STACK 0FFFFh", " .MODEL TINY",
    " .MODEL SMALL", " .CODE", " .DATA", " .START", " .EXIT", " .EXIT 3", " .NORET",
    " .IF 1", " .ELSE", " .ENDIF", " %OUT hello", " %ERROR", " %PRINT 1234h", " %TITLE t",
    " .LIST", " .ALPHA", " .DOSEG", " .X86", " .8086", " .386P", " .87", " .EXTERNAL PRINTS",
    "P2 PROC FAR", "P3 PROC NEAR USES ALL", " ENDP", "@LABEL: NOP", " JMP @LABEL",
    "LONG" + "X" * 120 + ": NOP", " MOV AX,'unterminated", " MOV AX,(1+2", "COMMENT *",
    "INCLUDE NOFILE.INC", " LOADALL", " HLT", " NOP ; comment", "; only a comment", "L3:",
]

PROGRAMS = [
    b" .MODEL TINY\r\n MOV AH,9\r\n MOV DX,OFFSET MSG\r\n INT 21h\r\n RET\r\nMSG DB 'hi$'\r\n .END\r\n",
    b"INCLUDE 1.INC\r\n MOV AX,K\r\n RET\r\n .END\r\n" + MARK + b"K EQU 7\r\n",
    b"INCLUDE 1.INC\r\n RET\r\n" + MARK + b"INCLUDE 2.INC\r\n" + MARK + b"INCLUDE 1.INC\r\n",
    b"INCLUDE 1.INC\r\n" + MARK + b"INCLUDE 2.INC\r\n" + MARK + b"INCLUDE 3.INC\r\n" + MARK +
    b"INCLUDE 4.INC\r\n" + MARK + b"INCLUDE 5.INC\r\n" + MARK + b"INCLUDE 6.INC\r\n" + MARK +
    b"INCLUDE 7.INC\r\n" + MARK + b"INCLUDE MAIN.ASM\r\n",
    b"\x04INCLUDE 1.INC\r\n NOP\r\n" + MARK + b" INT 3\r\n",
    b"PT STRUCT\r\nX WORD\r\nY DWORD\r\nZ DUP 5\r\nPT ENDS\r\nP1 ST PT USES 1 2 \"AB\"\r\n MOV AX,P1.Y\r\n RET\r\n",
    b" .MODEL TINY\r\n .START\r\n .STACK 400h\r\n .EXTERNAL PRINTS\r\n CALL PRINTS\r\n .EXIT\r\n" + MARK * 8 +
    make_library.record("PRINTS", 0, bytes([0xB4, 9, 0xCD, 0x21, 0xC3]), False),
    b"COMMENT *\r\n text\r\n*\r\n .IF 0\r\n DB 1\r\n .ELSE\r\n DB 2\r\n .ENDIF\r\n RET\r\n",
    b"MAIN PROC NEAR USES AX BX\r\n MOV AX,1\r\n RET\r\n ENDP\r\n",
    b" .386\r\n .JUMPS\r\n JZ FAR1\r\n DUP 200h,90h\r\nFAR1: RET\r\n",
    b" ORG 0FF00h\r\n DB 1\r\n",
    b" DUP 65000,0\r\n DUP 278,1\r\n",
    b"\r" * 64, b"\n" * 64, b" NOP\n NOP\n NOP\n", b" NOP\r NOP\r NOP\r",
    b"X" * 300 + b"\r\n NOP\r\n",
    bytes(range(256)),
]

TAILS = [
    "prog", "prog.asm", "prog /x", "prog -x", "prog /x/o", "prog /x /o /j", "prog out /s",
    "prog out.bin /1", "prog prog.asm", "prog.com", "PROG.ASM /x /i{INC}", "PROG.ASM /i{INC\\}",
    "PROG.ASM /i{..\\inc}", "PROG.ASM /i", "prog /h", "prog /v", "/h", "prog /wa", "BOOT.ASM /wa",
    "BOOT.ASM /wb", "BOOT.ASM /wA", "prog OUT", "prog OUT/X.COM", "prog /x/i{" + "A" * 40 + "}/x",
    "my-prog.asm /x", ".\\prog", "a" * 120, "prog " + "b" * 120, "prog /b /d /n /l /a /t",
    "NOSUCH.ASM", "INC", "PROG.ASM /l /n",
]
ENVIRONMENTS = [b"", b"INCLUDE=INC\n", b"INCLUDE=X;;INC\n", b"LIB=LIB\n", b"LIB=;LIB\n",
                b"INCLUDE=" + b"D" * 300 + b";INC\nLIB=" + b"E" * 5000 + b"\n",
                b"include=INC\nLIB=NONE;LIB\n"]


def fixture_sources():
    seen = set()
    for pattern in FIXTURE_GLOBS:
        for path in sorted(glob.glob(os.path.join(ROOT, pattern), recursive=True)):
            real = os.path.realpath(path)
            if real in seen or os.path.getsize(path) > 8192:
                continue
            seen.add(real)
            with open(path, "rb") as f:
                yield f.read()


def line_seeds():
    lines = list(LINES)
    for text in fixture_sources():
        for line in text.decode("latin-1").splitlines():
            code = line.split(";", 1)[0].rstrip()
            if code.strip():
                lines.append(code)
    lines = list(dict.fromkeys(lines))
    step = max(1, len(lines) // 300)
    for i, text in enumerate(lines[::step]):
        put("line", bytes([i & 0x7F]) + text.encode("latin-1"))


def source_seeds():
    for data in PROGRAMS:
        put("source", data)
    for data in fixture_sources():
        put("source", data)


def argument_seeds():
    for i, tail in enumerate(TAILS):
        env = ENVIRONMENTS[i % len(ENVIRONMENTS)]
        put("arguments", tail.encode("latin-1") + (b"\0" + env if env else b""))


def library_seeds():
    body = bytes([0xB4, 0x09, 0xCD, 0x21, 0xC3])
    key = bytes([0xB4, 0x00, 0xCD, 0x16, 0xC3])

    def lib(routines):
        return b"".join(make_library.record(name, cpu, data, i + 1 < len(routines), **extra)
                        for i, (name, cpu, data, extra) in enumerate(routines))
    whole = lib([("PRINTS", 0, body, {}), ("GETKEY", 0, key, {}), ("X", 0, b"\x90", {}),
                 ("ABCDEFGHIJKL", 0, b"\xC3", {})])
    for flags in range(0, 32, 3):
        put("library", bytes([flags]) + whole)
    put("library", b"\x00" + lib([("getkey", 0, key, {}), ("PRINTS", 0x10, body, {})]))
    put("library", b"\x02" + lib([("PRINTS", 0, body, {"check": 0}), ("GETKEY", 0, key, {})]))
    put("library", b"\x00" + lib([("PRINTS", 0, body, {"magic": b"XX"})]))
    put("library", b"\x00" + whole[:20])
    put("library", b"\x00" + whole[:40])
    put("library", b"\x00" + make_library.record("GETKEY", 0, b"\xC3" * 0xFFFF, False)[:32] + b"\xC3" * 100)
    put("library", b"\x04" + whole)


def main():
    seed_corpus.clear(CORPUS)
    line_seeds()
    source_seeds()
    argument_seeds()
    library_seeds()


if __name__ == "__main__":
    main()
