// sandbox.cpp: the scratch directory of the assembler's fuzz targets, the
// wrapped fopen and remove that keep every file access inside it, and the
// input's split into files (see sandbox.h).
#include "sandbox.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "driver.h"
#include "fault.h"
#include "platform.h"

namespace {

std::string sandbox;  // absolute path of the scratch directory, "" before the first call
bool sandbox_closed;  // set while qvasm_main runs: the fuzzer's own files are opened outside it
std::string fuzzer_directory;  // the working directory of the fuzzer, restored after each run
std::vector<std::string> files_written;  // full paths opened for writing in the current run

void remove_sandbox() {
    if (sandbox.empty()) return;
    enter_sandbox();  // empties it
    rmdir(sandbox.c_str());
}

void empty_sandbox() {
    DIR* dir = opendir(sandbox.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        std::string path = sandbox + "/" + entry->d_name;
        if (unlink(path.c_str()) != 0) rmdir(path.c_str());
    }
    closedir(dir);
}

// `name` as an absolute path with ".", ".." and repeated '/' resolved by
// their text alone (the sandbox holds no symbolic links).
std::string lexical_path(const char* name) {
    std::string whole = name[0] == '/' ? std::string(name) : sandbox + "/" + name;
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= whole.size()) {
        size_t end = whole.find('/', at);
        if (end == std::string::npos) end = whole.size();
        std::string part = whole.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

bool inside_sandbox(const char* name) {
    if (!sandbox_closed) return true;
    std::string path = lexical_path(name);
    return path == sandbox || path.compare(0, sandbox.size() + 1, sandbox + "/") == 0;
}

// Every file of the scratch directory by name, with its bytes.
std::map<std::string, std::string> sandbox_files() {
    std::map<std::string, std::string> files;
    DIR* dir = opendir(sandbox.c_str());
    if (!dir) return files;
    while (dirent* entry = readdir(dir)) {
        std::string path = sandbox + "/" + entry->d_name;
        FILE* f = fopen(path.c_str(), "rb");
        if (!f) continue;
        std::string bytes;
        char piece[4096];
        size_t n;
        while ((n = fread(piece, 1, sizeof piece, f)) > 0) bytes.append(piece, n);
        fclose(f);
        files[entry->d_name] = bytes;
    }
    closedir(dir);
    return files;
}

// A run with errors leaves no target; one without errors has written one.
void check_outputs(int exit_code, const char* listing) {
    if (!listing) return;
    std::string written;  // a file the run opened for writing that is still there
    for (const std::string& path : files_written)
        if (path != sandbox + "/" + listing && access(path.c_str(), F_OK) == 0) written = path;
    if (exit_code != 0 && !written.empty()) {
        report_fault("exit code %d, and the file %s was left behind", exit_code, written.c_str());
    }
    if (exit_code == 0 && written.empty()) {
        report_fault("exit code 0, and no target was written");
    }
}

}  // namespace

// The fixed clock.
extern "C" void __wrap__Z19platform_local_timeP9LocalTime(LocalTime* out) {
    *out = LocalTime{2024, 3, 14, 10, 20, 30, 4};
}

extern "C" void __wrap__Z18platform_time_textPcm(char* out, size_t out_size) {
    snprintf(out, out_size, "Thu Mar 14 10:20:30 2024\n");
}

extern "C" int64_t __wrap__Z17platform_clock_msv() { return 1710411630000; }

extern "C" FILE* __wrap_fopen(const char* name, const char* mode) {
    if (!inside_sandbox(name)) {
        errno = ENOENT;
        return nullptr;
    }
    FILE* file = fopen(name, mode);
    if (file && sandbox_closed && (strchr(mode, 'w') || strchr(mode, 'a'))) files_written.push_back(lexical_path(name));
    return file;
}

extern "C" int __wrap_remove(const char* name) {
    if (!inside_sandbox(name)) {
        errno = ENOENT;
        return -1;
    }
    return remove(name);
}

const char* enter_sandbox() {
    if (sandbox.empty()) {
        const char* base = getenv("QV_FUZZ_DIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/qvfuzz.XXXXXX";
        std::vector<char> path(pattern.begin(), pattern.end());
        path.push_back('\0');
        char here[4096];
        if (!mkdtemp(path.data()) || !getcwd(here, sizeof here)) {
            perror("fuzz sandbox");
            abort();
        }
        sandbox = path.data();
        fuzzer_directory = here;
        atexit(remove_sandbox);
    } else {
        empty_sandbox();
    }
    // A variable of the fuzzer's own environment must not change the runs.
    unsetenv("QVASM");
    unsetenv("LIB");
    return sandbox.c_str();
}

void write_sandbox_file(const char* name, std::string_view data) {
    std::string path = sandbox + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        perror(path.c_str());
        abort();
    }
    if (!data.empty()) fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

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
    // The assembler takes names relative to the working directory; the
    // fuzzer's own relative names (corpus, crash files) need its own.
    if (chdir(sandbox.c_str()) != 0) abort();
    files_written.clear();
    sandbox_closed = true;
    int exit_code = qvasm_main((int)store.size(), argv.data());
    sandbox_closed = false;
    if (chdir(fuzzer_directory.c_str()) != 0) abort();
    return exit_code;
}

void run_qvasm_twice(void (*prepare)(const uint8_t*, size_t), const uint8_t* data, size_t size,
                     const std::vector<const char*>& words, const char* listing) {
    prepare(data, size);
    int first = run_qvasm(words);
    check_outputs(first, listing);
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    if (hash % 8 != 0) return;
    std::map<std::string, std::string> first_files = sandbox_files();
    enter_sandbox();
    prepare(data, size);
    int second = run_qvasm(words);
    std::map<std::string, std::string> second_files = sandbox_files();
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
