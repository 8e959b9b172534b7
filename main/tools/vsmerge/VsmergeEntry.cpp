#include "host/base/ProgramMain.h"
#include "main/tools/vsmerge/Vsmerge.h"

// Allocation failures and other exceptions end the program with a message and status 1.
int main(int argc, char** argv) { return RunProgramMain("vsmerge", vsmerge::VsmergeMain, argc, argv); }
