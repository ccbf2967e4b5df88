// opcode_lookup.cpp: choosing the opcode-map row for the bytes behind the prefixes.
//
// Entry points: lookup_opcode_entry (one-byte map, 0Fh map with its prefixed
// columns, group maps by ModRM reg, x87 maps, 3DNow!) and map_3dnow_suffix.
#include "opcode_maps.h"
#include "state.h"

namespace {

// The group map of each one-byte opcode whose row is "grp", -1 for the others.
int one_byte_group(uint8_t opcode) {
    switch (opcode) {
        case 0x80: return GROUP_80;
        case 0x81: return GROUP_81;
        case 0x82: return GROUP_82;
        case 0x83: return GROUP_83;
        case 0x8F: return GROUP_8F;
        case 0xC0: return GROUP_C0;
        case 0xC1: return GROUP_C1;
        case 0xC6: return GROUP_C6;
        case 0xC7: return GROUP_C7;
        case 0xD0: return GROUP_D0;
        case 0xD1: return GROUP_D1;
        case 0xD2: return GROUP_D2;
        case 0xD3: return GROUP_D3;
        case 0xF6: return GROUP_F6;
        case 0xF7: return GROUP_F7;
        case 0xFE: return GROUP_FE;
        case 0xFF: return GROUP_FF;
        default: return -1;
    }
}

// The group map of a 0Fh opcode whose row is "grp" (0F AEh is handled apart),
// -1 when the row names a group without a map (0Dh, 18h).
int two_byte_group(uint8_t opcode, bool from_66_map) {
    switch (opcode) {
        case 0x00: return GROUP_0F00;
        case 0x01: return GROUP_0F01;
        case 0x71: return from_66_map ? GROUP_66_0F71 : GROUP_0F71;
        case 0x72: return from_66_map ? GROUP_66_0F72 : GROUP_0F72;
        case 0x73: return from_66_map ? GROUP_66_0F73 : GROUP_0F73;
        case 0xB9: return GROUP_0FB9;
        case 0xBA: return GROUP_0FBA;
        case 0xC7: return GROUP_0FC7;
        default: return -1;
    }
}

inline int modrm_reg(uint8_t modrm) { return (modrm >> 3) & 7; }

}  // namespace

const OpcodeEntry* lookup_opcode_entry(const uint8_t* opcode, const uint8_t* end,
                                       const uint8_t** last_opcode_byte) {
    if (opcode >= end) return nullptr;
    uint8_t b = opcode[0];
    *last_opcode_byte = opcode;
    if (b != 0x0F) {
        const OpcodeEntry* row = &one_byte_map[b];
        if (row->mnemonic == M_GRP) {
            int group = one_byte_group(b);
            if (group < 0) return row;
            if (opcode + 1 >= end) return nullptr;
            return &group_maps[group][modrm_reg(opcode[1])];
        }
        if (row->mnemonic == M_X87) {
            if (opcode + 1 >= end) return nullptr;
            uint8_t modrm = opcode[1];
            if (modrm < 0xC0) return &x87_memory_maps[b - 0xD8][modrm_reg(modrm)];
            *last_opcode_byte = opcode + 1;
            return &x87_register_maps[b - 0xD8][modrm - 0xC0];
        }
        return row;
    }

    // 0Fh: the prefixed columns first (66h, then F3h, then F2h), then the plain map.
    if (opcode + 1 >= end) return nullptr;
    uint8_t c = opcode[1];
    *last_opcode_byte = opcode + 1;
    const OpcodeEntry* row = nullptr;
    bool from_66_map = false;
    if (prefix_opsize && two_byte_map_66[c].mnemonic != M_INVALID) {
        row = &two_byte_map_66[c];
        prefix_opsize = false;
        from_66_map = true;
    } else if (prefix_rep && two_byte_map_f3[c].mnemonic != M_INVALID) {
        row = &two_byte_map_f3[c];
        prefix_rep = false;
    } else if (prefix_repne && two_byte_map_f2[c].mnemonic != M_INVALID) {
        row = &two_byte_map_f2[c];
        prefix_repne = false;
    } else {
        row = &two_byte_map[c];
    }

    if (row->mnemonic == M_GRP) {
        if (c == 0xAE) {
            if (opcode + 2 >= end) return nullptr;
            uint8_t modrm = opcode[2];
            if (modrm < 0xC0) return &group_maps[GROUP_0FAE_MEMORY][modrm_reg(modrm)];
            *last_opcode_byte = opcode + 2;
            return &group_maps[GROUP_0FAE_REGISTER][modrm_reg(modrm)];
        }
        int group = two_byte_group(c, from_66_map);
        if (group < 0) return row;
        if (opcode + 2 >= end) return nullptr;
        return &group_maps[group][modrm_reg(opcode[2])];
    }
    if (row->mnemonic == M_3DNOW) return &threednow_entry;
    return row;
}

uint32_t map_3dnow_suffix(uint8_t suffix) {
    if (suffix < THREEDNOW_FIRST_SUFFIX || suffix > THREEDNOW_LAST_SUFFIX) return M_NONE;
    uint16_t mnemonic = threednow_suffix_map[suffix - THREEDNOW_FIRST_SUFFIX];
    return mnemonic ? uint32_t(mnemonic) : uint32_t(M_NONE);
}
