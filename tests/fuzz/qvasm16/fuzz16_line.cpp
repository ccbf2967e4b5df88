// fuzz16_line.cpp: one source line through qvasm16's whole statement path in
// both passes: the source reader, the splitter and optimizer, the symbol
// table, the classifier, numbers and expressions, the statement assembler,
// the encoder, the directives, the listing and the image.
//
// Input: a flag byte, then the line (cut at its first CR or LF). The flag's
// low three bits pick one of the settings below, which give the line names,
// a structure, a procedure, a model and a library to refer to; its high
// bits add /o, /j, /s, /d and /1.
#include <cstdint>
#include <cstring>
#include <string>

#include "harness16.h"

namespace {

struct Frame {
    const char* before;  // the lines before the fuzzed one
    const char* after;   // the lines after it
};

const Frame frames[8] = {
    {"", "\r\nL2: RET\r\n"},
    {" .386\r\n", "\r\nL2: RET\r\n"},
    {" .586\r\n .387\r\n .PMODE\r\nB1 DB 1\r\n", "\r\n .RMODE\r\nL2: RET\r\n"},
    {" .MODEL TINY\r\n .EXTERNAL PRINTS,GETKEY\r\n CALL PRINTS\r\n", "\r\n RET\r\n"},
    {"PT STRUCT\r\nX WORD\r\nY DWORD\r\nPT ENDS\r\nP1 ST PT\r\nL1: NOP\r\nT EQU 5\r\n", "\r\nL2: RET\r\n"},
    {" .286\r\nB1 DB 1\r\nW1 DW 2\r\nD1 DD 3\r\nS1 DUP 4,?\r\n", "\r\nL2: RET\r\n"},
    {" .386\r\n .JUMPS\r\n .OPTON\r\nP1 PROC NEAR USES AX BX\r\n", "\r\n RET\r\n ENDP\r\n"},
    {" .MODEL TINY\r\n .START\r\n .STACK 200h\r\n", "\r\n .EXIT\r\n"},
};

// A library with the two routines the frames name.
std::vector<uint8_t> library() {
    std::vector<uint8_t> lib;
    auto add = [&](const char* name, uint16_t cpu, std::vector<uint8_t> body, bool more) {
        uint8_t header[32] = {'Q', 'V', static_cast<uint8_t>(more ? 1 : 0)};
        std::memcpy(header + 3, name, std::strlen(name));
        header[16] = static_cast<uint8_t>(cpu);
        header[17] = static_cast<uint8_t>(cpu >> 8);
        uint8_t sum = 0;
        for (uint8_t b : body) sum = static_cast<uint8_t>(sum + b);
        header[29] = static_cast<uint8_t>(~sum);
        header[30] = static_cast<uint8_t>(body.size());
        header[31] = static_cast<uint8_t>(body.size() >> 8);
        lib.insert(lib.end(), header, header + 32);
        lib.insert(lib.end(), body.begin(), body.end());
    };
    add("PRINTS", 0, {0xB4, 0x09, 0xCD, 0x21, 0xC3}, true);
    add("GETKEY", 0, {0xB4, 0x00, 0xCD, 0x16, 0xC3}, false);
    return lib;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const std::vector<uint8_t> qvasmc_lib = library();
    const uint8_t flags = data[0];
    std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
    line = line.substr(0, line.find_first_of("\r\n"));
    const Frame& frame = frames[flags & 7];

    Setting16 setting;
    setting.tail = " line.asm /x";
    if (flags & 0x08) setting.tail += " /o";
    if (flags & 0x10) setting.tail += " /j";
    if (flags & 0x20) setting.tail += " /s";
    if (flags & 0x40) setting.tail += " /d";
    if (flags & 0x80) setting.tail += " /1";
    setting.files["line.asm"] = bytes_of(std::string(frame.before) + line + frame.after);
    setting.files["QVASMC.LIB"] = qvasmc_lib;
    run_and_check(setting, data, size);
    return 0;
}
