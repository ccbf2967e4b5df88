// operand_class.h: the bits of qvasm16's OperandClass word (the low 16 bits
// of the shared set), of its SymbolAttr word and of cpu_mask. Table masks,
// symbol classes and classified operands all use these.
#pragma once
#include <cstdint>

namespace qvasm16 {

// OperandClass
constexpr uint16_t CLASS_AL = 0x0001;     // AL
constexpr uint16_t CLASS_AX = 0x0002;     // AX / EAX
constexpr uint16_t CLASS_REG8 = 0x0004;   // 8-bit register
constexpr uint16_t CLASS_REG16 = 0x0008;  // 16-bit register (and ST, ST(i))
constexpr uint16_t CLASS_RM = 0x0010;     // register or memory
constexpr uint16_t CLASS_CS = 0x0020;     // CS
constexpr uint16_t CLASS_SEG = 0x0040;    // other segment register
constexpr uint16_t CLASS_MEM = 0x0080;    // direct memory address (data label)
constexpr uint16_t CLASS_IMM8 = 0x0100;   // byte value, -128..255
constexpr uint16_t CLASS_IMM = 0x0200;    // immediate
constexpr uint16_t CLASS_NONE = 0x0400;   // no operand, or the constant 1
constexpr uint16_t CLASS_32 = 0x0800;     // 32-bit
constexpr uint16_t CLASS_NEAR = 0x1000;   // NEAR (code label)
constexpr uint16_t CLASS_FAR = 0x2000;    // FAR (PROC FAR label)
constexpr uint16_t CLASS_CL = 0x4000;     // CL
constexpr uint16_t CLASS_SIMM8 = 0x8000;  // signed byte, -128..127

// SymbolAttr of user symbols (predefined symbols carry cpu_mask bits)
constexpr uint16_t ATTR_STRUCT = 0x2000;    // a STRUCT name
constexpr uint16_t ATTR_EXTERNAL = 0x4000;  // .EXTERNAL
constexpr uint16_t ATTR_EQU = 0x8000;       // EQU

// cpu_mask
constexpr uint16_t CPU_8086 = 0x0001;
constexpr uint16_t CPU_186 = 0x0002;
constexpr uint16_t CPU_286 = 0x0004;
constexpr uint16_t CPU_286P = 0x0008;
constexpr uint16_t CPU_386 = 0x0010;
constexpr uint16_t CPU_386P = 0x0020;
constexpr uint16_t CPU_486 = 0x0040;
constexpr uint16_t CPU_586 = 0x0080;
constexpr uint16_t CPU_87 = 0x0100;
constexpr uint16_t CPU_187 = 0x0200;
constexpr uint16_t CPU_287 = 0x0400;
constexpr uint16_t CPU_387 = 0x0800;

}  // namespace qvasm16
