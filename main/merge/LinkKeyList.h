// The list of link keys that the key-collecting passes build: keys joined by a separator, each key once unless
// duplicates are kept.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

// Appends the key (length-prefixed) to the result, behind the separator when the result is not empty. Unless
// keepDuplicates is set the key is left out when the result already holds it as a whole entry (entries are the
// texts between separators, so "12" is still added to a result that holds "123"). Nothing for a null result.
void AppendLinkKey(PMString* result, const uint8_t* key, const PMString& separator, int32_t keepDuplicates);
