// Private to the two sources that compile RapidJSON (JsonText_LibraryReader.cpp, its reader, and
// JsonText_Writer.cpp, its shortest form of a double), included before RapidJSON's headers: the library is
// compiled in a namespace of its own (so that a plug-in that compiles another copy of it cannot meet this one),
// with failed assertions thrown instead of ending the process: every call is guarded by a type check first, and
// the callers catch what still arrives. No header includes RapidJSON's headers, nor this one.
#pragma once

#include <stdexcept>

#define RAPIDJSON_NAMESPACE veldspinner_rapidjson
#define RAPIDJSON_NAMESPACE_BEGIN namespace veldspinner_rapidjson {
#define RAPIDJSON_NAMESPACE_END }
#define RAPIDJSON_ASSERT(x) \
    do { if (!(x)) throw std::logic_error("JSON library check failed: " #x); } while (false)
#define RAPIDJSON_HAS_STDSTRING 1
