#!/usr/bin/env python3
"""Writes a boot sector with qvasm16 /wa onto a 1.44 MB floppy image (the
file named by QVASM16_DRIVE_A) and boots it under qemu-system-i386.

    boot_floppy_test.py --qvasm16 build/bin/qvasm16 --source boot_hello.asm \\
        --expect-text 'qvasm16 boot sector: hello\\r\\n' --expect-status 67

Checks that sector 0 of the image holds the assembled 512 bytes and every
other byte is unchanged, then that the sector wrote its text to the serial
port and to port E9h and ended qemu through the isa-debug-exit port with
the expected status. Exits 0 when all holds, 1 when not, 77 (a skipped
test) when qemu-system-i386 is not installed.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
SECTOR = 512
FLOPPY_SIZE = 2880 * SECTOR
FILL = 0xF6  # the format byte of a fresh floppy


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--qvasm16", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--expect-text", required=True, help="with \\r and \\n escapes")
    parser.add_argument("--expect-status", type=int, required=True)
    opts = parser.parse_args()
    qemu = shutil.which("qemu-system-i386")
    if qemu is None:
        print("SKIPPED: qemu-system-i386 is not installed")
        return SKIP
    expected = opts.expect_text.encode("latin-1").decode("unicode_escape").encode("latin-1")
    with tempfile.TemporaryDirectory(prefix="qvboot") as scratch:
        shutil.copyfile(opts.source, os.path.join(scratch, "BOOT.ASM"))
        floppy = os.path.join(scratch, "fd.img")
        with open(floppy, "wb") as f:
            f.write(bytes([FILL]) * FLOPPY_SIZE)
        env = dict(os.environ, QVASM16_DRIVE_A=floppy)
        run = subprocess.run([os.path.abspath(opts.qvasm16), "BOOT.ASM", "/wa"], cwd=scratch, env=env,
                             capture_output=True)
        out = run.stdout.decode("latin-1")
        if run.returncode != 0 or not out.endswith("Writing to drive A"):
            print("FAIL: qvasm16 exit %d\n%s" % (run.returncode, out))
            return 1
        with open(os.path.join(scratch, "BOOT.com"), "rb") as f:
            image = f.read()
        with open(floppy, "rb") as f:
            disk = f.read()
        ok = True
        if len(image) != SECTOR or disk[:SECTOR] != image:
            print("FAIL: sector 0 of the floppy is not the assembled image")
            ok = False
        if len(disk) != FLOPPY_SIZE or disk[SECTOR:] != bytes([FILL]) * (FLOPPY_SIZE - SECTOR):
            print("FAIL: the floppy changed beyond its boot sector")
            ok = False
        serial, debugcon = os.path.join(scratch, "serial.txt"), os.path.join(scratch, "debugcon.txt")
        try:
            boot = subprocess.run([qemu, "-drive", "file=%s,format=raw,if=floppy" % floppy, "-boot", "a",
                                   "-display", "none", "-nic", "none", "-serial", "file:" + serial,
                                   "-debugcon", "file:" + debugcon,
                                   "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04", "-no-reboot"],
                                  capture_output=True, timeout=60)
        except subprocess.TimeoutExpired:
            print("FAIL: qemu did not end (the sector never reached port F4h)")
            return 1
        for name, path in (("serial port", serial), ("port E9h", debugcon)):
            text = open(path, "rb").read() if os.path.exists(path) else b""
            if text != expected:
                print("FAIL: the %s got %r, expected %r" % (name, text, expected))
                ok = False
        if boot.returncode != opts.expect_status:
            print("FAIL: qemu ended with status %d, expected %d" % (boot.returncode, opts.expect_status))
            ok = False
    if ok:
        print("ok: booted, printed %r, status %d" % (expected, opts.expect_status))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
