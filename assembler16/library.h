// library.h: library externals: .EXTERNAL, the placement of an external at
// its first use in pass 2, the lookup of a routine in QVASMC.LIB and the
// append of the placed routines to the output image.
#pragma once

namespace qvasm16 {

// True when the line was an .EXTERNAL line and has been dealt with.
bool declare_externals();
// The external step of the classifier: gives an external symbol's operand its value.
void place_external();
// Appends the bodies of all placed externals to the output image.
void link_library();

}  // namespace qvasm16
