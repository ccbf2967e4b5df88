// optimizer.cpp: the peephole optimizer (see optimizer.h). The forms, tested
// in this order:
//   MOV reg,0 -> XOR reg,reg     CMP reg,0 -> OR reg,reg
//   ADDx x,1  -> INCx x          SUBx x,1  -> DECx x
//   INT 20h   -> RET (TINY model, no .START)
// A register is a 16- or 32-bit general register (OperandClass bit 08h).
// Each rewrite is noted in the listing before the line it changed.
//
// Entry point: optimize_line.
#include "optimizer.h"

#include <cstdio>
#include <cstring>

#include "keywords.h"
#include "list_writer.h"
#include "literals.h"
#include "messages.h"
#include "operands.h"
#include "state.h"
#include "symbols.h"

namespace {

bool is_general_register(const char* field) {
    return find_symbol(field) && (symbol_state.symbol_table[symbol_state.found_symbol].type & CLASS_REG16);
}

bool is_number(const char* field, int64_t value) {
    return parse_integer_literal(field) && run_state.expr_value == value;
}

// Notes a rewrite of fields 1 to 3, which take the codes of their new texts.
void note_rewrite() {
    for (int f = 1; f <= 3; ++f) recode_token_field(f);
    if (run_state.current_pass == PASS_FINAL && run_options.listing_requested && run_state.list_file)
        list_text(optimizer_note);
}

}  // namespace

void optimize_line() {
    char* mnemonic = run_state.token_fields[1];
    bool is_mov = strcmp(mnemonic, "MOV") == 0;
    if ((is_mov || strcmp(mnemonic, "CMP") == 0) && is_general_register(run_state.token_fields[2]) &&
        is_number(run_state.token_fields[3], 0)) {
        strcpy(mnemonic, is_mov ? "XOR" : "OR");
        strcpy(run_state.token_fields[3], run_state.token_fields[2]);
        note_rewrite();
        return;
    }
    bool is_add = strncmp(mnemonic, "ADD", 3) == 0;
    if ((is_add || strncmp(mnemonic, "SUB", 3) == 0) && is_number(run_state.token_fields[3], 1)) {
        memcpy(mnemonic, is_add ? "INC" : "DEC", 3);
        run_state.token_fields[3][0] = '\0';
        note_rewrite();
        return;
    }
    if (strcmp(mnemonic, "INT") == 0 && evaluate_operand(run_state.token_fields[2], 2, false) &&
        run_state.expr_value == 0x20 && !(pass_state.segment_state & SEG_START_USED) &&
        object_state.memory_model == MODEL_TINY) {
        strcpy(mnemonic, "RET");
        run_state.token_fields[2][0] = '\0';
        note_rewrite();
    }
}
