#!/usr/bin/env python3
"""Multi-module programs: assembled by qvasm, linked by the test-only linker
(tests/tools/omflink.py) and run under DOSBox, output and exit code checked;
each has a twin written for nasm -f obj that must link and run the same, and
whose fixups must match qvasm's location by location.

    run_link_programs.py --qvasm build/bin/qvasm [--verbose]

The cases: the folders of programs/ (qvasm/ and nasm/ hold one source per
module, of the same names) and two generated ones, a data table spread over
several LEDATA records with a fixup in every word, and a module with
hundreds of publics used by a module with as many externals. Each case is
linked in every order of its modules.

The fixup comparison: both modules are read by the linker's reader; a far
pointer fixup counts as an offset and a segment base fixup two bytes on
(nasm writes the two). At every location both must have a fixup with the
same mode, location type and target (segment, group or external, by name);
the frame is compared after a frame "by target" is replaced by the target's
own frame (qvasm frames %DATA by DGROUP, nasm by its target DGROUP). The
figures are printed: locations compared, equal, and equal frame methods.

Also the linker's refusals: an unresolved external, a name defined twice,
a record with a bad checksum, a module without MODEND.

Exit code 0 when everything holds, 1 when not, 77 (skipped) without dosbox
or nasm.
"""
import argparse
import itertools
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
sys.path.insert(0, os.path.join(HERE, "..", "dos"))
import dosbox_run  # noqa: E402
import omflink  # noqa: E402

SKIP = 77

# Hand-written cases: the folder, the expected output and exit code.
PROGRAMS = [
    ("two_modules", b"MAIN\r\nSUB\r\nSUB\r\nFAR\r\nFAR\r\n", 54),
    ("segment_values", b"checked\r\n", 63),
]


# ---- generated cases ----

def big_data_sources(count=400):
    """MAIN's data: `count` words each holding its own index, then a table of
    their addresses (about 2.4 KB of data, several LEDATA records, a fixup
    in every table word); SUB walks the table through externals and returns
    10 + the number of entries that do not hold their index."""
    entries = ["E%d DW %d" % (i, i) for i in range(count)]
    rows = ["TABLE " if i == 0 else "      " for i in range(0, count, 8)]
    table = ["%sDW %s" % (rows[k], ",".join("E%d" % i for i in range(j, min(j + 8, count))))
             for k, j in enumerate(range(0, count, 8))]
    qv_main = "\n".join([
        "; generated: a table of %d addresses in the data segment" % count,
        "        .MODEL SMALL", "        .STACK 256", "        .EXTERNAL CHECK", "        .PUBLIC START, TABLE, COUNT",
        "        .CODE",
        "START:  MOV AX,%DATA", "        MOV DS,AX", "        CALL CHECK", "        MOV DX,OFFSET DONE",
        "        MOV BX,AX", "        MOV AH,9", "        INT 21h", "        MOV AX,BX", "        MOV AH,4Ch",
        "        INT 21h", "        .DATA", "DONE DB 'big',13,10,'$'", "COUNT DW %d" % count] + entries + table +
        ["        .END START", ""])
    qv_sub = "\n".join([
        "; generated: walks the table of the main module",
        "        .MODEL SMALL", "        .EXTERNAL TABLE, COUNT", "        .PUBLIC CHECK", "        .CODE",
        "CHECK:  MOV AX,10", "        XOR CX,CX", "        MOV BX,OFFSET TABLE",
        "NEXT:   MOV SI,[BX]", "        CMP [SI],CX", "        JE SAME", "        INC AX",
        "SAME:   INC BX", "        INC BX", "        INC CX", "        CMP CX,[COUNT]", "        JNE NEXT",
        "        RET", "        .END", ""])
    n_entries = ["E%d dw %d" % (i, i) for i in range(count)]
    n_table = [line.replace("TABLE ", "TABLE:").replace("DW", "dw") for line in table]
    n_main = "\n".join([
        "        extern CHECK", "        global START, TABLE, COUNT", "        group DGROUP _DATA STACK",
        "        segment _TEXT public class=CODE align=16", "..start:",
        "START:  mov ax,DGROUP", "        mov ds,ax", "        call CHECK", "        mov dx,DONE", "        mov bx,ax",
        "        mov ah,9", "        int 21h", "        mov ax,bx", "        mov ah,4Ch", "        int 21h",
        "        segment _DATA public class=DATA align=16", "DONE db 'big',13,10,'$'", "COUNT dw %d" % count] +
        n_entries + n_table + ["        segment STACK stack class=STACK align=16", "        resb 256", ""])
    n_sub = "\n".join([
        "        extern TABLE, COUNT", "        global CHECK", "        group DGROUP _DATA",
        "        segment _TEXT public class=CODE align=16",
        "CHECK:  mov ax,10", "        xor cx,cx", "        mov bx,TABLE",
        "NEXT:   mov si,[bx]", "        cmp [si],cx", "        je SAME", "        inc ax",
        "SAME:   inc bx", "        inc bx", "        inc cx", "        cmp cx,[COUNT]", "        jne NEXT",
        "        ret", "        segment _DATA public class=DATA align=16", ""])
    return {"main": (qv_main, n_main), "sub": (qv_sub, n_sub)}


def many_symbols_sources(count=200):
    """LIB: `count` procedures F<i> (AX = i) and `count` data words D<i> = i,
    all public; MAIN declares all of them external, calls every procedure and
    reads every word, and exits with 0 when the sum is right (2 * the sum of
    0..count-1), 1 when not."""
    total = 2 * sum(range(count)) & 0xFFFF

    def grouped(keyword, names, per_line=10):
        return ["        %s %s" % (keyword, ", ".join(names[i:i + per_line])) for i in range(0, len(names), per_line)]

    procs = ["F%d" % i for i in range(count)]
    words = ["D%d" % i for i in range(count)]
    qv_lib = "\n".join(
        ["; generated: %d public procedures and %d public words" % (count, count), "        .MODEL SMALL"] +
        grouped(".PUBLIC", procs + words) + ["        .CODE"] +
        ["F%d: MOV AX,%d\n        RET" % (i, i) for i in range(count)] + ["        .DATA"] +
        ["D%d DW %d" % (i, i) for i in range(count)] + ["        .END", ""])
    qv_main = "\n".join(
        ["; generated: %d externals of each kind" % count, "        .MODEL SMALL", "        .STACK 256",
         "        .PUBLIC START"] + grouped(".EXTERNAL", procs + words) +
        ["        .CODE", "START:  MOV AX,%DATA", "        MOV DS,AX", "        XOR SI,SI"] +
        ["        CALL F%d\n        ADD SI,AX\n        ADD SI,[D%d]" % (i, i) for i in range(count)] +
        ["        MOV DX,OFFSET DONE", "        MOV AH,9", "        INT 21h", "        MOV AX,4C00h",
         "        CMP SI,%d" % total, "        JE SAME", "        INC AX", "SAME:   INT 21h",
         "        .DATA", "DONE DB 'many',13,10,'$'", "        .END START", ""])
    n_lib = "\n".join(
        grouped("global", procs + words) + ["        group DGROUP _DATA",
                                            "        segment _TEXT public class=CODE align=16"] +
        ["F%d: mov ax,%d\n        ret" % (i, i) for i in range(count)] +
        ["        segment _DATA public class=DATA align=16"] + ["D%d dw %d" % (i, i) for i in range(count)] + [""])
    n_main = "\n".join(
        grouped("extern", procs + words) + ["        global START", "        group DGROUP _DATA STACK",
                                            "        segment _TEXT public class=CODE align=16", "..start:",
                                            "START:  mov ax,DGROUP", "        mov ds,ax", "        xor si,si"] +
        ["        call F%d\n        add si,ax\n        add si,[D%d]" % (i, i) for i in range(count)] +
        ["        mov dx,DONE", "        mov ah,9", "        int 21h", "        mov ax,4C00h",
         "        cmp si,%d" % total, "        je SAME", "        inc ax", "SAME:   int 21h",
         "        segment _DATA public class=DATA align=16", "DONE db 'many',13,10,'$'",
         "        segment STACK stack class=STACK align=16", "        resb 256", ""])
    return {"main": (qv_main, n_main), "lib": (qv_lib, n_lib)}


GENERATED = [
    ("big_data", big_data_sources, b"big\r\n", 10),
    ("many_symbols", many_symbols_sources, b"many\r\n", 0),
]


def hand_written_sources(case):
    folder = os.path.join(HERE, "programs", case)
    sources = {}
    for name in sorted(os.listdir(os.path.join(folder, "qvasm"))):
        module = os.path.splitext(name)[0]
        with open(os.path.join(folder, "qvasm", name)) as f:
            qv = f.read()
        with open(os.path.join(folder, "nasm", name)) as f:
            n = f.read()
        sources[module] = (qv, n)
    return sources


# ---- assembling, linking, running ----

class Failure(Exception):
    pass


def assemble(qvasm, sources, scratch):
    """Writes and assembles every module; returns {tool: {module: obj bytes}}."""
    objects = {"qvasm": {}, "nasm": {}}
    for module, (qv, n) in sources.items():
        for tool, text in (("qvasm", qv), ("nasm", n)):
            folder = os.path.join(scratch, tool)
            os.makedirs(folder, exist_ok=True)
            source = os.path.join(folder, module.upper() + ".ASM")
            with open(source, "w") as f:
                f.write(text)
            if tool == "qvasm":
                result = subprocess.run([qvasm, module.upper() + ".ASM"], cwd=folder, capture_output=True)
                obj = os.path.join(folder, module.upper() + ".obj")
            else:
                obj = os.path.join(folder, module.upper() + ".OBJ")
                result = subprocess.run(["nasm", "-f", "obj", "-o", obj, source], capture_output=True)
            if result.returncode != 0 or not os.path.exists(obj):
                raise Failure("%s of %s failed (exit %d):\n%s" % (tool, module, result.returncode,
                                                                  result.stdout.decode("latin-1") +
                                                                  result.stderr.decode("latin-1")))
            with open(obj, "rb") as f:
                objects[tool][module] = f.read()
    return objects


def link_and_run(objects, order, scratch, label):
    try:
        image = omflink.link([(m, objects[m]) for m in order])
    except omflink.LinkError as error:
        raise Failure("%s: link failed: %s" % (label, error))
    path = os.path.join(scratch, "-".join(order) + ".exe")
    with open(path, "wb") as f:
        f.write(image.exe)
    return dosbox_run.run_exe(path, timeout=20)


# ---- the fixup comparison ----

def fixup_rows(module_name, data):
    """{(segment, offset): (mode, location, frame, target, frame method)}."""
    module = omflink.read_module(module_name, data)
    rows = {}
    for fixup in module.fixups:
        target = describe(fixup.target[0], fixup.target[1]) + (fixup.displacement,)
        method, datum = fixup.frame
        if method == 5:
            frame = target[:2]
        elif method == 4:
            frame = ("segment", fixup.segment.name)
        else:
            frame = describe(method, datum)
        mode = "self" if fixup.relative else "segment"
        parts = [(fixup.offset, fixup.location)]
        if fixup.location == 3:  # a pointer: its offset word and its segment word
            parts = [(fixup.offset, 1), (fixup.offset + 2, 2)]
        for offset, location in parts:
            rows[(fixup.segment.name, offset)] = (mode, location, frame, target, method)
    return rows


def describe(method, datum):
    if method == 0:
        return ("segment", datum.name)
    if method == 1:
        return ("group", datum)
    if method == 2:
        return ("external", datum)
    return ("frame", datum)


def compare_fixups(case, qv_objects, n_objects, problems):
    """Returns (locations compared, equal, equal frame methods)."""
    compared = equal = same_method = 0
    for module in qv_objects:
        qv = fixup_rows(module, qv_objects[module])
        n = fixup_rows(module, n_objects[module])
        for where in sorted(set(qv) | set(n)):
            compared += 1
            a, b = qv.get(where), n.get(where)
            if a is None or b is None:
                problems.append("%s/%s: fixup at %s:%04Xh only in %s's module" %
                                (case, module, where[0], where[1], "qvasm" if b is None else "nasm"))
                continue
            if a[:4] != b[:4]:
                problems.append("%s/%s: fixup at %s:%04Xh differs: qvasm %r, nasm %r" %
                                (case, module, where[0], where[1], a[:4], b[:4]))
                continue
            equal += 1
            same_method += a[4] == b[4]
    return compared, equal, same_method


# ---- the linker's refusals ----

def check_refusals(objects, problems):
    main, sub = objects["main"], objects["sub"]
    cases = [
        ("an unresolved external", [("main", main)], "unresolved external"),
        ("a name defined twice", [("main", main), ("sub", sub), ("sub2", sub)], "is defined in"),
        ("a bad checksum", [("main", main[:-3] + bytes([main[-3], main[-2], main[-1] ^ 1])), ("sub", sub)],
         "checksum"),
        ("no MODEND", [("main", main), ("sub", sub[:-5])], "no MODEND"),
    ]
    for what, objs, expected in cases:
        try:
            omflink.link(objs)
            problems.append("the linker took %s" % what)
        except omflink.LinkError as error:
            if expected not in str(error):
                problems.append("the linker refused %s with: %s" % (what, error))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--qvasm", required=True)
    parser.add_argument("--verbose", action="store_true")
    opts = parser.parse_args()
    if not dosbox_run.dosbox_available() or shutil.which("nasm") is None:
        print("SKIPPED: dosbox and nasm are needed (./test.sh installs them)")
        return SKIP
    qvasm = os.path.abspath(opts.qvasm)
    cases = [(name, hand_written_sources(name), output, rc) for name, output, rc in PROGRAMS]
    cases += [(name, make(), output, rc) for name, make, output, rc in GENERATED]
    problems = []
    totals = [0, 0, 0]
    with tempfile.TemporaryDirectory(prefix="qvlink") as scratch:
        runs = []
        for name, sources, output, rc in cases:
            folder = os.path.join(scratch, name)
            try:
                objects = assemble(qvasm, sources, folder)
            except Failure as failure:
                problems.append("%s: %s" % (name, failure))
                continue
            figures = compare_fixups(name, objects["qvasm"], objects["nasm"], problems)
            totals = [t + f for t, f in zip(totals, figures)]
            print("%s: %d fixup locations compared, %d equal to nasm's, %d with the same frame method" %
                  ((name,) + figures))
            if name == "two_modules":
                check_refusals(objects["qvasm"], problems)
            for tool in ("qvasm", "nasm"):
                for order in itertools.permutations(sorted(sources)):
                    runs.append((name, tool, order, objects[tool], os.path.join(folder, tool), output, rc))

        def run(job):
            name, tool, order, objects, folder, output, rc = job
            label = "%s (%s, %s)" % (name, tool, " ".join(order))
            try:
                result = link_and_run(objects, order, folder, label)
            except Failure as failure:
                return str(failure)
            got, code = result
            if got != output or code != rc:
                shown = got if len(got) <= 80 else got[:80] + b"..."
                return "%s: printed %r with exit code %s, expected %r and %d" % (label, shown, code, output, rc)
            if opts.verbose:
                print("ok: %s" % label)
            return None

        with ThreadPoolExecutor(max_workers=4) as pool:
            for problem in pool.map(run, runs):
                if problem:
                    problems.append(problem)
        print("%d programs linked and run; %d fixup locations compared, %d equal to nasm's, "
              "%d with the same frame method" % (len(runs), totals[0], totals[1], totals[2]))
    for problem in problems:
        print("FAIL: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
