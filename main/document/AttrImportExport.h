// The data-tag attribute in Tagged Text. A story written as Tagged Text carries each data tag as a custom tag
// whose value is one line of underscore-separated fields, the link's blob in hexadecimal:
//
//   table label _ key label _ field label _ value label _ product mode (decimal) _ data (two upper-case
//   hexadecimal digits per byte)
//
// e.g. "T_K_F_V_0_001FA0". Reading such a value makes the attribute again, so links survive a trip through
// Tagged Text files and the Tagged Text import of linked text. Both product modes' attribute classes take part,
// each under the tag names of its string keys.
//
// In the story the attribute's value is the tag attributes' own stored form (TagAttributes.h): the reader turns
// the value text into it and the writer reads it, so the data-tag manager finds imported tags as it finds any.
#pragma once

#include <cstdint>
#include <string>

#include "host/base/PMString.h"
#include "main/foundation/TagAttributes.h"

// Results of ImportValue.
constexpr int32_t kAttrImportDone = 0;
constexpr int32_t kAttrImportNotANumber = 1;  // field 5 does not read as a number
constexpr int32_t kAttrImportNothing = 3;     // an empty text, or no attribute

// The value text of the attribute: its labels, product mode and data (its class and unique ID are not written).
void ExportValue(const DataTagAttribute& attribute, PMString& text);
// Sets the labels, product mode and data of the attribute from a value text; on a failure the attribute is left
// unchanged. Labels missing from the text keep their defaults (the translation keys of the default labels).
int32_t ImportValue(const PMString& text, DataTagAttribute* attribute);
// The value text as it is written into Tagged Text: a backslash before every control character, every ASCII
// punctuation character but '-' and '.', and DEL.
std::u16string WriteValue(const DataTagAttribute& attribute);

struct AttrImportExportState {
    int32_t lastImportedID = 0;  // tells the data tags of one Tagged Text apart until they get their document IDs
    void Reset() { *this = AttrImportExportState(); }
};
AttrImportExportState& GetAttrImportExportState();

// Makes the Tagged Text reader and writer of the host know the data-tag attributes of both product modes (at
// start-up), and forget them (at shutdown).
void RegisterDataTagTaggedTextAttributes();
void UnregisterDataTagTaggedTextAttributes();
