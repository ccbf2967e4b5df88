#!/bin/sh
# Builds the fuzz targets (clang++ with libFuzzer, ASan and UBSan) and runs
# each one for a given time, several at once. First every input kept under
# regressions/<name>/ is run once; then each target fuzz_<name> fuzzes from
# its seed corpus (corpus/<name>/) and a working corpus in the build directory.
# Every crash, leak, hang or sanitizer report found is copied into the
# regressions directory as a new fixture (or into the --keep directory), and
# the script fails.
#
#   run_fuzz.sh [--seconds N] [--jobs N] [--build-dir DIR] [--keep DIR] [TARGET...]
#
# --seconds    time per target (default 180)
# --jobs       targets run at once (default 5)
# --build-dir  where the targets are built and the working corpora grow
#              (default build-fuzz in the top directory)
# --keep       where new crash inputs are kept (default regressions/ here)
# Exits 77 when clang++ or its libFuzzer runtime is missing.
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
seconds=180
jobs=5
build="$top/build-fuzz"
regressions="$here/regressions"
keep=$regressions
targets=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --build-dir) build=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    -*) echo "run_fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets="$targets $1"; shift ;;
  esac
done
[ -n "$targets" ] || targets="fuzz_line fuzz_source fuzz_arguments fuzz_library fuzz_disasm"

. "$here/fuzz_lib.sh"
require_libfuzzer run_fuzz.sh

cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null || exit 1
cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }

# A dictionary of the assembler's words: the names of the mnemonic table's
# rows, as the compiled table gives them.
rows=$("$build/qvasm_table_dump") || { echo "run_fuzz.sh: the table dump failed" >&2; exit 1; }
printf '%s\n' "$rows" | cut -f1 | sed 's/.*/"&"/' >"$build/assembler.dict"
printf '"\\x0A;;;;\\x0A"\n"INCLUDE"\n"INCBIN"\n"1.INC"\n"2.INC"\n"@r1"\n"r2"\n"PTR"\n"DUP"\n"OFFSET"\n' \
  >>"$build/assembler.dict"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qvfuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=0

options_of() {
  case "$1" in
    fuzz_disasm) echo "-max_len=520" ;;
    fuzz_arguments) echo "-max_len=4096 -dict=$build/assembler.dict" ;;
    fuzz_library) echo "-max_len=8192" ;;
    *) echo "-max_len=8192 -dict=$build/assembler.dict" ;;
  esac
}

# The inputs kept from earlier crashes must all pass now.
for t in $targets; do
  [ -d "$regressions/${t#fuzz_}" ] || continue
  files=$(find "$regressions/${t#fuzz_}" -type f | sort)
  [ -n "$files" ] || continue
  # shellcheck disable=SC2086
  if ! "$build/$t" -timeout=10 -close_fd_mask=3 $files </dev/null >"$scratch/$t.replay.log" 2>&1; then
    echo "FAIL $t: a kept regression input fails again"
    tail -40 "$scratch/$t.replay.log"
    failed=1
  fi
done

prefix=fuzz_
fd_mask=3
fuzz_targets
exit $failed
