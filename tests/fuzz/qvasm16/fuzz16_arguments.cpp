// fuzz16_arguments.cpp: qvasm16's command tail and option parser, with the
// environment variables the program reads (INCLUDE, LIB).
//
// Input: the command tail (up to 126 characters; a longer one is cut), then
// after a NUL byte the environment, one NAME=value entry per LF-ended line.
// The tail is given as DOS gives it, with a leading blank added when it has
// none. The files there: a small program PROG.ASM that includes DEFS.INC
// and calls a library routine, DEFS.INC beside it and in the directory INC,
// QVASMC.LIB in the directory LIB, OUT (a directory) and a floppy in drive A.
#include <cstdint>
#include <cstring>
#include <string>

#include "harness16.h"

namespace {

constexpr size_t TAIL_LIMIT = 126;  // 127 with its CR

const char* const PROG_ASM =
    " .MODEL TINY\r\n"
    " .EXTERNAL PRINTS\r\n"
    "INCLUDE DEFS.INC\r\n"
    " MOV DX,OFFSET TEXT\r\n"
    " CALL PRINTS\r\n"
    " RET\r\n"
    "TEXT DB 'hi$'\r\n";
const char* const DEFS_INC = "COUNT EQU 3\r\n";
// A 512-byte boot sector: JMP SHORT over the rest, the AA55h mark at its end.
const char* const BOOT_ASM = " JMPS L1\r\nL1: DUP 508,0\r\n DW 0AA55h\r\n";

std::vector<uint8_t> library() {
    std::vector<uint8_t> body = {0xB4, 0x09, 0xCD, 0x21, 0xC3};
    uint8_t header[32] = {'Q', 'V', 0, 'P', 'R', 'I', 'N', 'T', 'S'};
    uint8_t sum = 0;
    for (uint8_t b : body) sum = static_cast<uint8_t>(sum + b);
    header[29] = static_cast<uint8_t>(~sum);
    header[30] = static_cast<uint8_t>(body.size());
    std::vector<uint8_t> lib(header, header + 32);
    lib.insert(lib.end(), body.begin(), body.end());
    return lib;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> qvasmc_lib = library();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t nul = input.find('\0');
    std::string_view tail = input.substr(0, nul);
    tail = tail.substr(0, tail.find('\r'));

    Setting16 setting;
    if (tail.empty() || tail[0] != ' ') setting.tail = " ";
    setting.tail += tail;
    if (setting.tail.size() > TAIL_LIMIT) setting.tail.resize(TAIL_LIMIT);
    if (nul != std::string_view::npos) {
        std::string_view rest = input.substr(nul + 1);
        while (!rest.empty()) {
            size_t end = rest.find('\n');
            std::string entry(rest.substr(0, end));
            if (!entry.empty() && entry.find('\0') == std::string::npos) setting.environment.push_back(entry);
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
    }
    setting.files["PROG.ASM"] = bytes_of(PROG_ASM);
    setting.files["BOOT.ASM"] = bytes_of(BOOT_ASM);
    setting.files["DEFS.INC"] = bytes_of(DEFS_INC);
    setting.files["INC/DEFS.INC"] = bytes_of(DEFS_INC);
    setting.files["LIB/QVASMC.LIB"] = qvasmc_lib;
    setting.directories = {"INC", "LIB", "OUT"};
    setting.drive_a = true;
    run_and_check(setting, data, size);
    return 0;
}
