// optimizer.cpp: the peephole optimizer of /o and .OPTON: five statement
// forms rewritten into shorter ones, the source line rebuilt with a note.
//
// Entry points: optimize_statement, rewrite_source_line.
#include "optimizer.h"

#include <cstring>

#include "expressions.h"
#include "messages.h"
#include "splitter.h"
#include "state.h"
#include "symbols.h"

namespace qvasm16 {

namespace {

constexpr int REWRITTEN_LABEL_WIDTH = 11;

// Operand 1 of the MOV and CMP rules: a general register.
bool operand1_is_general_register() {
    set_field(symbols.lookup_text, fields.operand1_field);
    find_symbol();
    return operands.found_flag == FOUND && (symbol_class() & (CLASS_REG8 | CLASS_REG16));
}

// Operand 2 as a number (parse_number) with the value `wanted`.
bool operand2_is_number(uint32_t wanted) {
    set_field(symbols.lookup_text, fields.operand2_field);
    return parse_number() && operands.number_value == wanted;
}

// Operand 2 of the MOV and CMP rules: the value 0, as a number or an EQU symbol.
bool operand2_is_zero() {
    if (operand2_is_number(0)) return true;
    set_field(symbols.lookup_text, fields.operand2_field);
    find_symbol();
    return operands.found_flag == FOUND && (symbols.attributes[symbols.current_symbol] & ATTR_EQU) &&
           symbol_value() == 0;
}

}  // namespace

void optimize_statement() {
    char* mnemonic = fields.mnemonic_field;
    bool rewritten = false;
    if (begins_with(mnemonic, "MOV")) {
        if (operand1_is_general_register() && operand2_is_zero()) {
            std::memcpy(mnemonic, "XOR", 3);
            set_field(fields.operand2_field, fields.operand1_field);
            rewritten = true;
        }
    } else if (begins_with(mnemonic, "CMP")) {
        if (operand1_is_general_register() && operand2_is_zero()) {
            std::memmove(mnemonic, mnemonic + 1, std::strlen(mnemonic));
            std::memcpy(mnemonic, "OR", 2);
            set_field(fields.operand2_field, fields.operand1_field);
            rewritten = true;
        }
    } else if (begins_with(mnemonic, "ADD") || begins_with(mnemonic, "SUB")) {
        if (operand2_is_number(1)) {
            std::memcpy(mnemonic, mnemonic[0] == 'A' ? "INC" : "DEC", 3);
            fields.operand2_field[0] = 0;
            rewritten = true;
        }
    } else if (begins_with(mnemonic, "INT")) {
        if (!(program.model_flags & START_USED)) {
            set_field(symbols.lookup_text, fields.operand1_field);
            if (parse_number() && operands.number_value == 0x20) {
                std::memcpy(mnemonic, "RE", 2);
                fields.operand1_field[0] = 0;
                rewritten = true;
            }
        }
    }
    if (rewritten) rewrite_source_line('0');
}

void rewrite_source_line(char level_digit) {
    char rebuilt[FIELD_SIZE * 4 + 64];
    size_t n = std::strlen(fields.label_field);
    if (n > REWRITTEN_LABEL_WIDTH) n = REWRITTEN_LABEL_WIDTH;
    std::memcpy(rebuilt, fields.label_field, n);
    std::memset(rebuilt + n, ' ', REWRITTEN_LABEL_WIDTH - n);
    char* p = rebuilt + REWRITTEN_LABEL_WIDTH;
    p = append_string(fields.mnemonic_field, p);
    p = append_string("  ", p);
    p = append_string(fields.operand1_field, p);
    if (fields.operand2_field[0]) {
        *p++ = ',';
        p = append_string(fields.operand2_field, p);
    }
    p = append_string(TEXT_OPTIMIZER_NOTE, p);
    *p++ = level_digit;
    *p = 0;
    set_field(pass.line_buffer, rebuilt);
}

}  // namespace qvasm16
