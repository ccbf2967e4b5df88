// mnemonic_table.h: the instruction and directive vocabulary of qvasm16, one
// row per accepted operand form, stored column-wise.
//
// The rows are sorted by name in unsigned byte order ('%' before '.' before
// digits before letters); the rows of one name lie together and are tried in
// table order, the first row whose two operand masks match winning. A row with
// ENC_INSTRUCTION clear is a directive and holds its DirectiveKind in the
// opcode column.
//
// Entry points: mnemonic_table (the six columns), mnemonic_bucket_starts
// (where a search begins for each range of first letters), operand_matches
// (the mask test), search_forms (the row search on explicit arguments),
// find_form (the same search on the current statement) and
// diagnose_from_row (the operand-count diagnosis of a failed search).
#pragma once
#include <cstdint>

#include "operand_class.h"

namespace qvasm16 {

// ---- OperandClass: the class word of an operand, a symbol or a row mask ----
// (the CLASS_* bits are in operand_class.h)

using OperandClass = uint16_t;

// A mask with every class but CLASS_32: takes any operand that is not 32-bit.
constexpr OperandClass CLASS_ANY = 0xF7FF;
// A name not yet defined in pass 1: a near address.
constexpr OperandClass CLASS_FORWARD = CLASS_NEAR | CLASS_MEM;

// ---- EncodingFlags: how an instruction row turns into bytes ----

using EncodingFlags = uint16_t;

constexpr EncodingFlags ENC_INSTRUCTION = 0x0001;       // machine instruction; clear: directive
constexpr EncodingFlags ENC_ADD_SYMBOL_VALUE = 0x0002;  // add the low byte of current_symbol's value
constexpr EncodingFlags ENC_W_BIT = 0x0004;             // opcode + 1 for a word operation
constexpr EncodingFlags ENC_DIGIT = 0x0038;             // ModRM reg field /digit, already digit * 8
constexpr EncodingFlags ENC_REG_IN_OPCODE = 0x0040;     // add a register number to the opcode
constexpr EncodingFlags ENC_MODRM_DIGIT = 0x0080;       // ModRM byte whose reg field is the /digit
constexpr EncodingFlags ENC_REL8 = 0x0100;              // 8-bit relative displacement
constexpr EncodingFlags ENC_REL16 = 0x0200;             // 16-bit relative displacement
constexpr EncodingFlags ENC_MODRM_REG = 0x0400;         // ModRM byte with a register in the reg field
constexpr EncodingFlags ENC_IMM8 = 0x0800;              // 8-bit immediate(s)
constexpr EncodingFlags ENC_IMM = 0x1000;               // immediate(s) of the operation size
constexpr EncodingFlags ENC_REG_FROM_OP1 = 0x2000;      // reg field from operand 1, r/m from operand 2
constexpr EncodingFlags ENC_MOFFS = 0x4000;             // a direct address word
constexpr EncodingFlags ENC_CL_ADD2 = 0x8000;           // opcode + 2 when operand 2 is CL

// ---- CpuPrefixFlags: processor requirement and prefixes of a row ----

using CpuPrefixFlags = uint16_t;

// The processor bits are the cpu_mask bits CPU_8086 .. CPU_387 of
// operand_class.h; a row carries at most one.
constexpr CpuPrefixFlags CPU_LEVEL_BITS = 0x0FFF;  // the bits the processor check tests
constexpr CpuPrefixFlags CPU_FPU_BITS = 0x0F00;    // any of them: lead byte D9h

constexpr CpuPrefixFlags CPU_PFX_ADSIZE = 0x1000;      // address-size prefix 67h
constexpr CpuPrefixFlags CPU_PFX_NOT_IN_COM = 0x2000;  // refused in the TINY model (7Ah)
constexpr CpuPrefixFlags CPU_PFX_OPSIZE = 0x4000;      // operand-size prefix 66h; word immediates become dwords
constexpr CpuPrefixFlags CPU_PFX_LEAD_0F = 0x8000;     // lead byte 0Fh

// ---- DirectiveKind: the number a directive row holds in its opcode ----

enum DirectiveKind : uint8_t {
    DIR_END = 0x00,      // .END (taken by the driver)
    DIR_EQU = 0x01,      // EQU
    DIR_ORG = 0x02,      // ORG
    DIR_DB = 0x03,       // DB
    DIR_DUP = 0x04,      // DUP
    DIR_PROC = 0x05,     // PROC
    DIR_ENDP = 0x06,     // ENDP
    DIR_CODE = 0x07,     // .CODE
    DIR_DATA = 0x08,     // .DATA
    DIR_MODEL = 0x09,    // .MODEL
    DIR_STACK = 0x0A,    // .STACK
    DIR_DW = 0x0B,       // DW
    DIR_EVEN = 0x0C,     // .EVEN
    DIR_PARA = 0x0D,     // .PARA
    DIR_ALPHA = 0x0E,    // .ALPHA
    DIR_186 = 0x0F,      // .186
    DIR_286 = 0x10,      // .286
    DIR_START = 0x11,    // .START
    DIR_DOSEG = 0x12,    // .DOSEG
    DIR_386 = 0x13,      // .386
    DIR_486 = 0x14,      // .486
    DIR_586 = 0x15,      // .586
    DIR_87 = 0x16,       // .87
    DIR_187 = 0x17,      // .187
    DIR_287 = 0x18,      // .287
    DIR_387 = 0x19,      // .387
    DIR_8086 = 0x1A,     // .8086
    DIR_OPTOFF = 0x1B,   // .OPTOFF
    DIR_OPTON = 0x1C,    // .OPTON
    DIR_286P = 0x1D,     // .286P
    DIR_386P = 0x1E,     // .386P
    DIR_JUMPS = 0x1F,    // .JUMPS
    DIR_EXIT = 0x20,     // .EXIT
    DIR_X86 = 0x21,      // .X86
    DIR_OUT = 0x22,      // %OUT
    DIR_ERROR = 0x23,    // %ERROR
    DIR_LOADALL = 0x24,  // LOADALL
    DIR_DD = 0x25,       // DD
    DIR_LIST = 0x26,     // .LIST
    DIR_TITLE = 0x27,    // %TITLE
    DIR_PRINT = 0x28,    // %PRINT
    DIR_PAGE = 0x29,     // .PAGE
    DIR_JMPF = 0x2A,     // JMPF
    DIR_ENTER = 0x2B,    // ENTER
    DIR_CALLF = 0x2C,    // CALLF
    DIR_STRUCT = 0x2D,   // STRUCT
    DIR_ST = 0x2E,       // ST
    DIR_NORET = 0x2F,    // .NORET
    DIR_PMODE = 0x30,    // .PMODE
    DIR_RMODE = 0x31,    // .RMODE
};
constexpr int DIRECTIVE_KIND_COUNT = 0x32;

// ---- the table ----

constexpr int MNEMONIC_NAME_SIZE = 8;  // NUL-padded; the longest name has 7 characters
// The number of rows, counted from the data file.
constexpr uint16_t MNEMONIC_ROW_COUNT = 0
#define FORM(name, opcode, op1, op2, encoding, cpu) +1
#include "mnemonic_table.inc"
#undef FORM
    ;
constexpr uint16_t MNEMONIC_NAME_COUNT = 427;

// The six columns, indexed by row number 0..MNEMONIC_ROW_COUNT-1.
struct MnemonicTable {
    char name[MNEMONIC_ROW_COUNT][MNEMONIC_NAME_SIZE];  // upper case, NUL-padded
    uint8_t opcode[MNEMONIC_ROW_COUNT];                 // opcode byte, or the DirectiveKind
    OperandClass op1_mask[MNEMONIC_ROW_COUNT];          // classes operand 1 may have
    OperandClass op2_mask[MNEMONIC_ROW_COUNT];          // classes operand 2 may have
    EncodingFlags encoding[MNEMONIC_ROW_COUNT];
    CpuPrefixFlags cpu_prefix[MNEMONIC_ROW_COUNT];
};

extern const MnemonicTable mnemonic_table;

// The first row of each range of first characters: below 'H', 'H' to 'L',
// 'M' to 'R', 'S' and above. Computed from the names of the table.
constexpr int MNEMONIC_BUCKET_COUNT = 4;
extern const uint16_t mnemonic_bucket_starts[MNEMONIC_BUCKET_COUNT];

// The row a search for a mnemonic beginning with `first` starts at.
uint16_t bucket_start_row(uint8_t first);

// The mask test: the operand passes when it shares a class other than
// CLASS_32 with the mask and agrees with the mask on CLASS_32.
constexpr bool operand_matches(OperandClass mask, OperandClass operand_class) {
    return ((mask & CLASS_ANY) & (operand_class & CLASS_ANY)) != 0 &&
           (mask & CLASS_32) == (operand_class & CLASS_32);
}

// The result of a row search: the row found, or where the search stopped
// (the first row whose name is above the mnemonic, or MNEMONIC_ROW_COUNT).
struct FormSearch {
    uint16_t row;
    bool found;
};

// Searches for `mnemonic` (the first 8 bytes are compared, NUL-padded, as
// unsigned bytes) from its bucket start, row by row, testing operand 2 and
// then operand 1 of every row of that name; the first row that passes wins.
FormSearch search_forms(const char* mnemonic, OperandClass op1_class, OperandClass op2_class);

// search_forms on the current statement: mnemonic_field, op1_type and
// op2_type; sets current_form in both cases and returns whether a row was found.
bool find_form();

// The operand-count diagnosis of a search that stopped at `stop_row`: the
// row before it decides. Returns MSG_EXTRA_CHARS (14h), MSG_OPERAND_EXPECTED
// (2Eh) or 0 (none: the caller reports 22h). A stop at row 0 gives 0.
uint8_t diagnose_from_row(uint16_t stop_row, bool operand1_empty, bool operand2_empty);

}  // namespace qvasm16
