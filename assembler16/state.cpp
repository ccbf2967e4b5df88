// state.cpp: the shared records and their reset.
#include "state.h"

#include "symbols.h"

namespace qvasm16 {

RunState run;
ProgramState program;
PassState pass;
LineState line;
SplitFields fields;
OperandState operands;
SymbolTable symbols;
uint8_t statement_buffer[STATEMENT_BUFFER_SIZE];

void reset_all_state() {
    run = RunState{};
    program = ProgramState{};
    pass = PassState{};
    line = LineState{};
    fields = SplitFields{};
    operands = OperandState{};
    load_predefined_symbols();
}

}  // namespace qvasm16
