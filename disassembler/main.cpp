// main.cpp: the qvdisasm program; everything else is in the qvdisasm_core library.
#include "driver.h"

int main(int argc, char** argv) { return disassembler_main(argc, argv); }
