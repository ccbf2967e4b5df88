#!/bin/sh
# The target and the listing on a file system that is full, and the target
# in a directory that cannot be written: each run must report the failure
# (01h "Error reading/writing to drive", or "Error creating target file"),
# exit with a code other than 0, and leave no target file behind.
#
# Names are relative to the scratch directory, as the assembler takes them.
# Needs two small tmpfs mounts (root, and a system that allows them); without
# them a read-only directory (chmod) is tried when not running as root, and
# the test is skipped (77) otherwise.
#   full_and_read_only_targets.sh QVASM
set -u
qvasm=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
full="$work/full"
ro="$work/ro"
mkdir "$full" "$ro"
cleanup() {
  umount "$full" 2>/dev/null
  umount "$ro" 2>/dev/null
  chmod 755 "$ro" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
failed=0

# expect NAME RC_MUST_BE_NONZERO TEXT FILE -- ARGS: runs qvasm with ARGS.
expect() {
  name=$1 text=$2 file=$3
  shift 3
  "$qvasm" "$@" >out.txt 2>err.txt
  rc=$?
  if [ "$rc" -eq 0 ]; then echo "FAIL $name: exit code 0"; failed=1; fi
  if ! grep -q "$text" out.txt; then echo "FAIL $name: no \"$text\""; cat out.txt; failed=1; fi
  if [ -e "$file" ]; then echo "FAIL $name: $file left behind"; failed=1; fi
  if grep -q 'Sanitizer\|runtime error' err.txt; then echo "FAIL $name:"; cat err.txt; failed=1; fi
}

# 128 KB of code, twice the room of the full file system.
printf ' DUP 20000h,1\n .END\n' >big.asm
printf ' NOP\n .END\n' >small.asm

if mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null && mount -t tmpfs -o ro,size=64k tmpfs "$ro" 2>/dev/null; then
  expect full_target "error 01h" full/big.com big.asm full/big.com
  expect full_listing "error 01h" full/big.com big.asm full/big.com full/big.lst /x
  expect read_only_target "Error creating target file" ro/small.com small.asm ro/small.com
  dd if=/dev/zero of=full/filler bs=1k count=64 2>/dev/null
  expect full_listing_small "error 01h" small.com small.asm small.com full/small.lst /x
  # Room for the code lines and the summary, not for the symbol dump
  # after them: the listing fills up while it is closed.
  rm -f full/filler
  # (300 labels: about 10 KB of lines before the dump, 27 KB in all.)
  dd if=/dev/zero of=full/filler bs=1k count=48 2>/dev/null
  i=0; while [ $i -lt 300 ]; do echo "L$i:"; i=$((i + 1)); done >labels.asm
  echo ' .END' >>labels.asm
  expect full_listing_dump "error 01h" labels.com labels.asm labels.com full/labels.lst /x
elif [ "$(id -u)" -ne 0 ]; then
  chmod 555 "$ro"
  expect read_only_target "Error creating target file" ro/small.com small.asm ro/small.com
else
  echo "no tmpfs mounts here: skipped"
  exit 77
fi
[ "$failed" -eq 0 ] && echo "ok"
exit $failed
