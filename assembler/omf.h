// omf.h: the OMF object-module records of the SMALL model.
#pragma once
#include <cstdint>

// Appends THEADR with the module name to the code buffer.
void write_theadr_record(const char* name);
// Appends LNAMES, SEGDEF, GRPDEF, PUBDEF, EXTDEF and COMENT from the results of pass 1.
void write_obj_header_records();
// Records a segment fixup of the word at `offset`; kind 0 %DATA, 1 %CODE, 2 %STACK.
void add_segment_fixup(uint32_t offset, uint8_t kind);
// Appends MODEND, with the start address when one was named.
void write_modend_record();
