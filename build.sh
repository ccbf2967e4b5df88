#!/bin/sh
# Builds all programs, then assembles the bundled example and disassembles it.
set -e
cd "$(dirname "$0")"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 4)"
cd examples
../build/bin/qvasm hello.asm
if [ -x ../build/bin/qvdisasm ]; then ../build/bin/qvdisasm hello.com /o0x100; fi
