// data_layout.cpp: the data and layout directives: EQU (a numeric
// constant), ORG (the location counter forward), DB, DW and DD (items read
// from the line), DUP (one repeated byte, straight into the image), the
// alignments .EVEN, .PARA and .PAGE, and STRUCT with its instances (ST).
//
// Each directive advances the location counter itself, alike in both
// passes. DB, DW, DD, ST and the alignments place their bytes in
// statement_buffer (the driver moves them into the image in pass 2); ORG
// and DUP write into the image directly.
//
// Entry points: do_equ, do_org, emit_db, emit_dw, emit_dd, emit_dup,
// align_location, define_struct, emit_struct_instance.
#include "data_layout.h"

#include <cstring>

#include "encoder.h"
#include "errors.h"
#include "expressions.h"
#include "library.h"
#include "messages.h"
#include "mnemonic_table.h"
#include "operands.h"
#include "output.h"
#include "source.h"
#include "splitter.h"
#include "state.h"
#include "symbols.h"

namespace qvasm16 {

namespace {

constexpr uint8_t NOP = 0x90;
constexpr uint32_t LARGEST_COUNT = 0xFFFF;  // a DUP count or an ORG address

bool final_pass() { return pass.current_pass == 2; }

void count_bytes(uint32_t count) {
    pass.location_counter = static_cast<uint16_t>(pass.location_counter + count);
}

// Looks up the line's label: true with current_symbol on it.
bool find_line_label() {
    if (fields.label_field[0] == 0) return false;
    std::strcpy(symbols.lookup_text, fields.label_field);
    find_symbol();
    return operands.found_flag == FOUND && symbols.current_symbol >= PREDEFINED_SYMBOLS;
}

// Pass 1: the line's label becomes a data label.
void make_label_data() {
    if (final_pass() || !find_line_label()) return;
    symbols.type[symbols.current_symbol] = CLASS_MEM;
}

// The value a symbol item gives: an external is placed at its first use.
uint32_t symbol_item_value() {
    if (symbols.attributes[symbols.current_symbol] & ATTR_EXTERNAL) return place_external();
    return symbol_value();
}

// ---- EQU ----

// X EQU OFFSET NAME in pass 1: the address of a label already defined;
// false (28h) for a name not yet defined or no label.
bool pass1_offset(uint32_t* value) {
    fields.token_cursor = fields.operand_start;
    if (!next_token() || !next_token()) return false;
    // An override before the name was counted when the operand was classified.
    const char* name = operands.token_buffer;
    if (name[0] != 0 && name[1] == 'S' && name[2] == ':') name += 3;
    std::strcpy(symbols.lookup_text, name);
    find_symbol();
    if (operands.found_flag != FOUND || !(symbol_class() & (CLASS_NEAR | CLASS_MEM))) return false;
    if (symbols.attributes[symbols.current_symbol] & ATTR_EXTERNAL) return false;
    *value = symbol_value() & 0xFFFF;
    return true;
}

}  // namespace

void do_equ() {
    if (fields.label_field[0] == 0) {
        if (final_pass()) report_error(MSG_OPERAND_EXPECTED);
        return;
    }
    if (final_pass()) return;
    uint32_t value = operands.op1_value;
    uint16_t type = operands.op1_type;
    if (fields.operand1_field[0] == '$') {
        value = pass.location_counter;
        type = CLASS_FORWARD;
    } else if (equal_nocase(fields.operand1_field, "OFFSET")) {
        if (!pass1_offset(&value)) {
            report_error(MSG_FORWARD_REFERENCE);
            return;
        }
        type = CLASS_IMM;
    } else if (type == CLASS_FORWARD || line.stand_in_used) {
        report_error(MSG_FORWARD_REFERENCE);
        return;
    }
    if (!find_line_label()) return;
    symbols.value[symbols.current_symbol] = value;
    symbols.type[symbols.current_symbol] = type;
    symbols.attributes[symbols.current_symbol] |= ATTR_EQU;
}

// ---- ORG ----

void do_org() {
    if (final_pass())
        for (uint16_t i = 0; i < line.statement_length; ++i) put_output_byte(statement_buffer[i]);
    line.statement_length = 0;
    uint32_t target = operands.op1_value;
    if (target == 0 && pass.location_counter == COM_ORIGIN) {
        pass.location_counter = 0;
        return;
    }
    if (target < pass.location_counter || target > LARGEST_COUNT) {
        report_error(MSG_FORWARD_ONLY);
        return;
    }
    if (final_pass())
        for (uint32_t at = pass.location_counter; at < target; ++at) put_output_byte(NOP);
    pass.location_counter = static_cast<uint16_t>(target);
}

// ---- DB, DW, DD ----

namespace {

// The item sizes of DB, DW and DD and what each accepts.
enum class ItemSize : uint8_t { BYTE = 1, WORD = 2, DWORD = 4 };

bool value_fits(ItemSize size, uint32_t value, uint16_t type, bool from_symbol) {
    switch (size) {
        case ItemSize::BYTE: {
            if (!from_symbol) return (type & CLASS_IMM8) != 0;
            int16_t low = static_cast<int16_t>(value & 0xFFFF);
            return low >= -128 && low <= 255;
        }
        case ItemSize::WORD: return (value >> 16) == 0;
        case ItemSize::DWORD: return true;
    }
    return false;
}

void emit_item(ItemSize size, uint32_t value) {
    emit_byte(static_cast<uint8_t>(value));
    if (size == ItemSize::BYTE) return;
    emit_byte(static_cast<uint8_t>(value >> 8));
    if (size == ItemSize::WORD) return;
    emit_word(static_cast<uint16_t>(value >> 16));
}

void emit_checked(ItemSize size, uint32_t value, uint16_t type, bool from_symbol) {
    if (value_fits(size, value, type, from_symbol))
        emit_item(size, value);
    else
        report_error(MSG_IMPROPER_SYMBOL, true);
}

// A quoted text: one item per character up to the closing quote.
void emit_text(ItemSize size, const char* token) {
    char quote = token[0];
    const char* at = token + 1;
    for (; *at && *at != quote; ++at) emit_item(size, static_cast<uint8_t>(*at));
    if (*at == quote && at[1] != 0) report_error(MSG_SYNTAX, true);
}

void emit_data(ItemSize size) {
    make_label_data();
    uint16_t first = line.statement_length;
    operands.classifying_op1 = 0;
    fields.token_cursor = fields.operand_start;
    while (next_token()) {
        char item[FIELD_SIZE];
        std::strcpy(item, operands.token_buffer);
        if (item[0] == ';') break;
        std::strcpy(symbols.lookup_text, item);
        find_symbol();
        if (operands.found_flag == FOUND) {
            // An external's address is no byte: refused alike in both passes
            // (its pass-1 value 0 would fit and move the counter).
            bool external = symbols.attributes[symbols.current_symbol] & ATTR_EXTERNAL;
            if (external && size == ItemSize::BYTE)
                report_error(MSG_TYPE_ILLEGAL);
            else
                emit_checked(size, symbol_item_value(), 0, true);
            continue;
        }
        std::strcpy(symbols.lookup_text, item);
        if (parse_number()) {
            emit_checked(size, operands.number_value, operands.number_type, false);
            continue;
        }
        std::strcpy(symbols.lookup_text, item);
        if (eval_expression()) {
            emit_checked(size, operands.number_value, operands.number_type, false);
            continue;
        }
        if ((item[0] == '"' || item[0] == '\'') && size != ItemSize::DWORD) {
            emit_text(size, item);
            continue;
        }
        std::strcpy(symbols.lookup_text, item);
        if (size != ItemSize::BYTE && equal_nocase(item, "OFFSET") && eval_offset()) {
            emit_item(size, operands.number_value & 0xFFFF);
            continue;
        }
        report_error(MSG_IMPROPER_SYMBOL, true);
    }
    count_bytes(static_cast<uint16_t>(line.statement_length - first));
}

}  // namespace

void emit_db() { emit_data(ItemSize::BYTE); }
void emit_dw() { emit_data(ItemSize::WORD); }
void emit_dd() { emit_data(ItemSize::DWORD); }

// ---- DUP and the alignments ----

void emit_dup() {
    make_label_data();
    uint32_t count = operands.op1_value;
    uint8_t value = 0;
    if (operands.op2_type != CLASS_NONE) {
        if (!(operands.op2_type & CLASS_IMM8)) {
            report_error(MSG_DUP_VALUE, true);
            return;
        }
        value = static_cast<uint8_t>(operands.op2_value);
    }
    if (count > LARGEST_COUNT) {
        report_error(MSG_DUP_VALUE, true);
        return;
    }
    // The listing shows where the bytes began (not for a DUP that placed none).
    line.dup_line = 1;
    if (final_pass()) {
        if (fields.operand2_field[0] == '?') {
            run.undefined_dup_tail = 1;
        } else if (count == 0) {
            line.dup_line = 0;
            report_error(MSG_DUP_VALUE);
            return;
        } else {
            for (uint32_t i = 0; i < count; ++i) put_output_byte(value);
        }
    }
    count_bytes(count);
}

void align_location(uint16_t boundary) {
    uint16_t rest = static_cast<uint16_t>(pass.location_counter & (boundary - 1));
    if (rest == 0) return;
    uint16_t padding = static_cast<uint16_t>(boundary - rest);
    for (uint16_t i = 0; i < padding; ++i) emit_byte(NOP);
    count_bytes(padding);
}

// ---- STRUCT and ST ----

namespace {

struct MemberType {
    const char* name;
    uint32_t size;
};

constexpr MemberType member_types[] = {
    {"BYTE", 1}, {"WORD", 2}, {"DWORD", 4}, {"FWORD", 6}, {"QWORD", 8},
};

// The size of a member line (its mnemonic field and operand); false: 1Dh
// or 55h reported.
bool member_size(uint32_t* size) {
    for (const MemberType& type : member_types) {
        if (equal_nocase(fields.mnemonic_field, type.name)) {
            *size = type.size;
            return true;
        }
    }
    if (equal_nocase(fields.mnemonic_field, "DUP")) {
        std::strcpy(symbols.lookup_text, fields.operand1_field);
        if (parse_number()) {
            if (operands.number_value > LARGEST_COUNT) {
                report_error(MSG_DUP_VALUE);
                return false;
            }
            *size = operands.number_value;
            return true;
        }
    }
    report_error(MSG_UNKNOWN_TYPE);
    return false;
}

// One member line of pass 1: ".label" with the member's size.
void add_member(uint32_t* struct_size, uint16_t* member_count) {
    if (fields.label_field[0] == 0) {
        report_error(MSG_OPERAND_EXPECTED);
        return;
    }
    uint32_t size = 0;
    if (!member_size(&size)) return;
    char name[FIELD_SIZE + 1] = ".";
    std::strcpy(name + 1, fields.label_field);
    if (!add_symbol(name, size, 0, 0)) return;
    *struct_size += size;
    ++*member_count;
}

}  // namespace

void define_struct() {
    int structure = -1;
    if (!final_pass()) {
        if (find_line_label()) {
            structure = symbols.current_symbol;
            symbols.attributes[structure] = ATTR_STRUCT;
        } else {
            report_error(MSG_STRUCTURE);
        }
    }
    uint32_t struct_size = 0;
    uint16_t member_count = 0;
    for (;;) {
        if (!read_source_line()) {
            // The members read so far stay; the driver then ends the file.
            report_error(MSG_END_OF_FILE_BEFORE_END);
            break;
        }
        split_line();
        if (equal_nocase(fields.mnemonic_field, "ENDS")) break;
        if (final_pass() || pass.line_buffer[0] == ';') continue;
        add_member(&struct_size, &member_count);
    }
    if (structure >= 0) {
        symbols.value[structure] = struct_size;
        symbols.type[structure] = member_count;
    }
}

namespace {

// The bytes of one member of `size` bytes, from the next token of a USES
// list (none: zeros).
void emit_member_value(uint32_t size, bool with_values) {
    uint32_t emitted = 0;
    auto emit = [&](uint8_t byte) {
        // Beyond the image limit the run ends when the line is flushed.
        if (line.statement_length < IMAGE_LIMIT) emit_byte(byte);
        ++emitted;
    };
    if (with_values && next_token()) {
        char token[FIELD_SIZE];
        std::strcpy(token, operands.token_buffer);
        if (token[0] == '"') {
            for (const char* at = token + 1; *at && *at != '"' && emitted < size; ++at) emit(static_cast<uint8_t>(*at));
        } else {
            std::strcpy(symbols.lookup_text, token);
            classify_operand();
            uint32_t value = operands.expr_value;
            while (emitted < size) emit(static_cast<uint8_t>(value >> (8 * (emitted % 4))));
        }
    }
    while (emitted < size) emit(0);
}

// Pass 1: the member label "I.X" at the location counter, a data label.
void define_member_label(const char* instance, const char* member) {
    if (std::strlen(instance) + std::strlen(member) > FIELD_SIZE - 1) {
        report_error(MSG_STRUCTURE);
        return;
    }
    char saved[FIELD_SIZE];
    std::strcpy(saved, fields.label_field);
    std::strcpy(fields.label_field, instance);
    std::strcat(fields.label_field, member);
    uint16_t before = symbols.symbol_count;
    define_label();
    if (symbols.symbol_count != before) symbols.type[symbols.current_symbol] = CLASS_MEM;
    std::strcpy(fields.label_field, saved);
}

}  // namespace

void emit_struct_instance() {
    std::strcpy(symbols.lookup_text, fields.operand1_field);
    uint16_t position = find_symbol();
    uint16_t structure = symbols.current_symbol;
    if (operands.found_flag != FOUND || symbols.attributes[structure] != ATTR_STRUCT) {
        report_error(MSG_STRUCTURE);
        return;
    }
    bool with_values = equal_nocase(fields.operand2_field, "USES");
    uint16_t members = symbols.type[structure];
    char instance[FIELD_SIZE];
    std::strcpy(instance, fields.label_field);
    // The members are the names that follow the structure's name.
    const char* member = symbols.names + position;
    for (uint16_t i = 0; i < members; ++i) {
        member += std::strlen(member) + 1;
        uint16_t index = static_cast<uint16_t>(structure + 1 + i);
        if (*member == 0 || index >= symbols.symbol_count) break;
        uint32_t size = symbols.value[index];
        if (!final_pass() && instance[0] != 0) define_member_label(instance, member);
        count_bytes(size);
        emit_member_value(size, with_values);
    }
}

}  // namespace qvasm16
