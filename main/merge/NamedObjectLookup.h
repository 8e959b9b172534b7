// Page items found by the script name that scripts give them (item data 'rozJ', ItemCollectionVisitors.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/doc/UIDRef.h"
#include "main/foundation/ProductModes.h"

// The first item of the document's page (an index from 0) whose script name is name (length-prefixed), case
// aside, into *item; *item is the invalid reference when none has it. 1 without a document or a name, else 0.
int16_t FindNamedObject(const UIDRef& document, const uint8_t* name, int32_t page, UIDRef* item);
// The script name of the item (length-prefixed) into name: empty unless the item keeps a name record of version 1.
// Always 0. The record is the one the product mode's data of the item keeps.
int16_t GetItemScriptName(ProductMode mode, const UIDRef& item, uint8_t (&name)[256]);
// The longest script name in bytes: the name record keeps it length-prefixed in 256 bytes.
constexpr size_t kScriptNameMaxLength = 255;
// Gives the item the script name (zero-terminated; null or empty: an empty name) as a name record of version 1
// (260 bytes: the version big-endian, then the name length-prefixed in 256 bytes), through the item's undoable
// set-data command. 1 stored; 0 for an invalid item, an item that takes no record, or a name longer than
// kScriptNameMaxLength bytes, which is refused rather than cut (it is read no further than one byte past that).
// The record goes into the product mode's data of the item.
int16_t SetItemScriptName(ProductMode mode, const UIDRef& item, const char* name);
