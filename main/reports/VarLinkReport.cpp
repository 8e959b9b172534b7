/*
 * Keeps the list of checked variable links and turns its entries into display texts and a
 * tab-separated file. AddVarLinkReportEntry judges each link against the record definition once,
 * when it is added, and stores the verdict as a status; the texts are made from that status only
 * when a row is read. The file writer goes through GetVarLinkReportRow, so the file shows the same
 * texts as other readers of the rows. All functions share the one state object, including the read
 * cursor, which clearing the list also resets.
 */
#include "main/reports/VarLinkReport.h"

#include <algorithm>
#include <new>

#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "main/datasource/KeywordLinks.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/reports/MergeReport.h"
#include "main/reports/ReportFile.h"

namespace {

// The limit counts bytes, not characters.
std::string Cut(std::string text, size_t limit)
{
    if (text.size() > limit) text.resize(limit);
    return text;
}

std::string PBytes(const uint8_t* text, size_t limit) { return Cut(ReportPString(text), limit); }

std::string T(const char* key) { return ReportKeyText(key); }

// A link inside text is always called text, whatever its definition's type. For frame links the
// grouped picture is tested first, so it wins even on a text frame. A kText link on a text frame
// gives the text and box words joined; the same link on another kind of frame gives the picture
// word alone.
std::string TypeText(const VarLinkReportEntry& entry)
{
    if (!entry.frameLink) return T(kLinkTypeTextKey);
    if (entry.linkType == VariableLinkType::kGroupedPicture) return T(kLinkTypeGroupedPictureKey);
    if (IsTextFrameItem(entry.item)) {
        switch (entry.linkType) {
        case VariableLinkType::kArticle: return T(kLinkTypeArticleKey) + T(kLinkTypeBoxKey);
        case VariableLinkType::kText: return T(kLinkTypeTextKey) + T(kLinkTypeBoxKey);
        case VariableLinkType::kPicture: return T(kLinkTypePictureKey) + T(kLinkTypeBoxKey);
        default: break;
        }
    }
    return T(kLinkTypePictureKey);
}

std::string StatusText(const VarLinkReportEntry& entry)
{
    switch (entry.status) {
    case kVarLinkStatusUnassignedField: return T(kLinkStatusUnassignedFieldKey);
    case kVarLinkStatusBadField: return T(kLinkStatusBadFieldKey);
    case kVarLinkStatusBadTag: return T(kLinkStatusBadTagKey);
    case kVarLinkStatusGood:
        // The link's own lock is named before the definition's, so an entry with both shows only
        // the first. InfoText uses the same precedence.
        return T(kLinkStatusOkKey) + (entry.linkLocked         ? T(kLinkStatusLockedKey)
                                      : entry.definitionLocked ? T(kLinkStatusDefinitionLockedKey)
                                                               : std::string());
    default: return T(kLinkStatusUnknownKey);
    }
}

std::string InfoText(const VarLinkReportEntry& entry)
{
    switch (entry.status) {
    case kVarLinkStatusUnassignedField: return T(kAddInfoUnassignedFieldKey);
    case kVarLinkStatusBadField: return T(kAddInfoBadFieldKey1) + entry.fieldName + T(kAddInfoBadFieldKey2);
    case kVarLinkStatusBadTag: return T(kAddInfoBadTagKey1) + entry.linkName + T(kAddInfoBadTagKey2);
    case kVarLinkStatusGood: {
        std::string text = T(kAddInfoNoErrKey1) + entry.fieldName + T(kAddInfoNoErrKey2) +
                           std::to_string(entry.fieldNumber) + T(kAddInfoNoErrKey3);
        // The extra sentence appears only when there is something to name, and the comma only when
        // both are present. Criteria "A" with style "B" gives " Uses Search Criteria: A, Price
        // Style: B."
        if (!entry.searchCriteria.empty() || !entry.styleName.empty()) {
            text += " Uses ";
            if (!entry.searchCriteria.empty()) text += "Search Criteria: " + entry.searchCriteria;
            if (!entry.searchCriteria.empty() && !entry.styleName.empty()) text += ", ";
            if (!entry.styleName.empty()) text += "Price Style: " + entry.styleName;
            text += ".";
        }
        if (entry.linkLocked) text += T(kAddInfoNoErrKey4);
        else if (entry.definitionLocked) text += T(kAddInfoNoErrKey5);
        return text;
    }
    default: return T(kAddInfoUnknownKey);
    }
}

}  // namespace

// Strings are cut to the byte limits given in the entry's declaration. An incoming non-zero status
// is handed back with nothing added. Problems found in the link itself are not failures: they are
// stored in the entry and the answer is still 0.
int16_t AddVarLinkReportEntry(const RecordDefinition* definition, const VariableLinkInfo& link, const UIDRef& item,
                              int32_t textStart, int32_t textLength, const uint8_t* pageName, int16_t status)
{
    if (status != 0) return status;
    ExtractionRecord* record = nullptr;
    // Two outcomes must be kept apart: a non-zero status ends the call without an entry, while
    // status 0 with a null record means the name has no definition and is reported as a bad tag
    // below.
    status = FindExtractionRecord(definition, link.linkName, &record, 0);
    if (status != 0) return status;
    VarLinkReportEntry entry;
    entry.item = item;
    entry.textStart = textStart;
    entry.textLength = textLength;
    entry.pageName = PBytes(pageName, 63);
    entry.key = PBytes(link.key, 63);
    entry.linkName = PBytes(link.linkName, 63);
    entry.searchCriteria = PBytes(link.searchCriteria, 63);
    entry.styleName = PBytes(link.styleName, 63);
    entry.ruleName = PBytes(link.ruleName, 255);
    // A negative text start is what marks a frame link; TypeText depends on this flag.
    entry.frameLink = textStart < 0 ? 1 : 0;
    entry.linkLocked = link.locked;
    if (!record) {
        entry.status = kVarLinkStatusBadTag;
    } else {
        entry.linkType = record->type;
        entry.definitionLocked = record->locked;
        entry.fieldName = PBytes(record->field, 63);
        if (record->field[0] != 0) {
            const int16_t number = FindFieldNumber(definition, record->field);
            // Results of 0 or below are all stored as 0, the value for a field that was not found.
            entry.fieldNumber = number > 0 ? number : 0;
            // A field without a number can still be good: keyword links and outside images are
            // accepted, so their entries may show field number 0 with a good status.
            const bool known = number > 0 || IsKeywordVariableLink(definition, record) ||
                               record->type == VariableLinkType::kOutsideImage;
            entry.status = known ? kVarLinkStatusGood : kVarLinkStatusBadField;
        } else {
            entry.status = kVarLinkStatusUnassignedField;
        }
    }
    // Checked last so that it overrides the verdict above: a link whose field is good still
    // becomes a bad tag when its rule set does not exist. An empty rule name skips the check.
    if (link.ruleName[0] != 0 && !RuleSetExists(link.ruleName)) entry.status = kVarLinkStatusBadTag;
    try {
        // A failed append leaves the list as it was and is answered as a status instead of an
        // exception.
        GetVarLinkReportState().entries.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return kVarLinkReportNoMemory;
    }
    return 0;
}

// Resetting the cursor index along with the entries matters, because clearing invalidates the
// stored iterator.
void ClearVarLinkReportList() { GetVarLinkReportState().Reset(); }

int32_t CountVarLinkReportEntries() { return static_cast<int32_t>(GetVarLinkReportState().entries.size()); }

int32_t CountVarLinkReportProblems(int32_t* problems, int32_t* lockedGood)
{
    int32_t bad = 0, locked = 0;
    for (const VarLinkReportEntry& entry : GetVarLinkReportState().entries) {
        // Locks are counted for good entries only. A locked link with a bad field adds to the
        // problems and not to the locked count.
        if (entry.status != 0) ++bad;
        else if (entry.linkLocked || entry.definitionLocked) ++locked;
    }
    if (problems) *problems = bad;
    if (lockedGood) *lockedGood = locked;
    return CountVarLinkReportEntries();
}

// The list has no random access, so the position of the last read is kept and moved step by step.
// Reading rows in order costs one step each; going from row 2 to row 10 costs eight. Appending
// entries between reads is fine, since list iterators survive it.
int16_t GetVarLinkReportRow(int32_t index, VarLinkReportRow* row)
{
    if (row) *row = VarLinkReportRow();
    VarLinkReportState& state = GetVarLinkReportState();
    // Checked before the cursor moves, so a bad index leaves the position alone and the cursor
    // never steps past either end.
    if (index < 0 || static_cast<size_t>(index) >= state.entries.size()) return 0;
    // A negative index means no read since the last clear; the iterator must not be used until it
    // is set here.
    if (state.cursorIndex < 0) {
        state.cursor = state.entries.begin();
        state.cursorIndex = 0;
    }
    while (state.cursorIndex < index) {
        ++state.cursor;
        ++state.cursorIndex;
    }
    while (state.cursorIndex > index) {
        --state.cursor;
        --state.cursorIndex;
    }
    const VarLinkReportEntry& entry = *state.cursor;
    if (row) {
        row->linkName = entry.linkName;
        row->ruleName = Cut(entry.ruleName, 255);
        row->key = entry.key;
        row->typeText = Cut(TypeText(entry), 255);
        row->pageText = entry.pageName;
        row->statusText = Cut(StatusText(entry), 255);
        row->infoText = Cut(InfoText(entry), 255);
        row->item = entry.item;
        row->textStart = entry.textStart;
        row->textLength = entry.textLength;
    }
    return 1;
}

int16_t VarLinkReportHasLink(const uint8_t* linkName)
{
    const std::string name = ReportPString(linkName);
    const auto& entries = GetVarLinkReportState().entries;
    return std::any_of(entries.begin(), entries.end(),
                       [&](const VarLinkReportEntry& entry) { return entry.linkName == name; })
               ? 1
               : 0;
}

int16_t WriteVarLinkReportFile(int16_t* written, int16_t status)
{
    if (written) *written = 0;
    if (status != 0) return status;
    IDFile target;
    // A cancel returns 0 just as success does, so only *written tells the caller whether a file
    // was made.
    if (!ChooseTextReportFile(kVarLinkSaveTitleKey, kVarLinkFileNameKey, &target)) return status;
    status = WriteVarLinkReportFileTo(target);
    if (status == 0 && written) *written = 1;
    return status;
}

int16_t WriteVarLinkReportFileTo(const IDFile& target)
{
    std::unique_ptr<ReportFile> file = ReportFile::Create(target);
    if (!file) return kReportStatusCreateFailed;

    const std::string lineEnd = T(kVarLinkNewLineKey);
    // The product mode changes only the heading of the third column; the rows put the link's key
    // there in either mode.
    const bool pricing = GetMergePrefsState().productMode == ProductMode::kPricing;
    std::string text = T(kVarLinkLinkNameTitleKey) + "\t" + T(kVarLinkRuleNameTitleKey) + "\t" +
                       T(pricing ? kVarLinkSearchKeyTitleKey : kVarLinkSequenceTitleKey) + "\t" +
                       T(kVarLinkLinkTypeTitleKey) + "\t" + T(kVarLinkPageTitleKey) + "\t" + T(kVarLinkStatusTitleKey) +
                       lineEnd;
    VarLinkReportRow row;
    for (int32_t i = 0; GetVarLinkReportRow(i, &row) == 1; ++i) {
        // Each entry becomes a line of six tab-separated texts, then its information text on a
        // line of its own, then one more line end to separate the blocks.
        text += row.linkName + "\t" + row.ruleName + "\t" + row.key + "\t" + row.typeText + "\t" + row.pageText + "\t" +
                row.statusText + lineEnd + row.infoText + lineEnd + lineEnd;
    }
    // The whole report is built in memory and written in one call. Commit is reached only after a
    // successful write, and a failure of either gives the same status.
    if (!file->Write(text) || !file->Commit()) return kReportStatusWriteFailed;
    return 0;
}
