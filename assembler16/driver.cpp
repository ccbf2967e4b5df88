// driver.cpp: qvasm16's control flow: start-up and checks, the command
// line, the files, pass 1 (labels defined, statements sized), pass 2 (the
// phase check, the image and the listing), the output, the summary, the
// boot-sector step and the exit code.
//
// Entry point: run_assembler. Each line of a pass is offered in turn to
// conditional assembly, .EXTERNAL, INCLUDE, .END, COMMENT, the optimizer,
// the label step and the statement assembler; the two passes differ only in
// where INCLUDE stands, in the label step (define / check) and in pass 2's
// flush.
#include "driver.h"

#include <cstring>
#include <initializer_list>

#include "boot_sector.h"
#include "command_line.h"
#include "console.h"
#include "directives.h"
#include "errors.h"
#include "expressions.h"
#include "library.h"
#include "messages.h"
#include "optimizer.h"
#include "output.h"
#include "platform.h"
#include "source.h"
#include "splitter.h"
#include "state.h"
#include "statement.h"
#include "symbols.h"

namespace qvasm16 {

namespace {

constexpr int STUB_SIZE_LOW = 6;    // the two size words of the .START stub
constexpr int STUB_SIZE_HIGH = 19;

// The .END operand of the main source in pass 1, checked between the passes.
char end_operand[FIELD_SIZE];
bool pass1_ended_at_end = false;

[[noreturn]] void stop(const char* text, uint8_t code) {
    print_string(text);
    drop_open_listing();
    dos_terminate(code);
}

[[noreturn]] void stop_naming(const char* text, const char* name, uint8_t code) {
    print_string(text);
    print_string(name);
    print_string(TEXT_CRLF);
    drop_open_listing();
    dos_terminate(code);
}

void start_up_checks() {
    if (dos_get_version().major < 2) stop(TEXT_NEEDS_DOS2, EXIT_OLD_SYSTEM);
    if (cpu_shift_test() == 0) stop(TEXT_NEEDS_186, EXIT_OLD_SYSTEM);
}

void read_command_line() {
    split_command_tail(dos_command_tail());
    switch (complete_file_names()) {
        case NameResult::NO_SOURCE: stop(TEXT_HELP, EXIT_NO_SOURCE_NAMED);
        case NameResult::SOURCE_TOO_LONG: stop_naming(TEXT_NAME_TOO_LONG, run.source_name, EXIT_NO_SOURCE_FILE);
        case NameResult::TARGET_TOO_LONG:  // a default target is named by its source
            stop_naming(TEXT_NAME_TOO_LONG, run.target_name[0] ? run.target_name : run.source_name, EXIT_NOT_CREATED);
        case NameResult::LISTING_TOO_LONG: stop_naming(TEXT_NAME_TOO_LONG, run.source_name, EXIT_NOT_CREATED);
        case NameResult::COMPLETE: break;
    }
    if (dos_same_file(run.source_name, run.target_name))
        stop(error_texts.text[MSG_TARGET_IS_SOURCE], EXIT_TARGET_IS_SOURCE);

    run.parsed_option_flags = parse_options();
    pass.option_flags = run.parsed_option_flags;
    if (pass.option_flags & OPT_HELP) stop(TEXT_HELP, EXIT_OK);
    if (pass.option_flags & OPT_VERSION) stop(TEXT_VERSION, EXIT_OK);
    // A listing written over the source or the target would destroy it.
    if ((pass.option_flags & OPT_LISTING) &&
        (dos_same_file(run.list_name, run.source_name) || dos_same_file(run.list_name, run.target_name)))
        stop(error_texts.text[MSG_TARGET_IS_SOURCE], EXIT_TARGET_IS_SOURCE);

    if (!(pass.option_flags & OPT_LONG_NAMES) && dos_long_names_available()) pass.option_flags |= OPT_LONG_NAMES;
    if (pass.option_flags & OPT_SHORT_NAMES) pass.option_flags &= static_cast<uint16_t>(~OPT_LONG_NAMES);
    run.start_option_flags = pass.option_flags;

    if ((pass.option_flags & OPT_INCLUDE_PATH) && !read_include_path())
        stop(TEXT_INCLUDE_PATH_ERROR, EXIT_INCLUDE_PATH);
}

void open_files() {
    if (!dos_allocate(WINDOW_PARAGRAPHS, &run.source_window) || !dos_allocate(WINDOW_PARAGRAPHS, &run.output_image))
        stop(TEXT_MEMORY_ERROR, EXIT_NO_MEMORY);
    if (!dos_open(run.source_name, DosOpenMode::READ, DosNameLookup::EXACT, &run.source_handle))
        stop_naming(TEXT_SOURCE_OPEN_ERROR, run.source_name, EXIT_NO_SOURCE_FILE);
    std::strcpy(run.file_name_slots[0], run.source_name);
    if (pass.option_flags & OPT_LISTING) {
        if (!dos_create(run.list_name, &run.listing_handle))
            stop_naming(TEXT_LISTING_CREATE_ERROR, run.list_name, EXIT_NOT_CREATED);
        run.listing_open = true;
        write_listing_header();
    }
}

// The end of the current file: back to the includer (true), or the end of
// the pass at the main source (false).
bool end_of_file() {
    if (pass.include_depth == 0) return false;
    pop_include();
    return true;
}

bool mnemonic_is(const char* name) { return std::strcmp(fields.mnemonic_field, name) == 0; }

bool label_begins_comment() { return std::strncmp(fields.label_field, "COMMENT", 7) == 0; }

void run_pass() {
    const bool final_pass = pass.current_pass == 2;
    for (;;) {
        line.short_keyword_seen = 0;
        if (!read_source_line()) {
            if (final_pass) report_diagnostic(MSG_END_OF_FILE_BEFORE_END);
            if (end_of_file()) continue;
            return;
        }
        split_line();
        if (do_conditional()) continue;
        if (!pass.assembly_enabled) continue;
        if (equal_nocase(fields.mnemonic_field, "ENDP")) fields.label_field[0] = 0;
        if (declare_externals()) continue;
        if (final_pass && process_include()) continue;
        if (mnemonic_is(".END")) {
            if (!final_pass && pass.include_depth == 0) {
                pass1_ended_at_end = true;
                std::strcpy(end_operand, fields.operand1_field);
            }
            if (end_of_file()) continue;
            return;
        }
        if (label_begins_comment()) {
            if (skip_comment_block()) continue;
            if (!final_pass) report_error(MSG_END_OF_FILE_BEFORE_END);
            if (end_of_file()) continue;
            return;
        }
        if (pass.option_flags & OPT_OPTIMIZE) optimize_statement();
        if (!final_pass) {
            if (fields.label_field[0] != 0) {
                if (process_include()) continue;
                define_label();
            }
        } else {
            check_label_phase();
        }
        if (fields.mnemonic_field[0] != 0) assemble_statement();
        if (final_pass) flush_statement();
    }
}

// Between the passes: the .END operand must be a known value.
void check_end_operand() {
    if (!pass1_ended_at_end || end_operand[0] == 0) return;
    std::strcpy(symbols.lookup_text, end_operand);
    find_symbol();
    if (operands.found_flag == FOUND) return;
    std::strcpy(symbols.lookup_text, end_operand);
    if (parse_number()) return;
    report_diagnostic(MSG_TYPE_ILLEGAL);
}

void start_pass2() {
    if (!(pass.option_flags & OPT_SYNTAX_ONLY)) {
        if (!dos_create(run.target_name, &run.target_handle))
            stop_naming(TEXT_TARGET_CREATE_ERROR, run.target_name, EXIT_NOT_CREATED);
        run.target_created = true;
    }
    uint32_t ignored = 0;
    if (!dos_seek(run.source_handle, 0, DosSeekFrom::START, &ignored)) report_read_failure(run.source_name);
    pass = PassState{};
    restart_program_levels();
    pass.current_pass = 2;
    pass.option_flags = run.start_option_flags;
    symbols.value[SYMBOL_LINE] = 0;
    load_source();
}

bool write_target(const void* bytes, uint16_t count) {
    uint16_t done = 0;
    if (dos_write(run.target_handle, bytes, count, &done) && done == count) return true;
    report_write_failure(run.target_name);
    return false;
}

void write_output() {
    if (program.externals_used) link_library();
    if (!write_target(image_bytes(), run.image_length)) return;
    if (!(program.model_flags & START_USED)) return;
    uint32_t size = static_cast<uint32_t>(program.stack_size) + run.end_of_program;
    if (size > 0xFFFF) {
        // The stub's words would wrap: the program could not shrink its block or set its stack.
        report_error(MSG_SEGMENT_LIMIT);
        return;
    }
    uint8_t stub[COM_START_STUB_SIZE];
    std::memcpy(stub, com_start_stub, sizeof stub);
    for (int at : {STUB_SIZE_LOW, STUB_SIZE_HIGH}) {
        stub[at] = static_cast<uint8_t>(size);
        stub[at + 1] = static_cast<uint8_t>(size >> 8);
    }
    uint32_t ignored = 0;
    if (!dos_seek(run.target_handle, program.start_stub_offset, DosSeekFrom::START, &ignored)) {
        report_write_failure(run.target_name);
        return;
    }
    write_target(stub, sizeof stub);
}

void print_count(const char* title, uint16_t count) {
    char digits[8];
    format_decimal(count, digits);
    print_string(title);
    print_string(digits);
}

void print_summary() {
    print_count(TEXT_SYMBOL_SPACE, symbol_space_free());
    print_string(TEXT_BYTES);
    print_count(TEXT_ERRORS_DETECTED, run.error_count);
    print_count(TEXT_DIAGNOSTICS_OFFERED, run.diagnostic_count);
    print_string(TEXT_CRLF);
    if (run.listing_open) {
        if (pass.option_flags & OPT_LISTING) write_listing_end();
        dos_close(run.listing_handle);
        run.listing_open = false;
    }
}

[[noreturn]] void finish_run() {
    if (pass.option_flags & OPT_BOOT_SECTOR)
        write_boot_sector(image_bytes(), run.image_length, run.option_text, run.error_count);
    free_segment(run.source_window);
    free_segment(run.output_image);
    dos_close(run.source_handle);
    if (run.target_created) dos_close(run.target_handle);
    if (run.error_count == 0) dos_terminate(EXIT_OK);
    if (run.target_created) dos_delete(run.target_name);
    // A listing whose write failed lacks its end (the failure counted as an error).
    if (run.listing_failed) dos_delete(run.list_name);
    if (run.parsed_option_flags & OPT_BEEP) print_char('\a');
    dos_terminate(run.last_error_number);
}

}  // namespace

void run_assembler() {
    reset_all_state();
    end_operand[0] = 0;
    pass1_ended_at_end = false;
    print_string_fast(TEXT_BANNER);
    start_up_checks();
    read_command_line();
    open_files();

    load_source();
    run_pass();

    check_end_operand();
    run.end_of_program = pass.location_counter;
    if (pass.option_flags & OPT_PASS1_ONLY) {
        print_string(TEXT_PASS1_ONLY);
    } else {
        start_pass2();
        run_pass();
        if (!(pass.option_flags & OPT_SYNTAX_ONLY)) write_output();
        if (program.proc_depth != 0) report_error(MSG_OPEN_PROC);
    }
    print_summary();
    finish_run();
}

}  // namespace qvasm16
