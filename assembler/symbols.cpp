// symbols.cpp: the symbol table (see symbols.h). One flat table of slots in
// definition order, the 83 predefined symbols first; names and equate texts
// live in a pool that only grows. Lookups scan the slots in order, so the
// first match wins.
#include "symbols.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "errors.h"
#include "fnv_hash.h"
#include "keywords.h"
#include "messages.h"
#include "platform.h"

namespace {

// The state of the symbol table that no other module reads, reset by reset_symbol_table_state.
struct SymbolTableState {
    bool phase_error_reported = false;  // the first phase error has been reported
};
SymbolTableState symbol_table_state;

}  // namespace

// Assigning a fresh object restores every member to its default initialiser, so a new field needs
// only its start value in the struct to be covered by the reset.
void reset_symbol_table_state() { symbol_table_state = SymbolTableState{}; }

// Index: slot. Register numbers: AX/AL 0, CX/CL 1, DX/DL 2, BX/BL 3, SP/AH 4,
// BP/CH 5, SI/DH 6, DI/BH 7. Columns: name, value, reg_field, type, attr.
// clang-format off
const PredefinedSymbol predefined_symbols[PREDEFINED_COUNT] = {
    // general registers, 16- and 32-bit
    {"AX", 0xC0, 0x00, 0x1A, 0x00},     {"EAX", 0xC0, 0x00, 0x81A, 0x10},
    {"CX", 0xC1, 0x08, 0x18, 0x00},     {"ECX", 0xC1, 0x08, 0x818, 0x10},
    {"DX", 0xC2, 0x10, 0x18, 0x00},     {"EDX", 0xC2, 0x10, 0x818, 0x10},
    {"BX", 0xC3, 0x18, 0x18, 0x00},     {"EBX", 0xC3, 0x18, 0x818, 0x10},
    {"SP", 0xC4, 0x20, 0x18, 0x00},     {"ESP", 0xC4, 0x20, 0x818, 0x10},
    {"BP", 0xC5, 0x28, 0x18, 0x00},     {"EBP", 0xC5, 0x28, 0x818, 0x10},
    {"SI", 0xC6, 0x30, 0x18, 0x00},     {"ESI", 0xC6, 0x30, 0x818, 0x10},
    {"DI", 0xC7, 0x38, 0x18, 0x00},     {"EDI", 0xC7, 0x38, 0x818, 0x10},
    // 8-bit registers (16..23)
    {"AL", 0xC0, 0x00, 0x15, 0x00},     {"CL", 0xC1, 0x08, 0x4014, 0x00},
    {"DL", 0xC2, 0x10, 0x14, 0x00},     {"BL", 0xC3, 0x18, 0x14, 0x00},
    {"AH", 0xC4, 0x20, 0x14, 0x00},     {"CH", 0xC5, 0x28, 0x14, 0x00},
    {"DH", 0xC6, 0x30, 0x14, 0x00},     {"BH", 0xC7, 0x38, 0x14, 0x00},
    // control and debug registers (24..35); DR4/DR5 carry the fields of DR6/DR7
    {"CR0", 0xC0, 0x00, 0x10000, 0x20}, {"CR2", 0xC0, 0x10, 0x10000, 0x20},
    {"CR3", 0xC0, 0x18, 0x10000, 0x20}, {"CR4", 0xC0, 0x20, 0x10000, 0x20},
    {"DR0", 0xC0, 0x00, 0x20000, 0x20}, {"DR1", 0xC0, 0x08, 0x20000, 0x20},
    {"DR2", 0xC0, 0x10, 0x20000, 0x20}, {"DR3", 0xC0, 0x18, 0x20000, 0x20},
    {"DR4", 0xC0, 0x30, 0x20000, 0x20}, {"DR5", 0xC0, 0x38, 0x20000, 0x20},
    {"DR6", 0xC0, 0x30, 0x20000, 0x20}, {"DR7", 0xC0, 0x38, 0x20000, 0x20},
    // register-indirect memory forms (36..47): value is the r/m code
    {"[SI]", 4, 0, 0x10, 0x00},         {"[ESI]", 6, 0, 0x810, 0x10},
    {"[DI]", 5, 0, 0x10, 0x00},         {"[EDI]", 7, 0, 0x810, 0x10},
    {"[BX]", 7, 0, 0x10, 0x00},         {"[EBX]", 3, 0, 0x810, 0x10},
    {"[EAX]", 0, 0, 0x810, 0x10},       {"[ECX]", 1, 0, 0x810, 0x10},
    {"[EDX]", 2, 0, 0x810, 0x10},       {"[BP]", 6, 0, 0x10, 0x00},
    {"[EBP]", 5, 0, 0x810, 0x10},       {"[ESP]", 4, 0, 0x810, 0x10},
    // segment registers (48..53)
    {"ES", 0, 0x00, 0x40, 0x00},        {"CS", 0, 0x08, 0x20, 0x00},
    {"SS", 0, 0x10, 0x40, 0x00},        {"DS", 0, 0x18, 0x40, 0x00},
    {"FS", 0, 0x20, 0x840, 0x10},       {"GS", 0, 0x28, 0x840, 0x10},
    // keywords and constants (54..59)
    {"NEAR", 0, 0, 0x1000, 0},          {"FAR", 0, 0, 0x2000, 0},
    {"TINY", 0, 0, 0x4, 0},             {"SMALL", 1, 0, 0x4, 0},
    {"USES", 8, 0, 0x1000, 0},          {"_VER", 0x2714, 0, 0x200, 0},
    // FPU stack (60..68)
    {"ST", 0xC0, 0x00, 0x100000, 0},    {"ST(0)", 0xC0, 0x00, 0x100000, 0},
    {"ST(1)", 0xC1, 0x08, 0x40000, 0},  {"ST(2)", 0xC2, 0x10, 0x40000, 0},
    {"ST(3)", 0xC3, 0x18, 0x40000, 0},  {"ST(4)", 0xC4, 0x20, 0x40000, 0},
    {"ST(5)", 0xC5, 0x28, 0x40000, 0},  {"ST(6)", 0xC6, 0x30, 0x40000, 0},
    {"ST(7)", 0xC7, 0x38, 0x40000, 0},
    // assembly-time values (69..82)
    {"_LINE", 0, 0, 0x200, 0},          {"_YEAR", 0, 0, 0x200, 0},
    {"_MONTH", 0, 0, 0x200, 0},         {"_DAY", 0, 0, 0x200, 0},
    {"%CODE", 0, 0, 0x200, 0},          {"%DATA", 0, 0, 0x200, 0},
    {"%STACK", 0, 0, 0x200, 0},         {"%PASS", 0, 0, 0x200, 0},
    {"%FILE", 0, 0, 0x400, 0},          {"%VER", 0x2714, 0, 0x200, 0},
    {"%LINE", 0, 0, 0x200, 0},          {"%YEAR", 0, 0, 0x200, 0},
    {"%MONTH", 0, 0, 0x200, 0},         {"%DAY", 0, 0, 0x200, 0},
};
// clang-format on

namespace {

// The name pool is full: 10h, and the run ends with the errors counted.
[[noreturn]] void end_on_full_pool() {
    // Callers go on to write into the pool after this check, so they depend on the call never
    // returning.
    report_error(ERR_SYMBOL_POOL_FULL);
    end_run(pass_state.error_count + run_state.pass1_error_count);
}

// Appends `text` and its NUL to the name pool; a pool without room for it
// reports 10h and ends the run, as for a name. Returns the copy.
char* append_to_pool(const char* text) {
    size_t n = strlen(text);
    // The NUL counts too: a five-character name takes 6 bytes, and a pool with exactly 6 left
    // still accepts it.
    if ((std::ptrdiff_t)(n + 1) > symbol_state.name_pool_end - symbol_state.name_pool_next) {
        end_on_full_pool();
    }
    char* copy = symbol_state.name_pool_next;
    memcpy(copy, text, n + 1);
    // The pointer moves only after the copy, past the NUL, so the next text starts right behind
    // this one.
    symbol_state.name_pool_next += n + 1;
    return copy;
}

// Gives the line within the file at the current include depth, so equal line numbers in two files
// look like the same line to the cross reference.
int current_line_number() { return run_state.include_stack[pass_state.include_depth].line; }

// Slots fill from the front and 0 marks a free one. The scan therefore meets every recorded line
// before the first gap, and a symbol used twice on one line is noted once.
void record_cross_reference(SymbolEntry* s) {
    // With every slot taken the line is there already or finds no room.
    if (s->xref_lines[XREF_SLOTS - 1] != 0) return;
    int line = current_line_number();
    for (int i = 0; i < XREF_SLOTS; ++i) {
        if (s->xref_lines[i] == line) return;
        if (s->xref_lines[i] == 0) {
            s->xref_lines[i] = line;
            ++s->xref_count;
            return;
        }
    }
}

// Open addressing with linear probing. The mask needs a power-of-two SYMBOL_INDEX_SIZE, and
// rebuilding at half full keeps empty buckets in the index, without which the probe loops here and
// in lookup_symbol_slot would not end.
void index_slot(int slot) {
    if (symbol_indexes.symbol_index_used >= SYMBOL_INDEX_SIZE / 2) {
        // Too many stale buckets (slots taken back by STRUCT): build anew.
        memset(symbol_indexes.symbol_index, 0, sizeof symbol_indexes.symbol_index);
        symbol_indexes.symbol_index_used = 0;
        // The calls nest one level deep as long as the live symbols fill less than half the index;
        // a larger symbol table needs a larger index as well. `slot` itself is skipped because it
        // is entered below, after the rebuild.
        for (int i = 0; i < symbol_state.symbol_count; ++i)
            if (i != slot) index_slot(i);
    }
    uint32_t b = fnv_hash(symbol_state.symbol_table[slot].name) & (SYMBOL_INDEX_SIZE - 1);
    while (symbol_indexes.symbol_index[b] != 0) b = (b + 1) & (SYMBOL_INDEX_SIZE - 1);
    // Stored as slot + 1, so that slot 0 differs from an empty bucket; the lookups subtract the 1
    // again.
    symbol_indexes.symbol_index[b] = (uint16_t)(slot + 1);
    ++symbol_indexes.symbol_index_used;
}

// The bit of equate_filter for a name hash: bits other than the bucket's,
// so that names of one bucket chain spread over the filter.
uint32_t filter_bit(uint32_t hash) { return (hash >> 20) & (EQUATE_FILTER_BITS - 1); }

// Lists slot `slot` as a text equate: in equate_slots, equate_index and
// equate_filter.
void list_equate(int slot) {
    symbol_indexes.equate_slots[symbol_indexes.equate_slot_count++] = (uint16_t)slot;
    // A single irregular name makes the tokenizer give up its word lookup and try each listed
    // equate on each field, so this count decides between its two substitution paths.
    if (!is_plain_word(symbol_state.symbol_table[slot].name)) ++symbol_indexes.irregular_equate_count;
    const char* name = symbol_state.symbol_table[slot].name;
    // The tokenizer tests upper-cased characters against this table, so a name starting with a
    // lower-case letter must be entered under its capital.
    char first = name[0] >= 'a' && name[0] <= 'z' ? (char)(name[0] - 'a' + 'A') : name[0];
    symbol_indexes.equate_first_characters[(unsigned char)first] = 1;
    symbol_indexes.equate_lengths |= equate_length_bit(strlen(name));
    uint32_t h = fnv_hash(name);
    uint32_t bit = filter_bit(h);
    // The filter is an array of 64-bit words: bit 130 is bit 2 of word 2. Names may share a bit,
    // so a set bit only means "perhaps listed".
    symbol_indexes.equate_filter[bit / 64] |= 1ull << (bit % 64);
    uint32_t b = h & (EQUATE_INDEX_SIZE - 1);
    while (symbol_indexes.equate_index[b] != 0) b = (b + 1) & (EQUATE_INDEX_SIZE - 1);
    symbol_indexes.equate_index[b] = (uint16_t)(slot + 1);
}

// Keeps equate_slots in ascending order. With slots 90 and 95 listed, 97 is appended at once,
// while 92 or a second 95 drops the list, and the next list_equate_slots call rebuilds it.
void note_equate(int slot) {
    if (symbol_indexes.equate_slots_valid &&
        (symbol_indexes.equate_slot_count == 0 ||
         slot > symbol_indexes.equate_slots[symbol_indexes.equate_slot_count - 1])) {
        list_equate(slot);
    } else {
        symbol_indexes.equate_slots_valid = false;
    }
}

// Makes slot `slot` a text equate whose text is `text`.
void make_equate(int slot, const char* text) {
    // The value of an equate is an offset into the pool, not an address in the program;
    // symbol_equate_text turns it back into a pointer.
    char* copy = append_to_pool(text);
    symbol_state.symbol_table[slot].attr |= ATTR_EQU;
    symbol_state.symbol_table[slot].value = copy - symbol_state.name_pool;
    note_equate(slot);
}

// Reads an .ENUM value text. The base follows a trailing D, H or O of the
// field, else the text's own form (0x hexadecimal, leading 0 octal).
// Clamped to 32 bits; false when characters remain after the number.
bool read_enum_value(char* text, bool field_has_suffix, int32_t* value) {
    // Base 0 leaves the choice to strtoll: 0x1F gives 31, 017 gives 15 and 17 gives 17.
    int base = 0;
    // The suffix is cut off before the conversion, so 1FH is read as 1F in base 16 and gives 31.
    // The text must not be empty here, or n - 1 would wrap; the caller sets the flag only when
    // something follows the '='.
    if (field_has_suffix) {
        size_t n = strlen(text);
        char last = text[n - 1];
        base = (last == 'D' || last == 'd') ? 10 : (last == 'H' || last == 'h') ? 16 : 8;
        text[n - 1] = '\0';
    }
    char* end = text;
    long long v = strtoll(text, &end, base);
    if (end == text) v = 0;  // nothing read: an empty value text gives 0
    // strtoll already saturates at 64 bits, so these two tests suffice for longer numbers as well.
    // The range is signed: 0xFFFFFFFF becomes 2147483647, not -1.
    if (v > 2147483647LL) v = 2147483647LL;
    if (v < -2147483648LL) v = -2147483648LL;
    *value = (int32_t)v;
    while (end != text && *end == ' ') ++end;
    // strtoll leaves `end` at the start when it converts nothing. A blank value then passes as 0,
    // while a word such as ABC is refused.
    if (end == text) {
        // No digits at all: only blanks may be present.
        const char* p = text;
        while (*p == ' ') ++p;
        return *p == '\0';
    }
    return *end == '\0';
}

}  // namespace

void build_predefined_symbols() {
    for (int i = 0; i < PREDEFINED_COUNT; ++i) {
        const PredefinedSymbol& row = predefined_symbols[i];
        char name[9];
        // A row's name may fill all 8 bytes without a NUL, so it is copied to a buffer that adds
        // one before it is treated as a string.
        memcpy(name, row.name, 8);
        name[8] = '\0';
        SymbolEntry& s = symbol_state.symbol_table[i];
        s.name = append_to_pool(name);
        s.value = row.value;
        s.reg_field = row.reg_field;
        s.type = row.type;
        s.attr = row.attr;
        s.xref_count = 0;
    }
    // The indexes must be emptied before the slots are entered, or buckets from an earlier run
    // would stay in the probe chains.
    clear_symbol_indexes();
    symbol_state.symbol_count = PREDEFINED_COUNT;
    for (int i = 0; i < PREDEFINED_COUNT; ++i) index_slot(i);
}

int lookup_symbol_slot(const char* name) {
    uint32_t b = fnv_hash(name) & (SYMBOL_INDEX_SIZE - 1);
    for (; symbol_indexes.symbol_index[b] != 0; b = (b + 1) & (SYMBOL_INDEX_SIZE - 1)) {
        int slot = symbol_indexes.symbol_index[b] - 1;
        // Buckets are not removed when a slot is taken back, so one may point past the table's end
        // or at a slot that now has another name. Such a bucket is stepped over, not taken as the
        // end, because the wanted name may lie further along the chain.
        if (slot < symbol_state.symbol_count && same_name(symbol_state.symbol_table[slot].name, name))
            return slot;
    }
    return -1;
}

int lookup_equate_slot(const char* name) {
    uint32_t h = fnv_hash(name);
    uint32_t bit = filter_bit(h);
    // A clear bit proves that the name is not listed and spares the probe; a set bit still needs
    // the comparison below.
    if (!(symbol_indexes.equate_filter[bit / 64] & (1ull << (bit % 64)))) return -1;
    for (uint32_t b = h & (EQUATE_INDEX_SIZE - 1); symbol_indexes.equate_index[b] != 0;
         b = (b + 1) & (EQUATE_INDEX_SIZE - 1)) {
        int slot = symbol_indexes.equate_index[b] - 1;
        if (slot < symbol_state.symbol_count && (symbol_state.symbol_table[slot].attr & ATTR_EQU) &&
            strcmp(symbol_state.symbol_table[slot].name, name) == 0)
            return slot;
    }
    return -1;
}

// The test decides whether an equate can be found by looking up whole words. Lower-case letters
// fail it because the tokenizer looks words up in upper case, and an empty name fails because it
// has no word to match.
bool is_plain_word(const char* name) {
    if (!*name) return false;
    for (const char* p = name; *p; ++p) {
        char c = *p;
        bool plain = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '@' || c == '_';
        if (!plain) return false;
    }
    return true;
}

int list_equate_slots(const uint16_t** slots) {
    // Bits in the filter and the length mask are shared between names and cannot be withdrawn for
    // one equate, so an outdated list is rebuilt from nothing.
    if (!symbol_indexes.equate_slots_valid) {
        symbol_indexes.equate_slot_count = 0;
        symbol_indexes.irregular_equate_count = 0;
        memset(symbol_indexes.equate_index, 0, sizeof symbol_indexes.equate_index);
        memset(symbol_indexes.equate_filter, 0, sizeof symbol_indexes.equate_filter);
        memset(symbol_indexes.equate_first_characters, 0, sizeof symbol_indexes.equate_first_characters);
        symbol_indexes.equate_lengths = 0;
        // Walking the table upwards gives the ascending order that note_equate relies on when it
        // appends. Predefined slots are left out of the list.
        for (int i = PREDEFINED_COUNT; i < symbol_state.symbol_count; ++i)
            if (symbol_state.symbol_table[i].attr & ATTR_EQU) list_equate(i);
        symbol_indexes.equate_slots_valid = true;
    }
    *slots = symbol_indexes.equate_slots;
    return symbol_indexes.equate_slot_count;
}

void define_symbol(const char* name, uint32_t value) {
    size_t n = strlen(name);
    // Tested before the duplicate check, so with a full pool even a name that is already defined
    // ends the run.
    if ((std::ptrdiff_t)(n + 1) > symbol_state.name_pool_end - symbol_state.name_pool_next) {
        end_on_full_pool();
    }
    // The lookup also sees predefined symbols and text equates, so a label called AX, or one named
    // like an equate, is a redefinition.
    if (lookup_symbol_slot(name) >= 0) {
        report_error(ERR_REDEFINITION);
        return;
    }
    if (symbol_state.symbol_count >= SYMBOL_TABLE_SIZE) {
        report_error(ERR_TOO_MANY_SYMBOLS);
        return;
    }
    SymbolEntry& s = symbol_state.symbol_table[symbol_state.symbol_count];
    s.name = append_to_pool(name);
    s.value = value;
    s.type = CLASS_MEM;
    // The tokenizer does not fold FAR into field 1 on a PROC line, which is why it can still be
    // found in field 2 here.
    if (field_is(1, Keyword::PROC) && field_is(2, Keyword::FAR)) s.type = CLASS_FAR | CLASS_MEM;
    s.attr = 0;
    // The object module's fixup of a label names the segment it lies in.
    s.in_data = pass_switches.current_counter == &pass_state.data_counter;
    s.xref_count = 0;
    // The slot may have served a symbol that was taken back since, so its old cross references
    // must go.
    memset(s.xref_lines, 0, sizeof s.xref_lines);
    // The slot is indexed before the count rises: a rebuild in index_slot covers the slots below
    // the count and then adds this one. Callers that must know whether the definition succeeded
    // compare symbol_count before and after.
    index_slot(symbol_state.symbol_count);
    ++symbol_state.symbol_count;
}

bool find_symbol(const char* name) {
    int slot = lookup_symbol_slot(name);
    // An unknown name and a text equate both return false without a message, so reporting them is
    // left to the caller. found_symbol keeps its former value on every false return.
    if (slot < 0 || (symbol_state.symbol_table[slot].attr & ATTR_EQU)) return false;
    SymbolEntry& s = symbol_state.symbol_table[slot];
    if (run_options.listing_requested) record_cross_reference(&s);
    // Every processor bit of the symbol must be in cpu_mask. A symbol with attr 0 always passes,
    // which also keeps 0 away from __builtin_ctz, whose result is undefined for it. User symbols
    // are exempt because their attr holds other flags.
    if (slot < PREDEFINED_COUNT && (s.attr & pass_switches.cpu_mask) != s.attr) {
        int bit = __builtin_ctz(s.attr);
        // The error numbers follow the bit positions: EAX with attr 0x10 has bit 4 and gives
        // ERR_NEEDS_186 + 3, CR0 with 0x20 gives ERR_NEEDS_186 + 4.
        int number = bit >= 12 ? ERR_POPADBUG_NO_OPERAND : ERR_NEEDS_186 - 1 + bit;
        report_error((ErrorCode)(PASS_SEL_FINAL | number));
        return false;
    }
    symbol_state.found_symbol = (uint32_t)slot;
    return true;
}

// Compares the address stored for the line's label with the counter now. Only the first difference
// is reported until the state is reset, since one shifted label usually shifts those after it.
void check_phase_error() {
    if (symbol_table_state.phase_error_reported) return;
    if (field_is(1, Keyword::STRUCT) || field_is(1, Keyword::EQU)) return;
    if (run_state.token_fields[0][0] == '\0') return;
    if (!find_symbol(run_state.token_fields[0])) return;
    const SymbolEntry& s = symbol_state.symbol_table[symbol_state.found_symbol];
    if ((s.type & (CLASS_MEM | CLASS_NEAR)) == 0) return;
    // Outside pmode only the low 16 bits count, so a counter of 0x10005 agrees with a label at
    // 0x0005.
    uint32_t counter =
        pass_switches.pmode ? *pass_switches.current_counter : (*pass_switches.current_counter & 0xFFFF);
    uint32_t value = (uint32_t)s.value;
    if (!pass_switches.pmode) value &= 0xFFFF;
    if (counter == value) return;
    symbol_table_state.phase_error_reported = true;
    report_error(ERR_PHASE);
    platform_console_print(phase_error_tail_format,
                           (int)(int32_t)(*pass_switches.current_counter - (uint32_t)s.value));
}

void define_text_equate() {
    if (run_state.token_fields[0][0] == '\0') {
        report_error(ERR_OPERAND_EXPECTED);
        return;
    }
    // The label must already be a symbol. Once it is an equate, find_symbol no longer shows it, so
    // meeting the same EQU line again, as in a later pass, returns here and keeps the first text.
    if (!find_symbol(run_state.token_fields[0])) return;
    int slot = (int)symbol_state.found_symbol;
    // The operands joined by single blanks; an empty operand list reads "0".
    size_t room = (size_t)(symbol_state.name_pool_end - symbol_state.name_pool_next);
    // The text is put together directly in the pool's free space, and name_pool_next moves only
    // once it is complete. `len` counts the final NUL too.
    size_t len = 0;
    bool fits = true;
    if (run_state.token_fields[2][0] == '\0') {
        fits = room >= 2;
        if (fits) memcpy(symbol_state.name_pool_next, "0", 2), len = 2;
    } else {
        // Each operand is stored with a blank behind it, and the last blank becomes the NUL: the
        // fields 5, + and 3 give "5 + 3" with len 6.
        for (int f = 2; f < TOKEN_FIELD_COUNT && run_state.token_fields[f][0]; ++f) {
            size_t n = strlen(run_state.token_fields[f]);
            if (len + n + 1 > room) {
                fits = false;
                break;
            }
            memcpy(symbol_state.name_pool_next + len, run_state.token_fields[f], n);
            len += n;
            symbol_state.name_pool_next[len++] = ' ';
        }
        if (fits) symbol_state.name_pool_next[len - 1] = '\0';
    }
    if (!fits) {
        end_on_full_pool();
    }
    symbol_state.symbol_table[slot].attr |= ATTR_EQU;
    // Replaces the address the label had with the pool offset of the text; this must come before
    // name_pool_next is advanced.
    symbol_state.symbol_table[slot].value = symbol_state.name_pool_next - symbol_state.name_pool;
    symbol_state.name_pool_next += len;
    note_equate(slot);
}

bool define_enum_constants() {
    if (!field_is(1, Keyword::ENUM)) return false;
    // The names stay defined after the first pass, so running through them again would report each
    // as a redefinition.
    if (run_state.current_pass != PASS_1) return true;
    // For the operands A, B=5 and C the constants are 0, 5 and 6: a value sets the counter, and
    // each operand then raises it by one.
    uint32_t counter = 0;  // wraps at 32 bits
    for (int f = 2; f < TOKEN_FIELD_COUNT && run_state.token_fields[f][0]; ++f) {
        char field[TOKEN_FIELD_SIZE];
        // The '=' is overwritten to split name from value, so this works on a copy; the token
        // field stays whole for the suffix test below.
        memcpy(field, run_state.token_fields[f], TOKEN_FIELD_SIZE);
        char* eq = strchr(field, '=');
        if (eq) {
            *eq = '\0';
            size_t n = strlen(run_state.token_fields[f]);
            char last = run_state.token_fields[f][n - 1];
            bool suffix = strchr("DdHhOo", last) != nullptr && eq[1] != '\0';
            int32_t value = 0;
            if (!read_enum_value(eq + 1, suffix, &value))
                report_error((ErrorCode)(PASS_SEL_FIRST | ERR_SYNTAX));
            // A malformed value is reported, yet whatever could be read of it still sets the
            // counter for this name and the following ones.
            counter = (uint32_t)value;
        }
        if (field[0] == '\0') {
            // An empty name would match everywhere once substituted.
            report_error(ERR_SYNTAX);
        } else {
            // define_symbol returns nothing, so a raised count is the sign of success. Without the
            // test, a refused name would turn the last symbol in the table into an equate.
            int before = symbol_state.symbol_count;
            define_symbol(field, 0);
            if (symbol_state.symbol_count > before) {
                char text[16];
                // Written as a signed number, so the constant after 2147483647 reads -2147483648.
                snprintf(text, sizeof text, "%i", (int)(int32_t)counter);
                make_equate(symbol_state.symbol_count - 1, text);
            }
        }
        // Refused and empty names use up a number too, so the values of the names after them do
        // not shift.
        ++counter;
    }
    return true;
}

bool declare_externals() {
    if (!field_is(1, Keyword::EXTERNAL)) return false;
    if ((pass_state.segment_state & SEG_MODEL_GIVEN) == 0) {
        report_error((ErrorCode)(PASS_SEL_FINAL | ERR_NEED_MODEL));
        return true;
    }
    symbol_state.externals_used = true;
    // The symbols are entered in the first pass; later passes only check that the line has an
    // operand at all.
    if (run_state.current_pass != PASS_1) {
        bool any = false;
        for (int f = 2; f < TOKEN_FIELD_COUNT; ++f) any = any || run_state.token_fields[f][0];
        if (!any) report_error((ErrorCode)(PASS_SEL_FINAL | ERR_MISSING_OPERAND));
        return true;
    }
    for (int f = 2; f < TOKEN_FIELD_COUNT; ++f) {
        // An empty field is skipped and does not end the list, unlike in define_enum_constants.
        if (!run_state.token_fields[f][0]) continue;
        define_symbol(run_state.token_fields[f], 0);
        if (find_symbol(run_state.token_fields[f]))
            symbol_state.symbol_table[symbol_state.found_symbol].attr = ATTR_EXTERNAL;
    }
    if (object_state.memory_model == MODEL_SMALL) {
        for (int f = 2; f < TOKEN_FIELD_COUNT; ++f) {
            if (symbol_state.external_count >= EXTERNAL_LIST_SIZE) {
                report_error(ERR_TOO_MANY_EXTERNALS);
                return true;
            }
            size_t n = strlen(run_state.token_fields[f]);
            // The limit leaves room for the NUL. Returning here keeps this name and the rest of
            // the line off external_list, although the loop above has already handled them as
            // symbols.
            if (n > EXTERNAL_NAME_SIZE - 1) {
                report_error(ERR_EXTERNAL_TOO_LONG);
                return true;
            }
            if (n == 0) continue;
            memcpy(symbol_state.external_list[symbol_state.external_count++], run_state.token_fields[f],
                   n + 1);
        }
    }
    return true;
}

// Meaningful only for a slot with ATTR_EQU; for a label, value is an address and the sum would
// point at unrelated memory.
const char* symbol_equate_text(int slot) {
    return symbol_state.name_pool + symbol_state.symbol_table[slot].value;
}

// Imitates an EQU line, with the name in field 0 and the text in field 2, and lets
// define_text_equate do the work. The symbol is defined first because that function only converts
// an existing one. Whatever the token fields held before is lost.
void define_predefined_equate(const char* name, const char* text) {
    clear_token_fields();
    define_symbol(name, 0);
    snprintf(run_state.token_fields[0], TOKEN_FIELD_SIZE, "%s", name);
    snprintf(run_state.token_fields[2], TOKEN_FIELD_SIZE, "%s", text);
    // clear_token_fields clears only the fields counted as used, so the count must include field 2
    // or its text could remain for the next line.
    if (run_state.token_fields_used < 3) run_state.token_fields_used = 3;
    recode_token_field(0);
    recode_token_field(2);
    define_text_equate();
    clear_token_fields();
}

// Only the values change, so the name index needs no update.
void set_line_symbols(int32_t line) {
    symbol_state.symbol_table[SLOT_LINE].value = line;
    symbol_state.symbol_table[SLOT_PCT_LINE].value = line;
}
