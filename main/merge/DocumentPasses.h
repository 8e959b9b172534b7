// The passes of the merge over a whole document: one document walk (WalkDocumentItems) with one or two
// visitors. A pass builds its visitors with their progress settings (after a counting walk for the totals when a
// progress bar is shown), tests that they could be built, walks and destroys them. The picture merge walks the
// page items other than text frames; the text merge walks text frames and stories, in one round, or in two
// action-frame rounds (stories with action frames first), recomposing the document after a round whose merge
// asked for it. The collection of a document's merge parameters counts its links and the needs of the run
// before a run starts.
//
// The job control hands each pass the values of its run (page range, page sets, job type, flagged pages, data
// source) and the state the run's passes read and write (MergePassState.h); the answer words, the action-frame
// pass mode and the recompose request are the merge run context's (MergeRunContext.h). The passes keep no state
// between calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/bus/MergeMethod.h"
#include "common/foundation/MemoryLayer.h"
#include "host/doc/UIDRef.h"
#include "main/document/DocumentWalk.h"
#include "main/foundation/MergeResultCodes.h"
#include "common/pageitems/VisitorCallbacks.h"
#include "main/merge/ActionFrames.h"
#include "main/merge/MergePassState.h"
#include "main/merge/TextMergeVisitor.h"

// The progress messages of the visitors (string keys they translate).
constexpr const char* kFramesPassMessageKey = "0x1B9B00kORVSProcessingDocumentFramesMessageStringKey";
constexpr const char* kTextPassMessageKey = "0x1B9B00kORVSProcessingDocumentTextMessageStringKey";

// Frame visitor scopes.
constexpr int32_t kScopeTextFrames = 0;
constexpr int32_t kScopeAllButTextFrames = 1;
constexpr int32_t kScopeAllItems = 2;

// Merge scopes of the preferences.
constexpr int16_t kMergeScopeTextAndPictures = 0;
constexpr int16_t kMergeScopeTextOnly = 1;
constexpr int16_t kMergeScopePicturesOnly = 2;

struct MergePrefsRecord;
struct FrameMergeRunState;
struct FirstOnState;

// The switches of the preferences that the passes read.
struct MergePassSwitches {
    int16_t showProgress = 0;
    int16_t mergeScope = kMergeScopeTextAndPictures;
    int16_t framesFirst = 0;  // both passes: the picture pass runs first
    int16_t skipHiddenLayers = 0;
    int16_t skipOffPageItems = 0;
    int16_t spreadLayerTable = 0;        // walk the working spread-layer table's rows
    int16_t spreadLayerTableSecond = 0;  // with the first: hidden layers are never visited anyway
};
// The switches of the preferences given (the plug-in's, or a run's snapshot).
MergePassSwitches GetMergePassSwitches(const MergePrefsRecord& prefs);

// What the job control hands a merge pass of its run: the run's state, which the pass and its visitors read and
// count into, and the values of the run.
struct MergePassRun {
    explicit MergePassRun(const MergePassState& passState) : state(passState) {}
    const MergePassState& state;
    int32_t firstPage = 0;  // 1-based; 0 and 0: every page
    int32_t lastPage = 0;
    int32_t pageScope = -1;  // the walk's page scope when 0 or more (the pricing run chooses it); else by the job
    int32_t pageSetCount = 1;
    MergeResult jobType{};         // the run's job type
    int32_t flaggedPageCount = 0;  // pages carrying one of the marks the job control counts
    int16_t assetCollectionActive = 0;  // an asset collection runs (no progress bar; hidden file frames count)
    // The run's data source; a visitor acquires the current definition's itself when these are null.
    RecordDefinition* definition = nullptr;
    DataSourceSession* session = nullptr;
    int16_t fieldCount = 0;
    uint8_t dataFileName[256] = {};  // length-prefixed
    int16_t utf8 = 0;
};

// What a merge visitor is built with.
struct MergeVisitorArgs {
    int16_t showProgress = 0;
    int32_t progressTotal = 0;
    const char* messageKey = nullptr;
    int32_t scope = kScopeAllItems;  // frame visitors
    int16_t* processedFlag = nullptr;
    int16_t* answers[3] = {};
    const MergePassRun* run = nullptr;  // the pass's run; without one no visitor is built
};
// A built visitor and the data-source state it reports (its field count and data file name).
template <typename Visitor>
struct BuiltMergeVisitor {
    std::unique_ptr<Visitor> visitor;
    int16_t fieldCount = 0;
    uint8_t dataFileName[256] = {};
};
using FrameMergeVisitorFactory = std::function<BuiltMergeVisitor<IFrameCallback>(const MergeVisitorArgs&)>;
using StoryMergeVisitorFactory = std::function<BuiltMergeVisitor<IStoryCallback>(const MergeVisitorArgs&)>;

// The frame merge visitor (ORVSPullFrameCallback) and the text merge visitor (ORVSPullStoryCallback) with the
// arguments and the run's data source: what the passes build unless a builder is installed.
BuiltMergeVisitor<IFrameCallback> BuildFrameMergeVisitor(const MergeVisitorArgs& args);
BuiltMergeVisitor<IStoryCallback> BuildTextMergeVisitor(const MergeVisitorArgs& args);

// The merge parameters of a document, as CollectDocumentMergeParams finds them.
constexpr size_t kMaxUsedSequenceNumbers = 2002;
struct DocumentMergeParams {
    int32_t frameLinkCount = 0;
    int32_t textLinkCount = 0;
    int32_t totalLinkCount = 0;
    int32_t highestSequenceNumber = 1;
    std::vector<int32_t> usedSequenceNumbers;  // sorted, at most kMaxUsedSequenceNumbers
    int16_t consecutiveNumberingUsed = 0;
    int16_t linearBarcodesUsed = 0;
    int16_t groupedPictureLinksPresent = 0;
    int32_t articleLinkCount = 0;
    int32_t actionFramesInStories = 0;
    int32_t ruleAction29Count = 0;
    uint8_t matrixSymbolDataMisuse[256] = {};  // length-prefixed link name
    int16_t nestedItemFlag = 0;
    int16_t ruleActions14To18Flag = 0;
    int16_t hostTestFlag = 0;
    int32_t hiddenFileFrameCount = 0;
    int32_t spreadCountValue = 0;
};
// Inserts a link sequence number into the sorted set; false when it is there already or the set is full.
bool AddUsedSequenceNumber(DocumentMergeParams& params, int32_t number);

// The passes' process-wide values: the document's merge parameters, the visitor builders (the merge visitors
// by default; tests install their own) and the action frames' run time, installed by the action-frame code
// (nothing runs after a round until it is).
struct DocumentPassState {
    DocumentMergeParams params;
    FrameMergeVisitorFactory frameVisitorFactory;
    StoryMergeVisitorFactory storyVisitorFactory;
    std::function<void(const UIDRef& document)> applyActionFrames;
    // How many action frames the text frames of a story hold (the collection counts none without it).
    std::function<int32_t(const UIDRef& story)> countActionFrames;
    // The action frames of the current merge step (ActionFrames.h) and the tables' change flag (VarTables.h).
    ActionFrameLists actionFrames;
    int16_t tableChanged = 0;
    void Reset() { *this = DocumentPassState{}; }
};
DocumentPassState& GetDocumentPassState();
DocumentMergeParams& GetDocumentMergeParams();

// The walk options of a merge pass: the run's page range; document pages only when the run has more than one
// page set, else document and master pages for the proofing and report jobs (0x20002 to 0x20006) and document
// pages with the masters in use for every other job; hidden layers visited anyway when an asset collection runs
// over flagged pages and the document has file frames on hidden layers (not with both spread-layer switches).
WalkOptions MergePassWalkOptions(const MergePassRun& run);

// The picture merge: the frame visitor over every item but text frames. The field count and data file name of
// the visitor's data source go to the caller. The status word is the walk's cancel flag too; it becomes 1 when
// the visitor could not be built and takes the walk's failure.
void RunPictureMergePass(const UIDRef& document, const MergePassRun& run, int16_t* fieldCount, uint8_t* dataFileName,
                         int16_t showProgress, int16_t* status);
// The text merge: the frame visitor over text frames and the story visitor, in one round, or with action frames
// in the document's stories in two (pass mode 2, then 1). After each round the document's text is recomposed
// when a visitor asked for it, and the action frames are applied.
void RunTextMergePass(const UIDRef& document, const MergePassRun& run, int16_t* fieldCount, uint8_t* dataFileName,
                      int16_t showProgress, int16_t* status);
// One merge step's passes by the merge scope: text only, pictures only, or both, the pictures first when the
// preference says so; the second only when the first left the status word at 0.
void RunMergeStepPasses(const UIDRef& document, const MergePassRun& run, int16_t* fieldCount, uint8_t* dataFileName,
                        int16_t showProgress, int16_t* status);

// Fills the document's merge parameters (GetDocumentMergeParams): 0; 1 without a document; else the first
// failing walk's status (the parameters are left partly filled then).
int16_t CollectDocumentMergeParams(const UIDRef& document);
// The same into the caller's parameters, leaving the document's merge parameters of the run as they are.
int16_t CollectDocumentMergeParamsInto(const UIDRef& document, DocumentMergeParams& params);
// The text side: the links in stories and on text frames, with the state and the preferences' switches the
// collection reads. The walk's status, or 1 when the text visitor could not be built (no record definition).
int16_t CollectTextMergeParams(const MergePassState& state, const MergePassSwitches& switches, const UIDRef& document,
                               DocumentMergeParams& params);

// The record numbers a run's page sets use: over the record array of the page set at index (every page set for
// -1), the entries that are not -1 (a page set's array holds one entry per sequence slot, -1 for a free slot;
// null: the set has none). An index outside the table counts 0. The job control counts the beyond-range records
// of its page-set table with it, for a run's total and for one page set's information.
int32_t CountJobRecordsUsed(const std::vector<const std::vector<int32_t>*>& pageSetRecordArrays, int32_t index);

// The run's record-range block: its position counter back to 0 and its current position to the start of the
// range (step by: records per page set × the run's page-set count; the stack methods: 1; other codes keep it).
struct RecordRangePosition {
    int32_t positionCounter = 0;
    int32_t currentPosition = 0;
    int32_t recordsPerPageSet = 0;
    MergeMethod rangeMode{};
};
void ResetRecordRangePosition(RecordRangePosition& block, int32_t pageSetCount);
