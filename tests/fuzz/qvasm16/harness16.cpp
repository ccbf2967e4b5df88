// harness16.cpp: one run of qvasm16 on the in-memory DOS layer, the checks
// of its outcome and the repeat of one input in eight (see harness16.h).
#include "harness16.h"

#include <cstdlib>

#include "driver.h"
#include "fault.h"
#include "platform_memory.h"
#include "state.h"

namespace {

using qvasm16::memory_platform;

constexpr uint8_t DRIVE_FILL = 0xF6;  // the bytes of a freshly formatted floppy
constexpr size_t BOOT_SECTOR = 512;

// The listing's last block (the symbol dump's title): a listing without it
// was left half written.
constexpr std::string_view LISTING_END = "\r\n\n\nSymbol Table Dump:\r\n";
constexpr std::string_view SUMMARY_ERRORS = "\r\n       Error(s) detected:  ";

// The name as the in-memory layer keys its files: '\' as '/', a drive
// prefix dropped, "a//b" as "a/b", a leading "./" dropped.
std::string translated(const char* name) {
    const char* p = name;
    if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') p += 2;
    std::string out;
    for (; *p; ++p) {
        char c = *p == '\\' ? '/' : *p;
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    while (out.size() > 2 && out.compare(0, 2, "./") == 0) out.erase(0, 2);
    return out;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string_view text_of(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool reached_summary(const Outcome16& outcome) {
    return outcome.standard_output.rfind(SUMMARY_ERRORS) != std::string::npos;
}

// The files the run created or changed.
std::vector<std::string> written_files(const Setting16& setting, const Outcome16& outcome) {
    std::vector<std::string> written;
    for (const auto& [name, bytes] : outcome.files) {
        auto before = setting.files.find(name);
        if (before == setting.files.end() || before->second != bytes) written.push_back(name);
    }
    return written;
}

void check_files(const Setting16& setting, const Outcome16& outcome) {
    const uint16_t options = outcome.option_flags;
    for (const std::string& name : written_files(setting, outcome)) {
        bool is_listing = name == outcome.list_name;
        bool is_target = name == outcome.target_name;
        if (!is_listing && !is_target)
            report_fault("exit code %d, and the file %s (neither target nor listing) was written", outcome.exit_code,
                         name.c_str());
        if (is_target && outcome.exit_code != 0)
            report_fault("exit code %d, and the target %s was left behind", outcome.exit_code, name.c_str());
        // A run that ends early leaves no listing; one that gets to its summary
        // ends the listing unless .LIST turned it off.
        if (is_listing && !reached_summary(outcome))
            report_fault("exit code %d, and the listing %s of a run that ended early was left", outcome.exit_code,
                         name.c_str());
        if (is_listing && reached_summary(outcome) && outcome.listing_on_at_end &&
            !contains(text_of(outcome.files.at(name)), LISTING_END))
            report_fault("exit code %d, and the listing %s was left without its end", outcome.exit_code, name.c_str());
    }
    if (outcome.exit_code == 0 && !(options & (qvasm16::OPT_SYNTAX_ONLY | qvasm16::OPT_PASS1_ONLY |
                                               qvasm16::OPT_HELP | qvasm16::OPT_VERSION))) {
        auto target = outcome.files.find(outcome.target_name);
        if (target == outcome.files.end())
            report_fault("exit code 0, and no target %s was written", outcome.target_name.c_str());
        if (target->second.size() != outcome.image_length)
            report_fault("exit code 0, and the target holds %zu bytes of an image of %u", target->second.size(),
                         outcome.image_length);
    }
}

void check_exit_code(const Outcome16& outcome) {
    if (outcome.exit_code == 0 && outcome.error_count != 0)
        report_fault("exit code 0 after %u error(s)", outcome.error_count);
    size_t summary = outcome.standard_output.rfind(SUMMARY_ERRORS);
    if (summary == std::string::npos) return;
    unsigned long counted = std::strtoul(outcome.standard_output.c_str() + summary + SUMMARY_ERRORS.size(), nullptr, 10);
    // A failed write of the listing's end comes after the summary's count.
    if (counted > outcome.error_count)
        report_fault("the summary counts %lu error(s), the run %u", counted, outcome.error_count);
    if (outcome.error_count == 0 && outcome.exit_code != 0)
        report_fault("exit code %d after a run without errors", outcome.exit_code);
}

// The floppy is written only by a run without errors, only its boot sector,
// and only with a sector that is a boot sector.
void check_drive(const Setting16& setting, const Outcome16& outcome) {
    if (!setting.drive_a) return;
    if (outcome.drive_a.size() != DRIVE_IMAGE_SIZE) report_fault("the floppy image changed its size");
    bool changed = false;
    for (size_t i = 0; i < outcome.drive_a.size(); ++i) {
        if (outcome.drive_a[i] == DRIVE_FILL) continue;
        if (i >= BOOT_SECTOR) report_fault("the floppy changed beyond its boot sector, at byte %zu", i);
        changed = true;
    }
    if (!changed) return;
    const std::vector<uint8_t>& sector = outcome.drive_a;
    if (outcome.error_count != 0) report_fault("the boot sector was written by a run with errors");
    if ((sector[0] != 0xEB && sector[0] != 0xE9) || sector[510] != 0x55 || sector[511] != 0xAA)
        report_fault("the boot sector was written with a sector that is no boot sector");
}

// A run that got to its summary has closed its files and released its
// memory blocks (on DOS a handle left open is one fewer for the next file).
void check_resources(const Outcome16& outcome) {
    if (!reached_summary(outcome)) return;
    if (outcome.open_handles != 0) report_fault("the run ended with %d file(s) open", outcome.open_handles);
    if (outcome.paragraphs_in_use != 0)
        report_fault("the run ended with %u paragraph(s) allocated", outcome.paragraphs_in_use);
}

void check_outcome(const Setting16& setting, const Outcome16& outcome) {
    check_exit_code(outcome);
    check_resources(outcome);
    check_files(setting, outcome);
    check_drive(setting, outcome);
}

bool same_outcome(const Outcome16& a, const Outcome16& b, const char** what) {
    if (a.exit_code != b.exit_code) *what = "the exit code";
    else if (a.files != b.files) *what = "the files";
    else if (a.standard_output != b.standard_output) *what = "the standard output";
    else if (a.standard_error != b.standard_error) *what = "the standard error";
    else if (a.drive_a != b.drive_a) *what = "the floppy";
    else return true;
    return false;
}

}  // namespace

std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

Outcome16 run_qvasm16(const Setting16& setting) {
    qvasm16::reset_memory_platform();
    qvasm16::MemoryPlatform& platform = memory_platform();
    platform.files = setting.files;
    platform.directories = setting.directories;
    platform.failing_write_file = setting.failing_write_file;
    platform.failing_write_limit = setting.failing_write_limit;
    platform.failing_call = setting.failing_call;
    if (setting.drive_a) platform.drives[0].assign(DRIVE_IMAGE_SIZE, DRIVE_FILL);
    if (!qvasm16::memory_set_command_tail(setting.tail)) report_fault("a command tail of %zu characters", setting.tail.size());
    qvasm16::memory_set_environment(setting.environment);

    Outcome16 outcome;
    outcome.exit_code = qvasm16::memory_run(qvasm16::run_assembler);
    outcome.files = platform.files;
    outcome.standard_output = platform.standard_output;
    outcome.standard_error = platform.standard_error;
    outcome.drive_a = platform.drives[0];
    outcome.target_name = translated(qvasm16::run.target_name);
    outcome.list_name = translated(qvasm16::run.list_name);
    outcome.error_count = qvasm16::run.error_count;
    outcome.image_length = qvasm16::run.image_length;
    outcome.dos_calls = platform.calls;
    outcome.failed_call = platform.failed_call;
    outcome.open_handles = qvasm16::memory_open_handles();
    outcome.paragraphs_in_use = qvasm16::memory_paragraphs_in_use();
    outcome.option_flags = qvasm16::run.parsed_option_flags;
    outcome.listing_on_at_end = (qvasm16::pass.option_flags & qvasm16::OPT_LISTING) != 0;
    // What the run allocated is released before the input ends: libFuzzer
    // runs an input again for a leak check when it allocated more than it freed.
    qvasm16::reset_memory_platform();
    return outcome;
}

void run_and_check(const Setting16& setting, const uint8_t* data, size_t size) {
    Outcome16 first = run_qvasm16(setting);
    check_outcome(setting, first);
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    if (hash % 8 == 0) {
        Outcome16 second = run_qvasm16(setting);
        const char* what = nullptr;
        if (!same_outcome(first, second, &what)) report_fault("%s differs between two runs of the same input", what);
    } else if (hash % 8 == 1 && first.dos_calls > 0) {
        Setting16 failing = setting;
        failing.failing_call = 1 + (hash / 8) % first.dos_calls;
        Outcome16 failed = run_qvasm16(failing);
        check_outcome(failing, failed);
        if (failed.exit_code == 0 && first.exit_code == 0) {
            auto target = failed.files.find(failed.target_name);
            auto clean = first.files.find(first.target_name);
            bool same = (target == failed.files.end()) == (clean == first.files.end()) &&
                        (target == failed.files.end() || target->second == clean->second);
            if (!same)
                report_fault("DOS call %u (%s) failed, and the run ended with exit code 0 and another target",
                             failing.failing_call, failed.failed_call.c_str());
        }
    }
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
