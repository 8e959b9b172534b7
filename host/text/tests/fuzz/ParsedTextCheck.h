// The check that the text readers' fuzz targets share: a reader either reads the bytes or refuses them with a
// message, and what it read has character and paragraph runs that cover its text exactly, in order.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/text/TaggedText.h"

namespace fuzzcheck {

inline void Require(bool condition, const char* target, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

inline int32_t Covered(const std::vector<TextRun>& runs, const char* target)
{
    int32_t next = 0;
    for (const TextRun& run : runs) {
        Require(run.start == next && run.length > 0, target, "runs are not contiguous");
        next += run.length;
    }
    return next;
}

inline void CheckParsed(bool read, const std::string& error, const TaggedText::Parsed& parsed, const char* target)
{
    Require(read || !error.empty(), target, "a refusal without a message");
    if (!read) return;
    const auto length = static_cast<int32_t>(parsed.text.size());
    Require(Covered(parsed.characterRuns, target) == length, target, "character runs do not cover the text");
    Require(Covered(parsed.paragraphRuns, target) == length, target, "paragraph runs do not cover the text");
}

}  // namespace fuzzcheck
