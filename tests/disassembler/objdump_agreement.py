#!/usr/bin/env python3
"""Instruction boundaries, lengths and mnemonics of qvdisasm against objdump.

The corpus, in 16-bit and in 32-bit mode:
  - every opcode byte with every ModRM byte behind it, with and without each
    prefix (66h, 67h, F0h, F2h, F3h, 2Eh) for a sample of ModRM shapes;
  - every 0Fh opcode with every ModRM byte, and with 66h, F3h and F2h before
    it for the sample of ModRM shapes; every 3DNow! suffix;
  - every x87 escape with every ModRM byte (covered by the first set);
  - random byte streams.
Each case sits in a slot of its own, followed by fixed operand bytes and
padding, so that the two decoders meet again at the next slot whatever the
case decoded to. Both programs list the whole corpus; every offset where both
start an instruction that both call valid is compared: the length, and the
mnemonic after the aliases below. A disagreement must match an entry of
KNOWN_DIFFERENCES (which says why the listing differs) or the check fails.

  objdump_agreement.py --qvdisasm BIN --objdump BIN [--verbose]
"""
import argparse, multiprocessing, os, random, re, subprocess, sys, tempfile
from collections import Counter

SLOT = 16          # bytes per case
TAIL = bytes([0x11, 0x22, 0x33, 0x44, 0x55, 0x66 ^ 0x20, 0x77, 0x01, 0x02, 0x03, 0x04])
PAD = 0x90         # padding: nop, so both decoders land on the next slot
SHAPES = [0x00, 0x04, 0x05, 0x06, 0x46, 0x86, 0x84, 0xC0, 0xC7]  # ModRM mod/rm shapes

PREFIX_BYTES = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67, 0xF0, 0xF2, 0xF3}


def sample_modrm():
    # each shape once, with the reg field running through 0..7
    return [shape | (i % 8) << 3 for i, shape in enumerate(SHAPES)]


def build_cases():
    cases = []
    for b in range(256):
        if b in PREFIX_BYTES or b == 0x0F:
            continue
        for m in range(256):
            cases.append(bytes([b, m]))
        for p in (0x66, 0x67, 0xF0, 0xF2, 0xF3, 0x2E):
            for m in sample_modrm():
                cases.append(bytes([p, b, m]))
    for c in range(256):
        for m in range(256):
            cases.append(bytes([0x0F, c, m]))
        for p in (0x66, 0xF3, 0xF2, 0x67):
            for m in sample_modrm():
                cases.append(bytes([p, 0x0F, c, m]))
    for s in range(256):
        cases.append(bytes([0x0F, 0x0F, 0xC1, s]))
        cases.append(bytes([0x0F, 0x0F, 0x46, 0x10, s]))
    return cases


def corpus(cases):
    out = bytearray()
    for case in cases:
        slot = (case + TAIL)[:SLOT]
        out += slot + bytes([PAD]) * (SLOT - len(slot))
    return bytes(out)


def run_objdump(objdump, path, mode):
    arch = "i8086" if mode == 16 else "i386"
    text = subprocess.run([objdump, "-D", "-b", "binary", "-m", arch, "-M", "intel",
                           "--insn-width=16", "-z", path],
                          stdout=subprocess.PIPE, check=True).stdout.decode("latin-1")
    result = {}
    for line in text.split("\n"):
        fields = line.split("\t", 2)
        if len(fields) == 3 and fields[0].endswith(":"):
            result[int(fields[0][:-1], 16)] = (len(fields[1].split()), fields[2].strip())
    return result


def run_qvdisasm(qvdisasm, path, mode, size):
    # file names are relative: a word that starts with '/' is an option
    args = [os.path.abspath(qvdisasm), os.path.basename(path)] + (["/B"] if mode == 32 else [])
    env = dict(os.environ)
    env.pop("QVDISASM", None)
    text = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                          cwd=os.path.dirname(path), check=True).stdout.decode("latin-1")
    starts = []
    for line in text.split("\n"):
        if len(line) > 26 and line[8] == " " and line[0] != " ":
            starts.append((int(line[:8], 16), line[26:]))
    result = {}
    for i, (offset, insn) in enumerate(starts):
        end = starts[i + 1][0] if i + 1 < len(starts) else size
        result[offset] = (end - offset, insn)
    return result


OBJDUMP_PREFIX_WORDS = {"rep", "repz", "repnz", "repe", "repne", "lock", "data16", "data32",
                        "addr16", "addr32", "cs", "ds", "es", "ss", "fs", "gs", "bnd",
                        "notrack", "xacquire", "xrelease", "ds:", "es:"}
QV_PREFIX_WORDS = {".opsize", ".adsize", "lock", "rep", "repne"}

# Our name -> the binutils name of the same instruction.
ALIASES = {
    "jnb": "jae", "jz": "je", "jnz": "jne", "jnl": "jge",
    "setnb": "setae", "setz": "sete", "setnz": "setne", "setnl": "setge",
    "cmovc": "cmovb", "cmovnc": "cmovae", "cmovz": "cmove", "cmovnz": "cmovne",
    "cmovna": "cmovbe", "cmovnl": "cmovge",
    "fcmovc": "fcmovb", "fcmovna": "fcmovbe", "fcmovnc": "fcmovnb", "fcmova": "fcmovnbe",
    "fldlpi": "fldpi", "fstenv": "fnstenv",
    "fstcw": "fnstcw", "fsave": "fnsave", "fstsw": "fnstsw",
    "movsb": "movs", "movsw": "movs", "movsd_string": "movs", "cmpsb": "cmps",
    "cmpsw": "cmps", "cmpsd_string": "cmps", "stosb": "stos", "stosw": "stos",
    "stosd": "stos", "lodsb": "lods", "lodsw": "lods", "lodsd": "lods", "scasb": "scas",
    "scasw": "scas", "scasd": "scas", "insb": "ins", "insw": "ins", "insd": "ins",
    "outsb": "outs", "outsw": "outs", "outsd": "outs",
    "int": "int", "pushad": "pusha", "popad": "popa", "pushfd": "pushf", "popfd": "popf",
    "iret": "iret", "xlat": "xlat", "sal": "shl",
}
# binutils spellings folded before the comparison.
OBJDUMP_FOLD = {"int3": "int", "pushaw": "pusha", "pushal": "pusha", "popaw": "popa",
                "popal": "popa", "pushfw": "pushf", "pushfd": "pushf", "popfw": "popf",
                "popfd": "popf", "iretw": "iret", "iretd": "iret", "loopz": "loope",
                "loopnz": "loopne", "retw": "ret", "retfw": "retf", "callw": "call",
                "jmpw": "jmp", "xchg": "xchg", "lcall": "call", "ljmp": "jmp",
                "cwtl": "cwde", "cltd": "cdq", "pushad": "pusha", "popad": "popa",
                "fwait": "fwait", "wait": "fwait", "sysret": "sysret", "enterw": "enter",
                "leavew": "leave", "pushw": "push", "popw": "pop", "lretw": "retf",
                "lret": "retf", "int1": "int1"}


def qv_mnemonic(text, raw):
    words = text.split("\t")[0].split()
    words = [w for w in words if w not in QV_PREFIX_WORDS]
    if not words:
        return ""
    name = words[-1]
    # the string forms have no operand but the segment override they may show
    if name in ("movsd", "cmpsd") and "\t" in text and \
            re.fullmatch(r"([a-z]s:)?", text.split("\t", 1)[1]):
        name += "_string"
    return ALIASES.get(name, name)


# binutils marks the operand size of these with a w or d suffix.
SIZE_SUFFIXED = {"push", "pop", "ret", "retf", "enter", "leave", "call", "jmp", "sgdt", "sidt",
                 "lgdt", "lidt", "fldenv", "frstor", "fnsave", "fnstenv", "iret", "pusha",
                 "popa", "pushf", "popf"}


def objdump_mnemonic(text):
    words = text.split()
    while words and words[0] in OBJDUMP_PREFIX_WORDS:
        words = words[1:]
    if not words:
        return ""
    name = words[0]
    if name[-1:] in ("w", "d") and name[:-1] in SIZE_SUFFIXED:
        name = name[:-1]
    return OBJDUMP_FOLD.get(name, name)


def split_prefixes(raw):
    i = 0
    while i < len(raw) and raw[i] in PREFIX_BYTES:
        i += 1
    return raw[:i], raw[i:]


def opcode_of(raw):
    """(prefix bytes, opcode bytes as a tuple of 1..2 bytes, ModRM or None)."""
    prefixes, rest = split_prefixes(raw)
    if not rest:
        return prefixes, (), None
    if rest[0] == 0x0F and len(rest) > 1:
        return prefixes, (0x0F, rest[1]), rest[2] if len(rest) > 2 else None
    return prefixes, (rest[0],), rest[1] if len(rest) > 1 else None


def reg_of(modrm):
    return None if modrm is None else (modrm >> 3) & 7


def mod_of(modrm):
    return None if modrm is None else modrm >> 6


LATER_PREFIXED_FORMS = {"wbnoinvd", "movsldup", "movshdup", "movddup", "movntss", "movntsd",
                        "tzcnt", "lzcnt", "popcnt", "addsubps", "haddps", "hsubps", "lddqu",
                        "addsubpd", "haddpd", "hsubpd", "extrq", "insertq"}


# Each entry: (name, predicate(prefixes, opcode, modrm, mode, ours, theirs), why).
# ours / theirs are (length, mnemonic).
KNOWN_DIFFERENCES = [
    ("nop 0F 19h-1Fh", lambda p, o, m, md, a, b: o[:1] == (0x0F,) and 0x19 <= o[1] <= 0x1F,
     "these rows are a nop without ModRM here; binutils reads the ModRM of the long nop"),
    ("groups 0F 0Dh and 18h", lambda p, o, m, md, a, b: o in ((0x0F, 0x0D), (0x0F, 0x18)),
     "listed as the bare word grp (two bytes); binutils decodes the prefetch hints"),
    ("MOV CRn/DRn with a memory ModRM", lambda p, o, m, md, a, b:
        o[:1] == (0x0F,) and 0x20 <= o[1] <= 0x23 and mod_of(m) != 3,
     "the general register operand is decoded like E (memory for mod 0..2); the CPU ignores mod"),
    ("loadall 0F 05h / 07h", lambda p, o, m, md, a, b: o in ((0x0F, 0x05), (0x0F, 0x07)),
     "the 286/386 LOADALL rows; binutils shows syscall/sysret"),
    ("66h 90h", lambda p, o, m, md, a, b: o == (0x90,) and 0x66 in p,
     "listed as nop with the 66h shown as a prefix word; binutils shows xchg eax,eax"),
    ("9Bh before an x87 instruction", lambda p, o, m, md, a, b: o == (0x9B,),
     "fwait is listed as an instruction of its own; binutils folds it into the next one"),
    ("F3h/F2h forms of later processors", lambda p, o, m, md, a, b:
        o[:1] == (0x0F,) and (0xF3 in p or 0xF2 in p) and a[0] == b[0] and
        b[1] in LATER_PREFIXED_FORMS,
     "these maps know no SSE3, SSE4a, ABM or later forms: the F3h/F2h stays a prefix word"),
]


def classify(raw, mode, ours, theirs):
    prefixes, opcode, modrm = opcode_of(raw)
    for name, predicate, _ in KNOWN_DIFFERENCES:
        if predicate(prefixes, opcode, modrm, mode, ours, theirs):
            return name
    return None


def compare(data, mode, qv, od, report):
    agreed = 0
    unexplained = []
    known = Counter()
    only_ours, only_theirs = Counter(), Counter()  # valid for one of the two
    for offset, (qlen, qtext) in qv.items():
        if offset not in od:
            continue
        olen, otext = od[offset]
        ours_bad = qtext.startswith("db\t")
        theirs_bad = "(bad)" in otext or otext.startswith(".byte")
        if ours_bad or theirs_bad:
            key = bytes(opcode_of(data[offset:offset + 4])[1]).hex(" ")
            if ours_bad and not theirs_bad:
                only_theirs[key + " " + objdump_mnemonic(otext)] += 1
            elif theirs_bad and not ours_bad:
                only_ours[key + " " + qv_mnemonic(qtext, b"")] += 1
            continue
        qname = qv_mnemonic(qtext, data[offset:offset + qlen])
        oname = objdump_mnemonic(otext)
        if qlen == olen and qname == oname:
            agreed += 1
            continue
        raw = data[offset:offset + max(qlen, olen)]
        why = classify(raw, mode, (qlen, qname), (olen, oname))
        if why:
            known[why] += 1
        else:
            unexplained.append((offset, raw, qlen, qtext, olen, otext))
    report.append((mode, agreed, known, unexplained, only_ours, only_theirs))


def check_mode(job):
    qvdisasm, objdump, path, data, mode = job
    od = run_objdump(objdump, path, mode)
    qv = run_qvdisasm(qvdisasm, path, mode, len(data))
    report = []
    compare(data, mode, qv, od, report)
    return report[0]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--qvdisasm", required=True)
    ap.add_argument("--objdump", default="objdump")
    ap.add_argument("--verbose", action="store_true")
    a = ap.parse_args()
    rng = random.Random(20141)
    cases = build_cases()
    data = corpus(cases) + bytes(rng.getrandbits(8) for _ in range(1 << 17))
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "corpus.bin")
        with open(path, "wb") as f:
            f.write(data)
        jobs = [(a.qvdisasm, a.objdump, path, data, mode) for mode in (16, 32)]
        with multiprocessing.Pool(2) as pool:
            report = pool.map(check_mode, jobs)
    failed = False
    print("corpus: %d cases + 128 KB random, %d bytes" % (len(cases), len(data)))
    for mode, agreed, known, unexplained, only_ours, only_theirs in report:
        print("%d-bit: %d instructions agree, %d known differences, %d unexplained"
              % (mode, agreed, sum(known.values()), len(unexplained)))
        for name, count in known.most_common():
            print("    known: %-40s %d" % (name, count))
        print("    valid here only: %d, valid for binutils only: %d"
              % (sum(only_ours.values()), sum(only_theirs.values())))
        if a.verbose:
            print("      here only:", ", ".join("%s (%d)" % kv for kv in sorted(only_ours.items())))
            print("      binutils only:", ", ".join("%s (%d)" % kv for kv in sorted(only_theirs.items())))
        groups = Counter()
        for offset, raw, qlen, qtext, olen, otext in unexplained:
            groups[opcode_of(raw)[1]] += 1
        shown = set()
        for offset, raw, qlen, qtext, olen, otext in unexplained:
            key = opcode_of(raw)[1]
            if key in shown and not a.verbose:
                continue
            shown.add(key)
            print("  %08X %-32s ours %d %-30r binutils %d %r  (x%d)"
                  % (offset, raw.hex(" "), qlen, qtext, olen, otext, groups[key]))
        failed |= bool(unexplained)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
