// main.cpp: qvasm16's process entry: the DOS layer gets the arguments and
// the environment, then the assembler runs.
#include "driver.h"
#include "messages.h"
#include "platform.h"
#include "platform_host.h"

int main(int argc, char** argv) {
    if (!qvasm16::dos_start_program(argc, argv)) {
        for (const char* p = qvasm16::TEXT_COMMAND_TOO_LONG; *p; ++p) qvasm16::dos_display_char(*p);
        qvasm16::dos_terminate(0x0B);
    }
    qvasm16::run_assembler();
}
