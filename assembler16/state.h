// state.h: the state that several modules of qvasm16 share, in plain
// records by lifetime. Each field has its start value at its declaration,
// so a reset is an assignment of a fresh record (`pass = PassState{}`).
//
//   run        the whole run: names, options, files, counts
//   program    kept across the passes: processor, model, procedure, externals
//   pass       the current pass: counters, source window, include stack
//   line       one source line: its statement bytes and displacement
//   fields     the split of the current line and the token cursor
//   operands   the results of classification and of the row search
//   symbols    the symbol table (symbols.h fills and reads it, and resets
//              every record with reset_all_state)
//
// A module keeps the state that only it uses in its own file.
#pragma once
#include <cstdint>

#include "operand_class.h"

namespace qvasm16 {

// ---- sizes ----

constexpr int NAME_SIZE = 128;              // a file name or the option text, with its NUL
constexpr int LINE_SIZE = 256;              // line_buffer: 255 characters and the NUL
constexpr int FIELD_SIZE = 256;             // a split field, with its NUL
constexpr int MNEMONIC_PAD = 8;             // NUL bytes that always follow the mnemonic field
constexpr int MAX_INCLUDE_DEPTH = 10;       // nested include files
constexpr int FILE_NAME_SLOTS = MAX_INCLUDE_DEPTH + 1;
constexpr int STATEMENT_BUFFER_SIZE = 0x10000;  // the bytes of one line (a forward ORG can fill 64 KB)
constexpr uint16_t COM_ORIGIN = 0x100;      // address of the first byte of a .COM image
constexpr uint16_t IMAGE_LIMIT = 0xFEFF;    // an image that reaches this length ends the run (1Ah)
constexpr uint16_t WINDOW_PARAGRAPHS = 0x1000;  // 64 KB blocks of the source window and the image
constexpr uint16_t WINDOW_FULL = 0xFFFF;    // window_length of a main-source read that filled the window

// ---- option word (parsed_option_flags, option_flags) ----

constexpr uint16_t OPT_BOOT_SECTOR = 0x4000;     // /w
constexpr uint16_t OPT_NO_DIAGNOSTICS = 0x2000;  // /d
constexpr uint16_t OPT_SHORT_NAMES = 0x1000;     // /n
constexpr uint16_t OPT_LONG_NAMES = 0x0800;      // /l, or DOS offers long file names
constexpr uint16_t OPT_PASS1_ONLY = 0x0400;      // /1
constexpr uint16_t OPT_BEEP = 0x0200;            // /b
constexpr uint16_t OPT_LISTING = 0x0100;         // /x (.LIST clears and restores it)
constexpr uint16_t OPT_ALPHA = 0x0080;           // /a, .ALPHA
constexpr uint16_t OPT_HELP = 0x0040;            // /h
constexpr uint16_t OPT_INCLUDE_PATH = 0x0020;    // /i{path}
constexpr uint16_t OPT_OPTIMIZE = 0x0010;        // /o, .OPTON, .OPTOFF
constexpr uint16_t OPT_SYNTAX_ONLY = 0x0008;     // /s
constexpr uint16_t OPT_T = 0x0004;               // /t
constexpr uint16_t OPT_JUMPS = 0x0002;           // /j, .JUMPS
constexpr uint16_t OPT_VERSION = 0x0001;         // /v

// ---- model_flags ----

constexpr uint8_t MODEL_GIVEN = 0x10;   // .MODEL given
constexpr uint8_t MODEL_DATA = 0x20;    // the data section is current
constexpr uint8_t MODEL_CODE = 0x40;    // the code section is current
constexpr uint8_t START_USED = 0x80;    // .START given

constexpr uint8_t FOUND = 0xFF;         // found_flag: found or equal
constexpr uint8_t NOT_FOUND = 0x00;

// ---- the whole run ----

constexpr int MAX_PLACED_EXTERNALS = 200;
constexpr int EXTERNAL_NAME_SIZE = 13;  // 12 characters of the name and the NUL

// One library routine placed after the program: where its body will stand.
struct ExternalEntry {
    char name[EXTERNAL_NAME_SIZE] = {};
    uint16_t address = 0;
};

struct RunState {
    char source_name[NAME_SIZE] = {};    // first word of the command tail, completed
    char target_name[NAME_SIZE] = {};    // second word, or the source's base name with .com
    char option_text[NAME_SIZE] = {};    // from the first '/' or '-' on, without blanks
    char list_name[NAME_SIZE] = {};      // the source's base name with .lst
    char include_path[NAME_SIZE] = {};   // /i directory with its trailing backslash
    uint16_t parsed_option_flags = 0;    // the option word as parse_options built it
    uint16_t start_option_flags = 0;     // option_flags at the start of each pass
    uint16_t source_handle = 0;          // the main source, open for the whole run
    uint16_t listing_handle = 0;         // with /x
    bool listing_open = false;
    bool listing_failed = false;         // a listing write failed: reported once, nothing more written
    uint16_t target_handle = 0;          // created between the passes
    bool target_created = false;         // this run created the target (deleted on errors)
    uint16_t source_window = 0;          // segment of the main source's window block
    uint16_t output_image = 0;           // segment of the output image block
    char file_name_slots[FILE_NAME_SLOTS][NAME_SIZE] = {};  // 0 the main source, k the include at depth k
    uint16_t error_count = 0;            // errors of both passes (stops at FFFFh)
    uint16_t diagnostic_count = 0;       // diagnostics of both passes (stops at FFFFh)
    uint8_t last_error_number = 0xFF;    // number of the last report, printed or not
    uint8_t diagnostic_next = 0;         // set just before reporting a diagnostic
    uint16_t end_of_program = 0;         // location counter at the end of pass 1, plus placed routines
    uint16_t image_length = 0;           // bytes in output_image
    uint8_t undefined_dup_tail = 0;      // a DUP count,? was placed: no byte may follow
    // The library routines placed in pass 2, in the order of their first use.
    ExternalEntry placed_externals[MAX_PLACED_EXTERNALS] = {};
    uint16_t placed_count = 0;
};

// ---- kept across the passes (the directives set these) ----

constexpr int LONG_JUMP_SLOTS = 0x8000;  // more conditional jumps than a 64 KB image can hold

struct ProgramState {
    uint16_t cpu_mask = CPU_8086;        // enabled processor and coprocessor set
    uint8_t memory_model = 0;            // 0 TINY, 1 SMALL
    uint8_t model_flags = 0;             // MODEL_GIVEN, MODEL_DATA, MODEL_CODE, START_USED
    uint16_t stack_size = 0x100;         // .STACK
    uint16_t start_stub_offset = 0;      // file offset of the .START stub
    uint8_t pmode_flag = 0;              // .PMODE FFh, .RMODE 0
    uint16_t proc_depth = 0;             // open procedures, 0 or 1
    uint16_t proc_kind = 0;              // op1_type of the open PROC line
    uint8_t ret_seen = 0;                // a return or .NORET since PROC
    uint8_t externals_used = 0;          // an .EXTERNAL line passed its .MODEL test
    // Under .JUMPS, the form pass 1 chose for each conditional jump (bit set:
    // the 5-byte long form), indexed by PassState::jump_count; pass 2 keeps it.
    uint8_t long_jumps[LONG_JUMP_SLOTS / 8] = {};
};

// ---- one pass (reset at the start of pass 2) ----

// The includer's state while an include file is read.
struct IncludeFrame {
    uint16_t window_segment = 0;
    uint16_t window_position = 0;
    uint16_t window_length = 0;
    uint16_t line_number = 0;
};

constexpr int QV_LABEL_SIZE = 7;  // "QV", 4 hex digits, NUL
constexpr uint8_t RESTORE_MARK = 0xFF;  // the start mark of restore_list
constexpr int RESTORE_LIST_SIZE = 25;  // the start mark and 24 restore bytes

struct PassState {
    uint8_t current_pass = 1;            // 1, then 2
    uint16_t location_counter = COM_ORIGIN;
    uint16_t option_flags = 0;           // the working option word
    uint8_t assembly_enabled = 1;        // .IF, .ELSE, .ENDIF
    uint16_t line_number = 0;            // lines read from the current file (%LINE follows it)
    uint16_t window_segment = 0;         // block holding the text being read
    uint16_t window_position = 0;        // next unread byte of the window
    uint16_t window_length = 0;          // valid bytes in the window
    uint16_t include_depth = 0;          // 0 the main source, k the k-th nested include
    IncludeFrame include_stack[MAX_INCLUDE_DEPTH] = {};
    char line_buffer[LINE_SIZE] = {};    // the current line, NUL-terminated
    uint16_t generated_label_count = 0;  // "@LABEL" definitions so far
    char next_generated_label[QV_LABEL_SIZE] = {'Q', 'V', '0', '0', '0', '0', 0};
    uint16_t restore_position = 0;       // next free index of the restore list (pass 2)
    uint16_t restore_length = 0;         // restore bytes of the open procedure
    uint8_t restore_list[RESTORE_LIST_SIZE] = {};  // FFh mark, then the pops in push order (pass 2)
    uint16_t jump_count = 0;             // conditional jumps sized so far under .JUMPS
};

// ---- one source line (reset for every line read) ----

struct LineState {
    uint16_t statement_length = 0;       // bytes in statement_buffer
    uint8_t dup_line = 0;                // DUP wrote its bytes straight into the image
    uint8_t short_keyword_seen = 0;      // the split consumed SHORT
    uint16_t disp_type = CLASS_NONE;     // displacement of the memory operand: 400h none, 100h byte, 200h word
    int16_t disp_value = 0;
    // Set by the classifier when a pass-1 stand-in went into an operand's
    // value (100h for an expression naming a symbol not yet defined, the
    // 100h of a name not yet defined in a memory operand): EQU stores no
    // such value.
    uint8_t stand_in_used = 0;
};

// ---- the split of the current line (reset by every split) ----

struct SplitFields {
    char label_field[FIELD_SIZE] = {};
    char mnemonic_field[FIELD_SIZE + MNEMONIC_PAD] = {};
    char operand1_field[FIELD_SIZE] = {};
    char operand2_field[FIELD_SIZE] = {};
    uint16_t token_cursor = 0;   // where the next token is looked for
    uint16_t token_end = 0;      // last character of the token being read
    uint16_t code_end = 0;       // last character of the line's code part
    uint16_t operand_start = 0;  // token_cursor just after the mnemonic
    uint16_t code_length = 0;    // characters before the comment (0: nothing to split)
};

// ---- classification and statement results (overwritten by every statement) ----

struct OperandState {
    char token_buffer[FIELD_SIZE] = {};  // the token next_token read last
    uint8_t found_flag = NOT_FOUND;      // FFh: the last lookup or scan succeeded
    uint16_t expr_type = 0;              // OperandClass of the last classification
    uint32_t expr_value = 0;
    uint16_t expr_reg = 0;               // register code of a predefined symbol
    uint16_t op1_type = 0;
    uint32_t op1_value = 0;
    uint16_t op1_reg = 0;
    uint8_t op1_found = NOT_FOUND;       // found_flag of operand 1's classification
    uint16_t op2_type = 0;
    uint32_t op2_value = 0;
    uint16_t op2_reg = 0;
    uint32_t number_value = 0;           // result of parse_number, eval_expression, eval_sizeof
    uint16_t number_type = 0;
    uint16_t current_form = 0;           // row found, or where the search stopped
    uint16_t current_encoding = 0;       // EncodingFlags of the row found
    uint16_t word_operation = 0;         // FFFFh word or dword, 0 byte
    uint8_t classifying_op1 = 0;         // operand 1 is being classified
    uint8_t memory_forms_allowed = 0xFF; // 0 while a memory-operand term is classified
};

// ---- the symbol table ----

constexpr int SYMBOL_SLOTS = 1514;
constexpr int PREDEFINED_SYMBOLS = 64;
constexpr int SYMBOL_CAPACITY = 1450;      // symbol_count (predefined included) that refuses with 73h
constexpr int NAME_AREA_SIZE = 19490;
constexpr uint16_t NAME_SPACE = 18850;     // "Symbol space free" is this minus names_used
constexpr uint16_t PREDEFINED_NAMES_SIZE = 305;
constexpr uint16_t SYMBOL_LINE = 63;       // %LINE

struct SymbolTable {
    char names[NAME_AREA_SIZE] = {};       // NUL-terminated names in order, an empty name at the end
    uint32_t value[SYMBOL_SLOTS] = {};
    uint16_t type[SYMBOL_SLOTS] = {};      // OperandClass
    uint16_t attributes[SYMBOL_SLOTS] = {};// SymbolAttr
    uint16_t symbol_count = 0;
    uint16_t names_used = 0;
    uint16_t current_symbol = 0;           // found by the last lookup, or one past the last
    uint16_t current_name = 0;             // position in names where the last scan stopped
    char lookup_text[FIELD_SIZE] = {};     // the name to look up, the operand being classified
    uint8_t phase_reported = 0;            // the one phase error of the run was reported
};

extern RunState run;
extern ProgramState program;
extern PassState pass;
extern LineState line;
extern SplitFields fields;
extern OperandState operands;
extern SymbolTable symbols;
// The bytes of the current line (line.statement_length of them).
extern uint8_t statement_buffer[STATEMENT_BUFFER_SIZE];

}  // namespace qvasm16
