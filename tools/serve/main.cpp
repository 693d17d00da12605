// qx-serve: the HTTP service as a program of its own (what `qx serve`
// runs); the words after the program name are the options.
#include "serve.h"

int main(int argc, char **argv) { return qx::serve::run(argc - 1, argv + 1); }
