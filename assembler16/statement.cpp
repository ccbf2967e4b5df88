// statement.cpp: the statement assembler.
//
// assemble_statement classifies operand 1 (after taking off a segment
// override), takes RET outside a procedure itself, prepares the other
// returns with the procedure's restore bytes, classifies operand 2, finds
// the first table row whose masks match, checks the row's processor level
// and hands the row to the encoder or, for a directive row, its
// DirectiveKind to the directive dispatcher. A statement that no row takes
// is diagnosed in pass 2 only.
#include "statement.h"

#include <cstring>

#include "directives.h"
#include "encoder.h"
#include "errors.h"
#include "messages.h"
#include "mnemonic_table.h"
#include "operands.h"
#include "state.h"

namespace qvasm16 {

namespace {

constexpr uint8_t OPCODE_RET = 0xC3;
constexpr uint8_t OPCODE_RET_N = 0xC2;
constexpr uint16_t SHARED_REGISTER_CLASSES = 0x006F;  // AL, AX, 8-bit, 16-bit, CS, other segment register
constexpr uint16_t VALUE_OR_NONE = CLASS_IMM8 | CLASS_IMM | CLASS_NONE;

bool mnemonic_is(const char* name) { return std::strcmp(fields.mnemonic_field, name) == 0; }

void classify_second_operand() {
    std::strcpy(symbols.lookup_text, fields.operand2_field);
    take_segment_override(symbols.lookup_text);
    classify_operand();
    operands.op2_type = operands.expr_type;
    operands.op2_value = operands.expr_value;
    operands.op2_reg = operands.expr_reg;
}

// RET while no procedure is open: C3h, or C2h and a word for RET n.
void return_outside_procedure() {
    ++pass.location_counter;
    if (program.model_flags & START_USED) {
        report_error(MSG_RET_AFTER_START, true);
        return;
    }
    if (!(operands.op1_type & CLASS_IMM)) {
        emit_byte(OPCODE_RET);
        return;
    }
    emit_byte(OPCODE_RET_N);
    if (!immediate_fits_word(operands.op1_value)) {
        report_error(MSG_ILLEGAL_SIZE, true);
        return;
    }
    pass.location_counter = static_cast<uint16_t>(pass.location_counter + 2);
    emit_word(static_cast<uint16_t>(operands.op1_value));
}

// The statement that no row takes: reported in pass 2 only.
void report_no_form() {
    if (pass.current_pass != 2) return;
    uint8_t number = diagnose_operand_count();
    report_error(number != 0 ? number : static_cast<uint8_t>(MSG_SYNTAX));
    size_t n = std::strlen(fields.mnemonic_field);
    char last = n > 0 ? fields.mnemonic_field[n - 1] : 0;
    if ((operands.op1_type & operands.op2_type & SHARED_REGISTER_CLASSES) == 0 && (operands.op2_type & VALUE_OR_NONE) &&
        last != 'B' && last != 'W' && last != 'D')
        report_diagnostic(MSG_SPECIFY_SIZE);
}

}  // namespace

void assemble_statement() {
    classify_first_operand(true);
    operands.op1_type = operands.expr_type;
    operands.op1_value = operands.expr_value;
    operands.op1_reg = operands.expr_reg;
    operands.op1_found = operands.found_flag;

    bool ret = mnemonic_is("RET");
    if (ret && program.proc_depth == 0) {
        return_outside_procedure();
        return;
    }
    if (ret || mnemonic_is("RETF") || mnemonic_is("IRET") || mnemonic_is("IRETD")) {
        program.ret_seen = 1;
        emit_procedure_restores();
        operands.op2_type = program.proc_kind;
        operands.op2_value = operands.op1_value;
        operands.op2_reg = operands.op1_reg;
    }
    if (!ret) classify_second_operand();

    if (!find_form()) {
        report_no_form();
        return;
    }
    const uint16_t row = operands.current_form;
    CpuPrefixFlags requirement = mnemonic_table.cpu_prefix[row] & CPU_LEVEL_BITS;
    if ((program.cpu_mask & requirement) != requirement) {
        if (pass.current_pass == 2) report_error(symbol_needs_number(requirement));
        return;
    }
    operands.current_encoding = mnemonic_table.encoding[row];
    if (operands.current_encoding & ENC_INSTRUCTION) {
        encode_instruction();
    } else {
        dispatch_directive(mnemonic_table.opcode[row]);
    }
}

uint8_t diagnose_operand_count() {
    return diagnose_from_row(operands.current_form, fields.operand1_field[0] == 0, fields.operand2_field[0] == 0);
}

}  // namespace qvasm16
