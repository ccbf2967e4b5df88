// fuzz16_source.cpp: a whole qvasm16 source with its include files and a
// library, all in memory.
//
// Input: texts separated by "\n;;;;\n" lines. The first is MAIN.ASM, the
// next ones 1.INC to 7.INC, which INCLUDE may name (from column 1:
// "INCLUDE 1.INC"); an eighth text, when there is one, is QVASMC.LIB. The
// first byte of MAIN.ASM also picks the options: a listing always, /o, /j
// and the include path /i{INC} (where 1.INC to 7.INC are found as well) by
// its low bits. The disk holds 256 KB of listing: include files that include
// each other many times over make listings of many megabytes, and the
// failed write that ends the listing is a path worth fuzzing too.
#include <cstdint>
#include <string>
#include <string_view>

#include "harness16.h"

namespace {

constexpr size_t LISTING_ROOM = 256 << 10;

// Include files that include each other many times over make runs that take
// seconds (each level multiplies the lines read): inputs with more INCLUDE
// words than this are not run.
constexpr size_t MAX_INCLUDES = 10;

// The INCLUDE words of the input, in any case (the splitter upper-cases them).
size_t include_words(std::string_view text) {
    constexpr std::string_view WORD = "INCLUDE";
    size_t count = 0;
    for (size_t at = 0; at + WORD.size() <= text.size(); ++at) {
        size_t i = 0;
        while (i < WORD.size() && (text[at + i] & ~0x20) == WORD[i]) ++i;
        if (i == WORD.size()) ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (include_words({reinterpret_cast<const char*>(data), size}) > MAX_INCLUDES) return -1;
    std::vector<std::string_view> files = split_files(data, size);
    Setting16 setting;
    const uint8_t flags = size > 0 ? data[0] : 0;
    setting.tail = " MAIN.ASM /x";
    if (flags & 1) setting.tail += " /o";
    if (flags & 2) setting.tail += " /j";
    if (flags & 4) setting.tail += " /i{INC}";
    setting.directories = {"INC"};
    setting.files["MAIN.ASM"] = bytes_of(files[0]);
    for (size_t i = 1; i < files.size() && i <= 7; ++i) {
        std::string name = std::to_string(i) + ".INC";
        setting.files[name] = bytes_of(files[i]);
        setting.files["INC/" + name] = bytes_of(files[i]);
    }
    if (files.size() > 8) setting.files["QVASMC.LIB"] = bytes_of(files[8]);
    setting.failing_write_file = "MAIN.lst";
    setting.failing_write_limit = LISTING_ROOM;
    run_and_check(setting, data, size);
    return 0;
}
