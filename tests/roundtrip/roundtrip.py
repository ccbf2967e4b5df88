#!/usr/bin/env python3
"""Round trip: .COM programs assembled by qvasm disassemble, with qvdisasm, to
the instructions they were assembled from.

The programs: the instruction fixtures of the assembler's tests (each in
16-bit code and, with a .PMODE line put in front, in 32-bit code; lines the
assembler refuses are blanked), the golden cases whose target is a .COM image,
and the programs in examples/. Each is assembled with a listing (/x), which
maps the bytes to the source lines. The image is then disassembled from the
address of each run of instruction lines (/e0x skip, /o0x origin, /b or /B by
the line's .PMODE/.RMODE mode), and for every instruction line:

  - the disassembly has an instruction starting at the line's address and the
    next one starting where the line's bytes end (a line that assembles to a
    wait form gives "fwait" and the instruction: two);
  - its mnemonic and operands equal the source's after NORMALISATION below.

Lines holding data or directives are not compared (DB, DW, .START, PROC ...:
whatever is no instruction of the assembler's table). Prefix lines (LOCK,
REP..., ES: ...) join the instruction of the next line, as the disassembler
shows them. Lines where the two programs' notations differ by intent are in
KNOWN_DIFFERENCES with the reason; such a line is counted, not compared.

  roundtrip.py --qvasm build/bin/qvasm --qvdisasm build/bin/qvdisasm --root .
  [-v] prints every compared pair.
"""
import argparse
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile

# ---------------------------------------------------------------------------
# Normalisation tables
# ---------------------------------------------------------------------------

# Source mnemonic (lower case) -> the name the disassembler prints for the
# same opcode. Applied to the whole name, or to the name without its size
# letter (SALW -> shlw).
NAME_ALIASES = {
    # conditions: the disassembler has one name per condition code
    "je": "jz", "jne": "jnz", "jc": "jb", "jnae": "jb", "jae": "jnb",
    "jnc": "jnb", "jna": "jbe", "jnbe": "ja", "jnge": "jl", "jge": "jnl",
    "jng": "jle", "jnle": "jg", "jpe": "jp", "jpo": "jnp",
    "loopz": "loope", "loopnz": "loopne",
    "sete": "setz", "setne": "setnz", "setc": "setb", "setnae": "setb",
    "setae": "setnb", "setnc": "setnb", "setna": "setbe", "setnbe": "seta",
    "setnge": "setl", "setge": "setnl", "setng": "setle", "setnle": "setg",
    "setpe": "setp", "setpo": "setnp",
    "cmove": "cmovz", "cmovne": "cmovnz", "cmovb": "cmovc", "cmovnae": "cmovc",
    "cmovae": "cmovnc", "cmovnb": "cmovnc", "cmovbe": "cmovna",
    "cmovnbe": "cmova", "cmovnge": "cmovl", "cmovge": "cmovnl",
    "cmovng": "cmovle", "cmovnle": "cmovg", "cmovpe": "cmovp",
    "cmovpo": "cmovnp",
    "fcmovb": "fcmovc", "fcmovnb": "fcmovnc", "fcmovbe": "fcmovna",
    "fcmovnbe": "fcmova",
    # D9 EB carries this name in the disassembler's x87 map
    "fldpi": "fldlpi",
    # shifts: SAL is SHL
    "sal": "shl",
    # jumps and calls: the dialect's distance names
    "jmps": "jmp", "jmpn": "jmp", "jmpf": "jmpf", "calln": "call",
    "calld": "callf",
    # others spelt differently
    "int3": "int", "xlatb": "xlat", "wait": "fwait", "cmpx8b": "cmpxchg8b",
    "repe": "rep", "repz": "rep", "repnz": "repne",
    # no-wait x87 forms: the disassembler gives the opcode the plain name and
    # shows the wait of the other form as an fwait of its own
    "fnclex": "fclex", "fninit": "finit", "fnsave": "fsave", "fnstcw": "fstcw",
    "fnstenv": "fstenv", "fnstsw": "fstsw",
}

# Size letters the source puts after a mnemonic, by the disassembler's size
# word; "word far" and "dword far" are the far (F) forms.
SIZE_WORDS = [("word far ", "f"), ("dword far ", "f"), ("byte ", "b"),
              ("word ", "w"), ("dword ", "d"), ("qword ", "q")]

# Mnemonics whose size letter in the source the disassembler shows by no
# size word: the operand's size is fixed by the instruction or shown by the
# other operand's register.
SIZE_NOT_SHOWN = {"movzx", "movsx", "lgdt", "lidt", "sgdt", "sidt", "fstsw",
                  "fldcw", "fstenv", "fldenv", "push", "invlpg", "lldt",
                  "sldt", "ltr", "str", "verr", "verw"}

# Operands the source leaves out and the disassembler prints.
DEFAULT_OPERANDS = {"aad": ["10"], "aam": ["10"], "int": ["3"]}

# Operands the source writes and the disassembler leaves out (implied by the
# opcode).
IMPLIED_OPERANDS = {"fstsw": ["ax"], "xlat": None}

# Names of one operand size whose other size the disassembler shows only as
# ".opsize" before the name: source name -> (name shown, its operand size).
OPSIZE_NAMES = {"iret": ("iret", 16), "iretd": ("iret", 32), "leave": ("leave", 16),
                "leaved": ("leave", 32), "pushd": ("push", 32), "pushw": ("push", 16)}

# Mnemonics whose two operands may stand in either order.
SYMMETRIC = {"xchg", "test"}

# Instructions a line expands to before or after the one it names: the pops
# of a PROC's USES list before its RET, and the NOP after POPAD (.POPADBUG).
EPILOGUE = re.compile(r"^(pop|popa|popad|popf|popfd|nop)$")

PREFIX_NAMES = {"lock", "rep", "repe", "repz", "repne", "repnz"}
SEGMENT_NAMES = ["es", "cs", "ss", "ds", "fs", "gs"]
REG8 = ["al", "cl", "dl", "bl", "ah", "ch", "dh", "bh"]
REG16 = ["ax", "cx", "dx", "bx", "sp", "bp", "si", "di"]
REG32 = ["eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"]
OTHER_REGS = (["cr%d" % i for i in range(8)] + ["dr%d" % i for i in range(8)] +
              ["mm%d" % i for i in range(8)] + ["xmm%d" % i for i in range(8)] +
              ["st%d" % i for i in range(8)])
REGISTERS = set(REG8 + REG16 + REG32 + SEGMENT_NAMES + OTHER_REGS)
BRANCHES = re.compile(r"^(j[a-z]+|loop[a-z]*|call)$")

# Lines whose two notations differ by intent: (mnemonic regex, mode or None,
# reason). A matching line is counted under its reason and not compared.
KNOWN_DIFFERENCES = [
    (r"umov\b.*", None, "UMOV (0F 10-13 of the 386) is read as the SSE moves of the "
                        "later maps the disassembler decodes"),
    (r"ud0\b.*", None, "0F FF has no row in the disassembler's 0F map: listed as db"),
    (r"ud1\b.*", None, "0F B9 is a group without instructions in the disassembler's "
                       "maps: listed as db"),
    (r"icebp\b.*", None, "F1 is invalid in the disassembler's one-byte map: listed as db"),
    (r"pushb \[.*", None, "PUSHB with a memory operand pushes a word (FF /6): "
                          "the disassembler says push word"),
    (r"(lmsw|smsw|lldt|sldt|ltr|str|verr|verw|arpl|invlpg)w? .*", 32,
     "an operand-size prefix the assembler puts before a 16-bit form in 32-bit "
     "code, on a row that takes none, is printed as .opsize"),
    (r"lmsw e[a-z]+", 16, "LMSW of a 32-bit register: its operand-size prefix is printed "
                          "as .opsize"),
    (r"(in|out) (al,dx|dx,al)", 32, "IN and OUT of AL through DX get an operand-size "
                                    "prefix in 32-bit code, printed as .opsize"),
    (r"imul .*\[.*\],.*", None, "6B (IMUL r,r/m,imm8) does not take a 67h prefix: it is "
                                "printed as .adsize"),
    (r"mov (al|ax|eax),\[[0-9a-f]{5,}h\]", None, "a moffs row does not take a 67h prefix: "
                                                "it is printed as .adsize"),
    (r"xadd .*e[a-z]{2}.*", 16, "66 0F C1 is the 66h map's XADD, which takes the prefix: "
                               "the operands stay 16-bit"),
    (r"(bt|bts|btr|btc) ax,ebx", None, "BT with a 16-bit r/m and a 32-bit register: the "
                                      "assembler gives the 32-bit form"),
    (r"(lsl|lar) e[a-z]+,e[a-z]+", None, "LSL and LAR read a 16-bit selector: the "
                                        "disassembler names the 16-bit register"),
    (r"mov ax,12345h", None, "a MOV of AX with an immediate above FFFFh is made a 32-bit "
                             "move"),
    (r"mov ax,\[sizeof\(.*\)\]", None, "[SIZEOF(...)] is a constant: an immediate"),
]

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


def split_statement(text):
    """Returns (mnemonic, operand text) of a source line, label and comment
    taken off."""
    code = strip_comment(text)
    if not code.strip():
        return "", ""
    if not code[0].isspace() and code[0] not in ".%":
        word = code.split(None, 1)
        code = word[1] if len(word) > 1 else ""
    words = code.split(None, 1)
    if not words:
        return "", ""
    mnemonic = words[0]
    if mnemonic.endswith(":") and mnemonic.lower()[:-1] not in SEGMENT_NAMES:
        words = words[1].split(None, 1) if len(words) > 1 else [""]
        mnemonic = words[0]
    return mnemonic.lower(), (words[1].strip() if len(words) > 1 else "")


def strip_comment(line):
    quote = None
    for i, c in enumerate(line):
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"":
            quote = c
        elif c == ";":
            return line[:i]
    return line


def instruction_names(table_path):
    """The instruction mnemonics of the assembler's table (its directive rows
    carry a DIR_ kind in place of an opcode)."""
    names = set()
    with open(table_path, encoding="latin-1") as f:
        for match in re.finditer(r'^\s*\{"([^"]+)",\s*(\w+)', f.read(), re.M):
            if not match.group(2).startswith("DIR_"):
                names.add(match.group(1).lower())
    names.update(["jmpf", "callf", "enter", "ret", "retf", "retn"])
    return names


def assemble(qvasm, directory, command, listing_name=None):
    """Runs qvasm; returns (listing path or None, stdout)."""
    result = subprocess.run(command, cwd=directory, capture_output=True, timeout=60,
                            env=dict(os.environ, QVASM=""))
    return result.stdout.decode("latin-1")


# ---------------------------------------------------------------------------
# Disassembling
# ---------------------------------------------------------------------------

def disassemble(qvdisasm, directory, image, skip, origin, mode):
    """Returns [(offset, byte count, text)] of the image from skip on."""
    command = [qvdisasm, image, "/e0x%X" % skip, "/o0x%X" % origin, "/B" if mode == 32 else "/b"]
    result = subprocess.run(command, cwd=directory, capture_output=True, timeout=60,
                            env=dict(os.environ, QVDISASM=""))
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
# Operands
# ---------------------------------------------------------------------------

def split_operands(text):
    out, depth, quote, current = [], 0, None, ""
    for c in text:
        if quote:
            current += c
            if c == quote:
                quote = None
            continue
        if c in "'\"":
            quote = c
        elif c in "[(":
            depth += 1
        elif c in "])":
            depth -= 1
        elif c == "," and depth == 0:
            out.append(current.strip())
            current = ""
            continue
        current += c
    if current.strip():
        out.append(current.strip())
    return out


NUMBER = re.compile(r"^(?:([0-9][0-9A-F]*)H|0X([0-9A-F]+)|([01]+)B|([0-9]+))$")


def source_value(text, symbols, address):
    """Value of a source expression, or None when it is beyond this small
    evaluator (numbers, symbols, $, + - * and parentheses)."""
    text = text.strip().upper()
    if text.startswith("!"):
        try:
            return struct.unpack("<I", struct.pack("<f", float(text[1:])))[0]
        except (ValueError, OverflowError):
            return None
    pieces = []
    for token in re.findall(r"[0-9A-Z_@$?.]+|'[^']*'|\S", text):
        if token in "+-*()":
            pieces.append(token)
            continue
        if token == "$":
            pieces.append(str(address))
            continue
        if token.startswith("'") and len(token) == 3:
            pieces.append(str(ord(token[1])))
            continue
        match = NUMBER.match(token)
        if match:
            if match.group(1):
                pieces.append(str(int(match.group(1), 16)))
            elif match.group(2):
                pieces.append(str(int(match.group(2), 16)))
            elif match.group(3):
                pieces.append(str(int(match.group(3), 2)))
            else:
                pieces.append(str(int(match.group(4))))
            continue
        if token in symbols:
            pieces.append(str(symbols[token]))
            continue
        return None
    try:
        return int(eval("".join(pieces), {"__builtins__": {}}, {}))
    except Exception:
        return None


class Operand:
    """kind: reg, mem, num. For mem: segment, registers (name, scale), disp.
    For num: value and the width it is compared in (0: any of 16, 32)."""

    def __init__(self, kind, **fields):
        self.kind = kind
        self.__dict__.update(fields)

    def __repr__(self):
        return "%s%r" % (self.kind, {k: v for k, v in self.__dict__.items() if k != "kind"})


def parse_memory(text, segment, symbols, address):
    """The dialect's scale belongs to the index, the second register of the
    address, wherever it is written ([ESI*4+EBX] is ESI plus EBX*4)."""
    registers, terms, scale = [], [], 1
    text = re.sub(r"[\[\]]+", "+", text.lower()).strip("+")
    for sign, term in re.findall(r"([+-]?)([^+-]+)", text):
        term = term.strip()
        scale_match = re.match(r"^(e?[a-z]{2})\*([1248])$", term)
        if term in REGISTERS:
            registers.append(term)
        elif scale_match and scale_match.group(1) in REGISTERS:
            registers.append(scale_match.group(1))
            scale = int(scale_match.group(2))
        else:
            terms.append(sign + term)
    if len(registers) == 2 and registers[1] == "esp":
        registers.reverse()  # ESP is never an index
    if len(registers) == 1 and scale > 1 or len(registers) == 2:
        registers = [(r, scale if i == len(registers) - 1 else 1) for i, r in enumerate(registers)]
    else:
        registers = [(r, 1) for r in registers]
    disp = 0
    if terms:
        disp = source_value("".join(terms), symbols, address)
    return Operand("mem", segment=segment, registers=registers, disp=disp)


def parse_source_operand(text, symbols, address):
    text = text.strip()
    lower = text.lower()
    for word in ("short ", "near ", "ptr "):
        lower = lower.replace(word, "")
    lower = lower.strip()
    match = re.match(r"^st\s*\(\s*([0-7])\s*\)$", lower)
    if match:
        return Operand("reg", name="st" + match.group(1))
    if lower == "st":
        return Operand("reg", name="st0")
    if lower in REGISTERS:
        return Operand("reg", name=lower)
    match = re.match(r"^(?:([a-z]{2}):)?\s*(.*)$", lower)
    segment = None
    rest = lower
    if match and match.group(1) in SEGMENT_NAMES:
        segment, rest = match.group(1), match.group(2)
    if "[" in rest:
        return parse_memory(rest, segment, symbols, address)
    return Operand("num", value=source_value(text, symbols, address), width=None,
                   name=text)


DISASM_NUMBER = re.compile(r"^(?:([+-])0x([0-9A-F]+)|([0-9A-F]+)h)$")


def disasm_number(text, branch, mode):
    match = DISASM_NUMBER.match(text)
    if not match:
        return None
    if match.group(1):
        value = int(match.group(2), 16)
        return Operand("num", value=-value if match.group(1) == "-" else value, width=0)
    digits = match.group(3)
    if branch:
        width = mode
    else:
        width = {2: 8, 3: 8, 4: 16, 5: 16, 8: 32, 9: 32}.get(len(digits), 32)
    return Operand("num", value=int(digits, 16), width=width)


def parse_disasm_operand(text, branch, mode):
    """Returns a list: a far pointer gives two numbers (offset, segment), as
    the source writes them."""
    match = re.match(r"^([0-9A-F]+h):([0-9A-F]+h)$", text)
    if match:
        return [disasm_number(match.group(2), False, mode), disasm_number(match.group(1), False, mode)]
    if text in REGISTERS:
        return [Operand("reg", name=text)]
    match = re.match(r"^(?:([a-z]{2}):)?\[(.*)\]$", text)
    if match:
        registers, disp = [], 0
        for sign, term in re.findall(r"([+-]?)([^+-]+)", match.group(2)):
            scale_match = re.match(r"^([a-z]+)\*([1248])$", term)
            if term in REGISTERS:
                registers.append((term, 1))
            elif scale_match:
                registers.append((scale_match.group(1), int(scale_match.group(2))))
            else:
                number = disasm_number(term, False, mode)
                if number is None:
                    return [None]
                disp += -number.value if sign == "-" else number.value
        return [Operand("mem", segment=match.group(1), registers=registers, disp=disp)]
    return [disasm_number(text, branch, mode)]


def default_segment(registers):
    base = registers[0][0] if registers else ""
    return "ss" if base in ("bp", "ebp", "esp") else "ds"


def same_operand(source, disasm, mode):
    """None when equal, else what differs."""
    if disasm is None:
        return "operand not read"
    if source.kind == "num" and disasm.kind == "mem" and source.value is not None:
        source = Operand("mem", segment=None, registers=[], disp=source.value)
    if source.kind != disasm.kind:
        return "kind %s/%s" % (source.kind, disasm.kind)
    if source.kind == "reg":
        return None if source.name == disasm.name else "register"
    if source.kind == "mem":
        if sorted(source.registers) != sorted(disasm.registers):
            return "address registers"
        seg_s = source.segment or default_segment(disasm.registers)
        seg_d = disasm.segment or default_segment(disasm.registers)
        if seg_s != seg_d:
            return "segment"
        if source.disp is None:
            return None
        wide = any(r[0].startswith("e") for r in source.registers) or mode == 32 and not source.registers
        modulus = 1 << (32 if wide else 16)
        return None if (source.disp - disasm.disp) % modulus == 0 else "displacement"
    if source.value is None:
        return None
    widths = [disasm.width] if disasm.width else [16, 32]
    if any((source.value - disasm.value) % (1 << w) == 0 for w in widths):
        return None
    return "value"


# ---------------------------------------------------------------------------
# Instructions
# ---------------------------------------------------------------------------

class Disassembled:
    def __init__(self, text, mode):
        self.prefixes = []
        text = text.replace("\t", " ").strip()
        # the prefix words: ".opsize ", ".adsize ", "lock ", "rep  ", "repne "
        while True:
            word = text.split(None, 1)
            if word and word[0] in (".opsize", ".adsize", "lock", "rep", "repne") and len(word) > 1:
                self.prefixes.append(word[0])
                text = word[1].strip()
            else:
                break
        words = text.split(None, 1)
        self.mnemonic = words[0] if words else ""
        operand_text = words[1] if len(words) > 1 else ""
        self.size_letter = None
        pieces = split_operands(operand_text)
        for i, piece in enumerate(pieces):
            for word, letter in SIZE_WORDS:
                if piece.startswith(word):
                    piece = piece[len(word):]
                    if self.size_letter is None:
                        self.size_letter = letter
                    break
            pieces[i] = piece
        branch = bool(BRANCHES.match(self.mnemonic))
        self.operands = []
        for piece in pieces:
            self.operands += parse_disasm_operand(piece, branch, mode)
            if re.match(r"^[0-9A-F]+h:[0-9A-F]+h$", piece):
                self.size_letter = "f"
        self.text = operand_text


def canonical_name(name):
    if name in NAME_ALIASES:
        return NAME_ALIASES[name]
    return name


def names_agree(source_name, disasm):
    """The source's name with its size letter against the disassembler's name
    and size word."""
    mnemonic, letter = disasm.mnemonic, disasm.size_letter
    forms = {mnemonic}
    if letter:
        forms.add(mnemonic + letter)
    wanted = {canonical_name(source_name)}
    if source_name[-1:] in "bwdqf" and len(source_name) > 2:
        wanted.add(canonical_name(source_name[:-1]) + source_name[-1])
    if forms & wanted:
        return True
    if letter is None and mnemonic in SIZE_NOT_SHOWN:
        return any(w[:-1] == mnemonic for w in wanted)
    return False


def compare(unit, dis_texts, symbols):
    """None when the unit's source agrees with its disassembly, else what
    differs."""
    mode = unit.mode
    name, operand_text = unit.mnemonic, unit.operand_text
    if name == "jcxz" and mode == 32:
        # E3 without 67h in 32-bit code: the disassembler reads it as jecxz
        name = "jecxz"
    expected_prefixes = {canonical_name(p) for p in unit.prefixes if p in PREFIX_NAMES}
    segment = next((p for p in unit.prefixes if p in SEGMENT_NAMES), None)
    texts = list(dis_texts)
    if len(texts) > 1:
        first = Disassembled(texts[0], mode)
        if first.mnemonic == "fwait" and len(texts) == 2 and canonical_name(name).startswith("f"):
            texts = texts[1:]
        elif name == "popad" and Disassembled(texts[-1], mode).mnemonic == "nop" and len(texts) == 2:
            texts = texts[:1]
        elif name in ("ret", "retf", "retn", "iret", "iretd") and all(
                EPILOGUE.match(Disassembled(t, mode).mnemonic) for t in texts[:-1]):
            texts = texts[-1:]
        else:
            return "instruction count"
    disasm = Disassembled(texts[0], mode)
    prefixes = list(disasm.prefixes)
    if name in OPSIZE_NAMES and ".opsize" in prefixes:
        shown, size = OPSIZE_NAMES[name]
        if size == mode:
            return "operand-size prefix"
        prefixes.remove(".opsize")
        name = shown
    elif name in OPSIZE_NAMES:
        shown, size = OPSIZE_NAMES[name]
        if size != mode and shown != "push":
            return "operand-size prefix"
        name = shown
    if {p for p in prefixes if p in ("lock", "rep", "repne")} != expected_prefixes:
        return "prefixes"
    sources = [parse_source_operand(t, symbols, unit.address) for t in split_operands(operand_text)]
    base = canonical_name(name)
    if base in IMPLIED_OPERANDS:
        implied = IMPLIED_OPERANDS[base]
        if base == "xlat" and sources and sources[0].kind == "mem":
            wide = any(r[0].startswith("e") for r in sources[0].registers)
            if (32 if wide else 16) != mode:
                if ".adsize" not in prefixes:
                    return "address-size prefix"
                prefixes.remove(".adsize")
        sources = [] if implied is None or split_operands(operand_text.lower()) == implied else sources
    if any(p in (".opsize", ".adsize") for p in prefixes):
        return "a size prefix printed as a word"
    if not names_agree(name, disasm):
        return "mnemonic"
    if not sources and base in DEFAULT_OPERANDS:
        sources = [parse_source_operand(t, symbols, unit.address) for t in DEFAULT_OPERANDS[base]]
    if segment:
        memory = [s for s in sources if s.kind == "mem"]
        if memory:
            memory[0].segment = segment
    operands = disasm.operands
    if name.startswith("f"):
        operands = x87_operands(sources, operands)
    if base == "imul" and len(sources) == 2 and len(operands) == 3 and sources[1].kind == "num":
        sources = [sources[0]] + sources
    if base in SYMMETRIC and len(sources) == 2 and len(operands) == 2 and None not in operands:
        if [o.kind for o in sources] != [o.kind for o in operands] or (
                sources[0].kind == "reg" and sources[0].name == getattr(operands[1], "name", None)):
            sources = sources[::-1]
    if base == "mov" and any(getattr(o, "name", None) in SEGMENT_NAMES for o in sources):
        sources = [general_register(o) for o in sources]
        operands = [general_register(o) for o in operands]
    if base in ("ret", "retf") and len(sources) > 1:
        sources = sources[:1]
    if len(sources) != len(operands):
        return "operand count %d/%d" % (len(sources), len(operands))
    for source, operand in zip(sources, operands):
        why = same_operand(source, operand, mode)
        if why:
            return why
    return None


def general_register(operand):
    """A general register by its number alone: a segment-register move names
    it by the operand size."""
    if operand is not None and operand.kind == "reg":
        for names in (REG16, REG32):
            if operand.name in names:
                return Operand("reg", name="r%d" % names.index(operand.name))
    return operand


def x87_operands(sources, operands):
    """The disassembler shows the implied st0 and the default st1 that the
    source leaves out."""
    names = [getattr(o, "name", None) for o in operands]
    if len(sources) == 0 and names and set(names) <= {"st0", "st1"}:
        return []
    if len(sources) == 1 and len(operands) == 2 and names[0] == "st0" and sources[0].kind == "reg":
        return operands[1:]
    return operands


def known_difference(unit, why, symbols):
    """The reason a disagreeing line differs by intent, or None."""
    statement = (unit.mnemonic + " " + re.sub(r"\s+", "", unit.operand_text.lower())).strip()
    for pattern, mode, reason in KNOWN_DIFFERENCES:
        if (mode is None or mode == unit.mode) and re.fullmatch(pattern, statement):
            return reason
    own = unit.code[len(unit.code) - len(unit.data):]
    if own[:1] == b"\x9b" and any(p in SEGMENT_NAMES for p in unit.prefixes):
        return ("a segment-override line before a wait form: the override byte comes "
                "before the wait, so the disassembler shows it on fwait")
    if why == "value" and len(own) == 2 and BRANCHES.match(canonical_name(unit.mnemonic)):
        target = source_value(unit.operand_text.replace("short", ""), symbols, unit.address)
        if target is not None and not -128 <= target - (unit.address + 2) <= 127:
            return ("a short jump out of range under .JUMPS or /j before .386 keeps its "
                    "wrapped displacement")
    return None


# ---------------------------------------------------------------------------
# One program
# ---------------------------------------------------------------------------

class Tally:
    def __init__(self):
        self.programs = 0
        self.compared = 0
        self.agreed = 0
        self.known = {}
        self.skipped = {}
        self.failures = []
        self.pairs = []


def units_of(lines, names):
    """Groups listing lines into instruction units: prefix lines join the
    instruction after them."""
    units, pending, mode = [], [], 16
    for line in lines:
        mnemonic, operands = split_statement(line.text)
        if mnemonic == ".pmode":
            mode = 32
        elif mnemonic == ".rmode":
            mode = 16
        line.mode = mode
        if not line.data:
            continue
        bare = mnemonic[:-1] if mnemonic.endswith(":") else mnemonic
        if not operands and (mnemonic in PREFIX_NAMES or (mnemonic.endswith(":") and bare in SEGMENT_NAMES)):
            pending.append((line, bare))
            continue
        if mnemonic not in names:
            units.append(("data", line, pending))
            pending = []
            continue
        line.mnemonic, line.operand_text = mnemonic, operands
        units.append(("code", line, pending))
        pending = []
    for line, _ in pending:
        units.append(("data", line, []))
    return units


def check_program(qvdisasm, directory, image_name, listing_name, label, names, tally, verbose):
    with open(os.path.join(directory, image_name), "rb") as f:
        image = f.read()
    lines, symbols, _ = read_listing(os.path.join(directory, listing_name))
    origin = 0x100
    tally.programs += 1
    units = units_of(lines, names)
    for line in lines:
        mnemonic, operands = split_statement(line.text)
        if mnemonic == ".external":
            # routines of the library: the symbol keeps no final address
            for name in split_operands(operands):
                symbols.pop(name.strip().upper(), None)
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
        if image[offset:offset + len(data)] != data:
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
            for entry in disassemble(qvdisasm, directory, image_name, offset, start_line.address, line.mode):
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
        else:
            tally.failures.append("%s: %s\n    bytes %s\n    disassembly %s: %s differ" %
                                  (where, source, data.hex(" ").upper(), shown, why))


def count(table, reason):
    table[reason] = table.get(reason, 0) + 1


# ---------------------------------------------------------------------------
# The programs
# ---------------------------------------------------------------------------

def fixture_programs(qvasm, qvdisasm, directory, names, tally, verbose, scratch):
    for name in sorted(n for n in os.listdir(directory) if n.endswith(".asm")):
        with open(os.path.join(directory, name), encoding="latin-1") as f:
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
                assemble(qvasm, work, [qvasm, "F.ASM", "/x"])
                _, _, refused = read_listing(os.path.join(work, "F.lst"))
                if not refused:
                    break
                for number in refused:
                    lines[number - 1] = ""
            if not os.path.exists(os.path.join(work, "F.com")):
                tally.failures.append("%s (%d-bit): no image written" % (name, mode))
                continue
            check_program(qvdisasm, work, "F.com", "F.lst", "%s%s" % (name, "" if mode == 16 else "+.PMODE"),
                          names, tally, verbose)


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
        assemble(qvasm, work, [qvasm, "P.ASM", "/x"])
        if not os.path.exists(os.path.join(work, "P.com")):
            tally.failures.append("examples/%s: no image written" % name)
            continue
        check_program(qvdisasm, work, "P.com", "P.lst", "examples/" + name, names, tally, verbose)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--qvasm", required=True)
    parser.add_argument("--qvdisasm", required=True)
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("-v", "--verbose", action="store_true")
    opts = parser.parse_args()
    qvasm, qvdisasm = os.path.abspath(opts.qvasm), os.path.abspath(opts.qvdisasm)
    root = os.path.abspath(opts.root)
    names = instruction_names(os.path.join(root, "assembler", "mnemonic_table.cpp"))
    tally = Tally()
    with tempfile.TemporaryDirectory(prefix="qvround") as scratch:
        fixture_programs(qvasm, qvdisasm, os.path.join(root, "tests", "assembler", "fixtures"),
                         names, tally, opts.verbose, scratch)
        golden_programs(qvasm, qvdisasm, root, names, tally, opts.verbose, scratch)
        example_programs(qvasm, qvdisasm, root, names, tally, opts.verbose, scratch)
    for pair in tally.pairs:
        print(pair)
    for failure in tally.failures:
        print(failure)
    print("%d program(s); %d instruction(s) compared, %d agree, %d disagree" %
          (tally.programs, tally.compared, tally.agreed, len(tally.failures)))
    for reason, count in sorted(tally.known.items()):
        print("  known difference, %d line(s): %s" % (count, reason))
    for reason, count in sorted(tally.skipped.items()):
        print("  not compared, %d line(s): %s" % (count, reason))
    return 1 if tally.failures else 0


if __name__ == "__main__":
    sys.exit(main())
