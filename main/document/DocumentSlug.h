// What a document remembers of its record definition, in two entries of Lumenfield's document block: the slug
// (AQMs), which names the definition the document was set up with, and the stored record definition (AQMg), a
// copy of that definition's DDF text so that the document still merges where the definition file is missing.
//
// The slug is 620 bytes; in the document its numbers are big-endian, in memory native, in the same layout:
//   0    4 x int16   carried unchanged
//   8    int32       carried unchanged
//   12   48 bytes    carried unchanged
//   60   48 bytes    the record definition's name, length-prefixed; a name longer than 47 characters (names
//                    have at most 63) runs on into the field at 108
//   108  256 bytes   carried unchanged, apart from holding the rest of a long name
//   364  256 bytes   carried unchanged
// The plug-in keeps one slug in its engine globals (frontDocumentSettings).
//
// The stored definition is the DDF text exactly as the writer makes it, without header or terminator; the
// entry's length is the text's length. A definition written for a document never holds a password.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/UIDRef.h"
#include "main/foundation/ProductModes.h"

class IDocument;

constexpr size_t kDocumentSlugLength = 620;
constexpr size_t kDocumentSlugNameOffset = 60;
constexpr int16_t kAccessRead = 1;
constexpr int16_t kAccessWrite = 2;

// Mode 1 reads the document's slug into the 620-byte record (left as it was when the document has none, or
// holds one shorter than 620 bytes, which is damage); mode 2 writes the record as the document's slug. The
// mode flag is the product mode, which picks the older document data a read falls back to. 1 done, 0 not (no
// document, no record, another mode, no memory, a write the document refused).
int16_t AccessDocumentSlug(IDocument* document, int16_t mode, uint8_t* slug, ProductMode productMode);
int16_t AccessDocumentSlug(const UIDRef& document, int16_t mode, uint8_t* slug, ProductMode productMode);

// Mode 1: *handle (when asked for) receives a new zero-filled handle with the stored definition's text (the
// caller disposes of it); 0 when the document stores none. Mode 2: removes the stored definition and, when a
// handle with data is given, stores a copy of its bytes; 1 done.
int16_t AccessStoredRecordDefinition(IDocument* document, int16_t mode, Handle* handle, ProductMode productMode);
int16_t AccessStoredRecordDefinition(const UIDRef& document, int16_t mode, Handle* handle, ProductMode productMode);
