#!/usr/bin/env python3
"""Checks that the C++ sources of one program folder follow .clang-format.

Usage: check_format.py <folder>. Runs `clang-format --dry-run --Werror` over
every .cpp and .h of the folder (clang-format finds the repository's
.clang-format itself). Exits 77, the suite's "skipped", when clang-format is
not installed.
"""
import pathlib
import shutil
import subprocess
import sys

SKIPPED = 77


def main():
    if len(sys.argv) != 2:
        print("usage: check_format.py <folder>", file=sys.stderr)
        return 2
    clang_format = shutil.which("clang-format")
    if clang_format is None:
        print("skipped: clang-format is not installed")
        return SKIPPED
    folder = pathlib.Path(sys.argv[1])
    sources = sorted(p for p in folder.iterdir() if p.suffix in (".cpp", ".h"))
    if not sources:
        print(f"no .cpp or .h files in {folder}", file=sys.stderr)
        return 1
    result = subprocess.run([clang_format, "--dry-run", "--Werror", *map(str, sources)])
    if result.returncode != 0:
        print(f"{folder}: sources differ from .clang-format (run clang-format -i on them)",
              file=sys.stderr)
        return 1
    print(f"{folder}: {len(sources)} files follow .clang-format")
    return 0


if __name__ == "__main__":
    sys.exit(main())
