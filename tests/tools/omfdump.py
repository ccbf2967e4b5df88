#!/usr/bin/env python3
"""Test-only walker of OMF object modules as the assembler writes them.

It checks every record (length inside the file, checksum, LEDATA with at most
1024 data bytes and a 00h checksum byte), the record order (THEADR first,
MODEND last, names before the segments that use them, a FIXUPP only after a
LEDATA), every index reference (names, segments, groups, externals) and that
each fixup's location lies in the data of the LEDATA record before it, and
that each LEDATA record's data lies inside its segment's length. It prints
one block of text per record, so a golden comparison names the record
and the field that differ.

  omfdump.py FILE      prints the dump; problems go to stderr, exit code 1

As a module: dump(bytes) -> (text, list of problems).
"""
import sys

NAMES = {0x80: "THEADR", 0x88: "COMENT", 0x8A: "MODEND", 0x8C: "EXTDEF", 0x90: "PUBDEF",
         0x96: "LNAMES", 0x98: "SEGDEF", 0x9A: "GRPDEF", 0x9C: "FIXUPP", 0xA0: "LEDATA"}
LEDATA_DATA_LIMIT = 1024
RECORD_LIMIT = 1024


class Module:
    def __init__(self):
        self.names = [None]       # LNAMES, 1-based
        self.segments = [None]    # SEGDEF name indices
        self.lengths = [None]     # SEGDEF lengths
        self.groups = [None]
        self.externals = [None]
        self.last_data = None     # (segment, offset, length) of the LEDATA before
        self.problems = []
        self.out = []

    def problem(self, at, text):
        self.problems.append("record at %06Xh: %s" % (at, text))

    def name(self, index):
        return self.names[index] if 0 < index < len(self.names) else "?"

    def check_index(self, at, table, index, what):
        if not 0 < index < len(table):
            self.problem(at, "%s index %d names no record" % (what, index))


def counted(body, i):
    n = body[i]
    return body[i + 1:i + 1 + n].decode("latin-1"), i + 1 + n


def read_index(body, i):
    """An index field: one byte below 80h, else two (bit 7 set in the first)."""
    if body[i] & 0x80:
        return (body[i] & 0x7F) << 8 | body[i + 1], i + 2
    return body[i], i + 1


def hexrow(data):
    return " ".join("%02X" % b for b in data)


def dump_theadr(m, at, body):
    name, end = counted(body, 0)
    if end != len(body):
        m.problem(at, "THEADR holds more than its name")
    m.out.append('THEADR "%s"' % name)


def dump_lnames(m, at, body):
    i, shown = 0, []
    while i < len(body):
        name, i = counted(body, i)
        m.names.append(name)
        shown.append('%d "%s"' % (len(m.names) - 1, name))
    m.out.append("LNAMES " + " ".join(shown))


def dump_segdef(m, at, body):
    if len(body) != 6:
        m.problem(at, "SEGDEF of %d bytes" % len(body))
        return
    acbp, length, name, cls, ovl = body[0], body[1] | body[2] << 8, body[3], body[4], body[5]
    for index, what in ((name, "segment name"), (cls, "class name"), (ovl, "overlay name")):
        m.check_index(at, m.names, index, what)
    m.segments.append(name)
    m.lengths.append(length if length or not acbp & 2 else 0x10000)
    m.out.append("SEGDEF %d %s class %s acbp %02Xh length %04Xh" %
                 (len(m.segments) - 1, m.name(name), m.name(cls), acbp, length))


def segment_name(m, index):
    return m.name(m.segments[index]) if 0 < index < len(m.segments) else "?"


def dump_grpdef(m, at, body):
    m.check_index(at, m.names, body[0], "group name")
    parts, i = [], 1
    while i < len(body):
        if body[i] != 0xFF:
            m.problem(at, "GRPDEF entry type %02Xh" % body[i])
            break
        m.check_index(at, m.segments, body[i + 1], "GRPDEF segment")
        parts.append("%d %s" % (body[i + 1], segment_name(m, body[i + 1])))
        i += 2
    m.groups.append(body[0])
    m.out.append("GRPDEF %d %s: %s" % (len(m.groups) - 1, m.name(body[0]), ", ".join(parts)))


def dump_pubdef(m, at, body):
    group, segment = body[0], body[1]
    if group:
        m.check_index(at, m.groups, group, "PUBDEF group")
    m.check_index(at, m.segments, segment, "PUBDEF segment")
    m.out.append("PUBDEF group %d segment %d %s" % (group, segment, segment_name(m, segment)))
    i = 2
    while i < len(body):
        name, i = counted(body, i)
        m.out.append("  %s %04Xh type %d" % (name, body[i] | body[i + 1] << 8, body[i + 2]))
        i += 3


def dump_extdef(m, at, body):
    i, shown = 0, []
    while i < len(body):
        name, i = counted(body, i)
        m.externals.append(name)
        shown.append("%d %s" % (len(m.externals) - 1, name))
        i += 1  # type index
    m.out.append("EXTDEF " + ", ".join(shown))


def dump_coment(m, at, body):
    m.out.append("COMENT attributes %02Xh class %02Xh: %s" % (body[0], body[1], hexrow(body[2:])))


def dump_ledata(m, at, body):
    segment, offset, data = body[0], body[1] | body[2] << 8, body[3:]
    m.check_index(at, m.segments, segment, "LEDATA segment")
    if len(data) > LEDATA_DATA_LIMIT:
        m.problem(at, "LEDATA with %d data bytes" % len(data))
    if 0 < segment < len(m.lengths) and offset + len(data) > m.lengths[segment]:
        m.problem(at, "LEDATA data up to %05Xh beyond the segment length %04Xh" %
                  (offset + len(data), m.lengths[segment]))
    m.last_data = (segment, offset, len(data))
    m.out.append("LEDATA segment %d %s offset %04Xh, %d bytes" % (segment, segment_name(m, segment), offset, len(data)))
    for i in range(0, len(data), 16):
        m.out.append("  %04X: %s" % (offset + i, hexrow(data[i:i + 16])))


LOCATIONS = {0: "low byte", 1: "offset", 2: "segment base", 3: "far pointer", 4: "high byte",
             9: "32-bit offset", 11: "48-bit pointer"}
METHODS = {0: "segment", 1: "group", 2: "external"}


def dump_fixupp(m, at, body):
    if m.last_data is None:
        m.problem(at, "FIXUPP without a LEDATA before it")
    m.out.append("FIXUPP")
    i = 0
    while i < len(body):
        if not body[i] & 0x80 or i + 3 > len(body):
            m.problem(at, "subrecord %02Xh is no fixup this walker reads" % body[i])
            return
        locat = body[i] << 8 | body[i + 1]
        relative = "segment-relative" if locat & 0x4000 else "self-relative"
        location, d = (locat >> 10) & 0xF, locat & 0x3FF
        fixdat = body[i + 2]
        i += 3
        frame_method, target_method = (fixdat >> 4) & 7, fixdat & 3
        if fixdat & 0x88:
            m.problem(at, "fixup with threads")
            return
        parts = []
        for method, what in ((frame_method, "frame"), (target_method, "target")):
            if method > 2:
                parts.append("%s method %d" % (what, method))
                continue
            index, i = read_index(body, i)
            table = (m.segments, m.groups, m.externals)[method]
            m.check_index(at, table, index, "%s %s" % (what, METHODS[method]))
            parts.append("%s %s %d" % (what, METHODS[method], index))
        if not fixdat & 4:
            parts.append("displacement %04Xh" % (body[i] | body[i + 1] << 8))
            i += 2
        size = {0: 1, 1: 2, 2: 2, 3: 4, 4: 1, 9: 4, 11: 6}.get(location, 2)
        if m.last_data and d + size > m.last_data[2]:
            m.problem(at, "fixup at %03Xh outside the %d data bytes before it" % (d, m.last_data[2]))
        where = m.last_data[1] + d if m.last_data else d
        m.out.append("  %s %s at %04Xh (record offset %03Xh): %s" %
                     (relative, LOCATIONS.get(location, "location %d" % location), where, d, ", ".join(parts)))


def dump_modend(m, at, body):
    kind = body[0]
    text = "MODEND type %02Xh" % kind
    if kind & 0x40:
        end, frame, target, offset = body[1], body[2], body[3], body[4] | body[5] << 8
        m.check_index(at, m.segments, frame, "start frame segment")
        m.check_index(at, m.segments, target, "start target segment")
        text += " start end data %02Xh frame %d target %d offset %04Xh" % (end, frame, target, offset)
    m.out.append(text)


DUMPERS = {0x80: dump_theadr, 0x96: dump_lnames, 0x98: dump_segdef, 0x9A: dump_grpdef, 0x90: dump_pubdef,
           0x8C: dump_extdef, 0x88: dump_coment, 0xA0: dump_ledata, 0x9C: dump_fixupp, 0x8A: dump_modend}


def dump(data):
    m = Module()
    at, count, ended = 0, 0, False
    while at < len(data):
        if ended:
            m.problem(at, "bytes after MODEND")
            break
        if at + 3 > len(data):
            m.problem(at, "record head cut short")
            break
        kind, length = data[at], data[at + 1] | data[at + 2] << 8
        if length == 0 or at + 3 + length > len(data):
            m.problem(at, "length %04Xh runs past the end of the file" % length)
            break
        record = data[at:at + 3 + length]
        body = record[3:-1]
        if kind == 0xA0:
            if record[-1] != 0:
                m.problem(at, "LEDATA checksum byte %02Xh, not 00h" % record[-1])
        else:
            if sum(record) & 0xFF:
                m.problem(at, "checksum %02Xh does not make the record sum to 0" % record[-1])
            if length > RECORD_LIMIT:
                m.problem(at, "record of %d bytes" % length)
        if count == 0 and kind != 0x80:
            m.problem(at, "first record is not THEADR")
        if kind in (0x98,) and len(m.names) == 1:
            m.problem(at, "SEGDEF before LNAMES")
        if kind != 0x9C:
            if kind != 0xA0:
                m.last_data = None
        dumper = DUMPERS.get(kind)
        if dumper is None:
            m.problem(at, "record type %02Xh" % kind)
            m.out.append("record %02Xh: %s" % (kind, hexrow(body)))
        else:
            try:
                dumper(m, at, body)
            except IndexError:
                m.problem(at, "%s cut short" % NAMES[kind])
        ended = kind == 0x8A
        at += 3 + length
        count += 1
    if not ended and not m.problems:
        m.problem(at, "no MODEND at the end")
    return "\n".join(m.out) + "\n", m.problems


def main():
    if len(sys.argv) != 2:
        print("usage: omfdump.py FILE", file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as f:
        text, problems = dump(f.read())
    sys.stdout.write(text)
    for p in problems:
        print("omfdump: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
