// messages.h: every text the disassembler prints.
#pragma once

extern const char banner_text[];
extern const char help_text[];
extern const char version_text[];
extern const char environment_echo_text[];
extern const char cannot_open_text[];  // followed by the name and "]"
extern const char cannot_read_text[];  // followed by the name and "]"
extern const char no_memory_text[];
