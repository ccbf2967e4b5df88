// state.h: all process-wide state of the assembler, in one place.
//
// First the limits and record types of each module; then the state itself in
// a few plain records by lifetime (the run's options, a pass, a line, the
// symbol tables, the object state, the rest of the run), each field with its
// start value and a one-line comment. A reset is an assignment of a fresh
// record (pass_state = PassState{}). What one module alone uses is kept in that
// module, with a reset of its own; reset_assembler_state() (driver.h) resets
// them all, so that tests can run many cases in one process. The code names each field
// through its record (pass_state.error_count), so a field is added in one place.
#pragma once
#include <cstddef>
#include <cstdint>

#include "operand_class.h"

struct PlatformFile;  // an open file (platform.h)

// What an evaluated value holds the address of, in the object module: a
// label of this module's code or data segment, or an external. The linker
// adds that address when the value lands in a field (a fixup).
enum ValueRefKind : uint8_t {
    REF_NONE = 0,      // a plain number
    REF_SEGMENT = 1,   // a label's offset: `index` 1 the code segment, 2 the data segment
    REF_EXTERNAL = 2,  // an external's address: `index` its EXTDEF index (1-based)
};

struct ValueRef {
    uint8_t kind;    // ValueRefKind
    uint16_t index;  // see ValueRefKind
};

// ---- set by the command line (command_line.cpp) ----

constexpr int FILE_NAME_SIZE = 257;     // 256 characters and a NUL
constexpr int LIBRARY_PATH_SIZE = 128;  // 127 characters and a NUL

// ---- driver and passes (driver.cpp) ----

constexpr uint8_t PASS_1 = 1;        // current_pass in pass 1
constexpr uint8_t PASS_FINAL = 255;  // current_pass in the final pass

// ---- source input, includes, conditional assembly (source.cpp) ----

constexpr int MAX_LINE_LENGTH = 4095;             // characters of one logical line
constexpr int MAX_INCLUDE_DEPTH = 10;             // include files open at once
constexpr int MAX_COND_DEPTH = 50;                // conditional levels above level 0
constexpr int SOURCE_NAME_SIZE = FILE_NAME_SIZE;  // name field of an include_stack entry (a full path)

// One open source file: the main file (entry 0) or a nested include file.
// Its bytes are held in memory (source.h) and read from there.
struct SourceFileEntry {
    const char* text;             // the file's bytes; nullptr for none
    size_t size;                  // bytes of text
    size_t next;                  // offset of the next byte to read
    int32_t line;                 // lines read so far; while a line is handled, its number
    char name[SOURCE_NAME_SIZE];  // full path, NUL-terminated
};

// ---- tokenizer and peephole optimizer (tokenizer.cpp) ----

constexpr int TOKEN_FIELD_COUNT = 128;  // fields of one line
constexpr int TOKEN_FIELD_SIZE = 1024;  // bytes of one field, NUL included

// The keywords that the tokenizer, the line handlers and the operand
// evaluation look for in a field. The tokenizer gives each field the code of
// its text (token_keywords) as it closes it, so that a test compares codes.
enum class Keyword : uint8_t {
    NONE,  // no keyword of this list
    // sizes and distances, folded into the mnemonic
    BYTE,
    WORD,
    DWORD,
    FWORD,
    QWORD,
    FAR,
    NEAR,
    SHORT,
    // lines of their own
    COMMENT,
    EQU,
    END,
    ENDP,
    INCLUDE,
    INCBIN,
    OUTFILE,
    ENUM,
    EXTERNAL,
    STRUCT,
    PROC,
    IFDEF,
    IFNDEF,
    // operands
    LOW,
    LOWW,
    LOWB,
    HIGH,
    HIGHB,
    OFFSET,
    SEG_DATA,
    SEG_CODE,
    SEG_STACK,
};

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
    char* name;          // NUL-terminated, in name_pool
    int64_t value;       // label address, register code, ...; text equate: offset of its text in name_pool
    uint16_t reg_field;  // ModRM reg-field value of a register symbol
    uint32_t type;       // OperandClass bits
    uint16_t attr;       // SymbolAttr
    bool in_data;        // label: defined while the data counter was active
    uint8_t xref_count;  // xref_lines in use
    int32_t xref_lines[XREF_SLOTS];  // distinct referencing line numbers, in order of first use
};

// An index beside the slots: a hash of the names, giving exactly what the
// scan in slot order gives (names are unique), and the slots that are text
// equates, in slot order, for the tokenizer's substitution.
constexpr int SYMBOL_INDEX_SIZE = 32768;  // buckets, a power of two
constexpr int EQUATE_INDEX_SIZE = 16384;  // buckets of equate_index, a power of two
constexpr int EQUATE_FILTER_BITS = 4096;  // bits of equate_filter, a power of two

// ---- code buffer and listing (listing.cpp) ----

constexpr uint32_t CODE_BUFFER_SIZE = 0x200010;   // bytes allocated for the code buffer
constexpr uint32_t CODE_BUFFER_LIMIT = 0x200000;  // an append beyond this flushes first
constexpr uint32_t LIST_PAGE_LINES = 55;          // lines per listing page before a header

// The size of one instruction statement in pass 1, compared in the final pass.
struct StatementSizeRecord {
    uint32_t line;       // its line number in its source file
    uint32_t signature;  // hash of the inputs that decide its size; 0 for no instruction
    uint32_t size;       // bytes, the third operand included
};
constexpr uint32_t STATEMENT_LOG_SIZE = 65536;  // statements checked per pass

// ---- directives (directives.cpp) ----

constexpr int MODULE_NAME_SIZE = 8 + FILE_NAME_SIZE;  // "QVASM: ", a full source name, NUL

constexpr int PUBLIC_LIST_SIZE = 1024;  // .PUBLIC names one object module may hold
constexpr size_t PUBLIC_NAME_MAX = 64;  // characters of a public name

// One .PUBLIC name; the OMF writer fills in its offset for PUBDEF.
struct PublicEntry {
    char name[PUBLIC_NAME_MAX + 1];  // NUL-terminated, as tokenized
    uint16_t offset;                 // low 16 bits of the symbol's value
};

// ---- segments and memory model (segments.cpp) ----

// segment_state bits.
constexpr uint8_t SEG_CODE_USED = 0x01;          // .CODE seen
constexpr uint8_t SEG_DATA_USED = 0x02;          // .DATA seen
constexpr uint8_t SEG_STACK_GIVEN = 0x04;        // .STACK seen
constexpr uint8_t SEG_CODE_OUTSIDE_PROC = 0x08;  // a statement outside a PROC
constexpr uint8_t SEG_MODEL_GIVEN = 0x10;        // .MODEL TINY or SMALL seen
constexpr uint8_t SEG_DATA_ACTIVE = 0x20;        // the data segment is active
constexpr uint8_t SEG_CODE_ACTIVE = 0x40;        // the code segment is active
constexpr uint8_t SEG_START_USED = 0x80;         // .START seen

constexpr uint32_t COM_ORIGIN = 0x100;  // address of file offset 0 of a .COM image

constexpr uint8_t MODEL_TINY = 0;
constexpr uint8_t MODEL_SMALL = 1;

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

constexpr int PROC_LABEL_SIZE = 128;    // 127 characters and a NUL
constexpr int PROC_EPILOGUE_SIZE = 16;  // bytes of restore code one USES list may record

// ---- library routines (library.cpp) ----

constexpr int LIBRARY_ROUTINE_LIMIT = 100;  // different routines one program may use

// One library routine the program uses, in the order of first use.
struct LibraryRoutine {
    const char* name;  // the external symbol's name, in name_pool
    uint16_t length;   // body length, as find_library_routine returned it
    uint32_t offset;   // the lengths of the routines before it
};

// ---- OMF object writer (omf.cpp) ----

constexpr int FIXUP_BUFFER_SIZE = 4112;  // bytes of the fixup buffer
constexpr int LEDATA_PATCH_SLOTS = 256;  // LEDATA records one object module may hold

// One LEDATA record: where its length word lies in the file, and the length.
struct LedataPatch {
    uint32_t position;
    uint16_t length;
};

constexpr int PENDING_FIXUP_SLOTS = 256;  // fixups of the bytes still in the code buffer
constexpr int FIXUP_TAIL_SIZE = 5;        // fix data, frame datum, target datum (indices of up to 2 bytes)

// A fixup whose field is still in the code buffer: placed into the LEDATA
// record that receives the field.
struct PendingFixup {
    uint32_t offset;                // address of the field in its segment
    uint8_t width;                  // bytes of the field (2 or 4), kept whole in one record
    uint8_t locat;                  // high bits of the subrecord's first byte: fixup, mode, location type
    uint8_t tail[FIXUP_TAIL_SIZE];  // the subrecord after its two locat bytes
    uint8_t tail_size;              // bytes of tail in use
};

// ==== the state ====

// Set by the command line (and the QVASM variable and response files) at the
// start of the run.
struct RunOptions {
    // set by the command line
    char source_name[FILE_NAME_SIZE] = {};      // source file, a full path after the argument list
    char target_name[FILE_NAME_SIZE] = {};      // target file (.com, or .obj in the SMALL model)
    char list_name[FILE_NAME_SIZE] = {};        // listing file
    bool target_named = false;                  // a target name came from the arguments: OUTFILE refused
    char include_path[FILE_NAME_SIZE] = {};     // directory of /i{path}
    bool include_path_given = false;            // /i{path} was given
    char library_path[LIBRARY_PATH_SIZE] = {};  // directory of /L{path}, ending in '\'
    bool library_path_given = false;            // /L{path} was given
    bool pass1_only = false;                    // /1: pass 1 only, no target file
    bool abort_on_key = false;                  // /A: a key pressed stops the run
    bool bell_on_errors = false;                // /b: BEL at the end when errors were found
    bool syntax_only = false;                   // /s: the output is not finished
    bool show_elapsed_time = false;             // /u:t: print the elapsed time
    bool verbose = false;                       // /V: lines-assembled count, every listed byte
    bool no_shift_diagnostics = false;          // /z: message 35h dropped

    // code buffer and listing
    bool listing_requested = false;  // /x or /X
    bool listing_brief = true;       // /x: no page breaks; /X clears it
};
extern RunOptions run_options;

// Counted from the start of each pass: pass 1 starts from these values, and
// the final pass is reset to them after the object header is written.
struct PassState {
    // driver and passes
    uint16_t error_count = 0;       // errors counted in the current pass
    uint16_t diagnostic_count = 0;  // diagnostics counted in the current pass

    // source input, includes, conditional assembly
    uint16_t include_depth = 0;                    // index of the entry being read
    int32_t cond_stack[MAX_COND_DEPTH + 1] = {1};  // conditional levels: 0 off, else on
    int32_t cond_depth = 0;                        // index of the current level
    int32_t cond_overflow = 0;  // levels refused beyond MAX_COND_DEPTH (24h), closed by their .ENDIF

    // tokenizer and peephole optimizer
    uint16_t generated_label_count = 0;  // "@LABEL" labels named in this pass
    int32_t anon_label_count = 0;        // "@@:" labels named in this pass
    int32_t forward_label_pending = -1;  // number of the label the last "@F" refers to; -1 none

    // code buffer and listing
    uint32_t code_length = 0;      // bytes in code_buffer
    uint32_t list_line_count = 0;  // lines on the current listing page

    // statement assembly and encoder
    uint32_t current_form = 0;  // mnemonic_table row the last search stopped at

    // segments and memory model
    uint8_t segment_state = 0;           // 01h code used .. 80h .START used
    uint32_t code_counter = COM_ORIGIN;  // code location counter, 100h at start
    uint32_t data_counter = 0;           // data location counter

    // procedures and structures
    uint8_t in_proc = 0;  // a PROC is open
};
extern PassState pass_state;

// What a directive may switch during a pass: back to these values at the start
// of the final pass, before the command line is read again.
struct PassSwitches {
    // set by the command line
    bool alpha_order = false;       // /a or .ALPHA (no effect on the output)
    bool no_diagnostics = false;    // /d or .DIAG 0: diagnostics counted, not printed
    bool jumps_enabled = false;     // /j or .JUMPS: long conditional jumps
    bool optimize_enabled = false;  // /o or .OPTON: peephole optimizer on

    // tokenizer and peephole optimizer
    char last_generated_label[8] = "QV0000";  // name of the last one, "QV0000" before any (room for QV65535)

    // statement assembly and encoder
    uint16_t cpu_mask = 1;  // processor levels enabled, 0001h (8086) at start

    // directives
    bool pmode = false;             // .PMODE: labels take all 32 bits of the counter
    bool popad_workaround = false;  // .POPADBUG: NOP after POPAD

    // segments and memory model
    uint32_t* current_counter =
        &pass_state.code_counter;  // the active counter: &code_counter or &data_counter
};
extern PassSwitches pass_switches;

// Cleared before each line.
struct LineState {
    // tokenizer and peephole optimizer
    bool short_jump_requested = false;  // a SHORT keyword was folded away on this line

    // memory operands
    uint16_t rm_code = 0;        // register codes of a 32-bit memory operand
    uint16_t mem_reg_count = 0;  // registers named in a 32-bit memory operand
    uint8_t sib_scale = 0;       // scale code 0-3 of the index

    // directives
    uint8_t operand_keyword_fields =
        0;  // bit n: a LOW/HIGH/OFFSET keyword of field n (< 8) was consumed this line

    // segments and memory model
    bool segment_fixup_placed = false;  // this line placed its %CODE/%DATA/%STACK fixup itself
};
extern LineState line_state;

// The symbol and structure tables (working blocks) and the external names.
struct SymbolState {
    // symbol table and text equates
    SymbolEntry* symbol_table = {};       // SYMBOL_TABLE_SIZE slots (a working block)
    int symbol_count = PREDEFINED_COUNT;  // slots in use, PREDEFINED_COUNT at least
    char* name_pool = {};                 // NAME_POOL_SIZE bytes (a working block)
    char* name_pool_next = {};            // first free byte of the pool
    char* name_pool_end = {};             // end of the pool
    uint32_t found_symbol = 0;            // slot of the last successful find_symbol
    char external_list[EXTERNAL_LIST_SIZE][EXTERNAL_NAME_SIZE] = {};  // external names (SMALL model)
    uint16_t external_count = 0;                                      // external_list records in use
    bool externals_used = false;  // an .EXTERNAL line passed the .MODEL test

    // procedures and structures
    StructEntry* struct_table = {};  // STRUCT_TABLE_SIZE rows (a working block)
    uint16_t struct_count = 0;       // rows in use
};
extern SymbolState symbol_state;

// An index beside the symbol slots: a hash of the names, giving exactly what
// the scan in slot order gives (names are unique), and the slots that are text
// equates, in slot order, for the tokenizer's substitution. Emptied when the
// predefined symbols are built.
struct SymbolIndexes {
    uint16_t symbol_index[SYMBOL_INDEX_SIZE] = {};  // slot + 1 per used bucket, 0 empty
    int symbol_index_used = 0;                      // buckets in use (stale ones included)
    uint16_t equate_slots[SYMBOL_TABLE_SIZE] = {};  // slots that became text equates, ascending
    int equate_slot_count = 0;                      // entries of equate_slots
    bool equate_slots_valid = true;                 // equate_slots matches the table
    int irregular_equate_count = 0;  // listed equates whose names are not plain upper-case words
    uint16_t equate_index[EQUATE_INDEX_SIZE] = {};  // the listed equates by name hash: slot + 1, 0 empty
    uint64_t equate_filter[EQUATE_FILTER_BITS / 64] =
        {};  // a bit per listed equate's name hash: clear, no such equate
    uint8_t equate_first_characters[256] =
        {};                       // 1 for the first character (upper case) of a listed equate's name
    uint64_t equate_lengths = 0;  // bit n: a listed equate's name has n characters (63: 63 or more)
};
extern SymbolIndexes symbol_indexes;

// The memory model, the .COM image's library routines and the object module's
// records.
struct ObjectState {
    // directives
    char module_name[MODULE_NAME_SIZE] = {};         // THEADR name, "QVASM: " + the source name
    PublicEntry public_list[PUBLIC_LIST_SIZE] = {};  // .PUBLIC names in order (pass 1)
    uint16_t public_count = 0;                       // public_list entries in use

    // segments and memory model
    uint8_t memory_model = 0;   // 0 TINY (.COM), 1 SMALL (OMF)
    uint16_t stack_size = 256;  // .STACK size, 256 at start

    // library routines
    LibraryRoutine library_routines[LIBRARY_ROUTINE_LIMIT] = {};  // routines used, first use first
    uint16_t library_routine_count = 0;                           // library_routines in use
    uint32_t library_total = 0;  // total length of the routines appended to the .COM image

    // OMF object writer
    uint8_t* fixup_buffer = {};                              // pending FIXUPP subrecords (a working block)
    LedataPatch ledata_patch_list[LEDATA_PATCH_SLOTS] = {};  // one entry per LEDATA record opened
    uint16_t ledata_patch_count = 0;                         // entries of ledata_patch_list in use
    uint32_t ledata_length = 0;                              // length of the open LEDATA record so far
    uint32_t start_offset = 0;                               // start address named by .END
    bool start_offset_set = false;                           // whether one was named
    uint8_t ledata_segment = 0;    // segment of the open LEDATA record (1 code, 2 data), 0 none
    bool ledata_has_slot = false;  // the open record got a ledata_patch_list entry
};
extern ObjectState object_state;

// The rest of the run: files, the line being read, the operand and statement
// results, the procedure being assembled.
struct RunState {
    // driver and passes
    uint8_t current_pass = PASS_1;   // PASS_1 or PASS_FINAL
    uint16_t pass1_error_count = 0;  // error_count as it stood at the end of pass 1
    uint32_t code_size_pass1 = 0;    // code_counter at the end of pass 1
    PlatformFile* target_file = {};  // the target file of the final pass
    PlatformFile* list_file = {};    // the listing file, when one was requested

    // source input, includes, conditional assembly
    char line_text[MAX_LINE_LENGTH + 1] = {};                   // the current logical line
    SourceFileEntry include_stack[MAX_INCLUDE_DEPTH + 1] = {};  // open files, main file first

    // tokenizer and peephole optimizer
    char token_fields[TOKEN_FIELD_COUNT][TOKEN_FIELD_SIZE] = {};  // 0 label, 1 mnemonic, 2.. operands
    int token_fields_used =
        0;  // fields tokenize_line filled last; the later ones are empty (all of them after a reset)
    Keyword token_keywords[TOKEN_FIELD_COUNT] = {};  // the keyword code of each field's text
    bool local_anon_label_seen = false;              // an "@@:" label since the last PROC

    // code buffer and listing
    uint8_t* code_buffer = {};    // bytes bound for the target file (a working block)
    bool listing_active = false;  // listing lines written now (.LIST switches it)
    uint16_t list_page = 1;       // number of the next page header

    // operand evaluation
    uint32_t expr_type = 0;            // OperandClass of the last evaluated operand
    int64_t expr_value = 0;            // its value
    uint16_t expr_reg = 0;             // reg_field of the last symbol found as an operand
    uint8_t float_immediate[10] = {};  // IEEE bytes of the last real constant, little-endian
    uint16_t float_size = 0;           // 4, 8 or 10 bytes used in float_immediate; 0 when cleared
    bool memory_parse_allowed = true;  // cleared while the terms of a memory operand are evaluated
    bool offset_check_enabled = true;  // cleared while the argument of LOW or HIGH is evaluated
    ValueRef expr_ref = {};            // the relocatable address in the last evaluated operand's value

    // memory operands
    uint32_t disp_type = CLASS_NONE;  // class of a memory operand's displacement; 400h none
    int64_t disp_value = 0;           // its value
    ValueRef disp_ref = {};           // the relocatable address in the displacement

    // statement assembly and encoder
    uint32_t op1_type = 0;              // OperandClass of operand 1 (field 2)
    int64_t op1_value = 0;              // its value: immediate, address, register code C0h+n, r/m code
    int64_t op1_reg = 0;                // its ModRM reg-field value (the encoder may put a /digit here)
    uint32_t op2_type = 0;              // OperandClass of operand 2 (field 3); 400h when absent
    int64_t op2_value = 0;              // its value; operand 1's when operand 2 is absent
    int64_t op2_reg = 0;                // its reg-field value; operand 1's when absent
    ValueRef op1_ref = {};              // the relocatable address in op1_value
    ValueRef op2_ref = {};              // the one in op2_value; operand 1's when absent
    bool statement_encoded = false;     // the current statement went through encode_instruction
    uint32_t statement_code_start = 0;  // code_length when the statement began (its overrides follow)
    uint32_t statement_opcode_at = 0;   // code_buffer index of the statement's opcode byte (final pass)
    uint32_t statement_size = 0;        // bytes the encoder gave the current statement
    uint8_t immediate_size = 0;         // bytes (2 or 4) of the immediate that ends the statement; 0 none

    // directives
    bool diag_seen = false;  // a .DIAG line was read

    // data definitions
    uint32_t dup_uninit_mark = 0;  // counter after the last DUP with a "?" value

    // procedures and structures
    uint8_t ret_seen = 0;                            // a return (or .NORET) since the last PROC
    uint8_t uses_given = 0;                          // some PROC line had USES; never cleared
    char proc_label[PROC_LABEL_SIZE] = {};           // label field of the last PROC line
    uint8_t proc_epilogue[PROC_EPILOGUE_SIZE] = {};  // restore code of the last USES list, as recorded
    uint16_t proc_epilogue_length = 0;               // bytes used in proc_epilogue
};
extern RunState run_state;

// Empties the name index and the equate list, index and filter beside the slots.
void clear_symbol_indexes();

// Puts every record above back to its start values (reset_assembler_state,
// in driver.h, also resets the state each module keeps to itself).
void reset_state_records();
