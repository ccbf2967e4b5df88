#!/bin/sh
# Builds everything twice (plain, and with AddressSanitizer + UBSan) and runs the
# whole test suite in both builds. Installs the Debian packages the tests need.
set -e
cd "$(dirname "$0")"

need=""
for pair in cmake:cmake g++:g++ python3:python3 objdump:binutils faketime:faketime \
            dosbox:dosbox nasm:nasm clang++:clang qemu-system-i386:qemu-system-x86; do
  cmd=${pair%%:*}; pkg=${pair#*:}
  command -v "$cmd" >/dev/null 2>&1 || need="$need $pkg"
done
[ -e /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 ] || need="$need libfaketime"
[ -e /usr/include/gtest/gtest.h ] || need="$need libgtest-dev googletest"
# libFuzzer's runtime, for the fuzz targets (tests/fuzz).
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || need="$need libclang-rt-dev"
if [ -n "$need" ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $need
fi

jobs=$(nproc 2>/dev/null || echo 4)
# Tests on and warnings as errors in both trees (build.sh may have configured
# build/ without tests).
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=ON -DQV_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_TESTS=ON -DQV_WERROR=ON >/dev/null
cmake --build build-san -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A tree without tests fails instead of passing with none run.
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"
ctest --test-dir build-san --output-on-failure --no-tests=error -j "$jobs"
