// fuzz_line.cpp: one source line through the assembler's whole statement
// path (tokenizer, equates, operands, memory operands, expressions, the
// encoder, the data directives) in both passes.
//
// Input: a flag byte, then the line (cut at its first line end). The flag
// byte picks one of the preludes below, which give the line names, a
// structure and a memory model to refer to, and adds /o, /j and /x.
#include <cstdint>
#include <string>

#include "sandbox.h"

namespace {

const char* const preludes[8] = {
    "",
    " .386\n",
    " .586\n .387\n .MMX\n .PMODE\n",
    " .MODEL SMALL\n .386\n .DATA\nV DW 1\n .CODE\n",
    "PT STRUCT\n X WORD\n Y DWORD\nPT ENDS\nP1 PT\nL1: NOP\nT EQU 5\n",
    " .MODEL TINY\n .EXTERNAL R1\n .286\n",
    " .386\n .JUMPS\n .OPTON\nB1 DB 1\nW1 DW 2\nD1 DD 3\n",
    "S1 PROC USES AX BX\n",
};

void write_line_file(const uint8_t* data, size_t size) {
    std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
    line = line.substr(0, line.find('\n'));
    write_sandbox_file("line.asm", preludes[data[0] & 7] + line + "\nL2: RET\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    enter_sandbox();
    uint8_t flags = data[0];
    std::vector<const char*> words = {"line.asm"};
    if (flags & 0x08) words.push_back("/o");
    if (flags & 0x10) words.push_back("/j");
    if (flags & 0x20) words.push_back("/x");
    run_qvasm_twice(write_line_file, data, size, words, "line.lst");
    return 0;
}
