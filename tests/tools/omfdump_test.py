#!/usr/bin/env python3
"""The object-module walker finds what it is there to find: a module built
from known-good records passes, and each broken copy of it names its fault."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import omfdump  # noqa: E402


def record(kind, body, checksum=None):
    raw = bytes([kind]) + (len(body) + 1).to_bytes(2, "little") + bytes(body)
    return raw + bytes([(-sum(raw)) & 0xFF if checksum is None else checksum])


def names(*words):
    return b"".join(bytes([len(w)]) + w.encode() for w in words)


def module(ledata_body=b"\x01\x00\x00\xB8\x00\x00", fixup=b"\xC8\x01\x15\x01\x01", segdef_name=7,
           ledata_checksum=0, lnames_checksum=None):
    return b"".join([
        record(0x80, names("QVASM: T.ASM")),
        record(0x96, names("", "DGROUP", "DATA", "CODE", "STACK", "_DATA", "_TEXT"), lnames_checksum),
        record(0x98, bytes([0x68, 0x03, 0x00, segdef_name, 4, 1])),
        record(0x98, bytes([0x68, 0x00, 0x00, 6, 3, 1])),
        record(0x9A, bytes([2, 0xFF, 2])),
        record(0xA0, ledata_body, ledata_checksum),
        record(0x9C, fixup),
        record(0x8A, b"\x01"),
    ])


class OmfDumpTest(unittest.TestCase):
    def test_good_module_passes_and_is_printed(self):
        text, problems = omfdump.dump(module())
        self.assertEqual(problems, [])
        self.assertIn("LEDATA segment 1 _TEXT offset 0000h, 3 bytes\n  0000: B8 00 00\n", text)
        self.assertIn("segment base at 0001h (record offset 001h): frame group 1, target group 1", text)

    def test_each_fault_is_named(self):
        cases = [
            ("checksum", module(lnames_checksum=0), "does not make the record sum to 0"),
            ("LEDATA checksum byte", module(ledata_checksum=1), "not 00h"),
            ("name index", module(segdef_name=9), "segment name index 9 names no record"),
            ("segment index", module(ledata_body=b"\x05\x00\x00\x90"), "LEDATA segment index 5"),
            ("fixup past the data", module(fixup=b"\xC8\x02\x15\x01\x01"), "fixup at 002h outside the 3 data bytes"),
            ("group index", module(fixup=b"\xC8\x01\x15\x02\x01"), "frame group index 2 names no record"),
            ("data past the segment", module(ledata_body=b"\x01\x02\x00\x90\x90"), "beyond the segment length"),
            ("too long a record", module(ledata_body=b"\x01\x00\x00" + bytes(1025)), "LEDATA with 1025 data bytes"),
            ("cut short", module()[:-2], "runs past the end of the file"),
        ]
        for what, data, message in cases:
            with self.subTest(what):
                _, problems = omfdump.dump(data)
                self.assertTrue(any(message in p for p in problems), problems)


if __name__ == "__main__":
    unittest.main()
