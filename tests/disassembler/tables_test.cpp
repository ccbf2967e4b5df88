// Checks of the disassembler's tables: the mnemonic names, the flag rule of
// the rows, the 3DNow! suffix map and the operand templates.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "decoder.h"
#include "listing.h"
#include "opcode_maps.h"

namespace {

// The loop stops at the first difference or at the end of a, so the last comparison is true only
// when both strings end together. For "ab" and "abc" it compares 0 with 'c' and gives false.
constexpr bool same_text(const char* a, const char* b) {
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

} // namespace

// The positions are written as plain numbers, so a name inserted or dropped earlier in the table
// shifts the later ones and fails here.
TEST(MnemonicNames, MarkersAndLengths) {
    EXPECT_STREQ(mnemonic_names[534], "invalid");
    EXPECT_STREQ(mnemonic_names[535], "grp");
    EXPECT_STREQ(mnemonic_names[544], "x87");
    EXPECT_STREQ(mnemonic_names[545], "3dnow");
    EXPECT_STREQ(mnemonic_names[546], "db");
    EXPECT_STREQ(mnemonic_names[345], "pause");
    EXPECT_STREQ(mnemonic_names[0], "aaa");
    EXPECT_STREQ(mnemonic_names[548], "I_");
    for (const char* name : mnemonic_names)
        EXPECT_LE(strlen(name), 16u) << name;
    // Ties a constant to its position: the M_ values index this table directly.
    EXPECT_TRUE(same_text(mnemonic_names[M_MOVSB], "movsb"));
}

// The rows of a map, for walking all of them.
struct MapView {
    const char* name;
    // Points into the decoder's own tables and owns nothing. Tests may therefore compare row
    // addresses.
    const OpcodeEntry* rows;
    // The loops trust this as the bound of rows, so it must match the real array length.
    int count;
};

static std::vector<MapView> all_maps() {
    std::vector<MapView> maps = {{"one_byte", one_byte_map.data(), 256},
                                 {"0F", two_byte_map.data(), 256},
                                 {"66 0F", two_byte_map_66.data(), 256},
                                 {"F3 0F", two_byte_map_f3.data(), 256},
                                 {"F2 0F", two_byte_map_f2.data(), 256}};
    for (int g = 0; g < GROUP_COUNT; g++)
        maps.push_back({"group", group_maps[g].data(), 8});
    for (int e = 0; e < 8; e++) {
        maps.push_back({"x87 memory", x87_memory_maps[e].data(), 8});
        maps.push_back({"x87 register", x87_register_maps[e].data(), 64});
    }
    maps.push_back({"3dnow", &threednow_entry, 1});
    return maps;
}

// A zero row (one written as {}; a row left out does not compile) would be
// "aaa": mnemonic 0, which only one-byte 37h has.
TEST(OpcodeMaps, NoRowIsLeftOut) {
    int aaa_rows = 0;
    for (const MapView& map : all_maps())
        for (int r = 0; r < map.count; r++)
            aaa_rows += map.rows[r].mnemonic == M_AAA;
    // The count alone could be met by one zero row elsewhere while 37h held something else, so the
    // next check pins the place.
    EXPECT_EQ(aaa_rows, 1);
    EXPECT_EQ(one_byte_map[0x37].mnemonic, uint32_t(M_AAA));
}

// Each row names a real mnemonic, uses only known forms, has at most one r/m
// and one reg operand, and reads only flag bits 0, 1 and 5.
TEST(OpcodeMaps, RowsAreWellFormed) {
    static const std::set<int> rm_forms = {FORM_E, FORM_M, FORM_R, FORM_W, FORM_U, FORM_Q, FORM_N};
    static const std::set<int> reg_forms = {FORM_G, FORM_SW, FORM_C, FORM_D, FORM_V, FORM_P};
    for (const MapView& map : all_maps()) {
        for (int r = 0; r < map.count; r++) {
            const OpcodeEntry& row = map.rows[r];
            SCOPED_TRACE(std::string(map.name) + " row " + std::to_string(r));
            EXPECT_LT(row.mnemonic, uint32_t(MNEMONIC_COUNT));
            EXPECT_NE(row.mnemonic, uint32_t(M_DB));
            EXPECT_EQ(row.flags & ~uint32_t(TAKES_ADDRESS_SIZE | TAKES_OPERAND_SIZE | SIZE_LETTER |
                                            SOURCE_SIZE_WORD), 0u);
            int rm = 0, reg = 0;
            bool ended = false;
            for (const OperandSpec& o : row.operands) {
                if (o.form == FORM_NONE) {
                    ended = true;
                    continue;
                }
                EXPECT_FALSE(ended) << "operand after the end of the list";
                rm += rm_forms.count(o.form);
                reg += reg_forms.count(o.form);
                EXPECT_LE(o.size, uint8_t(SIZE_RV_MW));
            }
            EXPECT_LE(rm, 1);
            EXPECT_LE(reg, 1);
            if (reg) {
                EXPECT_EQ(rm, 1) << "a reg operand needs the ModRM byte of an r/m operand";
            }
        }
    }
}

// The flag rule holds for every row but the listed exceptions.
TEST(OpcodeMaps, FlagsFollowTheRuleButForTheExceptions) {
    std::set<const OpcodeEntry*> exceptions = {
        &one_byte_map[0x6B], &one_byte_map[0x9A], &one_byte_map[0xEA], &two_byte_map[0xC0],
        &two_byte_map[0xC4], &two_byte_map[0xC5], &two_byte_map[0xE7],
        &two_byte_map_66[0xE6], &threednow_entry, &two_byte_map_66[0xC5],
        &two_byte_map_f3[0xD6], &two_byte_map_f2[0xD6]};
    for (const MapView& map : all_maps()) {
        for (int r = 0; r < map.count; r++) {
            const OpcodeEntry& row = map.rows[r];
            if (exceptions.count(&row))
                continue;
            uint32_t want = derived_flags(row.operands[0], row.operands[1], row.operands[2]);
            if (row.flags & SIZE_LETTER)
                want |= SIZE_LETTER | TAKES_OPERAND_SIZE;
            if (row.flags & SOURCE_SIZE_WORD)
                want |= SOURCE_SIZE_WORD;
            EXPECT_EQ(row.flags, want) << map.name << " row " << r;
        }
    }
    // The string rows, and only they, carry the size letter; they and XLAT,
    // and only they, the implied memory X.
    std::set<int> string_rows = {0x6D, 0x6F, 0xA5, 0xA7, 0xAB, 0xAD, 0xAF};
    std::set<int> implied_memory = {0x6C, 0x6D, 0x6E, 0x6F, 0xA4, 0xA5, 0xA6, 0xA7,
                                    0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xD7};
    for (int b = 0; b < 256; b++) {
        EXPECT_EQ((one_byte_map[b].flags & SIZE_LETTER) != 0, string_rows.count(b) == 1) << b;
        EXPECT_EQ(one_byte_map[b].operands[0].form == FORM_X, implied_memory.count(b) == 1) << b;
    }
    // MOVSX and MOVZX, and only they, print the size of their source.
    for (const MapView& map : all_maps()) {
        for (int r = 0; r < map.count; r++) {
            if (map.rows[r].flags & SOURCE_SIZE_WORD) {
                EXPECT_TRUE(map.rows[r].mnemonic == M_MOVSX || map.rows[r].mnemonic == M_MOVZX)
                    << map.name << " row " << r;
            }
        }
    }
    for (int c : {0xB6, 0xB7, 0xBE, 0xBF})
        EXPECT_TRUE(two_byte_map[c].flags & SOURCE_SIZE_WORD) << c;
    // The exceptions themselves.
    EXPECT_EQ(one_byte_map[0x63].flags, TAKES_ADDRESS_SIZE);
    EXPECT_EQ(one_byte_map[0x6B].flags, TAKES_OPERAND_SIZE);
    EXPECT_EQ(one_byte_map[0x9A].flags, TAKES_ADDRESS_SIZE);
    EXPECT_EQ(one_byte_map[0xEA].flags, 0u);
    EXPECT_EQ(two_byte_map[0xC0].flags, TAKES_ADDRESS_SIZE | TAKES_OPERAND_SIZE);
    EXPECT_EQ(two_byte_map[0xE7].flags, 0u);
    EXPECT_EQ(two_byte_map_66[0x7E].flags, TAKES_ADDRESS_SIZE);
    EXPECT_EQ(two_byte_map_f3[0x2D].flags, TAKES_ADDRESS_SIZE);
    EXPECT_EQ(group_maps[GROUP_0F00][3].flags, TAKES_ADDRESS_SIZE);  // LTR Ew takes no 66h
    EXPECT_EQ(group_maps[GROUP_0F00][0].flags, TAKES_ADDRESS_SIZE | TAKES_OPERAND_SIZE);
    // The prefixed maps hold no general row: XADD and group 9 are the plain map's.
    for (int c : {0xC0, 0xC1, 0xC7}) {
        EXPECT_EQ(two_byte_map_66[c].mnemonic, uint32_t(M_INVALID)) << c;
        EXPECT_EQ(two_byte_map_f3[c].mnemonic, uint32_t(M_INVALID)) << c;
        EXPECT_EQ(two_byte_map_f2[c].mnemonic, uint32_t(M_INVALID)) << c;
    }
}

// The total catches a suffix gained or lost anywhere among the 256 values, and the single checks
// catch wrong assignments. 0Bh and C0h lie just outside the mapped 0Ch and BFh.
TEST(OpcodeMaps, ThreeDNowSuffixes) {
    int with_instruction = 0;
    for (int s = 0; s < 256; s++)
        with_instruction += map_3dnow_suffix(uint8_t(s)) != M_NONE;
    EXPECT_EQ(with_instruction, 24);
    EXPECT_EQ(map_3dnow_suffix(0x0C), uint32_t(M_PI2FW));
    EXPECT_EQ(map_3dnow_suffix(0xBF), uint32_t(M_PAVGUSB));
    EXPECT_EQ(map_3dnow_suffix(0x9E), uint32_t(M_PFADD));
    EXPECT_EQ(map_3dnow_suffix(0x0B), uint32_t(M_NONE));
    EXPECT_EQ(map_3dnow_suffix(0xC0), uint32_t(M_NONE));
    EXPECT_EQ(map_3dnow_suffix(0x01), uint32_t(M_NONE));
}

// Every kind the decoder produces has a template; literal texts are closed.
TEST(OperandTemplates, EveryProducedKindHasAClosedTemplate) {
    std::set<int> produced;
    for (int k = 0; k <= 48; k++) produced.insert(k);
    for (int k : {98, 99, 223, 224, 225, 226, 227, 228, 229, 230}) produced.insert(k);
    for (int base : {101, 121, 137, 191, 199, 207})
        for (int i = 0; i < 8; i++) produced.insert(base + i);
    for (int i = 0; i < 6; i++) produced.insert(169 + i);
    for (int k : {175, 176, 177, 178, 179, 183, 184, 185, 186, 189, 190}) produced.insert(k);
    for (int k = 0; k < KIND_COUNT; k++) {
        const OperandTemplate& row = operand_templates[size_t(k)];
        int literals = 0;
        for (char c : row.codes) {
            if (c == 0)
                break;
            literals += c == TC_LITERAL;
        }
        EXPECT_EQ(literals % 2, 0) << "kind " << k;
        if (produced.count(k)) {
            EXPECT_EQ(row.kind, k);
            EXPECT_NE(row.codes[0], 0) << "kind " << k;
        }
    }
}
