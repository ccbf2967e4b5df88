#!/usr/bin/env python3
"""Test-only writer of the assembler's library file format (no program of the
system writes one).

  make_library.py OUT ROUTINES

ROUTINES is a text file with one routine per line ('#' starts a comment):

  NAME CPU_LEVEL [check=XX] [magic=XX] BYTE...

NAME goes into the 13-byte name field (NUL-terminated when shorter),
CPU_LEVEL (hex) is the processor mask the routine needs, and the BYTEs (hex)
are its body. check=XX writes that check byte in place of the right one and
magic=XX replaces the two magic bytes "QV" (for the error cases). Each record
is a 32-byte header and the body; every record but the last says that
another follows.
"""
import sys

HEADER_SIZE = 32
NAME_FIELD = 13


def check_byte(body):
    return ~sum(body) & 0xFF


def record(name, cpu_level, body, more, check=None, magic=b"QV"):
    raw = name.encode("ascii")
    if len(raw) > NAME_FIELD:
        raise ValueError("name %s longer than %d characters" % (name, NAME_FIELD))
    header = bytearray(HEADER_SIZE)
    header[0:2] = magic
    header[2] = 1 if more else 0
    header[3:3 + len(raw)] = raw
    header[16:18] = cpu_level.to_bytes(2, "little")
    header[29] = check_byte(body) if check is None else check
    header[30:32] = len(body).to_bytes(2, "little")
    return bytes(header) + bytes(body)


def read_routines(path):
    routines = []
    with open(path) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            name, cpu_level, rest = words[0], int(words[1], 16), words[2:]
            options = {}
            while rest and "=" in rest[0]:
                key, value = rest.pop(0).split("=", 1)
                options[key] = bytes.fromhex(value) if key == "magic" else int(value, 16)
            routines.append((name, cpu_level, bytes(int(b, 16) for b in rest), options))
    return routines


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    routines = read_routines(sys.argv[2])
    out = b"".join(record(name, level, body, i + 1 < len(routines), options.get("check"),
                          options.get("magic", b"QV"))
                   for i, (name, level, body, options) in enumerate(routines))
    with open(sys.argv[1], "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
