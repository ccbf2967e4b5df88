// Object-module records: the header records and MODEND byte for byte, the
// lists split at the record limit, and the LEDATA/FIXUPP stream with its
// splits, rolls, fixup placement and length patches.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver.h"
#include "memory_platform.h"
#include "omf.h"
#include "omf_record.h"
#include "state.h"
#include "symbols.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One object-module record as walk returns it. The type and length bytes are dropped along with
// the checksum, so contents[0] is the byte at file offset 3 of the record.
struct Record {
    uint8_t type;
    Bytes contents;  // without the checksum byte
};

class OmfTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_assembler_state();
        run_state.code_buffer = (uint8_t*)malloc(CODE_BUFFER_SIZE);
        object_state.fixup_buffer = (uint8_t*)malloc(FIXUP_BUFFER_SIZE);
        symbol_state.symbol_table = (SymbolEntry*)calloc(SYMBOL_TABLE_SIZE, sizeof(SymbolEntry));
        symbol_state.name_pool = symbol_state.name_pool_next = (char*)calloc(NAME_POOL_SIZE, 1);
        symbol_state.name_pool_end = symbol_state.name_pool + NAME_POOL_SIZE;
        build_predefined_symbols();
        object_state.memory_model = 1;
        run_state.current_pass = 255;
        run_state.target_file = platform_open_file("t.obj", "w+b");
    }
    void TearDown() override {
        platform_close(run_state.target_file);
        free(run_state.code_buffer);
        free(object_state.fixup_buffer);
        free(symbol_state.symbol_table);
        free(symbol_state.name_pool);
        reset_assembler_state();
    }

    Bytes buffered() const { return Bytes(run_state.code_buffer, run_state.code_buffer + pass_state.code_length); }

    Bytes file_bytes() const {
        std::string bytes = memory_file_bytes(run_state.target_file);
        return Bytes(bytes.begin(), bytes.end());
    }

    // Splits bytes into records, checking every length and checksum (LEDATA
    // carries 00h in place of its checksum).
    static std::vector<Record> walk(const Bytes& bytes) {
        std::vector<Record> records;
        size_t at = 0;
        while (at < bytes.size()) {
            EXPECT_LE(at + 3, bytes.size());
            // The length is little-endian and counts the contents plus the checksum byte, so a
            // whole record takes 3 + length bytes.
            uint16_t length = (uint16_t)(bytes[at + 1] | bytes[at + 2] << 8);
            EXPECT_LE(at + 3 + length, bytes.size()) << "record at " << at;
            // EXPECT does not stop the loop, so a record that overruns the buffer ends the walk
            // here. So does length 0, the state of an LEDATA before patching: it would give a
            // contents range that ends before it begins.
            if (at + 3 + length > bytes.size() || length == 0) break;
            uint8_t sum = 0;
            for (size_t i = at; i < at + 3 + length; ++i) sum = (uint8_t)(sum + bytes[i]);
            if (bytes[at] == OMF_LEDATA)
                EXPECT_EQ(bytes[at + 2 + length], 0) << "LEDATA at " << at;
            else
                EXPECT_EQ(sum, 0) << "checksum of record at " << at;
            // The range stops at 2 + length, one short of the record's end, which leaves the
            // checksum out.
            records.push_back({bytes[at], Bytes(bytes.begin() + at + 3, bytes.begin() + at + 2 + length)});
            at += 3 + length;
        }
        return records;
    }

    // Writes one line's bytes through the flush path: into the code buffer,
    // the counter advanced, then handed to the stream.
    void flush_line(const Bytes& line) {
        memcpy(run_state.code_buffer, line.data(), line.size());
        pass_state.code_length = (uint32_t)line.size();
        *pass_switches.current_counter += (uint32_t)line.size();
        write_ledata_bytes(run_state.code_buffer, pass_state.code_length);
        pass_state.code_length = 0;
    }

    void enter_code(uint32_t counter) {
        pass_state.code_counter = counter;
        pass_switches.current_counter = &pass_state.code_counter;
        pass_state.segment_state |= 0x41;
        open_ledata_record(OMF_SEGMENT_CODE, counter);
    }
};

Bytes text(const char* s) { return Bytes(s, s + strlen(s)); }

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(OmfTest, TheadrCarriesTheNameAndIsBoundedToItsLengthByte) {
    write_theadr_record("QVASM: A.ASM");
    Bytes expected = cat({{0x80, 0x0E, 0x00, 0x0C}, text("QVASM: A.ASM")});
    Bytes got = buffered();
    ASSERT_EQ(got.size(), expected.size() + 1);
    EXPECT_EQ(Bytes(got.begin(), got.end() - 1), expected);
    walk(got);

    // A full path longer than a length byte can count keeps its first 255 characters.
    pass_state.code_length = 0;
    std::string name = "QVASM: /" + std::string(250, 'D') + "/PROG.ASM";
    write_theadr_record(name.c_str());
    got = buffered();
    ASSERT_EQ(got.size(), 3u + 1 + 255 + 1);
    EXPECT_EQ(got[1] | got[2] << 8, 257);
    EXPECT_EQ(got[3], 255);
    walk(got);
}

TEST_F(OmfTest, HeaderRecordsOfCodeDataAndStack) {
    run_state.current_pass = 1;
    define_symbol("MAIN", 0x0100);
    run_state.current_pass = 255;
    pass_state.segment_state = 0x07;
    pass_state.code_counter = 0x1234;
    pass_state.data_counter = 0x0056;
    object_state.stack_size = 512;
    strcpy(object_state.public_list[0].name, "MAIN");
    strcpy(object_state.public_list[1].name, "NOWHERE");  // not a symbol: left out
    object_state.public_count = 2;
    strcpy(symbol_state.external_list[0], "A");
    strcpy(symbol_state.external_list[1], "BC");
    symbol_state.external_count = 2;
    write_obj_header_records();

    Bytes expected = cat({
        {0x96, 0x25, 0x00, 0x00, 0x06}, text("DGROUP"), {0x04}, text("DATA"), {0x04}, text("CODE"),
        {0x05}, text("STACK"), {0x05}, text("_DATA"), {0x05}, text("_TEXT"), {0x8F},
        {0x98, 0x07, 0x00, 0x68, 0x34, 0x12, 0x07, 0x04, 0x01, 0xA7},
        {0x98, 0x07, 0x00, 0x68, 0x56, 0x00, 0x06, 0x03, 0x01, 0x99},
        {0x98, 0x07, 0x00, 0x74, 0x00, 0x02, 0x05, 0x05, 0x01, 0xE0},
        {0x9A, 0x04, 0x00, 0x02, 0xFF, 0x02, 0x5F},
        {0x9A, 0x04, 0x00, 0x02, 0xFF, 0x03, 0x5E},
        {0x90, 0x0B, 0x00, 0x00, 0x01, 0x04}, text("MAIN"), {0x00, 0x01, 0x00, 0x3A},
        {0x8C, 0x08, 0x00, 0x01}, text("A"), {0x00, 0x02}, text("BC"), {0x00, 0xA3},
        {0x88, 0x04, 0x00, 0x00, 0xA2, 0x01, 0xD1},
    });
    EXPECT_EQ(buffered(), expected);
    walk(buffered());
    EXPECT_EQ(object_state.public_list[0].offset, 0x0100);
}

TEST_F(OmfTest, FullPublicAndExternalListsAreSplitAtTheRecordLimit) {
    run_state.current_pass = 1;
    for (int i = 0; i < PUBLIC_LIST_SIZE; ++i) {
        char name[PUBLIC_NAME_MAX + 1];
        snprintf(name, sizeof name, "P%063d", i);
        define_symbol(name, (uint32_t)i);
        strcpy(object_state.public_list[i].name, name);
        snprintf(symbol_state.external_list[i], EXTERNAL_NAME_SIZE, "E%063d", i);
    }
    run_state.current_pass = 255;
    object_state.public_count = symbol_state.external_count = PUBLIC_LIST_SIZE;
    write_obj_header_records();

    int publics = 0, externals = 0;
    for (const Record& r : walk(buffered())) {
        EXPECT_LE(r.contents.size() + 1, OMF_RECORD_LIMIT);
        size_t at = 0;
        if (r.type == OMF_PUBDEF) {
            EXPECT_EQ(r.contents[0], 0);
            EXPECT_EQ(r.contents[1], 1);
            for (at = 2; at < r.contents.size(); at += r.contents[at] + 4) {
                ASSERT_EQ(r.contents[at], 64);
                EXPECT_EQ(r.contents[at + 65] | r.contents[at + 66] << 8, publics);
                ++publics;
            }
        } else if (r.type == OMF_EXTDEF) {
            for (; at < r.contents.size(); at += r.contents[at] + 2) ++externals;
        }
    }
    EXPECT_EQ(publics, PUBLIC_LIST_SIZE);
    EXPECT_EQ(externals, PUBLIC_LIST_SIZE);
}

TEST_F(OmfTest, ModuleWithoutADataSegmentNumbersTheRecordsItHas) {
    pass_state.segment_state = 0x05;  // code and stack
    write_obj_header_records();
    std::vector<Record> header = walk(buffered());
    ASSERT_EQ(header.size(), 5u);  // LNAMES, two SEGDEF, GRPDEF, COMENT
    EXPECT_EQ(header[2].contents[4], 5);  // the second SEGDEF is STACK
    EXPECT_EQ(header[3].contents, (Bytes{0x02, 0xFF, 0x02}));
    pass_state.code_length = 0;

    pass_state.segment_state = 0x04;
    enter_code(0);
    flush_line({0xB8, 0x00, 0x00, 0xBA, 0x00, 0x00});
    add_segment_fixup(1, FIXUP_STACK);
    add_segment_fixup(4, FIXUP_DATA);
    close_ledata_record();
    patch_ledata_lengths();
    object_state.start_offset_set = true;
    write_modend_record();
    std::vector<Record> records = walk(file_bytes());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].contents[0], 1);
    EXPECT_EQ(records[1].contents, (Bytes{0xC8, 0x01, 0x04, 0x02, 0x02,    // frame and target: STACK is segment 2
                                          0xC8, 0x04, 0x15, 0x01, 0x01}));  // the one DGROUP
    EXPECT_EQ(buffered()[5], 1);
}

TEST_F(OmfTest, ModendWithAndWithoutStart) {
    write_modend_record();
    EXPECT_EQ(buffered(), (Bytes{0x8A, 0x02, 0x00, 0x01, 0x73}));
    pass_state.code_length = 0;
    object_state.start_offset = 0x0123;
    object_state.start_offset_set = true;
    write_modend_record();
    EXPECT_EQ(buffered(), (Bytes{0x8A, 0x07, 0x00, 0xC1, 0x00, 0x01, 0x01, 0x23, 0x01, 0x88}));
}

TEST_F(OmfTest, SegmentFixupBeforeOrAfterTheFlushLandsOnItsWord) {
    enter_code(0x0100);
    // MOV AX,%DATA at 0104h: the immediate word at 0105h.
    flush_line({0x90, 0x90, 0x90, 0x90});
    memcpy(run_state.code_buffer, "\xB8\x00\x00", 3);
    pass_state.code_length = 3;
    pass_state.code_counter += 3;
    add_segment_fixup(0x0105, FIXUP_DATA);  // while the word is in the code buffer
    write_ledata_bytes(run_state.code_buffer, pass_state.code_length);
    pass_state.code_length = 0;
    flush_line({0x9A, 0x00, 0x00});
    add_segment_fixup(pass_state.code_counter - 2, FIXUP_CODE);  // after the flush
    pass_state.segment_state |= 0x04;
    add_segment_fixup(pass_state.code_counter - 2, FIXUP_STACK);
    close_ledata_record();
    patch_ledata_lengths();

    std::vector<Record> records = walk(file_bytes());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].contents, (Bytes{0x01, 0x00, 0x01, 0x90, 0x90, 0x90, 0x90, 0xB8, 0x00, 0x00, 0x9A, 0x00, 0x00}));
    EXPECT_EQ(records[1].type, OMF_FIXUPP);
    EXPECT_EQ(records[1].contents, (Bytes{0xC8, 0x05, 0x15, 0x01, 0x01,  //
                                          0xC8, 0x08, 0x04, 0x01, 0x01,  //
                                          0xC8, 0x08, 0x04, 0x03, 0x03}));  // STACK framed by itself
}

TEST_F(OmfTest, RecordRollsAfterTheLineThatReaches512) {
    enter_code(0);
    flush_line(Bytes(300, 0x11));
    flush_line(Bytes(300, 0x22));  // 604 now: the next bytes start a new record
    add_segment_fixup(pass_state.code_counter - 2, FIXUP_DATA);  // still the first record's word
    flush_line({0x33});
    close_ledata_record();
    patch_ledata_lengths();

    std::vector<Record> records = walk(file_bytes());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].contents.size(), 3u + 600);
    EXPECT_EQ(records[1].type, OMF_FIXUPP);
    EXPECT_EQ(records[1].contents, (Bytes{0xCA, 0x56, 0x15, 0x01, 0x01}));  // d = 598 = 256h
    EXPECT_EQ(records[2].contents, (Bytes{0x01, 0x58, 0x02, 0x33}));     // offset 600
}

TEST_F(OmfTest, RecordThatReached512IsFollowedByAnEmptyOneWhenTheSegmentEnds) {
    enter_code(0);
    flush_line(Bytes(512, 0x11));
    close_ledata_record();
    patch_ledata_lengths();
    std::vector<Record> records = walk(file_bytes());
    ASSERT_EQ(records.size(), 2u);
    // The empty record carries only the segment index and the offset 0200h, where the next byte
    // would have gone.
    EXPECT_EQ(records[1].contents, (Bytes{0x01, 0x00, 0x02}));
}

TEST_F(OmfTest, LongLineIsSplitIntoRecordsOfAtMost1024DataBytes) {
    enter_code(0x0010);
    flush_line(Bytes(100, 0xAA));
    // One line of 3000 bytes with segment words at record offsets past 400h
    // and across the first split point (address 1034 = 0010h + 1024).
    Bytes line(3000, 0x55);
    memcpy(run_state.code_buffer, line.data(), line.size());
    pass_state.code_length = (uint32_t)line.size();
    pass_state.code_counter += pass_state.code_length;
    const uint32_t words[] = {0x0010 + 1023, 0x0010 + 1500, 0x0010 + 3098};
    for (uint32_t w : words) add_segment_fixup(w, FIXUP_DATA);
    write_ledata_bytes(run_state.code_buffer, pass_state.code_length);
    pass_state.code_length = 0;
    close_ledata_record();
    patch_ledata_lengths();

    std::vector<Record> records = walk(file_bytes());
    uint32_t address = 0x0010, data = 0;
    std::vector<uint32_t> fixed;
    uint32_t record_start = 0;
    for (const Record& r : records) {
        if (r.type == OMF_LEDATA) {
            uint32_t n = (uint32_t)r.contents.size() - 3;
            EXPECT_LE(n, OMF_LEDATA_DATA_LIMIT);
            EXPECT_EQ(r.contents[1] | r.contents[2] << 8, (int)address);
            record_start = address;
            address += n;
            data += n;
        } else {
            ASSERT_EQ(r.type, OMF_FIXUPP);
            for (size_t i = 0; i < r.contents.size(); i += 5) {
                uint32_t d = (r.contents[i] & 3) << 8 | r.contents[i + 1];
                EXPECT_LE(record_start + d + 2, address) << "word cut by the record end";
                fixed.push_back(record_start + d);
            }
        }
    }
    EXPECT_EQ(data, 3100u);
    EXPECT_EQ(fixed, (std::vector<uint32_t>(std::begin(words), std::end(words))));
}

TEST_F(OmfTest, FieldFixupsNameTheirTargetAndKeepTheirFieldsWhole) {
    // 200 externals: the last one needs a two-byte index.
    symbol_state.external_count = 200;
    for (int i = 0; i < 200; ++i) snprintf(symbol_state.external_list[i], EXTERNAL_NAME_SIZE, "E%d", i);
    enter_code(0);
    flush_line(Bytes(100, 0x90));
    // One line of 960 bytes, up to 1060: a far pointer at 1022 (across the
    // 1024 split), a self-relative word to external 200 and the offsets of a
    // data and a code label.
    Bytes line(960, 0x00);
    memcpy(run_state.code_buffer, line.data(), line.size());
    pass_state.code_length = (uint32_t)line.size();
    pass_state.code_counter += pass_state.code_length;
    add_field_fixup(1022, FIELD_POINTER32, ValueRef{REF_EXTERNAL, 2});
    add_field_fixup(1030, FIELD_RELATIVE16, ValueRef{REF_EXTERNAL, 200});
    add_field_fixup(1032, FIELD_OFFSET16, ValueRef{REF_SEGMENT, OMF_SEGMENT_DATA});
    add_field_fixup(1034, FIELD_OFFSET16, ValueRef{REF_SEGMENT, OMF_SEGMENT_CODE});
    add_field_fixup(1036, FIELD_RELATIVE16, ValueRef{REF_SEGMENT, OMF_SEGMENT_CODE});  // none: inside the segment
    write_ledata_bytes(run_state.code_buffer, pass_state.code_length);
    pass_state.code_length = 0;
    close_ledata_record();
    patch_ledata_lengths();

    std::vector<Record> records = walk(file_bytes());
    ASSERT_EQ(records.size(), 3u);  // the first record ends before the pointer, which has no fixup there
    EXPECT_EQ(records[0].contents.size(), 3u + 1022);
    EXPECT_EQ(records[1].contents[1] | records[1].contents[2] << 8, 1022);
    ASSERT_EQ(records[2].type, OMF_FIXUPP);
    EXPECT_EQ(records[2].contents, (Bytes{0xCC, 0x00, 0x56, 0x02,            // pointer, frame by target, external 2
                                          0x84, 0x08, 0x56, 0x80, 0xC8,      // self-relative, external 200 (two bytes)
                                          0xC4, 0x0A, 0x14, 0x01, 0x02,      // offset, frame DGROUP, segment 2
                                          0xC4, 0x0C, 0x54, 0x01}));         // offset, frame by target, segment 1
}

TEST_F(OmfTest, FieldFixupsBelongToTheObjectModuleOnly) {
    object_state.memory_model = 0;
    enter_code(0);
    flush_line({0xE8, 0x00, 0x00});
    add_field_fixup(1, FIELD_RELATIVE16, ValueRef{REF_EXTERNAL, 1});
    close_ledata_record();
    patch_ledata_lengths();
    std::vector<Record> records = walk(file_bytes());
    ASSERT_EQ(records.size(), 1u);  // no FIXUPP record
    EXPECT_EQ(records[0].type, OMF_LEDATA);
}

TEST_F(OmfTest, LedataLengthsArePatchedAtTheEnd) {
    write_theadr_record("X");
    platform_write(run_state.target_file, run_state.code_buffer, pass_state.code_length);
    pass_state.code_length = 0;
    enter_code(0);
    flush_line({1, 2, 3});
    pass_state.segment_state = (pass_state.segment_state & ~0x40) | 0x22;
    pass_switches.current_counter = &pass_state.data_counter;
    open_ledata_record(OMF_SEGMENT_DATA, 0);
    flush_line({4});
    close_ledata_record();

    Bytes before = file_bytes();
    EXPECT_EQ(before[6], OMF_LEDATA);
    EXPECT_EQ(before[7] | before[8] << 8, 0);  // LEDATA length 0 until patched
    patch_ledata_lengths();
    std::vector<Record> records = walk(file_bytes());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].contents, (Bytes{0x01, 0x00, 0x00, 1, 2, 3}));
    EXPECT_EQ(records[2].contents, (Bytes{0x02, 0x00, 0x00, 4}));
}

TEST_F(OmfTest, MoreLedataRecordsThanThePatchListHoldsIsAnError) {
    clear_memory_console();
    for (int i = 0; i < LEDATA_PATCH_SLOTS + 10; ++i) {
        open_ledata_record(OMF_SEGMENT_CODE, 0);
        flush_line({0x90});
    }
    close_ledata_record();
    std::string out = take_console_out();
    EXPECT_EQ(pass_state.error_count, 1);
    EXPECT_NE(out.find("error 1Ah"), std::string::npos);
    EXPECT_EQ(object_state.ledata_patch_count, LEDATA_PATCH_SLOTS);
}

// SEGDEF lengths and LEDATA offsets are 16-bit: a segment may hold bytes up
// to offset FFFEh; the byte at FFFFh is refused once (1Ah), where the offsets
// would otherwise wrap onto the segment's start.
TEST_F(OmfTest, SegmentPast64KIsAnError) {
    clear_memory_console();
    enter_code(0xFF00);
    flush_line(Bytes(0xFF, 0x90));  // up to offset FFFEh
    EXPECT_EQ(pass_state.error_count, 0);
    flush_line({0x90});             // offset FFFFh
    flush_line(Bytes(600, 0x90));
    close_ledata_record();
    std::string out = take_console_out();
    EXPECT_EQ(pass_state.error_count, 1);
    EXPECT_NE(out.find("error 1Ah"), std::string::npos);
}

TEST(OmfRecordTest, ChecksumMakesTheRecordSumToZero) {
    const uint8_t contents[] = {0x00, 0xA2, 0x01};
    // The seed is the type plus the length byte, 88h + 04h = 8Ch. Adding A2h and 01h gives 12Fh,
    // whose low byte 2Fh needs D1h to reach zero, the same checksum as the COMENT record in the
    // header test.
    EXPECT_EQ(omf_checksum(contents, 3, 0x88 + 0x04), 0xD1);
    OmfRecord record;
    begin_omf_record(&record, OMF_COMENT);
    // A new record accepts one byte less than the limit, since the checksum still has to fit.
    EXPECT_TRUE(omf_room(&record, OMF_RECORD_LIMIT - 1));
    EXPECT_FALSE(omf_room(&record, OMF_RECORD_LIMIT));
}

}  // namespace
