// Private to the JSON text's sources: RapidJSON's reader (JsonText_LibraryReader.cpp), which reads what the
// host's own reader leaves to it, faults above all, and says what is wrong and where.
#pragma once

#include <cstddef>

#include "host/doc/JsonText_Tree.h"

namespace [[gnu::visibility("hidden")]] jsontext {

// What the library's reader made of a text.
struct LibraryReading {
    bool tooDeep = false;            // the values nest deeper than kMaxNesting (message is null)
    const char* message = nullptr;   // the library's message for text that is not JSON; null when it was read
    size_t offset = 0;               // the byte offset of the fault
};

// Reads the tree's text (which ends with kPadding zero bytes and holds none before them) into the tree, in place.
// Text whose first value begins with a closing bracket, a colon or a comma is called empty, as the host's
// messages have always said of it, rather than an invalid value. A block the reader cannot have is thrown as
// std::bad_alloc, and a failed check of the library as std::logic_error: the caller turns both into a status.
LibraryReading ReadWithLibrary(Tree& tree);

}  // namespace jsontext
