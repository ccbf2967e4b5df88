// data_layout.cpp: the data and layout directives (to be filled in).
#include "data_layout.h"

namespace qvasm16 {

void do_equ() {}
void do_org() {}
void emit_db() {}
void emit_dw() {}
void emit_dd() {}
void emit_dup() {}
void align_location(uint16_t) {}
void do_struct() {}
void do_structure_instance() {}

}  // namespace qvasm16
