// errors.cpp: the reporter of numbered errors and diagnostics, with the
// rules of the pass selector, the conditional level and the options /d and
// /z; the internal-error report; the end of a run from inside it.
//
// Entry points: report_error, fail_internal, report_write_error,
// run_until_end, end_run.
#include "errors.h"

#include <csetjmp>

#include "list_writer.h"
#include "messages.h"
#include "platform.h"
#include "state.h"

namespace {

std::jmp_buf run_exit;      // end_run jumps back to run_until_end
int run_exit_code;          // the code end_run was given
bool write_error_reported;  // a failed write was reported (once per run)

}  // namespace

void report_error(ErrorCode code) {
    if (pass_state.cond_stack[pass_state.cond_depth] == 0) return;
    int n = code & 0xFF;
    if (n > ERR_INTERNAL_ERROR) n = ERR_INTERNAL_ERROR;
    if (run_options.no_shift_diagnostics && n == 0x35) return;
    int selector = (code >> 8) & 0x7F;
    if (selector == (PASS_SEL_FINAL >> 8) && run_state.current_pass != PASS_FINAL) return;
    if (selector == (PASS_SEL_FIRST >> 8) && run_state.current_pass != PASS_1) return;
    bool diagnostic = (code & ERROR_DIAGNOSTIC) != 0;
    // The 16-bit counts stop at their top: 65536 errors wrapping to 0 would
    // pass for a clean run and keep the target.
    uint16_t& count = diagnostic ? pass_state.diagnostic_count : pass_state.error_count;
    if (count < UINT16_MAX) ++count;
    if (diagnostic && pass_switches.no_diagnostics) return;
    const SourceFileEntry& file = run_state.include_stack[pass_state.include_depth];
    const char* kind = diagnostic ? kind_diagnostic : kind_error;
    if (run_state.listing_active && run_state.current_pass == PASS_FINAL && run_state.list_file)
        list_format(list_error_line_format, file.name, file.line, kind, n, error_texts[n]);
    platform_console_print(error_line_format, file.name, file.line, kind, n, error_texts[n]);
    if (n == ERR_INTERNAL_ERROR) {
        platform_console_print(msg_internal_error, pass_state.code_counter, file.line, run_state.line_text);
        platform_console_out(msg_internal_error_tail);
    }
}

void fail_internal(const char* why) {
    platform_console_err("\ninternal: ");
    platform_console_err(why);
    report_error(ERR_INTERNAL_ERROR);
}

void report_write_error() {
    if (write_error_reported) return;
    write_error_reported = true;
    report_error(ERR_DRIVE_IO);
}

int run_until_end(int (*run)(int argc, char** argv), int argc, char** argv) {
    write_error_reported = false;
    if (setjmp(run_exit) == 0) run_exit_code = run(argc, argv);
    return run_exit_code;
}

void end_run(int exit_code) {
    run_exit_code = exit_code > MAX_EXIT_STATUS && exit_code != EXIT_USER_ABORT ? MAX_EXIT_STATUS : exit_code;
    std::longjmp(run_exit, 1);
}
