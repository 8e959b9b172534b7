// Fuzz target of the Tagged Text reader. Any input is either read or refused with a message; what is read has
// character and paragraph runs that cover its text exactly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/text/TaggedText.h"
#include "host/text/tests/fuzz/ParsedTextCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TaggedText::Parsed parsed;
    std::string error;
    const bool read = TaggedText::Parse(bytes, parsed, error);
    fuzzcheck::CheckParsed(read, error, parsed, "TaggedTextFuzz");
    (void)TaggedText::CanRead(bytes);
    return 0;
}
