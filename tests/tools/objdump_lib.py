"""Running objdump on the flat binary of an encoder check and reading what it
decodes, for the objdump checks of both assemblers."""
import re
import subprocess

DECODED_LINE = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f ]+)\t(.*)$")
NUMBER = re.compile(r"-?0x[0-9a-f]+|-?\d+")

# Mnemonics of both assemblers (in lower case) and the name objdump prints
# for them: the other names of a condition, and the jump and call forms.
MNEMONIC_ALIASES = {
    "jz": "je", "jnz": "jne", "jc": "jb", "jnae": "jb", "jnc": "jae", "jnb": "jae", "jna": "jbe",
    "jnbe": "ja", "jnge": "jl", "jnl": "jge", "jng": "jle", "jnle": "jg", "jpe": "jp", "jpo": "jnp",
    "loopz": "loope", "loopnz": "loopne", "sal": "shl", "wait": "fwait", "xlatb": "xlat",
    "setz": "sete", "setnz": "setne", "setc": "setb", "setnae": "setb", "setnc": "setae", "setnb": "setae",
    "setna": "setbe", "setnbe": "seta", "setnge": "setl", "setnl": "setge", "setng": "setle",
    "setnle": "setg", "setpe": "setp", "setpo": "setnp",
    "cmovz": "cmove", "cmovnz": "cmovne", "cmovc": "cmovb", "cmovnae": "cmovb", "cmovnc": "cmovae",
    "cmovnb": "cmovae", "cmovna": "cmovbe", "cmovnbe": "cmova", "cmovnge": "cmovl", "cmovnl": "cmovge",
    "cmovng": "cmovle", "cmovnle": "cmovg", "cmovpe": "cmovp", "cmovpo": "cmovnp",
    "icebp": "int1", "cmpx8bq": "cmpxchg8b", "jmps": "jmp", "jmpn": "jmp", "calln": "call", "callw": "call",
}


def decode(binary, mode=16):
    """{address: ([byte texts], instruction text)} of a flat binary loaded at
    100h, decoded as 16-bit (i8086) or 32-bit (i386) code."""
    machine = "i8086" if mode == 16 else "i386"
    out = subprocess.run(["objdump", "-D", "-b", "binary", "-m", machine, "-M", "intel", "--insn-width=16",
                          "--adjust-vma=0x100", binary], capture_output=True, text=True, check=True).stdout
    decoded = {}
    for line in out.splitlines():
        match = DECODED_LINE.match(line)
        if match:
            decoded[int(match.group(1), 16)] = (match.group(2).split(), match.group(3).strip())
    return decoded


def reaching_pair(firsts, seconds, lands):
    """The first pair (first operand, second operand) of the samples that
    `lands` on the row under test, a second operand never without a first;
    None when none does. A sample is (source text, class, ...)."""
    for a in firsts:
        for b in seconds:
            if a[0] == "" and b[0] != "":
                continue
            if lands(a, b):
                return a, b
    return None


def clean_decoded(text, size_words):
    """(text, sizes): the instruction text in lower case without objdump's
    "# ..." note, its size words ("word ptr ", by the regex `size_words`)
    taken out and listed, ST(0) written as st."""
    text = re.sub(r"\s+#.*$", "", text.lower())
    sizes = size_words.findall(text)
    text = size_words.sub("", text).replace("st(0)", "st")
    return text, sizes


def split_instruction(text):
    """(mnemonic, [operand texts])."""
    parts = text.split(None, 1)
    mnemonic = parts[0] if parts else ""
    operands = [o.strip() for o in parts[1].split(",")] if len(parts) > 1 else []
    return mnemonic, operands


def same_operand(expected, decoded):
    """The two operand texts agree, numbers compared by value (a byte, word
    or dword of the same bits is the same number; the low byte must agree)."""
    if expected == decoded:
        return True
    if NUMBER.split(expected) != NUMBER.split(decoded):
        return False
    for e, d in zip(NUMBER.findall(expected), NUMBER.findall(decoded)):
        ev, dv = int(e, 0), int(d, 0)
        if not any((ev & m) == (dv & m) for m in (0xFF, 0xFFFF, 0xFFFFFFFF)) or (ev & 0xFF) != (dv & 0xFF):
            return False
    return True
