// sandbox.cpp: the files of the assembler's fuzz targets, kept in the
// in-memory file system of memory_platform.cpp, the input's split into
// files and the runs of qvasm_main (see sandbox.h).
#include "sandbox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "driver.h"
#include "fault.h"
#include "memory_platform.h"

namespace {

// A run with errors leaves no target; one without errors has written one.
void check_outputs(int exit_code, const char* listing) {
    if (!listing) return;
    const std::string listing_path = std::string(MEMORY_WORKING_DIRECTORY) + "/" + listing;
    std::string left;  // a file the run opened for writing that is still there
    for (const std::string& path : memory_files_written())
        if (path != listing_path && memory_file_exists(path)) left = path;
    if (exit_code != 0 && !left.empty()) {
        report_fault("exit code %d, and the file %s was left behind", exit_code, left.c_str());
    }
    if (exit_code == 0 && left.empty()) {
        report_fault("exit code 0, and no target was written");
    }
}

}  // namespace

const char* enter_sandbox() {
    clear_memory_files();
    clear_memory_variables();
    clear_memory_console();
    return MEMORY_WORKING_DIRECTORY;
}

void write_sandbox_file(const char* name, std::string_view data) { put_memory_file(name, data); }

std::vector<std::string_view> split_files(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> files;
    for (;;) {
        size_t mark = text.find(FILE_MARK);
        if (mark == std::string_view::npos) break;
        files.push_back(text.substr(0, mark + 1));  // the line's end stays with its file
        text.remove_prefix(mark + FILE_MARK.size());
    }
    files.push_back(text);
    return files;
}

int run_qvasm(const std::vector<const char*>& words) {
    std::vector<std::string> store;
    store.push_back("qvasm");
    for (const char* word : words) store.push_back(word);
    std::vector<char*> argv;
    for (std::string& s : store) argv.push_back(s.data());
    argv.push_back(nullptr);
    return qvasm_main((int)store.size(), argv.data());
}

void run_qvasm_twice(void (*prepare)(const uint8_t*, size_t), const uint8_t* data, size_t size,
                     const std::vector<const char*>& words, const char* listing) {
    prepare(data, size);
    int first = run_qvasm(words);
    check_outputs(first, listing);
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    if (hash % 8 != 0) return;
    std::map<std::string, std::string> first_files = memory_files();
    enter_sandbox();
    prepare(data, size);
    int second = run_qvasm(words);
    std::map<std::string, std::string> second_files = memory_files();
    if (first != second) {
        report_fault("exit code %d, then %d for the same input", first, second);
    }
    for (const auto& [name, bytes] : first_files) {
        auto other = second_files.find(name);
        if (other == second_files.end() || other->second != bytes) {
            report_fault("file %s differs between two runs of the same input", name.c_str());
        }
    }
    if (second_files.size() != first_files.size()) {
        report_fault("the second run of the same input left other files");
    }
}
