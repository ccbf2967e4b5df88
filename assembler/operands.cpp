// operands.cpp: operand evaluation.
//
// Entry points: evaluate_operand, which every operand of every statement,
// directive and data item goes through, with expand_label_token and
// evaluate_directive_operand. The number readers, the expression engine, the
// library lookup, the structure forms and the memory-operand parser are
// steps called at their place in the fixed order of evaluate_operand.
#include "operands.h"

#include <cstring>

#include "errors.h"
#include "expression.h"
#include "keywords.h"
#include "library.h"
#include "literals.h"
#include "memory_operands.h"
#include "messages.h"
#include "omf.h"
#include "state.h"
#include "struct_operands.h"
#include "symbols.h"

namespace {

constexpr OperandClass UNKNOWN_OPERAND = CLASS_MEM | CLASS_NEAR;  // 1080h
constexpr OperandClass LOW_HIGH_ARGUMENT = CLASS_SIMM8 | CLASS_MEM | CLASS_IMM8 | CLASS_IMM;

// How one step of evaluate_operand ended: it took the text, it was not for
// this step (the next one tries), or it reported an error (the evaluation
// ends with false).
enum class Step { TAKEN, NOT_TAKEN, FAILED };

// The keyword code of `text`, field `field_index`'s code when it is that
// field's text.
Keyword keyword_of(const char* text, int field_index) {
    return text == run_state.token_fields[field_index] ? run_state.token_keywords[field_index]
                                                       : keyword_code(text);
}

bool is_part_keyword(Keyword k) { return k >= Keyword::LOW && k <= Keyword::HIGHB; }

// Drops the field at `index`: the fields behind it in use move down by one
// and the last of them is cleared.
void drop_token_field(int index) {
    for (int i = index; i + 1 < run_state.token_fields_used; ++i) {
        memcpy(run_state.token_fields[i], run_state.token_fields[i + 1],
               strlen(run_state.token_fields[i + 1]) + 1);
        run_state.token_keywords[i] = run_state.token_keywords[i + 1];
    }
    int last = run_state.token_fields_used > index ? run_state.token_fields_used - 1 : index;
    run_state.token_fields[last][0] = '\0';
    run_state.token_keywords[last] = Keyword::NONE;
    // The directives that read fields 2 and 3 again must know the keyword is gone.
    if (index < 8) line_state.operand_keyword_fields |= static_cast<uint8_t>(1u << index);
}

// LOW, LOWW, LOWB, HIGH and HIGHB of the argument in the next field.
bool evaluate_part_keyword(Keyword keyword, int field_index) {
    drop_token_field(field_index);
    run_state.offset_check_enabled = false;
    evaluate_operand(run_state.token_fields[field_index], field_index, false);
    run_state.offset_check_enabled = true;
    if (!(run_state.expr_type & LOW_HIGH_ARGUMENT)) {
        report_error(PASS_SEL_FINAL | ERR_TYPE_ILLEGAL);
        return false;
    }
    // A byte or the high part of an external's address has no fixup; the
    // low word of a label or an external is its offset.
    if (keyword != Keyword::LOWW) {
        refuse_external_byte(run_state.expr_ref);
        run_state.expr_ref = ValueRef{};
    }

    const int64_t v = run_state.expr_value;
    int64_t result = 0;
    switch (keyword) {
        case Keyword::LOWW: result = v & 0xFFFF; break;
        case Keyword::LOWB: result = v & 0xFF; break;
        case Keyword::LOW: result = v <= 0xFFFF ? v & 0xFF : v & 0xFFFF; break;
        case Keyword::HIGH: result = v <= 0xFFFF ? (v >> 8) & 0xFF : (v >> 16) & 0xFFFF; break;
        case Keyword::HIGHB: result = v <= 0xFFFF ? (v >> 8) & 0xFF : (v >> 24) & 0xFF; break;
        default: fail_internal("no byte-selecting keyword"); break;
    }
    run_state.expr_value = result;
    run_state.expr_type = CLASS_IMM8 | CLASS_IMM;
    return true;
}

// A TINY-model external stands for a library routine appended after the
// program. Its first use records the routine; later uses give its address.
void evaluate_library_external(SymbolEntry* symbol) {
    bool first_use = false;
    int routine = use_library_routine(symbol, &first_use);
    if (routine < 0) return;
    if (first_use) {
        run_state.expr_reg = symbol->reg_field;
        return;
    }
    run_state.expr_value = library_routine_address(routine);
}

// Step 8 of evaluate_operand: a symbol of the table.
bool evaluate_symbol(const char* text, int field_index) {
    if (!find_symbol(text)) return false;
    SymbolEntry* symbol = &symbol_state.symbol_table[symbol_state.found_symbol];
    run_state.expr_type = symbol->type;
    run_state.expr_value = symbol->value;
    run_state.expr_ref = symbol_value_ref(symbol_state.found_symbol);
    // In the object module an external can only be reached through the
    // linker: FAR calls and jumps to it take their direct form.
    if (run_state.expr_ref.kind == REF_EXTERNAL) run_state.expr_type |= CLASS_EXTERNAL;

    if (field_index > 0) {
        const char* field = run_state.token_fields[field_index];
        if (field[0] != '[') {
            // none of the forms below
        } else if (strcmp(field, "[BP]") == 0 || strcmp(field, "[EBP]") == 0) {
            // No encoding without a displacement: a displacement byte 0.
            run_state.disp_type = CLASS_SIMM8;
            run_state.disp_value = 0;
            run_state.disp_ref = ValueRef{};
        } else if (strcmp(field, "[ESP]") == 0) {
            line_state.rm_code = 0x24;
        }
    }

    if ((symbol->attr & ATTR_EXTERNAL) && object_state.memory_model == MODEL_TINY) {
        evaluate_library_external(symbol);
        return true;
    }
    run_state.expr_reg = symbol->reg_field;
    return true;
}

// OFFSET; NOT_TAKEN also when the argument is no symbol (in the final pass),
// which the later steps then try.
Step offset_step(int field_index, bool check_enabled) {
    if (!field_is(field_index, Keyword::OFFSET)) {
        run_state.expr_value = 0;
        return Step::NOT_TAKEN;
    }
    drop_token_field(field_index);
    char* argument = run_state.token_fields[field_index];
    apply_segment_override(argument);
    expand_label_token(argument);
    recode_token_field(field_index);

    if (pass_switches.pmode && check_enabled && field_index > 0 &&
        find_symbol(run_state.token_fields[field_index - 1])) {
        const OperandClass target = symbol_state.symbol_table[symbol_state.found_symbol].type;
        if ((target & CLASS_REG16) && !(target & CLASS_32) && find_symbol(argument) &&
            static_cast<uint64_t>(symbol_state.symbol_table[symbol_state.found_symbol].value) > 0xFFFF) {
            // MOV AX,OFFSET X with X above 64 KB.
            report_error(PASS_SEL_FINAL | ERR_ILLEGAL_SIZE);
        }
    }

    // A TINY-model external names a library routine: OFFSET gives its address
    // after the program, and its first use records it for linking.
    if (SymbolEntry* external = find_library_external(argument)) {
        bool first_use = false;
        int routine = use_library_routine(external, &first_use);
        run_state.expr_value = routine < 0 ? 0 : library_routine_address(routine);
        run_state.expr_type = CLASS_IMM;
        return Step::TAKEN;
    }

    if (run_state.current_pass == PASS_1) {
        // The argument need not be defined yet; the class is the same in both passes.
        run_state.expr_value = 0x100;
        run_state.expr_type = CLASS_IMM;
        return Step::TAKEN;
    }
    if (!find_symbol(argument)) {
        run_state.expr_value = 0;
        return Step::NOT_TAKEN;
    }
    const SymbolEntry& symbol = symbol_state.symbol_table[symbol_state.found_symbol];
    if (!(symbol.type & (CLASS_MEM | CLASS_NEAR))) {
        report_error(PASS_SEL_FINAL | ERR_TYPE_ILLEGAL);
        run_state.expr_value = 0;
        return Step::FAILED;
    }
    run_state.expr_value = symbol.value;
    run_state.expr_ref = symbol_value_ref(symbol_state.found_symbol);
    run_state.expr_type = CLASS_IMM;
    return Step::TAKEN;
}

// A term of a memory operand, as an operand of its own.
bool evaluate_memory_term(const char* term) { return evaluate_operand(term, 0, false); }

}  // namespace

bool evaluate_operand(const char* text, int field_index, bool data_context) {
    run_state.expr_value = 0;
    run_state.expr_type = CLASS_NONE;
    run_state.expr_ref = ValueRef{};
    if (text[0] == '\0') return false;

    if (text[0] == '$' && text[1] == '\0') {
        run_state.expr_value = *pass_switches.current_counter;
        run_state.expr_ref = location_value_ref();
        run_state.expr_type = CLASS_IMM;
        return true;
    }
    if (text[0] == '?' && text[1] == '\0') {
        run_state.expr_type = CLASS_SIMM8 | CLASS_IMM8 | CLASS_IMM;
        return true;
    }
    const bool quoted = text[0] == '\'' || text[0] == '"';
    if (!data_context && quoted && parse_char_literal(text)) return true;
    if (quoted) {
        // A text for the data definitions, or too long for a character constant.
        run_state.expr_type = CLASS_NONE;
        return true;
    }

    // The keywords that take the next field work on whole token fields, which
    // the terms of a memory operand (field 0) are not.
    if (field_index > 0) {
        const Keyword keyword = keyword_of(text, field_index);
        if (is_part_keyword(keyword)) return evaluate_part_keyword(keyword, field_index);
    }

    if (evaluate_symbol(text, field_index)) return true;
    if (parse_integer_literal(text)) return true;
    if (parse_real_literal(text)) return true;
    if (evaluate_paren_expression(text)) return true;

    if (field_index > 0 && field_is(field_index, Keyword::OFFSET)) {
        const Step offset = offset_step(field_index, run_state.offset_check_enabled);
        if (offset == Step::FAILED) return false;
        if (offset == Step::TAKEN) {
            if (evaluate_paren_expression(run_state.token_fields[field_index])) {
                report_error(PASS_SEL_FIRST | ERR_MATH_IN_OFFSET);
                return false;
            }
            return true;
        }
        // The argument now stands in the field: the later steps try it.
        text = run_state.token_fields[field_index];
    }

    const SizeofResult size = evaluate_sizeof_form(text);
    if (size != SizeofResult::NOT_SIZEOF) return size == SizeofResult::TAKEN;
    if (evaluate_struct_member(text)) return true;
    if (run_state.memory_parse_allowed && parse_memory_operand(text, evaluate_memory_term)) return true;

    run_state.expr_type = UNKNOWN_OPERAND;
    return false;
}

bool evaluate_directive_operand(int field, bool data_context) {
    if ((field == 2 || field == 3) && (line_state.operand_keyword_fields & (1u << field))) {
        run_state.expr_type = (field == 2) ? run_state.op1_type : run_state.op2_type;
        run_state.expr_value = (field == 2) ? run_state.op1_value : run_state.op2_value;
        run_state.expr_ref = (field == 2) ? run_state.op1_ref : run_state.op2_ref;
        return true;
    }
    return evaluate_operand(run_state.token_fields[field], field, data_context);
}

void expand_label_token(char* field) {
    if (strcmp(field, "@LABEL") == 0) {
        // last_generated_label is far shorter than a field.
        strcpy(field, pass_switches.last_generated_label);
    }
}
