#!/bin/sh
# /A on a terminal: a waiting key stops the run with exit code 255 and the
# terminal gets its echo and line mode back; without /A the key is left alone.
# Runs the assembler on a pseudo-terminal made by script(1).
set -e
qvasm="$1"
command -v script >/dev/null 2>&1 || { echo "script(1) not found: skipped"; exit 0; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
i=0
while [ $i -lt 2000 ]; do echo ' nop'; i=$((i + 1)); done > big.asm
echo '.END' >> big.asm
out=$(printf 'k' | script -qec "$qvasm big.asm /A; echo rc=\$?; stty -a" /dev/null)
echo "$out" | grep -q 'User Abort\.\.\.' || { echo "no abort message: $out"; exit 1; }
echo "$out" | grep -q 'rc=255' || { echo "exit code is not 255: $out"; exit 1; }
echo "$out" | grep -qw -- '-icanon' && { echo "terminal left without line mode"; exit 1; }
echo "$out" | grep -qw -- '-echo' && { echo "terminal left without echo"; exit 1; }
out=$(printf 'k' | script -qec "$qvasm big.asm; echo rc=\$?" /dev/null)
echo "$out" | grep -q 'rc=0' || { echo "a key stopped a run without /A: $out"; exit 1; }
echo ok
