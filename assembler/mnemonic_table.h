// mnemonic_table.h: the table of every mnemonic and directive the assembler
// accepts, one MnemonicForm row per accepted operand form.
//
// The rows are sorted by name in byte order ('%' and '.' names first); the
// rows of one name lie together and are tried in table order, the first row
// whose operand masks match winning. A directive row has ENC_INSTRUCTION clear
// and holds its DirectiveKind in the opcode field.
//
// Entry points: mnemonic_table (the rows, then an end row with an empty name)
// and find_first_mnemonic_row (where a search for one name begins).
#pragma once
#include <cstdint>

#include "operand_class.h"

// ---- EncodingFlags: how an instruction row turns into bytes ----

using EncodingFlags = uint32_t;

constexpr EncodingFlags ENC_INSTRUCTION = 0x00000001;       // machine instruction; clear: directive
constexpr EncodingFlags ENC_ADD_SYMBOL_VALUE = 0x00000002;  // add low byte of found_symbol (no row sets it)
constexpr EncodingFlags ENC_W_BIT = 0x00000004;             // opcode + 1 for a word (16/32-bit) operation
constexpr EncodingFlags ENC_DIGIT = 0x000000F8;             // ModRM reg field (digit * 8); C0h are mod bits
constexpr EncodingFlags ENC_REG_IN_OPCODE = 0x00400000;     // add a register number to the opcode
constexpr EncodingFlags ENC_MODRM_DIGIT = 0x00800000;       // ModRM byte with ENC_DIGIT as reg field
constexpr EncodingFlags ENC_REL8 = 0x01000000;              // 8-bit relative displacement to operand 1
constexpr EncodingFlags ENC_REL16 = 0x02000000;             // 16-bit (32-bit in 32-bit mode) displacement
constexpr EncodingFlags ENC_MODRM_REG = 0x04000000;         // ModRM byte with a register as reg field
constexpr EncodingFlags ENC_IMM8 = 0x08000000;              // 8-bit immediate operand
constexpr EncodingFlags ENC_IMM = 0x10000000;               // immediate of the operation size
constexpr EncodingFlags ENC_REG_FROM_OP1 = 0x20000000;      // reg field from operand 1, r/m from operand 2
constexpr EncodingFlags ENC_MOFFS = 0x40000000;             // a direct memory address follows
constexpr EncodingFlags ENC_CL_ADD2 = 0x80000000;           // opcode + 2 when operand 2 is CL

// ---- CpuPrefixFlags: processor level and prefix steering of a row ----

using CpuPrefixFlags = uint32_t;

// The processor bits, the same bits as in cpu_mask. A row carries at most
// one of them (CPU_8086 on a few rows, which is always enabled).
constexpr CpuPrefixFlags CPU_8086 = 0x0001;
constexpr CpuPrefixFlags CPU_186 = 0x0002;
constexpr CpuPrefixFlags CPU_286 = 0x0004;
constexpr CpuPrefixFlags CPU_286P = 0x0008;
constexpr CpuPrefixFlags CPU_386 = 0x0010;
constexpr CpuPrefixFlags CPU_386P = 0x0020;
constexpr CpuPrefixFlags CPU_486 = 0x0040;
constexpr CpuPrefixFlags CPU_586 = 0x0080;
constexpr CpuPrefixFlags CPU_87 = 0x0100;
constexpr CpuPrefixFlags CPU_187 = 0x0200;
constexpr CpuPrefixFlags CPU_287 = 0x0400;
constexpr CpuPrefixFlags CPU_387 = 0x0800;
constexpr CpuPrefixFlags CPU_LEVEL_BITS = 0x0FFF;  // the bits the processor test checks
constexpr CpuPrefixFlags CPU_COPROCESSOR_BITS = CPU_87 | CPU_187 | CPU_287 | CPU_387;

constexpr CpuPrefixFlags CPU_MMX = 0x00001000;             // MMX level; never tested
constexpr CpuPrefixFlags CPU_PFX_NOT_IN_COM = 0x00002000;  // refused in the .COM model
constexpr CpuPrefixFlags CPU_PFX_OPSIZE = 0x00004000;      // 32-bit operand form: 66h in 16-bit code
constexpr CpuPrefixFlags CPU_PFX_LEAD_0F = 0x00008000;     // lead byte 0Fh
constexpr CpuPrefixFlags CPU_PFX_LEAD_9B = 0x00010000;     // lead byte 9Bh (wait)
constexpr CpuPrefixFlags CPU_PFX_LEAD_DB = 0x00020000;     // lead byte DBh (else D9h on coprocessor rows)
constexpr CpuPrefixFlags CPU_PFX_NO_OPSIZE = 0x00040000;   // never a 66h from the size rules
constexpr CpuPrefixFlags CPU_PFX_MODRM_OR1 = 0x00080000;   // set bit 0 of the ModRM byte

// ---- the third operand (field 4) of a row ----

enum Op3Kind : uint8_t {
    OP3_NONE = 0,   // none allowed
    OP3_IMM8 = 1,   // immediate: a byte when it fits -128..127, else widened
    OP3_CL = 2,     // exactly "CL"; nothing emitted for it
    OP3_IMM16 = 3,  // immediate word
    OP3_IMM32 = 4,  // immediate dword
};

// ---- DirectiveKind: the number a directive row holds in its opcode ----

enum DirectiveKind : uint8_t {
    DIR_END = 0x00,       // .END (taken by the driver, never dispatched)
    DIR_DIAG = 0x01,      // .DIAG
    DIR_ORG = 0x02,       // ORG
    DIR_DB = 0x03,        // DB
    DIR_DUP = 0x04,       // DUP
    DIR_PROC = 0x05,      // PROC
    DIR_ENDP = 0x06,      // ENDP
    DIR_CODE = 0x07,      // .CODE
    DIR_DATA = 0x08,      // .DATA
    DIR_MODEL = 0x09,     // .MODEL
    DIR_STACK = 0x0A,     // .STACK
    DIR_DW = 0x0B,        // DW
    DIR_EVEN = 0x0C,      // .EVEN
    DIR_PARA = 0x0D,      // .PARA
    DIR_ALPHA = 0x0E,     // .ALPHA
    DIR_186 = 0x0F,       // .186
    DIR_286 = 0x10,       // .286
    DIR_START = 0x11,     // .START
    DIR_DOSSEG = 0x12,    // .DOSSEG
    DIR_386 = 0x13,       // .386
    DIR_486 = 0x14,       // .486
    DIR_586 = 0x15,       // .586
    DIR_87 = 0x16,        // .87
    DIR_187 = 0x17,       // .187
    DIR_287 = 0x18,       // .287
    DIR_387 = 0x19,       // .387
    DIR_8086 = 0x1A,      // .8086
    DIR_OPTOFF = 0x1B,    // .OPTOFF
    DIR_OPTON = 0x1C,     // .OPTON
    DIR_286P = 0x1D,      // .286P
    DIR_386P = 0x1E,      // .386P
    DIR_JUMPS = 0x1F,     // .JUMPS
    DIR_EXIT = 0x20,      // .EXIT
    DIR_X86 = 0x21,       // .X86
    DIR_OUT = 0x22,       // %OUT
    DIR_ERROR = 0x23,     // %ERROR
    DIR_LOADALL = 0x24,   // LOADALL
    DIR_DD = 0x25,        // DD
    DIR_LIST = 0x26,      // .LIST
    DIR_TITLE = 0x27,     // %TITLE
    DIR_PRINT = 0x28,     // %PRINT
    DIR_PAGE = 0x29,      // .PAGE
    DIR_JMPF = 0x2A,      // JMPF
    DIR_ENTER = 0x2B,     // ENTER
    DIR_CALLF = 0x2C,     // CALLF
    DIR_STRUCT = 0x2D,    // STRUCT
    DIR_ST = 0x2E,        // ST
    DIR_NORET = 0x2F,     // .NORET
    DIR_PMODE = 0x30,     // .PMODE
    DIR_RMODE = 0x31,     // .RMODE
    DIR_MMX = 0x32,       // .MMX
    DIR_ORGNF = 0x33,     // ORGNF
    DIR_DF = 0x34,        // DF
    DIR_PUBLIC = 0x35,    // .PUBLIC
    DIR_ALIGN = 0x36,     // .ALIGN
    DIR_ADSIZE = 0x37,    // .ADSIZE
    DIR_OPSIZE = 0x38,    // .OPSIZE
    DIR_DQ = 0x39,        // DQ
    DIR_DT = 0x3A,        // DT
    DIR_POPADBUG = 0x3B,  // .POPADBUG
    DIR_CHECKSUM = 0x3C,  // .CHECKSUM
};
constexpr int DIRECTIVE_KIND_COUNT = 0x3D;

// ---- the rows ----

constexpr int MNEMONIC_NAME_SIZE = 16;  // NUL-padded; the longest name has 9 characters

struct MnemonicForm {
    char name[MNEMONIC_NAME_SIZE];  // upper case, NUL-padded; empty in the end row
    uint8_t opcode;                 // opcode byte, or the DirectiveKind of a directive row
    OperandClass op1_mask;          // classes operand 1 may have
    OperandClass op2_mask;          // classes operand 2 may have
    Op3Kind op3_kind;               // what field 4 may hold
    EncodingFlags encoding;
    CpuPrefixFlags cpu_flags;
};

constexpr uint32_t MNEMONIC_ROW_COUNT = 1217;  // rows before the end row

// The rows in table order, followed by the end row (empty name).
extern const MnemonicForm mnemonic_table[MNEMONIC_ROW_COUNT + 1];

// The index of the first row whose name is not below `mnemonic` in byte order:
// the first row of that name when the table has it; otherwise the row where a
// scan from row 0 would stop (MNEMONIC_ROW_COUNT, the end row, when every name
// is below it). The caller compares the row's name to tell the two apart and
// tries the rows of the name from there, in table order.
uint32_t find_first_mnemonic_row(const char* mnemonic);
// True when row `row` (1 to MNEMONIC_ROW_COUNT) has the name of the row
// before it: the scan of one name's rows goes on without comparing names.
bool row_continues_name(uint32_t row);
