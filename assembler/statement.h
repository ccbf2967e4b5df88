// statement.h: statement assembly: the mnemonic table search, the processor
// check and the hand-over to the encoder or the directive dispatcher.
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

// Puts the state of the statement size log back to its start (the run's reset calls it).
void reset_statement_log();
