// fuzz_source.cpp: a whole source file with its include files.
//
// Input: texts separated by "\n;;;;\n" lines. The first is main.asm, the
// next ones 1.inc, 2.inc, ... (at most 7), which INCLUDE and INCBIN may
// name. The file is assembled with a listing.
#include <cstdint>
#include <string>

#include "sandbox.h"

namespace {

void write_source_files(const uint8_t* data, size_t size) {
    std::vector<std::string_view> files = split_files(data, size);
    write_sandbox_file("main.asm", files[0]);
    for (size_t i = 1; i < files.size() && i <= 7; ++i)
        write_sandbox_file((std::to_string(i) + ".inc").c_str(), files[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enter_sandbox();
    run_qvasm_twice(write_source_files, data, size, {"main.asm", "/x"}, "main.lst");
    return 0;
}
