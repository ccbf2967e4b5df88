// fault.cpp: report_fault (see fault.h) and the libFuzzer start-up hook that
// keeps a copy of standard error before libFuzzer closes it.
#include "fault.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

int report_fd = 2;  // a copy of the standard error the fuzzer started with

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    int fd = dup(2);
    if (fd >= 0) report_fd = fd;
    return 0;
}

void report_fault(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char text[512];
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    dprintf(report_fd, "fault: %s\n", text);
    abort();
}
