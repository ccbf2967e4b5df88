// symbols.h: the symbol table: the 64 predefined symbols and the user's
// symbols, looked up by name without regard to case; labels defined in
// pass 1 and checked against their pass-1 address in pass 2.
#pragma once
#include <cstdint>

namespace qvasm16 {

// One constant row of the predefined symbols.
struct PredefinedSymbol {
    const char* name;
    uint32_t value;
    uint16_t regcode;     // ModRM reg-field value, or i for ST(i)
    uint16_t type;        // OperandClass
    uint16_t attributes;  // cpu_mask bits the symbol needs
};
extern const PredefinedSymbol predefined_symbols[64];

// Empties the table and copies the predefined symbols into slots 0 to 63.
void load_predefined_symbols();

// Every record of state.h back to its start value, the symbol table with
// its predefined symbols only (tests run many cases in one process).
void reset_all_state();

// Looks up symbols.lookup_text; sets found_flag and current_symbol and
// returns the position in the name area where the scan stopped (the found
// name, or the end of the area). A predefined symbol whose processor is not
// enabled is not found (error 7Ch + n in pass 2).
uint16_t find_symbol();

// Pass 1: defines fields.label_field at location_counter (1Eh when it
// exists, 73h when the table is full or the name does not fit).
void define_label();

// Pass 2, before each line's statement: the label's address against the
// location counter (20h, once per run).
void check_label_phase();

// The columns of current_symbol.
uint16_t symbol_class();
uint32_t symbol_value();
uint16_t symbol_regcode();  // FFFFh for a user symbol

// Appends `name` as a new user symbol with the given columns (the common
// step of define_label, also used by directives that add symbols); false,
// with 73h reported, when the table or the name area is full.
bool add_symbol(const char* name, uint32_t value, uint16_t type, uint16_t attributes);

// The free bytes of the name space for the summary: 18850 - names_used.
uint16_t symbol_space_free();

}  // namespace qvasm16
