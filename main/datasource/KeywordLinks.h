// Keyword links: variable links whose value is not a field of the data but a keyword of the merge (the date,
// the page number, the record number and the like), named by a keyword text or made of a data function without
// a field.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

struct RecordDefinition;
struct ExtractionRecord;

// The string keys of the fifteen keyword texts.
extern const char* const kKeywordLinkNameKeys[15];

// Whether the name is the translated text of one of the keywords (whole text, letter case counts).
bool IsKeywordLinkName(const PMString& name);
// Whether the link of the definition is a keyword link: it has no data field (its field is no field of the
// definition) and a data function, or its name is a keyword text.
bool IsKeywordVariableLink(const RecordDefinition* definition, const ExtractionRecord* link);
