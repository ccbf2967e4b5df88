// memory_operands.cpp: the memory-operand parser, segment overrides and the
// classes of immediates.
//
// Entry points: parse_memory_operand (the last step of evaluate_operand),
// apply_segment_override (called on each statement operand and by OFFSET)
// and classify_immediate.
//
// A memory operand is split into terms ([BX+SI+5] gives [BX], [SI] and 5;
// VAR[DI] gives VAR and [DI]; [EBX+ESI*4-8] gives [EBX], [ESI], [*4] and -8),
// each term is evaluated through evaluate_operand (handed in by it) with the memory parser
// switched off, and the registers, constants and labels found are combined
// into the r/m code or the SIB material and the displacement (see
// memory_operands.h for what the encoder reads).
#include "memory_operands.h"

#include <cstdio>
#include <cstring>

#include "code_buffer.h"
#include "errors.h"
#include "literals.h"
#include "messages.h"
#include "mnemonic_table.h"
#include "omf.h"
#include "platform.h"
#include "state.h"
#include "struct_operands.h"
#include "symbols.h"

namespace {

constexpr uint16_t CPU_386_OR_LATER = CPU_386 | CPU_386P | CPU_486 | CPU_586;
constexpr int64_t FORWARD_LABEL_VALUE = 0x100;  // a label's stand-in in pass 1
constexpr uint16_t ESP_NUMBER = 4;
constexpr uint16_t LONE_ESP_RM_CODE = 0x24;  // SIB: no index, base ESP
constexpr int MAX_REGISTERS = 3;             // more are an error anyway

// One term being collected; `overflow` is set when it did not fit.
struct MemoryTerm {
    char text[MEMORY_TERM_SIZE];
    int length;
    bool overflow;
};

// The state of one parse: registers in the order named, the sum of the
// constant and label terms, the accumulated class.
struct MemoryParse {
    int64_t values[MAX_REGISTERS];  // r/m code or register number of each
    bool is32[MAX_REGISTERS];       // a 32-bit register-indirect form
    int register_count;
    bool bp_seen;        // [BP] or [EBP] named
    bool scale_written;  // a [*n] term in this operand
    OperandClass accumulated;
    int64_t sum;
    MemoryTermEvaluator evaluate_term;  // the operand evaluator, for each term
    ValueRef ref;                       // the label or external among the terms (the first one)
};

void append_term_char(MemoryTerm* term, char c) {
    if (term->length >= MEMORY_TERM_SIZE - 1) {
        term->overflow = true;
        return;
    }
    term->text[term->length++] = c;
    term->text[term->length] = '\0';
}

bool is_term_delimiter(char c) {
    return c == '[' || c == ']' || c == '+' || c == '-' || c == '*' || c == '(' || c == ')';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_word_char(char c) { return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Collects the next term of `text` at `*pos` into `term`. False when the text
// has no further term.
bool next_memory_term(const char* text, size_t* pos, bool first, MemoryTerm* term) {
    term->length = 0;
    term->text[0] = '\0';
    term->overflow = false;
    size_t p = *pos;
    const size_t start = p;

    if (first) {
        if (text[p] == '\0') return false;
        if (text[p] == '-' && text[p + 1] == '[') {
            append_term_char(term, '-');
            append_term_char(term, '[');
            p += 2;
        } else if (text[p] == '+' || text[p] == '-' || text[p] == '[') {
            append_term_char(term, text[p++]);
        }
    } else {
        if (text[p] == ']' || text[p] == '+') p++;
        if (text[p] == '\0') {
            *pos = p;
            return false;
        }
        if (text[p] == '[') {
            append_term_char(term, text[p++]);
        } else {
            append_term_char(term, '[');
            if (text[p] == '-' && text[p + 1] == '[') {
                append_term_char(term, '[');
                p += 2;
            } else if (text[p] == '-' || text[p] == '+' || text[p] == '*') {
                append_term_char(term, text[p++]);
            }
        }
    }

    // Copy up to the next delimiter; a parenthesised group, "->" and a sign
    // right after "[" stay in the term.
    int depth = 0;
    while (text[p] != '\0') {
        const char c = text[p];
        if (depth > 0) {
            if (c == '(') depth++;
            if (c == ')') depth--;
            append_term_char(term, c);
            p++;
            continue;
        }
        if (c == '(') {
            depth++;
            append_term_char(term, c);
            p++;
            continue;
        }
        if (c == '-' && text[p + 1] == '>') {
            append_term_char(term, '-');
            append_term_char(term, '>');
            p += 2;
            continue;
        }
        if (c == '-' && p > 0 && text[p - 1] == '[') {
            append_term_char(term, c);
            p++;
            continue;
        }
        if (is_term_delimiter(c)) break;
        append_term_char(term, c);
        p++;
    }
    // A stray ")" that no rule consumes would stop the walk: it becomes a term.
    if (p == start && text[p] != '\0') append_term_char(term, text[p++]);
    *pos = p;

    if (term->text[0] == '[') {
        append_term_char(term, ']');
        const char c = term->text[1];
        if (!term->overflow && (is_digit(c) || c == '-' || c == '(')) {
            // "[5]", "[-2]", "[(2*3)]": a constant or an expression.
            term->length -= 2;
            memmove(term->text, term->text + 1, term->length);
            term->text[term->length] = '\0';
        }
    }
    return true;
}

// Sets sib_scale for "[*1]", "[*2]", "[*4]" and "[*8]"; false for any other
// text. An operand has one scaled index: a second scale is 22h.
bool read_scale_term(const char* term, MemoryParse* parse) {
    if (term[0] != '[' || term[1] != '*' || term[3] != ']' || term[4] != '\0') return false;
    switch (term[2]) {
        case '1': line_state.sib_scale = 0; break;
        case '2': line_state.sib_scale = 1; break;
        case '4': line_state.sib_scale = 2; break;
        case '8': line_state.sib_scale = 3; break;
        default: return false;
    }
    if (parse->scale_written) report_error(PASS_SEL_FINAL | ERR_SYNTAX);
    parse->scale_written = true;
    return true;
}

void add_term_ref(MemoryParse* parse, ValueRef ref) {
    if (parse->ref.kind == REF_NONE) parse->ref = ref;
}

void add_constant_term(MemoryParse* parse, OperandClass type, int64_t value, ValueRef ref) {
    add_term_ref(parse, ref);
    run_state.disp_type |= type;
    run_state.disp_value += value;
    parse->sum += value;
    parse->accumulated |= CLASS_MEM;
}

void add_label_term(MemoryParse* parse, int64_t value, ValueRef ref) {
    add_term_ref(parse, ref);
    const int64_t address = run_state.current_pass == PASS_1 ? FORWARD_LABEL_VALUE : value;
    run_state.disp_type |= CLASS_MEM;
    run_state.disp_value += address;
    parse->sum += address;
    parse->accumulated |= CLASS_MEM;
}

void add_register_term(MemoryParse* parse, OperandClass type, int64_t value) {
    const bool is32 = (type & CLASS_32) != 0;
    if ((!is32 && value == 6) || (is32 && value == 5)) parse->bp_seen = true;
    if (parse->register_count < MAX_REGISTERS) {
        parse->values[parse->register_count] = value;
        parse->is32[parse->register_count] = is32;
    }
    parse->register_count++;
    parse->accumulated |= CLASS_RM | (type & CLASS_32);
}

// A name that is no symbol, no number and no structure member: a label not
// defined yet in pass 1, error 21h in the final pass.
bool add_undefined_term(MemoryParse* parse, const char* term) {
    if (run_state.current_pass == PASS_1) {
        run_state.disp_value += FORWARD_LABEL_VALUE;
        parse->sum += FORWARD_LABEL_VALUE;
        run_state.disp_type |= CLASS_MEM;
        parse->accumulated |= CLASS_MEM;
        return true;
    }
    report_error(PASS_SEL_FINAL | ERR_SYMBOL_NOT_DEFINED);
    // The name completes the message on the console (not in the listing).
    if (pass_state.cond_stack[pass_state.cond_depth] != 0) platform_console_out(term);
    run_state.expr_type = CLASS_MEM | CLASS_NEAR;
    return false;
}

// Evaluates one term; false ends the parse (an undefined name in the final pass).
bool add_memory_term(MemoryParse* parse, char* term) {
    if (read_scale_term(term, parse)) return true;
    if (term[0] == '-' && term[1] == '\0') {
        report_error(ERR_SYNTAX);
        return true;
    }

    run_state.memory_parse_allowed = false;
    const bool evaluated = parse->evaluate_term(term);
    run_state.memory_parse_allowed = true;
    if (evaluated) {
        if (run_state.expr_type & (CLASS_IMM | CLASS_IMM8)) {
            add_constant_term(parse, run_state.expr_type, run_state.expr_value, run_state.expr_ref);
        } else if (run_state.expr_type & CLASS_RM) {
            add_register_term(parse, run_state.expr_type, run_state.expr_value);
        } else if (run_state.expr_type & CLASS_MEM) {
            add_label_term(parse, run_state.expr_value, run_state.expr_ref);
        }
        return true;
    }

    // "[VAR]", "[AX]": the name inside the brackets.
    if (term[0] == '[') {
        const size_t length = strlen(term);
        memmove(term, term + 1, length - 2);
        term[length - 2] = '\0';
    }
    if (find_symbol(term)) {
        const SymbolEntry& symbol = symbol_state.symbol_table[symbol_state.found_symbol];
        if (symbol.type & (CLASS_IMM | CLASS_IMM8)) {
            add_constant_term(parse, symbol.type, symbol.value, ValueRef{});
            return true;
        }
        if (symbol.type & CLASS_RM) {
            // A general register cannot address memory in 16-bit code ([AX], [CL]).
            if (symbol.value >= 0xC0 && !(symbol.type & CLASS_32))
                report_error(PASS_SEL_FINAL | ERR_INDEX_OR_BASE);
            add_register_term(parse, symbol.type, symbol.value);
            return true;
        }
        if (symbol.type & CLASS_MEM) {
            add_label_term(parse, symbol.value, symbol_value_ref(symbol_state.found_symbol));
            return true;
        }
        return add_undefined_term(parse, term);
    }
    if (evaluate_struct_member(term)) {
        add_constant_term(parse, run_state.expr_type, run_state.expr_value, ValueRef{});
        return true;
    }
    return add_undefined_term(parse, term);
}

// The r/m code of a 16-bit register combination, or -1.
int rm_code_16(const MemoryParse* parse) {
    if (parse->register_count > 2) return -1;
    bool bx = false, bp = false, si = false, di = false;
    for (int i = 0; i < parse->register_count; i++) {
        bool* seen = nullptr;
        switch (parse->values[i]) {
            case 4: seen = &si; break;
            case 5: seen = &di; break;
            case 6: seen = &bp; break;
            case 7: seen = &bx; break;
            default: return -1;
        }
        if (parse->is32[i] || *seen) return -1;
        *seen = true;
    }
    if (parse->register_count == 1) return static_cast<int>(parse->values[0]);
    if (bx && si) return 0;
    if (bx && di) return 1;
    if (bp && si) return 2;
    if (bp && di) return 3;
    return -1;
}

// rm_code of 32-bit addressing: the first register is the base and the
// second the index, but ESP, which cannot be an index, always goes into the
// base. False for a combination that has no encoding.
bool set_rm_code_32(const MemoryParse* parse) {
    const int count = parse->register_count;
    if (count > 2) return false;
    for (int i = 0; i < count; i++) {
        if (!parse->is32[i] || parse->values[i] < 0 || parse->values[i] > 7) return false;
    }
    const uint16_t first = static_cast<uint16_t>(parse->values[0]);
    if (count == 1) {
        if (first != ESP_NUMBER) {
            line_state.rm_code = first;
            return true;
        }
        if (parse->scale_written && line_state.sib_scale != 0) return false;
        line_state.rm_code = LONE_ESP_RM_CODE;
        return true;
    }
    const uint16_t second = static_cast<uint16_t>(parse->values[1]);
    if (first == ESP_NUMBER && second == ESP_NUMBER) return false;
    if (second == ESP_NUMBER) {
        line_state.rm_code = static_cast<uint16_t>(ESP_NUMBER << 8 | first);
    } else {
        line_state.rm_code = static_cast<uint16_t>(first << 8 | second);
    }
    return true;
}

bool fits_signed_byte(int64_t value) { return value >= -128 && value <= 127; }

// Whether a BP or SI/DI-with-BP form needs no displacement: none was given
// and no label took part (a label keeps its word in both passes, even when
// its address is 0).
bool no_displacement(const MemoryParse* parse) {
    return run_state.disp_value == 0 && !(run_state.disp_type & CLASS_MEM) && !parse->bp_seen;
}

}  // namespace

bool parse_memory_operand(const char* text, MemoryTermEvaluator evaluate_term) {
    if (strcmp(run_state.token_fields[1], "ST") == 0) return true;

    run_state.disp_value = 0;
    run_state.disp_type = CLASS_NONE;
    run_state.disp_ref = ValueRef{};
    MemoryParse parse{};
    parse.evaluate_term = evaluate_term;
    MemoryTerm term;
    size_t pos = 0;
    bool first = true;
    while (next_memory_term(text, &pos, first, &term)) {
        first = false;
        if (term.overflow) {
            report_error(PASS_SEL_FINAL | ERR_SYNTAX);
            run_state.expr_type = CLASS_MEM | CLASS_NEAR;
            return false;
        }
        if (!add_memory_term(&parse, term.text)) return false;
    }

    run_state.expr_value = parse.sum;
    if (parse.register_count == 0) {
        // A direct address: the sum is the address.
        run_state.disp_type = CLASS_NONE;
        run_state.disp_value = 0;
        run_state.expr_type = parse.accumulated;
        run_state.expr_ref = parse.ref;
        return true;
    }
    run_state.disp_ref = parse.ref;

    if (no_displacement(&parse)) {
        run_state.disp_type = CLASS_NONE;
    } else {
        run_state.disp_type |= CLASS_IMM;
        if (fits_signed_byte(run_state.disp_value) && !(run_state.disp_type & CLASS_MEM))
            run_state.disp_type |= CLASS_IMM8;
    }

    run_state.expr_type = parse.accumulated & ~CLASS_MEM;
    if (parse.accumulated & CLASS_32) {
        run_state.expr_value = 4;
        line_state.mem_reg_count = static_cast<uint16_t>(parse.register_count);
        if (!set_rm_code_32(&parse)) {
            // Encoded as [EAX], so that both passes give the same size.
            report_error(PASS_SEL_FINAL | ERR_INDEX_OR_BASE);
            line_state.rm_code = 0;
            line_state.mem_reg_count = 1;
            line_state.sib_scale = 0;
        }
    } else {
        int rm = rm_code_16(&parse);
        if (rm < 0) {
            report_error(PASS_SEL_FINAL | ERR_INDEX_OR_BASE);
            rm = 0;
        }
        run_state.expr_value = rm;
        line_state.mem_reg_count = 0;
        if ((rm == 2 || rm == 3) && run_state.disp_value == 0 && !(run_state.disp_type & CLASS_MEM)) {
            // [BP+SI] and [BP+DI] need no displacement byte.
            run_state.disp_type = CLASS_NONE;
            return true;
        }
    }

    if (run_state.disp_type != CLASS_NONE) {
        run_state.disp_type = (run_state.disp_type & ~(CLASS_SIMM8 | CLASS_NONE | CLASS_IMM | CLASS_IMM8)) |
                              classify_immediate(run_state.disp_value);
    }
    return true;
}

bool apply_segment_override(char* field) {
    if (field[0] == '\0' || field[1] != 'S' || field[2] != ':') return false;
    uint8_t prefix;
    switch (field[0]) {
        case 'C': prefix = 0x2E; break;
        case 'D': prefix = 0x3E; break;
        case 'E': prefix = 0x26; break;
        case 'S': prefix = 0x36; break;
        case 'F':
        case 'G':
            if (!(pass_switches.cpu_mask & CPU_386_OR_LATER)) {
                report_error(ERR_NEEDS_386);
                return false;
            }
            prefix = field[0] == 'F' ? 0x64 : 0x65;
            break;
        default: report_error(PASS_SEL_FINAL | ERR_OVERRIDE_LENGTH); return false;
    }

    if (prefix == 0x3E && field[3] == '[') {
        // DS: names the default segment unless BP, EBP or ESP is the base.
        bool stack_base = false;
        size_t p = 4;
        while (field[p] != '\0' && field[p] != ']') {
            if (!is_word_char(field[p])) {
                p++;
                continue;
            }
            const size_t word = p;
            while (is_word_char(field[p])) p++;
            const size_t length = p - word;
            if ((length == 2 && strncmp(field + word, "BP", 2) == 0) ||
                (length == 3 && strncmp(field + word, "EBP", 3) == 0) ||
                (length == 3 && strncmp(field + word, "ESP", 3) == 0)) {
                stack_base = true;
            }
        }
        if (!stack_base) report_error(ERROR_DIAGNOSTIC | PASS_SEL_FINAL | ERR_DS_OVERRIDE);
    }

    emit_byte(prefix);
    *pass_switches.current_counter += 1;
    memmove(field, field + 3, strlen(field + 3) + 1);
    return true;
}
