// data_defs.cpp: the data directives DB, DW, DD, DF, DQ, DT and DUP.
//
// Entry points: define_bytes, define_words, define_dwords, define_fwords,
// define_qwords, define_tbytes and define_dup_block, run by
// dispatch_directive. The six item directives share one walk over the
// operand fields (define_items), steered by one DataForm row each; DUP reads
// the count and the value that the statement assembler evaluated.
//
// Bytes are emitted in the final pass only (the emitters ignore pass 1); the
// location counter moves by the same amounts in both passes, errors
// included, so labels keep their addresses.
#include "data_defs.h"

#include <cctype>
#include <cstring>

#include "code_buffer.h"
#include "errors.h"
#include "messages.h"
#include "omf.h"
#include "operands.h"
#include "state.h"

// Which operands a directive tests against its range before writing.
enum RangeTest : uint8_t {
    RANGE_NONE,      // no test
    RANGE_EVERY,     // every operand that evaluates (texts, %FILE and reals too)
    RANGE_INTEGERS,  // integer and label operands only
};

// What a real constant of one size gives in a directive.
enum RealAction : uint8_t {
    REAL_AS_INTEGER,  // no real item: taken as the integer 0 it evaluates to
    REAL_WRITE,       // its IEEE bytes, padded with zeros to the item size
    REAL_REFUSED,     // too wide for the item: 17h, the counter still moves
};

// One directive of the family.
struct DataForm {
    uint8_t item_size;     // bytes per item
    uint8_t value_bytes;   // low bytes of an integer written, rest zeros
    bool needs_imm8;       // integers only with CLASS_IMM8 (DB)
    bool takes_file_name;  // %FILE writes the source name (DB, DW)
    RangeTest range_test;
    int64_t range_low, range_high;
    RealAction reals[3];  // for "!" (4), "#" (8) and "@" (10) constants
};

// Columns: item size, integer bytes written, integers need CLASS_IMM8, %FILE
// taken, range test and its bounds, what "!", "#" and "@" reals give.
static const DataForm form_db = {
    1, 1, true, true, RANGE_EVERY, -0x80, 0xFF, {REAL_AS_INTEGER, REAL_AS_INTEGER, REAL_AS_INTEGER}};
static const DataForm form_dw = {
    2, 2, false, true, RANGE_INTEGERS, -0x8000, 0xFFFF, {REAL_AS_INTEGER, REAL_AS_INTEGER, REAL_AS_INTEGER}};
static const DataForm form_dd = {4,          4, false, false,
                                 RANGE_NONE, 0, 0,     {REAL_WRITE, REAL_REFUSED, REAL_REFUSED}};
static const DataForm form_df = {6,           6,         false,    false,
                                 RANGE_EVERY, -0x800000, 0xFFFFFF, {REAL_WRITE, REAL_REFUSED, REAL_REFUSED}};
static const DataForm form_dq = {8,          8, false, false,
                                 RANGE_NONE, 0, 0,     {REAL_WRITE, REAL_WRITE, REAL_REFUSED}};
static const DataForm form_dt = {10, 4, false, false, RANGE_NONE, 0, 0, {REAL_WRITE, REAL_WRITE, REAL_WRITE}};

// True when `text` is %FILE, in any case.
static bool is_file_keyword(const char* text) {
    static const char keyword[] = "%FILE";
    for (size_t i = 0; i < sizeof keyword; i++) {
        if (toupper(static_cast<unsigned char>(text[i])) != keyword[i]) return false;
    }
    return true;
}

// %DATA, %CODE and %STACK stand for a segment base: the fixup kind 0, 1 or
// 2 of add_segment_fixup; -1 for any other text.
static int segment_fixup_kind(const char* text) {
    if (strcmp(text, "%DATA") == 0) return 0;
    if (strcmp(text, "%CODE") == 0) return 1;
    if (strcmp(text, "%STACK") == 0) return 2;
    return -1;
}

// The segment base goes into the word at `address`, the first word of the
// item that the operand fills: the object module gets a fixup for that very
// word. A .COM image has no segments to fix up: 7Ah.
static void place_segment_fixup(uint32_t address, int kind) {
    if (run_state.current_pass != PASS_FINAL) return;
    if (object_state.memory_model != MODEL_SMALL) {
        report_error(PASS_SEL_FINAL | ERR_NOT_IN_COM);
        return;
    }
    add_segment_fixup(address, static_cast<uint8_t>(kind));
}

static bool in_range(const DataForm& form, int64_t value) {
    return value >= form.range_low && value <= form.range_high;
}

// Writes `count` low bytes of value, then zeros up to size; counter + size.
static void write_item(uint64_t value, int count, int size) {
    for (int i = 0; i < size; i++) emit_byte(i < count ? static_cast<uint8_t>(value >> (8 * i)) : 0);
    *pass_switches.current_counter += static_cast<uint32_t>(size);
}

// Each character of `text`, one item each.
static void write_characters(const char* text, size_t length, int size) {
    for (size_t i = 0; i < length; i++) write_item(static_cast<uint8_t>(text[i]), 1, size);
}

// A quoted field ends with its opening quote unless the line ended inside it.
static bool is_closed_quote(const char* text, size_t length) {
    return length >= 2 && text[length - 1] == text[0];
}

static int real_index(OperandClass type) {
    if (type & CLASS_REAL4) return 0;
    if (type & CLASS_REAL8) return 1;
    if (type & CLASS_REAL10) return 2;
    return -1;
}

// Writes one evaluated operand of `field`. False: a range error that stops
// the directive.
static bool write_operand(const DataForm& form, int field) {
    const char* text = run_state.token_fields[field];
    // The fixups of a data line are its own: a byte holds no segment, a
    // wider item gets the fixup on its first word.
    int fixup = segment_fixup_kind(text);
    if (fixup >= 0) line_state.segment_fixup_placed = true;
    if (form.range_test == RANGE_EVERY && !in_range(form, run_state.expr_value)) {
        report_error(ERR_ILLEGAL_SIZE);
        return false;
    }
    // A byte cannot hold an external's address.
    if (form.item_size == 1 && refuse_external_byte(run_state.expr_ref)) return true;
    int real = real_index(run_state.expr_type);
    if (real >= 0 && form.reals[real] != REAL_AS_INTEGER) {
        if (form.reals[real] == REAL_REFUSED) {
            report_error(ERR_ILLEGAL_SIZE);
            *pass_switches.current_counter += form.item_size;
            return true;
        }
        int real_size = (real == 0) ? 4 : (real == 1) ? 8 : 10;
        for (int i = 0; i < form.item_size; i++) emit_byte(i < real_size ? run_state.float_immediate[i] : 0);
        *pass_switches.current_counter += form.item_size;
        return true;
    }
    bool integer = form.needs_imm8 ? (run_state.expr_type & CLASS_IMM8) != 0
                                   : (run_state.expr_type & (CLASS_IMM | CLASS_MEM)) != 0;
    if (integer) {
        if (form.range_test == RANGE_INTEGERS && !in_range(form, run_state.expr_value)) {
            report_error(ERR_ILLEGAL_SIZE);
            return false;
        }
        if (fixup >= 0 && form.item_size >= 2) place_segment_fixup(*pass_switches.current_counter, fixup);
        add_item_fixup(*pass_switches.current_counter, form.item_size, run_state.expr_ref);
        write_item(static_cast<uint64_t>(run_state.expr_value), form.value_bytes, form.item_size);
        return true;
    }
    if (form.takes_file_name && is_file_keyword(text)) {
        const char* name = run_state.include_stack[pass_state.include_depth].name;
        write_characters(name, strlen(name), form.item_size);
        return true;
    }
    if (text[0] == '\'' || text[0] == '"') {
        size_t length = strlen(text);
        if (!is_closed_quote(text, length)) {
            // The line ended inside the text: nothing is placed for it.
            report_error(PASS_SEL_FINAL | ERR_UNEXPECTED_END_OF_LINE);
            return true;
        }
        write_characters(text + 1, length - 2, form.item_size);
    }
    return true;
}

// The walk over the operand fields shared by DB .. DT.
static void define_items(const DataForm& form) {
    if (run_state.token_fields[2][0] == '\0') {
        report_error(ERR_OPERAND_EXPECTED);
        return;
    }
    for (int field = 2; field < TOKEN_FIELD_COUNT && run_state.token_fields[field][0] != '\0'; field++) {
        if (!evaluate_directive_operand(field, true)) {
            report_error(ERR_TYPE_ILLEGAL);
            continue;
        }
        if (!write_operand(form, field)) return;
    }
}

void define_bytes() { define_items(form_db); }
void define_words() { define_items(form_dw); }
void define_dwords() { define_items(form_dd); }
void define_fwords() { define_items(form_df); }
void define_qwords() { define_items(form_dq); }
void define_tbytes() { define_items(form_dt); }

// ---- DUP ----

int dup_item_size(int64_t value) {
    if (value >= -0x80 && value <= 0xFF) return 1;
    if (value >= -0x8000 && value <= 0xFFFF) return 2;
    if (value >= -0x80000000LL && value <= 0xFFFFFFFFLL) return 4;
    return 0;
}

void define_dup_block() {
    if (run_state.op1_value == 0) report_error(ERROR_DIAGNOSTIC | PASS_SEL_FINAL | ERR_DUP_COUNT_ZERO);
    int64_t value = (run_state.op2_type == CLASS_NONE) ? 0 : run_state.op2_value;
    int size = dup_item_size(value);
    // The count is tested, advanced and written as the same 64-bit number.
    uint64_t count = static_cast<uint64_t>(run_state.op1_value);
    if (size == 0 || count > DUP_COUNT_LIMIT) {
        report_error(PASS_SEL_FINAL | ERR_DUP_VALUE);
        return;
    }
    *pass_switches.current_counter += static_cast<uint32_t>(count * static_cast<uint64_t>(size));
    if (run_state.token_fields[3][0] == '?') {
        run_state.dup_uninit_mark = *pass_switches.current_counter;
        // An object module can leave the block out: the bytes after it go
        // into a new record that starts at their own address.
        if (run_state.current_pass == PASS_FINAL && object_state.memory_model == MODEL_SMALL &&
            ledata_record_open()) {
            uint8_t segment_index = (pass_switches.current_counter == &pass_state.data_counter)
                                        ? OMF_SEGMENT_DATA
                                        : OMF_SEGMENT_CODE;
            open_ledata_record(segment_index, *pass_switches.current_counter);
        }
        return;
    }
    if (run_state.current_pass != PASS_FINAL) return;
    for (uint64_t i = 0; i < count; i++) {
        for (int b = 0; b < size; b++)
            emit_byte(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * b)));
    }
}
