// messages.cpp: every text the assembler prints, in one catalogue: the
// numbered messages (error_texts, indexed by error number 00h..99h) and the
// fixed texts of the driver, the command line, the source reader, the
// optimizer and the listing. The banner, help and version texts exist twice:
// the 64-bit build's and, with QVASM_TEXTS_32BIT, the 32-bit build's.
#include "messages.h"

#include <cinttypes>

// Stores the assembler's output text as constant data, with no logic of its own. error_texts is
// reached by number: a row's position, not its hex comment, decides which error it serves, so 0x22
// picks the syntax error row and inserting or dropping a row shifts those after it. Reserved
// numbers keep a placeholder for that reason. The other texts are pointers to literals, either
// printed as they stand or used as printf formats whose conversions fix the order and types
// callers must pass. Including messages.h first matters, because its extern declarations give
// these const objects external linkage.
const char error_texts[ERROR_TEXT_COUNT][ERROR_TEXT_SIZE] = {
    /* 00h */ ":  *Undefined Error*",
    /* 01h */ ":  Error reading/writing to drive",
    /* 02h */ ":  Target File error.  Ignoring",
    /* 03h */ ":  Source File Not Found",
    /* 04h */ ":  Script File Not Found, continue with current commands",
    /* 05h */ ":  Error reading Source File",
    /* 06h */ "  Target File can not be Source File\n    Example -------->  QVASM source.asm source.asm  ; <- error\n\n",
    /* 07h */ ":  Error creating Target File",
    /* 08h */ ":  Error writing to Source File",
    /* 09h */ ":  Target filename specified on command line",
    /* 0Ah */ ":  Error opening Lib File",
    /* 0Bh */ ":  Error reading from Lib File",
    /* 0Ch */ ":  Include file not found",
    /* 0Dh */ ":  Include filename needed",
    /* 0Eh */ ":  Path expected after /I option",
    /* 0Fh */ ":  Trying to include an already nested include file",
    /* 10h */ ":  Symbol string table full",
    /* 11h */ ":  Quoted string to long (128 max)",
    /* 12h */ ":  Unexpected end of line\n    Example -------->           DB 'this is an error ; <- needs closing quote",
    /* 13h */ ":  DS Segment Override used",
    /* 14h */ ":  Extra chars on line",
    /* 15h */ ":  Illegal alignment value",
    /* 16h */ ":  Operand types must match",
    /* 17h */ ":  Illegal size for operand",
    /* 18h */ ":  End of file before .END\n    Example -------->  .end     ; <--- need .END at the end of every file",
    /* 19h */ ":  Missing data; zero assumed",
    /* 1Ah */ ":  Segment near (or at) 64k limit",
    /* 1Bh */ ":  Block nesting error",
    /* 1Ch */ ":  Register already defined",
    /* 1Dh */ ":  Unknown type specifier",
    /* 1Eh */ ":  Redefinition of symbol",
    /* 1Fh */ ":  Symbol is multi-defined",
    /* 20h */ ":  Phase error between passes (",
    /* 21h */ ":  Symbol not defined:  ",
    /* 22h */ ":  Syntax error",
    /* 23h */ ":  Type illegal in context\n    Example -------->           Most likely an undefined symbol",
    /* 24h */ ":  .IF block nested to deep.",
    /* 25h */ ":  *Undefined Error*",
    /* 26h */ ":  Symbol already defined kind: symbol",
    /* 27h */ ":  *Undefined Error*",
    /* 28h */ ":  forward reference illegal\n    Example -------->  Define all EQUates before they are used",
    /* 29h */ ":  operand must be register: operand",
    /* 2Ah */ ":  *Undefined Error*",
    /* 2Bh */ ":  operand must be type specifier",
    /* 2Ch */ ":  *Undefined Error*",
    /* 2Dh */ ":  *Undefined Error*",
    /* 2Eh */ ":  operand expected",
    /* 2Fh */ ":  division by 0 or overflow",
    /* 30h */ ":  Immediate larger than 64 bits",
    /* 31h */ ":  operand types must match",
    /* 32h */ ":  Non digit in number",
    /* 33h */ ":  Possible Hex value with out leading zero",
    /* 34h */ ":  operand must have size",
    /* 35h */ ":  Shift of or shift by zero",
    /* 36h */ ":  XOR by zero",
    /* 37h */ ":  Use of symbol and equation other than add or \n                              sub in .OBJ file.",
    /* 38h */ ":  constant expected",
    /* 39h */ ":  Math is not allowed in an offset operand.",
    /* 3Ah */ ":  *Undefined Error*",
    /* 3Bh */ ":  *Undefined Error*",
    /* 3Ch */ ":  multiple base registers\n    Example -------->           mov  ax,[bx+bp]     ; <--- error",
    /* 3Dh */ ":  multiple index registers\n    Example -------->           mov  ax,[si+di]     ; <--- error",
    /* 3Eh */ ":  must be index or base register",
    /* 3Fh */ ":  *Undefined Error*",
    /* 40h */ ":  *Undefined Error*",
    /* 41h */ ":  *Undefined Error*",
    /* 42h */ ":  *Undefined Error*",
    /* 43h */ ":  jump out of range by ",
    /* 44h */ ":  too many periods in floating-point constant",
    /* 45h */ ":  floating-point constant: invalid character",
    /* 46h */ ":  overflow in floating-point constant",
    /* 47h */ ":  Found compare, did you mean to shift instead?",
    /* 48h */ ":  Used for %error number",
    /* 49h */ ":  *Undefined Error*",
    /* 4Ah */ ":  *Undefined Error*",
    /* 4Bh */ ":  *Undefined Error*",
    /* 4Ch */ ":  *Undefined Error*",
    /* 4Dh */ ":  *Undefined Error*",
    /* 4Eh */ ":  *Undefined Error*",
    /* 4Fh */ ":  *Undefined Error*",
    /* 50h */ ":  *Undefined Error*",
    /* 51h */ ":  DUP count is zero.",
    /* 52h */ ":  must be in segment block",
    /* 53h */ ":  for use in .COM files only",
    /* 54h */ ":  for use in .OBJ files only",
    /* 55h */ ":  illegal value for DUP count\n    Example -------->           DUP  count,value    ; 0 <= count <= 2097152\n                                                    ; 0 <= value < 256",
    /* 56h */ ":  Declare value to UNION member not allowed",
    /* 57h */ ":  DUP or PROC nesting too deep",
    /* 58h */ ":  ENDS before ENDU found",
    /* 59h */ ":  Error in structure construction or declaration",
    /* 5Ah */ ":  .start must be at 100h for .COM files\n    Example -------->    .start must be first item in source",
    /* 5Bh */ ":  *Undefined Error*",
    /* 5Ch */ ":  Undefined DUP used before this location\n    Example -------->    can not have any sized item after  dup count,?",
    /* 5Dh */ ":  *Undefined Error*",
    /* 5Eh */ ":  *Undefined Error*",
    /* 5Fh */ ":  *Undefined Error*",
    /* 60h */ ":  wrong length for override value",
    /* 61h */ ":  line too long expanding symbol",
    /* 62h */ ":  Forward direction only",
    /* 63h */ ":  Backward used without label",
    /* 64h */ ":  Forward used without label",
    /* 65h */ ":  missing operand",
    /* 66h */ ":  Label @B or @F is unreachable.",
    /* 67h */ ":  *Undefined Error*",
    /* 68h */ ":  *Undefined Error*",
    /* 69h */ ":  *Undefined Error*",
    /* 6Ah */ ":  Open PROC (needed ENDP)",
    /* 6Bh */ ":  *Undefined Error*",
    /* 6Ch */ ":  *Undefined Error*",
    /* 6Dh */ ":  *Undefined Error*",
    /* 6Eh */ ":  Too many public/externals",
    /* 6Fh */ ":  Public/External name longer than 64 chars",
    /* 70h */ ":  Symbol needs 286 or 386/486 only",
    /* 71h */ ":  External needs higher processor",
    /* 72h */ ":  Need RET before ENDP\n    Example -------->       ret\n                            endp     ; or use  .NORET",
    /* 73h */ ":  Too many user symbols",
    /* 74h */ ":  Diagnostic: Specify byte or (d)word operation\n    Example -------->    opernand needs a size specifier",
    /* 75h */ ":  ENDP without PROC",
    /* 76h */ ":  Diagnostic: Could use SHORT jump",
    /* 77h */ ":  NEAR or FAR expected.  Ignoring line\n    Example -------->    aprocname proc near uses ax",
    /* 78h */ ":  Data too long",
    /* 79h */ ":  Illegal size for stack\n    Example -------->    .stack size  ; 64 <= size <= 0FFFEh",
    /* 7Ah */ ":  Not allowed in COM file",
    /* 7Bh */ ":  Symbol not found in Lib File",
    /* 7Ch */ ":  Need .MODEL [type]\n    Example -------->    .model tiny  ; must be before most other lines",
    /* 7Dh */ ":  Symbol needs 186\n    Example -------->    .186",
    /* 7Eh */ ":  Symbol needs 286\n    Example -------->    .286",
    /* 7Fh */ ":  Symbol needs 286P\n    Example -------->    .286P",
    /* 80h */ ":  Symbol needs 386\n    Example -------->    .386",
    /* 81h */ ":  Symbol needs 386P\n    Example -------->    .386P",
    /* 82h */ ":  Symbol needs 486\n    Example -------->    .486",
    /* 83h */ ":  Symbol needs 586+ (Pentium/Pro/II)\n    Example -------->    .586  ; or .x86",
    /* 84h */ ":  Symbol needs .87\n    Example -------->    .87",
    /* 85h */ ":  Symbol needs .187\n    Example -------->    .187",
    /* 86h */ ":  Symbol needs .287\n    Example -------->    .287",
    /* 87h */ ":  Symbol needs .387\n    Example -------->    .387",
    /* 88h */ ":  .popadbug used with out operand.  Assuming TRUE.",
    /* 89h */ ":  *Undefined Error*",
    /* 8Ah */ ":  *Undefined Error*",
    /* 8Bh */ ":  Can not use ret if '.start' used\n    Example -------->    .exit   ; use .exit instead",
    /* 8Ch */ ":  Error with Lib File.",
    /* 8Dh */ ":  Bad CRC in Lib file",
    /* 8Eh */ ":  Unknown Model",
    /* 8Fh */ ":  Illegal use of IRET/IRETF",
    /* 90h */ ":  Too many tokens per this line",
    /* 91h */ ":  Not allowed in 16-bit Mode",
    /* 92h */ ":  End of file before comment block end",
    /* 93h */ ":  ENDP Label does not match PROC label",
    /* 94h */ ":  ENDP found, with unknown Forward used",
    /* 95h */ ":  @b used with unknown 'local' label",
    /* 96h */ "",
    /* 97h */ "",
    /* 98h */ "",
    /* 99h */ ":  Internal Asembler Error",
};

#if QVASM_TEXTS_32BIT
// This has to stay a string literal macro: the compiler joins it with the literals on either side,
// which a const char* variable would not allow.
#define QVASM_BITS "32-bit"
#else
// Also chosen when QVASM_TEXTS_32BIT is not defined at all, since #if reads an unknown name as 0.
#define QVASM_BITS "64-bit"
#endif

// The version number is spelled out here and again in version_text, so a new version has to be
// entered in both.
const char* const banner_text =
    "\nQVASM   The Morvelin Assembler      Version  00.27.14 (" QVASM_BITS ")\n";

// Each line carries its own line break except the last, so the cursor stays behind the closing
// bracket and whatever is printed next must begin a new line itself. Case separates several
// options, such as /d from /D and /x from /X, so keep the letters exactly as the command line
// parser expects them.
const char* const help_text =
    "\nQVASM Help screen\n"
    " Usage:\n"
    "  QVASM  source[.asm] [target[.obj|.com]] [/parameter list]\n"
    "    items in brackets are optional\n"
    "     (*parameters are case sensitive*)\n"
    "\n"
    " /1          - do pass 1 only\n"
    " /a          - write segments in alphabetical order\n"
    " /A          - abort if key press during assembly time\n"
    " /b          - beep if an error has encountered\n"
    " /d          - do not print any diagnostic errors\n"
    " /D          - add /D_EQUATE_NAME to symbol space at assemble time\n"
    " /h          - this help screen\n"
    " /i{path}    - specifies the include path. must use {}\n"
    " /L{path}    - specifies the library path. must use {}\n"
    " /j          - use the .jumps directive\n"
    " /o          - optimize\n"
    " /s          - check syntax only (do not create .obj)\n"
    " /x          - create a LISTing file\n"
    " /X          - create a LISTing file with detail\n"
    " /v          - view version info\n"
    " /V          - Verbose on\n"
    " /z          - ignore all shift by/of diagnostic errors\n"
    "          ( " QVASM_BITS " version )";

// The version appears twice within this text, as 00.27.14 and without dots as 002714. Both change
// together.
const char* const version_text =
    "\nQVASM version    00.27.14\n"
    "      build        002714\n"
    "      date    14 Mar 2024\n"
    "       ( " QVASM_BITS " version )\n";

// From here to msg_user_abort the texts start with a line break and end without one. Each
// therefore opens its own line wherever the cursor was, and a following text that also starts with
// a break does not leave a blank line.
const char* const msg_alloc_fixup = "\nError allocating memory (FIXUPP)";
const char* const msg_alloc_code = "\nError allocating memory for target file";
// The three symbol table texts differ only in their number, which is all a user's report tells
// about which allocation failed.
const char* const msg_alloc_symbols = "\nError allocating symbol table #1";
const char* const msg_alloc_names = "\nError allocating symbol table #2";
const char* const msg_alloc_structs = "\nError allocating symbol table #3";
const char* const msg_open_source = "\nError opening source file.";
const char* const msg_create_list = "\nError creating list file.";
const char* const msg_create_target = "\nError creating target file";
const char* const msg_user_abort = "\n User Abort...";
const char* const msg_internal_error =
    "\nQVASM encountered an internal error.\n"
    " If you want to help, please send the following information to the current\n"
    "  email address stated in the documentation:\n"
    "  Loctr = %08X, Line = %05i\n"
    "  [%s]";
// The two leading breaks end the bracketed line and leave one blank line before the request.
const char* const msg_internal_error_tail =
    "\n\nFor faster debugging, if you want to send a little bit of you source file.\n"
    "  Just a few lines above and below the line stated above.\n"
    "  This will help greatly.\n";
// Arguments are file name, line, kind, number and text. No separator stands after the "h" because
// the catalogue rows bring their own colon: a.asm, 12, kind_error, 22h and row 22h give "a.asm (
// 12):  error 22h:  Syntax error".
const char* const error_line_format = "\n%s (%5i):  %s %02Xh%s";
// Same conversions in the same order as error_line_format, so one argument list serves both; only
// the indentation differs. Change the two together.
const char* const list_error_line_format = "\n                %s (%5i):  %s %02Xh%s";
const char* const summary_symbols_format =
    "\n\n       Symbol space free:  %i symbol(s), %i bytes name space";
const char* const list_summary_symbols_format =
    "\n\n       Symbol space free:  %i  symbol(s), %i bytes name space";
const char* const summary_errors_format = "\n       Error(s) detected:  %i";
// The string is part of the format, so a caller with no note to add must still pass an empty
// string; a null pointer for %s is undefined behaviour.
const char* const summary_diagnostics_format = "\n   Diagnostic(s) offered:  %i   %s";
const char* const summary_diag_seen = "(.diag == 0)";
const char* const summary_lines_format = "\n   Total lines assembled:  %i";
// The third value is a double, the first two are ints. Passing 0, 1 and 5.5 prints "00:01:5.50".
const char* const elapsed_time_format = "\n Elapsed time: %02i:%02i:%2.2f";
// Indexed from 0, as tm_mon in struct tm is, so 2 gives "Mar". A month counted from 1 must be
// reduced by one first, or 12 would read past the end.
const char* const month_names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Leaves a bracket open, so the code that prints the variable names after it must also print the
// closing one.
const char* const msg_environment_used = "\nEnvironment variable(s) used. [";
// This text and the next have no leading line break, unlike their neighbours, so the caller
// decides where the line starts.
const char* const msg_bad_include_path = "Error with Included Path";
const char* const msg_bad_library_path = "Error with Lib Location Path";
// The three texts cover each pair among source, target and list file.
const char* const msg_source_is_target = "\nSource can not be target file";
const char* const msg_source_is_list = "\nSource can not be list file";
const char* const msg_target_is_list = "\nTarget can not be list file";

const char* const msg_already_included = "\nInclude file already included...";

// ---- library routines ----
const char* const msg_library_open_format = "\nError opening library file: %s";
// The library name is part of the text, so this one takes no argument, while the format above
// needs a file name.
const char* const msg_library_open_default = "\nError opening library file:  qvasmc.lib";

// Completes row 20h of error_texts, which ends in an open parenthesis: with 3 the two together
// read ":  Phase error between passes (3)". Editing one means editing the other.
const char* const phase_error_tail_format = "%i)";

// Four digits are a minimum, not a limit: 7 gives QV0007 but 12345 gives QV12345. Size the
// receiving buffer for the largest int, not for six characters.
const char* const generated_label_format = "QV%04i";
// The leading underscore keeps these names distinct from the QV ones whatever the numbers are; 7
// gives _QV00000007.
const char* const anon_label_format = "_QV%08i";
const char* const optimizer_note = "\n                            *** Optimiser used *** level 0";

// The user's text goes in as an argument and must not be used as the format itself, or a percent
// sign in it would be taken for a conversion.
const char* const user_message_format = "\n%s";
// Unlike error_line_format, the word "error" and the colon are fixed here, because a text from the
// source does not start with a colon as the catalogue rows do.
const char* const user_error_format = "\n%s (%5i):  error %02Xh: %s";
// Has neither line break nor colon, so it can stand in for the %s text in both formats above.
const char* const user_message_missing = "unknown token";
// Starts the line that the value and text formats below continue, each ending in a space to
// separate the items. Three digits are enough for 255, the pass in which omf.cpp writes its data
// records.
const char* const print_pass_format = "\n %03i: ";
// The same 64-bit value is passed twice, first read as unsigned and then as signed: 255 prints
// "FFh(255)" and -1 prints "FFFFFFFFFFFFFFFFh(-1)". The PRI macros supply the length modifier that
// suits the platform.
const char* const print_value_format = "%" PRIX64 "h(%" PRId64 ") ";
const char* const print_text_format = "%s ";
// Pass the checksum as an unsigned byte value. A negative signed char would be widened to int and
// print as eight hex digits instead of two.
const char* const checksum_note_format =
    "\n  Byte checksum calculated on the previous %i bytes placing 0x%02X at offset %i";

// The page head texts from here to list_column_titles each begin with their own line break and end
// without one, so they stack into lines when printed in sequence.
const char* const list_page_rule_format =
    "\n\n ------------------------------------------------------------ Page %02i";
const char* const list_page_title = "\nMorvelin  Zelphine  QVasm Lst File";
// Takes two strings. The first is padded to 22 characters but never cut, so a longer name pushes
// the second to the right.
const char* const list_page_file_format = "\nQVASM list file for: %-22s  %s";
const char* const list_column_titles = "\n\n LOC  line object code   SOURCE";
// The array size is repeated in messages.h, so adding a line means changing both. The last entry
// ends in a line break, and since the symbol formats start with one, a blank line separates the
// head from the first symbol.
const char* const list_symbol_dump_head[4] = {
    "\n ------------------------------------------------",
    "\n   Symbol Table Dump with Cross Reference List:  ",
    "\n ------------------------------------------------",
    "\n\n  Symbol                            (equ)  Value  XRef List\n",
};
// No closing line break is needed here, because list_struct_format starts with two.
const char* const list_struct_dump_head[3] = {
    "\n\n ------------------------------------------------",
    "\n   Struct Table Dump                             ",
    "\n ------------------------------------------------",
};
// The star and three spaces fill the same four columns that list_symbol_format leaves blank, so
// both kinds of symbol show their value from the same column, provided the name fits in 38
// characters.
const char* const list_equate_format = "\n%-38s*   %s";
// The value must be passed as unsigned long long. Eight digits are the minimum, so a value above
// FFFFFFFFh widens the line. The trailing spaces leave the line open for more text.
const char* const list_symbol_format = "\n%-38s    0x%08llX  ";
const char* const list_struct_format = "\n\n%s (members = %i)";
const char* const list_member_head = "\n Offset( Dec)  Member Name";
// The offset is passed twice, for hex and for decimal, followed by two strings that print without
// a gap. Offset 16 gives "0x0010(  16)", which matches "Offset( Dec)" in the heading above
// character for character.
const char* const list_member_format = "\n 0x%04X(% 4i)  %s%s";
const char* const list_long_line_gap = ". . . . . . .";

// Both kinds are five characters long, " diag" by its leading space, so the error numbers after
// them line up.
const char* const kind_error = "error";
const char* const kind_diagnostic = " diag";
