// opcode_maps.h: the opcode maps of the disassembler and their lookup.
//
// Every instruction the decoder knows is one OpcodeEntry row of a map: the
// one-byte map, the 0Fh map with its 66h/F3h/F2h columns, the ModRM group
// maps, the x87 escape maps and the 3DNow! suffix map. The rows are data
// (maps_one_byte.cpp, maps_two_byte.cpp, maps_x87.cpp); this header holds the
// record, the operand notation the rows are written in, and the entry points
// lookup_opcode_entry and map_3dnow_suffix (opcode_lookup.cpp).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

// Mnemonic indexes: the position of each name in mnemonic_names.
enum Mnemonic : uint32_t {
#define MNEMONIC(ident, text) ident,
#include "mnemonic_list.h"
#undef MNEMONIC
    MNEMONIC_COUNT
};
static_assert(MNEMONIC_COUNT == 549, "the maps index 549 mnemonic names");
static_assert(M_PAUSE == 345 && M_INVALID == 534 && M_GRP == 535 && M_X87 == 544 && M_3DNOW == 545 &&
                  M_DB == 546 && M_NONE == 547,
              "marker indexes");

extern const char* const mnemonic_names[MNEMONIC_COUNT];

// How an operand is found in the instruction bytes (the published notation in
// the comments).
// clang-format off
enum OperandForm : uint8_t {
    FORM_NONE = 0,       // no operand; ends the list
    FORM_A = 1,          // Ap: far pointer in the instruction (offset, segment)
    FORM_E = 2,          // ModRM r/m: general register or memory
    FORM_M = 3,          // ModRM r/m: memory only
    FORM_G = 4,          // ModRM reg: general register
    FORM_I = 5,          // immediate
    FORM_AL = 6,         // 6..13: AL CL DL BL AH CH DH BH
    FORM_R8_OPCODE = 14, // 14..21: 8-bit register of the opcode's low bits
    FORM_DX = 24,        // DX as the port of IN and OUT
    FORM_EAX_LOW = 30,   // 30..37: general register of the operand size
    FORM_REG_OPCODE = 38,// 38..45: register of the opcode's low bits, operand size
    FORM_EAX = 46,       // 46..53: eAX..eDI fixed, operand size
    FORM_ES = 54,        // 54..59: ES CS SS DS FS GS
    FORM_ST0 = 60,       // 60..67: ST(0)..ST(7)
    FORM_J = 68,         // relative branch target
    FORM_SW = 69,        // ModRM reg: segment register
    FORM_O = 70,         // memory offset in the instruction (moffs)
    FORM_ONE = 71,       // the constant 1 (shift count)
    FORM_THREE = 72,     // the constant 3 of INT 3
    FORM_V = 73,         // ModRM reg: XMM register
    FORM_W = 74,         // ModRM r/m: XMM register or memory
    FORM_Q = 75,         // ModRM r/m: MMX register or memory
    FORM_P = 76,         // ModRM reg: MMX register
    FORM_R = 77,         // ModRM r/m: general register of MOV CRn/DRn (as E)
    FORM_C = 78,         // ModRM reg: control register
    FORM_D = 79,         // ModRM reg: debug register
    FORM_U = 80,         // ModRM r/m: XMM register only
    FORM_N = 81,         // ModRM r/m: MMX register only
    FORM_X = 82,         // the implied memory of a string instruction or XLAT: only its
                         // segment override is shown
};
// clang-format on

// Operand sizes. Codes 9, 10 and 12..14 are set by the decoder only.
enum SizeCode : uint8_t {
    SIZE_NONE = 0,
    SIZE_BYTE = 1,
    SIZE_WORD = 2,
    SIZE_Z = 3,  // immediate: word or dword by the operand size
    SIZE_V = 4,  // word or dword by the operand size
    SIZE_Y = 5,  // word or dword by the operand size (INC/DEC/PUSH Ev)
    SIZE_DWORD = 6,
    SIZE_QWORD = 7,
    SIZE_FAR = 8,  // far pointer by the operand size
    SIZE_WORD_FAR = 9,
    SIZE_DWORD_FAR = 10,
    SIZE_SIGNED_BYTE = 11,
    SIZE_REL8 = 12,
    SIZE_REL16 = 13,
    SIZE_REL32 = 14,
    SIZE_DWORD_REG = 15,   // d of MOVD and MOVNTI
    SIZE_DWORD_CRDR = 16,  // d of the general register of MOV CRn/DRn
    SIZE_RV_MW = 17,       // Rv/Mw of SLDT, STR, SMSW: a register of the operand size, a word in memory
};

struct OperandSpec {
    uint8_t form;  // OperandForm
    uint8_t size;  // SizeCode
};

// Flag bits of a row; no other bit is read.
constexpr uint32_t TAKES_ADDRESS_SIZE = 0x01;  // a 67h prefix is taken by the row
constexpr uint32_t TAKES_OPERAND_SIZE = 0x02;  // a 66h prefix is taken by the row
constexpr uint32_t SIZE_LETTER = 0x20;         // the mnemonic gets a size letter
constexpr uint32_t SOURCE_SIZE_WORD = 0x40;    // the r/m operand gets its size word
                                               // beside a reg operand (MOVSX, MOVZX)

struct OpcodeEntry {
    uint32_t mnemonic;        // Mnemonic
    OperandSpec operands[3];  // printing order; form 0 ends the list
    uint32_t flags;
};

// Flags as the published row implies them: bit 0 for an E, M, W or Q operand;
// bit 1 for a size code 3, 4, 5, 8 or 17 or a register form 30 to 53.
constexpr uint32_t derived_flags(OperandSpec a, OperandSpec b, OperandSpec c) {
    uint32_t flags = 0;
    const OperandSpec operands[3] = {a, b, c};
    for (OperandSpec o : operands) {
        if (o.form == FORM_E || o.form == FORM_M || o.form == FORM_W || o.form == FORM_Q)
            flags |= TAKES_ADDRESS_SIZE;
        if (o.size == SIZE_Z || o.size == SIZE_V || o.size == SIZE_Y || o.size == SIZE_FAR ||
            o.size == SIZE_RV_MW || (o.form >= FORM_EAX_LOW && o.form <= FORM_EAX + 7))
            flags |= TAKES_OPERAND_SIZE;
    }
    return flags;
}

// A row whose flags follow from its operands.
constexpr OpcodeEntry op(uint32_t m, OperandSpec a = {}, OperandSpec b = {}, OperandSpec c = {}) {
    return {m, {a, b, c}, derived_flags(a, b, c)};
}
// A row whose flags differ from that rule.
constexpr OpcodeEntry op_flags(uint32_t flags, uint32_t m, OperandSpec a = {}, OperandSpec b = {},
                               OperandSpec c = {}) {
    return {m, {a, b, c}, flags};
}
// A string row (INS, OUTS, MOVS, CMPS, STOS, LODS, SCAS with a size letter and
// the implied memory X).
constexpr OpcodeEntry op_string(uint32_t m) {
    return {m, {{FORM_X, SIZE_NONE}}, TAKES_OPERAND_SIZE | SIZE_LETTER};
}
// MOVSX and MOVZX: the source's size differs from the register's, so the
// size word of a memory source is printed.
constexpr OpcodeEntry op_extend(uint32_t m, OperandSpec reg, OperandSpec rm) {
    return {m, {reg, rm, {}}, derived_flags(reg, rm, {}) | SOURCE_SIZE_WORD};
}
constexpr OpcodeEntry INVALID_ROW = {M_INVALID, {}, 0};

// The operand notation of the rows: form plus size code, named after the
// published notation (type letter b w v z d q p; y marks size code 5).
// clang-format off
namespace notation {
constexpr OperandSpec Eb{FORM_E, SIZE_BYTE}, Ew{FORM_E, SIZE_WORD}, Ev{FORM_E, SIZE_V},
    Ey{FORM_E, SIZE_Y}, Ed{FORM_E, SIZE_DWORD}, Edr{FORM_E, SIZE_DWORD_REG},
    Ep{FORM_E, SIZE_FAR}, Em{FORM_E, SIZE_NONE}, RvMw{FORM_E, SIZE_RV_MW};
constexpr OperandSpec M{FORM_M, SIZE_NONE}, Mw{FORM_M, SIZE_WORD}, Md{FORM_M, SIZE_DWORD},
    Mq{FORM_M, SIZE_QWORD}, Mdr{FORM_M, SIZE_DWORD_REG};
constexpr OperandSpec Gb{FORM_G, SIZE_BYTE}, Gw{FORM_G, SIZE_WORD}, Gv{FORM_G, SIZE_V},
    Gy{FORM_G, SIZE_Y}, Gd{FORM_G, SIZE_DWORD}, Gdr{FORM_G, SIZE_DWORD_REG};
constexpr OperandSpec Ib{FORM_I, SIZE_BYTE}, Ibs{FORM_I, SIZE_SIGNED_BYTE},
    Iw{FORM_I, SIZE_WORD}, Iz{FORM_I, SIZE_Z};
constexpr OperandSpec Jb{FORM_J, SIZE_BYTE}, Jz{FORM_J, SIZE_Z};
constexpr OperandSpec Ap{FORM_A, SIZE_FAR}, Ob{FORM_O, SIZE_BYTE}, Ov{FORM_O, SIZE_V};
constexpr OperandSpec Sw{FORM_SW, SIZE_NONE}, Rd{FORM_R, SIZE_DWORD_CRDR},
    Cd{FORM_C, SIZE_NONE}, Dd{FORM_D, SIZE_NONE};
constexpr OperandSpec V{FORM_V, SIZE_NONE}, W{FORM_W, SIZE_NONE}, Wq{FORM_W, SIZE_QWORD},
    Wd{FORM_W, SIZE_DWORD}, U{FORM_U, SIZE_NONE};
constexpr OperandSpec P{FORM_P, SIZE_NONE}, Q{FORM_Q, SIZE_QWORD}, Qd{FORM_Q, SIZE_DWORD},
    N{FORM_N, SIZE_NONE};
constexpr OperandSpec AL{FORM_AL + 0, SIZE_BYTE}, CL{FORM_AL + 1, SIZE_BYTE};
constexpr OperandSpec DX{FORM_DX, SIZE_WORD};
constexpr OperandSpec eAX{FORM_EAX, SIZE_V};
constexpr OperandSpec ES{FORM_ES + 0, 0}, CS{FORM_ES + 1, 0}, SS{FORM_ES + 2, 0},
    DS{FORM_ES + 3, 0}, FS{FORM_ES + 4, 0}, GS{FORM_ES + 5, 0};
constexpr OperandSpec ONE{FORM_ONE, 0}, THREE{FORM_THREE, 0};
constexpr OperandSpec X{FORM_X, 0};
// The 8-bit register (r8) and the operand-size register (rv) of the opcode's
// low three bits, and ST(i).
constexpr OperandSpec r8(int r) { return {uint8_t(FORM_R8_OPCODE + r), SIZE_BYTE}; }
constexpr OperandSpec rv(int r) { return {uint8_t(FORM_REG_OPCODE + r), SIZE_V}; }
constexpr OperandSpec ST(int i) { return {uint8_t(FORM_ST0 + i), 0}; }
} // namespace notation
// clang-format on

// The maps. Each is a std::array of its exact size, built by exactly<N>: a
// map written with a row too few (or too many) does not compile, where a
// short initializer of a plain array would fill its tail with zero rows.
template <size_t N, typename Row = OpcodeEntry, size_t M>
constexpr std::array<Row, N> exactly(Row (&&rows)[M]) {
    static_assert(M == N, "a map holds exactly one row per index");
    return std::to_array(std::move(rows));
}

using OpcodeMap = std::array<OpcodeEntry, 256>;
extern const OpcodeMap one_byte_map;
extern const OpcodeMap two_byte_map;
extern const OpcodeMap two_byte_map_66;
extern const OpcodeMap two_byte_map_f3;
extern const OpcodeMap two_byte_map_f2;

// The ModRM group maps, 8 rows each, selected by the reg field.
// clang-format off
enum GroupMap {
    GROUP_80, GROUP_81, GROUP_82, GROUP_83, GROUP_8F, GROUP_C0, GROUP_C1, GROUP_C6,
    GROUP_C7, GROUP_D0, GROUP_D1, GROUP_D2, GROUP_D3, GROUP_F6, GROUP_F7, GROUP_FE,
    GROUP_FF, GROUP_0F00, GROUP_0F01, GROUP_0F71, GROUP_0F72, GROUP_0F73,
    GROUP_66_0F71, GROUP_66_0F72, GROUP_66_0F73, GROUP_0FB9, GROUP_0FBA, GROUP_0FC7,
    GROUP_0FAE_MEMORY, GROUP_0FAE_REGISTER, GROUP_COUNT
};
// clang-format on
using GroupRows = std::array<OpcodeEntry, 8>;
extern const std::array<GroupRows, GROUP_COUNT> group_maps;

using X87RegisterRows = std::array<OpcodeEntry, 64>;
extern const std::array<GroupRows, 8> x87_memory_maps;          // escape D8h..DFh, then ModRM reg
extern const std::array<X87RegisterRows, 8> x87_register_maps;  // escape D8h..DFh, then ModRM - C0h

extern const OpcodeEntry threednow_entry;
constexpr int THREEDNOW_FIRST_SUFFIX = 0x0C;
constexpr int THREEDNOW_LAST_SUFFIX = 0xBF;
constexpr size_t THREEDNOW_SUFFIX_COUNT = THREEDNOW_LAST_SUFFIX - THREEDNOW_FIRST_SUFFIX + 1;
static_assert(THREEDNOW_SUFFIX_COUNT == 180, "3DNow! suffix map size");
extern const std::array<uint16_t, THREEDNOW_SUFFIX_COUNT> threednow_suffix_map;

// Picks the row for the opcode at `opcode` (behind the prefixes). Reads and may
// clear prefix_opsize, prefix_rep and prefix_repne (a prefixed map takes its
// prefix). Sets *last_opcode_byte to the last byte that belongs to the opcode.
// Reads only bytes below `end`; returns nullptr when the opcode runs past it.
const OpcodeEntry* lookup_opcode_entry(const uint8_t* opcode, const uint8_t* end,
                                       const uint8_t** last_opcode_byte);

// The mnemonic of a 3DNow! suffix byte, M_NONE when no instruction has it.
uint32_t map_3dnow_suffix(uint8_t suffix);
