// errors.cpp: the reporter of numbered errors and diagnostics, the reports
// of a failed read or write, the listing file's writes and the end of a run.
//
// Entry points: report_error, report_diagnostic, count_error,
// report_write_failure, report_read_failure, write_listing, write_listing_always,
// drop_open_listing, terminate_run.
#include "errors.h"

#include <cstring>
#include <string>

#include "console.h"
#include "messages.h"
#include "platform.h"
#include "state.h"

namespace qvasm16 {

namespace {

constexpr uint8_t WRITE_FAILURE_NUMBER = EXIT_NOT_CREATED;  // the exit code of a failed write
constexpr uint8_t READ_FAILURE_NUMBER = EXIT_NO_SOURCE_FILE;  // the exit code of a failed read

void increment_saturating(uint16_t* count) {
    if (*count != 0xFFFF) ++*count;
}

// The error line without its line break: file, line, number, text.
std::string error_line(uint8_t number) {
    std::string out = TEXT_CRLF;
    out += run.file_name_slots[pass.include_depth];
    out += '(';
    if (pass.line_number != 0) add_decimal(out, pass.line_number);
    out += TEXT_ERROR_WORD;
    add_hex(out, number, 2);
    out += 'h';
    if (number < ERROR_TEXT_COUNT) out += error_texts.text[number];
    return out;
}

// A failed read or write of a file: the text and the name, counted as an
// error whose number becomes the exit code.
void report_file_failure(const char* text, const char* file_name, uint8_t number) {
    print_string(text);
    print_string(file_name);
    print_string(TEXT_CRLF);
    count_error();
    run.last_error_number = number;
}

bool listing_on() { return run.listing_open && (pass.option_flags & OPT_LISTING) && !run.listing_failed; }

}  // namespace

// ---- reporting ----

void count_error() { increment_saturating(&run.error_count); }

void report_error(uint8_t number, bool print_once) {
    run.last_error_number = number;
    if (run.diagnostic_next) {
        run.diagnostic_next = 0;
        increment_saturating(&run.diagnostic_count);
        if (pass.option_flags & OPT_NO_DIAGNOSTICS) return;
    } else {
        count_error();
    }
    if (print_once && pass.current_pass != 1) return;
    std::string text = error_line(number);
    if (pass.current_pass != 1 && listing_on()) {
        std::string listed = text + TEXT_CRLF;
        write_listing(listed.data(), listed.size());
    }
    print_string(text.c_str());
}

void report_diagnostic(uint8_t number, bool print_once) {
    run.diagnostic_next = 1;
    report_error(number, print_once);
}

void report_write_failure(const char* file_name) {
    report_file_failure(TEXT_WRITE_ERROR, file_name, WRITE_FAILURE_NUMBER);
}

void report_read_failure(const char* file_name) {
    report_file_failure(TEXT_READ_ERROR, file_name, READ_FAILURE_NUMBER);
}

// ---- the listing file ----

void write_listing_always(const char* text, size_t count) {
    if (!run.listing_open || run.listing_failed) return;
    while (count > 0) {
        uint16_t chunk = count > 0xFFF0 ? 0xFFF0 : static_cast<uint16_t>(count);
        uint16_t done = 0;
        if (!dos_write(run.listing_handle, text, chunk, &done) || done != chunk) {
            run.listing_failed = true;
            report_write_failure(run.list_name);
            return;
        }
        text += chunk;
        count -= chunk;
    }
}

void write_listing(const char* text, size_t count) {
    if (listing_on()) write_listing_always(text, count);
}

void write_listing_text(const char* text) { write_listing(text, std::strlen(text)); }

// ---- the end of a run ----

void drop_open_listing() {
    if (!run.listing_open) return;
    dos_close(run.listing_handle);
    run.listing_open = false;
    dos_delete(run.list_name);
}

void terminate_run(uint8_t code) {
    if (run.target_created) {
        dos_close(run.target_handle);
        dos_delete(run.target_name);
        run.target_created = false;
    }
    drop_open_listing();
    dos_terminate(code);
}

}  // namespace qvasm16
