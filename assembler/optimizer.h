// optimizer.h: the peephole optimizer of /o and .OPTON: rewrites five
// statement forms in the token fields into shorter equivalents.
#pragma once

// Rewrites the current line's fields when they hold one of the five forms.
void optimize_line();
