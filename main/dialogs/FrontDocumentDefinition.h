// What the record-definition dialogs keep with the front document: the current definition's name in the
// document's settings, and a copy of the current definition stored in the document. Every dialog that changes
// a definition calls these after it stored the change in the definition set.
//
// The host has no documents yet, so there never is a front document and these calls do what they do without
// one: nothing is written, no question is asked, and a status passes through unchanged. When documents arrive,
// these are where the dialogs meet them.
#pragma once

#include <cstdint>

// Whether a document is open in front.
bool HasFrontDocument();

// With status 0 and a front document: the current definition's name goes into the document's settings and,
// when that worked, a copy of the definition is stored in the document. Answers the status.
int16_t StoreCurrentDefinitionWithFrontDocument(int16_t status);

// With a front document: the current definition's name goes into the document's settings; when that fails,
// the error alert kSavingSlugErrorKey (shown untranslated, as its key). Nothing without a front document.
void RecordCurrentDefinitionNameWithFrontDocument();
constexpr const char* kSavingSlugErrorKey = "0x1B9B00kORVSErrorSavingSlugWithDocument";
