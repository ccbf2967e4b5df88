// library.h: library routines for .COM output. A TINY-model program names
// ready-made routines with .EXTERNAL; their bodies come from the library
// file qvasmc.lib and are appended after the program's bytes.
//
// The library file is a sequence of records, each a 32-byte header followed
// by the routine's body; all numbers little-endian:
//   0  u16  "QV" (LIBRARY_MAGIC)
//   2  u8   more_records: nonzero when another record follows
//   3  13   routine_name, NUL-terminated
//   16 u16  cpu_level: the cpu_mask value the routine needs
//   18 11   not read
//   29 u8   check_byte: complement of the 8-bit sum of the body bytes
//   30 u16  body_length
#pragma once
#include <cstdint>

#include "state.h"

constexpr int LIBRARY_HEADER_SIZE = 32;
constexpr int LIBRARY_NAME_FIELD = 13;
constexpr uint16_t LIBRARY_MAGIC = 0x5651;  // the bytes 'Q' 'V'
constexpr const char* LIBRARY_FILE_NAME = "qvasmc.lib";

// One record header of the library file, decoded.
struct LibraryRecordHeader {
    uint16_t magic;
    uint8_t more_records;
    char routine_name[LIBRARY_NAME_FIELD];  // NUL-terminated unless 13 characters long
    uint16_t cpu_level;
    uint8_t check_byte;
    uint16_t body_length;
};

// The length of the routine `name`: its body_length when the library holds
// it and it passes the processor and check-byte tests; 0 after a failure
// (reported here); 1 when the library file could not be opened (reported
// as 0Ah). Called at the first use of a TINY-model external.
uint16_t find_library_routine(const char* name);

// The TINY-model external named `name`, or nullptr (also in the SMALL model
// and before any .EXTERNAL line). The lookup records no cross reference.
SymbolEntry* find_library_external(const char* name);
// The index in library_routines of the routine that the TINY-model external
// `symbol` names: found by name, or recorded at this first use (`first_use`
// set) with the length find_library_routine gives, the symbol's value then
// becoming 100h. -1 when the list is full (6Eh).
int use_library_routine(SymbolEntry* symbol, bool* first_use);
// Where routine `index` stands: right after the program (whose end is
// code_size_pass1 in the final pass, 100h while pass 1 runs).
uint32_t library_routine_address(int index);

// Appends the body of every routine used, in the order of first use, to the
// target file after the program's bytes (final pass, TINY model, when
// .EXTERNAL was used).
void link_library_routines();

// The complement of the 8-bit sum of `length` body bytes.
uint8_t library_check_byte(const uint8_t* body, uint32_t length);
// True when a header's name field holds exactly `name` (at most 13 bytes of
// the field are read).
bool library_name_matches(const char* field, const char* name);

// Puts the state of the library reader back to its start (the run's reset calls it).
void reset_library_state();
