// fault.h: how a fuzz target reports a fault its own checks found. The
// message goes to the standard error the fuzzer started with (the run
// script closes the targets' standard error for the banners), then the
// target aborts, and libFuzzer keeps the input.
#pragma once

[[noreturn]] void report_fault(const char* format, ...) __attribute__((format(printf, 1, 2)));
