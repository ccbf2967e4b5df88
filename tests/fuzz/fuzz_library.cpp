// fuzz_library.cpp: the library-file reader: a .COM program whose routines
// come from the input, read as qvasmc.lib (their first use in pass 1, the
// copy of their bodies after the final pass).
#include <cstdint>

#include "sandbox.h"

namespace {

const char program[] =
    " .MODEL TINY\n"
    " .386\n"
    " .EXTERNAL A, B, C, PRINT\n"
    " .CODE\n"
    " CALL A\n"
    " CALL B\n"
    " MOV AX, OFFSET C\n"
    " CALL PRINT\n"
    " CALL A\n"
    " RET\n"
    " .END\n";

void write_program_and_library(const uint8_t* data, size_t size) {
    write_sandbox_file("prog.asm", program);
    write_sandbox_file("qvasmc.lib", std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enter_sandbox();
    run_qvasm_twice(write_program_and_library, data, size, {"prog.asm", "/x"}, "prog.lst");
    return 0;
}
