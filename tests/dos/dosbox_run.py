#!/usr/bin/env python3
"""Runs a DOS .COM or .EXE program under DOSBox, headless, and reports what it
printed and the exit code it ended with.

As a module: run_com(path, args="") -> (output_bytes, exit_code), or None when
dosbox is not installed; run_exe(path, args="") the same for an MZ executable.
As a command:

    dosbox_run.py PROG.COM [--args TEXT] [--expect-output TEXT] [--expect-rc N]

prints the program's output and exit code; with the expectations it exits 0
when they hold, 1 when not, and 77 (a skipped test) when dosbox is absent.

How it works: the program is copied as PROG.COM (PROG.EXE) into a scratch directory that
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


def batch_file(args, program="PROG.COM"):
    lines = ["@ECHO OFF", "%s %s> OUT.TXT" % (program, args + " " if args else "")]
    for code in range(255, 0, -1):
        lines.append("IF ERRORLEVEL %d GOTO E%d" % (code, code))
    lines += ["ECHO 0 > RC.TXT", "GOTO END"]
    for code in range(255, 0, -1):
        lines += [":E%d" % code, "ECHO %d > RC.TXT" % code, "GOTO END"]
    lines += [":END", "EXIT"]
    return "\r\n".join(lines) + "\r\n"


def dosbox_available():
    return shutil.which("dosbox") is not None


def run_com(path, args="", timeout=60, program="PROG.COM"):
    """Runs the .COM at `path`; returns (output bytes, exit code), exit code
    None when the batch file wrote none (also when the program still ran
    after `timeout` seconds). None when dosbox is absent."""
    if not dosbox_available():
        return None
    with tempfile.TemporaryDirectory(prefix="qvdos") as scratch:
        shutil.copyfile(path, os.path.join(scratch, program))
        with open(os.path.join(scratch, "RUN.BAT"), "w", newline="") as f:
            f.write(batch_file(args, program))
        conf = os.path.join(scratch, "dosbox.conf")
        with open(conf, "w") as f:
            f.write(CONFIG)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=scratch)
        try:
            subprocess.run(["dosbox", "-conf", conf, "-c", "mount c \"%s\"" % scratch, "-c", "c:", "-c", "RUN.BAT"],
                           env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout,
                           check=False)
        except subprocess.TimeoutExpired:
            pass  # a program that hangs: no exit code (DOSBox is killed)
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


def run_exe(path, args="", timeout=60):
    """Runs the MZ executable at `path`, as run_com does a .COM."""
    return run_com(path, args, timeout, "PROG.EXE")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--args", default="")
    parser.add_argument("--expect-output")
    parser.add_argument("--expect-rc", type=int)
    opts = parser.parse_args()
    runner = run_exe if opts.program.lower().endswith(".exe") else run_com
    result = runner(opts.program, opts.args)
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
