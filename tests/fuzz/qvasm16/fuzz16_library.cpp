// fuzz16_library.cpp: qvasm16's library reader: the input is QVASMC.LIB,
// read by a program that declares and calls four externals.
//
// Input: a flag byte, then the library's bytes. The flag's low two bits pick
// the processor directive (none, .286, .386, .586), bit 2 puts the library
// in a directory named by LIB instead of the current one, bit 3 adds .START
// (the stub's size words count the routines), bit 4 ends the program in a
// DUP count,? (the routines still follow it).
#include <cstdint>
#include <string>

#include "harness16.h"

namespace {

const char* const processors[4] = {"", " .286\r\n", " .386\r\n", " .586\r\n"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    std::string source = " .MODEL TINY\r\n";
    if (flags & 8) source += " .START\r\n";
    source += processors[flags & 3];
    source += " .EXTERNAL PRINTS,GETKEY\r\n .EXTERNAL ABCDEFGHIJKLMN\r\n .EXTERNAL X\r\n";
    source += " CALL GETKEY\r\n CALL PRINTS\r\n CALL GETKEY\r\n MOV AX,X\r\n";
    source += " JMP ABCDEFGHIJKLMN\r\n";
    source += (flags & 8) ? " .EXIT\r\n" : " RET\r\n";
    if (flags & 16) source += " DUP 10,?\r\n";

    Setting16 setting;
    setting.tail = " PROG.ASM /x";
    setting.files["PROG.ASM"] = bytes_of(source);
    std::vector<uint8_t> lib(data + 1, data + size);
    if (flags & 4) {
        setting.files["LIBS/QVASMC.LIB"] = lib;
        setting.directories = {"LIBS"};
        setting.environment = {"LIB=NONE;LIBS"};
    } else {
        setting.files["QVASMC.LIB"] = lib;
    }
    run_and_check(setting, data, size);
    return 0;
}
