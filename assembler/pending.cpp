// pending.cpp: placeholders for the functions of modules that are not built
// yet. Each does nothing and reports failure, so the line goes on to the next
// handler; a module that lands deletes its placeholders from here.
#include <cstdint>

#include "expression.h"
#include "literals.h"
#include "operands.h"
#include "memory_operands.h"
#include "procs_structs.h"

// operands
bool evaluate_operand(const char*, int, bool) { return false; }
bool evaluate_sizeof(const char*) { return false; }

// memory operands
void apply_segment_override(char*) {}
OperandClass classify_immediate(int64_t value) {
    OperandClass type = CLASS_IMM;
    if (value >= -256 && value <= 255) type |= CLASS_IMM8;
    if (value >= -128 && value <= 127) type |= CLASS_SIMM8;
    if (value == 1) type |= CLASS_NONE;
    return type;
}


// procedures and structures
void emit_proc_epilogue() {}
void begin_procedure() {}
void end_procedure() {}
void define_struct() {}
void emit_struct_instance() {}

// expression
bool evaluate_paren_expression(const char*) { return false; }

