// directives.h: the directive dispatcher and the mode directives.
//
// A directive is a mnemonic_table row with ENC_INSTRUCTION clear; its opcode
// byte holds the DirectiveKind (mnemonic_table.h). The statement assembler
// matches the row, checks its processor level and then calls
// dispatch_directive with that number.
#pragma once
#include <cstdint>

// Runs the handler of one directive. Any kind outside 01h..3Ch (00h, .END,
// included: the driver takes it) is an internal error 99h.
void dispatch_directive(uint8_t kind);

// What a processor or coprocessor directive leaves in cpu_mask: the bits it
// keeps of the old mask, then the bits it adds.
struct CpuDirectiveValue {
    uint8_t kind;        // the DirectiveKind of .8086 .. .X86
    uint16_t keep_mask;  // cpu_mask AND keep_mask ...
    uint16_t set_bits;   // ... OR set_bits
};
constexpr int CPU_DIRECTIVE_COUNT = 14;
extern const CpuDirectiveValue cpu_directive_values[CPU_DIRECTIVE_COUNT];

// The new cpu_mask after the processor directive `kind` under `old_mask`;
// old_mask unchanged for a kind that is no processor directive.
uint16_t apply_cpu_directive(uint8_t kind, uint16_t old_mask);

// %OUT (is_out true) and %ERROR (false): prints field 3 in the pass that the
// low byte of op1_value names.
void print_user_message(bool is_out);

// %TITLE: module_name = "QVASM: " + field 2 from its second character up to
// the first quote, at most 64 characters.
void set_module_title();

// .PUBLIC: adds the names of fields 2..127 to public_list (pass 1, SMALL only).
void declare_publics();

// %PRINT: the values of fields 2..127 on standard output, in both passes.
void print_operand_values();
