// main.cpp: the process entry of qvasm and qvasm32. Everything else lives in
// the core library so that the unit tests can link against it.
#include "driver.h"

int main(int argc, char** argv) { return qvasm_process_main(argc, argv); }
