// The process entry point.
#include "app/main.h"

int main(int argc, char** argv) { return editor_main(argc, argv); }
