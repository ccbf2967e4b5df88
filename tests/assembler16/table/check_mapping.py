#!/usr/bin/env python3
"""check_mapping.py: traces every row of qvasm16's compiled mnemonic table to
its source and prints the mapping.

Reads the compiled table through the dump program, the derivation record
(derivation.txt) and qvasm's table through its own dump program (read as
derive_table.py reads it). Checks:
- every compiled row has its line in the record, with the same columns;
- a row taken from qvasm converts from that qvasm row, name included, to
  exactly the compiled columns; two merged rows convert to the AL and AX
  halves of the compiled row; the two-register form of a row is its
  conversion with 808h in place of the 32-bit memory mask and without 67h;
- a row of qvasm16's own names its reason;
- every qvasm instruction row of a name both tables share is used by a
  compiled row or listed as left out, with a reason, and none is both.
Prints one line per compiled row (row, name, source) and the counts.

Usage: check_mapping.py <qvasm16 table_dump program> <qvasm table_dump program>
"""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import derive_table  # noqa: E402


def read_dump(program):
    text = subprocess.run([program], check=True, capture_output=True, text=True).stdout
    rows = []
    for line in text.splitlines():
        f = line.split()
        if f[0] == "row":
            if int(f[1]) != len(rows):
                raise SystemExit("dump: row %s out of order" % f[1])
            rows.append((f[2], int(f[3], 16), int(f[4], 16), int(f[5], 16), int(f[6], 16), int(f[7], 16)))
    return rows


RECORD_RE = re.compile(r"^row +(\d+) (\S+) +(\S+) +([0-9A-F]{4}) ([0-9A-F]{4}) ([0-9A-F]{4}) ([0-9A-F]{4}) <- (.*)$")
LEFT_RE = re.compile(r"^left out qvasm (\S+) +row +(\d+) .*: (.+)$")


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    compiled = read_dump(sys.argv[1])
    q_rows = derive_table.read_qvasm_rows(sys.argv[2])
    by_ref = {(q["name"], q["number"]): q for q in q_rows if "number" in q}
    kinds = derive_table.read_directive_kinds(os.path.join(derive_table.ROOT, "assembler16", "mnemonic_table.h"))
    errors = []
    record = {}
    left_out = {}
    for line in open(os.path.join(HERE, "derivation.txt")):
        line = line.rstrip("\n")
        if line.startswith("#") or not line:
            continue
        m = RECORD_RE.match(line)
        if m:
            record[int(m.group(1))] = m.groups()[1:]
            continue
        m = LEFT_RE.match(line)
        if m:
            left_out[(m.group(1), int(m.group(2)))] = m.group(3)
            continue
        errors.append("record line not understood: " + line)

    used = {}
    counts = {"qvasm": 0, "merged": 0, "own": 0}
    for n, row in enumerate(compiled):
        if n not in record:
            errors.append("row %d %s: not in the record" % (n, row[0]))
            continue
        name, opcode, op1, op2, enc, cpu, source = record[n]
        opcode = kinds[opcode] if opcode.startswith("DIR_") else int(opcode, 16)
        fields = (name, opcode, int(op1, 16), int(op2, 16), int(enc, 16), int(cpu, 16))
        if fields != row:
            errors.append("row %d: record %s, table %s" % (n, fields, row))
            continue
        m = re.match(r"qvasm (\S+) rows (\d+)\+(\d+) merged", source)
        single = re.match(r"qvasm (\S+) row (\d+)", source)
        twin = re.match(r"two-register form of qvasm (\S+) row (\d+)", source)
        if m and (m.group(1), int(m.group(2))) in by_ref and (m.group(1), int(m.group(3))) in by_ref:
            al, ax = (by_ref[(m.group(1), int(m.group(2)))], by_ref[(m.group(1), int(m.group(3)))])
            c_al, _ = derive_table.convert_row(al)
            c_ax, _ = derive_table.convert_row(ax)
            if al["name"] != name or ax["name"] != name or c_al["opcode"] != row[1] or \
                    c_ax["opcode"] != row[1] or (c_al["op1"] | c_ax["op1"]) != row[2] or \
                    c_ax["op2"] != row[3] or (c_al["enc"], c_al["cpu"]) != (row[4], row[5]) or \
                    (c_ax["enc"], c_ax["cpu"]) != (row[4], row[5]):
                errors.append("row %d: not the merge of qvasm %s rows %s and %s"
                              % (n, m.group(1), m.group(2), m.group(3)))
            for q in (al, ax):
                used.setdefault((q["name"], q["number"]), []).append(n)
            counts["merged"] += 1
        elif twin and (twin.group(1), int(twin.group(2))) in by_ref:
            q = by_ref[(twin.group(1), int(twin.group(2)))]
            converted, _ = derive_table.convert_row(q)
            c = (converted["name"], converted["opcode"], derive_table.without_adsize(converted["op1"]),
                 derive_table.without_adsize(converted["op2"]), converted["enc"],
                 converted["cpu"] & ~derive_table.CPU_PFX_ADSIZE)
            if c != row:
                errors.append("row %d: the two-register form of qvasm %s is %s, table has %s"
                              % (n, derive_table.row_ref(q), c, row))
            counts["qvasm"] += 1
        elif single and (single.group(1), int(single.group(2))) in by_ref:
            q = by_ref[(single.group(1), int(single.group(2)))]
            converted, _ = derive_table.convert_row(q)
            c = (converted["name"], converted["opcode"], converted["op1"], converted["op2"],
                 converted["enc"], converted["cpu"])
            if c != row:
                errors.append("row %d: qvasm %s converts to %s, table has %s" % (n, derive_table.row_ref(q), c, row))
            used.setdefault((q["name"], q["number"]), []).append(n)
            counts["qvasm"] += 1
        elif source.startswith("own: ") and len(source) > 5:
            counts["own"] += 1
        else:
            errors.append("row %d: source %r is neither a qvasm row nor a reason" % (n, source))
        print("%4d %-8s <- %s" % (n, name, source))
    if len(record) != len(compiled):
        errors.append("the record lists %d rows, the table has %d" % (len(record), len(compiled)))

    shared = {row[0] for row in compiled}
    for q in q_rows:
        if q["name"] not in shared or not q["enc"] & 1:
            continue
        i = (q["name"], q["number"])
        if i in used and i in left_out:
            errors.append("qvasm %s is used and left out" % derive_table.row_ref(q))
        elif i not in used and i not in left_out:
            errors.append("qvasm %s is neither used nor left out" % derive_table.row_ref(q))
        elif len(used.get(i, [])) > 1:
            errors.append("qvasm %s is used by rows %s" % (derive_table.row_ref(q), used[i]))
    print("%d rows: %d from qvasm rows, %d merged from two, %d own; %d qvasm rows left out"
          % (len(compiled), counts["qvasm"], counts["merged"], counts["own"], len(left_out)))
    for e in errors:
        print("FAIL: " + e)
    sys.exit(1 if errors else 0)


if __name__ == "__main__":
    main()
