// operands.cpp: the operand classifier: one operand text to an
// OperandClass word, a value and a register code; memory operands made of
// registers, constants and labels joined by '+' and '-'; a statement's
// operand 1 with its segment override taken off (the encoder emits it).
//
// classify_operand tries, in order: empty, character constant, LOW/HIGH,
// symbol, number, expression, OFFSET, SIZEOF, and last the memory operand.
// Only predefined symbols write expr_reg: a constant operand keeps the
// register code of the operand before it, which the encoder relies on.
#include "operands.h"

#include <cstring>

#include "console.h"
#include "encoder.h"
#include "errors.h"
#include "expressions.h"
#include "library.h"
#include "messages.h"
#include "mnemonic_table.h"
#include "splitter.h"
#include "state.h"
#include "symbols.h"

namespace qvasm16 {

namespace {

constexpr uint32_t FORWARD_STAND_IN = 0x100;  // a name not yet defined, in pass 1: a word displacement
constexpr uint16_t ADDRESS_CLASSES = CLASS_MEM | CLASS_IMM8 | CLASS_IMM | CLASS_SIMM8;  // LOW and HIGH take these
constexpr uint16_t CLASS_BYTE_VALUE = CLASS_IMM8 | CLASS_IMM;

// The register-set bits of the memory forms: bit n for r/m code n
// ([SI] 10h, [DI] 20h, [BP] 40h, [BX] 80h) and the r/m code of each pair.
struct RegisterSet {
    uint8_t set;
    uint8_t rm;
};
constexpr RegisterSet register_sets[] = {
    {0x80, 7}, {0x40, 6}, {0x10, 4}, {0x20, 5}, {0x90, 0}, {0xA0, 1}, {0x50, 2}, {0x60, 3},
};
constexpr uint8_t SET_BP = 0x40;
constexpr uint8_t SET_BASE_LIMIT = 0x20;  // a repeated register in a set above this is a base register

void set_result(uint16_t type, uint32_t value) {
    operands.expr_type = type;
    operands.expr_value = value;
}

bool is_keyword(const char* text, const char* keyword) { return std::strcmp(text, keyword) == 0; }

// LOW or HIGH: the argument (operand 2's field while operand 1 is
// classified, else the next token) is classified in the keyword's place.
void classify_low_high(bool high) {
    char argument[FIELD_SIZE] = {};
    uint8_t first_operand = operands.classifying_op1;
    if (first_operand) {
        std::strcpy(argument, fields.operand2_field);
    } else if (next_token()) {
        std::strcpy(argument, operands.token_buffer);
    }
    std::strcpy(symbols.lookup_text, argument);
    operands.classifying_op1 = 0;  // the argument's own keywords read on from the line
    classify_operand();
    operands.classifying_op1 = first_operand;
    if (!(operands.expr_type & ADDRESS_CLASSES)) {
        report_error(MSG_TYPE_ILLEGAL, true);
    } else {
        uint32_t value = operands.expr_value;
        set_result(CLASS_BYTE_VALUE, high ? (value >> 8) & 0xFF : value & 0xFF);
    }
    operands.found_flag = FOUND;
}

// A whole-text symbol (step 5 of the classification).
bool classify_symbol() {
    find_symbol();
    if (operands.found_flag != FOUND) return false;
    uint16_t index = symbols.current_symbol;
    set_result(symbol_class(), symbol_value());
    if (index < PREDEFINED_SYMBOLS) {
        operands.expr_reg = symbol_regcode();
        // [BP] alone: r/m 6 needs a byte displacement of 0 (r/m 6 without one is a direct address).
        if (operands.memory_forms_allowed && std::strcmp(symbols.lookup_text, "[BP]") == 0) {
            line.disp_type = CLASS_IMM8;
            line.disp_value = 0;
        }
    } else if (symbols.attributes[index] & ATTR_EXTERNAL) {
        place_external();
    }
    operands.found_flag = FOUND;
    return true;
}

bool take_number(bool (*reader)()) {
    if (!reader()) return false;
    set_result(operands.number_type, operands.number_value);
    operands.found_flag = FOUND;
    return true;
}

// Reads the next term of a memory operand from `*cursor` into `term`
// (bounded by FIELD_SIZE); false when the text is used up.
bool read_term(const char** cursor, bool first, char* delimiter, char* term) {
    const char* p = *cursor;
    // A sign right after a ']' joins it as the delimiter ("[BX]+5" as "[BX+5]").
    if (*delimiter == ']' && (*p == '+' || *p == '-') && p[1] != 0) *delimiter = *p++;
    if (*p == 0) return false;
    size_t n = 0;
    auto put = [&](char c) {
        if (n < FIELD_SIZE - 2) term[n++] = c;  // room for the closing ']' and the NUL
    };
    if (!first && *p != '[') {
        put('[');
        if (*delimiter == '-') put('-');
    }
    if (*p == '[') {
        put(*p++);
        if (*p == '-') put(*p++);
    } else if (*p == '-' || *p == '+') {
        put(*p++);
    }
    while (*p && *p != '+' && *p != '-' && *p != '[' && *p != ']') put(*p++);
    *delimiter = *p;
    if (*p) ++p;
    term[n] = 0;
    *cursor = p;
    return true;
}

// Brackets a term as the memory forms are written: "[BX" becomes "[BX]",
// "[5]" and "[-2]" become 5 and -2.
void shape_term(char* term) {
    if (term[0] != '[') return;
    if ((term[1] >= '0' && term[1] <= '9') || term[1] == '-') {
        std::memmove(term, term + 1, std::strlen(term));
        return;
    }
    std::strcat(term, "]");
}

void strip_brackets(char* term) {
    if (term[0] != '[') return;
    size_t n = std::strlen(term);
    if (n >= 2 && term[n - 1] == ']') term[n - 1] = 0;
    std::memmove(term, term + 1, std::strlen(term));
}

// The keywords whose argument is the word after them.
bool takes_next_word(const char* text) {
    return std::strcmp(text, "LOW") == 0 || std::strcmp(text, "HIGH") == 0 || std::strcmp(text, "OFFSET") == 0 ||
           std::strcmp(text, "SIZEOF") == 0;
}

}  // namespace

void classify_operand() {
    char* text = symbols.lookup_text;
    if (text[0] == 0) {
        operands.expr_type = CLASS_NONE;
        operands.found_flag = NOT_FOUND;
        return;
    }
    uint32_t value = 0;
    if (parse_char_constant(&value)) {
        set_result(CLASS_BYTE_VALUE, value);
        return;
    }
    if (text[0] == '\'' || text[0] == '"') {
        operands.expr_type = CLASS_NONE;
        operands.found_flag = NOT_FOUND;
        return;
    }
    if (is_keyword(text, "LOW") || is_keyword(text, "HIGH")) {
        classify_low_high(text[0] == 'H');
        return;
    }
    if (classify_symbol()) return;
    if (take_number(parse_number)) return;
    if (take_number(eval_expression)) return;
    if (take_number(eval_offset)) return;
    if (take_number(eval_sizeof)) return;
    if (operands.memory_forms_allowed) {
        parse_memory_operand();
        return;
    }
    operands.found_flag = NOT_FOUND;
}

void classify_first_operand(bool take_override) {
    std::strcpy(symbols.lookup_text, fields.operand1_field);
    if (take_override) take_segment_override(symbols.lookup_text);
    operands.classifying_op1 = 1;
    classify_operand();
    operands.classifying_op1 = 0;
    if (takes_next_word(fields.operand1_field)) fields.operand2_field[0] = 0;
}

void parse_memory_operand() {
    char copy[FIELD_SIZE];
    std::strcpy(copy, symbols.lookup_text);
    uint16_t accumulated = 0;
    uint8_t register_set = 0;
    bool wide_register = false;
    uint32_t address = 0;
    int16_t displacement = 0;

    const char* cursor = copy;
    char delimiter = 0;
    char term[FIELD_SIZE];
    bool undefined = false;
    for (bool first = true; read_term(&cursor, first, &delimiter, term); first = false) {
        shape_term(term);
        if (std::strcmp(term, "-") == 0) {
            report_error(MSG_SYNTAX, true);
            continue;
        }
        std::strcpy(symbols.lookup_text, term);
        operands.memory_forms_allowed = 0;
        classify_operand();
        operands.memory_forms_allowed = 0xFF;
        if (operands.found_flag != FOUND) {
            // The same name without its brackets; a text without them was looked up already.
            bool bracketed = term[0] == '[';
            strip_brackets(term);
            std::strcpy(symbols.lookup_text, term);
            if (bracketed) classify_symbol();
            if (operands.found_flag != FOUND) {
                if (pass.current_pass == 2) {
                    report_error(MSG_SYMBOL_NOT_DEFINED);
                    print_string(term);
                    undefined = true;
                    break;
                }
                displacement = static_cast<int16_t>(displacement + FORWARD_STAND_IN);
                accumulated |= CLASS_FORWARD;
                line.stand_in_used = 1;
                continue;
            }
        }
        uint16_t type = operands.expr_type;
        uint32_t value = operands.expr_value;
        // A code label of the user's adds its address; NEAR, FAR and USES add nothing.
        bool code_label = symbols.current_symbol >= PREDEFINED_SYMBOLS && (type & (CLASS_NEAR | CLASS_FAR));
        if (type & (CLASS_IMM8 | CLASS_IMM)) {
            address += value;
            displacement = static_cast<int16_t>(displacement + value);
            accumulated |= CLASS_MEM;
        } else if (type & CLASS_RM) {
            if (type & CLASS_32) {
                // 32-bit registers address with their own rules; they stand only as whole operands.
                wide_register = true;
                accumulated |= CLASS_RM;
                continue;
            }
            uint8_t bit = static_cast<uint8_t>(1u << (value & 7));
            if (register_set & bit) report_error(register_set > SET_BASE_LIMIT ? MSG_MULTIPLE_BASE : MSG_MULTIPLE_INDEX, true);
            register_set |= bit;
            accumulated |= CLASS_RM;
        } else if ((type & CLASS_MEM) || code_label) {
            address += value;
            displacement = static_cast<int16_t>(displacement + value);
            accumulated |= CLASS_MEM;
        }
    }
    std::strcpy(symbols.lookup_text, copy);
    operands.found_flag = FOUND;
    operands.memory_forms_allowed = 0xFF;
    if (undefined) {
        set_result(CLASS_FORWARD, address & 0xFFFF);
        line.disp_type = CLASS_NONE;
        line.disp_value = 0;
        return;
    }
    operands.expr_value = address & 0xFFFF;
    if (register_set == 0 && !wide_register) {
        line.disp_type = CLASS_NONE;
        line.disp_value = 0;
        operands.expr_type = accumulated;
        return;
    }
    line.disp_value = displacement;
    if (displacement == 0) {
        line.disp_type = register_set == SET_BP ? CLASS_IMM8 : CLASS_NONE;
    } else {
        line.disp_type = (displacement >= -128 && displacement <= 127) ? CLASS_IMM8 : CLASS_IMM;
    }
    operands.expr_type = static_cast<uint16_t>(accumulated & ~CLASS_MEM);
    uint8_t rm = 0;
    bool known = false;
    for (const RegisterSet& form : register_sets) {
        if (form.set == register_set) {
            rm = form.rm;
            known = true;
        }
    }
    if (!known || wide_register) report_error(MSG_INDEX_OR_BASE, true);
    operands.expr_value = known && !wide_register ? rm : 0;
}

}  // namespace qvasm16
