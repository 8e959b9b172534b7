// The front document's slug and stored record definition as the plug-in keeps them in step with the current
// record definition: the global slug (the engine's frontDocumentSettings) names the definition the last document
// read or written carries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/doc/UIDRef.h"

// The front document of the session; invalid when none is open.
UIDRef GetFrontDocumentRef();

// A slug's definition name: a length byte and at most 63 characters.
constexpr size_t kSlugNameMaxLength = 63;

// Puts the length-prefixed name (at most 63 characters; longer names are cut) into a slug's name field, where
// a name longer than 47 characters runs on into the next field. None: the field is emptied.
void SetSlugDefinitionName(uint8_t* slug, const uint8_t* name);
// The global slug's name: a length-prefixed name inside the slug.
const uint8_t* GetSlugDefinitionName(const uint8_t* slug);

// Sets the global slug's name to the current definition's and writes the slug into the document. 1 done, 0 not
// (no document, or the document refused it).
int16_t WriteCurrentDefinitionNameIntoSlug(const UIDRef& document);

// With a front document and status 0: writes the current definition's name into its slug and, when that worked,
// stores a copy of the current definition (its DDF text, without passwords) in it. A non-zero status comes back
// unchanged; otherwise 0 or the DDF writer's failure (a slug the document refused is passed over quietly).
int16_t StoreRecordDefinitionInFrontDocument(int16_t status);

// Stores the current definition's DDF text (without passwords) as the document's stored definition; answers 0 or
// the DDF writer's failure (nothing is stored then).
int16_t StoreCurrentDefinitionCopy(const UIDRef& document);
