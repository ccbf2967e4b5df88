// data_layout.h: EQU, ORG, DB, DW, DD, DUP, .EVEN, .PARA, .PAGE, STRUCT and
// structure instances (ST), run by the directive dispatcher.
#pragma once
#include <cstdint>

namespace qvasm16 {

void do_equ();
void do_org();
void emit_db();
void emit_dw();
void emit_dd();
void emit_dup();
// Pads the location counter to a multiple of `boundary` (2, 16 or 512) with 90h.
void align_location(uint16_t boundary);
// STRUCT: reads the member lines up to ENDS itself.
void define_struct();
// label ST name [USES value...]: one instance with its member labels.
void emit_struct_instance();

}  // namespace qvasm16
