// mnemonic_table.cpp: the columns of mnemonic_table, built at compile time
// from the rows of mnemonic_table.inc; the bucket starts computed from them;
// the row search and the operand-count diagnosis.
//
// The checks below hold the data to the rules the search and the encoder rely
// on: names sorted in unsigned byte order and NUL-terminated inside their 8
// bytes, the rows of a name adjacent, at most one processor bit per row,
// directive rows without encoding flags, no row that wants a 32-bit immediate
// from two operands.
#include "mnemonic_table.h"

#include "messages.h"
#include "state.h"

namespace qvasm16 {

namespace {

struct FormRow {
    const char* name;
    uint8_t opcode;
    OperandClass op1_mask;
    OperandClass op2_mask;
    EncodingFlags encoding;
    CpuPrefixFlags cpu_prefix;
};

constexpr FormRow form_rows[MNEMONIC_ROW_COUNT] = {
#define FORM(name, opcode, op1, op2, encoding, cpu) {name, opcode, op1, op2, encoding, cpu},
#include "mnemonic_table.inc"
#undef FORM
};

constexpr int name_length(const char* name) {
    int n = 0;
    while (name[n] != 0) ++n;
    return n;
}

// Compares two NUL-padded 8-byte names as unsigned bytes: <0, 0, >0.
constexpr int compare_names(const char* a, const char* b) {
    for (int i = 0; i < MNEMONIC_NAME_SIZE; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
    return 0;
}

constexpr MnemonicTable build_table() {
    MnemonicTable table{};
    for (int row = 0; row < MNEMONIC_ROW_COUNT; ++row) {
        const FormRow& form = form_rows[row];
        for (int i = 0; form.name[i] != 0; ++i) table.name[row][i] = form.name[i];
        table.opcode[row] = form.opcode;
        table.op1_mask[row] = form.op1_mask;
        table.op2_mask[row] = form.op2_mask;
        table.encoding[row] = form.encoding;
        table.cpu_prefix[row] = form.cpu_prefix;
    }
    return table;
}

constexpr bool names_fit() {
    for (const FormRow& form : form_rows)
        if (name_length(form.name) < 1 || name_length(form.name) >= MNEMONIC_NAME_SIZE) return false;
    return true;
}
static_assert(names_fit(), "every name has 1 to 7 characters and ends in NUL inside its 8 bytes");

}  // namespace

constexpr MnemonicTable mnemonic_table = build_table();

namespace {

constexpr bool rows_sorted() {
    for (int row = 1; row < MNEMONIC_ROW_COUNT; ++row)
        if (compare_names(mnemonic_table.name[row - 1], mnemonic_table.name[row]) > 0) return false;
    return true;
}
static_assert(rows_sorted(), "rows sorted by name in unsigned byte order, the rows of a name adjacent");

constexpr int count_names() {
    int names = MNEMONIC_ROW_COUNT > 0 ? 1 : 0;
    for (int row = 1; row < MNEMONIC_ROW_COUNT; ++row)
        if (compare_names(mnemonic_table.name[row - 1], mnemonic_table.name[row]) != 0) ++names;
    return names;
}
static_assert(count_names() == MNEMONIC_NAME_COUNT, "427 names");

constexpr bool one_processor_bit() {
    for (int row = 0; row < MNEMONIC_ROW_COUNT; ++row) {
        CpuPrefixFlags level = mnemonic_table.cpu_prefix[row] & CPU_LEVEL_BITS;
        if ((level & (level - 1)) != 0) return false;
    }
    return true;
}
static_assert(one_processor_bit(), "a row needs at most one processor bit");

constexpr bool directive_rows_plain() {
    for (int row = 0; row < MNEMONIC_ROW_COUNT; ++row) {
        if ((mnemonic_table.encoding[row] & ENC_INSTRUCTION) != 0) continue;
        if (mnemonic_table.encoding[row] != 0 || mnemonic_table.opcode[row] >= DIRECTIVE_KIND_COUNT) return false;
        if ((mnemonic_table.cpu_prefix[row] & ~CPU_LEVEL_BITS) != 0) return false;
    }
    return true;
}
static_assert(directive_rows_plain(), "a directive row: encoding 0, a DirectiveKind, a processor bit at most");

// ENC_IMM with CPU_PFX_OPSIZE writes the dword immediate of one operand; a
// row whose two masks both take an immediate would write two.
constexpr bool one_dword_immediate() {
    for (int row = 0; row < MNEMONIC_ROW_COUNT; ++row) {
        if ((mnemonic_table.encoding[row] & ENC_IMM) == 0) continue;
        if ((mnemonic_table.cpu_prefix[row] & CPU_PFX_OPSIZE) == 0) continue;
        if ((mnemonic_table.op1_mask[row] & CLASS_IMM) != 0 && (mnemonic_table.op2_mask[row] & CLASS_IMM) != 0)
            return false;
    }
    return true;
}
static_assert(one_dword_immediate(), "no row with ENC_IMM, CPU_PFX_OPSIZE and two immediate masks");

// The first row whose name begins with `first` or a later character.
constexpr uint16_t first_row_from(uint8_t first) {
    uint16_t row = 0;
    while (row < MNEMONIC_ROW_COUNT && static_cast<uint8_t>(mnemonic_table.name[row][0]) < first) ++row;
    return row;
}

// The letters that open the second, third and fourth bucket.
constexpr uint8_t BUCKET_LETTERS[MNEMONIC_BUCKET_COUNT] = {0, 'H', 'M', 'S'};

}  // namespace

constexpr uint16_t mnemonic_bucket_starts[MNEMONIC_BUCKET_COUNT] = {
    first_row_from(BUCKET_LETTERS[0]),
    first_row_from(BUCKET_LETTERS[1]),
    first_row_from(BUCKET_LETTERS[2]),
    first_row_from(BUCKET_LETTERS[3]),
};

uint16_t bucket_start_row(uint8_t first) {
    int bucket = MNEMONIC_BUCKET_COUNT - 1;
    while (bucket > 0 && first < BUCKET_LETTERS[bucket]) --bucket;
    return mnemonic_bucket_starts[bucket];
}

FormSearch search_forms(const char* mnemonic, OperandClass op1_class, OperandClass op2_class) {
    for (uint16_t row = bucket_start_row(static_cast<uint8_t>(mnemonic[0])); row < MNEMONIC_ROW_COUNT; ++row) {
        int order = compare_names(mnemonic, mnemonic_table.name[row]);
        if (order < 0) return {row, false};
        if (order > 0) continue;
        if (operand_matches(mnemonic_table.op2_mask[row], op2_class) &&
            operand_matches(mnemonic_table.op1_mask[row], op1_class))
            return {row, true};
    }
    return {MNEMONIC_ROW_COUNT, false};
}

bool find_form() {
    FormSearch search = search_forms(fields.mnemonic_field, operands.op1_type, operands.op2_type);
    operands.current_form = search.row;
    return search.found;
}

uint8_t diagnose_from_row(uint16_t stop_row, bool operand1_empty, bool operand2_empty) {
    if (stop_row == 0 || stop_row > MNEMONIC_ROW_COUNT) return 0;
    OperandClass m1 = mnemonic_table.op1_mask[stop_row - 1];
    OperandClass m2 = mnemonic_table.op2_mask[stop_row - 1];
    if (m1 == CLASS_NONE && !operand1_empty) return MSG_EXTRA_CHARS;
    if (m1 != CLASS_NONE && operand1_empty) return MSG_OPERAND_EXPECTED;
    if (m2 == CLASS_NONE && !operand2_empty) return MSG_EXTRA_CHARS;
    if (m2 != CLASS_NONE && operand2_empty) return MSG_OPERAND_EXPECTED;
    return 0;
}

}  // namespace qvasm16
