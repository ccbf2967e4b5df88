// state.cpp: the shared records.
#include "state.h"

namespace qvasm16 {

RunState run;
ProgramState program;
PassState pass;
LineState line;
SplitFields fields;
OperandState operands;
SymbolTable symbols;
uint8_t statement_buffer[STATEMENT_BUFFER_SIZE];

}  // namespace qvasm16
