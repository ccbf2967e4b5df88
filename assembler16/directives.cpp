// directives.cpp: the directive dispatcher and the program-structure
// directives: processor and coprocessor levels, the option directives,
// .MODEL with .CODE, .DATA and .STACK, .START and .EXIT, PROC with its USES
// list, ENDP and .NORET, %OUT, %ERROR, %PRINT, .LIST, the four instructions
// written as directives (LOADALL, JMPF, CALLF, ENTER), and the one-level
// conditional assembly of .IF, .ELSE and .ENDIF.
//
// Entry points: dispatch_directive, do_conditional, restart_program_levels,
// emit_procedure_restores. The data and layout directives are in
// data_layout.cpp.
#include "directives.h"

#include <cstring>

#include "console.h"
#include "data_layout.h"
#include "encoder.h"
#include "errors.h"
#include "expressions.h"
#include "messages.h"
#include "mnemonic_table.h"
#include "operands.h"
#include "platform.h"
#include "splitter.h"
#include "state.h"
#include "symbols.h"

namespace qvasm16 {

const uint8_t com_start_stub[COM_START_STUB_SIZE] = {
    0x50, 0x53, 0x51, 0xB4, 0x4A, 0xBB, 0x00, 0x00, 0xB1, 0x04, 0xD3,
    0xEB, 0x43, 0xCD, 0x21, 0x59, 0x5B, 0x58, 0xBC, 0x00, 0x00,
};

namespace {

constexpr uint16_t STACK_SIZE_DEFAULT = 0x100;
constexpr uint32_t STACK_SIZE_MIN = 0x40;
constexpr uint32_t STACK_SIZE_MAX = 0xFFFE;
constexpr uint8_t MODEL_TINY = 0;
constexpr uint8_t MODEL_SMALL = 1;
constexpr uint8_t PMODE_ON = 0xFF;

// ---- processor and coprocessor levels ----

struct LevelRow {
    uint8_t kind;
    uint16_t keep;  // the bits of cpu_mask the directive leaves alone
    uint16_t set;
};

constexpr LevelRow level_rows[] = {
    {DIR_8086, 0xFF00, 0x0001}, {DIR_186, 0xFF00, 0x0003},  {DIR_286, 0xFF00, 0x0007},
    {DIR_286P, 0xFF00, 0x000F}, {DIR_386, 0xFF00, 0x0017},  {DIR_386P, 0xFF00, 0x003F},
    {DIR_486, 0xFF00, 0x005F},  {DIR_586, 0xFF00, 0x00DF},  {DIR_87, 0xF0FF, 0x0100},
    {DIR_187, 0xF0FF, 0x0300},  {DIR_287, 0xF0FF, 0x0700},  {DIR_387, 0xF0FF, 0x0F00},
    {DIR_X86, 0xF000, 0x0FFF},
};

bool set_level(uint8_t kind) {
    for (const LevelRow& row : level_rows) {
        if (row.kind != kind) continue;
        program.cpu_mask = static_cast<uint16_t>((program.cpu_mask & row.keep) | row.set);
        return true;
    }
    return false;
}

// ---- small helpers ----

bool final_pass() { return pass.current_pass == 2; }

void count_bytes(uint16_t count) { pass.location_counter = static_cast<uint16_t>(pass.location_counter + count); }

// The last token the splitter (or a directive) read, as a number.
bool last_token_is_number() {
    std::strcpy(symbols.lookup_text, operands.token_buffer);
    return parse_number();
}

// .CODE, .DATA and .STACK before .MODEL: pass 2 refuses, pass 1 goes on.
bool model_missing() {
    if (program.model_flags & MODEL_GIVEN) return false;
    if (!final_pass()) return false;
    report_error(MSG_NEED_MODEL);
    return true;
}

// ---- .LIST, .MODEL, .CODE, .DATA, .STACK, .START, .EXIT ----

void do_list() {
    if (!last_token_is_number()) return;
    if ((operands.number_value & 0xFFFF) == 0) {
        pass.option_flags &= static_cast<uint16_t>(~OPT_LISTING);
    } else if (run.parsed_option_flags & OPT_LISTING) {
        pass.option_flags |= OPT_LISTING;
    }
}

void do_model() {
    pass.location_counter = COM_ORIGIN;
    program.model_flags |= MODEL_GIVEN;
    program.memory_model = MODEL_TINY;
    if (fields.operand1_field[0] == 0) {
        report_error(MSG_OPERAND_EXPECTED);
        return;
    }
    if (equal_nocase(fields.operand1_field, "TINY")) return;
    if (!equal_nocase(fields.operand1_field, "SMALL")) {
        report_error(MSG_TYPE_ILLEGAL, true);
        return;
    }
    program.memory_model = MODEL_SMALL;
    print_string(TEXT_SMALL_MODEL);
    terminate_run(0xFF);
}

void do_code() {
    if (model_missing()) return;
    program.model_flags = static_cast<uint8_t>((program.model_flags & ~MODEL_DATA) | MODEL_CODE);
}

void do_data() {
    if (model_missing()) return;
    if (program.memory_model == MODEL_TINY) report_error(MSG_NOT_IN_COM);
}

void do_stack() {
    if (model_missing()) return;
    program.stack_size = STACK_SIZE_DEFAULT;
    if (!last_token_is_number()) return;
    uint32_t size = operands.number_value;
    if (size < STACK_SIZE_MIN || size > STACK_SIZE_MAX) {
        report_error(MSG_STACK_SIZE);
        return;
    }
    program.stack_size = static_cast<uint16_t>((size + 1) & ~1u);
}

void do_start() {
    program.model_flags |= START_USED;
    if (pass.location_counter != COM_ORIGIN) {
        report_error(MSG_START_NOT_AT_100H);
        return;
    }
    program.start_stub_offset = static_cast<uint16_t>(pass.location_counter - COM_ORIGIN);
    count_bytes(COM_START_STUB_SIZE);
    if (!final_pass()) return;
    for (uint8_t byte : com_start_stub) emit_byte(byte);
}

// .EXIT with a byte value (a number, a character constant or a symbol or
// expression whose value is a byte) sets AL; without one, AH alone.
void do_exit() {
    count_bytes(5);
    bool with_code = fields.operand1_field[0] != 0 && (operands.op1_type & CLASS_IMM8);
    if (!with_code) pass.location_counter = static_cast<uint16_t>(pass.location_counter - 1);
    if (!final_pass()) return;
    if (with_code) {
        emit_byte(0xB8);
        emit_byte(static_cast<uint8_t>(operands.op1_value));
        emit_byte(0x4C);
    } else {
        emit_byte(0xB4);
        emit_byte(0x4C);
    }
    emit_byte(0xCD);
    emit_byte(0x21);
}

// ---- console messages ----

char pass_digit() { return static_cast<char>('0' + pass.current_pass); }

void do_out(bool is_error) {
    char* text = fields.operand2_field;
    if (text[0] != 0) {
        char quote = text[0];
        text[0] = ' ';
        char* end = std::strchr(text + 1, quote);
        if (end) *end = 0;
    }
    if (fields.operand1_field[0] == pass_digit()) {
        print_string(TEXT_CRLF);
        print_string(text);
    }
    if (is_error && !final_pass()) count_error();
}

void do_print() {
    print_char('\r');
    print_char('\n');
    print_char(pass_digit());
    print_char(':');
    // Operand 1 as the statement classified it: LOW, HIGH, OFFSET and SIZEOF
    // have taken their argument from operand 2's field, which is empty now.
    if (operands.op1_found != FOUND) return;
    char digits[9];
    format_hex32(operands.op1_value, digits);
    print_string(digits);
    print_char('h');
}

// ---- instructions written as directives ----

void emit_loadall() {
    uint8_t level = static_cast<uint8_t>(program.cpu_mask & 0xFC);
    uint8_t second;
    if (level == 0x04 || level == 0x0C) {
        second = 0x05;
    } else if (level == 0x14 || level == 0x3C || level == 0x5C) {
        second = 0x07;
    } else {
        report_error(MSG_LOADALL_LEVEL, true);
        return;
    }
    emit_byte(0x0F);
    emit_byte(second);
    count_bytes(2);
}

// The offset and the segment are words: a value beyond a word ends the
// statement after its opcode, as for any word immediate.
void emit_far_pointer(uint8_t opcode) {
    emit_byte(opcode);
    count_bytes(1);
    if (!immediate_fits_word(operands.op1_value) || !immediate_fits_word(operands.op2_value)) {
        report_error(MSG_ILLEGAL_SIZE, true);
        return;
    }
    emit_word(static_cast<uint16_t>(operands.op1_value));
    emit_word(static_cast<uint16_t>(operands.op2_value));
    count_bytes(4);
}

// The frame size is a word immediate, the nesting level a byte one.
void emit_enter() {
    emit_byte(0xC8);
    count_bytes(1);
    if (!immediate_fits_word(operands.op1_value)) {
        report_error(MSG_ILLEGAL_SIZE, true);
        return;
    }
    emit_word(static_cast<uint16_t>(operands.op1_value));
    emit_imm8(operands.op2_value);
    count_bytes(3);
}

// ---- PROC, its USES list, ENDP, .NORET ----

// The push and restore bytes of ALL, ALLF, ALLD and ALLDF.
struct UsesGroup {
    const char* name;
    uint16_t needs;            // CPU_186 or CPU_386
    uint8_t push_count;
    uint8_t push[4];
    uint8_t restore[4];        // in restore_list order
};

constexpr UsesGroup uses_groups[] = {
    {"ALL", CPU_186, 1, {0x60}, {0x61}},
    {"ALLF", CPU_186, 2, {0x60, 0x9C}, {0x61, 0x9D}},
    {"ALLD", CPU_386, 2, {0x66, 0x60}, {0x61, 0x66}},
    {"ALLDF", CPU_386, 4, {0x66, 0x60, 0x66, 0x9C}, {0x61, 0x66, 0x9D, 0x66}},
};

// One entry's bytes: what is pushed now and what is put into restore_list.
struct UsesEntry {
    uint8_t count = 0;
    uint8_t push[4] = {};
    uint8_t restore[4] = {};
};

void add_byte(uint8_t* list, uint8_t* count, uint8_t byte) { list[(*count)++] = byte; }

// Room in restore_list for `count` more restores (the same test in both
// passes, on the count both keep): 57h and false when they do not fit.
bool restore_room(uint8_t count) {
    if (pass.restore_length + count <= RESTORE_LIST_SIZE - 1) return true;
    report_error(MSG_NESTING_TOO_DEEP, true);
    return false;
}

void take_uses_entry(const UsesEntry& entry) {
    count_bytes(entry.count);
    pass.restore_length = static_cast<uint16_t>(pass.restore_length + entry.count);
    if (!final_pass()) return;
    for (uint8_t i = 0; i < entry.count; ++i) {
        if (pass.restore_position < RESTORE_LIST_SIZE) pass.restore_list[pass.restore_position++] = entry.restore[i];
        emit_byte(entry.push[i]);
    }
}

// False when the list ends here.
bool uses_group(const UsesGroup& group) {
    if ((program.cpu_mask & group.needs) != group.needs) {
        report_error(group.needs == CPU_186 ? MSG_NEEDS_186 : MSG_NEEDS_386);
        return true;
    }
    if (!restore_room(group.push_count)) return false;
    UsesEntry entry;
    entry.count = group.push_count;
    std::memcpy(entry.push, group.push, sizeof entry.push);
    std::memcpy(entry.restore, group.restore, sizeof entry.restore);
    take_uses_entry(entry);
    return true;
}

bool begins_with(const char* text, const char* start) { return std::strncmp(text, start, std::strlen(start)) == 0; }

// A register of the list: a 16- or 32-bit general register but SP, or ES,
// DS, FS, GS. False when the list ends here.
bool uses_register(const char* name) {
    std::strcpy(symbols.lookup_text, name);
    find_symbol();
    if (operands.found_flag != FOUND) {
        report_error(MSG_SYMBOL_NOT_DEFINED);
        print_string(name);
        return false;
    }
    uint16_t index = symbols.current_symbol;
    uint16_t type = symbol_class();
    bool general = (type & CLASS_REG16) && (type & CLASS_RM);
    bool segment = (type & CLASS_SEG) != 0;
    bool refused_name = begins_with(name, "SP") || begins_with(name, "SS") || begins_with(name, "CS");
    if (index >= PREDEFINED_SYMBOLS || !(general || segment) || refused_name) {
        report_error(MSG_TYPE_ILLEGAL);
        return false;
    }
    bool wide = (type & CLASS_32) != 0;
    if (general && wide && !(program.cpu_mask & CPU_386)) {
        report_error(MSG_NEEDS_386);
        return false;
    }
    UsesEntry entry;
    uint8_t pushes = 0, restores = 0;
    if (general) {
        uint8_t number = static_cast<uint8_t>(symbol_value() & 0x0F);
        if (wide) add_byte(entry.push, &pushes, 0x66);
        add_byte(entry.push, &pushes, static_cast<uint8_t>(0x50 + number));
        add_byte(entry.restore, &restores, static_cast<uint8_t>(0x58 + number));
        if (wide) add_byte(entry.restore, &restores, 0x66);
    } else {
        uint8_t push = static_cast<uint8_t>(symbol_regcode() + 0x06);
        if (wide) {  // FS, GS: 0Fh A0h, 0Fh A8h
            push = static_cast<uint8_t>(push + 0x7A);
            add_byte(entry.push, &pushes, 0x0F);
        }
        add_byte(entry.push, &pushes, push);
        add_byte(entry.restore, &restores, static_cast<uint8_t>(push + 1));
        if (wide) add_byte(entry.restore, &restores, 0x0F);
    }
    entry.count = pushes;
    if (!restore_room(entry.count)) return false;
    take_uses_entry(entry);
    return true;
}

void read_uses_list() {
    if (final_pass()) pass.restore_list[pass.restore_position++] = RESTORE_MARK;
    while (next_token()) {
        char name[FIELD_SIZE];
        std::strcpy(name, operands.token_buffer);
        const UsesGroup* group = nullptr;
        for (const UsesGroup& g : uses_groups)
            if (equal_nocase(name, g.name)) group = &g;
        bool goes_on = group ? uses_group(*group) : uses_register(name);
        if (!goes_on) return;
    }
}

void do_proc() {
    program.ret_seen = 0;
    if (!equal_nocase(fields.operand1_field, "NEAR") && !equal_nocase(fields.operand1_field, "FAR"))
        report_error(MSG_NEAR_OR_FAR, true);
    if (program.proc_depth >= 1) {
        report_error(MSG_NESTING_TOO_DEEP, true);
        return;
    }
    ++program.proc_depth;
    program.proc_kind = operands.op1_type;
    pass.restore_position = 0;
    pass.restore_length = 0;
    // Operand 2: USES starts the list; NEAR or FAR (the row takes any code
    // label there) end the directive.
    const char* word = fields.operand2_field;
    if (word[0] == 0 || equal_nocase(word, "NEAR") || equal_nocase(word, "FAR")) return;
    if (!equal_nocase(word, "USES")) {
        report_error(MSG_TYPE_ILLEGAL);
        return;
    }
    read_uses_list();
}

void do_endp() {
    if (!program.ret_seen) report_error(MSG_NEED_RET, true);
    if (program.proc_depth == 0) {
        report_error(MSG_ENDP_WITHOUT_PROC);
        return;
    }
    --program.proc_depth;
}

void do_noret() {
    program.ret_seen = 1;
    emit_procedure_restores();
}

}  // namespace

void emit_procedure_restores() {
    if (program.proc_depth == 0 || pass.restore_length == 0) return;
    if (!final_pass()) {
        count_bytes(pass.restore_length);
        return;
    }
    for (int i = pass.restore_position - 1; i >= 0 && pass.restore_list[i] != RESTORE_MARK; --i) {
        emit_byte(pass.restore_list[i]);
        count_bytes(1);
    }
}

void restart_program_levels() {
    ProgramState fresh;
    program.cpu_mask = fresh.cpu_mask;
    program.model_flags = fresh.model_flags;
    program.memory_model = fresh.memory_model;
    program.stack_size = fresh.stack_size;
}

void dispatch_directive(uint8_t kind) {
    if (set_level(kind)) return;
    switch (kind) {
        case DIR_EQU: do_equ(); break;
        case DIR_ORG: do_org(); break;
        case DIR_DB: emit_db(); break;
        case DIR_DUP: emit_dup(); break;
        case DIR_PROC: do_proc(); break;
        case DIR_ENDP: do_endp(); break;
        case DIR_CODE: do_code(); break;
        case DIR_DATA: do_data(); break;
        case DIR_MODEL: do_model(); break;
        case DIR_STACK: do_stack(); break;
        case DIR_DW: emit_dw(); break;
        case DIR_EVEN: align_location(2); break;
        case DIR_PARA: align_location(16); break;
        case DIR_ALPHA: pass.option_flags |= OPT_ALPHA; break;
        case DIR_START: do_start(); break;
        case DIR_DOSEG: pass.option_flags &= static_cast<uint16_t>(~OPT_ALPHA); break;
        case DIR_OPTOFF: pass.option_flags &= static_cast<uint16_t>(~OPT_OPTIMIZE); break;
        case DIR_OPTON: pass.option_flags |= OPT_OPTIMIZE; break;
        case DIR_JUMPS: pass.option_flags |= OPT_JUMPS; break;
        case DIR_EXIT: do_exit(); break;
        case DIR_OUT: do_out(false); break;
        case DIR_ERROR: do_out(true); break;
        case DIR_LOADALL: emit_loadall(); break;
        case DIR_DD: emit_dd(); break;
        case DIR_LIST: do_list(); break;
        case DIR_PRINT: do_print(); break;
        case DIR_PAGE: align_location(512); break;
        case DIR_JMPF: emit_far_pointer(0xEA); break;
        case DIR_ENTER: emit_enter(); break;
        case DIR_CALLF: emit_far_pointer(0x9A); break;
        case DIR_STRUCT: define_struct(); break;
        case DIR_ST: emit_struct_instance(); break;
        case DIR_NORET: do_noret(); break;
        case DIR_PMODE: program.pmode_flag = PMODE_ON; break;
        case DIR_RMODE: program.pmode_flag = 0; break;
        default: break;  // .END, %TITLE and unknown kinds do nothing here
    }
}

bool do_conditional() {
    if (std::strcmp(fields.mnemonic_field, ".IF") == 0) {
        pass.assembly_enabled = 0;
        classify_first_operand(false);
        if (!(operands.expr_type & CLASS_IMM)) {
            report_error(MSG_CONSTANT_EXPECTED, true);
            return false;
        }
        if (operands.expr_value != 0) pass.assembly_enabled = 1;
        return true;
    }
    if (std::strcmp(fields.mnemonic_field, ".ELSE") == 0) {
        pass.assembly_enabled = static_cast<uint8_t>(pass.assembly_enabled - 1);
        return true;
    }
    if (equal_nocase(fields.mnemonic_field, ".ENDIF")) {
        pass.assembly_enabled = 1;
        return true;
    }
    return false;
}

}  // namespace qvasm16
