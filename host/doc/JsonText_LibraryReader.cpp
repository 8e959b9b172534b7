#include "host/doc/JsonText_LibraryReader.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "host/doc/JsonText_RapidJson.h"
#include <rapidjson/reader.h>
#include <rapidjson/error/en.h>

#include "host/doc/JsonText_Allocator.h"

namespace rj = veldspinner_rapidjson;

namespace [[gnu::visibility("hidden")]] jsontext {

static_assert(std::is_same_v<rj::SizeType, SizeType>, "the tree builder's handlers take the library's lengths");

namespace {

// Whether every byte of the text is below 0x80, looked at eight bytes at a time.
bool IsAscii(std::string_view text)
{
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    size_t at = 0;
    uint64_t bits = 0;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        bits |= word;
    }
    for (; at < text.size(); ++at) bits |= static_cast<unsigned char>(text[at]);
    return (bits & kHighBits) == 0;
}

}  // namespace

LibraryReading ReadWithLibrary(Tree& tree)
{
    // Text of ASCII alone is UTF-8 throughout, so the library's check of each byte of every string is only made
    // for text that has other bytes.
    constexpr unsigned kFlags = rj::kParseInsituFlag | rj::kParseNumbersAsStringsFlag;
    LibraryReading reading;
    const bool ascii = IsAscii(tree.text);
    TreeBuilder builder(tree, tree.text.data());
    rj::InsituStringStream stream(tree.text.data());
    rj::GenericReader<rj::UTF8<>, rj::UTF8<>, CheckedAllocator> reader;
    rj::ParseResult result = ascii ? reader.Parse<kFlags>(stream, builder)
                                   : reader.Parse<kFlags | rj::kParseValidateEncodingFlag>(stream, builder);
    if (builder.fTooLarge) result.Set(rj::kParseErrorNumberTooBig, builder.fOffset);
    if (builder.fTooDeep) {
        // The reader stops just after the bracket that opens one level too many.
        reading.tooDeep = true;
        reading.offset = result.Offset() - 1;
        return reading;
    }
    if (!result.IsError()) builder.Finish();
    if (result.Code() == rj::kParseErrorValueInvalid) {
        const size_t first = tree.text.find_first_not_of(" \t\n\r");
        if (first == result.Offset() && tree.text[first] != '\0' && std::strchr("}]:,", tree.text[first]) != nullptr)
            result.Set(rj::kParseErrorDocumentEmpty, first);
    }
    if (result.IsError()) {
        reading.message = rj::GetParseError_En(result.Code());
        reading.offset = result.Offset();
    }
    return reading;
}

}  // namespace jsontext
