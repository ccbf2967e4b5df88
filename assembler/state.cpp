// state.cpp: the definitions of the process-wide state declared in state.h.
//
#include "state.h"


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

void reset_assembler_state() {
  // ---- each module's reset goes here, in the order of the sections above ----
}
