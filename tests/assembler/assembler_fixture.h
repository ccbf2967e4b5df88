// assembler_fixture.h: a GoogleTest fixture that gives each test a fresh
// assembler: state reset, working blocks allocated, predefined symbols built.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "driver.h"
#include "list_writer.h"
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
        for (FILE** f : {&run_state.list_file, &run_state.target_file})
            if (*f) fclose(*f), *f = nullptr;
        free_working_blocks();
        reset_assembler_state();
    }
    // The whole content of a temporary file written so far (for the listing
    // file, with the text its writer still holds).
    static std::string contents(FILE* f) {
        if (f == run_state.list_file) flush_list_output();
        fflush(f);
        long end = ftell(f);
        std::string s((size_t)end, '\0');
        rewind(f);
        size_t got = fread(s.data(), 1, s.size(), f);
        s.resize(got);
        return s;
    }
};
