// struct_operands.cpp: the operand forms that read the structure table:
// SIZEOF(type) and STRUCT->MEMBER. The operand evaluator, the memory-operand
// parser and the expression engine all ask for them.
//
// Entry points: evaluate_sizeof_form, evaluate_sizeof, evaluate_struct_member,
// find_struct_row.
#include "struct_operands.h"

#include <cstring>

#include "errors.h"
#include "literals.h"
#include "messages.h"
#include "state.h"

namespace {

constexpr int STRUCT_NAME_SIZE = sizeof(StructEntry::name);

// Copies `length` characters of `source` into a NUL-terminated name buffer;
// false when they do not fit (such a name matches no structure or member).
bool copy_name(char* name, const char* source, size_t length) {
    if (length >= static_cast<size_t>(STRUCT_NAME_SIZE)) return false;
    memcpy(name, source, length);
    name[length] = '\0';
    return true;
}

}  // namespace

int find_struct_row(const char* name) {
    int row = 0;
    while (row < symbol_state.struct_count) {
        if (strcmp(symbol_state.struct_table[row].name, name) == 0) return row;
        row += 1 + symbol_state.struct_table[row].count_or_offset;
    }
    return -1;
}

SizeofResult evaluate_sizeof_form(const char* text) {
    // The form begins with an 'S', after a '[' and a '-' when it has them.
    const char* first = text + (text[0] == '[');
    if (*first == '-') ++first;
    if (*first != 'S') return SizeofResult::NOT_SIZEOF;
    const size_t text_length = strlen(text);
    const char* p = text;
    if (text_length >= 2 && text[0] == '[' && text[text_length - 1] == ']') p++;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        p++;
    }
    if (strncmp(p, "SIZEOF(", 7) != 0) return SizeofResult::NOT_SIZEOF;
    p += 7;

    // The argument runs to the first ")", or to the end of the text without
    // its last character.
    const char* close = strchr(p, ')');
    size_t length = close != nullptr ? static_cast<size_t>(close - p) : strlen(p);
    if (close == nullptr && length > 0) length--;

    char argument[STRUCT_NAME_SIZE];
    int64_t size = 0;
    if (copy_name(argument, p, length)) {
        if (strcmp(argument, "BYTE") == 0)
            size = 1;
        else if (strcmp(argument, "WORD") == 0)
            size = 2;
        else if (strcmp(argument, "DWORD") == 0)
            size = 4;
        else if (strcmp(argument, "FWORD") == 0)
            size = 6;
        else if (strcmp(argument, "QWORD") == 0)
            size = 8;
        const int row = find_struct_row(argument);
        if (row >= 0) size = symbol_state.struct_table[row].size;
    }
    if (size == 0) {
        report_error(PASS_SEL_FINAL | ERR_NEEDS_SIZE);
        return SizeofResult::FAILED;
    }
    run_state.expr_value = negative ? -size : size;
    run_state.expr_type = classify_immediate(run_state.expr_value);
    return SizeofResult::TAKEN;
}

bool evaluate_sizeof(const char* text) { return evaluate_sizeof_form(text) == SizeofResult::TAKEN; }

bool evaluate_struct_member(const char* text) {
    const char* first_arrow = strstr(text, "->");
    if (first_arrow == nullptr) return false;
    const char* member = first_arrow + 2;
    for (const char* next = strstr(member, "->"); next != nullptr; next = strstr(member, "->")) {
        member = next + 2;
    }

    char struct_name[STRUCT_NAME_SIZE];
    const bool name_fits = copy_name(struct_name, text, static_cast<size_t>(first_arrow - text));
    bool found = false;
    run_state.expr_value = 0;
    int row = 0;
    while (name_fits && !found && row < symbol_state.struct_count) {
        const StructEntry& structure = symbol_state.struct_table[row];
        const int members = structure.count_or_offset;
        if (strcmp(structure.name, struct_name) == 0) {
            for (int i = 1; i <= members && row + i < symbol_state.struct_count; i++) {
                if (strcmp(symbol_state.struct_table[row + i].name, member) == 0) {
                    run_state.expr_value = symbol_state.struct_table[row + i].count_or_offset;
                    found = true;
                    break;
                }
            }
        }
        row += 1 + members;
    }
    run_state.expr_type = classify_immediate(run_state.expr_value);
    return found;
}
