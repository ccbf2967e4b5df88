// memory_platform.h: what the tests see of the in-memory platform
// (memory_platform.cpp), the second implementation of the assembler's
// platform.h, which the unit tests and the fuzz targets link: files live in
// a map under one working directory, the clock is fixed (14 Mar 2024
// 10:20:30), the console is kept in memory, no key is ever waiting, and the
// environment holds only the variables a test sets.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

// The working directory of the in-memory file system; relative names are
// read from it, and it is the only directory a file can be created in.
constexpr const char* MEMORY_WORKING_DIRECTORY = "/sandbox";

// Empties the file system.
void clear_memory_files();
// Puts `data` as the file `name` (relative to the working directory).
void put_memory_file(const char* name, std::string_view data);
// Every file by its name (relative to the working directory), with its bytes.
std::map<std::string, std::string> memory_files();
// The full paths opened for writing since the last clear_memory_files.
const std::vector<std::string>& memory_files_written();
// True when the full path `path` is a file of the file system.
bool memory_file_exists(const std::string& path);

// The bytes of an open file so far; its position is kept.
std::string memory_file_bytes(PlatformFile* file);

// Sets the environment variable `name` (nullptr value: removes it).
void set_memory_variable(const char* name, const char* value);
// Removes every variable.
void clear_memory_variables();

// What the run wrote to standard output (standard error) since the last
// take or clear; the text is cleared.
std::string take_console_out();
std::string take_console_err();
// Clears both texts of the console.
void clear_memory_console();
