// assembler_fixture.h: a GoogleTest fixture that gives each test a fresh
// assembler: state reset, working blocks allocated, predefined symbols built.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "driver.h"
#include "list_writer.h"
#include "memory_platform.h"
#include "state.h"
#include "symbols.h"

class AssemblerTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_assembler_state();
        ASSERT_TRUE(allocate_working_blocks());
        build_predefined_symbols();
        strcpy(run_state.include_stack[0].name, "T.ASM");
    }
    void TearDown() override {
        for (PlatformFile** f : {&run_state.list_file, &run_state.target_file}) {
            platform_close(*f);
            *f = nullptr;
        }
        free_working_blocks();
        reset_assembler_state();
    }
    // The whole content of a file written so far (for the listing file,
    // with the text its writer still holds).
    static std::string contents(PlatformFile* f) {
        if (f == run_state.list_file) flush_list_output();
        return memory_file_bytes(f);
    }
};
