# fuzz_lib.sh: the steps both fuzz scripts share (run_fuzz.sh for qvasm and
# qvdisasm, qvasm16/run_fuzz16.sh for qvasm16), sourced by each.
#
#   require_libfuzzer SCRIPT   exits 77 when clang++ or its libFuzzer runtime is missing
#   fuzz_targets               fuzzes each of $targets for $seconds, $jobs at once, and
#                              keeps what it finds under $keep; sets failed=1 on a finding
#
# fuzz_targets reads: build, here, seconds, jobs, keep, targets, prefix (the
# target names' prefix, stripped to name the corpus and regression folders),
# fd_mask (libFuzzer's -close_fd_mask) and the function options_of TARGET.

require_libfuzzer() {
  if ! command -v clang++ >/dev/null 2>&1; then
    echo "$1: no clang++, fuzz targets not built" >&2
    exit 77
  fi
  probe=$(mktemp -d)
  printf '#include <cstdint>\n#include <cstddef>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' \
    >"$probe/p.cpp"
  if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
    rm -rf "$probe"
    echo "$1: clang++ has no libFuzzer runtime, fuzz targets not built" >&2
    exit 77
  fi
  rm -rf "$probe"
}

fuzz_one_target() {
  t=$1
  mkdir -p "$build/work/$t" "$build/found/$t"
  # shellcheck disable=SC2046
  "$build/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask="$fd_mask" \
    -print_final_stats=1 -artifact_prefix="$build/found/$t/" $(options_of "$t") \
    "$build/work/$t" "$here/corpus/${t#"$prefix"}" </dev/null >"$build/$t.log" 2>&1
  echo $? >"$build/$t.rc"
}

fuzz_targets() {
  running=0
  for t in $targets; do
    fuzz_one_target "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then wait; running=0; fi
  done
  wait

  for t in $targets; do
    name=${t#"$prefix"}
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$t.log" | tail -1)
    rc=$(cat "$build/$t.rc")
    found=$(find "$build/found/$t" -type f | sort)
    if [ "$rc" != 0 ] || [ -n "$found" ]; then
      failed=1
      echo "FAIL $t: exit $rc after ${runs:-?} executions (log: $build/$t.log)"
      grep -m 5 -E 'fault:|ERROR|runtime error|SUMMARY|deadly|timeout' "$build/$t.log"
      mkdir -p "$keep/$name"
      for f in $found; do
        cp "$f" "$keep/$name/" && echo "  kept $keep/$name/$(basename "$f")"
        rm -f "$f"
      done
    else
      echo "ok   $t: ${runs:-?} executions in ${seconds} s"
    fi
  done
}
