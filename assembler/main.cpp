// main.cpp: the process entry of qvasm and qvasm32. Everything else lives in
// the core library so that the unit tests can link against it.
int qvasm_main(int argc, char** argv);

int main(int argc, char** argv) { return qvasm_main(argc, argv); }
