// operand_fixture.h: a test fixture for operand evaluation and memory
// operands: a fresh assembler state with its working blocks, the predefined
// symbols, helpers to fill the token fields and define labels, and a capture
// of the console so a test can see which errors were reported.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "driver.h"
#include "keywords.h"
#include "memory_platform.h"
#include "state.h"
#include "symbols.h"

class OperandFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_assembler_state();
        symbol_state.symbol_table = symbols_;
        symbol_state.name_pool = symbol_state.name_pool_next = pool_;
        symbol_state.name_pool_end = pool_ + sizeof pool_;
        run_state.code_buffer = code_;
        symbol_state.struct_table = structs_;
        memset(symbols_, 0, sizeof symbols_);
        build_predefined_symbols();
        pass_switches.cpu_mask = 0x0FFF;  // every level, unless a test says otherwise
        clear_memory_console();
    }

    void TearDown() override {
        // The console of a failed test is shown.
        show_if_failed(take_console_out());
        reset_assembler_state();
    }

    // The console output since the last call (or since SetUp).
    std::string console() {
        std::string text = take_console_out();
        show_if_failed(text);
        return text;
    }

    // Whether the console shows error (or diagnostic) `number`, e.g. "3Eh".
    bool reported(const char* number) { return console().find(number) != std::string::npos; }

    // Clears the token fields and fills fields 0, 1, 2 ... with `fields`,
    // with their keyword codes, as the tokenizer leaves them.
    static void set_fields(std::initializer_list<const char*> fields) {
        memset(run_state.token_fields, 0, sizeof run_state.token_fields);
        int i = 0;
        for (const char* field : fields) strcpy(run_state.token_fields[i++], field);
        run_state.token_fields_used = TOKEN_FIELD_COUNT;
        for (int f = 0; f < TOKEN_FIELD_COUNT; ++f) recode_token_field(f);
    }

    // Defines a near label in pass 1, as the driver does.
    static void define_label(const char* name, uint32_t value) {
        const uint8_t pass = run_state.current_pass;
        run_state.current_pass = 1;
        define_symbol(name, value);
        run_state.current_pass = pass;
    }

    // Adds a structure row and its member rows ({name, size, offset}).
    struct Member {
        const char* name;
        uint16_t size;
        uint16_t offset;
    };
    static void define_struct(const char* name, uint16_t size, std::initializer_list<Member> members) {
        StructEntry& row = symbol_state.struct_table[symbol_state.struct_count++];
        strcpy(row.name, name);
        row.size = size;
        row.count_or_offset = static_cast<uint16_t>(members.size());
        for (const Member& member : members) {
            StructEntry& entry = symbol_state.struct_table[symbol_state.struct_count++];
            strcpy(entry.name, member.name);
            entry.size = member.size;
            entry.count_or_offset = member.offset;
        }
    }

    static void final_pass() { run_state.current_pass = 255; }

  private:
    void show_if_failed(const std::string& text) {
        if (HasFailure()) fputs(text.c_str(), stderr);
    }

    static inline SymbolEntry symbols_[SYMBOL_TABLE_SIZE];
    static inline char pool_[NAME_POOL_SIZE];
    static inline uint8_t code_[CODE_BUFFER_SIZE];
    static inline StructEntry structs_[STRUCT_TABLE_SIZE];
};
