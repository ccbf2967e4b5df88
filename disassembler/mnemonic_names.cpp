// mnemonic_names.cpp: the text of every mnemonic index (mnemonic_list.h).
#include "opcode_maps.h"

const char* const mnemonic_names[MNEMONIC_COUNT] = {
#define MNEMONIC(ident, text) text,
#include "mnemonic_list.h"
#undef MNEMONIC
};
