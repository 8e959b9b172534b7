// Lumenfield's tag attributes: the data tag laid over a run of text (class 0xC3906 in merge mode, 0xACE06 in
// pricing mode) and the table tag of table cells (class 0xE2C19). Each holds four label strings (a TagLabelKey),
// a unique ID, a product mode number and a data block, normally a VariableLinkInfoBlob. In a story the tag is a
// character attribute of its class whose value text carries those fields (see ToTextAttribute); that text is
// written and read only here, whoever makes the tag (the data-tag manager, the Tagged Text reader, tag text).
//
// Unique IDs tell neighbouring tags apart: adjacent runs whose tags share an ID are one tag. They are therefore
// issued per document: one above every data-tag ID the document's stories hold and above the last one given for
// that document, so that an ID never repeats within the document, whatever the clock or the session.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "host/base/IDs.h"
#include "host/base/PMString.h"
#include "host/doc/Database.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/text/TextAttributes.h"
#include "main/foundation/ProductModes.h"

class IDataBase;

constexpr ClassID kTableTagAttributeBoss{0xE2C19};

// The label strings in this order: table (the owner: the product word of the mode), key, field, value.
struct TagLabelKey {
    PMString table;
    PMString key;
    PMString field;
    PMString value;
    bool operator==(const TagLabelKey&) const = default;
};

// Mode 0 sets the table string to "Veldspinner", mode 1 to "Cartavel", any other mode leaves it; then key
// "Highlight", field "Green", value "Spare".
void FillTagLabelKey(TagLabelKey& label, ProductMode mode);

// A data-tag or table-tag attribute: its class, labels, unique ID, data (empty for none) and product mode number
// (none: the mode of its class, 1 for the pricing class, else 0; Tagged Text may carry another number, which is
// kept as it came).
struct DataTagAttribute {
    ClassID boss;
    TagLabelKey label;
    int32_t uniqueID = 0;
    std::vector<uint8_t> data;
    std::optional<int32_t> productMode = std::nullopt;

    int32_t ProductMode() const;
    // Equal fields, the product modes compared as ProductMode answers them.
    bool operator==(const DataTagAttribute& other) const;

    // The character attribute of the tag's class. Its value text is "ID;MODE;HEXDATA;" followed by the four
    // labels, each as its length in UTF-16 units, ':' and its text:
    // "17;0;0001;11:Veldspinner9:Highlight5:Green5:Spare".
    TextAttribute ToTextAttribute() const;
};
using TableTagAttribute = DataTagAttribute;

// The tag an attribute of a story holds; nullopt when the value text is not a whole, well-formed tag (text of
// documents is outside input: lengths are checked against the text). Documents saved before the product mode
// was kept hold "ID HEXDATA labels" (a space after the ID and after the data, no mode): that form is read too,
// with the mode of the attribute's class, and written in the form above when the tag is written again.
std::optional<DataTagAttribute> ReadTagAttribute(const TextAttribute& attribute);
// Only the unique ID of the value text, without decoding the rest; nullopt when the text does not begin with one.
std::optional<int32_t> ReadTagAttributeID(const PMString& value);

// The tag IDs given so far, per document (nullptr: attributes made without a document) and per kind.
// The largest data-tag ID of each story of a document that holds data tags, kept up to date story by story: the
// document's stories are read once, and after that only those made, changed or deleted since the last ID given.
struct TagAttributeState {
    struct Scan {
        std::unique_ptr<ChangeFollower> stories;
        std::unordered_map<UID, int32_t> largestOfStory;
        std::map<int32_t, int32_t> storiesWithLargest;  // largest ID -> how many stories hold it as theirs
        size_t storiesRead = 0;                         // since the scan began (what tests of it count)
    };
    std::map<const IDataBase*, int32_t> lastDataTagID;
    std::map<const IDataBase*, int32_t> lastTableTagID;
    std::map<const IDataBase*, Scan> scannedDataTagIDs;
    void Reset()
    {
        lastDataTagID.clear();
        lastTableTagID.clear();
        scannedDataTagIDs.clear();
    }
};
TagAttributeState& GetTagAttributeState();

// A data-tag ID unique in the document, by the rule CreateDataTagAttribute follows (below).
int32_t IssueDataTagID(IDataBase* document);
// A new data-tag attribute of the mode's class (0: 0xC3906, 1: 0xACE06; any other mode: nullopt) with the labels,
// the data (null: none) and a unique ID for the document: above every data-tag ID of its stories (both modes) and
// above the last one given for it. When that would pass the largest int32, the lowest positive ID that no tag of
// the document holds.
std::optional<DataTagAttribute> CreateDataTagAttribute(const PMString& table, const PMString& key, const PMString& field,
                                                       const PMString& value, const uint8_t* data, int32_t dataLength,
                                                       IDataBase* document, ProductMode mode);
// A new table-tag attribute (class 0xE2C19) with its own run of IDs per document.
TableTagAttribute CreateTableTagAttribute(const PMString& table, const PMString& key, const PMString& field,
                                          const PMString& value, const uint8_t* data, int32_t dataLength,
                                          IDataBase* document);

// Puts the attribute on the range of the story, leaving the story's final paragraph end alone (the range is
// cut before it); an empty range after the cut does nothing. The host's error code.
ErrorCode ApplyTagToRangeClipped(const UIDRef& story, int32_t start, int32_t length, const TextAttribute& attribute);

// Takes the current mode's data tags off the text of the frame's story, all but its final paragraph end. Nothing
// for an item that is no text frame or has no story. The host's error code (kSuccess for nothing to do).
ErrorCode RemoveTagsFromFrameStory(const UIDRef& item);

// Keeps tabs, line feeds and returns out of a tagged range: counts those at the front (b) and, after them, at
// the back (c) of [start, start + length - excludedTail), spaces not counted. With none nothing changes and 0 is
// answered. Otherwise the current mode's tag is cleared from that range, the range narrowed by b and c and, when
// text is left, the tag applied again to [start, start + length - excludedTail) (clipped as above). Answers b + c.
// The scratch text is used for the range's characters and left empty. With spacesToo, spaces count as well (the
// smart-tags pass keeps them out of its tags; the text merge keeps them in).
int32_t TrimTaggedRangeWhiteSpace(const UIDRef& story, int32_t& start, int32_t& length, int32_t excludedTail,
                                  PMString& scratch, const DataTagAttribute& tag, bool spacesToo = false);
