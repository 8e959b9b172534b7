// Fuzz target of the RTF reader. Any input is either read or refused with a message; what is read has character
// and paragraph runs that cover its text exactly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/text/RtfReader.h"

namespace {

void Require(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "RtfReaderFuzz: %s\n", what);
    std::abort();
}

int32_t Covered(const std::vector<TextRun>& runs)
{
    int32_t next = 0;
    for (const TextRun& run : runs) {
        Require(run.start == next && run.length > 0, "runs are not contiguous");
        next += run.length;
    }
    return next;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TaggedText::Parsed parsed;
    std::string error;
    const bool read = Rtf::Parse(bytes, parsed, error);
    Require(read || !error.empty(), "a refusal without a message");
    Require(!read || Rtf::CanRead(bytes), "bytes that are not RTF were read");
    if (read) {
        const auto length = static_cast<int32_t>(parsed.text.size());
        Require(Covered(parsed.characterRuns) == length, "character runs do not cover the text");
        Require(Covered(parsed.paragraphRuns) == length, "paragraph runs do not cover the text");
    }
    return 0;
}
