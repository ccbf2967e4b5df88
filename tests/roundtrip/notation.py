"""The two notations of an instruction: the assembler's source text and the
disassembler's listing text, each read into one form so that they can be
compared.

Normalisation, besides the tables below:
  - names: aliases (NAME_ALIASES); the source's size letter (MOVB, FADDQ,
    CALLF ...) against the disassembler's size word ("byte ", "qword ",
    "word far " ...), which it prints only for an r/m operand of a row without
    a reg operand (SIZE_NOT_SHOWN: the rows whose size word never shows);
  - numbers: the source's expression is evaluated (numbers, symbols of the
    listing's symbol dump, $, + - * and parentheses, OFFSET, LOW/HIGH, a
    4-byte real !x.y); a value the evaluator cannot read is not compared.
    The disassembler's number is compared modulo its width, which its digits
    give (2 or 3 digits 8 bits, 4 or 5 digits 16, 8 or 9 digits 32); a signed
    "+0x"/"-0x" immediate modulo 16 or 32 bits; a branch target modulo the
    code's size;
  - memory: base and index registers with their scale, the displacement
    modulo the address size, and the segment, where a default segment (SS
    for a BP, EBP or ESP base, else DS) equals no override. The dialect's
    scale belongs to the second register ([ESI*4+EBX] is ESI+EBX*4);
  - registers: ST and ST(i) are st0 and sti; a segment-register move names
    its general register by the operand size, so only the number counts;
  - prefixes: LOCK and the REP family as sets; a segment-override line goes
    onto the memory operand of the instruction after it (the last one of
    several); a string instruction or XLAT shows it as its operand ("es:"),
    an instruction without a memory operand nowhere;
  - operands: the implied st0 of an x87 register form and the default st1 of
    one without operands; the two-operand IMUL r,imm as IMUL r,r,imm; XCHG
    and TEST in either order; the operands the source adds to RET beyond the
    first;
  - instruction count: the wait form of an x87 instruction is "fwait" and the
    no-wait instruction;
  - JCXZ in 32-bit code is E3 without 67h: it is read as jecxz.
"""
import os
import re
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from fixture_lib import strip_comment  # noqa: E402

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
    # 0F 05 (the 286's) and 0F 07 (the 386's): the assembler picks by the level
    "loadall": ("loadall286", "loadall"),
    # no-wait x87 forms: the disassembler names DB E2 and DB E3 fnclex and
    # fninit and the others by the plain name, and shows the wait of the wait
    # form as an fwait of its own
    "fclex": "fnclex", "finit": "fninit", "fnsave": "fsave", "fnstcw": "fstcw",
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

PREFIX_NAMES = {"lock", "rep", "repe", "repz", "repne", "repnz"}
SEGMENT_NAMES = ["es", "cs", "ss", "ds", "fs", "gs"]
REG8 = ["al", "cl", "dl", "bl", "ah", "ch", "dh", "bh"]
REG16 = ["ax", "cx", "dx", "bx", "sp", "bp", "si", "di"]
REG32 = ["eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"]
OTHER_REGS = (["cr%d" % i for i in range(8)] + ["dr%d" % i for i in range(8)] +
              ["mm%d" % i for i in range(8)] + ["xmm%d" % i for i in range(8)] +
              ["st%d" % i for i in range(8)])
REGISTERS = set(REG8 + REG16 + REG32 + SEGMENT_NAMES + OTHER_REGS)
# The x87 wait forms (FCLEX, FSTCWW ...): the assembler's rows with the lead
# byte 9Bh, which the disassembler lists as fwait and the no-wait form. Read
# from the assembler's table by the caller.
WAIT_FORMS = set()

# Source operands whose value the evaluator could not read (not compared).
unread_values = []

BRANCHES = re.compile(r"^(j[a-z]+|loop[a-z]*|call)$")

# The string instructions and XLAT: their memory is implied, and the
# disassembler shows a segment override as their only operand ("movsb\tes:").
STRING_NAMES = {"movsb", "movsw", "movsd", "cmpsb", "cmpsw", "cmpsd", "stosb", "stosw",
                "stosd", "lodsb", "lodsw", "lodsd", "scasb", "scasw", "scasd", "insb",
                "insw", "insd", "outsb", "outsw", "outsd", "xlat"}

# Lines whose two notations differ by intent: (statement regex, mode or None,
# reason). The statement is the lower-case mnemonic, a blank and the operands
# without blanks. A line that disagrees and matches is counted under its
# reason instead of failing.
KNOWN_DIFFERENCES = [
    (r"umov\b.*", None, "UMOV (0F 10-13 of the 386) is read as the SSE moves of the "
                        "later maps the disassembler decodes"),
    (r"ud0\b.*", None, "0F FF has no row in the disassembler's 0F map: listed as db"),
    (r"ud1\b.*", None, "0F B9 is a group without instructions in the disassembler's "
                       "maps: listed as db"),
    (r"icebp\b.*", None, "F1 is invalid in the disassembler's one-byte map: listed as db"),
    (r"pushb \[.*", None, "PUSHB with a memory operand pushes a word (FF /6): "
                          "the disassembler says push word"),
    (r"pushb [^\[].*", None, "PUSHB of a value from 80h to FFh: 6A takes it as the byte, "
                            "which the processor pushes sign-extended (the listing's "
                            "-0x..)"),
    (r"lmsw e[a-z]+", None, "LMSW of a 32-bit register: LMSW reads a word, so the listing "
                            "names the 16-bit register (in 16-bit code after the .opsize of "
                            "the operand-size prefix)"),
    (r"(lmsw|lldt|ltr|verr|verw|arpl|invlpg)w? .*", 32,
     "an operand-size prefix the assembler puts before a 16-bit form in 32-bit "
     "code, on a row that takes none, is printed as .opsize"),
    (r"(in|out) (al,dx|dx,al)", 32, "IN and OUT of AL through DX get an operand-size "
                                    "prefix in 32-bit code, printed as .opsize"),
    (r"imul .*\[.*\],.*", None, "6B (IMUL r,r/m,imm8) does not take a 67h prefix: it is "
                                "printed as .adsize"),
    (r"mov (al|ax|eax),\[[0-9a-f]{5,}h\]", None, "a moffs row does not take a 67h prefix: "
                                                "it is printed as .adsize"),
    (r"(bt|bts|btr|btc) ax,ebx", None, "BT with a 16-bit r/m and a 32-bit register: the "
                                      "assembler gives the 32-bit form"),
    (r"(lsl|lar) e[a-z]+,e[a-z]+", None, "LSL and LAR read a 16-bit selector: the "
                                        "disassembler names the 16-bit register"),
    (r"mov ax,12345h", None, "a MOV of AX with an immediate above FFFFh is made a 32-bit "
                             "move"),
    (r"mov ax,\[sizeof\(.*\)\]", None, "[SIZEOF(...)] is a constant: an immediate"),
]


# ---------------------------------------------------------------------------
# Source lines
# ---------------------------------------------------------------------------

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
    return fold_size_keywords(mnemonic.lower(), words[1].strip() if len(words) > 1 else "")


# Size keywords in front of the first or second operand, which the tokenizer
# folds into the mnemonic as a suffix letter (MOV BYTE [BX],1 is MOVB).
SIZE_KEYWORDS = {"byte": "b", "word": "w", "dword": "d", "fword": "f", "qword": "q",
                 "far": "f", "near": "n", "short": "s"}


def fold_size_keywords(mnemonic, operand_text):
    if mnemonic == "proc":
        return mnemonic, operand_text
    pieces = split_operands(operand_text)
    for i in range(min(2, len(pieces))):
        words = pieces[i].split(None, 1)
        keyword = words[0].lower() if words else ""
        if keyword in SIZE_KEYWORDS and len(words) == 2:
            if keyword != "short":
                mnemonic += SIZE_KEYWORDS[keyword]
            elif mnemonic == "jmp":
                mnemonic = "jmps"
            pieces[i] = words[1]
    return mnemonic, ",".join(pieces)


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
    evaluator (numbers, symbols, $, + - * and parentheses; OFFSET in front;
    LOW, LOWW, LOWB, HIGH and HIGHB of an argument)."""
    text = text.strip().upper()
    text = re.sub(r"^OFFSET\s+([A-Z]{2}:)?", "", text)
    match = re.match(r"^(LOWW|LOWB|LOW|HIGHB|HIGH)\s+(.*)$", text)
    if match:
        value = source_value(match.group(2), symbols, address)
        if value is None:
            return None
        word = match.group(1)
        if word == "LOWW":
            return value & 0xFFFF
        if word == "LOWB":
            return value & 0xFF
        if word == "LOW":
            return value & (0xFF if value <= 0xFFFF else 0xFFFF)
        if value <= 0xFFFF:
            return (value >> 8) & 0xFF
        return (value >> 16) & 0xFFFF if word == "HIGH" else (value >> 24) & 0xFF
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
            unread_values.append("[...]")
            return None
        wide = any(r[0].startswith("e") for r in source.registers) or mode == 32 and not source.registers
        modulus = 1 << (32 if wide else 16)
        return None if (source.disp - disasm.disp) % modulus == 0 else "displacement"
    if source.value is None:
        if source.name != "?":  # a value the line does not fix (the .START stub's size)
            unread_values.append(source.name)
        return None
    if disasm.width and disasm.value >> disasm.width:
        return "value"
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
        self.bare_segment = None  # the override a string instruction or XLAT shows
        if len(pieces) == 1 and re.fullmatch(r"[a-z]{2}:", pieces[0]) and \
                pieces[0][:2] in SEGMENT_NAMES:
            self.bare_segment = pieces[0][:2]
            pieces = []
        for piece in pieces:
            self.operands += parse_disasm_operand(piece, branch, mode)
            if re.match(r"^[0-9A-F]+h:[0-9A-F]+h$", piece):
                self.size_letter = "f"
        self.text = operand_text


def canonical_name(name):
    """The disassembler's name for a source name (the first, for a name that
    has several)."""
    return canonical_names(name)[0]


def canonical_names(name):
    alias = NAME_ALIASES.get(name, name)
    return alias if isinstance(alias, tuple) else (alias,)


def names_agree(source_name, disasm):
    """The source's name with its size letter against the disassembler's name
    and size word."""
    mnemonic, letter = disasm.mnemonic, disasm.size_letter
    forms = {mnemonic}
    if letter:
        forms.add(mnemonic + letter)
    wanted = set(canonical_names(source_name))
    if source_name[-1:] in "bwdqf" and len(source_name) > 2 and source_name not in NAME_ALIASES:
        wanted.add(canonical_name(source_name[:-1]) + source_name[-1])
    if forms & wanted:
        return True
    if letter is None and mnemonic in SIZE_NOT_SHOWN:
        return any(w[:-1] == mnemonic for w in wanted)
    return False


REGISTER_SIZE_LETTERS = [(REG8, "b"), (REG16, "w"), (REG32, "d")]


def register_names_size(source_name, disasm, sources):
    """A sized form whose first operand is a general register (ADDD EAX,5,
    INCB AL, ROLW BP,CL): the disassembler shows no size word for it, the
    register names the size."""
    letter, base = source_name[-1:], source_name[:-1]
    if not sources or sources[0].kind != "reg" or disasm.mnemonic not in canonical_names(base):
        return False
    return any(sources[0].name in names and letter == named for names, named in REGISTER_SIZE_LETTERS)


def compare(unit, dis_texts, symbols):
    """None when the unit's source agrees with its disassembly, else what
    differs."""
    mode = unit.mode
    name, operand_text = unit.mnemonic, unit.operand_text
    if name == "jcxz" and mode == 32:
        # E3 without 67h in 32-bit code: the disassembler reads it as jecxz
        name = "jecxz"
    expected_prefixes = {canonical_name(p) for p in unit.prefixes if p in PREFIX_NAMES}
    segment = next((p for p in reversed(unit.prefixes) if p in SEGMENT_NAMES), None)
    texts = list(dis_texts)
    waits = Disassembled(texts[0], mode).mnemonic == "fwait" and len(texts) == 2
    if (name in WAIT_FORMS) != waits:
        return "wait"
    if waits:
        texts = texts[1:]
    elif len(texts) > 1:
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
    implied_segment = segment
    if base == "xlat" and sources and sources[0].kind == "mem" and sources[0].segment:
        implied_segment = sources[0].segment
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
    if not names_agree(name, disasm) and not register_names_size(name, disasm, sources):
        return "mnemonic"
    if not sources and base in DEFAULT_OPERANDS:
        sources = [parse_source_operand(t, symbols, unit.address) for t in DEFAULT_OPERANDS[base]]
    if segment:
        memory = [s for s in sources if s.kind == "mem"]
        if memory:
            memory[0].segment = segment
    if disasm.bare_segment and disasm.mnemonic not in STRING_NAMES:
        return "segment"
    if disasm.mnemonic in STRING_NAMES and not disasm.operands:
        # DS is the default of the source operand; an override of ES:DI is
        # listed as it stands
        if (implied_segment or "ds") != (disasm.bare_segment or "ds"):
            return "segment"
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
    return None


# ---------------------------------------------------------------------------
# A check of the comparison itself
# ---------------------------------------------------------------------------

class Statement:
    """A source statement as the comparison reads it, for NOTATION_CASES."""

    def __init__(self, text, mode, address=0x100):
        words = text.split(None, 1)
        self.prefixes = []
        while words and (words[0] in PREFIX_NAMES or words[0][:-1] in SEGMENT_NAMES):
            self.prefixes.append(words[0].rstrip(":"))
            words = words[1].split(None, 1)
        self.mnemonic, self.operand_text = fold_size_keywords(
            words[0].lower(), words[1] if len(words) > 1 else "")
        self.mode = mode
        self.address = address


# (mode, source, disassembly lines, whether they agree): pairs that must
# agree, and near misses that must not, so that no normalisation hides a
# real difference.
NOTATION_CASES = [
    (16, "movw [bx],5", ["mov\tword [bx],0005h"], True),
    (16, "movw [bx],5", ["mov\tbyte [bx],05h"], False),
    (16, "movb [bx],5", ["mov\tbyte [bx],06h"], False),
    (16, "addd eax,5", [".opsize add\teax,byte +0x5"], False),
    (32, "addd eax,5", ["add\teax,byte +0x5"], True),
    (32, "addw eax,5", ["add\teax,byte +0x5"], False),
    (16, "incb al", ["inc\tal"], True),
    (16, "incb al", ["dec\tal"], False),
    (16, "rolw bp,cl", ["rol\tbp,cl"], True),
    (16, "mov byte [bx],5", ["mov\tbyte [bx],05h"], True),
    (16, "mov byte [bx],5", ["mov\tword [bx],0005h"], False),
    (16, "jmp short back", ["jmp\t000000100h"], True),
    (16, "mov ax,[bx+si+7]", ["mov\tax,[bx+si+07h]"], True),
    (16, "mov ax,[bx+si+7]", ["mov\tax,[bx+di+07h]"], False),
    (16, "mov ax,[bx+si+7]", ["mov\tax,[bx+si+08h]"], False),
    (16, "mov ax,[bp-2]", ["mov\tax,[bp-02h]"], True),
    (16, "mov ax,[bp]", ["mov\tax,ds:[bp+00h]"], False),
    (16, "es: mov ax,[bx]", ["mov\tax,es:[bx]"], True),
    (16, "es: mov ax,[bx]", ["mov\tax,[bx]"], False),
    (32, "mov ax,[esi*4+ebx]", ["mov\tax,[esi+ebx*4]"], True),
    (32, "mov ax,[esi*4+ebx]", ["mov\tax,[ebx+esi*4]"], False),
    (16, "add ax,0FFFFh", ["add\tax,byte -0x1"], True),
    (16, "add ax,1", ["add\tax,byte +0x2"], False),
    (16, "mov al,1", ["mov\tal,101h"], False),
    (16, "je back", ["jz\t000000100h"], True),
    (16, "je back", ["jnz\t000000100h"], False),
    (16, "je back", ["jz\t000000102h"], False),
    (16, "jmpf 1234h,0F000h", ["jmp\t0F000h:01234h"], True),
    (16, "jmpf 1234h,0F000h", ["jmp\t01234h:0F000h"], False),
    (16, "calld [bx]", ["call\tword far [bx]"], True),
    (16, "calld [bx]", ["call\tdword [bx]"], False),
    (16, "fadd st,st(3)", ["fadd\tst0,st3"], True),
    (16, "fadd st(3),st", ["fadd\tst0,st3"], False),
    (16, "faddq [bx]", ["fadd\tqword [bx]"], True),
    (16, "faddq [bx]", ["fadd\tdword [bx]"], False),
    (16, "fstcww [bx]", ["fwait\t", "fstcw\tword [bx]"], True),
    (16, "fnstcww [bx]", ["fwait\t", "fstcw\tword [bx]"], False),
    (16, "rep movsb", ["rep  movsb\t"], True),
    (16, "es: movsb", ["movsb\tes:"], True),
    (16, "es: movsb", ["movsb\t"], False),
    (16, "es: movsb", ["movsb\tcs:"], False),
    (16, "movsb", ["movsb\tes:"], False),
    (16, "cs: ss: lodsw", ["lodsw\tss:"], True),
    (16, "es: mov ax,bx", ["mov\tax,bx"], True),
    (16, "xlat es:[bx]", ["xlat\tes:"], True),
    (16, "xlat es:[bx]", ["xlat\t"], False),
    (16, "fnclex", ["fnclex\t"], True),
    (16, "fnclex", ["fclex\t"], False),
    (16, "repne movsb", ["rep  movsb\t"], False),
    (16, "movsb", ["lock movsb\t"], False),
    (16, "mov ax,bx", [".opsize mov\tax,bx"], False),
    (16, "xchg ax,dx", ["xchg\tdx,ax"], True),
    (16, "sub ax,dx", ["sub\tdx,ax"], False),
    (16, "imul ax,5", ["imul\tax,ax,0005h"], True),
    (16, "imul ax,5", ["imul\tax,bx,0005h"], False),
    (16, "iretd", [".opsize iret\t"], True),
    (32, "iretd", [".opsize iret\t"], False),
]


def check_notation():
    """Failures of the comparison on NOTATION_CASES."""
    failures = []
    symbols = {"BACK": 0x100}
    for mode, source, texts, agree in NOTATION_CASES:
        why = compare(Statement(source, mode), texts, symbols)
        if (why is None) != agree:
            failures.append("notation check (%d-bit): %s against %s should %s (%s)" %
                            (mode, source, " / ".join(texts), "agree" if agree else "differ",
                             why or "they agree"))
    return failures
