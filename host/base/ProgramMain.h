// The top level of every command-line program of the suite: the program's body runs inside it, and what
// escapes the body becomes a message on standard error and exit status 1 instead of an abort. Running out of
// memory (std::bad_alloc) is said as such; any other exception with what it says. Objects of the body are
// destroyed on the way out, so their clean-up (temporary files and folders, plug-in shutdown) still runs.
#pragma once

// Answers the body's status, or 1 after the message "PROGRAM: ...".
int RunProgramMain(const char* program, int (*body)(int, char**), int argc, char** argv);
