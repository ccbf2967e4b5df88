#!/usr/bin/env python3
"""Assembles a source into a .COM image with qvasm and runs it under DOSBox,
checking what it printed through int 21h and the exit code it ended with.

    dos_program_test.py --qvasm build/bin/qvasm --source examples/hello.asm \\
        --expect-output 'Hello from QVASM!\\r\\n' --expect-rc 7

Exits 0 when both hold, 1 when not, and 77 (a skipped test) when dosbox is
not installed. With --library ROUTINES the routines (in the text form of
tests/tools/make_library.py) are written as qvasmc.lib beside the source.
Other tests run their own programs the same way, or call
dosbox_run.run_com() directly.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dosbox_run  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--qvasm", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--expect-output", required=True, help="the text, with \\r and \\n escapes")
    parser.add_argument("--expect-rc", type=int, required=True)
    parser.add_argument("--library", help="routines to write as qvasmc.lib beside the source")
    opts = parser.parse_args()
    if not dosbox_run.dosbox_available():
        print("SKIPPED: dosbox is not installed (./test.sh installs it)")
        return dosbox_run.SKIP
    with tempfile.TemporaryDirectory(prefix="qvcom") as scratch:
        source = os.path.join(scratch, "PROG.ASM")
        shutil.copyfile(opts.source, source)
        if opts.library:
            tools = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools")
            subprocess.run([sys.executable, os.path.join(tools, "make_library.py"),
                            os.path.join(scratch, "qvasmc.lib"), opts.library], check=True)
        result = subprocess.run([os.path.abspath(opts.qvasm), "PROG.ASM"], cwd=scratch, capture_output=True)
        image = os.path.join(scratch, "PROG.com")
        if result.returncode != 0 or not os.path.exists(image):
            print("FAIL: qvasm exit %d\n%s" % (result.returncode, result.stdout.decode("latin-1")))
            return 1
        output, code = dosbox_run.run_com(image)
    expected = opts.expect_output.encode("latin-1").decode("unicode_escape").encode("latin-1")
    ok = True
    if output != expected:
        print("FAIL: the program printed %r, expected %r" % (output, expected))
        ok = False
    if code != opts.expect_rc:
        print("FAIL: exit code %s, expected %d" % (code, opts.expect_rc))
        ok = False
    if ok:
        print("ok: printed %r, exit code %d" % (output, code))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
