// Fuzz target of the RTF reader. Any input is either read or refused with a message; what is read has character
// and paragraph runs that cover its text exactly, and only bytes that begin like RTF are read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/text/RtfReader.h"
#include "host/text/tests/fuzz/ParsedTextCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TaggedText::Parsed parsed;
    std::string error;
    const bool read = Rtf::Parse(bytes, parsed, error);
    fuzzcheck::CheckParsed(read, error, parsed, "RtfReaderFuzz");
    fuzzcheck::Require(!read || Rtf::CanRead(bytes), "RtfReaderFuzz", "bytes that are not RTF were read");
    return 0;
}
