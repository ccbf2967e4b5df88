// library.h: library routines appended to a .COM image.
#pragma once

// Appends the body of every library routine used to the code buffer (final
// pass, TINY model, when .EXTERNAL was used).
void link_library_routines();
