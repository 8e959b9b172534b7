/*
 * Runs a program's body and turns an escaping exception into a message on standard error and
 * status 1.
 */
#include "host/base/ProgramMain.h"

#include <cstdio>
#include <exception>
#include <new>

int RunProgramMain(const char* program, int (*body)(int, char**), int argc, char** argv)
{
    // The messages are printed without allocating: memory may be what ran out.
    try {
        return body(argc, argv);
    } catch (const std::bad_alloc&) {
        // This handler stands before the one for std::exception, its base class, which would
        // otherwise catch it first.
        std::fprintf(stderr, "%s: there is not enough memory to go on; nothing more was written (free memory or "
                     "raise the limit and run it again)\n", program);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: stopped by an unexpected error: %s\n", program, error.what());
    } catch (...) {
        std::fprintf(stderr, "%s: stopped by an unexpected error\n", program);
    }
    return 1;
}
