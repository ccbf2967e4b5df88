// library.cpp: library externals (to be filled in).
#include "library.h"

namespace qvasm16 {

bool declare_externals() { return false; }
void place_external() {}
void link_library() {}

}  // namespace qvasm16
