// Page items found by the script name that scripts give them (item data 'rozJ', ItemCollectionVisitors.h).
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

// The first item of the document's page (an index from 0) whose script name is name (length-prefixed), case
// aside, into *item; *item is the invalid reference when none has it. 1 without a document or a name, else 0.
int16_t FindNamedObject(const UIDRef& document, const uint8_t* name, int32_t page, UIDRef* item);
// The script name of the item (length-prefixed) into name: empty unless the item keeps a name record of version 1.
// Always 0.
int16_t GetItemScriptName(const UIDRef& item, uint8_t (&name)[256]);
