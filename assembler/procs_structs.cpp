// procs_structs.cpp: procedures and structures.
//
// A procedure runs from PROC to ENDP, one at a time. PROC pushes the
// registers of its USES list at once and records the matching restore code
// in proc_epilogue, each entry's bytes last byte first; every RET inside the
// procedure and every .NORET place that code by emitting the recorded bytes
// from the last to the first, so the entry saved last is restored first.
//
// A structure is one row of struct_table followed by its member rows. STRUCT
// reads the member lines itself up to ENDS (pass 1 builds the rows, the final
// pass only lists the lines); ST places an instance and names its members
// label.member. The members of one UNION block share one offset, which is
// how ST tells two neighbouring unions apart.
//
// Entry points: begin_procedure, end_procedure, emit_proc_epilogue,
// define_struct, emit_struct_instance.
#include "procs_structs.h"

#include <cstdio>
#include <cstring>

#include "code_buffer.h"
#include "errors.h"
#include "keywords.h"
#include "messages.h"
#include "mnemonic_table.h"
#include "omf.h"
#include "operands.h"
#include "platform.h"
#include "source.h"
#include "state.h"
#include "struct_operands.h"
#include "symbols.h"
#include "tokenizer.h"

namespace {

constexpr uint8_t MEMBER_IN_UNION = 0x01;  // StructEntry flags of a member row
constexpr int NAME_FIELD_SIZE = sizeof(StructEntry{}.name);
constexpr int FIRST_USES_FIELD = 4;  // USES entries and ST values begin in field 4

// Copies `name` into a field of NAME_FIELD_SIZE bytes; false (nothing
// copied beyond what fits) when it is longer than the field holds.
bool copy_name(char* field, const char* name) {
    size_t n = strlen(name);
    bool fits = n < (size_t)NAME_FIELD_SIZE;
    if (!fits) n = NAME_FIELD_SIZE - 1;
    memcpy(field, name, n);
    field[n] = '\0';
    return fits;
}

// ---- procedures ----

// Up to four bytes of code.
struct CodeBytes {
    uint8_t length;
    uint8_t bytes[4];
};

// The save and restore code of one of the ALL entries, in 16-bit code and
// in .PMODE; `nop_after_popad` appends 90h to the restore code when
// .POPADBUG is on.
struct BlockSave {
    const char* name;
    uint16_t level;  // cpu_mask bit the entry needs
    CodeBytes save16, restore16;
    CodeBytes save32, restore32;
    bool nop_after_popad;
};

// clang-format off
constexpr BlockSave block_saves[] = {
    {"ALL",   CPU_186, {1, {0x60}},                   {1, {0x61}},                   {1, {0x60}},       {1, {0x61}},       false},
    {"ALLF",  CPU_186, {2, {0x60, 0x9C}},             {2, {0x9D, 0x61}},             {2, {0x60, 0x9C}}, {2, {0x9D, 0x61}}, false},
    {"ALLD",  CPU_386, {2, {0x66, 0x60}},             {2, {0x66, 0x61}},             {1, {0x60}},       {1, {0x61}},       true},
    {"ALLDF", CPU_386, {4, {0x66, 0x60, 0x66, 0x9C}}, {4, {0x66, 0x9D, 0x66, 0x61}}, {2, {0x60, 0x9C}}, {2, {0x9D, 0x61}}, false},
};
// clang-format on

// Push and pop of the segment registers by their register number (reg_field
// / 8); CS (1) and SS (2) cannot be saved.
struct SegmentSave {
    CodeBytes save, restore;
};
constexpr SegmentSave segment_saves[6] = {
    {{1, {0x06}}, {1, {0x07}}},              // ES
    {{0, {}}, {0, {}}},                      // CS
    {{0, {}}, {0, {}}},                      // SS
    {{1, {0x1E}}, {1, {0x1F}}},              // DS
    {{2, {0x0F, 0xA0}}, {2, {0x0F, 0xA1}}},  // FS
    {{2, {0x0F, 0xA8}}, {2, {0x0F, 0xA9}}},  // GS
};

// Emits the save code and records the restore code, last byte first. False
// (nothing emitted) when the restore code does not fit into proc_epilogue.
bool save_and_record(const CodeBytes& save, const CodeBytes& restore) {
    if (run_state.proc_epilogue_length + restore.length > PROC_EPILOGUE_SIZE) {
        report_error(PASS_SEL_FINAL | ERR_DATA_TOO_LONG);
        return false;
    }
    for (int i = 0; i < save.length; ++i) emit_byte(save.bytes[i]);
    *pass_switches.current_counter += save.length;
    for (int i = restore.length; i-- > 0;)
        run_state.proc_epilogue[run_state.proc_epilogue_length++] = restore.bytes[i];
    return true;
}

// One of ALL, ALLF, ALLD, ALLDF. True: the list goes on.
bool save_block(const BlockSave& block) {
    if (!(pass_switches.cpu_mask & block.level)) {
        report_error(block.level == CPU_186 ? ERR_NEEDS_186 : ERR_NEEDS_386);
        return true;
    }
    CodeBytes restore = pass_switches.pmode ? block.restore32 : block.restore16;
    if (block.nop_after_popad && pass_switches.popad_workaround) restore.bytes[restore.length++] = 0x90;
    return save_and_record(pass_switches.pmode ? block.save32 : block.save16, restore);
}

// A register entry of a USES list. True: the list goes on.
bool save_register(const char* name) {
    if (!find_symbol(name)) {
        report_error(ERR_SYMBOL_NOT_DEFINED);
        platform_console_out(name);
        return false;
    }
    const SymbolEntry& s = symbol_state.symbol_table[symbol_state.found_symbol & 0xFFFF];
    if (!(s.type & (CLASS_REG16 | CLASS_SREG)) || !strcmp(name, "SP") || !strcmp(name, "SS") ||
        !strcmp(name, "CS")) {
        report_error(ERR_TYPE_ILLEGAL);
        return false;
    }
    int r = (s.reg_field >> 3) & 7;
    if (s.type & CLASS_SREG) {
        if (r >= 6 || segment_saves[r].save.length == 0) {
            report_error(ERR_TYPE_ILLEGAL);
            return false;
        }
        return save_and_record(segment_saves[r].save, segment_saves[r].restore);
    }
    CodeBytes save{}, restore{};
    if ((s.type & CLASS_32) && !pass_switches.pmode) {
        save.bytes[save.length++] = 0x66;
        restore.bytes[restore.length++] = 0x66;
    }
    save.bytes[save.length++] = (uint8_t)(0x50 + r);
    restore.bytes[restore.length++] = (uint8_t)(0x58 + r);
    return save_and_record(save, restore);
}

// Operand 2 of the PROC line is the keyword USES: the symbol that the
// statement assembler's evaluation of it found has the value 8.
bool uses_list_given() {
    return run_state.token_fields[3][0] != '\0' &&
           symbol_state.found_symbol < (uint32_t)symbol_state.symbol_count &&
           symbol_state.symbol_table[symbol_state.found_symbol].value == 8;
}

// ---- structures ----

// Member rows of the structure at `row` that lie within the table.
int member_count(int row) {
    int members = symbol_state.struct_table[row].count_or_offset;
    int room = symbol_state.struct_count - row - 1;
    return members < room ? members : room;
}

// Gives back the symbol that the driver defined for the STRUCT line's label
// just before: only when the last slot is that label, its name the last one
// in the pool and its value the location counter, so that a label the table
// refused (or a line without label) takes back nothing. (A refused label
// cannot be told from a label of the same name defined at the same address
// on the line just before; that line's symbol is then taken back, after
// the 1Eh of the refusal.)
void take_back_line_label() {
    const char* label = run_state.token_fields[0];
    if (label[0] == '\0' || symbol_state.symbol_count <= PREDEFINED_COUNT) return;
    SymbolEntry& s = symbol_state.symbol_table[symbol_state.symbol_count - 1];
    uint32_t counter =
        pass_switches.pmode ? *pass_switches.current_counter : (*pass_switches.current_counter & 0xFFFF);
    if (strcmp(s.name, label) != 0 || s.name + strlen(label) + 1 != symbol_state.name_pool_next ||
        s.attr != 0 || s.type != CLASS_MEM || s.value != (int64_t)counter)
        return;
    --symbol_state.symbol_count;
    symbol_state.name_pool_next = s.name;
}

bool member_defined(int head, const char* name) {
    for (int i = 1; i <= symbol_state.struct_table[head].count_or_offset; ++i)
        if (strcmp(symbol_state.struct_table[head + i].name, name) == 0) return true;
    return false;
}

// The size a member line gives (fields 1 and 2); 0 after an error.
uint16_t member_size() {
    static const struct {
        const char* name;
        uint16_t size;
    } sizes[] = {{"BYTE", 1}, {"WORD", 2}, {"DWORD", 4}, {"FWORD", 6}, {"QWORD", 8}};
    for (const auto& s : sizes)
        if (field_is(1, s.name)) return s.size;
    if (!field_is(1, "DUP")) {
        report_error(PASS_SEL_FIRST | ERR_UNKNOWN_TYPE);
        return 0;
    }
    if (!evaluate_operand(run_state.token_fields[2], 2, false)) {
        report_error(PASS_SEL_FIRST | ERR_UNKNOWN_TYPE);
        return 0;
    }
    if (!(run_state.expr_type & CLASS_IMM) || run_state.expr_value < 1 || run_state.expr_value > 0xFFFF) {
        report_error(PASS_SEL_FIRST | ERR_ILLEGAL_SIZE);
        return 0;
    }
    return (uint16_t)run_state.expr_value;
}

// Reads the member lines of a new structure up to ENDS (pass 1). A
// structure that `failed` already, or whose member lines fail, is dropped
// at its ENDS.
void read_structure_body(int head, bool failed) {
    StructEntry& st = symbol_state.struct_table[head];
    bool in_union = false;
    uint16_t union_max = 0;
    for (;;) {
        if (read_source_line() < 0) {
            report_error(PASS_SEL_FIRST | ERR_NO_END);
            return;
        }
        if (!tokenize_line(false)) continue;
        if (field_is(1, "UNION")) {
            in_union = true;
            continue;
        }
        if (field_is(1, "ENDU")) {
            st.size = (uint16_t)(st.size + union_max);
            union_max = 0;
            in_union = false;
            continue;
        }
        if (field_is(1, "ENDS")) {
            if (in_union) report_error(PASS_SEL_FIRST | ERR_ENDS_IN_UNION);
            if (!failed) symbol_state.struct_count = (uint16_t)(head + 1 + st.count_or_offset);
            return;
        }
        if (run_state.token_fields[0][0] == '\0') {
            if (run_state.token_fields[1][0] == '\0') continue;
            for (int k = 0; k < 3; ++k) {
                memcpy(run_state.token_fields[k], run_state.token_fields[k + 1], TOKEN_FIELD_SIZE);
                run_state.token_keywords[k] = run_state.token_keywords[k + 1];
            }
        }
        int row = head + 1 + st.count_or_offset;
        if (row >= STRUCT_TABLE_SIZE) {
            report_error(PASS_SEL_FIRST | ERR_SYMBOL_POOL_FULL);
            return;
        }
        if (member_defined(head, run_state.token_fields[0])) report_error(PASS_SEL_FIRST | ERR_MULTI_DEFINED);
        StructEntry& m = symbol_state.struct_table[row];
        if (!copy_name(m.name, run_state.token_fields[0])) {
            report_error(PASS_SEL_FIRST | ERR_STRING_TOO_LONG);
            failed = true;
            continue;
        }
        uint16_t size = member_size();
        if (size == 0) {
            failed = true;
            continue;
        }
        // Sizes and offsets are 16-bit: a member that would end past FFFFh
        // would wrap the structure's size and the offsets after it.
        if (st.size + size > 0xFFFF) {
            report_error(PASS_SEL_FIRST | ERR_ILLEGAL_SIZE);
            failed = true;
            continue;
        }
        m.size = size;
        m.count_or_offset = st.size;
        m.flags = in_union ? MEMBER_IN_UNION : 0;
        ++st.count_or_offset;
        if (!in_union)
            st.size = (uint16_t)(st.size + size);
        else if (size > union_max)
            union_max = size;
    }
}

// The final pass: the STRUCT line and the lines up to ENDS are listed.
void list_structure_body() {
    flush_code_buffer();
    for (;;) {
        if (read_source_line() < 0) return;
        if (!tokenize_line(false)) continue;
        if (field_is(1, "ENDS")) return;
        flush_code_buffer();
    }
}

// Pass 1: defines label.member at the location counter.
void define_member_label(const char* label, const char* member) {
    char name[NAME_FIELD_SIZE];
    size_t label_length = strlen(label);
    size_t member_length = strlen(member);
    if (label_length + 1 + member_length >= sizeof name) {
        report_error(PASS_SEL_FIRST | ERR_STRING_TOO_LONG);
        return;
    }
    memcpy(name, label, label_length);
    name[label_length] = '.';
    memcpy(name + label_length + 1, member, member_length + 1);
    define_symbol(name, pass_switches.pmode ? *pass_switches.current_counter
                                            : (*pass_switches.current_counter & 0xFFFF));
}

void emit_zeros(uint32_t count) {
    if (run_state.current_pass != PASS_FINAL) return;
    for (uint32_t i = 0; i < count; ++i) emit_byte(0);
}

// Writes the value of one member: a text in double quotes (its characters,
// then zeros), or the low `size` bytes of the evaluated field, least
// significant first. Bytes beyond the eighth repeat the sign.
void emit_member_value(char* field, int field_index, uint16_t size) {
    if (field[0] == '"') {
        const char* p = field + 1;
        for (uint16_t i = 0; i < size; ++i) {
            emit_byte((*p && *p != '"') ? (uint8_t)*p++ : 0);
        }
        return;
    }
    if (!evaluate_operand(field, field_index, false)) {
        emit_zeros(size);
        return;
    }
    int64_t value = run_state.expr_value;
    // A member that holds an address gets its fixup, as DW and DD do.
    add_item_fixup(*pass_switches.current_counter, size, run_state.expr_ref);
    for (uint32_t i = 0; i < size; ++i) emit_byte((uint8_t)(value >> (i < 8 ? 8 * i : 63)));
    int shift = size < 8 ? 8 * size : 63;
    if ((value >> shift) != 0) report_error(ERR_STRUCT_ERROR);
}

// The member at `i` ends its UNION block: the next member is outside a
// union, or in another one (a different offset), or there is none.
bool ends_union(int head, int i, int members) {
    if (i + 1 >= members) return true;
    const StructEntry& m = symbol_state.struct_table[head + 1 + i];
    const StructEntry& next = symbol_state.struct_table[head + 2 + i];
    return !(next.flags & MEMBER_IN_UNION) || next.count_or_offset != m.count_or_offset;
}

}  // namespace

void begin_procedure() {
    run_state.ret_seen = 0;
    run_state.proc_epilogue_length = 0;
    run_state.local_anon_label_seen = false;
    if (!copy_name(run_state.proc_label, run_state.token_fields[0]))
        report_error(PASS_SEL_FINAL | ERR_STRING_TOO_LONG);
    if (pass_state.in_proc) {
        report_error(PASS_SEL_FINAL | ERR_NESTING_TOO_DEEP);
        return;
    }
    pass_state.in_proc = 1;
    if (!field_is(2, "NEAR") && !field_is(2, "FAR")) {
        report_error(PASS_SEL_FINAL | ERR_NEAR_FAR_EXPECTED);
        return;
    }
    if (!uses_list_given()) return;
    run_state.uses_given = 1;
    for (int k = FIRST_USES_FIELD; k < TOKEN_FIELD_COUNT && run_state.token_fields[k][0]; ++k) {
        const BlockSave* block = nullptr;
        for (const BlockSave& b : block_saves)
            if (field_is(k, b.name)) block = &b;
        if (!(block ? save_block(*block) : save_register(run_state.token_fields[k]))) break;
    }
}

void emit_proc_epilogue() {
    run_state.ret_seen = 1;
    if (!run_state.uses_given) return;
    for (int i = run_state.proc_epilogue_length; i-- > 0;) emit_byte(run_state.proc_epilogue[i]);
    *pass_switches.current_counter += run_state.proc_epilogue_length;
}

void end_procedure() {
    if (!run_state.ret_seen) {
        report_error(PASS_SEL_FINAL | ERR_NEED_RET);
        return;
    }
    if (pass_state.in_proc)
        pass_state.in_proc = 0;
    else
        report_error(ERR_ENDP_WITHOUT_PROC);
    // proc_label holds at most 127 characters of a longer PROC label.
    if (run_state.token_fields[0][0] &&
        strncmp(run_state.token_fields[0], run_state.proc_label, PROC_LABEL_SIZE - 1) != 0)
        report_error(ERR_ENDP_LABEL_DIFFERS);
    if (pass_state.forward_label_pending == pass_state.anon_label_count)
        report_error(PASS_SEL_FIRST | ERR_ENDP_FORWARD_PENDING);
}

void define_struct() {
    if (run_state.current_pass != PASS_1) {
        list_structure_body();
        return;
    }
    if (!(pass_state.segment_state & SEG_MODEL_GIVEN)) report_error(PASS_SEL_FIRST | ERR_NEED_MODEL);
    take_back_line_label();
    if (find_struct_row(run_state.token_fields[0]) >= 0) {
        report_error(PASS_SEL_FIRST | ERR_ALREADY_DEFINED);
        return;
    }
    if (symbol_state.struct_count >= STRUCT_TABLE_SIZE) {
        report_error(PASS_SEL_FIRST | ERR_SYMBOL_POOL_FULL);
        return;
    }
    StructEntry& st = symbol_state.struct_table[symbol_state.struct_count];
    bool name_fits = copy_name(st.name, run_state.token_fields[0]);
    if (!name_fits) report_error(PASS_SEL_FIRST | ERR_STRING_TOO_LONG);
    st.size = 0;
    st.count_or_offset = 0;
    st.flags = 0;
    read_structure_body(symbol_state.struct_count, !name_fits);
}

void emit_struct_instance() {
    int head = find_struct_row(run_state.token_fields[2]);
    if (head < 0) {
        report_error(ERR_STRUCT_ERROR);
        return;
    }
    int members = member_count(head);
    bool with_values = run_state.current_pass == PASS_FINAL && field_is(3, "USES");
    uint16_t union_size = 0;
    for (int i = 0; i < members; ++i) {
        const StructEntry& m = symbol_state.struct_table[head + 1 + i];
        int value_field = FIRST_USES_FIELD + i;
        bool value_given =
            with_values && value_field < TOKEN_FIELD_COUNT && run_state.token_fields[value_field][0];
        if (run_state.current_pass == PASS_1) define_member_label(run_state.token_fields[0], m.name);
        if (!(m.flags & MEMBER_IN_UNION)) {
            if (value_given)
                emit_member_value(run_state.token_fields[value_field], value_field, m.size);
            else
                emit_zeros(m.size);
            *pass_switches.current_counter += m.size;
            continue;
        }
        // A union is written as one block of zeros at its last member.
        if (value_given) report_error(ERR_UNION_VALUE);
        if (m.size > union_size) union_size = m.size;
        if (ends_union(head, i, members)) {
            emit_zeros(union_size);
            *pass_switches.current_counter += union_size;
            union_size = 0;
        }
    }
}
