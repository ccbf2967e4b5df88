#!/bin/sh
# qvasm16 against file systems that refuse its writes: a target directory
# mounted read-only and a full disk (a small tmpfs), as root through mounts
# of its own (file modes do not stop root). Every case must end with a clear
# message, an exit status other than 0, no target and no half-written
# listing left behind, and the source untouched.
#
#   hostile_mounts.sh --bin-dir BUILD/bin
#
# Exits 77 (skipped, with a line saying why) when this machine allows no
# mount; the same failures are covered through the in-memory DOS layer by
# the unit tests (hostile_dos_test.cpp).
set -u
bin=""
while [ $# -gt 0 ]; do
  case "$1" in
    --bin-dir) bin=$2; shift 2 ;;
    *) echo "hostile_mounts.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$bin/qvasm16" ] || { echo "hostile_mounts.sh: no program $bin/qvasm16" >&2; exit 2; }
qvasm16="$(cd "$bin" && pwd)/qvasm16"

work=$(mktemp -d "${TMPDIR:-/tmp}/qv16mount.XXXXXX")
mounted=""
cleanup() {
  for m in $mounted; do umount "$m" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# mount_tmpfs DIR OPTIONS: false when this machine does not allow it.
mount_tmpfs() {
  mkdir -p "$1"
  mount -t tmpfs -o "$2" qv16test "$1" 2>/dev/null || return 1
  mounted="$1 $mounted"
}

if [ "$(id -u)" != 0 ] || ! mount_tmpfs "$work/probe" size=16k; then
  echo "SKIP hostile_mounts: this machine allows no tmpfs mount (not root, or no mount permission);" \
       "the read-only and full-disk cases run only through the in-memory DOS layer"
  exit 77
fi

failed=0
fail() { echo "FAIL $case: $*"; failed=1; }

# A program of 20000 bytes, and one whose listing is long (2000 lines).
printf ' DUP 20000,90h\r\n RET\r\n .END\r\n' >"$work/big.asm"
awk 'BEGIN { for (i = 0; i < 2000; i++) printf " NOP ; line %d of a long listing\r\n", i; printf " .END\r\n" }' \
  >"$work/long.asm"

# run_case NAME DIR ARGS...: runs qvasm16 in DIR; sets rc and out.
run_case() {
  case=$1; dir=$2; shift 2
  out=$(cd "$dir" && "$qvasm16" "$@" 2>/dev/null)
  rc=$?
}

# expect MESSAGE FILE...: a nonzero exit, MESSAGE on the console, none of the
# FILEs left, and a listing (if any) that is complete.
expect() {
  message=$1; shift
  [ "$rc" != 0 ] || fail "exit status 0"
  printf '%s' "$out" | tr -d '\r' | grep -qF "$message" || fail "no message \"$message\" in: $(printf '%s' "$out" | tr -d '\r' | tail -5)"
  for f in "$@"; do [ ! -e "$f" ] || fail "$f was left behind"; done
}

listing_complete_or_absent() {
  [ ! -e "$1" ] || grep -q 'Symbol Table Dump:' "$1" || fail "the listing $1 was left half written"
}

# 1. The target directory is read-only (a directory in a name on the command
# line is written with a backslash: a slash starts the options).
mount_tmpfs "$work/ro" size=64k || { echo "FAIL: a second mount was refused"; exit 1; }
mount -o remount,ro "$work/ro" 2>/dev/null || fail "remount read-only refused"
cp "$work/big.asm" "$work/big_ro.asm"
run_case target_read_only "$work" big_ro.asm 'ro\big.com'
expect "Error create target file: ro\\big.com" "$work/ro/big.com"

# 2. The source's own directory is read-only: the listing cannot be created.
mount_tmpfs "$work/rosrc" size=64k || exit 1
cp "$work/big.asm" "$work/rosrc/big.asm"
mount -o remount,ro "$work/rosrc" || fail "remount read-only refused"
run_case listing_read_only "$work/rosrc" big /x
expect "Error create listing file: big.lst" "$work/rosrc/big.com" "$work/rosrc/big.lst"
cmp -s "$work/big.asm" "$work/rosrc/big.asm" || fail "the source changed"

# 3. A full disk while the target is written (16 KB of room, a 20000-byte image).
mount_tmpfs "$work/full" size=16k || exit 1
cp "$work/big.asm" "$work/full/big.asm"
run_case target_disk_full "$work/full" big
expect "Error writing file: big.com" "$work/full/big.com"

# 4. A full disk while the listing is written (160 KB of room, a 70 KB source
# and a listing of about 130 KB).
mount_tmpfs "$work/fulllst" size=160k || exit 1
cp "$work/long.asm" "$work/fulllst/long.asm"
run_case listing_disk_full "$work/fulllst" long /x
expect "Error writing file: long.lst" "$work/fulllst/long.com"
listing_complete_or_absent "$work/fulllst/long.lst"

# 5. A disk with no room at all: the target is created and its first write fails.
mount_tmpfs "$work/nospace" size=16k || exit 1
cp "$work/big.asm" "$work/nospace/big.asm"
dd if=/dev/zero of="$work/nospace/filler" bs=1024 count=64 2>/dev/null
run_case target_no_space "$work/nospace" big
expect "Error writing file: big.com" "$work/nospace/big.com"

[ "$failed" = 0 ] && echo "ok   hostile_mounts: read-only target and listing directories, full disks"
exit $failed
