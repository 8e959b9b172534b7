/*
 * Reports placed content that an export had to leave out and turns the count into the run's exit
 * status.
 */
#include "host/app/LeftOutContent.h"

#include "host/base/ValidUTF8.h"

void NameLeftOutContent(const char* program, const std::vector<std::string>& leftOut, std::FILE* err)
{
    for (const std::string& line : leftOut) std::fprintf(err, "%s: %s\n", program, ToValidUTF8(line).c_str());
}

int SayOutputLacksContent(const char* program, const std::string& output, size_t leftOut, std::FILE* err)
{
    if (leftOut == 0) return 0;
    // One loss reads "1 time", three read "3 times".
    std::fprintf(err, "%s: %s lacks placed content that could not be drawn (%zu time%s, said above)\n", program,
                 ToValidUTF8(output).c_str(), leftOut, leftOut == 1 ? "" : "s");
    return 1;
}
