// values_fixture.h: a fresh assembler state with a symbol table for the
// tests of the number readers and the expression engine, and a record of the
// error numbers reported while a case runs.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "driver.h"
#include "memory_platform.h"
#include "state.h"
#include "symbols.h"

class ValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_assembler_state();
        symbol_state.symbol_table = static_cast<SymbolEntry*>(calloc(SYMBOL_TABLE_SIZE, sizeof(SymbolEntry)));
        symbol_state.name_pool = static_cast<char*>(calloc(NAME_POOL_SIZE, 1));
        symbol_state.name_pool_next = symbol_state.name_pool;
        symbol_state.name_pool_end = symbol_state.name_pool + NAME_POOL_SIZE;
        build_predefined_symbols();
        run_state.current_pass = 255;
    }
    void TearDown() override {
        free(symbol_state.symbol_table);
        free(symbol_state.name_pool);
        reset_assembler_state();
    }

public:
    // Starts recording the reports.
    static void record() { clear_memory_console(); }

    // The numbers reported since record(), as "30h" or "d35h" (diagnostic),
    // separated by blanks.
    static std::string reported() {
        const std::string out = take_console_out();
        static const std::regex report("(error| diag) ([0-9A-F]{2})h");
        std::string list;
        for (auto it = std::sregex_iterator(out.begin(), out.end(), report);
             it != std::sregex_iterator(); ++it) {
            if (!list.empty()) list += ' ';
            if ((*it)[1] != "error") list += 'd';
            list += (*it)[2].str() + "h";
        }
        return list;
    }
};
