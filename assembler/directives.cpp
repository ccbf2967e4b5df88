// directives.cpp: the directive dispatcher and the directives that only set a
// mode or print something.
//
// Entry point: dispatch_directive(kind), called by the statement assembler
// for a matched directive row. It runs the handler of the kind from
// directive_handlers; the handlers of data, layout, procedure and
// instruction-like directives live in their own modules. This file also holds
// the processor and coprocessor directives (cpu_directive_values), .DIAG,
// .OPTON/.OPTOFF, .JUMPS, .ALPHA, .PMODE/.RMODE, .ADSIZE/.OPSIZE, .POPADBUG,
// .NORET, .LIST, %OUT, %ERROR, %PRINT, %TITLE and .PUBLIC.
#include "directives.h"

#include <cstdio>
#include <cstring>

#include "code_buffer.h"
#include "data_defs.h"
#include "encoder.h"
#include "errors.h"
#include "literals.h"
#include "messages.h"
#include "mnemonic_table.h"
#include "operands.h"
#include "platform.h"
#include "procs_structs.h"
#include "segments.h"
#include "state.h"

// ---- processor levels ----

// One row per processor and coprocessor directive. A processor directive
// replaces the low byte and clears the MMX bit, keeping the coprocessor bits;
// a coprocessor directive replaces bits 8-11; .387, .MMX and .X86 only add.
const CpuDirectiveValue cpu_directive_values[CPU_DIRECTIVE_COUNT] = {
    {DIR_8086, 0xEF00, 0x0001}, {DIR_186, 0xEF00, 0x0003}, {DIR_286, 0xEF00, 0x0007},
    {DIR_286P, 0xEF00, 0x000F}, {DIR_386, 0xEF00, 0x0017}, {DIR_386P, 0xEF00, 0x003F},
    {DIR_486, 0xEF00, 0x007F},  {DIR_586, 0xEF00, 0x00FF}, {DIR_87, 0xF0FF, 0x0100},
    {DIR_187, 0xF0FF, 0x0300},  {DIR_287, 0xF0FF, 0x0700}, {DIR_387, 0xFFFF, 0x0F00},
    {DIR_MMX, 0xFFFF, 0x1000},  {DIR_X86, 0xFFFF, 0x1FFF},
};

uint16_t apply_cpu_directive(uint8_t kind, uint16_t old_mask) {
    for (const CpuDirectiveValue& row : cpu_directive_values) {
        if (row.kind == kind) return static_cast<uint16_t>((old_mask & row.keep_mask) | row.set_bits);
    }
    return old_mask;
}

static void set_cpu_level(uint8_t kind) {
    pass_switches.cpu_mask = apply_cpu_directive(kind, pass_switches.cpu_mask);
}

// ---- mode directives ----

static void set_diagnostics_mode() {
    run_state.diag_seen = true;
    pass_switches.no_diagnostics = (run_state.op1_value == 0);
}

static void enable_optimizer() { pass_switches.optimize_enabled = true; }
static void disable_optimizer() { pass_switches.optimize_enabled = false; }
static void enable_jumps() { pass_switches.jumps_enabled = true; }
static void enable_alpha_order() { pass_switches.alpha_order = true; }
static void enter_protected_mode() { pass_switches.pmode = true; }
static void enter_real_mode() { pass_switches.pmode = false; }

static void emit_size_prefix(uint8_t prefix) {
    emit_byte(prefix);
    *pass_switches.current_counter += 1;
}
static void emit_address_size_prefix() { emit_size_prefix(0x67); }
static void emit_operand_size_prefix() { emit_size_prefix(0x66); }

// .POPADBUG [n]: on for n > 0, off for n <= 0, on with a diagnostic when the
// operand is missing; an operand outside -128..127 changes nothing.
static void set_popad_workaround() {
    evaluate_directive_operand(2, false);
    if (run_state.expr_type & CLASS_SIMM8) {
        pass_switches.popad_workaround = (run_state.expr_value > 0);
    } else if (run_state.expr_type == CLASS_NONE) {
        pass_switches.popad_workaround = true;
        report_error(ERROR_DIAGNOSTIC | PASS_SEL_FINAL | ERR_POPADBUG_NO_OPERAND);
    }
}

// .LIST n: on (when a listing was asked for) for a nonzero integer literal,
// off for the literal 0 and for anything that is no integer literal.
static void set_listing_mode() {
    if (!parse_integer_literal(run_state.token_fields[2]) || run_state.expr_value == 0) {
        run_state.listing_active = false;
    } else if (run_options.listing_requested) {
        run_state.listing_active = true;
    }
}

// ---- messages ----

void print_user_message(bool is_out) {
    if (static_cast<uint8_t>(run_state.op1_value) != run_state.current_pass) return;
    char text[TOKEN_FIELD_SIZE];
    const char* field = run_state.token_fields[3];
    size_t length = strlen(field);
    if (length == 0) {
        snprintf(text, sizeof text, "%s", user_message_missing);
    } else {
        memcpy(text, field, length + 1);
        text[0] = ' ';
        text[length - 1] = ' ';
    }
    if (is_out) {
        platform_console_print(user_message_format, text);
        return;
    }
    const SourceFileEntry& file = run_state.include_stack[pass_state.include_depth];
    platform_console_print(user_error_format, file.name, static_cast<int>(file.line), ERR_USER_ERROR, text);
    pass_state.error_count++;
}

void print_operand_values() {
    platform_console_print(print_pass_format, static_cast<int>(run_state.current_pass));
    for (int field = 2; field < TOKEN_FIELD_COUNT && run_state.token_fields[field][0] != '\0'; field++) {
        evaluate_directive_operand(field, false);
        if (run_state.expr_type & CLASS_IMM) {
            platform_console_print(print_value_format, static_cast<uint64_t>(run_state.expr_value),
                                   static_cast<int64_t>(run_state.expr_value));
        } else {
            platform_console_print(print_text_format, run_state.token_fields[field]);
        }
    }
}

void set_module_title() {
    static const char prefix[] = "QVASM: ";
    constexpr size_t TITLE_LIMIT = 64;
    char title[TITLE_LIMIT + 1];
    size_t length = 0;
    const char* field = run_state.token_fields[2];
    if (field[0] != '\0') {
        for (const char* p = field + 1; *p != '\0' && *p != '\'' && length < TITLE_LIMIT; p++) {
            title[length++] = *p;
        }
    }
    title[length] = '\0';
    snprintf(object_state.module_name, sizeof object_state.module_name, "%s%s", prefix, title);
}

// ---- .PUBLIC ----

void declare_publics() {
    if (run_state.current_pass != PASS_1) return;
    if (object_state.memory_model != MODEL_SMALL) {
        report_error(PASS_SEL_FIRST | ERR_OBJ_ONLY);
        return;
    }
    bool added = false;
    for (int field = 2; field < TOKEN_FIELD_COUNT; field++) {
        const char* name = run_state.token_fields[field];
        if (name[0] == '\0') continue;
        if (object_state.public_count >= PUBLIC_LIST_SIZE) {
            report_error(PASS_SEL_FIRST | ERR_TOO_MANY_EXTERNALS);
            return;
        }
        size_t length = strlen(name);
        if (length > PUBLIC_NAME_MAX) {
            report_error(PASS_SEL_FIRST | ERR_EXTERNAL_TOO_LONG);
            return;
        }
        memcpy(object_state.public_list[object_state.public_count].name, name, length + 1);
        object_state.public_list[object_state.public_count].offset = 0;
        object_state.public_count++;
        added = true;
    }
    if (!added) report_error(PASS_SEL_FIRST | ERR_MISSING_OPERAND);
}

// ---- the dispatcher ----

static void align_to_word() { align_counter(2); }
static void align_to_paragraph() { align_counter(16); }
static void align_to_page() { align_counter(512); }
static void align_to_operand() { align_counter(static_cast<uint32_t>(run_state.op1_value)); }
static void set_origin_filled() { set_origin(true); }
static void set_origin_unfilled() { set_origin(false); }
static void print_out_message() { print_user_message(true); }
static void print_error_message() { print_user_message(false); }
static void encode_far_jump() { encode_far_transfer(0xEA); }
static void encode_far_call() { encode_far_transfer(0x9A); }

// A handler gets the kind it was dispatched for; only the processor
// directives read it, the others are adapted by run<>.
using DirectiveHandler = void (*)(uint8_t kind);
template <void (*handler)()>
static void run(uint8_t) {
    handler();
}

// Indexed by DirectiveKind, one row per kind; nullptr for .END, which the
// driver takes.
static const DirectiveHandler directive_handlers[] = {
    nullptr,                        // 00h .END
    run<set_diagnostics_mode>,      // 01h .DIAG
    run<set_origin_filled>,         // 02h ORG
    run<define_bytes>,              // 03h DB
    run<define_dup_block>,          // 04h DUP
    run<begin_procedure>,           // 05h PROC
    run<end_procedure>,             // 06h ENDP
    run<enter_code_segment>,        // 07h .CODE
    run<enter_data_segment>,        // 08h .DATA
    run<select_memory_model>,       // 09h .MODEL
    run<set_stack_size>,            // 0Ah .STACK
    run<define_words>,              // 0Bh DW
    run<align_to_word>,             // 0Ch .EVEN
    run<align_to_paragraph>,        // 0Dh .PARA
    run<enable_alpha_order>,        // 0Eh .ALPHA
    set_cpu_level,                  // 0Fh .186
    set_cpu_level,                  // 10h .286
    run<emit_start_prologue>,       // 11h .START
    run<write_dosseg_record>,       // 12h .DOSSEG
    set_cpu_level,                  // 13h .386
    set_cpu_level,                  // 14h .486
    set_cpu_level,                  // 15h .586
    set_cpu_level,                  // 16h .87
    set_cpu_level,                  // 17h .187
    set_cpu_level,                  // 18h .287
    set_cpu_level,                  // 19h .387
    set_cpu_level,                  // 1Ah .8086
    run<disable_optimizer>,         // 1Bh .OPTOFF
    run<enable_optimizer>,          // 1Ch .OPTON
    set_cpu_level,                  // 1Dh .286P
    set_cpu_level,                  // 1Eh .386P
    run<enable_jumps>,              // 1Fh .JUMPS
    run<emit_dos_exit>,             // 20h .EXIT
    set_cpu_level,                  // 21h .X86
    run<print_out_message>,         // 22h %OUT
    run<print_error_message>,       // 23h %ERROR
    run<encode_loadall>,            // 24h LOADALL
    run<define_dwords>,             // 25h DD
    run<set_listing_mode>,          // 26h .LIST
    run<set_module_title>,          // 27h %TITLE
    run<print_operand_values>,      // 28h %PRINT
    run<align_to_page>,             // 29h .PAGE
    run<encode_far_jump>,           // 2Ah JMPF
    run<encode_enter>,              // 2Bh ENTER
    run<encode_far_call>,           // 2Ch CALLF
    run<define_struct>,             // 2Dh STRUCT
    run<emit_struct_instance>,      // 2Eh ST
    run<emit_proc_epilogue>,        // 2Fh .NORET
    run<enter_protected_mode>,      // 30h .PMODE
    run<enter_real_mode>,           // 31h .RMODE
    set_cpu_level,                  // 32h .MMX
    run<set_origin_unfilled>,       // 33h ORGNF
    run<define_fwords>,             // 34h DF
    run<declare_publics>,           // 35h .PUBLIC
    run<align_to_operand>,          // 36h .ALIGN
    run<emit_address_size_prefix>,  // 37h .ADSIZE
    run<emit_operand_size_prefix>,  // 38h .OPSIZE
    run<define_qwords>,             // 39h DQ
    run<define_tbytes>,             // 3Ah DT
    run<set_popad_workaround>,      // 3Bh .POPADBUG
    run<patch_checksum_byte>,       // 3Ch .CHECKSUM
};
static_assert(sizeof directive_handlers / sizeof directive_handlers[0] == DIRECTIVE_KIND_COUNT,
              "one handler per DirectiveKind");

void dispatch_directive(uint8_t kind) {
    if (kind >= DIRECTIVE_KIND_COUNT || directive_handlers[kind] == nullptr) {
        report_error(ERR_INTERNAL_ERROR);
        return;
    }
    directive_handlers[kind](kind);
}
