// Decoder vectors: every line of the files in vectors/ is one case
//   BYTES MODE -> TEXT
// BYTES in hex, MODE 16 or 32, TEXT the instruction text as printed (a tab
// written as \t). The instruction is decoded at offset 0 of a buffer that
// holds exactly BYTES; unless TEXT is a "db" line, it must use all of them.
// A line starting with '#' is a comment (the headers name the map).
//
// One more test checks that the vectors reach every row of every map.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "decoder.h"
#include "listing.h"
#include "opcode_maps.h"
#include "state.h"
#include "writer.h"

namespace {

struct Vector {
    std::string file;
    int line;
    std::vector<uint8_t> bytes;
    int mode;
    std::string expected;
};

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 't') {
            out += '\t';
            i++;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<Vector> load_vectors() {
    std::vector<Vector> vectors;
    for (const char* name : {"one_byte.txt", "two_byte.txt", "groups.txt", "x87.txt",
                             "threednow.txt", "operands.txt"}) {
        std::ifstream in(std::string(QVDISASM_VECTOR_DIR) + "/" + name);
        EXPECT_TRUE(in.good()) << name;
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            number++;
            if (text.empty() || text[0] == '#')
                continue;
            size_t arrow = text.find(" -> ");
            if (arrow == std::string::npos) {
                ADD_FAILURE() << name << ":" << number << ": no ' -> '";
                continue;
            }
            Vector v{name, number, {}, 0, unescape(text.substr(arrow + 4))};
            std::istringstream words(text.substr(0, arrow));
            std::vector<std::string> tokens;
            std::string word;
            while (words >> word)
                tokens.push_back(word);
            if (tokens.size() < 2) {
                ADD_FAILURE() << name << ":" << number << ": no bytes or mode";
                continue;
            }
            v.mode = std::stoi(tokens.back());
            tokens.pop_back();
            for (const std::string& hex : tokens)
                v.bytes.push_back(uint8_t(std::stoul(hex, nullptr, 16)));
            vectors.push_back(v);
        }
    }
    return vectors;
}

const std::vector<Vector>& all_vectors() {
    static const std::vector<Vector> vectors = load_vectors();
    return vectors;
}

// Decodes and prints the first instruction of the bytes; returns its text and
// sets *length.
std::string decode_text(const std::vector<uint8_t>& bytes, int mode, size_t* length) {
    decode_mode = uint8_t(mode);
    address_size = operand_size = uint8_t(mode);
    current_offset = 0;
    discard_output();
    DecodedInstruction insn;
    const uint8_t* next = decode_instruction(bytes.data(), bytes.data() + bytes.size(), &insn);
    *length = size_t(next - bytes.data());
    print_instruction_text(&insn);
    size_t n;
    const char* text = buffered_output(&n);
    std::string result(text, n);
    discard_output();
    size_qualifier_pending = 0;
    return result;
}

} // namespace

TEST(DecoderVectors, EveryLineDecodesAsListed) {
    ASSERT_FALSE(all_vectors().empty());
    for (const Vector& v : all_vectors()) {
        size_t length = 0;
        std::string text = decode_text(v.bytes, v.mode, &length);
        EXPECT_EQ(text, v.expected) << v.file << ":" << v.line;
        if (v.expected.rfind("db\t", 0) == 0)
            EXPECT_EQ(length, 1u) << v.file << ":" << v.line;
        else
            EXPECT_EQ(length, v.bytes.size()) << v.file << ":" << v.line << " used " << length;
    }
}

// Cut short anywhere, every instruction of the vectors becomes one data byte,
// and the decoder reads nothing behind the cut (each cut lies in a heap block
// of exactly its size, so the sanitizer build catches a read past it).
TEST(DecoderVectors, TruncatedInstructionsAreData) {
    for (const Vector& v : all_vectors()) {
        if (v.expected.rfind("db\t", 0) == 0)
            continue;
        for (size_t cut = 1; cut < v.bytes.size(); cut++) {
            std::vector<uint8_t> bytes(v.bytes.begin(), v.bytes.begin() + long(cut));
            size_t length = 0;
            std::string text = decode_text(bytes, v.mode, &length);
            char first[8];
            snprintf(first, sizeof first, "%02Xh", v.bytes[0]);
            std::string want = std::string("db\t") + (v.bytes[0] > 0x9F ? "0" : "") + first;
            EXPECT_EQ(text, want) << v.file << ":" << v.line << " cut to " << cut;
            EXPECT_EQ(length, 1u) << v.file << ":" << v.line << " cut to " << cut;
        }
    }
}

// Every row of every map must be the row chosen for some vector.
TEST(DecoderVectors, ReachEveryMapRow) {
    std::set<const OpcodeEntry*> reached;
    for (const Vector& v : all_vectors()) {
        std::vector<uint8_t> bytes = v.bytes;
        // Reproduce the prefix scan so that the lookup sees the pending flags.
        size_t i = 0;
        prefix_opsize = prefix_rep = prefix_repne = false;
        while (i < bytes.size()) {
            uint8_t b = bytes[i];
            if (b == 0x66) prefix_opsize = true;
            else if (b == 0xF3) prefix_rep = true;
            else if (b == 0xF2) prefix_repne = true;
            else if (!(b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E || b == 0x64 ||
                       b == 0x65 || b == 0x67 || b == 0xF0))
                break;
            i++;
        }
        const uint8_t* last = nullptr;
        const uint8_t* data = bytes.data();
        const OpcodeEntry* row = lookup_opcode_entry(data + i, data + bytes.size(), &last);
        if (!row)
            continue;
        // A prefixed map hands an "invalid" row on; the plain row is reached too.
        reached.insert(row);
        if (i < bytes.size() && bytes[i] == 0x0F && i + 1 < bytes.size()) {
            uint8_t c = bytes[i + 1];
            bool has66 = false, hasf3 = false, hasf2 = false;
            for (size_t k = 0; k < i; k++) {
                has66 |= bytes[k] == 0x66;
                hasf3 |= bytes[k] == 0xF3;
                hasf2 |= bytes[k] == 0xF2;
            }
            // The prefixed maps are tried in the order 66h, F3h, F2h until one has a form.
            bool chosen = false;
            for (auto [present, map] : {std::pair{has66, two_byte_map_66.data()},
                                        std::pair{hasf3, two_byte_map_f3.data()},
                                        std::pair{hasf2, two_byte_map_f2.data()}}) {
                if (!present || chosen)
                    continue;
                reached.insert(&map[c]);
                chosen = map[c].mnemonic != M_INVALID;
            }
        }
        if (row == &threednow_entry && bytes.size() >= 1)
            reached.insert(&two_byte_map[0x0F]);
    }
    auto check = [&](const OpcodeEntry* rows, int count, const char* map, bool skip_prefixes) {
        for (int r = 0; r < count; r++) {
            if (skip_prefixes) {
                static const std::set<int> never_looked_up = {0x0F, 0x26, 0x2E, 0x36, 0x3E, 0x64,
                                                              0x65, 0x66, 0x67, 0xF0, 0xF2, 0xF3};
                if (never_looked_up.count(r))
                    continue;
            }
            const OpcodeEntry* row = &rows[r];
            // Group and escape rows are reached through their maps.
            if (row->mnemonic == M_GRP || row->mnemonic == M_X87) {
                continue;
            }
            EXPECT_TRUE(reached.count(row)) << map << " row " << std::hex << r;
        }
    };
    check(one_byte_map.data(), 256, "one_byte_map", true);
    check(two_byte_map.data(), 256, "two_byte_map", false);
    check(two_byte_map_66.data(), 256, "two_byte_map_66", false);
    check(two_byte_map_f3.data(), 256, "two_byte_map_f3", false);
    check(two_byte_map_f2.data(), 256, "two_byte_map_f2", false);
    for (int g = 0; g < GROUP_COUNT; g++)
        check(group_maps[g].data(), 8, ("group " + std::to_string(g)).c_str(), false);
    for (int e = 0; e < 8; e++) {
        check(x87_memory_maps[e].data(), 8, ("x87 memory " + std::to_string(e)).c_str(), false);
        check(x87_register_maps[e].data(), 64, ("x87 register " + std::to_string(e)).c_str(), false);
    }
}
