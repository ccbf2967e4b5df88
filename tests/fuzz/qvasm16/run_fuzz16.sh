#!/bin/sh
# Builds qvasm16's fuzz targets (clang++ with libFuzzer, ASan and UBSan) and
# runs each one for a given time, several at once. First every input kept
# under regressions/<name>/ is run once; then each target fuzz16_<name>
# fuzzes from its seed corpus (corpus/<name>/, written by make_seeds16.py)
# and a working corpus in the build directory. Every crash, leak, hang or
# sanitizer report found, and every fault of the targets' own checks, is
# copied into the --keep directory (default regressions/ here), and the
# script fails.
#
#   run_fuzz16.sh [--seconds N] [--jobs N] [--build-dir DIR] [--keep DIR] [TARGET...]
#
# --seconds    time per target (default 180)
# --jobs       targets run at once (default 4)
# --build-dir  where the targets are built and the working corpora grow
#              (default build-fuzz16 in the top directory)
# --keep       where new crash inputs are kept
# Exits 77 when clang++ or its libFuzzer runtime is missing.
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
seconds=180
jobs=4
build="$top/build-fuzz16"
regressions="$here/regressions"
keep=$regressions
targets=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --build-dir) build=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    -*) echo "run_fuzz16.sh: unknown option $1" >&2; exit 2 ;;
    *) targets="$targets $1"; shift ;;
  esac
done
[ -n "$targets" ] || targets="fuzz16_line fuzz16_source fuzz16_arguments fuzz16_library"

. "$here/../fuzz_lib.sh"
require_libfuzzer run_fuzz16.sh

mkdir -p "$build"
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null || exit 1
cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }

# A dictionary of the program's words: the names of the mnemonic table's
# rows and the keywords the splitter, the directives and the classifier read.
sed -n 's/^FORM("\([^"\\][^"\\]*\)".*/"\1"/p' "$top/assembler16/mnemonic_table.inc" >"$build/qvasm16.dict"
for word in INCLUDE COMMENT SHORT BYTE WORD DWORD FWORD QWORD NEAR FAR OFFSET SIZEOF LOW HIGH \
            USES ALL ALLF ALLD ALLDF @LABEL TINY SMALL ST '%LINE' '%VER' '[BX+SI]' '[BP]' \
            1.INC 2.INC MAIN.ASM QVASMC.LIB PRINTS GETKEY '\x0D\x0A' '\x0A;;;;\x0A' '/x' '/i{' \
            '/wa' 'INCLUDE=' 'LIB=' DEFS.INC PROG.ASM BOOT.ASM; do
  printf '"%s"\n' "$word" >>"$build/qvasm16.dict"
done

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0

options_of() {
  case "$1" in
    fuzz16_line) echo "-max_len=1024 -dict=$build/qvasm16.dict" ;;
    fuzz16_library) echo "-max_len=8192" ;;
    *) echo "-max_len=8192 -dict=$build/qvasm16.dict" ;;
  esac
}

# The inputs kept from earlier findings must all pass now.
for t in $targets; do
  [ -d "$regressions/${t#fuzz16_}" ] || continue
  files=$(find "$regressions/${t#fuzz16_}" -type f | sort)
  [ -n "$files" ] || continue
  # shellcheck disable=SC2086
  if ! "$build/$t" -timeout=20 $files </dev/null >"$build/$t.replay.log" 2>&1; then
    echo "FAIL $t: a kept regression input fails again (log: $build/$t.replay.log)"
    grep -m 5 -E 'fault:|ERROR|runtime error|SUMMARY|Running:' "$build/$t.replay.log"
    failed=1
  fi
done

prefix=fuzz16_
fd_mask=1
fuzz_targets
exit $failed
