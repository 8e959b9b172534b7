// Fuzz target of the translation-table parser: any text parses to a table or the number of its first bad line,
// without a crash or an out-of-bounds read, and applying the table never lengthens a buffer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "main/datasource/TranslationTables.h"

namespace {

void Require(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "TranslationTableFuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TranslationTable table;
    table.Reset();
    const int32_t bad = ParseTranslationTableText(data, size, table);
    Require(bad >= 0, "a negative line number");
    Require(static_cast<size_t>(bad) <= size + 1, "a line number past the text");
    table.loadedName[0] = 1;
    std::vector<uint8_t> buffer(data, data + size);
    int32_t length = static_cast<int32_t>(buffer.size());
    ApplyTranslationTable(table, buffer.data(), &length);
    Require(length >= 0 && static_cast<size_t>(length) <= size, "applying lengthened the buffer");
    return 0;
}
