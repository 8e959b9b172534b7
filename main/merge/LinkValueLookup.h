// The value of a variable link for a record: the link information of an item (or a link name) is turned into a
// record request against the definition's data-source session, with the bad-tag and stack-pad substitution
// texts of the preferences where the link, its criteria or its style record no longer exist or the record lies
// past the run's record list.
#pragma once

#include <cstdint>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

struct DataSourceSession;
struct ExtractionRecord;
struct RecordDefinition;
struct StyleRecord;
struct VariableLinkInfo;

// Result codes of a link value.
constexpr int16_t kLinkValueFound = 0;
constexpr int16_t kLinkValueBadTag = -1;
constexpr int16_t kLinkValueNoMatch = -2;
constexpr int16_t kLinkValueNoData = -3;

// In and out arguments of GetLinkDataForRecord beside the value.
struct LinkDataLookup {
    const uint8_t* labelTree = nullptr;       // pairs of length-prefixed texts ended by an empty name, or null
    int16_t stringSet = 0;                    // 0 the text substitution texts, 1 the picture ones
    int16_t utf8 = 0;                         // the value (and a substitution text) as UTF-8
    int32_t recordIndex = 0;                  // in: the run position; -1 receives the record number used
    const ExtractionRecord* link = nullptr;   // in: a link already found, or null; out: the link found
    const StyleRecord* style = nullptr;       // in: a style record already found, or null; out: the one found
    int16_t updateFlag = 0;                   // out: whether the item's value may be updated
    UIDRef item;                              // the item that holds the link, or an invalid reference
};

// The link's value for the record as a new block (*bytes, freed by the caller) of *length bytes with its result
// code. A link, search criteria or style record that the information names but the definition lacks gives
// kLinkValueBadTag and the bad-tag text when that is switched on (else no bytes); a record past the run's list
// gives the stack-pad text; otherwise the session answers. A pending status is answered unchanged; without
// information, bytes, length or result code nothing is done.
int16_t GetLinkDataForRecord(const RecordDefinition* definition, DataSourceSession* session,
                             const VariableLinkInfo* info, LinkDataLookup& lookup, Ptr* bytes, int32_t* length,
                             int16_t* resultCode, int16_t status);

// The same for a link given only by its (length-prefixed) name, with the lookup's record index and UTF-8 flag
// (callers leave the text substitution texts as the string set).
int16_t GetLinkDataByName(const RecordDefinition* definition, DataSourceSession* session, const uint8_t* linkName,
                          LinkDataLookup lookup, Ptr* bytes, int32_t* length, int16_t* resultCode, int16_t status);

// 0 with *number when the link's value for the record (the next one with nextRecord set) is a number above 0
// (blanks at both ends allowed); 1 otherwise, for an empty name, and when the engine status is not 0 (nothing is
// asked then). *lookupStatus (when given) receives the look-up's status.
int16_t GetLinkValueAsNumber(const RecordDefinition* definition, DataSourceSession* session, const PMString& linkName,
                             int32_t recordIndex, int16_t nextRecord, int32_t* number, int16_t* resultCode,
                             int16_t* lookupStatus = nullptr);

// The current definition's value of the link for the record, finished as the merge puts it into a document: the
// keyword or data function evaluated, prefix and suffix put around a good value, and a bar-code format applied.
// The data source is acquired without asking and the definition brought up to date from it. *recordIndex of -1
// receives the record number used; *utf8 (or null) whether the value is UTF-8; *resultCode the value's result
// code. The bytes are a new block that the caller frees. Answers the status of the acquisition and look-up.
int16_t GetFormattedLinkValue(const VariableLinkInfo& info, int32_t* recordIndex, Ptr* bytes, int32_t* length,
                              int16_t* utf8, int16_t* resultCode, const UIDRef& item);

// One record's entry of AppendRecordValues: the record index and the texts of its links joined.
struct RecordValueText {
    int32_t recordIndex = 0;
    PMString text;
};
// For the record, the formatted values of the named links (each cut to 63 characters) appended to one text, while
// the result code stays 0 (no data counts as 0); the text goes into the list and the last result code into
// *resultCode. A pending status is answered unchanged.
int16_t AppendRecordValues(const std::vector<PMString>& linkNames, int32_t recordIndex,
                           std::vector<RecordValueText>& out, int16_t* resultCode, int16_t status);
// AppendRecordValues for each record from first up to (not including) last and each list of names in turn, while
// the result code stays 0.
int16_t AppendRecordValueLists(const std::vector<std::vector<PMString>>& lists, int32_t first, int32_t last,
                               std::vector<RecordValueText>& out, int16_t* resultCode, int16_t status);
