// operand_class.h: the OperandClass bit set. One set describes an operand form
// in the two masks of a mnemonic_table row, the type of a symbol and an
// evaluated operand. A row mask accepts an operand when
// (mask & class & ~CLASS_32) != 0 and both have the same CLASS_32 bit.
#pragma once
#include <cstdint>

using OperandClass = uint32_t;

constexpr OperandClass CLASS_AL = 0x1;             // register AL
constexpr OperandClass CLASS_AX = 0x2;             // AX or EAX
constexpr OperandClass CLASS_REG8 = 0x4;           // 8-bit register (also TINY, SMALL)
constexpr OperandClass CLASS_REG16 = 0x8;          // 16-bit register (32-bit with CLASS_32)
constexpr OperandClass CLASS_RM = 0x10;            // register or memory
constexpr OperandClass CLASS_CS = 0x20;            // CS
constexpr OperandClass CLASS_SREG = 0x40;          // ES SS DS FS GS
constexpr OperandClass CLASS_MEM = 0x80;           // direct memory address or label
constexpr OperandClass CLASS_IMM8 = 0x100;         // value that fits a byte (-256..255)
constexpr OperandClass CLASS_IMM = 0x200;          // immediate
constexpr OperandClass CLASS_NONE = 0x400;         // no operand, or the constant 1
constexpr OperandClass CLASS_32 = 0x800;           // 32-bit register or addressing
constexpr OperandClass CLASS_NEAR = 0x1000;        // NEAR
constexpr OperandClass CLASS_FAR = 0x2000;         // FAR
constexpr OperandClass CLASS_CL = 0x4000;          // register CL
constexpr OperandClass CLASS_SIMM8 = 0x8000;       // value in -128..127
constexpr OperandClass CLASS_CR = 0x10000;         // control register
constexpr OperandClass CLASS_DR = 0x20000;         // debug register
constexpr OperandClass CLASS_STI = 0x40000;        // ST(1) .. ST(7)
constexpr OperandClass CLASS_ST0 = 0x100000;       // ST, ST(0)
constexpr OperandClass CLASS_EXTERNAL = 0x200000;  // an external named alone, in the object module
constexpr OperandClass CLASS_REAL4 = 0x2000000;    // 4-byte real constant
constexpr OperandClass CLASS_REAL8 = 0x4000000;    // 8-byte real constant
constexpr OperandClass CLASS_REAL10 = 0x8000000;   // 10-byte real constant
// In a symbol entry: a PROC label in a code segment / in a data segment.
constexpr OperandClass CLASS_PROC_CODE = 0x80000000u;
constexpr OperandClass CLASS_PROC_DATA = 0x40000000u;
