// fuzz_arguments.cpp: the assembler's argument reader: the command line,
// the QVASM variable and response files, and the run they start.
//
// Input: texts separated by "\n;;;;\n" lines. The first holds the command
// line's words (split at white space), the second the value of QVASM (unset
// when there is no second text), the next ones the files r1, r2, ... (at
// most 4), which may serve as response files or sources.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sandbox.h"

namespace {

constexpr size_t MAX_WORDS = 64;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; }

void write_files_and_variable(const uint8_t* data, size_t size) {
    std::vector<std::string_view> files = split_files(data, size);
    for (size_t i = 2; i < files.size() && i <= 5; ++i)
        write_sandbox_file(("r" + std::to_string(i - 1)).c_str(), files[i]);
    if (files.size() > 1)
        setenv("QVASM", std::string(files[1]).c_str(), 1);
    else
        unsetenv("QVASM");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enter_sandbox();
    std::vector<std::string_view> files = split_files(data, size);
    std::vector<std::string> store;
    std::string_view text = files[0];
    size_t at = 0;
    while (at < text.size() && store.size() < MAX_WORDS) {
        while (at < text.size() && is_blank(text[at])) ++at;
        size_t end = at;
        while (end < text.size() && !is_blank(text[end])) ++end;
        if (end > at) store.emplace_back(text.substr(at, end - at));
        at = end;
    }
    std::vector<const char*> words;
    for (const std::string& word : store) words.push_back(word.c_str());
    run_qvasm_twice(write_files_and_variable, data, size, words, nullptr);
    return 0;
}
