// driver.cpp: the assembler's run: start-up (banner, working blocks,
// predefined symbols, arguments, files, date equates), pass 1, the step
// between the passes, the final pass with the handlers of each line in their
// order, finishing the target file, the summary and the exit code.
//
// Entry points: qvasm_main, abort_on_keypress, allocate_working_blocks,
// free_working_blocks.
#include "driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "code_buffer.h"
#include "command_line.h"
#include "encoder.h"
#include "errors.h"
#include "expression.h"
#include "keywords.h"
#include "library.h"
#include "list_writer.h"
#include "listing.h"
#include "literals.h"
#include "messages.h"
#include "omf.h"
#include "operands.h"
#include "optimizer.h"
#include "platform.h"
#include "segments.h"
#include "source.h"
#include "state.h"
#include "statement.h"
#include "symbols.h"
#include "tokenizer.h"

namespace {

// The state of the driver that no other module reads, reset by reset_driver_state.
struct DriverState {
    uint32_t lines_assembled = 0;                  // lines read, for the /V summary
    bool end_seen = false;                         // a .END line was read in the file being read
    int64_t start_ticks = 0;                       // clock (ms) at start-up, with /u:t
    const SourceText* main_source = {};            // the main source file, held in memory
    char opened_target_name[FILE_NAME_SIZE] = {};  // name the target was opened under (deleted on errors)
};
DriverState driver_state;

void reset_driver_state() { driver_state = DriverState{}; }

constexpr int EXIT_ALLOCATION = 8;

int total_errors() { return pass_state.error_count + run_state.pass1_error_count; }

int exit_status(int errors) { return errors > MAX_EXIT_STATUS ? MAX_EXIT_STATUS : errors; }

void close_file(PlatformFile** f) {
    platform_close(*f);
    *f = nullptr;
}

// Closes every file still open and lets the held sources go; used when a
// run ends, early or not.
void close_all_files() {
    release_source_texts();
    driver_state.main_source = nullptr;
    close_file(&run_state.target_file);
    flush_list_output();
    close_file(&run_state.list_file);
}

void poll_keyboard() {
    if (run_options.abort_on_key && platform_key_waiting()) abort_on_keypress();
}

void clear_line_state() {
    line_state = LineState{};
    run_state.expr_ref = run_state.disp_ref = run_state.op1_ref = run_state.op2_ref = ValueRef{};
}

void set_date_symbols(const LocalTime& t) {
    symbol_state.symbol_table[SLOT_YEAR].value = symbol_state.symbol_table[SLOT_PCT_YEAR].value = t.year;
    symbol_state.symbol_table[SLOT_MONTH].value = symbol_state.symbol_table[SLOT_PCT_MONTH].value = t.month;
    symbol_state.symbol_table[SLOT_DAY].value = symbol_state.symbol_table[SLOT_PCT_DAY].value = t.day;
}

void define_date_equates(const LocalTime& t) {
    char text[64];
    const char* month = month_names[t.month - 1];
    define_predefined_equate("_QVASM_", "1");
    snprintf(text, sizeof text, "'%4i %s %02i'", t.year, month, t.day);
    define_predefined_equate("_DATE_", text);
    snprintf(text, sizeof text, "'%2i %s %4i'", t.day, month, t.year);
    define_predefined_equate("__DATE__", text);
    snprintf(text, sizeof text, "'%02i:%02i:%02i'", t.hour, t.minute, t.second);
    define_predefined_equate("_TIME_", text);
    snprintf(text, sizeof text, "'%02i:%02i:%02i%c'", t.hour > 12 ? t.hour - 12 : t.hour, t.minute, t.second,
             t.hour < 12 ? 'a' : 'p');
    define_predefined_equate("__TIME__", text);
}

// What both passes start from beyond pass_state: the main file at its start.
void start_pass_state() {
    start_source_text(0, driver_state.main_source);
    set_line_symbols(0);
    run_state.listing_active = run_options.listing_requested;
}

void close_include_file() {
    run_state.include_stack[pass_state.include_depth].text = nullptr;
    --pass_state.include_depth;
    set_line_symbols(run_state.include_stack[pass_state.include_depth].line);
    driver_state.end_seen = false;
}

// End of the file being read; true when reading goes on in the includer.
bool end_of_file() {
    if (run_state.current_pass == PASS_1) {
        if (pass_state.forward_label_pending == pass_state.anon_label_count)
            report_error(ERR_FORWARD_NO_LABEL);
    } else if (!driver_state.end_seen) {
        report_error(ERROR_DIAGNOSTIC | PASS_SEL_FINAL | ERR_NO_END);
    }
    if (pass_state.include_depth == 0) return false;
    if (run_state.current_pass == PASS_1)
        driver_state.lines_assembled += (uint32_t)run_state.include_stack[pass_state.include_depth].line;
    close_include_file();
    return true;
}

bool is_comment_line() {
    return field_is(0, Keyword::COMMENT) ||
           (field_is(1, Keyword::COMMENT) && run_state.token_fields[0][0] == '\0');
}

uint32_t label_value() {
    return pass_switches.pmode ? *pass_switches.current_counter : (*pass_switches.current_counter & 0xFFFF);
}

void add_fixup_of_field3() {
    if (line_state.segment_fixup_placed) return;  // the data directive placed it on its own word
    static const Keyword kinds[3] = {Keyword::SEG_DATA, Keyword::SEG_CODE, Keyword::SEG_STACK};
    // An instruction's immediate ends it, whichever operand it is (PUSH %DATA
    // as well as MOV AX,%DATA); the segment is its low word, so a dword
    // immediate (MOV EAX,%DATA) has it four bytes before the end.
    bool instruction = run_state.statement_encoded && run_state.token_fields[1][0];
    uint32_t word_back = instruction && run_state.immediate_size == 4 ? 4 : 2;
    for (uint8_t kind = 0; kind < 3; ++kind) {
        if (!field_is(3, kinds[kind]) && !(instruction && field_is(2, kinds[kind]))) continue;
        if (object_state.memory_model == MODEL_SMALL)
            add_segment_fixup(*pass_switches.current_counter - word_back, kind);
        else
            report_error(ERR_NOT_IN_COM);
        return;
    }
}

// ---- the line handlers ----
//
// Each line of a pass goes through the handlers of line_handlers in order,
// those of the other pass skipped, until one of them ends the line (DONE) or
// the file (FILE_ENDS).

enum class LineStep { GO_ON, DONE, FILE_ENDS };

LineStep tokenize_step() { return tokenize_line(true) ? LineStep::GO_ON : LineStep::DONE; }

// Conditional assembly, a line switched off, .EXTERNAL and .ENUM.
LineStep conditional_step() {
    if (!process_conditional() && conditional_level_on() && !declare_externals() && !define_enum_constants())
        return LineStep::GO_ON;
    flush_code_buffer();
    return LineStep::DONE;
}

bool is_file_line() { return open_include_file() || include_binary_file() || set_target_name(); }

// INCLUDE, INCBIN and OUTFILE: in the final pass wherever they stand.
LineStep file_step() { return is_file_line() ? LineStep::DONE : LineStep::GO_ON; }

// EQU in the final pass: the line is listed, the equate stands since pass 1.
LineStep listed_equate_step() {
    if (!field_is(1, Keyword::EQU)) return LineStep::GO_ON;
    flush_code_buffer();
    return LineStep::DONE;
}

LineStep end_step() {
    if (!field_is(1, Keyword::END)) return LineStep::GO_ON;
    driver_state.end_seen = true;
    return LineStep::FILE_ENDS;
}

// COMMENT: the block is skipped; a file ending inside it ends the file.
LineStep comment_step() {
    if (!is_comment_line()) return LineStep::GO_ON;
    return skip_comment_block() ? LineStep::DONE : LineStep::FILE_ENDS;
}

LineStep optimize_step() {
    if (pass_switches.optimize_enabled) optimize_line();
    return LineStep::GO_ON;
}

// Pass 1: a line with a label is tried as INCLUDE, INCBIN and OUTFILE, and
// its label is defined (but for ENDP's).
LineStep label_step() {
    if (!run_state.token_fields[0][0]) return LineStep::GO_ON;
    if (is_file_line()) return LineStep::DONE;
    if (!field_is(1, Keyword::ENDP)) define_symbol(run_state.token_fields[0], label_value());
    return LineStep::GO_ON;
}

LineStep define_equate_step() {
    if (!field_is(1, Keyword::EQU)) return LineStep::GO_ON;
    define_text_equate();
    return LineStep::DONE;
}

LineStep phase_step() {
    if (!field_is(1, Keyword::ENDP)) check_phase_error();
    return LineStep::GO_ON;
}

LineStep statement_step() {
    if (!run_state.token_fields[1][0]) return LineStep::GO_ON;
    uint32_t counter_before = *pass_switches.current_counter;
    assemble_statement();
    emit_trailing_immediate();
    check_output_in_segment(counter_before);
    if (run_state.current_pass == PASS_1 && !pass_state.in_proc)
        pass_state.segment_state |= SEG_CODE_OUTSIDE_PROC;
    return LineStep::GO_ON;
}

LineStep flush_step() {
    flush_code_buffer();
    add_fixup_of_field3();
    return LineStep::DONE;
}

constexpr uint8_t IN_PASS_1 = 1;
constexpr uint8_t IN_FINAL_PASS = 2;
constexpr uint8_t IN_BOTH = IN_PASS_1 | IN_FINAL_PASS;

struct LineHandler {
    uint8_t passes;  // IN_PASS_1, IN_FINAL_PASS or both
    LineStep (*handle)();
};

const LineHandler line_handlers[] = {
    {IN_BOTH, tokenize_step},
    {IN_BOTH, conditional_step},
    {IN_FINAL_PASS, file_step},
    {IN_FINAL_PASS, listed_equate_step},
    {IN_BOTH, end_step},
    {IN_BOTH, comment_step},
    {IN_BOTH, optimize_step},
    {IN_PASS_1, label_step},
    {IN_PASS_1, define_equate_step},
    {IN_FINAL_PASS, phase_step},
    {IN_BOTH, statement_step},
    {IN_FINAL_PASS, flush_step},
};

// Reads and handles the lines of the source and its includes to the end of
// the main file (or its .END).
void run_pass() {
    const uint8_t pass_bit = run_state.current_pass == PASS_1 ? IN_PASS_1 : IN_FINAL_PASS;
    driver_state.end_seen = false;
    for (;;) {
        poll_keyboard();
        clear_line_state();
        LineStep step = read_source_line() < 0 ? LineStep::FILE_ENDS : LineStep::GO_ON;
        for (const LineHandler& handler : line_handlers) {
            if (step != LineStep::GO_ON) break;
            if (handler.passes & pass_bit) step = handler.handle();
        }
        if (step == LineStep::FILE_ENDS && !end_of_file()) return;
    }
}

// Returns false when the run must stop with exit code 1.
bool start_final_pass(int argc, char** argv) {
    run_state.current_pass = PASS_FINAL;
    pass_switches = PassSwitches{};
    parse_command_line(argc - 1, argv, 3);
    symbol_state.symbol_table[SLOT_PASS].value = 1;

    if (object_state.memory_model == MODEL_SMALL) {
        size_t n = extension_start(run_options.target_name);
        snprintf(run_options.target_name + n, FILE_NAME_SIZE - n, ".obj");
    }
    // Created afresh, so the file holds exactly this run's output.
    run_state.target_file = platform_open_file(run_options.target_name, "w+b");
    if (!run_state.target_file) {
        platform_console_out(msg_create_target);
        return false;
    }
    snprintf(driver_state.opened_target_name, sizeof driver_state.opened_target_name, "%s",
             run_options.target_name);
    if (object_state.memory_model == MODEL_SMALL) {
        pass_state.code_length = 0;
        object_state.ledata_patch_count = 0;
        write_theadr_record(object_state.module_name);
        write_obj_header_records();
        object_state.ledata_length = 4;
        write_target_bytes(run_state.code_buffer, pass_state.code_length);
        pass_state.code_length = 0;
    }

    run_state.pass1_error_count = pass_state.error_count;
    pass_state = PassState{};
    start_pass_state();
    symbol_state.found_symbol = PREDEFINED_COUNT;
    return true;
}

void finish_com_image() {
    if (symbol_state.externals_used) link_library_routines();
    write_target_bytes(run_state.code_buffer, pass_state.code_length);
    pass_state.code_length = 0;
    if (pass_state.segment_state & SEG_START_USED) rewrite_start_stub();
}

void finish_object_module() {
    close_ledata_record();
    if (field_is(1, Keyword::END) && run_state.token_fields[2][0]) {
        evaluate_operand(run_state.token_fields[2], 2, false);
        if (run_state.expr_type & (CLASS_MEM | CLASS_IMM | CLASS_NEAR)) {
            object_state.start_offset = (uint32_t)run_state.expr_value;
            object_state.start_offset_set = true;
        } else {
            report_error(PASS_SEL_FINAL | ERR_SYNTAX);
        }
    }
    write_modend_record();
    write_target_bytes(run_state.code_buffer, pass_state.code_length);
    pass_state.code_length = 0;
    patch_ledata_lengths();
}

void finish_output() {
    if (!run_options.syntax_only) {
        if (object_state.memory_model == MODEL_TINY)
            finish_com_image();
        else if (object_state.memory_model == MODEL_SMALL)
            finish_object_module();
        else
            report_error(PASS_SEL_FINAL | ERR_UNKNOWN_MODEL);
    }
    if (run_state.target_file && !platform_flush(run_state.target_file)) report_write_error();
    close_file(&run_state.target_file);
}

// The summary on the console, or in the listing with its own first line.
void print_summary(bool to_listing) {
    void (*print)(const char* format, ...) = to_listing ? list_format : platform_console_print;
    print(to_listing ? list_summary_symbols_format : summary_symbols_format,
          SYMBOL_TABLE_SIZE - symbol_state.symbol_count,
          (int)(symbol_state.name_pool_end - symbol_state.name_pool_next));
    print(summary_errors_format, total_errors());
    print(summary_diagnostics_format, pass_state.diagnostic_count,
          run_state.diag_seen ? summary_diag_seen : "");
    if (run_options.verbose) print(summary_lines_format, driver_state.lines_assembled);
}

void print_elapsed_time() {
    double t = (double)(platform_clock_ms() - driver_state.start_ticks) / 1000.0;
    int n = (int)t;
    int hours = n / 3600;
    int minutes = (n % 3600) / 60;
    double seconds = t - hours * 3600 - minutes * 60;
    platform_console_print(elapsed_time_format, hours, minutes, seconds);
}

// The target opened for the final pass goes when errors were found, and
// always after /s: its output was never finished.
bool target_is_dropped(int errors) {
    if (run_options.pass1_only || !driver_state.opened_target_name[0]) return false;
    return errors > 0 || run_options.syntax_only;
}

int summarize_and_end() {
    driver_state.lines_assembled += (uint32_t)run_state.include_stack[0].line;
    if (pass_state.in_proc) report_error(PASS_SEL_FINAL | ERR_OPEN_PROC);
    flush_list_output();
    if (run_state.list_file && !platform_flush(run_state.list_file)) report_write_error();
    print_summary(false);
    if (run_options.listing_requested && run_state.list_file) {
        print_summary(true);
        write_list_page_header(false, true);
        pass_state.list_line_count = 4;
        list_symbol_tables();
        flush_list_output();
        // The dump may fill the disk after the summary was written: the
        // error still counts, so that the target goes and the exit code says so.
        if (!platform_flush(run_state.list_file)) report_write_error();
    }
    int errors = total_errors();
    if (target_is_dropped(errors)) platform_delete_file(driver_state.opened_target_name);
    flush_list_output();
    close_file(&run_state.list_file);
    free_working_blocks();
    if (run_options.show_elapsed_time) print_elapsed_time();
    platform_console_out("\n");
    if (run_options.bell_on_errors && errors > 0) platform_console_out("\a");
    return exit_status(errors);
}

int run_assembler(int argc, char** argv) {
    platform_console_err(banner_text);
    if (!allocate_working_blocks()) return EXIT_ALLOCATION;
    build_predefined_symbols();

    run_state.current_pass = PASS_1;
    int rc = parse_command_line(argc - 1, argv, 0);
    if (rc != 0) return rc;

    driver_state.main_source = hold_source_file(run_options.source_name, false);
    if (!driver_state.main_source) {
        platform_console_out(msg_open_source);
        return 1;
    }
    if (run_options.listing_requested) {
        run_state.list_file = platform_open_file(run_options.list_name, "w");
        if (!run_state.list_file) {
            platform_console_out(msg_create_list);
            return 1;
        }
        snprintf(run_state.include_stack[0].name, sizeof run_state.include_stack[0].name, "%s",
                 run_options.source_name);
        write_list_page_header(true, true);
    }
    LocalTime now;
    platform_local_time(&now);
    set_date_symbols(now);
    if (run_options.show_elapsed_time) driver_state.start_ticks = platform_clock_ms();
    define_date_equates(now);

    snprintf(run_state.include_stack[0].name, sizeof run_state.include_stack[0].name, "%s",
             run_options.source_name);
    symbol_state.symbol_table[SLOT_PASS].value = 0;
    snprintf(object_state.module_name, sizeof object_state.module_name, "QVASM: %s", run_options.source_name);
    start_pass_state();

    run_pass();

    if (run_state.token_fields[2][0] && !find_symbol(run_state.token_fields[2]) &&
        !parse_integer_literal(run_state.token_fields[2]))
        evaluate_paren_expression(run_state.token_fields[2]);
    run_state.code_size_pass1 = pass_state.code_counter;
    if (run_state.dup_uninit_mark != 0 && run_state.dup_uninit_mark < pass_state.code_counter)
        report_error(ERR_UNINIT_DUP);
    if (!run_options.pass1_only) {
        if (!start_final_pass(argc, argv)) return 1;
        run_pass();
        finish_output();
    }
    return summarize_and_end();
}

}  // namespace

bool allocate_working_blocks() {
    if (!(object_state.fixup_buffer = (uint8_t*)malloc(FIXUP_BUFFER_SIZE))) {
        platform_console_out(msg_alloc_fixup);
        return false;
    }
    if (!(run_state.code_buffer = (uint8_t*)malloc(CODE_BUFFER_SIZE))) {
        platform_console_out(msg_alloc_code);
        return false;
    }
    if (!(symbol_state.symbol_table = (SymbolEntry*)calloc(SYMBOL_TABLE_SIZE, sizeof(SymbolEntry)))) {
        platform_console_out(msg_alloc_symbols);
        return false;
    }
    if (!(symbol_state.name_pool = (char*)calloc(NAME_POOL_SIZE, 1))) {
        platform_console_out(msg_alloc_names);
        return false;
    }
    symbol_state.name_pool_next = symbol_state.name_pool;
    symbol_state.name_pool_end = symbol_state.name_pool + NAME_POOL_SIZE;
    if (!(symbol_state.struct_table = (StructEntry*)calloc(STRUCT_TABLE_SIZE, sizeof(StructEntry)))) {
        platform_console_out(msg_alloc_structs);
        return false;
    }
    symbol_state.struct_count = 0;
    set_object_sink(write_ledata_bytes);
    return true;
}

void free_working_blocks() {
    free(object_state.fixup_buffer);
    free(run_state.code_buffer);
    free(symbol_state.symbol_table);
    free(symbol_state.name_pool);
    free(symbol_state.struct_table);
    object_state.fixup_buffer = run_state.code_buffer = nullptr;
    symbol_state.symbol_table = nullptr;
    symbol_state.name_pool = symbol_state.name_pool_next = symbol_state.name_pool_end = nullptr;
    symbol_state.struct_table = nullptr;
}

void reset_assembler_state() {
    reset_state_records();
    reset_omf_writer();
    reset_statement_log();
    reset_driver_state();
    reset_source_state();
    reset_list_writer();
    reset_segments_state();
    reset_encoder_state();
    reset_argument_state();
    reset_library_state();
    reset_symbol_table_state();
}

int qvasm_main(int argc, char** argv) {
    reset_assembler_state();
    return qvasm_process_main(argc, argv);
}

int qvasm_process_main(int argc, char** argv) {
    int exit_code = run_until_end(run_assembler, argc, argv);
    // Whatever way the run ended, nothing stays open or allocated.
    close_all_files();
    free_working_blocks();
    platform_restore_terminal();
    platform_console_flush();
    return exit_code;
}

void abort_on_keypress() {
    platform_console_out(msg_user_abort);
    platform_read_key();
    end_run(EXIT_USER_ABORT);
}
