// Library routines: the search of the library file (its tests and their
// errors), where the file is looked for, and the bodies appended to the image.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "driver.h"
#include "library.h"
#include "memory_platform.h"
#include "state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Describes one record for library_bytes() to serialize. The defaults give a well-formed record,
// so a test sets check_adjust or magic only to damage that one part and leave the rest valid.
struct Routine {
    const char* name;      // copied into the 13-byte field (no NUL when 13 long)
    uint16_t cpu_level;
    Bytes body;
    int check_adjust = 0;  // added to the correct check byte
    const char* magic = "QV";
};

// The library record format, written the way the tests need it.
Bytes library_bytes(const std::vector<Routine>& routines) {
    Bytes out;
    for (size_t i = 0; i < routines.size(); ++i) {
        const Routine& r = routines[i];
        uint8_t header[LIBRARY_HEADER_SIZE] = {};
        header[0] = (uint8_t)r.magic[0];
        header[1] = (uint8_t)r.magic[1];
        // Nonzero means that another record follows. The last record gets 0, and so does the sole
        // record of a one-routine library.
        header[2] = i + 1 < routines.size();
        // Stops at 13 characters, so a longer name cannot run into the level at offset 16. A
        // shorter name is padded with NULs from the cleared header.
        memcpy(header + 3, r.name, strnlen(r.name, LIBRARY_NAME_FIELD));
        header[16] = (uint8_t)r.cpu_level;
        header[17] = (uint8_t)(r.cpu_level >> 8);
        // The sum is cut to a byte. For body 37h the correct value is C8h, and a check_adjust of 1
        // stores C9h.
        header[29] = (uint8_t)(library_check_byte(r.body.data(), (uint32_t)r.body.size()) + r.check_adjust);
        // Only 16 bits of length are stored, so a test body must stay below 65536 bytes. 40000 is
        // 9C40h and is stored as 40h, 9Ch.
        header[30] = (uint8_t)r.body.size();
        header[31] = (uint8_t)(r.body.size() >> 8);
        out.insert(out.end(), header, header + sizeof header);
        out.insert(out.end(), r.body.begin(), r.body.end());
    }
    return out;
}

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_assembler_state();
        clear_memory_files();
        clear_memory_variables();
        run_state.code_buffer = (uint8_t*)malloc(CODE_BUFFER_SIZE);
        run_state.current_pass = 1;
        pass_switches.cpu_mask = 1;
    }
    void TearDown() override {
        platform_close(run_state.target_file);
        free(run_state.code_buffer);
        reset_assembler_state();
        clear_memory_files();
        clear_memory_variables();
    }

    void write_file(const std::string& name, const Bytes& bytes) {
        put_memory_file(name.c_str(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // find_library_routine with its console output; `errors` the number counted.
    uint16_t find(const char* name, std::string* out = nullptr) {
        clear_memory_console();
        uint16_t length = find_library_routine(name);
        std::string text = take_console_out();
        if (out) *out = text;
        return length;
    }
};

// The bodies have different lengths (1, 3 and 2), so the length returned by find() tells which
// record was matched.
const std::vector<Routine> three = {
    {"FIRST", 1, {0xC3}},
    {"SECOND", 1, {0xB0, 0x07, 0xC3}},
    {"THIRD", 1, {0x90, 0xC3}},
};

TEST_F(LibraryTest, RoutinesAreFoundByNameAfterSkippingTheBodiesBefore) {
    write_file("qvasmc.lib", library_bytes(three));
    EXPECT_EQ(find("SECOND"), 3);
    EXPECT_EQ(find("THIRD"), 2);
    EXPECT_EQ(find("FIRST"), 1);
    EXPECT_EQ(pass_state.error_count, 0);
}

TEST_F(LibraryTest, EachFailedTestReportsItsError) {
    std::vector<Routine> routines = three;
    routines.push_back({"FPU", 0x0017, {0xC3}});
    routines.push_back({"BADSUM", 1, {0x37}, 1});
    routines.push_back({"LONGNAME12345", 1, {0xC3}});  // fills the 13-byte field: no NUL
    routines.push_back({"LAST", 1, {0xC3}});
    write_file("qvasmc.lib", library_bytes(routines));
    struct Case {
        const char* name;
        uint16_t mask;
        uint16_t length;
        const char* error;  // nullptr: none
    } cases[] = {
        {"MISSING", 1, 0, "error 7Bh"},
        {"FPU", 0x0007, 0, "error 71h"},   // .286 is below 0017h
        {"FPU", 0x0107, 1, nullptr},       // .286 with .87: numerically above
        {"BADSUM", 1, 0, "error 8Dh"},
        {"LONGNAME12345", 1, 1, nullptr},
        {"LONGNAME123456", 1, 0, "error 7Bh"},  // only 13 bytes of the field count
        {"LONGNAME1234", 1, 0, "error 7Bh"},
        {"LAST", 1, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pass_state.error_count = 0;
        pass_switches.cpu_mask = c.mask;
        std::string out;
        EXPECT_EQ(find(c.name, &out), c.length);
        if (c.error) {
            EXPECT_EQ(pass_state.error_count, 1);
            EXPECT_NE(out.find(c.error), std::string::npos) << out;
        } else {
            EXPECT_EQ(pass_state.error_count, 0) << out;
        }
    }
}

TEST_F(LibraryTest, BrokenFilesAreReported) {
    Bytes good = library_bytes(three);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"header cut short", Bytes(good.begin(), good.begin() + 20), "error 0Bh"},
        {"records end without a last one", Bytes(good.begin(), good.begin() + 33), "error 0Bh"},
        {"body cut short", Bytes(good.begin(), good.begin() + 33 + 32 + 1), "error 0Bh"},
        {"no magic", library_bytes({{"SECOND", 1, {0xC3}, 0, "QW"}}), "error 8Ch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("qvasmc.lib", c.bytes);
        pass_state.error_count = 0;
        std::string out;
        EXPECT_EQ(find("SECOND", &out), 0);
        EXPECT_EQ(pass_state.error_count, 1);
        EXPECT_NE(out.find(c.error), std::string::npos) << out;
    }
}

TEST_F(LibraryTest, CheckByteIsTheComplementOfTheSum) {
    const uint8_t body[] = {0x30, 0x07};  // sum 37h
    EXPECT_EQ(library_check_byte(body, 2), 0xC8);
}

TEST_F(LibraryTest, MissingFileIsACountedError) {
    std::string out;
    EXPECT_EQ(find("SECOND", &out), 1);
    EXPECT_EQ(pass_state.error_count, 1);
    EXPECT_NE(out.find("\nError opening library file:  qvasmc.lib"), std::string::npos);
    EXPECT_NE(out.find("error 0Ah"), std::string::npos);
}

TEST_F(LibraryTest, LibraryPathIsTheOnlyPlaceTriedWhenGiven) {
    write_file("qvasmc.lib", library_bytes(three));
    run_options.library_path_given = true;
    strcpy(run_options.library_path, "LIBS\\");
    std::string out;
    EXPECT_EQ(find("SECOND", &out), 1);
    EXPECT_NE(out.find("\nError opening library file: LIBS\\qvasmc.lib"), std::string::npos);
    write_file("LIBS/qvasmc.lib", library_bytes({{"SECOND", 1, {0x90, 0x90, 0x90, 0xC3}}}));
    EXPECT_EQ(find("SECOND"), 4);
}

TEST_F(LibraryTest, LibVariableIsSearchedAfterTheCurrentDirectory) {
    write_file("B/qvasmc.lib", library_bytes({{"SECOND", 1, {0x90, 0xC3}}}));
    write_file("C/qvasmc.lib", library_bytes({{"SECOND", 1, {0x90, 0x90, 0xC3}}}));
    set_memory_variable("LIB", "A;B\\;C");
    EXPECT_EQ(find("SECOND"), 2);
    write_file("qvasmc.lib", library_bytes(three));
    EXPECT_EQ(find("SECOND"), 3);
    EXPECT_EQ(pass_state.error_count, 0);
}

TEST_F(LibraryTest, BodiesAreAppendedInTheOrderOfFirstUse) {
    Bytes big(40000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = (uint8_t)(i * 7);
    write_file("qvasmc.lib", library_bytes({{"A", 1, {0xAA, 0xC3}}, {"BIG", 1, big}, {"B", 1, {0xBB, 0xC3}}}));
    run_state.target_file = platform_open_file("prog.com", "w+b");
    run_state.current_pass = 255;
    static const char* const used[] = {"B", "BIG", "A"};
    for (const char* name : used) object_state.library_routines[object_state.library_routine_count++].name = name;
    run_state.code_buffer[0] = 0xE8;  // the program's last bytes, still buffered
    pass_state.code_length = 1;
    link_library_routines();

    Bytes expected = {0xE8, 0xBB, 0xC3};
    expected.insert(expected.end(), big.begin(), big.end());
    expected.insert(expected.end(), {0xAA, 0xC3});
    std::string got = memory_file_bytes(run_state.target_file);
    EXPECT_EQ(Bytes(got.begin(), got.end()), expected);
    EXPECT_EQ(pass_state.code_length, 0u);
}

TEST_F(LibraryTest, RoutinesUsedAreRecordedOnceAndBoundedAtTheirLimit) {
    write_file("qvasmc.lib", library_bytes(three));
    static char names[LIBRARY_ROUTINE_LIMIT + 1][8];
    static SymbolEntry symbols[LIBRARY_ROUTINE_LIMIT + 1];
    for (int i = 0; i <= LIBRARY_ROUTINE_LIMIT; ++i) {
        snprintf(names[i], sizeof names[i], i == 0 ? "SECOND" : "R%d", i);
        symbols[i].name = names[i];
    }
    clear_memory_console();
    bool first_use = false;
    EXPECT_EQ(use_library_routine(&symbols[0], &first_use), 0);
    EXPECT_TRUE(first_use);
    EXPECT_EQ(symbols[0].value, 0x100);
    EXPECT_EQ(use_library_routine(&symbols[0], &first_use), 0);
    EXPECT_FALSE(first_use);
    for (int i = 1; i < LIBRARY_ROUTINE_LIMIT; ++i) use_library_routine(&symbols[i], &first_use);
    uint16_t errors = pass_state.error_count;  // 7Bh for each routine the library lacks
    EXPECT_EQ(use_library_routine(&symbols[LIBRARY_ROUTINE_LIMIT], &first_use), -1);
    std::string out = take_console_out();
    EXPECT_EQ(pass_state.error_count, errors + 1);
    EXPECT_NE(out.rfind("error 6Eh"), std::string::npos);
    EXPECT_EQ(object_state.library_routine_count, LIBRARY_ROUTINE_LIMIT);
    EXPECT_EQ(object_state.library_total, 3u);  // SECOND; the routines not found take no room
    EXPECT_EQ(library_routine_address(0), 0x100u);  // pass 1: right after 100h
    run_state.current_pass = 255;
    run_state.code_size_pass1 = 0x1234;
    EXPECT_EQ(library_routine_address(1), 0x1237u);
}

TEST_F(LibraryTest, LinkWithoutTheFileIsAnErrorOnlyWhenRoutinesAreUsed) {
    run_state.target_file = platform_open_file("prog.com", "w+b");
    run_state.current_pass = 255;
    clear_memory_console();
    link_library_routines();  // .EXTERNAL given, nothing used
    EXPECT_EQ(pass_state.error_count, 0);
    object_state.library_routines[object_state.library_routine_count++].name = "A";
    link_library_routines();
    EXPECT_EQ(pass_state.error_count, 1);
}

}  // namespace
