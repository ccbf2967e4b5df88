// symbols.cpp: the symbol table: the predefined rows, the lookup by name
// without regard to case (a linear scan of the packed names), the
// definition of labels in pass 1 and the phase check of pass 2.
#include "symbols.h"

#include <cstring>

#include "console.h"
#include "errors.h"
#include "messages.h"
#include "state.h"

namespace qvasm16 {

// name, value, register code, class, attributes
const PredefinedSymbol predefined_symbols[64] = {
    {"AX", 0xC0, 0x00, 0x1A, 0},       {"EAX", 0xC0, 0x00, 0x81A, CPU_386},
    {"CX", 0xC1, 0x08, 0x18, 0},       {"ECX", 0xC1, 0x08, 0x818, CPU_386},
    {"DX", 0xC2, 0x10, 0x18, 0},       {"EDX", 0xC2, 0x10, 0x818, CPU_386},
    {"BX", 0xC3, 0x18, 0x18, 0},       {"EBX", 0xC3, 0x18, 0x818, CPU_386},
    {"SP", 0xC4, 0x20, 0x18, 0},       {"ESP", 0xC4, 0x20, 0x818, CPU_386},
    {"BP", 0xC5, 0x28, 0x18, 0},       {"EBP", 0xC5, 0x28, 0x818, CPU_386},
    {"SI", 0xC6, 0x30, 0x18, 0},       {"ESI", 0xC6, 0x30, 0x818, CPU_386},
    {"DI", 0xC7, 0x38, 0x18, 0},       {"EDI", 0xC7, 0x38, 0x818, CPU_386},
    {"AL", 0xC0, 0x00, 0x15, 0},       {"CL", 0xC1, 0x08, 0x4014, 0},
    {"DL", 0xC2, 0x10, 0x14, 0},       {"BL", 0xC3, 0x18, 0x14, 0},
    {"AH", 0xC4, 0x20, 0x14, 0},       {"CH", 0xC5, 0x28, 0x14, 0},
    {"DH", 0xC6, 0x30, 0x14, 0},       {"BH", 0xC7, 0x38, 0x14, 0},
    {"[BX+SI]", 0, 0, 0x10, 0},        {"[SI+BX]", 0, 0, 0x10, 0},
    {"[BX+DI]", 1, 0, 0x10, 0},        {"[DI+BX]", 1, 0, 0x10, 0},
    {"[BP+SI]", 2, 0, 0x10, 0},        {"[SI+BP]", 2, 0, 0x10, 0},
    {"[BP+DI]", 3, 0, 0x10, 0},        {"[DI+BP]", 3, 0, 0x10, 0},
    {"[SI]", 4, 0, 0x10, 0},           {"[ESI]", 6, 0, 0x810, CPU_386},
    {"[DI]", 5, 0, 0x10, 0},           {"[EDI]", 7, 0, 0x810, CPU_386},
    {"[BX]", 7, 0, 0x10, 0},           {"[EBX]", 3, 0, 0x810, CPU_386},
    {"[EAX]", 0, 0, 0x810, CPU_386},   {"[ECX]", 1, 0, 0x810, CPU_386},
    {"[EDX]", 2, 0, 0x810, CPU_386},   {"[BP]", 6, 0, 0x10, 0},
    {"ES", 0, 0x00, 0x40, 0},          {"CS", 0, 0x08, 0x20, 0},
    {"SS", 0, 0x10, 0x40, 0},          {"DS", 0, 0x18, 0x40, 0},
    {"FS", 0, 0x20, 0x840, CPU_386},   {"GS", 0, 0x28, 0x840, CPU_386},
    {"NEAR", 0, 0, 0x1000, 0},         {"FAR", 0, 0, 0x2000, 0},
    {"TINY", 0, 0, 0x4, 0},            {"SMALL", 1, 0, 0x4, 0},
    {"USES", 8, 0, 0x1000, 0},         {"%VER", 0x2495, 0, 0x200, 0},
    {"ST", 0, 0, 0x8, 0},              {"ST(0)", 0, 0, 0x8, 0},
    {"ST(1)", 1, 1, 0x8, 0},           {"ST(2)", 2, 2, 0x8, 0},
    {"ST(3)", 3, 3, 0x8, 0},           {"ST(4)", 4, 4, 0x8, 0},
    {"ST(5)", 5, 5, 0x8, 0},           {"ST(6)", 6, 6, 0x8, 0},
    {"ST(7)", 7, 7, 0x8, 0},           {"%LINE", 0, 0, 0x200, 0},
};

namespace {

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool names_equal(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (fold(*a) != fold(*b)) return false;
    return *a == *b;
}

}  // namespace

void load_predefined_symbols() {
    symbols = SymbolTable{};
    for (const PredefinedSymbol& row : predefined_symbols) {
        bool added = add_symbol(row.name, row.value, row.type, row.attributes);
        (void)added;
    }
}

void reset_all_state() {
    run = RunState{};
    program = ProgramState{};
    pass = PassState{};
    line = LineState{};
    fields = SplitFields{};
    operands = OperandState{};
    load_predefined_symbols();
}

uint16_t find_symbol() {
    symbols.current_symbol = 0;
    operands.found_flag = NOT_FOUND;
    uint16_t position = 0;
    while (position < NAME_AREA_SIZE && symbols.names[position] != 0) {
        const char* name = symbols.names + position;
        if (names_equal(name, symbols.lookup_text)) {
            operands.found_flag = FOUND;
            break;
        }
        position = static_cast<uint16_t>(position + std::strlen(name) + 1);
        ++symbols.current_symbol;
    }
    symbols.current_name = position;
    uint16_t index = symbols.current_symbol;
    if (operands.found_flag == FOUND && index < PREDEFINED_SYMBOLS) {
        uint16_t needs = symbols.attributes[index];
        if ((program.cpu_mask & needs) != needs) {
            operands.found_flag = NOT_FOUND;
            if (pass.current_pass == 2) report_error(symbol_needs_number(needs));
        }
    }
    return position;
}

bool add_symbol(const char* name, uint32_t value, uint16_t type, uint16_t attributes) {
    size_t length = std::strlen(name);
    uint16_t limit = symbols.symbol_count < PREDEFINED_SYMBOLS ? NAME_AREA_SIZE - 1 : NAME_SPACE;
    if (symbols.symbol_count >= SYMBOL_CAPACITY || symbols.names_used + length + 1 > limit) {
        report_error(MSG_TOO_MANY_SYMBOLS);
        return false;
    }
    uint16_t index = symbols.symbol_count++;
    std::memcpy(symbols.names + symbols.names_used, name, length + 1);
    symbols.names_used = static_cast<uint16_t>(symbols.names_used + length + 1);
    symbols.names[symbols.names_used] = 0;
    symbols.value[index] = value;
    symbols.type[index] = type;
    symbols.attributes[index] = attributes;
    symbols.current_symbol = index;
    return true;
}

void define_label() {
    std::strcpy(symbols.lookup_text, fields.label_field);
    find_symbol();
    if (operands.found_flag == FOUND) {
        report_error(MSG_REDEFINITION);
        return;
    }
    bool far_proc = names_equal(fields.mnemonic_field, "PROC") && !names_equal(fields.operand1_field, "NEAR");
    add_symbol(fields.label_field, pass.location_counter, far_proc ? CLASS_FAR : CLASS_NEAR, 0);
}

void check_label_phase() {
    if (symbols.phase_reported || fields.label_field[0] == 0 || names_equal(fields.mnemonic_field, "EQU")) return;
    std::strcpy(symbols.lookup_text, fields.label_field);
    find_symbol();
    if (operands.found_flag != FOUND) return;
    if (!(symbol_class() & (CLASS_NEAR | CLASS_MEM))) return;
    uint16_t address = static_cast<uint16_t>(symbol_value());
    if (address == pass.location_counter) return;
    symbols.phase_reported = 1;
    report_error(MSG_PHASE_ERROR);
    int16_t difference = static_cast<int16_t>(pass.location_counter - address);
    print_char(difference < 0 ? '-' : '+');
    char digits[8];
    format_decimal(static_cast<uint16_t>(difference < 0 ? -difference : difference), digits);
    print_string(digits);
    print_char(')');
}

uint16_t symbol_class() { return symbols.type[symbols.current_symbol < SYMBOL_SLOTS ? symbols.current_symbol : 0]; }

uint32_t symbol_value() { return symbols.value[symbols.current_symbol < SYMBOL_SLOTS ? symbols.current_symbol : 0]; }

uint16_t symbol_regcode() {
    return symbols.current_symbol < PREDEFINED_SYMBOLS ? predefined_symbols[symbols.current_symbol].regcode : 0xFFFF;
}

uint16_t symbol_space_free() { return static_cast<uint16_t>(NAME_SPACE - symbols.names_used); }

}  // namespace qvasm16
