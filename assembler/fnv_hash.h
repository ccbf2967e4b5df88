// fnv_hash.h: the 32-bit FNV-1a hash, of the name indexes (the mnemonic
// table's, the symbol table's) and of the statement size signatures, and the
// name compare of the indexes' probes.
#pragma once
#include <cstdint>

constexpr uint32_t FNV_OFFSET_BASIS = 2166136261u;
constexpr uint32_t FNV_PRIME = 16777619u;

// Mixes one byte into the hash.
constexpr uint32_t fnv_mix(uint32_t hash, uint8_t byte) { return (hash ^ byte) * FNV_PRIME; }

// The hash of a NUL-terminated text.
constexpr uint32_t fnv_hash(const char* text) {
    uint32_t hash = FNV_OFFSET_BASIS;
    for (; *text != 0; ++text) hash = fnv_mix(hash, static_cast<uint8_t>(*text));
    return hash;
}

// strcmp(a, b) == 0 without a library call, for the short names of the indexes.
inline bool same_name(const char* a, const char* b) {
    for (; *a == *b; ++a, ++b)
        if (*a == '\0') return true;
    return false;
}
