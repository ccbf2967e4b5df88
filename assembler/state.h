// state.h: all process-wide state of the assembler, in one place.
//
// Grouped by the module that owns it; each variable has a one-line comment.
// The definitions are in state.cpp. reset_assembler_state() puts every
// variable back to its start-up value so that tests can run many cases in one
// process.
#pragma once
#include <cstdint>
#include <cstdio>

#include "operand_class.h"

// ---- set by the command line (command_line.cpp) ----

// ---- driver and passes (driver.cpp) ----

// ---- source input, includes, conditional assembly (source.cpp) ----

// ---- tokenizer and peephole optimizer (tokenizer.cpp) ----

// ---- symbol table and text equates (symbols.cpp) ----

// ---- code buffer and listing (listing.cpp) ----

// ---- operand evaluation (operands.cpp) ----

// ---- memory operands (memory_operands.cpp) ----

// ---- statement assembly and encoder (statement.cpp, encoder.cpp) ----

// ---- numeric literals and expressions (literals.cpp, expression.cpp) ----

// ---- directives (directives.cpp) ----

// ---- data definitions (data_defs.cpp) ----

// ---- segments and memory model (segments.cpp) ----

// ---- procedures and structures (procs_structs.cpp) ----

// ---- library routines (library.cpp) ----

// ---- OMF object writer (omf.cpp) ----

// Puts every variable above back to its start-up value.
void reset_assembler_state();
