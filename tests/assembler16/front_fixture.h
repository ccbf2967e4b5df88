// A fixture for qvasm16's front end on the in-memory DOS layer: fresh
// state and platform per test, files given as text, whole runs through
// memory_run.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "platform_memory.h"
#include "state.h"
#include "symbols.h"

namespace qvasm16 {

class FrontTest : public ::testing::Test {
public:
    void SetUp() override {
        reset_memory_platform();
        reset_all_state();
    }
    static void add_file(const std::string& name, const std::string& text) {
        memory_platform().files[name] = std::vector<uint8_t>(text.begin(), text.end());
    }
    static bool has_file(const std::string& name) { return memory_platform().files.count(name) != 0; }
    static std::string file(const std::string& name) {
        const std::vector<uint8_t>& bytes = memory_platform().files[name];
        return std::string(bytes.begin(), bytes.end());
    }
    static std::string console() { return memory_platform().standard_output; }
    // A whole run with this command tail (" prog /x", as DOS writes it).
    static int run_with(const std::string& tail) {
        EXPECT_TRUE(memory_set_command_tail(tail));
        return memory_run(run_assembler);
    }
    // Sets up pass 2 state with a listing file, as the driver does.
    static void open_listing() {
        run.listing_open = dos_create("prog.lst", &run.listing_handle);
        pass.option_flags |= OPT_LISTING;
    }
};

}  // namespace qvasm16
