// platform.h: the only interface to the operating system (files, output, environment).
#pragma once
#include <cstddef>
#include <cstdint>

struct InputFile;  // an open input file

// Opens a regular file for reading; nullptr when it cannot be opened (missing,
// unreadable, a directory or another kind of non-regular file).
InputFile* platform_open_input(const char* name);
// The file's length in bytes.
uint64_t platform_file_length(InputFile* file);
// Reads exactly `length` bytes from `offset` on into `buffer`; false on a read
// error or when the file holds fewer bytes.
bool platform_read_at(InputFile* file, uint64_t offset, uint8_t* buffer, uint64_t length);
void platform_close_input(InputFile* file);

// Writes all bytes to standard output / standard error; false when that fails.
bool platform_write_stdout(const char* data, size_t length);
bool platform_write_stderr(const char* data, size_t length);

// The value of an environment variable, nullptr when it is not set.
const char* platform_environment(const char* name);
