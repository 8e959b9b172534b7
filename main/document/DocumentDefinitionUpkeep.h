// Keeping documents bound to the current record definition: a new document, or one saved as a copy, takes the
// current definition's name into its slug and, when the preferences say so, a copy of the definition.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"
#include "main/datasource/RecordDefinition.h"

// Nothing for a target that is no document, or while a batch runs. When the global slug names no definition
// or the current one, the current definition's name is written into the document's slug (a failure shows the
// alert kSavingSlugErrorKey); a document bound to another definition is left alone. After a write, with the
// preference to keep a copy on, the current definition's DDF text becomes the document's stored definition.
void BindDocumentToCurrentDefinition(const UIDRef& document);

// Sets the record delimiter (osType: RecordDelimiter::kCR to RecordDelimiter::kDetect) of the named definition (length-prefixed; null
// or empty: the current one), stores it and then stores the current definition in the front document. A fetch
// error, or no definition of that name, ends it with the fetch status; otherwise the status of the store.
int16_t SetRecordDelimiterMode(const uint8_t* name, RecordDelimiter mode);

// Asks the definition lists to reload. Answers 1.
int16_t RequestDefinitionListRefresh();
