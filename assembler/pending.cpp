// pending.cpp: placeholders for the functions of modules that are not built
// yet. Each does nothing and reports failure, so the line goes on to the next
// handler; a module that lands deletes its placeholders from here.
#include <cstdint>

#include "expression.h"
#include "literals.h"
#include "state.h"

