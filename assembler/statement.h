// statement.h: statement assembly: the mnemonic table search, the processor
// check and the hand-over to the encoder or the directive dispatcher, and the
// instruction-like directives ENTER, JMPF/CALLF and LOADALL.
#pragma once
#include <cstdint>

// Assembles the statement in the token fields of the current line.
void assemble_statement();

// Adds the third operand of the three-operand forms (IMUL, SHLD, SHRD); the
// driver calls it after every statement, in both passes.
void emit_trailing_immediate();

// Finds the first mnemonic_table row of field 1 whose masks match op1_type
// and op2_type (and whose third-operand kind takes field 4); its index is
// left in current_form.
bool find_instruction_form();

// ENTER: C8h, the word of operand 1, the byte of operand 2.
void encode_enter();

// JMPF (EAh) and CALLF (9Ah) with an immediate offset (operand 1) and
// segment (operand 2).
void encode_far_transfer(uint8_t opcode);

// LOADALL: 0Fh 05h after .286/.286P, 0Fh 07h after .386P, else error 70h.
void encode_loadall();
