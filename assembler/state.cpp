// state.cpp: the state records of state.h and their reset.
#include "state.h"

RunOptions run_options;
PassState pass_state;
PassSwitches pass_switches;
LineState line_state;
SymbolState symbol_state;
SymbolIndexes symbol_indexes;
ObjectState object_state;
RunState run_state;

void reset_state_records() {
    run_options = RunOptions{};
    pass_state = PassState{};
    pass_switches = PassSwitches{};
    line_state = LineState{};
    symbol_state = SymbolState{};
    symbol_indexes = SymbolIndexes{};
    object_state = ObjectState{};
    run_state = RunState{};
}

void clear_symbol_indexes() {
    // Indexes that never took an entry are empty already: writing their
    // pages again would cost a page fault each at the start of a process.
    const SymbolIndexes& x = symbol_indexes;
    if (x.symbol_index_used == 0 && x.equate_slot_count == 0 && x.equate_slots_valid &&
        x.irregular_equate_count == 0)
        return;
    symbol_indexes = SymbolIndexes{};
}
