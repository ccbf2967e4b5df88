// memory_blocks.h: the DOS memory blocks of both DOS layers: up to 64 blocks
// of whole paragraphs, each named by its segment, within a number of
// paragraphs the layer gives.
#pragma once

#include <cstdint>

namespace qvasm16 {

// A zeroed block of `paragraphs` while all blocks stay within `limit`
// paragraphs; false when they would not or every block is taken.
bool blocks_allocate(uint16_t paragraphs, uint32_t limit, uint16_t* segment);
bool blocks_free(uint16_t segment);
// The block at `segment` made `paragraphs` long (new bytes zeroed), within
// `limit`; false for no such block or over the limit.
bool blocks_resize(uint16_t segment, uint16_t paragraphs, uint32_t limit);
// The bytes of the block at `segment`; null for no such block or an empty one.
uint8_t* blocks_data(uint16_t segment);
uint32_t blocks_paragraphs_in_use();
void reset_blocks();

}  // namespace qvasm16
