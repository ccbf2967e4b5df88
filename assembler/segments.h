// segments.h: segments, the memory model and the layout directives.
#pragma once
#include <cstdint>

constexpr int COM_START_STUB_SIZE = 21;

// The program start that .START emits in a .COM image (bytes 6-7 and 19-20
// are patched with the program size after the final pass).
extern const uint8_t com_start_stub[COM_START_STUB_SIZE];
