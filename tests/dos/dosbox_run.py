#!/usr/bin/env python3
"""Runs a DOS .COM program under DOSBox, headless, and reports what it printed
and the exit code it ended with.

As a module: run_com(path, args="") -> (output_bytes, exit_code), or None when
dosbox is not installed. As a command:

    dosbox_run.py PROG.COM [--args TEXT] [--expect-output TEXT] [--expect-rc N]

prints the program's output and exit code; with the expectations it exits 0
when they hold, 1 when not, and 77 (a skipped test) when dosbox is absent.

How it works: the program is copied as PROG.COM into a scratch directory that
DOSBox mounts as drive C:. A batch file runs it with its output redirected to
OUT.TXT (only int 21h output is captured), then reads the exit code through a
descending IF ERRORLEVEL chain into RC.TXT, and ends DOSBox with EXIT.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77

CONFIG = """[sdl]
output=surface
[cpu]
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[dos]
keyboardlayout=auto
"""


def batch_file(args):
    lines = ["@ECHO OFF", "PROG.COM %s> OUT.TXT" % (args + " " if args else "")]
    for code in range(255, 0, -1):
        lines.append("IF ERRORLEVEL %d GOTO E%d" % (code, code))
    lines += ["ECHO 0 > RC.TXT", "GOTO END"]
    for code in range(255, 0, -1):
        lines += [":E%d" % code, "ECHO %d > RC.TXT" % code, "GOTO END"]
    lines += [":END", "EXIT"]
    return "\r\n".join(lines) + "\r\n"


def dosbox_available():
    return shutil.which("dosbox") is not None


def run_com(path, args="", timeout=60):
    """Runs the .COM at `path`; returns (output bytes, exit code), exit code
    None when the batch file wrote none. None when dosbox is absent."""
    if not dosbox_available():
        return None
    with tempfile.TemporaryDirectory(prefix="qvdos") as scratch:
        shutil.copyfile(path, os.path.join(scratch, "PROG.COM"))
        with open(os.path.join(scratch, "RUN.BAT"), "w", newline="") as f:
            f.write(batch_file(args))
        conf = os.path.join(scratch, "dosbox.conf")
        with open(conf, "w") as f:
            f.write(CONFIG)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=scratch)
        subprocess.run(["dosbox", "-conf", conf, "-c", "mount c \"%s\"" % scratch, "-c", "c:", "-c", "RUN.BAT"],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout, check=False)
        output = b""
        out_path = os.path.join(scratch, "OUT.TXT")
        if os.path.exists(out_path):
            with open(out_path, "rb") as f:
                output = f.read()
        code = None
        rc_path = os.path.join(scratch, "RC.TXT")
        if os.path.exists(rc_path):
            with open(rc_path, "rb") as f:
                text = f.read().decode("ascii", "replace").strip()
            if text.isdigit():
                code = int(text)
        return output, code


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--args", default="")
    parser.add_argument("--expect-output")
    parser.add_argument("--expect-rc", type=int)
    opts = parser.parse_args()
    result = run_com(opts.program, opts.args)
    if result is None:
        print("SKIPPED: dosbox is not installed (./test.sh installs it)")
        return SKIP
    output, code = result
    print("output: %r" % output)
    print("exit code: %s" % code)
    ok = True
    if opts.expect_output is not None and output.decode("latin-1") != opts.expect_output.encode().decode("unicode_escape"):
        print("FAIL: output differs, expected %r" % opts.expect_output)
        ok = False
    if opts.expect_rc is not None and code != opts.expect_rc:
        print("FAIL: exit code %s, expected %d" % (code, opts.expect_rc))
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
