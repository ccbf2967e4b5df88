// state.h: all process-wide state of the assembler, in one place.
//
// Grouped by the module that owns it; each variable has a one-line comment.
// The definitions are in state.cpp. reset_assembler_state() puts every
// variable back to its start-up value so that tests can run many cases in one
// process.
#pragma once
#include <cstdint>
#include <cstdio>

#include "operand_class.h"

// ---- set by the command line (command_line.cpp) ----

constexpr int FILE_NAME_SIZE = 257;      // 256 characters and a NUL
constexpr int LIBRARY_PATH_SIZE = 128;   // 127 characters and a NUL

extern char source_name[FILE_NAME_SIZE];      // source file, a full path after the argument list
extern char target_name[FILE_NAME_SIZE];      // target file (.com, or .obj in the SMALL model)
extern char list_name[FILE_NAME_SIZE];        // listing file
extern bool target_named;                     // a target name came from the arguments: OUTFILE refused
extern char include_path[FILE_NAME_SIZE];     // directory of /i{path}
extern bool include_path_given;               // /i{path} was given
extern char library_path[LIBRARY_PATH_SIZE];  // directory of /L{path}, ending in '\'
extern bool library_path_given;               // /L{path} was given
extern bool pass1_only;                       // /1: pass 1 only, no target file
extern bool alpha_order;                      // /a or .ALPHA (no effect on the output)
extern bool abort_on_key;                     // /A: a key pressed stops the run
extern bool bell_on_errors;                   // /b: BEL at the end when errors were found
extern bool no_diagnostics;                   // /d or .DIAG 0: diagnostics counted, not printed
extern bool jumps_enabled;                    // /j or .JUMPS: long conditional jumps
extern bool optimize_enabled;                 // /o or .OPTON: peephole optimizer on
extern bool syntax_only;                      // /s: the output is not finished
extern bool show_elapsed_time;                // /u:t: print the elapsed time
extern bool verbose;                          // /V: lines-assembled count, every listed byte
extern bool no_shift_diagnostics;             // /z: message 35h dropped
extern int response_depth;                    // response files being read, one inside the other
extern int response_files_read;               // response files read in this reading of the arguments

// ---- driver and passes (driver.cpp) ----

constexpr uint8_t PASS_1 = 1;         // current_pass in pass 1
constexpr uint8_t PASS_FINAL = 255;   // current_pass in the final pass

extern uint8_t current_pass;        // PASS_1 or PASS_FINAL
extern uint16_t error_count;        // errors counted in the current pass
extern uint16_t pass1_error_count;  // error_count as it stood at the end of pass 1
extern uint16_t diagnostic_count;   // diagnostics counted in the current pass
extern uint32_t lines_assembled;    // lines read, for the /V summary
extern bool end_seen;               // a .END line was read in the file being read
extern int64_t start_ticks;         // clock (ms) at start-up, with /u:t
extern uint32_t code_size_pass1;    // code_counter at the end of pass 1
extern FILE* source_file;           // the main source file
extern FILE* target_file;           // the target file of the final pass
extern FILE* list_file;             // the listing file, when one was requested
extern char opened_target_name[FILE_NAME_SIZE];  // name the target was opened under (deleted on errors)

// ---- source input, includes, conditional assembly (source.cpp) ----

constexpr int MAX_LINE_LENGTH = 4095;   // characters of one logical line
constexpr int MAX_INCLUDE_DEPTH = 10;   // include files open at once
constexpr int MAX_COND_DEPTH = 50;      // conditional levels above level 0
constexpr int SOURCE_NAME_SIZE = FILE_NAME_SIZE;  // name field of an include_stack entry (a full path)

// One open source file: the main file (entry 0) or a nested include file.
struct SourceFileEntry {
    FILE* file;                   // the file, read byte by byte
    int32_t line;                 // lines read so far; while a line is handled, its number
    char name[SOURCE_NAME_SIZE];  // full path, NUL-terminated
};

extern char line_text[MAX_LINE_LENGTH + 1];                   // the current logical line
extern SourceFileEntry include_stack[MAX_INCLUDE_DEPTH + 1];  // open files, main file first
extern uint16_t include_depth;                                // index of the entry being read
extern int32_t cond_stack[MAX_COND_DEPTH + 1];                // conditional levels: 0 off, else on
extern int32_t cond_depth;                                    // index of the current level
extern int32_t cond_overflow;  // levels refused beyond MAX_COND_DEPTH (24h), closed by their .ENDIF

// ---- tokenizer and peephole optimizer (tokenizer.cpp) ----

constexpr int TOKEN_FIELD_COUNT = 128;  // fields of one line
constexpr int TOKEN_FIELD_SIZE = 1024;  // bytes of one field, NUL included

extern char token_fields[TOKEN_FIELD_COUNT][TOKEN_FIELD_SIZE];  // 0 label, 1 mnemonic, 2.. operands
extern int token_fields_used;  // fields tokenize_line filled last (all after a reset); the later ones are empty
extern uint16_t generated_label_count;  // "@LABEL" labels named in this pass
extern char last_generated_label[8];    // name of the last one, "QV0000" before any (room for QV65535)
extern int32_t anon_label_count;        // "@@:" labels named in this pass
extern int32_t forward_label_pending;   // number of the label the last "@F" refers to; -1 none
extern bool local_anon_label_seen;      // an "@@:" label since the last PROC
extern bool short_jump_requested;       // a SHORT keyword was folded away on this line

// ---- symbol table and text equates (symbols.cpp) ----

constexpr int SYMBOL_TABLE_SIZE = 8192;   // symbol slots
constexpr int PREDEFINED_COUNT = 83;      // slots 0..82 hold the predefined symbols
constexpr int XREF_SLOTS = 50;            // cross-reference lines per symbol
constexpr int NAME_POOL_SIZE = 0x20000;   // bytes of the name pool
constexpr int EXTERNAL_LIST_SIZE = 1024;  // .EXTERNAL names recorded for the object module
constexpr int EXTERNAL_NAME_SIZE = 65;    // 64 characters and a NUL

constexpr uint16_t ATTR_CPU_MASK = 0x1FFF;  // processor bits a predefined symbol needs
constexpr uint16_t ATTR_EXTERNAL = 0x4000;  // declared by .EXTERNAL
constexpr uint16_t ATTR_EQU = 0x8000;       // text equate (EQU, .ENUM, /D); value = pool offset of its text

// One symbol.
struct SymbolEntry {
    char* name;                       // NUL-terminated, in name_pool
    int64_t value;                    // label address, register code, ...; text equate: offset of its text in name_pool
    uint16_t reg_field;               // ModRM reg-field value of a register symbol
    uint32_t type;                    // OperandClass bits
    uint16_t attr;                    // SymbolAttr
    uint8_t xref_count;               // xref_lines in use
    int32_t xref_lines[XREF_SLOTS];   // distinct referencing line numbers, in order of first use
};

extern SymbolEntry* symbol_table;   // SYMBOL_TABLE_SIZE slots (a working block)
extern int symbol_count;            // slots in use, PREDEFINED_COUNT at least
extern char* name_pool;             // NAME_POOL_SIZE bytes (a working block)
extern char* name_pool_next;        // first free byte of the pool
extern char* name_pool_end;         // end of the pool
extern uint32_t found_symbol;       // slot of the last successful find_symbol
extern char external_list[EXTERNAL_LIST_SIZE][EXTERNAL_NAME_SIZE];  // external names (SMALL model)
extern uint16_t external_count;     // external_list records in use
extern bool externals_used;         // an .EXTERNAL line passed the .MODEL test
extern bool phase_error_reported;   // the first phase error has been reported

// An index beside the slots: a hash of the names, giving exactly what the
// scan in slot order gives (names are unique), and the slots that are text
// equates, in slot order, for the tokenizer's substitution.
constexpr int SYMBOL_INDEX_SIZE = 32768;  // buckets, a power of two
extern uint16_t symbol_index[SYMBOL_INDEX_SIZE];  // slot + 1 per used bucket, 0 empty
extern int symbol_index_used;                     // buckets in use (stale ones included)
extern uint16_t equate_slots[SYMBOL_TABLE_SIZE];  // slots that became text equates, ascending
extern int equate_slot_count;                     // entries of equate_slots
extern bool equate_slots_valid;                   // equate_slots matches the table
extern int irregular_equate_count;  // listed equates whose names are not plain upper-case words
constexpr int EQUATE_INDEX_SIZE = 16384;  // buckets of equate_index, a power of two
extern uint16_t equate_index[EQUATE_INDEX_SIZE];  // the listed equates by name hash: slot + 1, 0 empty
constexpr int EQUATE_FILTER_BITS = 4096;         // bits of equate_filter, a power of two
extern uint64_t equate_filter[EQUATE_FILTER_BITS / 64];  // a bit per listed equate's name hash: clear, no such equate

// ---- code buffer and listing (listing.cpp) ----

constexpr uint32_t CODE_BUFFER_SIZE = 0x200010;   // bytes allocated for the code buffer
constexpr uint32_t CODE_BUFFER_LIMIT = 0x200000;  // an append beyond this flushes first
constexpr uint32_t LIST_PAGE_LINES = 55;          // lines per listing page before a header

extern uint8_t* code_buffer;      // bytes bound for the target file (a working block)
extern uint32_t code_length;      // bytes in code_buffer
extern bool listing_requested;    // /x or /X
extern bool listing_brief;        // /x: no page breaks; /X clears it
extern bool listing_active;       // listing lines written now (.LIST switches it)
extern uint16_t list_page;        // number of the next page header
extern uint32_t list_line_count;  // lines on the current listing page

// ---- operand evaluation (operands.cpp) ----

extern uint32_t expr_type;   // OperandClass of the last evaluated operand
extern int64_t expr_value;   // its value
extern uint16_t expr_reg;    // reg_field of the last symbol found as an operand
extern uint8_t float_immediate[10];  // IEEE bytes of the last real constant, little-endian
extern uint16_t float_size;          // 4, 8 or 10 bytes used in float_immediate; 0 when cleared
extern bool memory_parse_allowed;    // cleared while the terms of a memory operand are evaluated
extern bool offset_check_enabled;    // cleared while the argument of LOW or HIGH is evaluated

// ---- memory operands (memory_operands.cpp) ----

extern uint32_t disp_type;      // class of a memory operand's displacement; 400h none
extern int64_t disp_value;      // its value
extern uint16_t rm_code;        // register codes of a 32-bit memory operand
extern uint16_t mem_reg_count;  // registers named in a 32-bit memory operand
extern uint8_t sib_scale;       // scale code 0-3 of the index

// ---- statement assembly and encoder (statement.cpp, encoder.cpp) ----

extern uint16_t cpu_mask;       // processor levels enabled, 0001h (8086) at start
extern uint32_t current_form;   // mnemonic_table row the last search stopped at
extern uint32_t current_encoding;  // encoding of the row handed to the encoder
extern uint32_t op1_type;          // OperandClass of operand 1 (field 2)
extern int64_t op1_value;          // its value: immediate, address, register code C0h+n, r/m code
extern int64_t op1_reg;            // its ModRM reg-field value (the encoder may put a /digit here)
extern uint32_t op2_type;          // OperandClass of operand 2 (field 3); 400h when absent
extern int64_t op2_value;          // its value; operand 1's when operand 2 is absent
extern int64_t op2_reg;            // its reg-field value; operand 1's when absent
extern bool word_operation;        // the statement being encoded works on 16/32-bit data
extern bool statement_encoded;     // the current statement went through encode_instruction
extern uint32_t statement_code_start;  // code_length when the statement began (its overrides follow)
extern uint32_t statement_opcode_at;   // code_buffer index of the statement's opcode byte (final pass)
extern uint32_t statement_size;        // bytes the encoder gave the current statement
extern uint8_t immediate_size;         // bytes (2 or 4) of the immediate that ends the statement; 0 none

// The size of one instruction statement in pass 1, compared in the final pass.
struct StatementSizeRecord {
    uint32_t line;       // its line number in its source file
    uint32_t signature;  // hash of the inputs that decide its size; 0 for no instruction
    uint32_t size;       // bytes, the third operand included
};
constexpr uint32_t STATEMENT_LOG_SIZE = 65536;  // statements checked per pass
extern StatementSizeRecord statement_size_log[STATEMENT_LOG_SIZE];  // by statement number
extern uint32_t statement_ordinal;   // number of the current statement in its pass
extern uint8_t statement_log_pass;   // the pass statement_ordinal counts in; 0 before any

// ---- numeric literals and expressions (literals.cpp, expression.cpp) ----

extern uint8_t expr_char_class[256];   // character classes of the expression tokenizer
extern bool expr_char_classes_built;   // expr_char_class has been filled (once per run)

// ---- directives (directives.cpp) ----

extern bool pmode;              // .PMODE: labels take all 32 bits of the counter
extern bool diag_seen;          // a .DIAG line was read
extern bool popad_workaround;   // .POPADBUG: NOP after POPAD
constexpr int MODULE_NAME_SIZE = 8 + FILE_NAME_SIZE;  // "QVASM: ", a full source name, NUL
extern char module_name[MODULE_NAME_SIZE];  // THEADR name, "QVASM: " + the source name

constexpr int PUBLIC_LIST_SIZE = 1024;  // .PUBLIC names one object module may hold
constexpr size_t PUBLIC_NAME_MAX = 64;  // characters of a public name

// One .PUBLIC name; the OMF writer fills in its offset for PUBDEF.
struct PublicEntry {
    char name[PUBLIC_NAME_MAX + 1];  // NUL-terminated, as tokenized
    uint16_t offset;                 // low 16 bits of the symbol's value
};

extern PublicEntry public_list[PUBLIC_LIST_SIZE];  // .PUBLIC names in order (pass 1)
extern uint16_t public_count;                      // public_list entries in use
extern uint8_t operand_keyword_fields;  // bit n: a LOW/HIGH/OFFSET keyword of field n (< 8) was consumed this line

// ---- data definitions (data_defs.cpp) ----

extern uint32_t dup_uninit_mark;  // counter after the last DUP with a "?" value

// ---- segments and memory model (segments.cpp) ----

// segment_state bits.
constexpr uint8_t SEG_CODE_USED = 0x01;       // .CODE seen
constexpr uint8_t SEG_DATA_USED = 0x02;       // .DATA seen
constexpr uint8_t SEG_STACK_GIVEN = 0x04;     // .STACK seen
constexpr uint8_t SEG_CODE_OUTSIDE_PROC = 0x08;  // a statement outside a PROC
constexpr uint8_t SEG_MODEL_GIVEN = 0x10;     // .MODEL TINY or SMALL seen
constexpr uint8_t SEG_DATA_ACTIVE = 0x20;     // the data segment is active
constexpr uint8_t SEG_CODE_ACTIVE = 0x40;     // the code segment is active
constexpr uint8_t SEG_START_USED = 0x80;      // .START seen

constexpr uint32_t COM_ORIGIN = 0x100;  // address of file offset 0 of a .COM image

constexpr uint8_t MODEL_TINY = 0;
constexpr uint8_t MODEL_SMALL = 1;

extern uint8_t memory_model;        // 0 TINY (.COM), 1 SMALL (OMF)
extern uint8_t segment_state;       // 01h code used .. 80h .START used
extern uint32_t code_counter;       // code location counter, 100h at start
extern uint32_t data_counter;       // data location counter
extern uint32_t* current_counter;   // the active counter: &code_counter or &data_counter
extern uint16_t stack_size;         // .STACK size, 256 at start
extern uint32_t start_stub_position;  // file offset of the .START stub
extern bool segment_fixup_placed;    // this line placed its %CODE/%DATA/%STACK fixup itself

// ---- procedures and structures (procs_structs.cpp) ----

constexpr int STRUCT_TABLE_SIZE = 4096;  // rows of struct_table

// A structure row (name, size, member count) or one of its member rows
// (name, size, offset, union flag in bit 0 of flags).
struct StructEntry {
    char name[128];            // NUL-terminated
    uint16_t size;             // structure size, or member size
    uint16_t count_or_offset;  // member count, or member offset
    uint8_t flags;             // member row: bit 0 set in a UNION block
};

extern StructEntry* struct_table;  // STRUCT_TABLE_SIZE rows (a working block)
extern uint16_t struct_count;      // rows in use

constexpr int PROC_LABEL_SIZE = 128;     // 127 characters and a NUL
constexpr int PROC_EPILOGUE_SIZE = 16;   // bytes of restore code one USES list may record

extern uint8_t in_proc;                  // a PROC is open
extern uint8_t ret_seen;                 // a return (or .NORET) since the last PROC
extern uint8_t uses_given;               // some PROC line had USES; never cleared
extern char proc_label[PROC_LABEL_SIZE]; // label field of the last PROC line
extern uint8_t proc_epilogue[PROC_EPILOGUE_SIZE];  // restore code of the last USES list, as recorded
extern uint16_t proc_epilogue_length;    // bytes used in proc_epilogue

// ---- library routines (library.cpp) ----

constexpr int LIBRARY_ROUTINE_LIMIT = 100;  // different routines one program may use

// One library routine the program uses, in the order of first use.
struct LibraryRoutine {
    const char* name;  // the external symbol's name, in name_pool
    uint16_t length;   // body length, as find_library_routine returned it
    uint32_t offset;   // the lengths of the routines before it
};

extern LibraryRoutine library_routines[LIBRARY_ROUTINE_LIMIT];  // routines used, first use first
extern uint16_t library_routine_count;  // library_routines in use
extern uint32_t library_total;  // total length of the routines appended to the .COM image
extern bool library_open_reported;  // 0Ah was reported for a library file that did not open

// ---- OMF object writer (omf.cpp) ----

constexpr int FIXUP_BUFFER_SIZE = 4112;  // bytes of the fixup buffer
constexpr int LEDATA_PATCH_SLOTS = 256;  // LEDATA records one object module may hold

// One LEDATA record: where its length word lies in the file, and the length.
struct LedataPatch {
    uint32_t position;
    uint16_t length;
};

extern uint8_t* fixup_buffer;     // pending FIXUPP subrecords (a working block)
extern uint16_t fixup_length;     // bytes used in fixup_buffer
extern LedataPatch ledata_patch_list[LEDATA_PATCH_SLOTS];  // one entry per LEDATA record opened
extern uint16_t ledata_patch_count;  // entries of ledata_patch_list in use
extern uint32_t ledata_length;    // length of the open LEDATA record so far
extern uint32_t start_offset;     // start address named by .END
extern bool start_offset_set;     // whether one was named

constexpr int PENDING_FIXUP_SLOTS = 128;  // fixups of the bytes still in the code buffer

// A segment fixup whose word is still in the code buffer: placed into the
// LEDATA record that receives the word.
struct PendingFixup {
    uint32_t offset;    // address of the word in its segment
    uint8_t fix_data;   // 15h frame and target by group, 04h by segment
    uint8_t frame;      // frame datum
    uint8_t target;     // target datum
};

extern uint8_t omf_segments_written;   // SEGDEFs in the header: 01h code, 02h data, 04h stack
extern uint8_t ledata_segment;         // segment of the open LEDATA record (1 code, 2 data), 0 none
extern uint32_t ledata_start;          // address of the open record's first data byte
extern bool ledata_has_slot;           // the open record got a ledata_patch_list entry
extern bool ledata_roll_pending;       // the open record reached 512: closed before the next bytes
extern uint32_t ledata_roll_start;     // where the record after it starts
extern PendingFixup pending_fixups[PENDING_FIXUP_SLOTS];  // fixups of bytes not yet written
extern uint16_t pending_fixup_count;   // pending_fixups in use
extern bool segment_limit_reported;    // 1Ah given for bytes past offset FFFEh of a segment

// Empties the name index and the equate list, index and filter beside the slots.
void clear_symbol_indexes();

// Puts every variable above back to its start-up value.
void reset_assembler_state();
