// memory_blocks.cpp: the DOS memory blocks of both DOS layers.
#include "memory_blocks.h"

#include <cstddef>
#include <vector>

namespace qvasm16 {

namespace {

struct MemoryBlock {
    bool used = false;
    uint16_t paragraphs = 0;
    std::vector<uint8_t> bytes;
};
constexpr uint16_t FIRST_SEGMENT = 0x2000;
constexpr int MAX_BLOCKS = 64;
MemoryBlock blocks[MAX_BLOCKS];
uint32_t paragraphs_in_use = 0;

int block_index(uint16_t segment) {
    int i = segment - FIRST_SEGMENT;
    return i < 0 || i >= MAX_BLOCKS || !blocks[i].used ? -1 : i;
}

}  // namespace

bool blocks_allocate(uint16_t paragraphs, uint32_t limit, uint16_t* segment) {
    if (paragraphs_in_use + paragraphs > limit) return false;
    for (int i = 0; i < MAX_BLOCKS; ++i) {
        if (blocks[i].used) continue;
        blocks[i] = MemoryBlock{true, paragraphs, std::vector<uint8_t>(static_cast<size_t>(paragraphs) * 16)};
        paragraphs_in_use += paragraphs;
        *segment = static_cast<uint16_t>(FIRST_SEGMENT + i);
        return true;
    }
    return false;
}

bool blocks_free(uint16_t segment) {
    int i = block_index(segment);
    if (i < 0) return false;
    paragraphs_in_use -= blocks[i].paragraphs;
    blocks[i] = MemoryBlock{};
    return true;
}

bool blocks_resize(uint16_t segment, uint16_t paragraphs, uint32_t limit) {
    int i = block_index(segment);
    if (i < 0) return false;
    uint32_t in_use = paragraphs_in_use - blocks[i].paragraphs + paragraphs;
    if (in_use > limit) return false;
    paragraphs_in_use = in_use;
    blocks[i].paragraphs = paragraphs;
    blocks[i].bytes.resize(static_cast<size_t>(paragraphs) * 16);
    return true;
}

uint8_t* blocks_data(uint16_t segment) {
    int i = block_index(segment);
    return i < 0 || blocks[i].bytes.empty() ? nullptr : blocks[i].bytes.data();
}

uint32_t blocks_paragraphs_in_use() { return paragraphs_in_use; }

void reset_blocks() {
    for (MemoryBlock& b : blocks) b = MemoryBlock{};
    paragraphs_in_use = 0;
}

}  // namespace qvasm16
