// memory_operands.h: memory operands, segment overrides and immediate classes.
//
// parse_memory_operand reads the operand forms that name memory ([BX+SI+5],
// VAR[DI], [EBX+ESI*4-8], [1234h], a name not defined yet) into the operand
// results of state.h; apply_segment_override cuts a "CS:" .. "GS:" prefix off
// an operand field and emits its prefix byte.
//
// What a memory operand leaves for the encoder:
//   expr_type   10h 16-bit addressing, 810h 32-bit addressing, 80h a direct
//               address (no register)
//   expr_value  16-bit: the r/m code; 32-bit: 4 (ModRM r/m 100); direct: the
//               address itself (above FFFFh in 16-bit code it needs the 32-bit
//               direct form: 67h, ModRM r/m 101 and a dword)
//   disp_type   400h no displacement; otherwise the classes of disp_value
//               (classify_immediate of literals.h: 8000h when it fits a signed byte), plus
//               80h when a label or an address took part (then never a byte)
//   disp_value  the displacement
//   rm_code, mem_reg_count, sib_scale (32-bit addressing only; 0 after a
//   16-bit operand and after the per-line reset):
//     rm_code 24h       [ESP] alone: SIB byte 24h follows the ModRM byte
//                       (mem_reg_count 1, or 0 when the whole field was [ESP])
//     mem_reg_count 1   rm_code = the register number; with sib_scale 0 it
//                       replaces ModRM r/m, with a scale it is an index
//                       without base (SIB scale/index/101, dword displacement)
//     mem_reg_count 2   rm_code high byte = SIB base, low byte = SIB index
//                       (sib_scale applies to the index); ESP, which cannot
//                       be an index, is always put into the base
#pragma once
#include <cstdint>

// Size of the buffer one term of a memory operand is collected in.
constexpr int MEMORY_TERM_SIZE = 256;

// Evaluates one term of a memory operand as an operand of its own (with the
// memory parser off): evaluate_operand, which calls parse_memory_operand.
using MemoryTermEvaluator = bool (*)(const char* term);

// Reads a memory operand or direct address, each term through `evaluate_term`. False: an undefined name in
// the final pass (error 21h reported, expr_type 1080h) or a term too long for its buffer (error 22h).
bool parse_memory_operand(const char* text, MemoryTermEvaluator evaluate_term);

// A "CS:", "DS:", "ES:", "SS:", "FS:" or "GS:" at the start of the field is
// emitted as its prefix byte (the location counter advances in both passes)
// and removed from the field; true when it was.
bool apply_segment_override(char* field);
