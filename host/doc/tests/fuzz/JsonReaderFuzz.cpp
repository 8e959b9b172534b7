// Fuzz target of the JSON reader: every text reads alike by the host's own reader and by the library's alone
// (which the host's leaves every text it is not sure of to): both accept it or both refuse it with one message
// at one offset, and what they accept is the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/doc/JsonText.h"
#include "host/doc/tests/JsonTreeDifference.h"

namespace {

void Require(bool condition, const char* what, const std::string& detail = {})
{
    if (condition) return;
    std::fprintf(stderr, "JsonReaderFuzz: %s %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    JsonDocument host, library;
    const bool read = host.Parse(text);
    Require(read == library.ParseWithLibrary(text), "one reader accepted what the other refused:",
            read ? library.GetError() : host.GetError());
    Require(host.GetError() == library.GetError(), "the messages differ:", host.GetError() + " / " + library.GetError());
    Require(host.GetErrorOffset() == library.GetErrorOffset(), "the offsets differ");
    if (!read) return 0;
    Require(host.HasDuplicateNames() == library.HasDuplicateNames(), "the readers disagree on duplicate names");
    const std::string difference = JsonTreeDifference(host.Root(), library.Root());
    Require(difference.empty(), "the trees differ at", difference);
    return 0;
}
