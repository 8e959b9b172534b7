// Private to the JSON text's sources: the host's own reader of JSON text (JsonText_FastReader.cpp), which reads
// the text it can be sure of and leaves the rest to the library's reader (JsonText_LibraryReader.h).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "host/doc/JsonText_Tree.h"

namespace [[gnu::visibility("hidden")]] jsontext {

// Reads the text (which ends with kPadding zero bytes and holds none before them) into the builder, decoding
// strings in place. True when the text was read whole; false leaves it to the library. Before the first escape
// decoded in place changes the text, original is set to whole (the text as it was).
bool ReadFast(char* text, TreeBuilder& builder, std::string& original, const std::string& whole);

// Reads a text whose root is an object as ReadFast does, but for the root's member named list, when it is a list:
// that stays empty in the root, and each of its elements is built alone in element (by elements, a builder of
// it) and handed to each as soon as it is read, with where its text ends noted when nothing in it was decoded.
// False as ReadFast, and also when an element names a member twice or each refuses one.
bool ReadFastEach(char* text, TreeBuilder& builder, std::string& original, const std::string& whole,
                  std::string_view list, TreeBuilder& elements, Tree& element,
                  const std::function<bool(const Tree&, size_t)>& each);

}  // namespace jsontext
