#!/usr/bin/env python3
"""derive_table.py: builds qvasm16's mnemonic table from qvasm's table.

qvasm16 accepts an older, narrower vocabulary than qvasm: 427 names, two
operands at most, 16-bit masks and flag words. Its instruction rows are those
of qvasm for the names both programs know, in qvasm's order within each name,
converted to the 16-bit layouts; a short list of rows of its own (OWN_ROWS
and the directive rows below) completes it.

Input: qvasm's compiled table, printed by its test-only dump program
qvasm_table_dump (tests/assembler/table_dump.cpp), one line a row with every
column; a line that is not a row stops the script. Rows qvasm16 cannot hold (masks above FFFFh,
a third operand, ...) are left out by the rules of leave_out_reason, so rows
qvasm adds of that kind change nothing here. A qvasm row is named by its
mnemonic and its number among the instruction rows of that mnemonic, so the
record does not move when qvasm adds rows of other names.

Output:
  assembler16/mnemonic_table.inc           the table, one FORM(...) row per line
  tests/assembler16/table/derivation.txt   each row of it with its source: the
                                            qvasm row it was converted from, or
                                            "own" with the reason; then every
                                            qvasm row of a shared name that was
                                            left out, with the reason

Usage: derive_table.py [--check] [--qvasm-table-dump PROGRAM]
  --check             compare the files with what the script would write;
                      exit 1 when they differ (nothing is written)
  --qvasm-table-dump  the dump program (default build/bin/qvasm_table_dump,
                      built with the tests: cmake --build build)
"""

import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
INC_PATH = os.path.join(ROOT, "assembler16", "mnemonic_table.inc")
RECORD_PATH = os.path.join(ROOT, "tests", "assembler16", "table", "derivation.txt")
QVASM_TABLE_DUMP = os.path.join(ROOT, "build", "bin", "qvasm_table_dump")

# The 427 names of qvasm16, in table order.
NAMES = """
%ERROR %OUT %PRINT %TITLE .186 .187 .286 .286P .287 .386 .386P .387 .486 .586 .8086 .87 .ALPHA .CODE
.DATA .DOSEG .END .EVEN .EXIT .JUMPS .LIST .MODEL .NORET .OPTOFF .OPTON .PAGE .PARA .PMODE .RMODE
.STACK .START .X86 AAA AAD AAM AAS ADC ADCB ADCD ADCW ADD ADDB ADDD ADDW AND ANDB ANDD ANDW ARPL BSF
BSR BSWAP BT BTC BTCW BTR BTRW BTS BTSW BTW CALL CALLD CALLF CALLN CALLW CBW CDQ CLC CLD CLI CLTS CMC
CMOVA CMOVAE CMOVB CMOVBE CMOVC CMOVE CMOVG CMOVGE CMOVL CMOVLE CMOVNB CMOVNC CMOVNE CMOVNO CMOVNP
CMOVNS CMOVNZ CMOVO CMOVP CMOVPE CMOVPO CMOVS CMOVZ CMP CMPB CMPD CMPSB CMPSD CMPSW CMPW CMPX8BQ
CMPXCHG CPUID CS: CWD CWDE DAA DAS DB DD DEC DECB DECD DECW DIV DIVB DIVD DIVW DS: DUP DW ENDP ENTER
EQU ES: F2XM1 FABS FCHS FCOS FDECSTP FINCSTP FLD FLD1 FLDL2E FLDL2T FLDLG2 FLDLN2 FLDPI FLDZ FNOP
FPATAN FPREM FPREM1 FPTAN FRNDINT FS: FSCALE FSIN FSINCOS FSQRT FTST FWAIT FXAM FXTRACT FYL2X FYL2XP1
GS: HLT ICEBP IDIV IDIVB IDIVD IDIVW IMUL IMULB IMULD IMULW IN INC INCB INCD INCW INSB INSD INSW INT
INT3 INTO INVD INVLPGW IRET IRETD JA JAE JB JBE JC JCXZ JE JG JGE JL JLE JMP JMPF JMPN JMPS JNA JNAE
JNB JNBE JNC JNE JNG JNGE JNL JNLE JNO JNP JNS JNZ JO JP JPE JPO JS JZ LAHF LAR LDS LEA LEAVE LEAVED
LES LFS LGDTF LGS LIDTF LLDT LLDTW LMSW LMSWW LOADALL LOCK LODSB LODSD LODSW LOOP LOOPE LOOPNE LOOPNZ
LOOPZ LSL LSS LTR LTRW MOV MOVB MOVD MOVSB MOVSD MOVSW MOVSX MOVSXB MOVSXW MOVW MOVZX MOVZXB MOVZXW
MUL MULB MULD MULW NEG NEGB NEGD NEGW NOP NOT NOTB NOTD NOTW OR ORB ORD ORG ORW OUT OUTSB OUTSD OUTSW
POP POPA POPAD POPB POPD POPF POPFD POPW PROC PUSH PUSHA PUSHAD PUSHB PUSHD PUSHF PUSHFD PUSHW RCL
RCLB RCLD RCLW RCR RCRB RCRD RCRW RDMSR RDPMC RDTSC REP REPE REPNE REPNZ REPZ RET RETF ROL ROLB ROLD
ROLW ROR RORB RORD RORW RSM SAHF SAL SALB SALC SALD SALW SAR SARB SARD SARW SBB SBBB SBBD SBBW SCASB
SCASD SCASW SETA SETAE SETB SETBE SETC SETE SETG SETGE SETL SETLE SETNA SETNAE SETNB SETNC SETNE
SETNG SETNGE SETNL SETNLE SETNO SETNP SETNS SETNZ SETO SETP SETPE SETPO SETS SETZ SGDTF SHL SHLB SHLD
SHLW SHR SHRB SHRD SHRW SIDTF SLDT SLDTW SMSW SMSWW SS: ST STC STD STI STOSB STOSD STOSW STR STRUCT
STRW SUB SUBB SUBD SUBW TEST TESTB TESTD TESTW UD2 UMOV VERR VERRW VERW VERWW WAIT WBINVD WRMSR XADD
XCHG XLAT XLATB XOR XORB XORD XORW
""".split()

# The 50 directive rows: name, DirectiveKind, op1 mask, op2 mask, processor bits.
DIRECTIVES = [
    (".END", "DIR_END", 0x0400, 0x0400, 0), ("EQU", "DIR_EQU", 0x0380, 0xF7FF, 0),
    ("ORG", "DIR_ORG", 0x0300, 0x0400, 0), ("DB", "DIR_DB", 0xF7FF, 0xF7FF, 0),
    ("DUP", "DIR_DUP", 0x0300, 0x0700, 0), ("PROC", "DIR_PROC", 0x3400, 0x1400, 0),
    ("ENDP", "DIR_ENDP", 0xF7FF, 0xF7FF, 0), (".CODE", "DIR_CODE", 0x0400, 0x0400, 0),
    (".DATA", "DIR_DATA", 0x0400, 0x0400, 0), (".MODEL", "DIR_MODEL", 0x04FE, 0x0400, 0),
    (".STACK", "DIR_STACK", 0x0600, 0x0400, 0), ("DW", "DIR_DW", 0xF7FF, 0xF7FF, 0),
    (".EVEN", "DIR_EVEN", 0x0400, 0x0400, 0), (".PARA", "DIR_PARA", 0x0400, 0x0400, 0),
    (".ALPHA", "DIR_ALPHA", 0x0400, 0x0400, 0), (".186", "DIR_186", 0x0400, 0x0400, 0),
    (".286", "DIR_286", 0x0400, 0x0400, 0), (".START", "DIR_START", 0x0400, 0x0400, 0),
    (".DOSEG", "DIR_DOSEG", 0x0400, 0x0400, 0), (".386", "DIR_386", 0x0400, 0x0400, 0),
    (".486", "DIR_486", 0x0400, 0x0400, 0), (".586", "DIR_586", 0x0400, 0x0400, 0),
    (".87", "DIR_87", 0x0400, 0x0400, 0), (".187", "DIR_187", 0x0400, 0x0400, 0x0002),
    (".287", "DIR_287", 0x0400, 0x0400, 0x0004), (".387", "DIR_387", 0x0400, 0x0400, 0x0010),
    (".8086", "DIR_8086", 0x0400, 0x0400, 0), (".OPTOFF", "DIR_OPTOFF", 0x0400, 0x0400, 0),
    (".OPTON", "DIR_OPTON", 0x0400, 0x0400, 0), (".286P", "DIR_286P", 0x0400, 0x0400, 0),
    (".386P", "DIR_386P", 0x0400, 0x0400, 0), (".JUMPS", "DIR_JUMPS", 0x0400, 0x0400, 0),
    (".EXIT", "DIR_EXIT", 0x0500, 0x0400, 0), (".X86", "DIR_X86", 0x0400, 0x0400, 0),
    ("%OUT", "DIR_OUT", 0x8000, 0x0400, 0), ("%ERROR", "DIR_ERROR", 0x8000, 0x0400, 0),
    ("LOADALL", "DIR_LOADALL", 0x0400, 0x0400, 0), ("DD", "DIR_DD", 0xF7FF, 0xF7FF, 0),
    (".LIST", "DIR_LIST", 0x0200, 0x0400, 0), ("%TITLE", "DIR_TITLE", 0xF7FF, 0xF7FF, 0),
    ("%PRINT", "DIR_PRINT", 0xF7FF, 0xF7FF, 0), (".PAGE", "DIR_PAGE", 0x0400, 0x0400, 0),
    ("JMPF", "DIR_JMPF", 0x0200, 0x0200, 0), ("ENTER", "DIR_ENTER", 0x0200, 0x0100, 0x0002),
    ("CALLF", "DIR_CALLF", 0x0300, 0x0300, 0), ("STRUCT", "DIR_STRUCT", 0x0400, 0x0400, 0),
    ("ST", "DIR_ST", 0xF7FF, 0xF7FF, 0), (".NORET", "DIR_NORET", 0x0400, 0x0400, 0),
    (".PMODE", "DIR_PMODE", 0x0400, 0x0400, 0), (".RMODE", "DIR_RMODE", 0x0400, 0x0400, 0),
]

# qvasm's flag bits that the conversion reads.
Q_CPU_LEVEL = 0x0FFF
Q_CPU_8086 = 0x0001
Q_CPU_MMX = 0x1000
Q_CPU_NOT_IN_COM = 0x2000
Q_CPU_OPSIZE = 0x4000
Q_CPU_LEAD_0F = 0x8000
Q_CPU_LEAD_9B = 0x10000
Q_CPU_LEAD_DB = 0x20000
Q_CPU_KNOWN = 0xFFFFF  # every bit qvasm defines

CPU_386 = 0x0010
CPU_PFX_ADSIZE = 0x1000
CPU_PFX_OPSIZE = 0x4000

# Rows without operands whose 386 bit means a 32-bit operation (66h).
DWORD_STRING_AND_STACK = {
    "CDQ", "CMPSD", "CWDE", "INSD", "IRETD", "LEAVED", "LODSD", "MOVSD", "OUTSD",
    "POPAD", "POPFD", "PUSHAD", "PUSHFD", "SCASD", "STOSD",
}
# 386 and later instructions that never take 66h.
NO_OPSIZE = {"FS:", "GS:", "ICEBP", "CLTS", "INVD", "WBINVD", "CPUID", "RSM", "RDTSC", "RDMSR",
             "WRMSR", "RDPMC"}


def fail(message):
    sys.stderr.write("derive_table.py: " + message + "\n")
    sys.exit(2)


def read_directive_kinds(header_path):
    kinds = {}
    for m in re.finditer(r"\b(DIR_[A-Z0-9]+)\s*=\s*0x([0-9A-Fa-f]+)", open(header_path).read()):
        kinds[m.group(1)] = int(m.group(2), 16)
    return kinds


def read_qvasm_rows(dump_program):
    """Every row of qvasm's table: dicts with the row number and its columns."""
    if not os.path.isfile(dump_program):
        fail("qvasm's table dump %s is not built (cmake --build build)" % dump_program)
    done = subprocess.run([dump_program], capture_output=True, text=True)
    if done.returncode != 0:
        fail("%s failed: %s" % (dump_program, done.stderr.strip()))
    rows = []
    for number, line in enumerate(done.stdout.splitlines(), 1):
        f = line.split("\t")
        if len(f) != 7 or not all(re.fullmatch(r"0x[0-9A-Fa-f]+", c) for c in f[1:4] + f[5:]) or \
                not f[4].startswith("OP3_"):
            fail("line %d of qvasm's table dump is no row: %s" % (number, line))
        name, opcode, op1, op2, op3, enc, cpu = f
        rows.append(dict(index=len(rows), name=name, opcode=int(opcode, 16), op1=int(op1, 16), op2=int(op2, 16),
                         op3=op3, enc=int(enc, 16), cpu=int(cpu, 16)))
    if not rows:
        fail("qvasm's table dump printed no rows")
    names = [r["name"].encode() for r in rows]
    if names != sorted(names):
        fail("qvasm's table is not sorted by name")
    number = {}
    for r in rows:
        if r["enc"] & 1:
            r["number"] = number.get(r["name"], 0)
            number[r["name"]] = r["number"] + 1
    return rows


def row_ref(q):
    """The name of a qvasm instruction row in the record: its mnemonic and its
    number among the instruction rows of that mnemonic (from 0)."""
    return "%s row %d" % (q["name"], q["number"])


def wide_mask(q):
    return q["op1"] > 0xFFFF or q["op2"] > 0xFFFF


def is_32bit_register_mask(mask):
    # 802h, 808h, 80Ch: EAX or a 32-bit register, not a memory form
    return mask & 0x800 != 0 and mask & 0x0A != 0 and mask & 0x10 == 0


def is_32bit_addressing_mask(mask):
    # 810h, 890h, 898h: a memory operand with 32-bit addressing
    return mask & 0x800 != 0 and mask & 0x10 != 0


def leave_out_reason(q):
    """Why a qvasm instruction row of a shared name has no qvasm16 row, or None."""
    if q["op3"] != "OP3_NONE":
        return "third operand"
    if wide_mask(q):
        return "mask above FFFFh (%Xh, %Xh)" % (q["op1"], q["op2"])
    if q["cpu"] & Q_CPU_MMX:
        return "MMX row"
    if q["cpu"] & (Q_CPU_LEAD_9B | Q_CPU_LEAD_DB):
        return "9Bh or DBh lead byte"
    if q["enc"] & 0x003F00C0:
        return "encoding bits the 16-bit layout lacks (%08Xh)" % q["enc"]
    if q["cpu"] & ~Q_CPU_KNOWN:
        return "unknown processor bits (%Xh)" % q["cpu"]
    return None


def convert_row(q):
    """The qvasm16 columns of a qvasm instruction row, and a note on any choice made."""
    encoding = (q["enc"] & 0x3F) | ((q["enc"] >> 16) & 0xFFC0)
    level = q["cpu"] & Q_CPU_LEVEL
    notes = []
    if level == Q_CPU_8086:
        level = 0
        notes.append("8086 bit dropped (always enabled)")
    operand_size = q["cpu"] & Q_CPU_OPSIZE != 0 or is_32bit_register_mask(q["op1"]) or \
        is_32bit_register_mask(q["op2"]) or \
        (q["op1"] == 0x400 and q["op2"] == 0x400 and q["name"] in DWORD_STRING_AND_STACK)
    if q["name"] in NO_OPSIZE:
        operand_size = False
    address_size = is_32bit_addressing_mask(q["op1"]) or is_32bit_addressing_mask(q["op2"])
    cpu = level | (q["cpu"] & (Q_CPU_NOT_IN_COM | Q_CPU_LEAD_0F))
    if operand_size:
        cpu |= CPU_PFX_OPSIZE
    if address_size:
        cpu |= CPU_PFX_ADSIZE
    if (operand_size or address_size) and level == 0:
        cpu |= CPU_386
        if q["cpu"] & Q_CPU_LEVEL == 0:
            notes.append("386 bit for the 32-bit form")
        else:
            notes = ["8086 bit replaced by the 386 bit of the 32-bit form"]
    return dict(name=q["name"], opcode=q["opcode"], op1=q["op1"], op2=q["op2"], enc=encoding, cpu=cpu), notes


def own(name, opcode, op1, op2, enc, cpu, reason):
    return dict(name=name, opcode=opcode, op1=op1, op2=op2, enc=enc, cpu=cpu, own=reason)


# Rows of qvasm16's own, by name. Each entry: the rows of the name in table
# order, where a string "q:N" stands for the converted N-th instruction row
# of that name in qvasm's table (counted from 0, directive rows not counted)
# and "dir" for the name's directive row. Names not listed take qvasm's
# converted rows as they are.
OWN_ROWS = {
    # RET in a procedure is matched against the procedure's kind in operand 2.
    "RET": [
        own("RET", 0xCB, 0x0400, 0x2000, 0x0001, 0, "RET in a FAR procedure"),
        own("RET", 0xC3, 0x0400, 0x1000, 0x0001, 0, "RET in a NEAR procedure"),
        own("RET", 0xCA, 0x0300, 0x2000, 0x1001, 0, "RET n in a FAR procedure"),
        own("RET", 0xC2, 0x0300, 0x1000, 0x1001, 0, "RET n in a NEAR procedure"),
    ],
    "RETF": [
        own("RETF", 0xCB, 0x0400, 0x0400, 0x0001, 0, "far return"),
        own("RETF", 0xCA, 0x0300, 0x0400, 0x1001, 0, "far return with n: its word by the immediate step"),
    ],
    # The far direct jump with offset and segment as two immediates; ahead of
    # E9h, whose operand-2 mask would take a segment of 1.
    "JMP": [own("JMP", 0xEA, 0x0300, 0x0300, 0x1001, 0, "far direct jump: offset and segment words"),
            "q:0", "q:1", "q:2", "q:3"],
    # The near call to a label takes code labels and NEAR only.
    "CALL": ["q:0", "q:1", "q:2", "q:3",
             own("CALL", 0xE8, 0x1000, 0x0400, 0x0201, 0, "near call to a label: mask 1000h in place of 1090h")],
    # The FAR-label row first, so that a label not yet defined (1080h) takes
    # the same 3-byte row in pass 1 as the code label in pass 2.
    "CALLF": [("q:2", "moved ahead of the FFh /3 rows"), "q:0", "q:1", "dir"],
    "POP": ["q:0", "q:1", "q:2", "q:3",
            own("POP", 0x0F, 0x0020, 0x0400, 0x0001, 0, "POP CS")],
    # PUSH imm8 writes its byte by the ModRM step, PUSH imm16 its word by the
    # address-word step (operand 2 is absent and carries operand 1's value).
    "PUSH": ["q:0", "q:1", "q:2", "q:3",
             own("PUSH", 0x6A, 0x8000, 0x0400, 0x0081, 0x0002, "signed byte written by the ModRM step"),
             own("PUSH", 0x68, 0x0200, 0x0400, 0x4001, 0x0002, "word written by the address-word step")],
    "FLD": [own("FLD", 0xC0, 0x0008, 0x0400, 0x0003, 0x0100, "FLD ST(i): D9h C0h+i")],
    # IMUL reg,imm8 with two operands: the constant keeps operand 1's register
    # code, which fills the reg field. In the place of qvasm's first 6Bh row.
    "IMUL": ["q:0", "q:1", "q:2", "q:3", "q:4", "q:5", "q:6", "q:7",
             own("IMUL", 0x6B, 0x0008, 0x8000, 0x0C01, 0x0002, "IMUL reg16,imm8 with two operands"),
             "q:rest"],
    # The pop into a memory word, the counterpart of PUSHB's memory form.
    "POPB": [own("POPB", 0x8F, 0x0090, 0x0400, 0x0081, 0, "POPB mem: 8Fh /0, as POPW's 16-bit form")],
    "LLDT": [own("LLDT", 0x00, 0x0008, 0x0400, 0x0091, 0x8010, "LLDT reg16: 0Fh 00h /2, as SLDT reg16")],
}


def merge_accumulator_rows(rows):
    """AL,imm8 followed by AX,imm of the same opcode become one AL/AX,imm row
    with the w bit, whose immediate mask is the AX row's: AL with a value
    beyond a byte then takes the row and gets the range check of the byte
    immediate, as every other byte immediate does."""
    out = []
    i = 0
    while i < len(rows):
        a = rows[i]
        b = rows[i + 1] if i + 1 < len(rows) else None
        if b is not None and "q" in a and "q" in b and a["opcode"] == b["opcode"] and \
                (a["op1"], a["op2"], a["enc"], a["cpu"]) == (0x0001, 0x0100, 0x1005, 0) and \
                (b["op1"], b["op2"], b["enc"], b["cpu"]) == (0x0002, 0x0300, 0x1005, 0):
            merged = dict(b)
            merged["op1"] = 0x0003
            merged["source"] = "qvasm %s rows %d+%d merged (AL,imm and AX,imm as one AL/AX,imm row)" % (
                a["name"], a["q"]["number"], b["q"]["number"])
            merged["merged"] = (a["q"], b["q"])
            out.append(merged)
            i += 2
        else:
            out.append(a)
            i += 1
    return out


# The classes of the 32-bit registers: EAX, and ECX to EDI (register or
# memory, 16-bit register, 32-bit).
REGISTER_32_CLASSES = (0x081A, 0x0818)


def operand_matches(mask, cls):
    """The mask test of the table search for one operand."""
    return (mask & 0xF7FF) & (cls & 0xF7FF) != 0 and (mask & 0x800) == (cls & 0x800)


def first_row_taking(rows, op1, op2):
    return next((i for i, r in enumerate(rows) if operand_matches(r["op1"], op1) and operand_matches(r["op2"], op2)),
                None)


# Names whose row with a 32-bit memory mask takes a 32-bit register too but
# has no two-register form: the operand there is memory only, or narrower.
NO_TWO_REGISTER_FORM = {
    "LEA": "its source is an address: memory only",
    "MOVSXB": "its source is a byte", "MOVZXB": "its source is a byte",
    "MOVSXW": "its source is a word", "MOVZXW": "its source is a word",
}


def without_adsize(mask):
    """A 32-bit memory mask as the 32-bit register mask of the same place."""
    return 0x0808 if is_32bit_addressing_mask(mask) else mask


def register_rows_ahead(rows, left_out_names):
    """A 32-bit addressing mask (810h, 890h, 898h) takes a 32-bit register
    too, whose class has the register-or-memory bit. qvasm chooses its
    prefixes from the operands; here they are the row's, so a statement of
    two 32-bit registers that a row with 67h takes would get a useless 67h.
    A later row of the same opcode and encoding that takes the registers
    without 67h is moved ahead of that row; where the name has none, the
    row's two-register form (808h in place of the memory mask, without 67h)
    is put before it, unless the operand there is memory only or narrower."""
    rows = list(rows)
    for x in list(rows):
        if x["cpu"] & CPU_PFX_ADSIZE or not x["enc"] & 1:
            continue
        for op1 in REGISTER_32_CLASSES:
            for op2 in REGISTER_32_CLASSES:
                if not (operand_matches(x["op1"], op1) and operand_matches(x["op2"], op2)):
                    continue
                at = first_row_taking(rows, op1, op2)
                y = rows[at]
                if y is x or not y["cpu"] & CPU_PFX_ADSIZE or (y["opcode"], y["enc"]) != (x["opcode"], x["enc"]) or \
                        (y["cpu"] & ~CPU_PFX_ADSIZE) != x["cpu"]:
                    continue
                rows.remove(x)
                rows.insert(at, x)
                x["source"] += " (moved ahead of the row with 67h that took two 32-bit registers)"
    for op1 in REGISTER_32_CLASSES:
        for op2 in REGISTER_32_CLASSES:
            at = first_row_taking(rows, op1, op2)
            if at is None:
                continue
            y = rows[at]
            if not y["enc"] & 1 or not y["cpu"] & CPU_PFX_ADSIZE or 0x0400 in (y["op1"], y["op2"]):
                continue
            if y["name"] in NO_TWO_REGISTER_FORM:
                left_out_names.add(y["name"])
                continue
            twin = dict(y)
            twin.pop("q", None)
            twin["op1"], twin["op2"] = without_adsize(y["op1"]), without_adsize(y["op2"])
            twin["cpu"] = y["cpu"] & ~CPU_PFX_ADSIZE
            twin["source"] = "two-register form of qvasm %s (808h in place of the 32-bit memory mask, " \
                             "without 67h)" % row_ref(y["q"])
            rows.insert(at, twin)
    return rows


def derive(dump_program):
    q_rows = read_qvasm_rows(dump_program)
    names = NAMES
    if len(names) != 427 or len(set(names)) != 427:
        fail("the name list does not hold 427 names")
    if [n.encode() for n in names] != sorted(n.encode() for n in names):
        fail("the name list is not in byte order")
    directives = {d[0]: d for d in DIRECTIVES}
    if len(directives) != 50:
        fail("the directive list does not hold 50 rows")
    by_name = {}
    for q in q_rows:
        by_name.setdefault(q["name"], []).append(q)

    table = []   # rows: dict with the columns and "source" text
    without_twin = set()  # names of NO_TWO_REGISTER_FORM that have a row for it
    left_out = []
    for name in names:
        q_instr = [q for q in by_name.get(name, []) if q["enc"] & 1]
        kept = []  # converted qvasm instruction rows in order, None where left out
        for q in q_instr:
            reason = leave_out_reason(q)
            if reason:
                left_out.append((q, reason))
                kept.append(None)
                continue
            row, notes = convert_row(q)
            row["source"] = "qvasm " + row_ref(q)
            if notes:
                row["source"] += " (" + "; ".join(notes) + ")"
            row["q"] = q
            kept.append(row)
        directive_row = None
        if name in directives:
            d = directives[name]
            directive_row = dict(name=name, opcode=d[1], op1=d[2], op2=d[3], enc=0, cpu=d[4],
                                 source="own: directive row")
        plan = OWN_ROWS.get(name)
        rows = []
        if plan is None:
            rows = [r for r in kept if r is not None]
            if directive_row:
                rows.append(directive_row)
        else:
            used = set()
            for item in plan:
                if item == "dir":
                    rows.append(directive_row)
                elif item == "q:rest":
                    for i, r in enumerate(kept):
                        if i not in used and r is not None:
                            rows.append(r)
                            used.add(i)
                elif isinstance(item, (str, tuple)):
                    key, note = (item, None) if isinstance(item, str) else item
                    i = int(key[2:])
                    if kept[i] is None:
                        fail("%s: planned row %s was left out" % (name, key))
                    if note:
                        kept[i]["source"] += " (" + note + ")"
                    rows.append(kept[i])
                    used.add(i)
                else:
                    r = dict(item)
                    r["source"] = "own: " + r.pop("own")
                    rows.append(r)
            for i, r in enumerate(kept):
                if r is not None and i not in used:
                    left_out.append((r["q"], "replaced by a row of qvasm16's own"))
            if directive_row and directive_row not in rows:
                fail("%s: its directive row is not placed" % name)
        rows = merge_accumulator_rows(rows)
        rows = register_rows_ahead(rows, without_twin)
        if not rows:
            fail("%s: no row" % name)
        table.extend(rows)
    # qvasm's directive rows of shared names are replaced by the directive
    # list; one with a mask above FFFFh is left out as any such row
    for q in q_rows:
        if not q["enc"] & 1 and q["name"] in set(names) and not wide_mask(q):
            if q["name"] not in directives:
                fail("qvasm directive %s is an instruction here" % q["name"])
    for name in sorted(set(NO_TWO_REGISTER_FORM) - without_twin):
        fail("%s: listed without a two-register form, but no row of it takes two 32-bit registers" % name)
    return table, left_out, q_rows


def format_row(r):
    opcode = r["opcode"] if isinstance(r["opcode"], str) else "0x%02X" % r["opcode"]
    return 'FORM(%-10s %-12s 0x%04X, 0x%04X, 0x%04X, 0x%04X)' % (
        '"%s",' % r["name"], opcode + ",", r["op1"], r["op2"], r["enc"], r["cpu"])


INC_HEADER = """\
// mnemonic_table.inc: the rows of qvasm16's mnemonic table, in table order.
// Generated by tests/assembler16/table/derive_table.py, do not edit; the
// source of every row is listed in tests/assembler16/table/derivation.txt.
//
// FORM(name, opcode, op1, op2, encoding, cpu)
//   name      mnemonic or directive, upper case, at most 7 characters
//   opcode    opcode byte (after the lead byte 0Fh or D9h); for a directive
//             row its DirectiveKind (DIR_...)
//   op1, op2  OperandClass masks the operands must meet: an operand passes
//             when it shares a class other than 800h (CLASS_32) with the mask
//             and agrees with it on 800h; 400h is "none" (also the constant 1)
//   encoding  EncodingFlags: 1 instruction, 2 add symbol value, 4 w bit,
//             38h /digit x 8, 40h register in opcode, 80h ModRM /digit,
//             100h rel8, 200h rel16, 400h ModRM reg, 800h imm8, 1000h imm,
//             2000h reg from operand 1, 4000h address word, 8000h CL adds 2;
//             0 on directive rows
//   cpu       CpuPrefixFlags: 0FFFh the processor bit the row needs (0F00h:
//             a coprocessor, lead byte D9h), 1000h 67h, 2000h not in a .COM
//             image, 4000h 66h, 8000h lead byte 0Fh
"""


def write_outputs(table, left_out, check):
    inc = INC_HEADER
    letter = None
    for r in table:
        first = r["name"][0]
        group = first if first.isalpha() else "directives" if first in "%." else first
        if group != letter:
            letter = group
            inc += "\n// ---- %s ----\n" % group
        inc += format_row(r) + "\n"
    record = ("# derivation.txt: the source of every row of qvasm16's mnemonic table.\n"
              "# Generated by derive_table.py, do not edit.\n"
              "# row <n> <name> <opcode> <op1> <op2> <encoding> <cpu> <- qvasm <name> row <m> | own: <reason>\n"
              "# A qvasm row is named by its mnemonic and its number among the instruction rows\n"
              "# of that mnemonic in qvasm's table, from 0 (directive rows not counted).\n"
              "# After the rows: qvasm's instruction rows of the shared names that are left out.\n")
    for i, r in enumerate(table):
        opcode = r["opcode"] if isinstance(r["opcode"], str) else "%02X" % r["opcode"]
        record += "row %3d %-8s %-11s %04X %04X %04X %04X <- %s\n" % (
            i, r["name"], opcode, r["op1"], r["op2"], r["enc"], r["cpu"], r["source"])
    for q, reason in left_out:
        record += "left out qvasm %-8s row %2d %02X %X %X %s %08X %X: %s\n" % (
            q["name"], q["number"], q["opcode"], q["op1"], q["op2"], q["op3"], q["enc"], q["cpu"], reason)
    differ = False
    for path, text in ((INC_PATH, inc), (RECORD_PATH, record)):
        old = open(path).read() if os.path.exists(path) else None
        if check:
            if old != text:
                sys.stderr.write("derive_table.py: %s is not what the derivation gives\n" % path)
                differ = True
        elif old != text:
            with open(path, "w") as f:
                f.write(text)
    return differ


def summary(table):
    buckets = [0, 0, 0, 0]
    directives = [0, 0, 0, 0]
    levels = {}
    for r in table:
        c = r["name"][0]
        b = 0 if c < "H" else 1 if c < "M" else 2 if c < "S" else 3
        if r["enc"] & 1:
            buckets[b] += 1
        else:
            directives[b] += 1
        level = r["cpu"] & Q_CPU_LEVEL
        levels[level] = levels.get(level, 0) + 1
    out = "rows %d: instructions per bucket %s, directives %s\n" % (len(table), buckets, directives)
    out += "levels: " + ", ".join("%Xh %d" % (k, levels[k]) for k in sorted(levels)) + "\n"
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--qvasm-table-dump", default=QVASM_TABLE_DUMP)
    args = parser.parse_args()
    table, left_out, _ = derive(args.qvasm_table_dump)
    sys.stdout.write(summary(table))
    if write_outputs(table, left_out, args.check):
        sys.exit(1)


if __name__ == "__main__":
    main()
