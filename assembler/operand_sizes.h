// operand_sizes.h: the check that a statement's general registers agree with
// the operation size of the mnemonic_table row they matched.
#pragma once

#include "mnemonic_table.h"

// True when the general-register operands (op1_type, op2_type) contradict the
// operation size of `row`, a machine instruction row that matched them.
bool operand_sizes_contradict(const MnemonicForm* row);
