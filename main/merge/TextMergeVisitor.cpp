/*
 * Merges data into the tagged link runs of stories. IsLinkRun decodes the tag at the walk's
 * position and resets what the last run left; ProcessLinkRun then settles the key, finds the
 * record, composes the value, applies rules, writes the text and reports the change. The steps
 * share the pending range, the value block and the run's status word, and the text steps do
 * nothing once the status is not zero. An edit has to move the pending length, range end and
 * progress total together. EndStory removes emptied lines and finishes the story, or lets it wait
 * for its table cells.
 */
#include "main/merge/TextMergeVisitor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "common/foundation/NumberUtils.h"
#include "common/foundation/PStringUtils.h"
#include "host/base/StringTables.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ISession.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextComposer.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"
#include "main/datasource/DataSourceSession.h"
#include "main/merge/ActionFrames.h"
#include "main/merge/VarTables.h"
#include "main/datasource/DataFileSelection.h"
#include "main/datasource/LinkValues.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/datasource/TranslationTables.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/LinkedTextFile.h"
#include "main/document/PageInfo.h"
#include "main/document/StoryText.h"
#include "main/document/TaggedTextReplace.h"
#include "main/document/TextEditPrimitives.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/CopyFitRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/MergeRunResult.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/ProgressDialog.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/foundation/TagAttributes.h"
#include "main/foundation/TextAndPathHelpers.h"
#include "main/merge/BarcodeDataFormat.h"
#include "main/merge/DataTagManager.h"
#include "main/merge/FirstOnLinks.h"
#include "main/merge/InlineLinkMarkers.h"
#include "main/merge/KeywordLinkValues.h"
#include "main/merge/LinkReportLists.h"
#include "main/merge/LinkSpaceRemoval.h"
#include "main/merge/LinkValueFinishing.h"
#include "main/merge/LinkValueLookup.h"

namespace {

// The kinds that a link's magicKey[0] can hold, saying where its key comes from: 0 the tag itself,
// 1 and 2 the first-on tracker, 3 to 7 another tag of the same story. ResolveMagicKey tests the
// last group as a range, so those five have to stay adjacent.
constexpr int16_t kMagicKeyDirect = 0;
constexpr int16_t kMagicKeyFirstOnPage = 1;
constexpr int16_t kMagicKeyFirstOnSpread = 2;
constexpr int16_t kMagicKeyPreviousText = 3;
constexpr int16_t kMagicKeyNextText = 4;
constexpr int16_t kMagicKeyCurrentText = 5;
constexpr int16_t kMagicKeyPreviousKey = 6;
constexpr int16_t kMagicKeyNextKey = 7;
// The most characters of a found run's text that are read to make a key from it.
constexpr int32_t kMagicKeyTextLimit = 64;

bool IsValidItem(const UIDRef& item) { return item.GetDataBase() != nullptr && item.GetUID() != kInvalidUID; }

// The capacity counts characters without the length byte, so the destination needs one byte more,
// and it may be 255 at most because the length is kept in one byte. Longer input is cut without
// notice.
void SetPString(uint8_t* destination, const std::string& bytes, size_t capacity)
{
    const size_t n = std::min(bytes.size(), capacity);
    destination[0] = static_cast<uint8_t>(n);
    if (n > 0) std::memcpy(destination + 1, bytes.data(), n);
}

std::string PBytes(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// The page index and spread index of the item (-1 each when it lies on no page).
void PagePlaceOfItem(const UIDRef& item, int32_t& pageIndex, int32_t& spreadIndex, uint8_t* pageName = nullptr)
{
    pageIndex = -1;
    spreadIndex = -1;
    if (!IsValidItem(item)) return;
    PageInfoOut out;
    out.pageIndex = &pageIndex;
    out.spreadIndex = &spreadIndex;
    out.pageName = pageName;
    UIDRef at = item;
    GetPageInfoOfItem(at, out);
}

int32_t PageIndexOfItem(const UIDRef& item)
{
    int32_t page = -1, spread = -1;
    PagePlaceOfItem(item, page, spread);
    return page;
}

// The length of the data tag of that ID that begins at position (whose run carries it, read by the caller):
// adjacent character runs carrying the mode's tag with the ID, up to the end of the position's thread.
int32_t TagExtent(ITextModel* model, int32_t position, int32_t uniqueID, int32_t threadEnd)
{
    ClassID boss;
    GetTagAttributeBossID(boss);
    // Run after run from the position, each found by halves where the model keeps it. A following run's tag is
    // read whole only when its ID is the tag's and its text is not the first run's.
    int32_t end = position;
    int32_t runStart = 0, runLength = 0;
    const AttributeList* attributes = nullptr;
    const PMString* known = nullptr;
    while (model->GetCharacterRunAt(end, runStart, runLength, attributes) && attributes) {
        const TextAttribute* attribute = TextAttributes::Find(*attributes, boss);
        if (!attribute) break;
        if (known == nullptr) {
            known = &attribute->value;
        } else if (!(attribute->value == *known)) {
            const std::optional<int32_t> id = ReadTagAttributeID(attribute->value);
            // A following run belongs to the tag only if its ID is the same and the whole tag can
            // be read; a run with the right ID but a damaged tag ends the extent.
            if (!id || *id != uniqueID || !ReadTagAttribute(*attribute)) break;
        }
        end = runStart + runLength;
    }
    // Positions 10 to 14 and 14 to 20 carrying the same ID give an end of 20; with the thread
    // ending at 18 the extent from 10 is 8, so a tag never reaches into the next thread.
    return std::min(end, threadEnd) - position;
}

std::u16string TextOf(ITextModel* model, int32_t start, int32_t length)
{
    if (!model || length <= 0) return {};
    return model->GetText(start, length).GetUTF16();
}

// The value block as text: platform bytes or UTF-8.
PMString ValueText(Ptr value, int32_t length, bool utf8)
{
    PMString text;
    const std::string bytes = value && length > 0 ? std::string(value, static_cast<size_t>(length)) : std::string();
    if (utf8) text.SetCString(bytes);
    else text.SetPlatformString(bytes);
    // Without this a value that happens to equal a string key could be shown as that key's
    // translation.
    text.SetTranslatable(false);
    return text;
}

// The page name the report and the missing-data question give an item: its page's name, or the pasteboard side.
void PageNameOfItem(const UIDRef& item, uint8_t* pageName)
{
    pageName[0] = 0;
    int32_t pageIndex = -1, spreadIndex = -1;
    PagePlaceOfItem(item, pageIndex, spreadIndex, pageName);
    if (pageIndex < 0 && IsValidItem(item)) {
        PMString side;
        GetPasteboardSideName(item, &side);
        PMStringToPStringMax(side, pageName, kPStringMaxLength);
    }
}

}  // namespace

// ---- Helpers shared with the frame merge

int16_t AcquireMergeSession(MergeSessionData& data, MergeRunContext& run, RecordDefinition* definition,
                            DataSourceSession* session, int16_t fieldCount, const uint8_t* dataFileName, int16_t utf8)
{
    data = MergeSessionData();
    // A caller that brings both definition and session gets them recorded as they are: nothing is
    // opened and no translation table is loaded on this path. With only one of the two, both are
    // looked up again below.
    if (definition && session) {
        data.definition = definition;
        data.session = session;
        data.fieldCount = fieldCount;
        // The records are UTF-8 when the session found them so (the definition's encoding, or what detection
        // found), or when the caller says so; a caller that passes nothing no longer makes UTF-8 data
        // single-byte text.
        int16_t encoding = 0;
        const bool sessionUTF8 = GetDataEncoding(definition, session, &encoding) == 0 && encoding == 1;
        data.utf8 = sessionUTF8 || utf8 == 1 ? 1 : 0;
        if (dataFileName) CopyPString(data.dataFileName, dataFileName);
        return 0;
    }
    // Held by reference, so a failure below is left in the run's status word while the return
    // value only says 0 or 1. A missing definition returns 1 even if the status is still 0.
    int16_t& engine = run.status;  // the run's status word
    engine = FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, engine);
    if (engine != 0 || !definition) return 1;
    data.definition = definition;

    // A run that neither merges nor reads data opens no data source and goes straight on to the
    // translation tables.
    if (run.mergeData || (run.processDocument && run.processDocumentReadsData)) {
        // A batch run asks nothing: its data file was chosen when it was set up.
        const bool noPrompt = run.batchRun != 0;
        AcquireResult acquired = AcquireResult::kReady;
        int16_t dataKind = 0;
        engine = AcquireDataSource({.definition = definition, .noPrompt = noPrompt, .ask = !noPrompt,
                                    .session = &session, .resultCode = &acquired, .dataKind = &dataKind}, engine);
        if (engine != 0 || !session) return 1;
        data.session = session;
        data.utf8 = dataKind == 1 ? 1 : 0;
        // The count is clamped because it is kept in 16 bits; a plain cast of a larger number
        // could turn negative.
        data.fieldCount = static_cast<int16_t>(std::min<int32_t>(CountFieldNames(definition), INT16_MAX));
        if (session->index) {
            // The path sits in a fixed array that it may fill without a closing zero, so its
            // length is measured within the array's size.
            const IDFile file(std::string(session->index->header.dataFilePath,
                                          strnlen(session->index->header.dataFilePath,
                                                  sizeof session->index->header.dataFilePath)));
            SetPString(data.dataFileName, file.GetName(), kPStringMaxLength);
        }
        // A store of the updated definition hands it back found again.
        engine = UpdateRecordDefinitionFromDataSource(&definition, session, engine);
        if (engine != 0 || !definition) return 1;
        data.definition = definition;
    }
    // The import table goes to the second place and the export table to the first. A table that is
    // switched off is passed as null, and each of the two failures has a status of its own.
    if (LoadSecondTranslationTable(definition->importTransTableOn ? definition->importTransTable : nullptr) != 0) {
        engine = kTranslationTableImportFailed;
        return 1;
    }
    if (LoadFirstTranslationTable(definition->exportTransTableOn ? definition->exportTransTable : nullptr) != 0) {
        engine = kTranslationTableExportFailed;
        return 1;
    }
    return 0;
}

int16_t ResolveLinkRecord(const LinkRecordSource& source, const VariableLinkInfo& info, const UIDRef& item,
                          int32_t* record, Ptr* value, int32_t* length, int16_t* lookupStatus, int16_t status)
{
    // In a job the record follows from the page the item lies on and the step number kept in the
    // link's key; in a line test it is the record with the longest data for the link. For other
    // kinds it stays -1 and the lookup that follows has to settle it.
    MergeRunContext& run = source.run;
    const RunKind mergeKind = source.mergeKind;
    if (status != 0) return status;
    if (!record) return 0;
    *record = -1;
    if (mergeKind == RunKind::kJob) {
        // An item that lies on no page has index -1 and is treated as if it lay in slot 0.
        const int32_t slot = std::max(PageIndexOfItem(item), 0);
        int32_t step = 0;
        PStringToNum(info.key, &step);
        const int32_t slotRecord = GetRecordNumberOfSlot(run, slot);
        // Both numbers have to be there, otherwise the record is -1. The step's first record
        // counts from 1, hence the minus one below: a slot record of 10 with first record 1 gives
        // 10, with first record 3 it gives 12.
        const int32_t firstOfStep = GetFirstRecordOfStep(run, step);
        *record = slotRecord < 0 || firstOfStep < 0 ? -1 : slotRecord + firstOfStep - 1;
        // A slot without a record lies past the run's records.
        return MergeRecordSlotUse(run, slot, *record < 0 ? -1 : *record, value, length, lookupStatus, status);
    }
    if (mergeKind == RunKind::kLineTest) *record = GetLongestDataRecordForLink(info.linkName);
    return 0;
}

int16_t ComposeLinkValue(const LinkValueComposition& composition, Ptr* value, int32_t* length, int16_t* lookupStatus,
                         int16_t status)
{
    // The order matters: blanks are trimmed before the prefix and suffix go on, so blanks
    // belonging to those stay, and inline markers are expanded last, so markers that came in with
    // the prefix or suffix are expanded as well.
    const ExtractionRecord* link = composition.link;
    const int32_t recordIndex = composition.recordIndex;
    const UIDRef& item = composition.item;
    if (status != 0) return status;
    if (!value || !length || !lookupStatus) return 0;
    if (*value == nullptr) {
        // A keyword link or data function has its value also when its field gave nothing.
        if (*lookupStatus != kLinkValueNoData) return 0;
        // The call gets a copy of the record index, so the caller's number stays as it was. A
        // value made here is returned as it is, without trimming, prefix, suffix or marker
        // expansion.
        int32_t record = recordIndex;
        return EvaluateKeywordLink(link, value, length, &record, item, UIDRef(), lookupStatus, status);
    }
    TrimFieldSpaces(value, length);
    // A value of blanks only counts as no data from here on, so the link's missing-data option is
    // applied to it in DecideRunAction.
    if (*length <= 0) *lookupStatus = kLinkValueNoData;
    int32_t record = recordIndex;
    status = EvaluateKeywordLink(link, value, length, &record, item, UIDRef(), lookupStatus, status);
    status =
        AddLinkPrefixSuffix(link, composition.style, composition.utf8, lookupStatus, value, length, nullptr, status);
    if (status == 0) ExpandInlineLinkMarkersInBlock(value, length, recordIndex, item);
    return status;
}

// ---- The visitor

ORVSPullStoryCallback::ORVSPullStoryCallback(const PullVisitorArguments& args) : fState(args.state)
{
    const int16_t showProgress = args.showProgress;
    const int32_t progressTotal = args.progressTotal;
    const char* messageKey = args.messageKey;
    // Stays 1 until the last line of the constructor, so both early returns leave the visitor
    // marked as not set up.
    fResult = 1;
    fMergedOut = args.processedOut;
    fContext = &fState.context;
    fFirstOn = &fState.firstOn;
    // Done before the session is acquired, because the acquisition leaves its failures in this
    // same word.
    ShareStatusWord(&fContext->status);
    if (AcquireMergeSession(fSession, *fContext, args.definition, args.session, args.fieldCount, args.dataFileName,
                            args.utf8) != 0)
        return;

    fOwnerName = GetProductModeName();
    // Kept in UTF-16 too, so that IsLinkRun can compare the table name of a tag without converting
    // it for each run; the UTF-8 form serves the tag search in ResolveMagicKey.
    fOwnerName16 = UTF8ToUTF16(fOwnerName);
    const MergeRunContext& run = *fContext;
    fMergeData = run.mergeData;
    fAssetPass = run.assetPass;
    fMergeKind = run.runKind;
    fLinkInfo = VariableLinkInfo();
    // One block for the auxiliary keys serves all runs: IsLinkRun carries it over into the rebuilt
    // record and empties it, and the destructor releases it. Without it the visitor does not count
    // as set up.
    fLinkInfo.auxKeys = MemNewHandle(0);
    // The rules' action list (68 kB) is made when a link first has rules to apply, not for every record.
    if (!fLinkInfo.auxKeys) return;

    fProgress.show = showProgress;
    fProgress.total = progressTotal;
    if (showProgress && messageKey) {
        fProgress.message = TranslateKey(messageKey).GetUTF8String();
        uint8_t message[256] = {};
        PMStringToPStringMax(PMString(fProgress.message), message, kPStringMaxLength);
        UpdateMergeProgressDialog(message, 0, 1, 0, 0, 0);
    }
    fDeleteLines.clear();
    fAnswers[0] = args.answers[0];
    fAnswers[1] = args.answers[1];
    fAnswers[2] = args.answers[2];
    fResult = 0;
}

ORVSPullStoryCallback::~ORVSPullStoryCallback()
{
    if (fProgress.show) UpdateMergeProgressDialog(nullptr, -1, 1, 0, 0, 0);
    FreeValue();
    if (fLinkInfo.auxKeys) MemDisposeHandle(fLinkInfo.auxKeys);
}

void ORVSPullStoryCallback::GetDataSourceInfo(int16_t* fieldCount, uint8_t* dataFileName) const
{
    if (fieldCount) *fieldCount = fSession.fieldCount;
    if (dataFileName) CopyPString(dataFileName, fSession.dataFileName);
}

void ORVSPullStoryCallback::SetAbort()
{
    // Only raises the flag. The remaining steps of the current run still happen unless they test
    // it themselves, and without an abort word the request is dropped.
    if (fAbort) *fAbort = 1;
}

void ORVSPullStoryCallback::FreeValue()
{
    // The pointer and length are cleared with the block, so a second call does nothing. That
    // matters because IsLinkRun, ProcessLinkRun and the destructor all call this.
    if (fValue) MemDisposePtr(fValue);
    fValue = nullptr;
    fValueLength = 0;
}

// Goes through groups down to their splines and offers each spline first to the frame visitor,
// then its text story and the story on its path to the story visitor. Items of other classes are
// passed over. A single abort word is shared by all levels, so an abort inside a nested group also
// stops the loops outside it.
int32_t ORVSPullStoryCallback::VisitPageItem(IDataBase* db, UID uid, IFrameCallback* frameVisitor,
                                             IStoryCallback* storyVisitor)
{
    if (!db || uid == kInvalidUID || fAbortWord == 1) return 0;
    UIDRef item(db, uid);
    const ClassID itemClass = db->GetClass(uid);
    if (itemClass == kGroupItemBoss) {
        InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
        if (!hierarchy) return 0;
        // The children are held in a list of their own, so a visitor that changes the group does
        // not disturb the loop over it.
        const std::vector<UID> children = hierarchy->GetChildren();
        for (const UID child : children) {
            if (fAbortWord == 1) break;
            VisitPageItem(db, child, frameVisitor, storyVisitor);
        }
        return 0;
    }
    if (itemClass != kSplineItemBoss) return 0;
    if (frameVisitor) frameVisitor->VisitItem(item, &fAbortWord);
    // The frame visitor may have deleted the item, so it is looked for again before its text is
    // read. The path text below repeats the test, because the story visitor can have the same
    // effect.
    if (!storyVisitor || fAbortWord == 1 || !item.ExistsInDB()) return 0;
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    const auto visitWhole = [&](const UIDRef& story) {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) return;
        int32_t start = 0;
        // Leaves out the story's closing paragraph return: a total length of 12 gives the range 0
        // to 11.
        int32_t length = model->TotalLength() - 1;
        storyVisitor->VisitStory(story, start, length, item, &fAbortWord);
    };
    if (frame && frame->IsTextFrame()) {
        const UID storyUID = TextUtils::StoryOfFrame(db, item.GetUID());
        if (storyUID != kInvalidUID) visitWhole(UIDRef(db, storyUID));
    }
    // The text on the spline's path, the same way.
    const UIDRef pathStory = TextOnPathUtils::GetPathStory(item);
    if (pathStory.IsValid() && fAbortWord != 1 && item.ExistsInDB()) visitWhole(pathStory);
    return 0;
}

namespace {

// The tables anchored in the story's text, in text order.
std::vector<UID> TablesOfStoryText(const UIDRef& story)
{
    std::vector<UID> tables;
    // Anchored items can be things other than tables, so only those that offer a table model are
    // kept.
    for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(story)) {
        InterfacePtr<ITableModel> table(UIDRef(story.GetDataBase(), anchored.item), IID_ITABLEMODEL);
        if (table) tables.push_back(anchored.item);
    }
    return tables;
}

bool StoryHasTables(const UIDRef& story) { return !TablesOfStoryText(story).empty(); }

// The cell story the walk offers last for the story's tables: the last cell of its last table.
UIDRef LastTableCellStory(const UIDRef& story)
{
    const std::vector<UID> tables = TablesOfStoryText(story);
    if (tables.empty()) return UIDRef();
    InterfacePtr<ITableModel> table(UIDRef(story.GetDataBase(), tables.back()), IID_ITABLEMODEL);
    // A table without cells gives an invalid reference. It equals no story that ends, so the
    // waiting story is then finished by the clean-up in EndStory instead.
    if (!table || table->GetGrid().cells.empty()) return UIDRef();
    return UIDRef(story.GetDataBase(), table->GetGrid().cells.back().story);
}

// A table cell is a story of its own in this host: the story whose text holds the cell's table (outwards through
// tables in cells); any other story is its own.
UIDRef OutermostStoryOfCells(const UIDRef& story)
{
    IDataBase* db = story.GetDataBase();
    UIDRef current = story;
    // Takes one step outwards each time round: a cell story in a table inside another cell story
    // reaches the outer story after two steps. The limit of 64 keeps a circular chain of anchors
    // from looping for ever.
    for (int depth = 0; db && depth < 64; ++depth) {
        const UID table = TextUtils::TableOfCellStory(db, current.GetUID());
        UID owner = kInvalidUID;
        int32_t position = -1;
        if (table == kInvalidUID || !TextUtils::FindAnchor(db, table, &owner, &position)) break;
        current = UIDRef(db, owner);
    }
    return current;
}

}  // namespace

int16_t ORVSPullStoryCallback::BeginStory(const UIDRef& story, int32_t& /*start*/, int32_t& /*length*/)
{
    const ActionFramePassMode mode = fContext->actionFramePassMode;
    if (mode == ActionFramePassMode::kEveryStory) return 1;
    // A table cell goes with the story that holds its table. Counting also refills the story list of action
    // frames in the round of the stories that hold them (a cell's story adds none of its own).
    const UIDRef owner = OutermostStoryOfCells(story);
    const int16_t collect = owner == story && mode == ActionFramePassMode::kWithActionFrames ? 1 : 0;
    int32_t actionFrames = 0;
    BuildActionFrameList(owner, collect, &actionFrames);
    // Answers 1 when the story belongs to the current round. A story with 2 action frames is taken
    // in the round with action frames and refused in the round without; one with none is treated
    // the other way round. Its cells get the same answer, since the count is that of the owner.
    return (actionFrames > 0 && mode == ActionFramePassMode::kWithActionFrames) ||
                   (actionFrames == 0 && mode == ActionFramePassMode::kWithoutActionFrames)
               ? 1
               : 0;
}

namespace {

// The link records decoded last, by their blob. The text merge reads the same few links of a story record after
// record; a fresh record decoded from a blob is a function of the blob alone (its aux keys included), so a blob
// seen before gives the same record without decoding it again.
struct DecodedLinkRecord {
    std::vector<uint8_t> blob;
    VariableLinkInfo record;  // its aux keys block left out
    std::vector<uint8_t> auxKeys;
};
constexpr size_t kDecodedLinkRecordsKept = 32;

// DecodeLinkInfo of the blob into a fresh record, whose aux keys block (when it has one) is empty.
int16_t DecodeFreshLinkRecord(const std::vector<uint8_t>& blob, VariableLinkInfo& record, int16_t status)
{
    const auto size = static_cast<int32_t>(blob.size());
    // An empty blob or an earlier failure goes straight to the decoder, which decides the result,
    // and is not remembered.
    if (status != 0 || blob.empty()) return DecodeLinkInfo(blob.data(), size, &record, nullptr, nullptr, status);
    // Each thread has its own entries, so no lock is needed.
    thread_local std::array<DecodedLinkRecord, kDecodedLinkRecordsKept> decoded;
    thread_local size_t next = 0;
    for (const DecodedLinkRecord& entry : decoded) {
        // An entry not used yet has an empty blob and cannot match, since the blob looked for is
        // not empty here.
        if (entry.blob.size() != blob.size() || std::memcmp(entry.blob.data(), blob.data(), blob.size()) != 0) continue;
        // The remembered record holds a null handle. The caller's handle is put back after the
        // assignment, or its block would be lost and could not be released.
        const Handle auxKeys = record.auxKeys;
        record = entry.record;
        record.auxKeys = auxKeys;
        // With no remembered keys the block is left untouched, which is right only because the
        // caller emptied it beforehand.
        if (auxKeys && !entry.auxKeys.empty()) {
            MemSetHandleSize(auxKeys, static_cast<uint32_t>(entry.auxKeys.size()));
            if (MemError() != 0) return kLinkInfoOutOfMemory;
            std::memcpy(*auxKeys, entry.auxKeys.data(), entry.auxKeys.size());
        }
        return 0;
    }
    const int16_t result = DecodeLinkInfo(blob.data(), size, &record, nullptr, nullptr, 0);
    // Kept only when the record has a block for the aux keys: without one the decoding passes them over.
    if (result != 0 || !record.auxKeys) return result;
    // The slots are filled in a ring: after slot 31 comes slot 0, so the entry stored longest ago
    // is replaced, even if it was just used.
    DecodedLinkRecord& slot = decoded[next];
    next = (next + 1) % kDecodedLinkRecordsKept;
    slot.blob = blob;
    slot.record = record;
    // The caller's block must not stay in the remembered record, as its contents change with the
    // next run; the bytes are copied instead.
    slot.record.auxKeys = nullptr;
    const int32_t auxSize = MemGetHandleSize(record.auxKeys);
    slot.auxKeys.assign(*record.auxKeys, *record.auxKeys + std::max(auxSize, 0));
    return 0;
}

}  // namespace

// Answers 1 when the tag at the walk's position is a link run of the current product mode, with
// fLinkInfo decoded and the state of the run reset. A refused tag returns before the reset, so the
// members then still describe the run before. A decoding failure still answers 1 and is left in
// the status word, which keeps the later steps from changing the text.
int16_t ORVSPullStoryCallback::IsLinkRun(const UIDRef& story, const DataTagAttribute& tag)
{
    if (tag.label.table.GetUTF16() != fOwnerName16) return 0;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return 0;
    const int32_t threadEnd = StoryThreadEnd(story, fPosition);
    const int32_t extent = TagExtent(model, fPosition, tag.uniqueID, threadEnd);
    // A tag that covers only the last character of its thread is no run: position 9 with extent 1
    // and thread end 10 is refused, while with thread end 20 the same tag is taken.
    if (extent <= 1 && fPosition + 1 >= threadEnd) return 0;
    const std::u16string text = TextOf(model, fPosition, extent);
    // The object replacement character stands for an anchored object. Such a run is passed over,
    // because replacing its text would take the object with it.
    if (text.find(kTextChar_ObjectReplacement) != std::u16string::npos) return 0;

    // A fresh record made in place (the record is large: a copy of a fresh one costs as much again).
    Handle auxKeys = fLinkInfo.auxKeys;
    std::destroy_at(&fLinkInfo);
    std::construct_at(&fLinkInfo);
    fLinkInfo.auxKeys = auxKeys;
    // The block is emptied rather than freed, as DecodeFreshLinkRecord counts on an empty one and
    // it is used again for the next run.
    if (auxKeys && MemGetHandleSize(auxKeys) != 0) MemSetHandleSize(auxKeys, 0);
    *fStatus = DecodeFreshLinkRecord(tag.data, fLinkInfo, *fStatus);

    // One visitor object serves run after run, so whatever a run leaves behind is reset here. A
    // member added for a single run has to be reset here as well, or the next link sees the last
    // one's result.
    fUpdate = fDelete = fSpaceBefore = fSpaceAfter = 0;
    fLocked = fAssociated = 0;
    fDeleteLineMode = DeleteLineOption::kOff;
    fLookupStatus = 0;
    // The list itself is kept, since it is large; clearing the count and the first entry is enough
    // to make it read as empty.
    if (fRuleActions) {
        fRuleActions->count = 0;
        fRuleActions->actions[0].code = 0;
        fRuleActions->actions[0].status = 0;
    }
    FreeValue();
    fLink = nullptr;
    fStyle = nullptr;
    fAssetRecordIndex = -1;
    fPreviousText.clear();
    fNewText.clear();
    fRunDeleted = 0;
    fUnchanged = 1;
    fBarcodeError = 0;
    fBarcodeText = 0;
    fSuspendTextSetting = 0;
    fPrice = PriceTextRun();
    fPriceAttributes = PriceAttributes();
    return 1;
}

// Takes one run from its tag to its finished text. Status and *fStatus are set together after the
// steps that can fail, so code that reads the shared word sees the same state as the next step.
// The value is freed at the end whatever happened, and the position is moved behind the run even
// when it was not merged, so the walk cannot stay on it.
int32_t ORVSPullStoryCallback::ProcessLinkRun(const UIDRef& story)
{
    // Set even when PrepareLinkRun then holds the run back, so EndStory treats the story as merged
    // whenever it contained a link run.
    fMerged = 1;
    // Starts as the session's encoding for each run, because the rules may change it for the value
    // they write.
    fValueUTF8 = fSession.utf8;
    int16_t status = *fStatus;
    bool merge = true;
    status = *fStatus = PrepareLinkRun(story, status, merge);
    if (merge) {
        // Record and data.
        int32_t record = -1;
        status = *fStatus = ResolveLinkRecord({*fContext, fMergeKind}, fLinkInfo, fCurrentItem, &record, &fValue,
                                              &fValueLength, &fLookupStatus, status);
        if (status == 0 && fLookupStatus == kLinkValueNoMatch) {
            // Past the run's records: the slot gave its text; the link's options still apply.
            ExtractionRecord* link = nullptr;
            StyleRecord* style = nullptr;
            FindExtractionRecord(fSession.definition, fLinkInfo.linkName, &link, 0);
            if (fLinkInfo.styleName[0] != 0) FindStyleRecord(fSession.definition, fLinkInfo.styleName, &style, 0);
            fLink = link;
            fStyle = style;
            fRecordIndex = record;
        } else {
            LinkDataLookup lookup;
            lookup.recordIndex = record;
            lookup.utf8 = fSession.utf8;
            lookup.link = fLink;
            lookup.item = fCurrentItem;
            status = *fStatus = GetLinkDataForRecord(fSession.definition, fSession.session, &fLinkInfo, lookup,
                                                     &fValue, &fValueLength, &fLookupStatus, status);
            // The lookup may settle on another link, style or record than it was given, so they
            // are read back and the later steps work with these.
            fLink = lookup.link;
            fStyle = lookup.style;
            fRecordIndex = lookup.recordIndex;
        }
        // Unless the preference keeps it, a missing match is treated as a found value from here
        // on: it is then not counted as skipped, and tagged markup, price styles and rules apply
        // to it.
        if (fLookupStatus == kLinkValueNoMatch && !fContext->Preferences().keepNoMatchStatus)
            fLookupStatus = kLinkValueFound;

        status = *fStatus = ComposeLinkValue({fLink, fStyle, fSession.utf8, fRecordIndex, fCurrentItem}, &fValue,
                                             &fValueLength, &fLookupStatus, status);
        status = *fStatus = ApplyLinkRules(status);
        DecideRunAction();
        // Has to come before the replacement, after which the old text and its formatting are
        // gone.
        ReadPreviousRunText(story);

        if (status == 0 && fLink && fValue) {
            // The bar code is made after the rules, so that it encodes the value they left. The
            // two results steer the writing: one is handed on to the text replacement, the other
            // makes the value be read as platform bytes.
            int16_t produced = 0;
            int16_t isBarcode = 0;
            const BarcodeFormatting formatting{fLookupStatus, 1, static_cast<int16_t>(fValueUTF8 == 1 ? 1 : 0),
                                               &produced, &isBarcode};
            fBarcodeError = ApplyBarcodeDataFormat(fLink, &fValue, &fValueLength, formatting, 0);
            fSuspendTextSetting = produced;
            fBarcodeText = isBarcode;
        }
        status = *fStatus = ReplaceLinkRunText(story, status);
        status = *fStatus = ApplyRunPriceStyle(story, status);
        status = *fStatus = ApplyRuleActions(story, status);
        status = *fStatus = RecordLinkRunReport(status);
    }
    FreeValue();
    fBarcodeText = 0;
    // The walk goes on behind the run as the merge left it.
    fPosition = fPendingStart + fPendingLength;
    fRunLength = 0;
    return 0;
}

// Decides through merge whether the run is merged in this round. It stays false after a failure,
// when trimming leaves no link text, or when the link belongs to another round; returning with
// false and status 0 is no error.
int16_t ORVSPullStoryCallback::PrepareLinkRun(const UIDRef& story, int16_t status, bool& merge)
{
    merge = false;
    if (status != 0) return status;
    const MergePrefsRecord& prefs = fContext->Preferences();
    const MergeRunContext& run = *fContext;
    if (prefs.trimPlaceholderKeys && !run.smartTagsTrimmed && fPendingTag) {
        PMString scratch;
        int32_t start = fPendingStart;
        int32_t length = fPendingLength;
        const int32_t before = length;
        TrimTaggedRangeWhiteSpace(story, start, length, fThreadEnd, scratch, *fPendingTag);
        if (length != before || start != fPendingStart) {
            // The characters trimmed stay where they were; the walk goes on behind the run.
            fPendingStart = start;
            fPendingLength = length;
            // The pending length includes fThreadEnd, the part at the end of the run that must not
            // be replaced. A length of 6 with fThreadEnd 1 leaves 5 characters of link text; when
            // none are left there is nothing to merge.
            if (fPendingLength - fThreadEnd <= 0) return 0;
        }
    }

    ExtractionRecord* link = nullptr;
    status = FindExtractionRecord(fSession.definition, fLinkInfo.linkName, &link, status);
    if (status != 0) return status;
    fLink = link;

    // A merge job resolves only first-on links, in the second round of a run that tracks them; every other
    // link of the job keeps its key (its sequence number).
    const int16_t magicKind = fLink ? fLink->magicKey[0] : kMagicKeyDirect;
    // With a tracker, every link of the later round comes this way, not only the first-on links:
    // ResolveMagicKey then turns the others down, which keeps them from being merged twice.
    const bool firstOnRound = fFirstOn->tracker &&
                              (magicKind == kMagicKeyFirstOnPage || magicKind == kMagicKeyFirstOnSpread || fFirstOn->pass != 0);
    if (fMergeKind == RunKind::kSingle || firstOnRound) {
        bool mergeIt = true;
        status = ResolveMagicKey(story, status, mergeIt);
        if (status != 0 || !mergeIt) return status;
    }
    // An asset pass of a job that is limited to file links goes on only with links of the article
    // type.
    if (fMergeKind == RunKind::kJob && fAssetPass && run.assetPassFileLinksOnly &&
        (!fLink || fLink->type != VariableLinkType::kArticle))
        return status;
    merge = true;
    return status;
}

int16_t ORVSPullStoryCallback::ResolveMagicKey(const UIDRef& story, int16_t status, bool& merge)
{
    // On return merge says whether the run belongs to this round. A link with a magic key gets the
    // key found written into its record and its tag; a link with a direct key keeps both as they
    // are.
    merge = true;
    const int16_t kind = fLink ? fLink->magicKey[0] : kMagicKeyDirect;
    FirstOnState& firstOn = *fFirstOn;
    if (kind == kMagicKeyFirstOnPage || kind == kMagicKeyFirstOnSpread) {
        ++firstOn.linkCount;
        // In the first round such a link is only counted. Its key depends on which link comes
        // first on the page or spread, so it is looked up in the later round.
        if (firstOn.pass == 0) {
            merge = false;
            return status;
        }
        // Set before the search, so that a link whose search finds nothing ends up with the no-key
        // value and not with the key of an earlier merge.
        SetPString(fLinkInfo.key, kNoLinkKey, kLinkKeyCapacity);
        VariableLinkInfo found;
        const std::string linkName = PBytes(fLink->magicKeyText);
        bool hit = false;
        if (firstOn.tracker) {
            int32_t pageIndex = -1, spreadIndex = -1;
            PagePlaceOfItem(fCurrentItem, pageIndex, spreadIndex);
            hit = kind == kMagicKeyFirstOnPage
                      ? firstOn.tracker->FindFirstOnPage(pageIndex, fLink->magicKey[1], fLink->magicKey[2], linkName, found)
                      : firstOn.tracker->FindFirstOnSpread(spreadIndex, fLink->magicKey[1], fLink->magicKey[2], linkName,
                                                           found);
        }
        if (hit) CopyPString(fLinkInfo.key, found.key);
        return ReapplyLinkTag(story, status);
    }
    // Links of the other kinds were dealt with in the first round and are left alone in the later
    // one.
    if (firstOn.pass != 0) {
        merge = false;
        return status;
    }
    if (kind == kMagicKeyDirect) return status;

    SetPString(fLinkInfo.key, kNoLinkKey, kLinkKeyCapacity);
    InterfacePtr<IORVSDataTagManager> manager(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (kind >= kMagicKeyPreviousText && kind <= kMagicKeyNextKey && manager && model) {
        const bool backward = kind == kMagicKeyPreviousText || kind == kMagicKeyPreviousKey;
        const bool forward = kind == kMagicKeyNextText || kind == kMagicKeyNextKey;
        const std::string wanted = PBytes(fLink->magicKeyText);
        int32_t start = fPendingStart;
        // For the current text the tag at the start of the run is asked for, without a length; the
        // other kinds search outwards from the whole run.
        int32_t length = kind == kMagicKeyCurrentText ? 0 : fPendingLength;
        VariableLinkInfo candidate;
        Handle candidateKeys = MemNewHandle(0);
        bool found = false;
        // Bounds the search by the length of the text, so it ends even if the same tag should be
        // answered again and again.
        for (int32_t guard = model->TotalLength() + 1; guard > 0; --guard) {
            DataTagFound where;
            Ptr blob = nullptr;
            if (kind == kMagicKeyCurrentText) manager->GetDataTagAt(story, start, length, &where, &blob);
            else if (backward) manager->GetPreviousDataTag(story, start, length, &where, &blob);
            else manager->GetNextDataTag(story, start, length, &where, &blob);
            // A tag of another owner ends the search instead of being stepped over. The blob has
            // not reached the decoder on this path, so it is released here.
            if (where.start < 0 || where.label.table.GetUTF8String() != fOwnerName) {
                if (blob) MemDisposePtr(blob);
                break;
            }
            candidate = VariableLinkInfo();
            candidate.auxKeys = candidateKeys;
            const int16_t decoded = blob ? DecodeLinkInfoAndFree(blob, 1, &candidate, 0) : kLinkInfoMalformed;
            if (decoded != 0) break;
            // The candidate's range becomes the starting point of the next search, so a candidate
            // that does not fit is left behind.
            start = where.start;
            length = where.length;
            if (kind == kMagicKeyCurrentText) {
                found = true;
                break;
            }
            ExtractionRecord* candidateLink = nullptr;
            FindExtractionRecord(fSession.definition, candidate.linkName, &candidateLink, 0);
            if (!candidateLink) break;
            // Searching forward, a link that takes its own key from elsewhere is passed over, as
            // the walk has not reached it yet and its key is not settled. Searching backward it is
            // accepted.
            const bool noMagic = !forward || candidateLink->magicKey[0] == kMagicKeyDirect;
            // Without a link name in the definition the first candidate that is otherwise suitable
            // is taken.
            const bool named = wanted.empty() || PBytes(candidate.linkName) == wanted;
            if (noMagic && named) {
                found = true;
                break;
            }
            // Go on from the candidate.
        }
        if (candidateKeys) MemDisposeHandle(candidateKeys);
        // The block was just released, so the candidate must not go on pointing to it.
        candidate.auxKeys = nullptr;
        if (found) {
            if (kind == kMagicKeyPreviousKey || kind == kMagicKeyNextKey) {
                CopyPString(fLinkInfo.key, candidate.key);
            } else {
                // The key comes from the text as it stands in the story, so a run merged earlier
                // gives its merged text. Of a run of 100 characters 64 are read; the bracket codes
                // are then stripped and the rest is cut to the key capacity.
                PMString text = model->GetText(start, std::min(length, kMagicKeyTextLimit));
                text.SetTranslatable(false);
                uint8_t key[256] = {};
                PMStringToPStringMax(text, key, kPStringMaxLength);
                StripAngleBracketCodes(key);
                SetPString(fLinkInfo.key, PBytes(key), kLinkKeyCapacity);
            }
        }
    }
    return ReapplyLinkTag(story, status);
}

// Writes the changed link record back into the run's tag, with the labels it had, so that the
// story keeps the key just found. Nothing happens after a failure or without a pending tag.
int16_t ORVSPullStoryCallback::ReapplyLinkTag(const UIDRef& story, int16_t status)
{
    if (status != 0 || !fPendingTag) return status;
    Ptr blob = nullptr;
    status = EncodeLinkInfo(&fLinkInfo, &blob, status);
    if (status != 0) return status;
    const TagLabelKey& label = fPendingTag->label;
    const std::optional<DataTagAttribute> tag =
        CreateDataTagAttribute(label.table, label.key, label.field, label.value, reinterpret_cast<uint8_t*>(blob),
                               MemGetPtrSize(blob), story.GetDataBase(), fState.mode);
    MemDisposePtr(blob);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (tag && model) {
        int32_t start = fPendingStart;
        ApplyTextAttributesToRangeClipped(model, start, fPendingLength - fThreadEnd, {tag->ToTextAttribute()});
        // The pending tag has to follow, because WriteRunText puts it on the new text again; the
        // old one would bring back the old key.
        fPendingTag = tag;
    }
    return status;
}

int16_t ORVSPullStoryCallback::ApplyLinkRules(int16_t status)
{
    if (status != 0 || !fMergeData) return status;
    // Worked out before the rules run, since they can change the lookup status that it depends on.
    const bool evaluated = fContext->Preferences().applyRulesToLinkValues != 0 && fLinkInfo.ruleName[0] != 0 &&
                           (fLookupStatus == kLinkValueFound || fLookupStatus == kLinkValueNoData);
    // Only a link that names a rule has actions for the rule to fill.
    if (fLinkInfo.ruleName[0] != 0 && !fRuleActions) {
        // Allocated without exceptions, so that lack of memory comes back as a status like the
        // other failures.
        fRuleActions.reset(new (std::nothrow) RuleActionList());
        if (!fRuleActions) return kLinkValueOutOfMemory;
    }
    int16_t ruleError = 0;
    LinkRuleValue rule;
    rule.context = fContext;
    rule.recordIndex = fRecordIndex;
    rule.link = fLink;
    rule.item = fCurrentItem;
    // The rules get the addresses of the value, its length, encoding and lookup status and change
    // them in place, so the steps after this one see the rules' result without any copying back.
    rule.value = &fValue;
    rule.length = &fValueLength;
    rule.utf8 = &fValueUTF8;
    rule.resultCode = &fLookupStatus;
    rule.actions = fRuleActions.get();
    rule.mode = RunKindNumber(fMergeKind);
    rule.assetPass = fAssetPass;
    rule.ruleError = &ruleError;
    status = ApplyLinkRuleToValue(fLinkInfo, rule, status);
    // A rule error stops the walk but does not by itself set the status, so this run is still
    // completed.
    if (ruleError) SetAbort();
    // What the rules wrote may hold markers of its own.
    if (evaluated && status == 0) ExpandInlineLinkMarkersInBlock(&fValue, &fValueLength, fRecordIndex, fCurrentItem);
    return status;
}

void ORVSPullStoryCallback::DecideRunAction()
{
    // ReplaceLinkRunText tests fUpdate before fDelete, so with a null value the run stays as it is
    // even when an option below asks for deletion. An empty block is a value: with length 0 the
    // run is emptied or deleted.
    fUpdate = fValue != nullptr ? 1 : 0;
    if (fLookupStatus == kLinkValueNoMatch) CountSkippedLink(*fContext);
    if (fLookupStatus == kLinkValueNoData && fLink) {
        switch (fLink->nodata) {
        // fUpdate is left as it is, so an empty value is written over the run and the link is
        // counted as empty.
        case NoDataOption::kLeaveEmpty: CountEmptyLinkData(*fContext); break;
        // Keeps the text that stands in the run.
        case NoDataOption::kUseCopy: fUpdate = 0; break;
        case NoDataOption::kDelete: fDelete = 1; break;
        case NoDataOption::kDeleteSpaceAfter:
            fDelete = 1;
            fSpaceAfter = 1;
            break;
        case NoDataOption::kDeleteSpaceBefore:
            fDelete = 1;
            fSpaceBefore = 1;
            break;
        case NoDataOption::kDeleteBothSpaces:
            fDelete = 1;
            fSpaceBefore = 1;
            fSpaceAfter = 1;
            break;
        default: break;
        }
    }
    fDeleteLineMode = fLink ? fLink->deleteline : DeleteLineOption::kOff;
    // Either side is enough: the tag itself or the link's definition can lock the run, and the
    // same goes for the association.
    fLocked = (fLinkInfo.locked || (fLink && fLink->locked)) ? 1 : 0;
    fAssociated = (fLinkInfo.associateMe || (fLink && fLink->associateMe)) ? 1 : 0;
    // In merge mode a bad tag is shown to the user and stops the walk; in the other modes it is
    // only noted in the run. It is counted in both cases.
    if (fLookupStatus == kLinkValueBadTag) {
        if (fState.mode == ProductMode::kMerge) {
            ShowErrorAlertByKey(kLinkLookupFailedKey);
            SetMergeResultCode(kLinkLookupFailureResult);
            SetAbort();
        } else {
            fContext->silentLookupFailure = 1;
        }
        CountLinkLookupFailure(*fContext);
    }
    if (fLookupStatus == kLinkLookupStopMerge) SetAbort();
}

void ORVSPullStoryCallback::ReadPreviousRunText(const UIDRef& story)
{
    // The old text is needed only for the report or a style, so other runs are spared the reading.
    // Text read already is kept, because the run may have changed since.
    if (!(fState.linkReports.options.collecting || fStyle) || !fPreviousText.empty()) return;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    fPreviousText = TextOf(model, fPendingStart, fPendingLength - fThreadEnd);
    if (fStyle && model) SamplePriceAttributes(model, fPendingStart, fPreviousText, fPriceAttributes);
}

int16_t ORVSPullStoryCallback::ReplaceLinkRunText(const UIDRef& story, int16_t status)
{
    fUnchanged = 1;
    // A locked run, a run without a value and a run that merges no data keep their text, and
    // fUnchanged stays 1 so that the report says so.
    if (status != 0 || !fMergeData || !fUpdate || fLocked) return status;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return status;
    // The part of the run that may be replaced, without what belongs to the end of the thread.
    const int32_t runLength = fPendingLength - fThreadEnd;

    if (fDelete) {
        if (fAssetPass) return status;
        MissingDataAnswer choice = MissingDataAnswer::kNotAsked;
        PMString linkName;
        if (fLink) MakePMStringFromPString(linkName, fLink->name, false);
        uint8_t pageName[256] = {};
        PageNameOfItem(fCurrentItem, pageName);
        PMString pageText;
        MakePMStringFromPString(pageText, pageName, false);
        // If no question was asked the run is deleted. If one was, the answer decides: leave the
        // run, write a note in its place, or delete it.
        const int16_t asked = ConfirmMissingFileAction(*fContext, &choice, linkName, pageText);
        if (asked != 0 && choice == MissingDataAnswer::kLeave) return status;
        if (asked != 0 && choice == MissingDataAnswer::kWriteNote) {
            status = WriteRunText(story, TranslateKey(kLinkDeletedTextKey), MarkupKind::kPlainText,
                                  kMarkupEncodingUTF8, false, status);
        } else {
            ClassID boss;
            GetTagAttributeBossID(boss);
            int32_t start = fPendingStart;
            ClearTextAttributeOnRange(model, start, runLength, boss);
            // Set again so that the deletion starts at the run, whatever the clearing of the tag
            // did to start.
            start = fPendingStart;
            int32_t length = runLength;
            int32_t counter = 0;
            ExtendRangeOverAdjacentSpaces(story, start, length, 0, fSpaceBefore, fThreadEnd ? 0 : fSpaceAfter, counter);
            if (length > 0) DeleteTextRange(model, start, length, 0);
            // The line is only noted here, since links further on in it may still bring text;
            // EndStory has it removed. Several deleted links of one line share an entry, and one
            // of them with the option kAlways is enough to force the removal.
            if (fDeleteLineMode != DeleteLineOption::kOff) {
                int32_t lineStart = -1, lineLength = 0, threadStart = 0, threadLength = 0;
                FindTextLineBounds(model, start, lineStart, lineLength, threadStart, threadLength);
                if (lineStart >= 0) {
                    if (fDeleteLines.empty() || fDeleteLines.back().lineStart != lineStart)
                        fDeleteLines.push_back({lineStart, 0});
                    fDeleteLines.back().force |= fDeleteLineMode == DeleteLineOption::kAlways ? 1 : 0;
                }
            }
            // By now length covers the spaces taken along with the run: for a run of 5 characters
            // and one space both numbers go down by 6.
            fProgress.total -= length;
            fRangeEnd -= length;
            fPendingStart = start;
            fPendingLength = fThreadEnd;
            fRunDeleted = 1;
        }
        if (status == 0) fUnchanged = 0;
        return status;
    }

    // Text made for a bar code is read as platform bytes even when the value itself is UTF-8.
    PMString text = ValueText(fValue, fValueLength, fValueUTF8 == 1 && fBarcodeText == 0);
    // The price styling of the previous record does not stay on the run.
    if (fStyle && !fAssetPass) ResetPriceAttributes(model, fPendingStart, runLength, fPriceAttributes);
    MarkupKind markupKind = fLink ? fLink->importFilter : MarkupKind::kPlainText;
    int16_t encoding = kMarkupEncodingUTF8;
    const bool isFile = fLink && fLink->isafile;
    if (isFile) {
        // The value names a file here. A line test does not read it and leaves the run as it is.
        if (fMergeKind == RunKind::kLineTest) return status;
        LinkedTextFileRequest request;
        request.db = story.GetDataBase();
        request.utf8 = fValueUTF8;
        request.checkOnly = fAssetPass != 0;
        request.definition = fSession.definition;
        request.link = fLink;
        request.ask = fAnswers[1];
        request.cancel = fAbort;
        PMString fileText;
        int16_t fileEncoding = 0;
        const int16_t read = ReadLinkedTextFile(text, request, fileText, &fileEncoding, nullptr);
        // A file that could not be read leaves the run and the status unchanged. An asset pass
        // ends here too, as it only has the file checked.
        if (read != 0 || (fAbort && *fAbort) || fAssetPass) return status;
        text = fileText;
        // From here on the file's contents stand in for the value, so its encoding and the link's
        // filter for articles replace those of the value.
        encoding = fileEncoding;
        markupKind = fLink->articleImportFilter;
        // ComposeLinkValue saw only the file's name, so markers within the contents are expanded
        // here.
        ExpandInlineLinkMarkers(text, fRecordIndex, 1, nullptr, fCurrentItem);
    }
    if (fAssetPass) return status;
    status = WriteRunText(story, text, markupKind, encoding, isFile, status);
    if (status == 0) fUnchanged = 0;
    // Read back from the story and not taken from the value, because an import filter can turn
    // markup into different text.
    if (fState.linkReports.options.collecting || fStyle)
        fNewText = TextOf(model, fPendingStart, fPendingLength - fThreadEnd);
    return status;
}

// Replaces the pending run with the text and brings the counts into line. Markup goes through the
// tagged import first; if that brings in nothing, newLength is still -1 and the text is written
// plainly. On a failure the counts stay as they were.
int16_t ORVSPullStoryCallback::WriteRunText(const UIDRef& story, PMString text, MarkupKind markupKind, int16_t encoding,
                                            bool isFile, int16_t status)
{
    if (status != 0) return status;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return status;
    text.SetTranslatable(false);
    const int32_t runLength = fPendingLength - fThreadEnd;
    int32_t newLength = -1;

    // Only a found value is read as markup; text written for any other lookup status goes in as
    // plain characters.
    if (markupKind != MarkupKind::kPlainText && fLookupStatus == kLinkValueFound) {
        uint32_t start = static_cast<uint32_t>(fPendingStart);
        TaggedTextReplaceResult replaced;
        const ErrorCode error =
            ReplaceTextRangeWithTaggedText({model, runLength, text, markupKind, encoding}, start, replaced);
        if (error != kSuccess) {
            if (ErrorUtils::PMGetGlobalErrorCode() != kCancel) return kTaggedTextImportFailed;
            // A cancelled import stops the walk; the run keeps its text.
            SetAbort();
            return status;
        }
        if (replaced.imported && replaced.insertedLength > 0) {
            int32_t length = static_cast<int32_t>(replaced.insertedLength);
            const bool taggedText =
                markupKind == MarkupKind::kTaggedText ||
                (markupKind == MarkupKind::kAnyFilter && replaced.reportedKind == MarkupKind::kTaggedText);
            // Only a value loses the closing return; the contents of a file keep theirs. An
            // insertion of 8 characters that ends with a return becomes 7.
            if (taggedText && !isFile) {
                // The import ends the text with a paragraph return of its own.
                const std::u16string last = TextOf(model, fPendingStart + length - 1, 1);
                if (last == u"\r" || last == u"\n") {
                    int32_t at = fPendingStart + length - 1;
                    DeleteTextRange(model, at, 1, 0);
                    --length;
                }
            }
            // The imported text does not come with the link's tag, so it is put on again; without
            // it the next merge would not find the link.
            if (length > 0 && fPendingTag) {
                int32_t at = fPendingStart;
                ApplyTextAttributesToRangeClipped(model, at, length, {fPendingTag->ToTextAttribute()});
            }
            newLength = length;
        }
    }
    if (newLength < 0) {
        // Plain text: one replacement of the whole run, in the formatting of the run's first character.
        uint32_t start = static_cast<uint32_t>(fPendingStart);
        const ErrorCode error = ReplaceTextRange(model, start, std::max(runLength, 0), text, fSuspendTextSetting);
        if (error != kSuccess) return EngineStatusFromError(error);
        newLength = text.CharCount();
    }
    // A run of 5 characters replaced by 8 gives a change of 3, which moves the progress total and
    // the range end; the walk would otherwise stop short of the last 3 characters. The pending
    // length becomes 8 plus the thread-end part.
    const int32_t change = newLength - runLength;
    fProgress.total += change;
    fRangeEnd += change;
    fPendingLength = newLength + fThreadEnd;
    return status;
}

int16_t ORVSPullStoryCallback::ApplyRunPriceStyle(const UIDRef& story, int16_t status)
{
    if (status != 0) return status;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // Pricing mode has the price styles switched on at all times, merge mode only by preference.
    const bool enabled = fState.mode == ProductMode::kPricing || fContext->Preferences().priceStylesInMergeMode;
    const bool priced = model && fStyle && enabled && fLookupStatus == kLinkValueFound && !fUnchanged && !fNewText.empty();
    if (priced) {
        fPrice = PriceTextRun();
        fPrice.text = PMString(fNewText);
        fPrice.style = fStyle;
        fPrice.enabled = true;
        fPrice.separateTrailingText = fContext->Preferences().separateTrailingPriceText != 0;
        FormatPriceText(fPrice, 0);
        // The formatter can change the characters themselves. Then the run is written a second
        // time and fNewText follows, so that the report shows the text that really stands in the
        // story.
        if (fPrice.text.GetUTF16() != fNewText) {
            status = WriteRunText(story, fPrice.text, MarkupKind::kPlainText, kMarkupEncodingUTF8, false, status);
            if (fPendingTag) {
                int32_t at = fPendingStart;
                ApplyTextAttributesToRangeClipped(model, at, fPendingLength - fThreadEnd, {fPendingTag->ToTextAttribute()});
            }
            fNewText = fPrice.text.GetUTF16();
        }
    }
    // The mark of a value that could not be encoded as a bar code.
    if (model && fBarcodeError != 0 && !fUnchanged) {
        // The first character stays unmarked, because a plain replacement takes its formatting
        // from there and would pass the mark on to the next value. A run of 10 characters gets 9
        // marked, a run of one gets none.
        const int32_t length = fPendingLength - fThreadEnd - 1;
        if (length > 0) HighlightMergedText(model, fPendingStart + 1, length);
    }
    // Comes last, since a second writing of the text would undo the styling, and it needs the
    // final length of the run.
    if (priced) status = StylePriceText(model, fPendingStart, fPendingLength - fThreadEnd, fPrice, fPriceAttributes, status);
    return status;
}

int16_t ORVSPullStoryCallback::ApplyRuleActions(const UIDRef& story, int16_t status)
{
    if (status != 0 || !fMergeData || fAssetPass || !fRuleActions) return status;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return status;
    // The actions work on the finished run, so they follow the text and the price style. An answer
    // of false stops the walk.
    if (!ApplyRuleTextActions(*fRuleActions, model, fPendingStart, fPendingLength, fRecordIndex, fLinkInfo.ruleName))
        SetAbort();
    return status;
}

int16_t ORVSPullStoryCallback::RecordLinkRunReport(int16_t status)
{
    if (status != 0) return status;
    const LinkReportListState& reports = fState.linkReports;
    if (!reports.options.collecting) return status;
    // Deletion comes first; otherwise a run counts as changed only when it was written and the
    // text differs. Writing the same text again is reported as unchanged.
    const LinkChangeKind change = fRunDeleted ? LinkChangeKind::kDeleted
                                  : (fNewText != fPreviousText && !fUnchanged ? LinkChangeKind::kChanged
                                                                              : LinkChangeKind::kUnchanged);
    uint8_t pageName[256] = {};
    PageNameOfItem(fCurrentItem, pageName);
    // The report gets its text in the encoding of the data: platform bytes for an 8-bit definition
    // or none at all, UTF-8 for the others.
    const bool platform = fSession.definition == nullptr || fSession.definition->dataType == DataType::k8Bit;
    const auto bytesOf = [platform](const std::u16string& text) {
        const PMString value(text);
        return platform ? value.GetPlatformString() : value.GetUTF8String();
    };
    const std::string previous = bytesOf(fPreviousText);
    // For an unchanged run the new text was never read, so the old text is given for both sides.
    const std::string merged = fUnchanged ? previous : bytesOf(fNewText);
    const std::array<uint8_t, 8> callerBytes{};
    // The report's key column names the record the run merged: its key field's value, where the tag itself holds
    // only the step of its page set.
    VariableLinkInfo shown = fLinkInfo;
    const RecordDefinition* definition = fSession.definition;
    if (fRecordIndex >= 0 && fSession.session && definition && definition->keyField[0] != 0) {
        auto keyLink = std::make_unique<ExtractionRecord>();
        std::memset(keyLink.get(), 0, sizeof(ExtractionRecord));
        std::memcpy(keyLink->name, definition->keyField, sizeof keyLink->name);
        std::memcpy(keyLink->field, definition->keyField, sizeof keyLink->field);
        RecordRequest request;
        request.recordNumber = fRecordIndex;
        request.link = keyLink.get();
        std::string key;
        int16_t found = 0;
        WriteRecordFieldValue(
            fSession.session, &request, fSession.utf8 != 0,
            [&key](const uint8_t* bytes, int32_t length) {
                // The key may arrive in several pieces. Each is cut to the room left, so the key
                // never grows beyond the capacity and the subtraction cannot go below zero.
                key.append(reinterpret_cast<const char*>(bytes),
                           std::min<size_t>(static_cast<size_t>(std::max(length, 0)), kLinkKeyCapacity - key.size()));
            },
            &found, 0);
        if (found == kFieldValueFound && !key.empty()) {
            shown.key[0] = static_cast<uint8_t>(key.size());
            std::memcpy(shown.key + 1, key.data(), key.size());
        }
    }
    TextLinkReportEntry text;
    text.changeKind = change;
    // The entry only points to the two strings and the page name, so these have to live until the
    // call below is done.
    text.textA = reinterpret_cast<const uint8_t*>(previous.data());
    text.textALength = static_cast<int32_t>(previous.size());
    text.textB = reinterpret_cast<const uint8_t*>(merged.data());
    text.textBLength = static_cast<int32_t>(merged.size());
    text.lookupStatus = fLookupStatus;
    text.callerBytes = callerBytes;
    text.pageName = pageName;
    text.mergeFlag = fMergeData;
    text.locked = fLocked;
    text.associateMe = fAssociated;
    text.runStart = fPendingStart;
    text.useKeyfieldCase = fSession.definition ? fSession.definition->useKeyfieldCase : 0;
    return AddTextLinkReportEntry(fState.linkReports, shown, text, status);
}

// Removes the lines in which deleted links stood, once all runs of the story are merged. A line
// goes when it is forced or holds nothing but white space.
void ORVSPullStoryCallback::RemoveDeletedLines(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) {
        fDeleteLines.clear();
        return;
    }
    const bool trim = fContext->Preferences().trimPlaceholderKeys != 0;
    const auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
    // Worked from the last line to the first, so that a deletion does not move the lines still to
    // come.
    while (!fDeleteLines.empty()) {
        const DeleteLineEntry entry = fDeleteLines.back();
        fDeleteLines.pop_back();
        int32_t lineStart = -1, lineLength = 0, threadStart = 0, threadLength = 0;
        // The bounds are looked up afresh, because links merged after the line was noted may have
        // changed its length.
        if (FindTextLineBounds(model, entry.lineStart, lineStart, lineLength, threadStart, threadLength) != 0 ||
            lineStart < 0)
            continue;
        const std::u16string line = TextOf(model, lineStart, lineLength);
        bool empty = line.empty();
        if (!empty &&
            (entry.force != 0 || std::all_of(line.begin(), line.end(), [](char16_t c) { return IsWhiteSpaceChar(c); }))) {
            int32_t at = lineStart;
            DeleteTextRange(model, at, lineLength, 0);
            fProgress.total -= lineLength;
            fRangeEnd -= lineLength;
            // Keeps the start of the range from lying behind its end after the deletion.
            fRangeStart = std::min(fRangeStart, fRangeEnd);
            empty = true;
        }
        // A line that ended with a break has taken it along, so only a last line without one can
        // leave an empty paragraph behind.
        if (!trim || !empty || (!line.empty() && isBreak(line.back()))) continue;
        // The last line of a thread left empty: the break before it goes too, so no empty paragraph stays.
        if (FindTextLineBounds(model, lineStart, lineStart, lineLength, threadStart, threadLength) != 0 ||
            lineLength != 0 || lineStart != threadStart + threadLength - 1 || lineStart - threadStart < 2)
            continue;
        const std::u16string before = TextOf(model, lineStart - 2, 2);
        // Only a single break goes: after "ab" and one return the return is removed, while after
        // "a" and two returns the empty paragraph was there before and stays.
        if (before.size() == 2 && isBreak(before[1]) && !isBreak(before[0])) {
            int32_t at = lineStart - 1;
            DeleteTextRange(model, at, 1, 0);
            fProgress.total -= 1;
            fRangeEnd -= 1;
            fRangeStart = std::min(fRangeStart, fRangeEnd);
        }
    }
}

// Finishes a story that has no tables to wait for, then those waiting stories whose last cell it
// was. If story A holds a table whose last cell is B, and B holds one whose last cell is C, the
// end of C finishes C, then B, then A.
void ORVSPullStoryCallback::FinishStoryWithTables(const UIDRef& story, int16_t merged)
{
    // The story's variable tables are applied when a link of the story (or of its tables' cells) was merged; the
    // story is finished once they were applied without error.
    if (merged == 1 && ApplyVarTables(story) == 0) FinishMergedStory(story);
    // The last cell of a waiting story ends that story too, and so on outwards.
    UIDRef ended = story;
    while (!fAwaitingCells.empty() && LastTableCellStory(fAwaitingCells.back().story) == ended) {
        const StoryAwaitingCells done = fAwaitingCells.back();
        fAwaitingCells.pop_back();
        if (done.merged == 1 && ApplyVarTables(done.story) == 0) FinishMergedStory(done.story);
        ended = done.story;
    }
}

int32_t ORVSPullStoryCallback::FinishMergedStory(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return 0;
    MergeRunContext& run = *fContext;
    // The document is recomposed after the pass when the text behind the current item's text frame no longer
    // matches its composition. The walk's current item is the column holder that shows the run; the text frame
    // is the spline that owns it.
    UIDRef textFrame;
    // The frame stays invalid when no owner is found; the recomposition flag and the copy fitting
    // are then passed over, while the overset check still takes place.
    GetOwningGraphicFrame(textFrame, fCurrentItem, 1);
    if (InterfacePtr<IGraphicFrameData> frame(textFrame, IID_IGRAPHICFRAMEDATA); frame && frame->IsTextFrame()) {
        const UID shown = TextUtils::StoryOfFrame(textFrame.GetDataBase(), textFrame.GetUID());
        if (shown != kInvalidUID && TextComposer::NeedsComposition(UIDRef(textFrame.GetDataBase(), shown)))
            run.recomposeAfterPass = 1;
    }
    // Copy fitting: with the copy-fitting companion there and fitting switched on, the companion fits the text
    // frame; with settings set 12 only frames that carry fit settings of their own, prepared first.
    const MergePrefsRecord& prefs = fContext->Preferences();
    if (textFrame.IsValid() && prefs.companions.fitPluginPresent != 0 && prefs.copyFitDuringOutput != 0) {
        ModuleRequestBus& bus = fState.bus;
        if (prefs.copyFitSettingsIndex.Get() != kFitOwnSettingsSet) {
            FitFrameWithCurrentSettings(bus, textFrame);
        } else if (HasFrameFitSettings(bus, textFrame)) {
            FitFrameWithOwnSettings(bus, textFrame);
            FitFrameWithCurrentSettings(bus, textFrame);
        }
    }
    int16_t overset = 0;
    // Composed after the fitting, so that only text that still does not fit is recorded as
    // overset. A job records it on the item's page slot, other runs on the item alone.
    if (RecomposeStoryToEnd(model, 1, overset) == kSuccess && overset != 0) {
        if (fMergeKind == RunKind::kJob)
            RecordOversetOnSlot(*fContext, std::max(PageIndexOfItem(fCurrentItem), 0), fCurrentItem, fRecordIndex, 0);
        else
            RecordOversetItem(*fContext, fCurrentItem, fRecordIndex, 0);
    }
    // The merged story is finished: what it kept to be composed again faster after an edit goes, so that a run
    // of many records does not hold the shaping of every story it merged.
    TextComposer::ForgetShaping(story);
    return 0;
}

int32_t ORVSPullStoryCallback::EndStory(const UIDRef& story)
{
    // The caller's word collects over all stories of the walk and is never cleared here, so once
    // one story had a link run the later ones count as merged too.
    if (fMergedOut) *fMergedOut |= fMerged;
    int32_t result = 0;
    if (fMergeData && !fAssetPass) {
        RemoveDeletedLines(story);
        const int16_t merged = fMergedOut ? *fMergedOut : fMerged;
        // A story outside the tables still waiting for their cells: they are finished as they are.
        if (OutermostStoryOfCells(story) == story) {
            // A story that is no cell shows that the walk has left the tables of the earlier ones,
            // so no more cells can come for them. The innermost is finished first.
            while (!fAwaitingCells.empty()) {
                const StoryAwaitingCells done = fAwaitingCells.back();
                fAwaitingCells.pop_back();
                if (done.merged == 1 && ApplyVarTables(done.story) == 0) FinishMergedStory(done.story);
            }
        }
        // A link merged in a cell counts for the stories around it as well, so a story whose only
        // links stand in its tables is finished too.
        for (StoryAwaitingCells& waiting : fAwaitingCells) waiting.merged |= merged;
        // The cells of a story's tables are offered after the story itself, so a story with tables
        // is put aside until its last cell has ended.
        if (StoryHasTables(story))
            fAwaitingCells.push_back({story, merged});
        else
            FinishStoryWithTables(story, merged);
        result = AppendStoryActionFrames();
    }
    // The noted lines are positions in this story and would mean other text in the next one.
    fDeleteLines.clear();
    fMerged = 0;
    return result;
}
