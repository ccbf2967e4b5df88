#!/usr/bin/env python3
"""Test-only linker: OMF object modules into a DOS MZ executable.

Written from the published record layouts of the Relocatable Object Module
Format, for the tests: it links the modules the assembler writes, and the
modules nasm -f obj writes for the same programs, so that both can be run
under DOSBox and their fixups compared.

What it does:
- reads THEADR/LHEADR, COMENT, LNAMES, SEGDEF, GRPDEF, PUBDEF, EXTDEF, LEDATA,
  FIXUPP (explicit fixups and threads) and MODEND, in their 16- and 32-bit
  forms; checks every record's length and checksum (a checksum byte of 0 is
  "not computed") and every index;
- combines the segments of all modules by name and class (public and stack
  segments are concatenated, each part at its own alignment; a private
  segment stays alone), orders them by class in the order the classes first
  appear, and places them from address 0;
- merges groups of one name (also two GRPDEF records of one module);
- resolves each EXTDEF name against the PUBDEF names: an unresolved name and
  a name defined twice are errors;
- applies every fixup: segment-relative and self-relative, locations low
  byte, offset, segment base, pointer, high byte, 32-bit offset and 48-bit
  pointer, frames F0-F5, targets T0-T2 and T4-T6 (by segment, group or
  external, with or without displacement); a segment base becomes a
  relocation of the executable;
- writes the MZ header with the relocations, CS:IP from the MODEND start
  address of the one main module, SS:SP from the stack segment (SP its end).

    omflink.py -o PROG.EXE A.OBJ B.OBJ [--map]

Errors go to stderr as "omflink: error: ..." with exit code 1.
As a module: link([(name, bytes), ...]) -> Image; read_module(name, bytes)
-> Module (each fixup in Module.fixups); LinkError for every fault.
"""
import argparse
import struct
import sys


class LinkError(Exception):
    pass


# ---- reading one module ----

ALIGNMENTS = {1: 1, 2: 2, 3: 16, 4: 256, 5: 4, 6: 4096}
LOCATION_SIZES = {0: 1, 1: 2, 2: 2, 3: 4, 4: 1, 5: 2, 9: 4, 11: 6, 13: 4}


class Segment:
    def __init__(self, name, class_name, acbp, length):
        self.name, self.class_name, self.acbp, self.length = name, class_name, acbp, length
        self.align = ALIGNMENTS.get(acbp >> 5)
        self.combine = (acbp >> 2) & 7
        self.start = None  # linear address of this module's part, once placed
        self.logical = None


class Fixup:
    """One fixup, resolved to names: where it sits and what it names."""

    def __init__(self, segment, offset, relative, location, frame, target, displacement):
        self.segment = segment            # Segment of the LEDATA record
        self.offset = offset              # offset in that segment part
        self.relative = relative          # True: self-relative
        self.location = location          # location type 0..13
        self.frame = frame                # (method, datum): datum a Segment, group name, external name or number
        self.target = target              # (method, datum) with method 0..2 (P folded into displacement)
        self.displacement = displacement  # 0 when the record gave none


class Module:
    def __init__(self, name):
        self.name = name
        self.names = [None]
        self.segments = [None]
        self.groups = [None]      # group names, by GRPDEF index
        self.group_members = []   # (group name, Segment)
        self.externals = [None]
        self.publics = []         # (name, group name or None, Segment or None, frame number, offset)
        self.data = []            # (Segment, offset, bytes)
        self.fixups = []
        self.start = None         # (frame, target, displacement) as in a fixup
        self.is_main = False


def read_index(body, i):
    b = body[i]
    if b & 0x80:
        return (b & 0x7F) << 8 | body[i + 1], i + 2
    return b, i + 1


def lookup(module, table, index, what):
    if not 0 < index < len(table):
        raise LinkError("%s: %s index %d names no record" % (module.name, what, index))
    return table[index]


def read_name(body, i):
    n = body[i]
    if i + 1 + n > len(body):
        raise IndexError
    return body[i + 1:i + 1 + n].decode("latin-1"), i + 1 + n


def method_datum(module, method, body, i, kind):
    """The datum of a frame (kind "frame") or target method, with its
    meaning: a Segment, a group name, an external name or a frame number."""
    if method == 0:
        index, i = read_index(body, i)
        return lookup(module, module.segments, index, kind + " segment"), i
    if method == 1:
        index, i = read_index(body, i)
        return lookup(module, module.groups, index, kind + " group"), i
    if method == 2:
        index, i = read_index(body, i)
        return lookup(module, module.externals, index, kind + " external"), i
    if method == 3:
        return body[i] | body[i + 1] << 8, i + 2
    return None, i  # frame 4 (location) and 5 (target) have no datum


def read_fixupp(module, body, wide, last_data, threads):
    if last_data is None:
        raise LinkError("%s: FIXUPP without a LEDATA record before it" % module.name)
    segment, base, length = last_data
    i = 0
    while i < len(body):
        b = body[i]
        if not b & 0x80:  # a thread: remembers a frame or target method for later fixups
            is_frame, method, number = b & 0x40, (b >> 2) & 7, b & 3
            if not is_frame:
                method &= 3
            datum, i = method_datum(module, method, body, i + 1, "thread")
            threads[("frame" if is_frame else "target", number)] = (method, datum)
            continue
        locat = b << 8 | body[i + 1]
        relative = not locat & 0x4000
        location = (locat >> 10) & 0xF
        record_offset = locat & 0x3FF
        fix_data = body[i + 2]
        i += 3
        if fix_data & 0x80:
            frame = threads.get(("frame", (fix_data >> 4) & 3))
            if frame is None:
                raise LinkError("%s: fixup names a frame thread never defined" % module.name)
        else:
            method = (fix_data >> 4) & 7
            datum, i = method_datum(module, method, body, i, "frame")
            frame = (method, datum)
        if fix_data & 0x08:
            target = threads.get(("target", fix_data & 3))
            if target is None:
                raise LinkError("%s: fixup names a target thread never defined" % module.name)
        else:
            method = fix_data & 3
            datum, i = method_datum(module, method, body, i, "target")
            target = (method, datum)
        displacement = 0
        if not fix_data & 0x04:
            if wide:
                displacement = struct.unpack_from("<I", body, i)[0]
                i += 4
            else:
                displacement = body[i] | body[i + 1] << 8
                i += 2
        if location not in LOCATION_SIZES:
            raise LinkError("%s: fixup location type %d" % (module.name, location))
        if record_offset + LOCATION_SIZES[location] > length:
            raise LinkError("%s: fixup at %03Xh outside the %d data bytes of its LEDATA record" %
                            (module.name, record_offset, length))
        if target[0] > 2:
            raise LinkError("%s: fixup target method %d" % (module.name, target[0]))
        module.fixups.append(Fixup(segment, base + record_offset, relative, location, frame, target, displacement))


def read_module(name, data):
    module = Module(name)
    at, last_data, threads, ended = 0, None, {}, False
    while at < len(data):
        if ended:
            raise LinkError("%s: bytes after MODEND" % name)
        if at + 3 > len(data):
            raise LinkError("%s: record head cut short at %06Xh" % (name, at))
        kind, length = data[at], data[at + 1] | data[at + 2] << 8
        if length == 0 or at + 3 + length > len(data):
            raise LinkError("%s: record at %06Xh runs past the end of the file" % (name, at))
        record = data[at:at + 3 + length]
        if record[-1] != 0 and sum(record) & 0xFF:
            raise LinkError("%s: record %02Xh at %06Xh: checksum does not make it sum to 0" % (name, kind, at))
        body = record[3:-1]
        wide = kind & 1
        try:
            if kind in (0x80, 0x82, 0x88):
                pass  # module name, comments
            elif kind == 0x96:
                i = 0
                while i < len(body):
                    text, i = read_name(body, i)
                    module.names.append(text)
            elif kind in (0x98, 0x99):
                acbp = body[0]
                if acbp >> 5 == 0 or acbp >> 5 == 7:
                    raise LinkError("%s: absolute or unknown segment alignment (ACBP %02Xh)" % (name, acbp))
                if wide:
                    seg_length, i = struct.unpack_from("<I", body, 1)[0], 5
                else:
                    seg_length, i = body[1] | body[2] << 8, 3
                if acbp & 2 and seg_length == 0:
                    seg_length = 0x10000 if not wide else 0x100000000
                seg_name, i = read_index(body, i)
                class_name, i = read_index(body, i)
                module.segments.append(Segment(lookup(module, module.names, seg_name, "segment name"),
                                               lookup(module, module.names, class_name, "class name"),
                                               acbp, seg_length))
            elif kind == 0x9A:
                index, i = read_index(body, 0)
                group = lookup(module, module.names, index, "group name")
                module.groups.append(group)
                while i < len(body):
                    if body[i] != 0xFF:
                        raise LinkError("%s: GRPDEF component type %02Xh" % (name, body[i]))
                    index, i = read_index(body, i + 1)
                    module.group_members.append((group, lookup(module, module.segments, index, "GRPDEF segment")))
            elif kind in (0x90, 0x91):
                group_index, i = read_index(body, 0)
                segment_index, i = read_index(body, i)
                group = lookup(module, module.groups, group_index, "PUBDEF group") if group_index else None
                segment, frame = None, 0
                if segment_index:
                    segment = lookup(module, module.segments, segment_index, "PUBDEF segment")
                else:
                    frame, i = body[i] | body[i + 1] << 8, i + 2
                while i < len(body):
                    text, i = read_name(body, i)
                    if wide:
                        offset, i = struct.unpack_from("<I", body, i)[0], i + 4
                    else:
                        offset, i = body[i] | body[i + 1] << 8, i + 2
                    _, i = read_index(body, i)  # type index
                    module.publics.append((text, group, segment, frame, offset))
            elif kind == 0x8C:
                i = 0
                while i < len(body):
                    text, i = read_name(body, i)
                    _, i = read_index(body, i)
                    module.externals.append(text)
            elif kind in (0xA0, 0xA1):
                index, i = read_index(body, 0)
                segment = lookup(module, module.segments, index, "LEDATA segment")
                if wide:
                    offset, i = struct.unpack_from("<I", body, i)[0], i + 4
                else:
                    offset, i = body[i] | body[i + 1] << 8, i + 2
                chunk = bytes(body[i:])
                if offset + len(chunk) > segment.length:
                    raise LinkError("%s: LEDATA of %s up to %05Xh beyond the segment length %04Xh" %
                                    (name, segment.name, offset + len(chunk), segment.length))
                module.data.append((segment, offset, chunk))
                last_data = (segment, offset, len(chunk))
            elif kind in (0x9C, 0x9D):
                read_fixupp(module, body, wide, last_data, threads)
            elif kind in (0x8A, 0x8B):
                module_type = body[0]
                module.is_main = bool(module_type & 0x80)
                if module_type & 0x40:
                    end_data = body[1]
                    if end_data & 0x88:
                        raise LinkError("%s: MODEND start address through a thread" % name)
                    frame_method, target_method = (end_data >> 4) & 7, end_data & 3
                    frame, i = method_datum(module, frame_method, body, 2, "start frame")
                    target, i = method_datum(module, target_method, body, i, "start target")
                    displacement = 0
                    if not end_data & 4:
                        if wide:
                            displacement = struct.unpack_from("<I", body, i)[0]
                        else:
                            displacement = body[i] | body[i + 1] << 8
                    module.start = ((frame_method, frame), (target_method, target), displacement)
                ended = True
            else:
                raise LinkError("%s: record type %02Xh is not read by this linker" % (name, kind))
        except IndexError:
            raise LinkError("%s: record %02Xh at %06Xh cut short" % (name, kind, at))
        if kind not in (0x9C, 0x9D, 0xA0, 0xA1):
            last_data = None
        at += 3 + length
    if not ended:
        raise LinkError("%s: no MODEND at the end" % name)
    return module


# ---- linking ----

class LogicalSegment:
    def __init__(self, name, class_name, combine):
        self.name, self.class_name, self.combine = name, class_name, combine
        self.parts = []
        self.start = self.end = 0

    @property
    def frame(self):
        return self.start >> 4


class Image:
    def __init__(self):
        self.exe = b""
        self.memory = bytearray()
        self.segments = []     # LogicalSegment, in placing order
        self.groups = {}       # name -> frame
        self.publics = {}      # name -> (linear address, frame, module name)
        self.relocations = []  # (segment, offset) of each segment-base word
        self.cs = self.ip = self.ss = self.sp = 0

    def map_text(self):
        lines = ["Start  End    Frame Name          Class"]
        for s in self.segments:
            lines.append("%05X  %05X  %04X  %-13s %s" % (s.start, s.end, s.frame, s.name, s.class_name))
        for name, frame in sorted(self.groups.items()):
            lines.append("group %s at frame %04X" % (name, frame))
        for name, (address, frame, module) in sorted(self.publics.items()):
            lines.append("%04X:%04X %s (%s)" % (frame, address - frame * 16, name, module))
        lines.append("entry %04X:%04X, stack %04X:%04X, %d relocation(s)" %
                     (self.cs, self.ip, self.ss, self.sp, len(self.relocations)))
        return "\n".join(lines) + "\n"


def align_up(value, alignment):
    return (value + alignment - 1) // alignment * alignment


def place_segments(modules, image):
    logical = {}
    order = []
    for module in modules:
        for segment in module.segments[1:]:
            key = (segment.name, segment.class_name)
            if segment.combine == 0:  # private: a segment of its own
                key = key + (module.name, id(segment))
            if segment.combine == 6:
                raise LinkError("%s: common segment %s is not combined by this linker" % (module.name, segment.name))
            if key not in logical:
                logical[key] = LogicalSegment(segment.name, segment.class_name, segment.combine)
                order.append(logical[key])
            logical[key].parts.append(segment)
            segment.logical = logical[key]
    classes = []
    for seg in order:
        if seg.class_name not in classes:
            classes.append(seg.class_name)
    address = 0
    for class_name in classes:
        for seg in order:
            if seg.class_name != class_name:
                continue
            seg.start = align_up(address, seg.parts[0].align)
            address = seg.start
            for part in seg.parts:
                part.start = align_up(address, part.align)
                address = part.start + part.length
            seg.end = address
            if seg.end - (seg.start & ~0xF) > 0x10000:
                raise LinkError("segment %s is longer than 64 KB" % seg.name)
            image.segments.append(seg)
    return address


def place_groups(modules, image):
    members = {}
    for module in modules:
        for group in module.groups[1:]:
            members.setdefault(group, [])
        for group, segment in module.group_members:
            if segment.logical not in members[group]:
                members[group].append(segment.logical)
    for group, segs in members.items():
        if not segs:
            raise LinkError("group %s has no segment" % group)
        frame = min(s.start for s in segs) >> 4
        top = max(s.end for s in segs)
        if top - frame * 16 > 0x10000:
            raise LinkError("group %s spans more than 64 KB" % group)
        image.groups[group] = frame


def collect_publics(modules, image):
    for module in modules:
        for name, group, segment, frame, offset in module.publics:
            if name in image.publics:
                raise LinkError("%s is defined in %s and in %s" % (name, image.publics[name][2], module.name))
            if segment is not None:
                address = segment.start + offset
                frame = image.groups[group] if group else segment.logical.frame
            else:
                address = frame * 16 + offset
            image.publics[name] = (address, frame, module.name)
    for module in modules:
        for name in module.externals[1:]:
            if name not in image.publics:
                raise LinkError("unresolved external %s (named in %s)" % (name, module.name))


def resolve(image, method, datum, displacement):
    """(linear address, frame) of a target or a frame datum."""
    if method == 0:
        return datum.start + displacement, datum.logical.frame
    if method == 1:
        frame = image.groups[datum]
        return frame * 16 + displacement, frame
    if method == 2:
        address, frame, _ = image.publics[datum]
        return address + displacement, frame
    raise LinkError("target method %d" % method)


def frame_of(image, fixup, location, target_frame):
    method, datum = fixup.frame
    if method == 0:
        return datum.logical.frame
    if method == 1:
        return image.groups[datum]
    if method == 2:
        return image.publics[datum][1]
    if method == 3:
        return datum
    if method == 4:
        return fixup.segment.logical.frame
    if method == 5:
        return target_frame
    raise LinkError("frame method %d" % method)


def add_to(memory, at, size, value):
    old = int.from_bytes(memory[at:at + size], "little")
    memory[at:at + size] = ((old + value) & ((1 << (8 * size)) - 1)).to_bytes(size, "little")


def apply_fixup(image, module, fixup):
    memory = image.memory
    location = fixup.segment.start + fixup.offset
    target, target_frame = resolve(image, fixup.target[0], fixup.target[1], fixup.displacement)
    frame = frame_of(image, fixup, location, target_frame)
    offset = target - frame * 16
    kind = fixup.location
    where = "%s: fixup at %s:%04Xh" % (module.name, fixup.segment.name, fixup.offset)
    if fixup.relative:
        if kind not in (0, 1, 5, 9, 13):
            raise LinkError("%s: a self-relative fixup of location type %d" % (where, kind))
        size = LOCATION_SIZES[kind]
        if not 0 <= location - frame * 16 < 0x10000:
            raise LinkError("%s: self-relative, but its location lies outside the frame %04Xh" % (where, frame))
        distance = target - (location + size)
        if size == 1 and not -128 <= distance <= 127:
            raise LinkError("%s: a short distance of %d bytes" % (where, distance))
        add_to(memory, location, size, distance)
        return
    limit = 1 << 32 if kind in (9, 11, 13) else 1 << 16
    if kind != 2 and not 0 <= offset < limit:
        raise LinkError("%s: target %05Xh does not lie in the frame %04Xh" % (where, target, frame))
    segment_frame = fixup.segment.logical.frame
    if kind == 0:
        add_to(memory, location, 1, offset)
    elif kind == 4:
        add_to(memory, location, 1, offset >> 8)
    elif kind in (1, 5):
        add_to(memory, location, 2, offset)
    elif kind in (9, 13):
        add_to(memory, location, 4, offset)
    elif kind == 2:
        add_to(memory, location, 2, frame)
        image.relocations.append((segment_frame, location - segment_frame * 16))
    elif kind == 3:
        add_to(memory, location, 2, offset)
        add_to(memory, location + 2, 2, frame)
        image.relocations.append((segment_frame, location + 2 - segment_frame * 16))
    elif kind == 11:
        add_to(memory, location, 4, offset)
        add_to(memory, location + 4, 2, frame)
        image.relocations.append((segment_frame, location + 4 - segment_frame * 16))


def set_entry_and_stack(modules, image):
    starts = [m for m in modules if m.start is not None]
    if len(starts) != 1:
        raise LinkError("%d modules name a start address; one must" % len(starts))
    module = starts[0]
    (frame_method, frame_datum), (target_method, target_datum), displacement = module.start
    target, target_frame = resolve(image, target_method, target_datum, displacement)
    fake = Fixup(None, 0, False, 1, (frame_method, frame_datum), None, 0)
    if frame_method == 4:
        raise LinkError("%s: start frame by location" % module.name)
    frame = frame_of(image, fake, 0, target_frame)
    image.cs, image.ip = frame, target - frame * 16
    if not 0 <= image.ip < 0x10000:
        raise LinkError("%s: start address outside its frame" % module.name)
    stacks = [s for s in image.segments if s.combine == 5]
    if len(stacks) != 1:
        raise LinkError("%d stack segments; one must give SS:SP" % len(stacks))
    image.ss, image.sp = stacks[0].frame, stacks[0].end - stacks[0].frame * 16
    if image.sp > 0x10000:
        raise LinkError("stack segment longer than 64 KB")
    image.sp &= 0xFFFF


def write_exe(image, data_end, memory_end):
    relocations = image.relocations
    header_size = align_up(0x1C + 4 * len(relocations), 16)
    load = bytes(image.memory[:data_end])
    size = header_size + len(load)
    extra = memory_end - data_end
    header = struct.pack("<2s13H", b"MZ", size % 512, (size + 511) // 512, len(relocations), header_size // 16,
                         (extra + 15) // 16, 0xFFFF, image.ss, image.sp, 0, image.ip, image.cs, 0x1C, 0)
    table = b"".join(struct.pack("<HH", offset, segment) for segment, offset in relocations)
    return header + table + b"\0" * (header_size - len(header) - len(table)) + load


def link(objects):
    """objects: [(name, bytes)] in link order. Returns an Image."""
    modules = [read_module(name, data) for name, data in objects]
    image = Image()
    memory_end = place_segments(modules, image)
    place_groups(modules, image)
    collect_publics(modules, image)
    image.memory = bytearray(memory_end)
    data_end = 0
    for module in modules:
        for segment, offset, chunk in module.data:
            at = segment.start + offset
            image.memory[at:at + len(chunk)] = chunk
            data_end = max(data_end, at + len(chunk))
    for module in modules:
        for fixup in module.fixups:
            apply_fixup(image, module, fixup)
    set_entry_and_stack(modules, image)
    image.exe = write_exe(image, data_end, memory_end)
    return image


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("--map", action="store_true", help="print the segments, groups and publics")
    parser.add_argument("objects", nargs="+")
    opts = parser.parse_args()
    objects = []
    for path in opts.objects:
        with open(path, "rb") as f:
            objects.append((path, f.read()))
    try:
        image = link(objects)
    except LinkError as error:
        print("omflink: error: %s" % error, file=sys.stderr)
        return 1
    with open(opts.output, "wb") as f:
        f.write(image.exe)
    if opts.map:
        sys.stdout.write(image.map_text())
    return 0


if __name__ == "__main__":
    sys.exit(main())
