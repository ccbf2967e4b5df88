// messages.cpp: the texts of the disassembler: banner, help, version and the
// messages of loading. The banner goes to standard error, all else to
// standard output.
#include "messages.h"

const char banner_text[] = "\nQVDISASM   The Morvelin Disassembler   Version  00.10.41 (32-bit)\n";

const char help_text[] =
    "\nQVDISASM Help screen\n"
    " Usage:\n"
    "  QVDISASM  source.ext [/parameter list]\n"
    "    items in brackets are optional\n"
    "     (*parameters are case sensitive*)\n"
    "\n"
    " /oNUM       - origin. NUM = value in 0x00000000 format\n"
    "                 ex:  /o0x100\n"
    " /eNUM       - skip.   NUM = value in 0x00000000 format\n"
    "                 ex:  /e0x1234\n"
    " /B          - 32-bit mode\n"
    " /b          - 16-bit mode\n"
    " /n          - no binary.  Don't print the binary/hex code.\n"
    " /N          - no offset.  Don't print the offset.\n"
    " /v          - view version info\n";

const char version_text[] =
    "\nQVDISASM version 00.10.41\n"
    "      build        001041\n"
    "      date   21 Sept 2014\n"
    "       ( 32-bit version )\n";

const char environment_echo_text[] = "\nEnvironment variable(s) used. [";

const char cannot_open_text[] = "\n Could not open file [";
const char cannot_read_text[] = "\n Could not read file [";
const char no_memory_text[] = "\n Not enough memory to hold file.";
