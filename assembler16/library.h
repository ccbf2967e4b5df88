// library.h: library externals: .EXTERNAL, the placement of an external at
// its first use in pass 2, the lookup of a routine in QVASMC.LIB and the
// append of the placed routines to the output image.
#pragma once
#include <cstdint>

namespace qvasm16 {

// True when the line was an .EXTERNAL line and has been dealt with.
bool declare_externals();
// The value every read of the external symbol current_symbol gives (an
// operand, a DB/DW/DD item, OFFSET, an expression term), also put into
// operands.expr_value. Pass 1: the library is probed for the routine and
// the value is 0. Pass 2: the address recorded at its first use; at that
// first use the current end of the program, which then grows by the
// routine's length.
uint16_t place_external();
// Appends the bodies of all placed externals to the output image.
void link_library();

}  // namespace qvasm16
