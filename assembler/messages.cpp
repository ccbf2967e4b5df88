// messages.cpp: every text the assembler prints, in one catalogue: the
// numbered messages (error_texts from message_list.h, indexed by number) and the
// fixed texts of the driver, the command line, the source reader, the
// optimizer and the listing. The banner, help and version texts exist twice:
// the 64-bit build's and, with QVASM_TEXTS_32BIT, the 32-bit build's.
#include "messages.h"

#include <cinttypes>

// Rows land by position and the macro drops `number` here, so only the two assertions below tie an
// index to its message. A text may take at most 255 characters plus the NUL; a longer literal does
// not compile.
const char error_texts[ERROR_TEXT_COUNT][ERROR_TEXT_SIZE] = {
#define QV_MESSAGE(number, name, text) text,
#include "message_list.h"
#undef QV_MESSAGE
};

// Each row stands at the index of its number.
constexpr uint8_t message_numbers[] = {
#define QV_MESSAGE(number, name, text) number,
#include "message_list.h"
#undef QV_MESSAGE
};
// The array above has no stated size and holds one byte per row, so its sizeof is the row count.
// Without this check, missing rows would leave empty strings at the end of error_texts.
static_assert(sizeof message_numbers == ERROR_TEXT_COUNT, "one row per message number");
// Runs at compile time. If the rows for 05h and 06h were swapped, message_numbers[5] would be 6,
// the result false and the build would stop; a gap or a duplicate number shows up the same way.
constexpr bool rows_in_order() {
    for (int i = 0; i < ERROR_TEXT_COUNT; ++i)
        if (message_numbers[i] != i) return false;
    return true;
}
static_assert(rows_in_order(), "message_list.h rows are in the order of their numbers");

#ifdef QVASM_TEXTS_32BIT
// A macro rather than a constant, because the texts below splice it in by joining adjacent string
// literals.
#define QVASM_BITS "32-bit"
#else
#define QVASM_BITS "64-bit"
#endif

// A const pointer at namespace scope is private to its source file unless declared extern first;
// the declarations in messages.h are what let other modules link to these texts.
const char* const banner_text = "\nQVASM   The Morvelin Assembler      Version  00.27.14 (" QVASM_BITS ")\n";

const char* const help_text =
    "\nQVASM Help screen\n"
    " Usage:\n"
    "  QVASM  source[.asm] [target[.obj|.com]] [/parameter list]\n"
    "    items in brackets are optional\n"
    "     (*parameters are case sensitive*)\n"
    "\n"
    " /1          - do pass 1 only\n"
    " /a          - write segments in alphabetical order\n"
    " /A          - abort if key press during assembly time\n"
    " /b          - beep if an error has encountered\n"
    " /d          - do not print any diagnostic errors\n"
    " /D          - add /D_EQUATE_NAME to symbol space at assemble time\n"
    " /h          - this help screen\n"
    " /i{path}    - specifies the include path. must use {}\n"
    " /L{path}    - specifies the library path. must use {}\n"
    " /j          - use the .jumps directive\n"
    " /o          - optimize\n"
    " /s          - check syntax only (do not create .obj)\n"
    " /x          - create a LISTing file\n"
    " /X          - create a LISTing file with detail\n"
    " /v          - view version info\n"
    " /V          - Verbose on\n"
    " /z          - ignore all shift by/of diagnostic errors\n"
    "          ( " QVASM_BITS " version )";

// The version is a plain literal here and in banner_text, and again without dots as the build
// number, so all three change together.
const char* const version_text =
    "\nQVASM version    00.27.14\n"
    "      build        002714\n"
    "      date    14 Mar 2024\n"
    "       ( " QVASM_BITS " version )\n";

// The leading newline starts a fresh line, since most texts here do not end with one.
const char* const msg_alloc_fixup = "\nError allocating memory (FIXUPP)";
const char* const msg_alloc_code = "\nError allocating memory for target file";
const char* const msg_alloc_symbols = "\nError allocating symbol table #1";
const char* const msg_alloc_names = "\nError allocating symbol table #2";
const char* const msg_alloc_structs = "\nError allocating symbol table #3";
const char* const msg_open_source = "\nError opening source file.";
const char* const msg_create_list = "\nError creating list file.";
const char* const msg_create_target = "\nError creating target file";
const char* const msg_user_abort = "\n User Abort...";
// Takes an unsigned value, an int and a string, in that order.
const char* const msg_internal_error =
    "\nQVASM encountered an internal error.\n"
    " If you want to help, please send the following information to the current\n"
    "  email address stated in the documentation:\n"
    "  Loctr = %08X, Line = %05i\n"
    "  [%s]";
const char* const msg_internal_error_tail =
    "\n\nFor faster debugging, if you want to send a little bit of you source file.\n"
    "  Just a few lines above and below the line stated above.\n"
    "  This will help greatly.\n";
// The last string follows the "h" directly, so it must bring its own separator. With a.asm, 12,
// "error" and 21h the line begins "a.asm (   12):  error 21h".
const char* const error_line_format = "\n%s (%5i):  %s %02Xh%s";
// Takes the same arguments in the same order as error_line_format.
const char* const list_error_line_format = "\n                %s (%5i):  %s %02Xh%s";
const char* const summary_symbols_format = "\n\n       Symbol space free:  %i symbol(s), %i bytes name space";
const char* const list_summary_symbols_format =
    "\n\n       Symbol space free:  %i  symbol(s), %i bytes name space";
const char* const summary_errors_format = "\n       Error(s) detected:  %i";
// The string argument is required even when there is no note to show; an empty string then fills
// it.
const char* const summary_diagnostics_format = "\n   Diagnostic(s) offered:  %i   %s";
const char* const summary_diag_seen = "(.diag == 0)";
const char* const summary_lines_format = "\n   Total lines assembled:  %i";
// Two ints, then a double: 0, 1 and 12.5 print as 00:01:12.50.
const char* const elapsed_time_format = "\n Elapsed time: %02i:%02i:%2.2f";
// Indexed from 0, like tm_mon of struct tm; a month counted from 1 needs 1 subtracted.
const char* const month_names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const char* const msg_environment_used = "\nEnvironment variable(s) used. [";
// This text and the next have no leading newline, so they continue the current output line.
const char* const msg_bad_include_path = "Error with Included Path";
const char* const msg_bad_library_path = "Error with Lib Location Path";
const char* const msg_source_is_target = "\nSource can not be target file";
const char* const msg_source_is_list = "\nSource can not be list file";
const char* const msg_target_is_list = "\nTarget can not be list file";

const char* const msg_already_included = "\nInclude file already included...";

// ---- library routines ----
const char* const msg_library_open_format = "\nError opening library file: %s";
const char* const msg_library_open_default = "\nError opening library file:  qvasmc.lib";

// Closes a parenthesis that the text printed before it has to open.
const char* const phase_error_tail_format = "%i)";

// Four digits are a minimum: 7 gives QV0007, 12345 gives QV12345. The underscore in
// anon_label_format keeps the two families of names apart.
const char* const generated_label_format = "QV%04i";
const char* const anon_label_format = "_QV%08i";
const char* const optimizer_note = "\n                            *** Optimiser used *** level 0";

const char* const user_message_format = "\n%s";
const char* const user_error_format = "\n%s (%5i):  error %02Xh: %s";
const char* const user_message_missing = "unknown token";
const char* const print_pass_format = "\n %03i: ";
// Takes the value twice, both times as 64 bits: 255 prints as FFh(255).
const char* const print_value_format = "%" PRIX64 "h(%" PRId64 ") ";
const char* const print_text_format = "%s ";
const char* const checksum_note_format =
    "\n  Byte checksum calculated on the previous %i bytes placing 0x%02X at offset %i";

const char* const list_page_rule_format =
    "\n\n ------------------------------------------------------------ Page %02i";
const char* const list_page_title = "\nMorvelin  Zelphine  QVasm Lst File";
const char* const list_page_file_format = "\nQVASM list file for: %-22s  %s";
const char* const list_column_titles = "\n\n LOC  line object code   SOURCE";
const char* const list_symbol_dump_head[4] = {
    "\n ------------------------------------------------",
    "\n   Symbol Table Dump with Cross Reference List:  ",
    "\n ------------------------------------------------",
    "\n\n  Symbol                            (equ)  Value  XRef List\n",
};
const char* const list_struct_dump_head[3] = {
    "\n\n ------------------------------------------------",
    "\n   Struct Table Dump                             ",
    "\n ------------------------------------------------",
};
const char* const list_equate_format = "\n%-38s*   %s";
// The value must be passed as unsigned long long. The line stays open after it, so more can follow
// on the same row.
const char* const list_symbol_format = "\n%-38s    0x%08llX  ";
const char* const list_struct_format = "\n\n%s (members = %i)";
const char* const list_member_head = "\n Offset( Dec)  Member Name";
const char* const list_member_format = "\n 0x%04X(% 4i)  %s%s";
const char* const list_long_line_gap = ". . . . . . .";

const char* const kind_error = "error";
// The leading space makes this as wide as "error", so the numbers after either kind line up.
const char* const kind_diagnostic = " diag";
