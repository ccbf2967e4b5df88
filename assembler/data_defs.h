// data_defs.h: the data directives DB, DW, DD, DF, DQ, DT and DUP.
//
// Each reads its operands from token fields 2..127 (DUP from op1 and op2),
// writes its items through the emitters (final pass only) and advances the
// active location counter by the same amount in both passes. A %CODE,
// %DATA or %STACK operand gets its segment fixup on the item's own word.
// Called by dispatch_directive.
#pragma once
#include <cstdint>

void define_bytes();      // DB: bytes, texts, %FILE
void define_words();      // DW: words, texts as words, %FILE
void define_dwords();     // DD: dwords, 4-byte reals
void define_fwords();     // DF: 6-byte items
void define_qwords();     // DQ: qwords, 4- and 8-byte reals
void define_tbytes();     // DT: 10-byte items, all three reals
void define_dup_block();  // DUP count[,value]: a repeated item, or a reserved block for "?"

// DUP limits: the largest count, and the item size a value needs (1, 2 or 4;
// 0 when no item can hold it).
constexpr uint64_t DUP_COUNT_LIMIT = 0x200000;
int dup_item_size(int64_t value);
