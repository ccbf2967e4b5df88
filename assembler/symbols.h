// symbols.h: the symbol table: the 83 predefined symbols, user labels, text
// equates (EQU, .ENUM, /D) and .EXTERNAL names, with cross references and
// the final pass's phase check. The table and the name pool are in state.h.
//
// Entry points: build_predefined_symbols (start-up), define_symbol,
// find_symbol, check_phase_error, and the line handlers define_text_equate,
// define_enum_constants and declare_externals.
#pragma once
#include <cstddef>
#include <cstdint>

#include "state.h"

// One constant row from which a predefined symbol is built at start-up.
struct PredefinedSymbol {
    char name[8];        // NUL-padded
    int32_t value;       // sign-extended into the 64-bit value
    uint16_t reg_field;  // ModRM reg-field value
    uint32_t type;       // OperandClass bits
    uint16_t attr;       // SymbolAttr: the processor bits the symbol needs
};

extern const PredefinedSymbol predefined_symbols[PREDEFINED_COUNT];

// Slots of the assembly-time values the driver and the line reader update.
enum PredefinedSlot : int {
    SLOT_LINE = 69,       // _LINE
    SLOT_YEAR = 70,       // _YEAR
    SLOT_MONTH = 71,      // _MONTH
    SLOT_DAY = 72,        // _DAY
    SLOT_PASS = 76,       // %PASS
    SLOT_PCT_LINE = 79,   // %LINE
    SLOT_PCT_YEAR = 80,   // %YEAR
    SLOT_PCT_MONTH = 81,  // %MONTH
    SLOT_PCT_DAY = 82,    // %DAY
};

// Copies the predefined rows into slots 0..82 and their names into the pool.
void build_predefined_symbols();

// Defines a user symbol (a near label, or the label of a PROC FAR line).
void define_symbol(const char* name, uint32_t value);
// Looks `name` up (text equates are invisible); sets found_symbol. Records a
// cross reference while a listing was requested and refuses a predefined
// symbol whose processor level is not enabled.
bool find_symbol(const char* name);
// The final pass's label check for the current line.
void check_phase_error();

// EQU: the label of the current line becomes a text equate of its operands.
void define_text_equate();
// .ENUM: true when the line was an .ENUM line.
bool define_enum_constants();
// .EXTERNAL: true when the line was an .EXTERNAL line.
bool declare_externals();

// The slot of the symbol named exactly `name` (text equates and predefined
// symbols included), or -1. Records nothing.
int lookup_symbol_slot(const char* name);
// The slots that are text equates, in slot order; returns their number.
int list_equate_slots(const uint16_t** slots);
// The slot of the text equate named exactly `name`, or -1: what
// lookup_symbol_slot gives when that slot is a text equate. Valid after
// list_equate_slots.
int lookup_equate_slot(const char* name);
// The bit of equate_lengths for a name of `length` characters.
inline uint64_t equate_length_bit(size_t length) { return 1ull << (length < 63 ? length : 63); }
// False when no listed equate's name begins with `first` and has `length`
// characters: a word that is no equate is mostly known so, before it is
// copied and hashed. Valid after list_equate_slots.
inline bool may_be_equate_name(char first, size_t length) {
    return symbol_indexes.equate_first_characters[(unsigned char)first] &&
           (symbol_indexes.equate_lengths & equate_length_bit(length));
}
// True when a name is a plain word: upper-case letters, digits, '.', '@' and
// '_' only. Such a name occurs in a text only as a whole word.
bool is_plain_word(const char* name);

// The text of a text equate (a symbol with ATTR_EQU).
const char* symbol_equate_text(int slot);
// Makes `name` a text equate with `text`, as the driver and /D do at start-up.
void define_predefined_equate(const char* name, const char* text);
// Sets the value of the line symbols _LINE and %LINE.
void set_line_symbols(int32_t line);

// Puts the state of the symbol table back to its start (the run's reset calls it).
void reset_symbol_table_state();
