// messages.h: qvasm16's message catalogue: the text of every numbered error
// and diagnostic (one row per number: its number, its name and its exact
// text) and every other text the program prints. Texts use CR LF inside;
// an error text has no line break at its end, as the error line supplies
// its own.
#pragma once
#include <cstdint>

namespace qvasm16 {

// X(number, NAME, text): the numbered messages. A number without a row has
// an empty text (its error line ends after the number).
#define QVASM16_MESSAGES(X) \
    X(0x06, TARGET_IS_SOURCE, "\r\n  Target File can not be Source File\r\n    Example -------->  QVASM source.asm source.asm  ; <- error\r\n") \
    X(0x0A, LIB_OPEN, ":  Error opening Lib File") \
    X(0x0B, LIB_READ, ":  Error reading from Lib File") \
    X(0x0C, INCLUDE_NOT_FOUND, ":  Include file not found") \
    X(0x0D, INCLUDE_NAME_NEEDED, ":  Include filename needed") \
    X(0x0F, INCLUDE_NESTED, ":  Trying to include an already nested include file") \
    X(0x12, UNEXPECTED_END_OF_LINE, ":  Unexpected end of line\r\n    Example -------->           DB 'this is an error ; <- needs closing quote") \
    X(0x14, EXTRA_CHARS, ":  Extra chars on line") \
    X(0x17, ILLEGAL_SIZE, ":  Illegal size for item") \
    X(0x18, END_OF_FILE_BEFORE_END, ":  End of file before .END\r\n    Example -------->  .end     ; <--- need .END at the end of every file") \
    X(0x1A, SEGMENT_LIMIT, ":  Segment near (or at) 64k limit") \
    X(0x1B, BLOCK_NESTING, ":  Block nesting error") \
    X(0x1D, UNKNOWN_TYPE, ":  Unknown type specifier") \
    X(0x1E, REDEFINITION, ":  Redefinition of symbol") \
    X(0x20, PHASE_ERROR, ":  Phase error between passes (") \
    X(0x21, SYMBOL_NOT_DEFINED, ":  Symbol not defined:  ") \
    X(0x22, SYNTAX, ":  Syntax error") \
    X(0x23, TYPE_ILLEGAL, ":  Type illegal in context\r\n    Example -------->           Most likely an undefined symbol") \
    X(0x28, FORWARD_REFERENCE, ":  forward reference illegal\r\n    Example -------->  Define all EQUates before they are used") \
    X(0x2E, OPERAND_EXPECTED, ":  operand expected") \
    X(0x2F, DIVISION_OVERFLOW, ":  division by 0 or overflow") \
    X(0x34, OPERAND_NEEDS_SIZE, ":  operand must have size") \
    X(0x36, ONE_OPERAND_ONLY, ":  only one operand allowed") \
    X(0x38, CONSTANT_EXPECTED, ":  constant expected") \
    X(0x3C, MULTIPLE_BASE, ":  multiple base registers\r\n    Example -------->           mov  ax,[bx+bp]     ; <--- error") \
    X(0x3D, MULTIPLE_INDEX, ":  multiple index registers") \
    X(0x3E, INDEX_OR_BASE, ":  must be index or base register") \
    X(0x42, IMPROPER_SYMBOL, ":  improper operand type: symbol") \
    X(0x43, JUMP_OUT_OF_RANGE, ":  jump out of range by ") \
    X(0x53, COM_ONLY, ":  for use in .COM files only") \
    X(0x54, FORWARD_NEEDS_OVERRIDE, ":  forward reference needs override or far") \
    X(0x55, DUP_VALUE, ":  illegal value for DUP count\r\n    Example -------->           DUP  count,value    ; 0 < count < 65536\r\n                                                    ; 0 <= value < 256") \
    X(0x57, NESTING_TOO_DEEP, ":  DUP or PROC nesting too deep") \
    X(0x59, STRUCTURE, ":  Error in structure construction or declaration") \
    X(0x5A, START_NOT_AT_100H, ":  .start must be at 100h for .COM files\r\n    Example -------->    .start must be first item in source") \
    X(0x5C, UNDEFINED_DUP_BEFORE, ":  Undefined DUP used before this location\r\n    Example -------->    can not have any sized item after  dup count,?") \
    X(0x60, OVERRIDE_LENGTH, ":  wrong length for override value") \
    X(0x62, FORWARD_ONLY, ":  Forward direction only") \
    X(0x65, MISSING_OPERAND, ":  missing operand") \
    X(0x6A, OPEN_PROC, ":  Open PROC (needed ENDP)") \
    X(0x6D, NO_BLOCK_MEMORY, "") \
    X(0x70, LOADALL_LEVEL, ":  Symbol needs 286 or 386/486 only") \
    X(0x71, EXTERNAL_NEEDS_CPU, ":  External needs higher processor") \
    X(0x72, NEED_RET, ":  Need RET before ENDP\r\n    Example -------->       ret\r\n                            endp     ; or use  .NORET") \
    X(0x73, TOO_MANY_SYMBOLS, ":  Too many user symbols (500 max)") \
    X(0x74, SPECIFY_SIZE, ":  Diagnostic: Specify byte or (d)word operation\r\n    Example -------->    opernand needs a size specifier") \
    X(0x75, ENDP_WITHOUT_PROC, ":  ENDP without PROC") \
    X(0x76, USE_SHORT_JUMP, ":  Diagnostic: Could use JMPS or JMP SHORT") \
    X(0x77, NEAR_OR_FAR, ":  NEAR or FAR expected\r\n    Example -------->    aprocname proc near uses ax") \
    X(0x78, DATA_TOO_LONG, ":  Data too long") \
    X(0x79, STACK_SIZE, ":  Illegal size for stack\r\n    Example -------->    .stack size  ; 64 <= size <= 0FFFEh") \
    X(0x7A, NOT_IN_COM, ":  Not allowed in COM file") \
    X(0x7B, NOT_IN_LIBRARY, ":  Symbol not found in Lib File") \
    X(0x7C, NEED_MODEL, ":  Need .MODEL [type]\r\n    Example -------->    .model tiny") \
    X(0x7D, NEEDS_186, ":  Symbol needs 186\r\n    Example -------->    .186") \
    X(0x7E, NEEDS_286, ":  Symbol needs 286\r\n    Example -------->    .286") \
    X(0x7F, NEEDS_286P, ":  Symbol needs 286P\r\n    Example -------->    .286P") \
    X(0x80, NEEDS_386, ":  Symbol needs 386\r\n    Example -------->    .386") \
    X(0x81, NEEDS_386P, ":  Symbol needs 386P\r\n    Example -------->    .386P") \
    X(0x82, NEEDS_486, ":  Symbol needs 486\r\n    Example -------->    .486") \
    X(0x83, NEEDS_586, ":  Symbol needs 586+ (Pentium/Pro/II)\r\n    Example -------->    .586  ; or .x86") \
    X(0x84, NEEDS_87, ":  Symbol needs .87\r\n    Example -------->    .87") \
    X(0x85, NEEDS_187, ":  Symbol needs .187\r\n    Example -------->    .187") \
    X(0x86, NEEDS_287, ":  Symbol needs .287\r\n    Example -------->    .287") \
    X(0x87, NEEDS_387, ":  Symbol needs .387\r\n    Example -------->    .387") \
    X(0x89, INCLUDE_TOO_LONG, ":  Only read first 65535 bytes of include file\r\n    Example --------> Include files must be less than 65536 bytes") \
    X(0x8A, RET_EXIT_CODE, ":  Can not use ret as 'exit code' in .qvo") \
    X(0x8B, RET_AFTER_START, ":  Can not use ret if '.start' used\r\n    Example -------->    .exit   ; use .exit instead") \
    X(0x8C, LIB_FILE, ":  Error with Lib File.") \
    X(0x8D, LIB_CHECK, ":  Bad CRC in Lib file") \
    X(0x8E, UNKNOWN_ERROR, ":  Unknown error") \
    /* end of the catalogue */

enum MessageNumber : uint8_t {
#define QVASM16_MESSAGE_ENUM(number, name, text) MSG_##name = number,
    QVASM16_MESSAGES(QVASM16_MESSAGE_ENUM)
#undef QVASM16_MESSAGE_ENUM
};

constexpr int ERROR_TEXT_COUNT = 0x8F;  // error_number 00h to 8Eh

// The text of each error_number, "" for the numbers without a row.
struct ErrorTexts {
    const char* text[ERROR_TEXT_COUNT];
};
extern const ErrorTexts error_texts;

// "Symbol needs" family: MSG_NEED_MODEL plus the index of the lowest set
// bit of a processor requirement (bit 1 = 186 gives 7Dh ... bit 11 = 7Dh + 10).
uint8_t symbol_needs_number(uint16_t requirement);

// ---- texts of the driver ----

inline constexpr char TEXT_BANNER[] =
    "\r\nQVASM   The Morvelin Assembler      Version  00.24.95\r\n"
    "        All rights reserved.\r\n";
inline constexpr char TEXT_HELP[] =
    "\r\n"
    "QVASM Help screen\r\n"
    " Usage:\r\n"
    "  QVASM  source[.asm] [target[.qvo|.com]] [/parameter list]\r\n"
    "    items in brackets are optional\r\n"
    "     (parameters are case sensitive)\r\n"
    "\r\n"
    " /1          - do pass 1 only\r\n"
    " /a          - write segments in alphabetical order\r\n"
    " /b          - beep if an error was encountered\r\n"
    " /d          - do not print diagnostic errors\r\n"
    " /h          - this help screen\r\n"
    " /i{path}    - specifies the include path. must use {}\r\n"
    " /j          - use the .jumps directive\r\n"
    " /l          - Force long filenames (no check)\r\n"
    " /n          - Force short filenames\r\n"
    " /o          - optimize\r\n"
    " /s          - check syntax only (do not create .qvo)\r\n"
    " /w<d>       - write to boot sector of floppy\r\n"
    " /x          - create a LISTing file\r\n"
    " /v          - view version info\r\n";
inline constexpr char TEXT_VERSION[] =
    "\r\nQVASM version    00.24.95\r\n      build        002495\r\n      date   08 March 2002\r\n";
inline constexpr char TEXT_NEEDS_DOS2[] = "\r\nQVasm needs DOS 2.x or higher.";
inline constexpr char TEXT_NEEDS_186[] = "\r\nQVasm needs a 80186 CPU or higher.";
inline constexpr char TEXT_INCLUDE_PATH_ERROR[] = "\r\nError with Include Path specified\r\n";
inline constexpr char TEXT_MEMORY_ERROR[] = "\r\nMemory allocation error\r\n";
inline constexpr char TEXT_SOURCE_OPEN_ERROR[] = "\r\nError opening source file: ";
inline constexpr char TEXT_TARGET_CREATE_ERROR[] = "\r\nError create target file: ";
inline constexpr char TEXT_LISTING_CREATE_ERROR[] = "\r\nError create listing file: ";
inline constexpr char TEXT_WRITE_ERROR[] = "\r\nError writing file: ";
inline constexpr char TEXT_READ_ERROR[] = "\r\nError reading file: ";
inline constexpr char TEXT_COMMAND_TOO_LONG[] = "\r\nCommand line longer than 127 characters\r\n";
inline constexpr char TEXT_NAME_TOO_LONG[] = "\r\nFile name too long: ";
inline constexpr char TEXT_CRLF[] = "\r\n";
inline constexpr char TEXT_PASS1_ONLY[] = "\r\n ** Pass 1 only ** ";
inline constexpr char TEXT_SYMBOL_SPACE[] = "\r\n\r\n       Symbol space free:  ";
inline constexpr char TEXT_BYTES[] = " byte(s)";
inline constexpr char TEXT_ERRORS_DETECTED[] = "\r\n       Error(s) detected:  ";
inline constexpr char TEXT_DIAGNOSTICS_OFFERED[] = "\r\n   Diagnostic(s) offered:  ";
inline constexpr char TEXT_INCLUDE_FILE_LINE[] = "  **File: ";

// ---- texts of the directives ----

// .MODEL SMALL: the refusal before the run ends with exit code FFh.
inline constexpr char TEXT_SMALL_MODEL[] =
    "\r\nThe small model is not implimented in this version.\r\n"
    " *** Use QVASM32.EXE instead. ***\r\n"
    " You should find it in the same package.\r\n"
    " Else, go to the README file of the package.\r\n";

// ---- texts of the boot-sector writer ----

inline constexpr char TEXT_BOOT_TITLE[] = "\r\nWrite to Boot Sector:";
inline constexpr char TEXT_BOOT_NOT_WRITTEN[] = "\r\n  Errors were found: nothing written\r\n";
inline constexpr char TEXT_BOOT_LENGTH[] = "\r\n  Image must be 512 bytes in length: (";
inline constexpr char TEXT_BOOT_LENGTH_END[] = ")\r\n";
inline constexpr char TEXT_BOOT_JUMP[] = "\r\n  Image must begin with JMP or JMP SHORT\r\n";
inline constexpr char TEXT_BOOT_SIGNATURE[] = "\r\n  Image must end with AA55h\r\n";
inline constexpr char TEXT_BOOT_DRIVE[] = "\r\n  Must be drive A: or B:\r\n";
inline constexpr char TEXT_BOOT_WRITING[] = "\r\n  Writing to drive ";
inline constexpr char TEXT_BOOT_WRITE_ERROR[] = "\r\n  Error writing to drive\r\n";

// ---- texts of the listing ----

inline constexpr char TEXT_LISTING_TITLE[] =
    " Morvelin  Zelphine  QVasm Lst File       Page 00 of 00\r\n QVASM list file for: ";
inline constexpr char TEXT_LISTING_COLUMNS[] =
    "\r\n\r\nLOC    object code   LINE             SOURCE\r\n";
inline constexpr char TEXT_SYMBOL_DUMP_TITLE[] = "\r\n\n\nSymbol Table Dump:\r\n";

// ---- texts of the error line and the optimizer ----

inline constexpr char TEXT_ERROR_WORD[] = "):  error ";
inline constexpr char TEXT_OPTIMIZER_NOTE[] = " ;  [*QVasm*] Optimization Level: ";

}  // namespace qvasm16
