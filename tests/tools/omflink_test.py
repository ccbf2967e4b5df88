#!/usr/bin/env python3
"""Self-test of the test-only linker on modules built here record by record:
the fixup forms that neither assembler writes (threads, a frame by location,
a target with a displacement), the executable's header and relocations, and
each refusal."""
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import omflink  # noqa: E402


def record(kind, body):
    body = bytes(body)
    head = bytes([kind, (len(body) + 1) & 0xFF, (len(body) + 1) >> 8]) + body
    return head + bytes([-sum(head) & 0xFF])


def names(*texts):
    return record(0x96, b"".join(bytes([len(t)]) + t.encode() for t in texts))


def counted(text):
    return bytes([len(text)]) + text.encode()


def module(code, fixups=b"", publics=(), externals=(), start=True, stack=True):
    """A module with _TEXT (class CODE, the given bytes) and a STACK of 100h;
    names: 1 "", 2 _TEXT, 3 CODE, 4 STACK."""
    out = record(0x80, counted("T")) + names("", "_TEXT", "CODE", "STACK")
    out += record(0x98, [0x68, len(code) & 0xFF, len(code) >> 8, 2, 3, 1])
    if stack:
        out += record(0x98, [0x74, 0x00, 0x01, 4, 4, 1])
    if publics:
        out += record(0x90, b"\x00\x01" + b"".join(counted(n) + struct.pack("<HB", o, 0) for n, o in publics))
    if externals:
        out += record(0x8C, b"".join(counted(n) + b"\x00" for n in externals))
    out += record(0xA0, b"\x01\x00\x00" + bytes(code))
    if fixups:
        out += record(0x9C, fixups)
    out += record(0x8A, b"\xC1\x00\x01\x01\x00\x00" if start else b"\x01")
    return out


class LinkerTest(unittest.TestCase):
    def test_threads_location_frame_and_displacement(self):
        code = bytes(16)
        fixups = bytes([
            0x00, 0x01,        # target thread 0: method T0, segment 1
            0x50,              # frame thread 0: method F4 (the location's segment)
            0xC4, 0x02, 0x88,  # offset at 2: frame thread 0, target thread 0, displacement...
            0x06, 0x00,        # ... 6
            0xC4, 0x06, 0x44, 0x01,  # offset at 6: frame F4, target T4 segment 1: the segment's own offset 0
            0xC8, 0x0A, 0x54, 0x01,  # segment base at 10: frame by target
        ])
        image = omflink.link([("a", module(code, fixups))])
        memory = image.memory
        self.assertEqual(memory[2] | memory[3] << 8, 6)
        self.assertEqual(memory[6] | memory[7] << 8, 0)
        self.assertEqual(image.relocations, [(0, 10)])

    def test_header_entry_stack_and_relocations(self):
        code = bytes([0xB8, 0x00, 0x00, 0xEB, 0xFE])
        image = omflink.link([("a", module(code, bytes([0xC8, 0x01, 0x54, 0x01])))])
        exe = image.exe
        fields = struct.unpack_from("<2s13H", exe)
        self.assertEqual(fields[0], b"MZ")
        self.assertEqual(fields[3], 1)                    # one relocation
        self.assertEqual((fields[7], fields[8]), (1, 0x100))  # SS:SP: the stack, paragraph 1, SP its length
        self.assertEqual((fields[11], fields[10]), (0, 0))    # CS:IP from MODEND
        table = fields[12]
        self.assertEqual(struct.unpack_from("<HH", exe, table), (1, 0))  # offset 1 of segment 0
        header = fields[4] * 16
        self.assertEqual(exe[header:header + 5], code)
        self.assertEqual(fields[1] + (fields[2] - 1) * 512, len(exe))

    def test_self_relative_to_an_external_of_another_module(self):
        caller = module(bytes([0xE8, 0x00, 0x00]), bytes([0x84, 0x01, 0x56, 0x01]), externals=["SUB"])
        callee = module(bytes([0x90, 0xC3]), publics=[("SUB", 1)], start=False, stack=False)
        image = omflink.link([("caller", caller), ("callee", callee)])
        # The callee's part starts at 10h (paragraph alignment): SUB at 11h, the call ends at 3.
        self.assertEqual(image.memory[1] | image.memory[2] << 8, 0x11 - 3)

    def test_refusals(self):
        good = module(bytes(4))
        cases = [
            ([("a", module(bytes(4), externals=["NOPE"]))], "unresolved external NOPE"),
            ([("a", good), ("b", module(bytes(2), publics=[("X", 0)], start=False)),
              ("c", module(bytes(2), publics=[("X", 1)], start=False))], "X is defined in b and in c"),
            ([("a", good[:-1] + bytes([good[-1] ^ 1]))], "checksum"),
            ([("a", good[:-10])], "no MODEND"),
            ([("a", module(bytes(4), bytes([0xC4, 0x03, 0x54, 0x01])))], "outside the 4 data bytes"),
            ([("a", module(bytes(4), start=False))], "0 modules name a start address"),
            ([("a", good), ("b", good)], "2 modules name a start address"),
            ([("a", module(bytes(4), stack=False))], "0 stack segments"),
            ([("a", good + record(0xB0, b"\x00"))], "bytes after MODEND"),
            ([("a", good[:-10] + record(0xA2, b"\x01\x00\x00") + good[-10:])], "record type A2h"),
        ]
        for objects, expected in cases:
            with self.subTest(expected=expected):
                with self.assertRaises(omflink.LinkError) as raised:
                    omflink.link(objects)
                self.assertIn(expected, str(raised.exception))


if __name__ == "__main__":
    unittest.main()
