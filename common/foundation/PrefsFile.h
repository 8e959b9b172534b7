// What the suite's preferences files have in common. Each plug-in keeps its record in a file of the Config folder
// (see WorkingFolders.h), and every record begins alike: the record's name as a length-prefixed text, and a
// little-endian version at a fixed offset. A file is taken only when both are what the plug-in writes today;
// otherwise the plug-in warns and falls back to its defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/base/IDFile.h"

// The file of that name in the Config folder.
IDFile GetConfigFile(std::string_view fileName);

// Whether the length-prefixed name is the given one.
bool IsPrefsName(const uint8_t* lengthPrefixedName, std::string_view name);

// Whether the count bytes read from a preferences file hold at least minimumCount bytes, start with the name
// and carry the version at versionOffset (little-endian).
bool IsPrefsHeaderCurrent(const uint8_t* bytes, size_t count, size_t minimumCount, std::string_view name,
                          size_t versionOffset, int32_t version);
