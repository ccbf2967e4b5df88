#!/usr/bin/env python3
"""Whole-program golden cases.

Each case is a directory:
  cmd            one line: the program (qvasm, qvasm32, qvdisasm, qvasm16) and its
                 arguments, split like a shell would (no expansion)
  env            optional KEY=VALUE lines added to the environment ($DIR = scratch dir)
  stdin          optional file fed to standard input
  setup          optional shell script run in the scratch directory first
  noclock        optional: run with the real clock instead of the fixed one
  in/            files copied into the scratch directory
  expected/rc          exit code
  expected/stdout      standard output (or stdout.re: a Python regex, whole match)
  expected/stderr      standard error  (or stderr.re)
  expected/files/N.hex the file N must exist and hold exactly these bytes
  expected/files/N.txt the file N must exist and hold exactly this text
  expected/files/N.omf.txt  the object module N must pass tests/tools/omfdump.py's
                 checks and its dump must be exactly this text
  expected/absent      names of files that must not exist afterwards

The scratch directory's path is written as $DIR in every compared text.
Every program runs with a fixed clock (2024-03-14 10:20:30) through libfaketime.

  run_golden.py --bin-dir BUILD/bin SUITE_DIR [CASE ...] [--rebase]

--rebase rewrites the expected outputs of the named (or all) cases from this run;
read the diff before committing it.
"""
import argparse, concurrent.futures, os, re, shlex, shutil, subprocess, sys, tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import omfdump  # noqa: E402

FAKETIME_LIBS = ["/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                 "/usr/lib/faketime/libfaketime.so.1"]
FIXED_CLOCK = "@2024-03-14 10:20:30"


def hexdump(data):
    lines = []
    for i in range(0, len(data), 16):
        lines.append("%06X: %s" % (i, " ".join("%02X" % b for b in data[i:i + 16])))
    return "\n".join(lines) + ("\n" if lines else "")


def parse_hex(text):
    out = bytearray()
    for line in text.splitlines():
        line = line.split("#", 1)[0]
        if ":" in line:
            line = line.split(":", 1)[1]
        out += bytes(int(w, 16) for w in line.split())
    return bytes(out)


def read(path, mode="r"):
    with open(path, mode) as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)


def run_case(case, bin_dir, rebase):
    """Returns (name, list of failure texts)."""
    name = os.path.basename(case)
    fails = []
    scratch = tempfile.mkdtemp(prefix="qvgold_")
    try:
        src_in = os.path.join(case, "in")
        inputs = set()
        if os.path.isdir(src_in):
            for root, dirs, files in os.walk(src_in):
                rel = os.path.relpath(root, src_in)
                os.makedirs(os.path.join(scratch, rel), exist_ok=True)
                for f in files:
                    shutil.copy2(os.path.join(root, f), os.path.join(scratch, rel, f))
                    inputs.add(os.path.normpath(os.path.join(rel, f)))
        env = dict(os.environ)
        for k in ("QVASM", "QVDISASM", "INCLUDE", "LIB"):
            env.pop(k, None)
        if not os.path.exists(os.path.join(case, "noclock")):
            lib = next((l for l in FAKETIME_LIBS if os.path.exists(l)), None)
            if lib is None:
                return name, ["libfaketime not found (install the faketime package)"]
            env["LD_PRELOAD"] = lib
            env["FAKETIME"] = FIXED_CLOCK
            env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
            env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        if os.path.exists(os.path.join(case, "env")):
            for line in read(os.path.join(case, "env")).splitlines():
                if "=" in line and not line.startswith("#"):
                    k, v = line.split("=", 1)
                    env[k] = v.replace("$DIR", scratch)
        if os.path.exists(os.path.join(case, "setup")):
            subprocess.run(["sh", os.path.join(os.path.abspath(case), "setup")], cwd=scratch,
                           env=env, check=True)
            for root, dirs, files in os.walk(scratch):
                for f in files:
                    inputs.add(os.path.normpath(os.path.relpath(os.path.join(root, f), scratch)))
        words = shlex.split(read(os.path.join(case, "cmd")).strip())
        prog = os.path.join(bin_dir, words[0])
        if not os.path.exists(prog):
            return name, ["program %s was not built" % prog]
        stdin = open(os.path.join(case, "stdin"), "rb") if os.path.exists(os.path.join(case, "stdin")) else subprocess.DEVNULL
        try:
            p = subprocess.run([prog] + words[1:], cwd=scratch, env=env, stdin=stdin,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        except subprocess.TimeoutExpired:
            return name, ["timed out"]
        finally:
            if stdin is not subprocess.DEVNULL:
                stdin.close()
        norm = lambda b: b.decode("latin-1").replace(scratch, "$DIR")
        actual = {"stdout": norm(p.stdout), "stderr": norm(p.stderr), "rc": "%d\n" % p.returncode}
        exp = os.path.join(case, "expected")
        if rebase:
            for key, text in actual.items():
                if os.path.exists(os.path.join(exp, key + ".re")):
                    continue
                write(os.path.join(exp, key), text)
            fdir = os.path.join(exp, "files")
            wanted = set(os.listdir(fdir)) if os.path.isdir(fdir) else set()
            for root, dirs, files in os.walk(scratch):
                for f in files:
                    rel = os.path.normpath(os.path.relpath(os.path.join(root, f), scratch))
                    if rel in inputs and not any(w.startswith(rel + ".") for w in wanted):
                        continue
                    data = read(os.path.join(root, f), "rb")
                    if rel + ".omf.txt" in wanted:
                        write(os.path.join(fdir, rel + ".omf.txt"), norm(omfdump.dump(data)[0].encode("latin-1")))
                    elif rel + ".txt" in wanted:
                        write(os.path.join(fdir, rel + ".txt"), norm(data))
                    else:
                        write(os.path.join(fdir, rel + ".hex"), hexdump(data))
            return name, []
        for key, text in actual.items():
            plain, regex = os.path.join(exp, key), os.path.join(exp, key + ".re")
            if os.path.exists(regex):
                if not re.fullmatch(read(regex), text, re.S):
                    fails.append("%s does not match %s.re:\n%s" % (key, key, text))
            elif os.path.exists(plain):
                want = read(plain, "rb").decode("latin-1")
                if want != text:
                    fails.append("%s differs:\n--- expected\n%s\n--- actual\n%s" % (key, want, text))
            elif key == "rc":
                fails.append("expected/rc is missing")
        fdir = os.path.join(exp, "files")
        if os.path.isdir(fdir):
            for f in sorted(os.listdir(fdir)):
                base, kind = os.path.splitext(f)
                if f.endswith(".omf.txt"):
                    base, kind = f[:-len(".omf.txt")], ".omf.txt"
                path = os.path.join(scratch, base)
                if not os.path.exists(path):
                    fails.append("file %s was not written" % base)
                    continue
                data = read(path, "rb")
                if kind == ".omf.txt":
                    text, problems = omfdump.dump(data)
                    fails += ["object module %s: %s" % (base, p) for p in problems]
                    want = read(os.path.join(fdir, f), "rb").decode("latin-1")
                    if norm(text.encode("latin-1")) != want:
                        fails.append("object module %s differs:\n--- expected\n%s\n--- actual\n%s" %
                                     (base, want, norm(text.encode("latin-1"))))
                elif kind == ".hex":
                    want = parse_hex(read(os.path.join(fdir, f)))
                    if data != want:
                        fails.append("file %s differs:\n--- expected\n%s--- actual\n%s" % (base, hexdump(want), hexdump(data)))
                else:
                    want = read(os.path.join(fdir, f), "rb").decode("latin-1")
                    if norm(data) != want:
                        fails.append("file %s differs:\n--- expected\n%s\n--- actual\n%s" % (base, want, norm(data)))
        if os.path.exists(os.path.join(exp, "absent")):
            for f in read(os.path.join(exp, "absent")).split():
                if os.path.exists(os.path.join(scratch, f)):
                    fails.append("file %s should not exist" % f)
    finally:
        for root, dirs, files in os.walk(scratch):
            for d in dirs:
                try:
                    os.chmod(os.path.join(root, d), 0o755)
                except OSError:
                    pass
        shutil.rmtree(scratch, ignore_errors=True)
    return name, fails


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin-dir", required=True)
    ap.add_argument("--rebase", action="store_true")
    ap.add_argument("suite")
    ap.add_argument("cases", nargs="*")
    a = ap.parse_args()
    a.bin_dir = os.path.abspath(a.bin_dir)
    cases = sorted(d for d in os.listdir(a.suite)
                   if os.path.exists(os.path.join(a.suite, d, "cmd")))
    if a.cases:
        cases = [c for c in cases if c in a.cases]
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as ex:
        for name, fails in ex.map(lambda c: run_case(os.path.join(a.suite, c), a.bin_dir, a.rebase), cases):
            if fails:
                failed += 1
                print("FAIL %s" % name)
                for f in fails:
                    print("  " + f.replace("\n", "\n  "))
    print("%d case(s), %d failed%s" % (len(cases), failed, " (rebased)" if a.rebase else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
