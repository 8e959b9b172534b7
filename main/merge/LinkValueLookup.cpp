/*
 * Turns the key and names of a link into a record request and brings back the value bytes, from
 * the data-source session or from a substitution text of the preferences. GetLinkDataForRecord
 * does that work; the by-name and as-number functions are built on it. GetFormattedLinkValue opens
 * the current definition's data source first, then looks the value up and finishes it, and the two
 * Append functions join such finished values. Status and result code are separate answers: a
 * status of 0 can come with a result code below 0, so callers test both.
 */
#include "main/merge/LinkValueLookup.h"

#include <cstring>
#include <string>

#include "common/foundation/PStringUtils.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/document/PageInfo.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/RecordRanges.h"
#include "main/datasource/DataFileSelection.h"
#include "main/datasource/DataSourceSession.h"
#include "main/merge/BarcodeDataFormat.h"
#include "main/merge/KeywordLinkValues.h"
#include "main/merge/LinkValueFinishing.h"
#include "main/merge/VariableLinkInfo.h"

namespace {

// A new block holding the substitution text (as UTF-8 when asked); no block for an empty text.
void SetSubstitution(const uint8_t* text, int16_t utf8, Ptr* bytes, int32_t* length)
{
    std::string value(reinterpret_cast<const char*>(text + 1), text[0]);
    if (utf8) {
        // The stored text is platform text and may grow when converted, so the block is sized from
        // the converted string and not from the length byte.
        PMString converted;
        converted.SetPlatformString(value);
        value = converted.GetUTF8String();
    }
    *length = 0;
    // For an empty text *bytes is not written at all; GetLinkDataForRecord therefore sets it to
    // null itself before it asks for the bad-tag text.
    if (value.empty()) return;
    *bytes = MemNewPtrClear(static_cast<uint32_t>(value.size()));
    // *length is set only after the copy, so a failed allocation leaves a null block with length
    // 0.
    if (!*bytes) return;
    std::memcpy(*bytes, value.data(), value.size());
    *length = static_cast<int32_t>(value.size());
}

}  // namespace

int16_t GetLinkDataForRecord(const RecordDefinition* definition, DataSourceSession* session,
                             const VariableLinkInfo* info, LinkDataLookup& lookup, Ptr* bytes, int32_t* length,
                             int16_t* resultCode, int16_t status)
{
    if (status != 0) return status;
    if (!info || !bytes || !length || !resultCode) return 0;
    *resultCode = kLinkValueFound;
    const MergePrefsRecord& prefs = MergingPreferences();
    // Only a string set of 1 selects the picture texts; every other value falls back to the text
    // ones.
    const MarkerStringEntry* markers = lookup.stringSet == 1 ? prefs.pictureMarkers : prefs.textMarkers;

    RecordRequest request;
    uint8_t key[256] = {};
    CopyPString(key, info->key);
    request.key = key;
    request.definitionName = definition ? definition->name : nullptr;
    request.linkName = info->linkName;
    request.criteriaName = info->searchCriteria;
    request.styleName = info->styleName;
    request.notes1 = info->note1;
    request.notes2 = info->note2;
    request.notes3 = info->note3;
    request.labelTreeNode = lookup.labelTree;
    request.stringSet = lookup.stringSet;
    // The run position becomes a record number here, with an offset argument of 1 when the first
    // record holds field names. The answer -2 selects the stack-pad text below.
    request.recordNumber = MapRecordThroughFilter(lookup.recordIndex, prefs.firstRecordHoldsFieldNames ? 1 : 0);

    // The request is handed the addresses of these buffers and is used after the block that fills
    // them, so they have to be declared outside it.
    uint8_t documentName[256] = {};
    uint8_t pageName[256] = {};
    uint8_t pageNumber[256] = {};
    if (lookup.item.GetDataBase() && lookup.item.GetUID() != kInvalidUID) {
        int32_t pageIndex = -1;
        PageInfoOut out;
        out.pageIndex = &pageIndex;
        out.pageName = pageName;
        out.documentName = documentName;
        UIDRef item = lookup.item;
        GetPageInfoOfItem(item, out);
        // The page index counts from 0 and the text from 1: index 4 gives "5". If the index is
        // still -1, the text is "0".
        CStringToPString(pageNumber, std::to_string(pageIndex + 1).c_str());
        request.documentName = documentName;
        request.pageName = pageName;
        request.pageNumber = pageNumber;
    }

    // A link that the caller passes in is taken as it is; the search by name runs only without
    // one. The finder's status is not looked at, because a null pointer already tells that nothing
    // was found.
    ExtractionRecord* foundLink = const_cast<ExtractionRecord*>(lookup.link);
    if (!foundLink) FindExtractionRecord(definition, info->linkName, &foundLink, 0);
    SearchCriteria* criteria = nullptr;
    int16_t criteriaNamed = 0;
    FindSearchCriteria(definition, info->searchCriteria, &criteria, &criteriaNamed, 0);
    StyleRecord* style = const_cast<StyleRecord*>(lookup.style);
    if (!style && info->styleName[0] != 0) FindStyleRecord(definition, info->styleName, &style, 0);
    request.link = foundLink;
    request.criteria = criteria;
    request.criteriaWanted = criteriaNamed != 0;

    // Only a name that is given and not found counts as missing. With a known link, no criteria
    // name and an unknown style name, the result is a bad tag; with an empty style name it is not.
    const bool missing = (info->linkName[0] != 0 && !foundLink) || (info->searchCriteria[0] != 0 && !criteria) ||
                         (info->styleName[0] != 0 && !style);
    if (missing) {
        *resultCode = kLinkValueBadTag;
        // The old block is freed and the pointer cleared first, because a switched-off or empty
        // bad-tag text writes no new pointer and the caller would keep one to freed memory.
        if (*bytes) MemDisposePtr(*bytes);
        *bytes = nullptr;
        *length = 0;
        if (markers[kMarkerBadTag].enabled) SetSubstitution(markers[kMarkerBadTag].text, lookup.utf8, bytes, length);
    } else if (request.recordNumber == -2) {
        // The result code stays kLinkValueFound for a pad text, and its enabled flag is not asked,
        // unlike that of the bad-tag text.
        SetSubstitution(markers[kMarkerStackPad].text, lookup.utf8, bytes, length);
    } else {
        status = GetRecordFieldValue(session, &request, lookup.utf8 != 0, bytes, length, resultCode, status);
    }

    // Only -1 is replaced; any other run position goes back unchanged, even when the filter mapped
    // it to a different record number.
    if (lookup.recordIndex == -1) lookup.recordIndex = request.recordNumber;
    // A lock on the item's own information or on the link is enough to forbid the update. Without
    // a found link only the item's lock counts.
    lookup.updateFlag = (info->locked || (foundLink && foundLink->locked)) ? 0 : 1;
    lookup.link = foundLink;
    lookup.style = style;
    return status;
}

int16_t GetLinkDataByName(const RecordDefinition* definition, DataSourceSession* session, const uint8_t* linkName,
                          LinkDataLookup lookup, Ptr* bytes, int32_t* length, int16_t* resultCode, int16_t status)
{
    if (status != 0) return status;
    if (!linkName) return 0;
    VariableLinkInfo info;
    // The length byte is cut to the capacity before the copy, since a longer name would write past
    // info.linkName.
    const size_t n = linkName[0] > kLinkNameCapacity ? kLinkNameCapacity : linkName[0];
    info.linkName[0] = static_cast<uint8_t>(n);
    std::memcpy(info.linkName + 1, linkName + 1, n);
    return GetLinkDataForRecord(definition, session, &info, lookup, bytes, length, resultCode, status);
}

int16_t GetLinkValueAsNumber(const RecordDefinition* definition, DataSourceSession* session, const PMString& linkName,
                             int32_t recordIndex, int16_t nextRecord, int32_t* number, int16_t* resultCode,
                             int16_t* lookupStatus)
{
    int16_t localCode = 0;
    if (!resultCode) resultCode = &localCode;
    if (linkName.IsEmpty()) return 1;
    // Nothing is asked while an earlier step's failure is pending.
    if (GetEngineGlobals().engineStatus != 0) return 1;
    uint8_t name[256] = {};
    PMStringToPStringMax(linkName, name, kLinkNameCapacity);
    Ptr bytes = nullptr;
    int32_t length = 0;
    LinkDataLookup lookup;
    // The look-up's UTF-8 flag stays 0, so the bytes come as platform text, which is how they are
    // read below.
    lookup.recordIndex = recordIndex + (nextRecord ? 1 : 0);
    const int16_t status = GetLinkDataByName(definition, session, name, lookup, &bytes, &length, resultCode, 0);
    if (lookupStatus) *lookupStatus = status;
    int16_t answer = 1;
    if (status == 0 && *resultCode == kLinkValueFound && bytes) {
        PMString text;
        text.SetPlatformString(std::string(bytes, static_cast<size_t>(length)));
        std::u16string units = text.GetUTF16();
        const size_t first = units.find_first_not_of(u" \t\r\n");
        const size_t last = units.find_last_not_of(u" \t\r\n");
        // For "  12 " first is 2 and last is 3, so two units, "12", remain. An all-blank value has
        // no first position and must become empty here, because substr would throw for it.
        units = first == std::u16string::npos ? std::u16string() : units.substr(first, last - first + 1);
        text.SetUTF16(units);
        bool ok = false;
        const int32_t value = text.GetAsNumber(&ok);
        // Zero, negative and unreadable values all answer 1 and leave *number as it was.
        if (ok && value > 0) {
            if (number) *number = value;
            answer = 0;
        }
    }
    if (bytes) MemDisposePtr(bytes);
    return answer;
}

int16_t GetFormattedLinkValue(const VariableLinkInfo& info, int32_t* recordIndex, Ptr* bytes, int32_t* length,
                              int16_t* utf8, int16_t* resultCode, const UIDRef& item)
{
    int16_t localCode = 0;
    if (!resultCode) resultCode = &localCode;
    *resultCode = 0;
    if (!recordIndex || !bytes || !length) return 0;
    RecordDefinition* definition = nullptr;
    int16_t status = FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0);
    if (status != 0) return status;
    DataSourceSession* session = nullptr;
    AcquireResult acquired = AcquireResult::kReady;
    int16_t dataKind = 0;
    if (definition) {
        status = AcquireDataSource({.definition = definition, .noPrompt = true, .session = &session,
                                    .resultCode = &acquired, .dataKind = &dataKind}, 0);
        if (status == 0 && session) status = UpdateRecordDefinitionFromDataSource(&definition, session, status);
    }
    // Without a current definition this answers status 0 and writes no bytes, so callers have to
    // look at the block too.
    if (status != 0 || !definition) return status;
    if (utf8) *utf8 = dataKind;

    LinkDataLookup lookup;
    lookup.recordIndex = *recordIndex;
    lookup.utf8 = dataKind;
    lookup.item = item;
    status = GetLinkDataForRecord(definition, session, &info, lookup, bytes, length, resultCode, status);
    *recordIndex = lookup.recordIndex;
    // A bad tag without a link goes back as it is, since the finishing steps below take their
    // settings from the link.
    if (status != 0 || !lookup.link) return status;

    // The link's data function or keyword, its prefix and suffix, its bar-code format.
    int16_t state = *resultCode;
    status = EvaluateKeywordLink(lookup.link, bytes, length, recordIndex, item, UIDRef(), &state, status);
    // The keyword step works on a copy of the result code. Only its change from no data (-3) to 0
    // is taken over, so that the prefix and suffix, which need code 0, are put on; -1 and -2 stay.
    if (state == 0 && *resultCode == kLinkValueNoData) *resultCode = kLinkValueFound;
    status = AddLinkPrefixSuffix(lookup.link, lookup.style, dataKind, resultCode, bytes, length, nullptr, status);
    int16_t produced = 0;
    int16_t isBarcode = 0;
    // The bar-code format comes last so that it works on the value with its prefix and suffix.
    return ApplyBarcodeDataFormat(lookup.link, bytes, length, {*resultCode, 1, dataKind, &produced, &isBarcode},
                                  status);
}

int16_t AppendRecordValues(const std::vector<PMString>& linkNames, int32_t recordIndex,
                           std::vector<RecordValueText>& out, int16_t* resultCode, int16_t status)
{
    if (status != 0) return status;
    int16_t code = 0;
    RecordValueText entry;
    entry.recordIndex = recordIndex;
    for (const PMString& name : linkNames) {
        if (code != 0) break;
        VariableLinkInfo info;
        PMStringToPStringMax(name, info.linkName, kLinkNameCapacity);
        // Each link gets its own copy, because the call writes the record number used back into it
        // when given -1.
        int32_t record = recordIndex;
        Ptr bytes = nullptr;
        int32_t length = 0;
        int16_t utf8 = 0;
        status = GetFormattedLinkValue(info, &record, &bytes, &length, &utf8, &code, UIDRef());
        // The block is used and freed before the status is tested, so leaving the loop on a
        // failure does not leak it.
        if (bytes) {
            const std::string value(bytes, static_cast<size_t>(length));
            PMString text;
            if (utf8) text.SetCString(value);
            else text.SetPlatformString(value);
            entry.text.Append(text);
            MemDisposePtr(bytes);
        }
        if (status != 0) break;
        // No data must not stop the loop: codes 0, -3, 0 ask all three links, while 0, -1, 0 end
        // after the second.
        if (code == kLinkValueNoData) code = 0;
    }
    entry.text.SetTranslatable(false);
    // The entry is added even when the loop stopped early, with the texts joined so far.
    out.push_back(entry);
    if (resultCode) *resultCode = code;
    return status;
}

int16_t AppendRecordValueLists(const std::vector<std::vector<PMString>>& lists, int32_t first, int32_t last,
                               std::vector<RecordValueText>& out, int16_t* resultCode, int16_t status)
{
    int16_t code = 0;
    // Records form the outer loop: first 2, last 4 and two lists give four entries, both lists of
    // record 2 and then both of record 3. An empty range leaves the code at 0.
    for (int32_t record = first; record < last && code == 0 && status == 0; ++record)
        for (const std::vector<PMString>& names : lists) {
            if (code != 0 || status != 0) break;
            status = AppendRecordValues(names, record, out, &code, status);
        }
    if (resultCode) *resultCode = code;
    return status;
}
