// The text merge: the story visitor that writes the current record's data into every text run tagged with a
// variable link of the current mode. Each link run's value is looked up for the record the merge kind names,
// finished (field spaces, keyword links and data functions, prefix and suffix, inline link markers, the rules
// companion, bar-code data formats) and written over the run, or the run is deleted or left by the link's
// no-data option; tagged-text and file values are imported as markup; price styles format merged prices; every
// run is reported while a merge report collects. Lines left blank by deleted links are removed when the story
// ends.
//
// The helpers below the class are the steps the frame merge shares: acquiring the run's data source, choosing
// the record of a link and finishing a value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/foundation/MergeRunContext.h"
#include "main/merge/MergePassState.h"
#include "main/merge/MergeStatus.h"
#include "main/merge/PriceText.h"
#include "main/merge/StoryCallback.h"
#include "main/merge/VariableLinkInfo.h"

class IDataBase;
struct DataSourceSession;
struct ExtractionRecord;
struct MergeRunContext;
struct FrameMergeRunState;
struct FirstOnState;
struct RecordDefinition;
struct RuleActionList;
struct StyleRecord;

constexpr const char* kLinkLookupFailedKey = "0x1B9B00kORVSErrStr196Key";
constexpr const char* kLinkDeletedTextKey = "0x1B9B00kORVSLinkDeletedStringKey";
constexpr const char* kNoLinkKey = "<No Link>";

// The data source of a merge step, as the merge visitors hold it.
struct MergeSessionData {
    RecordDefinition* definition = nullptr;
    DataSourceSession* session = nullptr;
    int16_t fieldCount = 0;
    int16_t utf8 = 0;                 // 1 when the data source delivers UTF-8 text
    uint8_t dataFileName[256] = {};   // length-prefixed
};

// Fills data with the given definition and session (the records are UTF-8 when the session found them so, or
// when utf8 is 1), or, when either is missing, with the current record
// definition and (when the run merges data, or a process-document run may read data) its acquired data source,
// the definition brought up to date from it and its translation tables loaded (a run that merges no data has no
// data source). Answers 0 when the merge can go on; 1 when there is no definition, when a data source to be
// acquired is not there, or when a table cannot be loaded; the run context's status word takes the errors (262
// and 264 for the tables).
// Whether the run merges data and asks for a data file are the run context's words.
int16_t AcquireMergeSession(MergeSessionData& data, MergeRunContext& run, RecordDefinition* definition,
                            DataSourceSession* session, int16_t fieldCount, const uint8_t* dataFileName, int16_t utf8);

// What a pull visitor is built with (the passes fill it from their run): its progress bar, the word it ORs 1 into
// for each item it processed (or null), the three answer words (picture prompt, article prompt, clone option; a
// null word counts as 1), the run's data source (the visitor acquires the current definition's when the
// definition or the session is null), and the run's state it reads and counts into (MergePassState.h).
struct PullVisitorArguments {
    explicit PullVisitorArguments(const MergePassState& passState) : state(passState) {}
    const MergePassState& state;
    int16_t showProgress = 0;
    int32_t progressTotal = 0;
    const char* messageKey = nullptr;
    int32_t scope = 2;  // the frame visitor's scope (the passes' kScope values; 2: every item)
    int16_t* processedOut = nullptr;
    int16_t* answers[3] = {};
    RecordDefinition* definition = nullptr;
    DataSourceSession* session = nullptr;
    int16_t fieldCount = 0;
    const uint8_t* dataFileName = nullptr;  // length-prefixed, or null
    int16_t utf8 = 0;
};

// The record a link's value comes from for the merge kind: -1 (the current record) for single merges; merge jobs:
// the record of the item's page slot plus the first record of the link key's step, less one, marked used (out of
// the run's range the value and status of MergeRecordSlotUse come back); line tests: the record with the longest
// data of the link. The slots and steps are the run context's. A pending status is answered unchanged.
struct LinkRecordSource {
    MergeRunContext& run;  // the run's slots, steps and slot bookkeeping
    RunKind mergeKind;     // the merge kind the visitor took from the run
};
int16_t ResolveLinkRecord(const LinkRecordSource& source, const VariableLinkInfo& info, const UIDRef& item,
                          int32_t* record, Ptr* value, int32_t* length, int16_t* lookupStatus, int16_t status);

// Finishes a found value for the document: field spaces trimmed (an emptied value becomes lookup status -3), the
// keyword link or data function evaluated, prefix and suffix put around good data (UTF-8 joined as UTF-8), inline
// link markers expanded. Without a value only the keyword link or data function of an empty field (-3) is
// evaluated: a keyword has its value whatever the field held. Out of memory: 113.
struct LinkValueComposition {
    const ExtractionRecord* link = nullptr;
    const StyleRecord* style = nullptr;
    int16_t utf8 = 0;
    int32_t recordIndex = 0;
    UIDRef item;
};
int16_t ComposeLinkValue(const LinkValueComposition& composition, Ptr* value, int32_t* length, int16_t* lookupStatus,
                         int16_t status);

class ORVSPullStoryCallback : public ORVSStoryCallback {
public:
    // Without a definition or a data source the visitor acquires them itself (AcquireMergeSession). GetResult is 1
    // when it could not.
    explicit ORVSPullStoryCallback(const PullVisitorArguments& args);
    ~ORVSPullStoryCallback() override;
    ORVSPullStoryCallback(const ORVSPullStoryCallback&) = delete;
    ORVSPullStoryCallback& operator=(const ORVSPullStoryCallback&) = delete;

    int16_t BeginStory(const UIDRef& story, int32_t& start, int32_t& length) override;
    int32_t EndStory(const UIDRef& story) override;
    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;

    // Merges one page item of a selection: a group's children in order; a path item goes to the frame visitor
    // (when given) and, when it is a text frame, its story (from index 0, without its final return) to the story
    // visitor with the frame as item. The visitor's own abort word serves the walk; nothing happens once it is set
    // or for no item.
    int32_t VisitPageItem(IDataBase* db, UID uid, IFrameCallback* frameVisitor, IStoryCallback* storyVisitor);
    int16_t AbortWord() const { return fAbortWord; }

    // The field count and the data file name (256-byte buffer) of the data source in use.
    void GetDataSourceInfo(int16_t* fieldCount, uint8_t* dataFileName) const;
    const MergeSessionData& SessionData() const { return fSession; }

private:
    int16_t PrepareLinkRun(const UIDRef& story, int16_t status, bool& merge);
    int16_t ResolveMagicKey(const UIDRef& story, int16_t status, bool& merge);
    int16_t ReapplyLinkTag(const UIDRef& story, int16_t status);
    int16_t ApplyLinkRules(int16_t status);
    void DecideRunAction();
    void ReadPreviousRunText(const UIDRef& story);
    int16_t ReplaceLinkRunText(const UIDRef& story, int16_t status);
    int16_t WriteRunText(const UIDRef& story, PMString text, MarkupKind markupKind, int16_t encoding, bool isFile,
                         int16_t status);
    int16_t ApplyRunPriceStyle(const UIDRef& story, int16_t status);
    int16_t ApplyRuleActions(const UIDRef& story, int16_t status);
    int16_t RecordLinkRunReport(int16_t status);
    void RemoveDeletedLines(const UIDRef& story);
    int32_t FinishMergedStory(const UIDRef& story);
    void FinishStoryWithTables(const UIDRef& story, int16_t merged);
    void SetAbort();
    void FreeValue();

    std::string fOwnerName;
    std::u16string fOwnerName16;  // the same in UTF-16, as tag labels hold it
    MergeSessionData fSession;
    VariableLinkInfo fLinkInfo;
    uint8_t fMergeData = 0;
    uint8_t fUpdate = 0;
    uint8_t fDelete = 0;
    uint8_t fLocked = 0;
    uint8_t fAssociated = 0;
    uint8_t fUnchanged = 1;
    DeleteLineOption fDeleteLineMode = DeleteLineOption::kOff;
    uint8_t fSpaceBefore = 0;
    uint8_t fSpaceAfter = 0;
    uint8_t fAssetPass = 0;
    int16_t fLookupStatus = 0;
    int32_t fAssetRecordIndex = -1;
    Ptr fValue = nullptr;
    int32_t fValueLength = 0;
    const ExtractionRecord* fLink = nullptr;
    const StyleRecord* fStyle = nullptr;
    RunKind fMergeKind = RunKind::kNone;
    MergePassState fState;                // what the run hands its passes
    MergeRunContext* fContext = nullptr;  // the run's context
    FirstOnState* fFirstOn = nullptr;     // the run's first-on rounds
    int32_t fRecordIndex = 0;
    std::unique_ptr<RuleActionList> fRuleActions;
    std::u16string fPreviousText;
    std::u16string fNewText;
    struct DeleteLineEntry {
        int32_t lineStart = 0;
        int16_t force = 0;
    };
    std::vector<DeleteLineEntry> fDeleteLines;
    int16_t fMerged = 0;
    // Stories whose tables' cells are still to come (a cell is a story of its own here, offered after the story
    // that holds its table): their variable tables and their finish wait for their last cell. Outermost first.
    struct StoryAwaitingCells {
        UIDRef story;
        int16_t merged = 0;
    };
    std::vector<StoryAwaitingCells> fAwaitingCells;
    int16_t* fMergedOut = nullptr;
    int16_t* fAnswers[3] = {};
    int16_t fBarcodeError = 0;
    int16_t fBarcodeText = 0;
    int16_t fSuspendTextSetting = 0;  // bar-code text was produced: the replacement keeps the run's settings
    int16_t fValueUTF8 = 0;
    int16_t fAbortWord = 0;           // the walk's abort word of page-item visits           // the run's value is UTF-8 (the data source's flag, as the rules left it)
    uint8_t fRunDeleted = 0;
    PriceTextRun fPrice;
    PriceAttributes fPriceAttributes;  // sampled from the run's text before the merge
};
