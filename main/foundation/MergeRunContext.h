// What the merge visitors read of the running merge: the flags and kind that the job control sets before it runs
// a merge step, the three answer words the visitors share, the pass modes of the document passes, the run's
// statistics of links without data, and the overset stories found. The job control fills it; the visitors only
// read it (and count into it). A member of the plug-in's state object.
//
// Record slots of merge jobs: the job control lists the record of each page slot of the merge step and the first
// record of each step; a slot or step it did not list answers -1.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/foundation/LineTestResults.h"

// Merge kinds (int16, the mode the rules companion is told): link-panel and single-step merges find the record by
// the link's key; merge jobs take it from the item's page slot; the shortest and longest line tests take the
// record with the longest data.
enum class RunKind : int16_t {
    kNone = 0,  // before any run
    kSingle = 1,
    kJob = 2,
    kLineTest = 3,
};
constexpr int16_t RunKindNumber(RunKind kind) { return static_cast<int16_t>(kind); }

// The answers of the missing-data question: what happens to a link whose data or file is missing.
enum class MissingDataAnswer : int16_t {
    kNotAsked = 0,   // the run has not asked yet
    kLeave = 1,      // the link's content stays as it is
    kDelete = 2,     // the content, or the frame, is deleted
    kWriteNote = 3,  // a note that the link was removed takes the content's place
};

// The bookkeeping of a record placed in a page slot that a running merge job installs (the page-set tables'):
// the same arguments and answer as MergeRecordSlotUse.
using RecordSlotUse = int16_t (*)(int32_t slot, int32_t record, Ptr* value, int32_t* length, int16_t* missingCode,
                                  int16_t status);

// One overset story recorded for the overset report.
struct OversetEntry {
    UIDRef item;
    int32_t recordIndex = 0;
    int32_t pageSlot = -1;  // merge jobs: the page slot the story was counted on; otherwise -1
};

struct MergePrefsRecord;

// The stories a round of the text merge visits: every story, or, when stories hold action frames, first those
// with action frames and then those without (int16).
enum class ActionFramePassMode : int16_t {
    kEveryStory = 0,
    kWithoutActionFrames = 1,
    kWithActionFrames = 2,
};

struct MergeRunContext {
    uint8_t mergeData = 0;          // the run merges data (merges); process-document and batch runs: their choice
    uint8_t processDocument = 0;    // a process-document run
    uint8_t batchRun = 0;           // a batch run
    uint8_t processDocumentReadsData = 0;  // the preference that lets process-document runs read data
    uint8_t assetPassFileLinksOnly = 0;    // the preference that limits asset passes of merge jobs to file links
    RunKind runKind = RunKind::kNone;  // the run's merge kind
    int16_t answerWords[3] = {1, 1, 0};  // picture prompt, article prompt, clone option
    ActionFramePassMode actionFramePassMode = ActionFramePassMode::kEveryStory;
    uint8_t recomposeAfterPass = 0;      // a merged story asked for the document to be recomposed after the pass
    uint8_t assetPass = 0;               // an asset collection runs: the merge only collects assets
    uint8_t smartTagsTrimmed = 0;        // the smart-tags pass already trimmed the white space around tags
    uint8_t silentLookupFailure = 0;     // pricing mode: a link lookup failed (no alert is shown there)
    // The status word of the merge visitors: the first failure one of them met, which stops the links that follow
    // and which whoever runs the passes answers. Whoever starts passes over a document sets it first.
    int16_t status = 0;
    // The preferences the passes and their visitors read: the run's snapshot while a run's passes go on (set by
    // whoever runs them, for as long as they run), otherwise none and the plug-in's own.
    const MergePrefsRecord* preferences = nullptr;
    const MergePrefsRecord& Preferences() const;

    // The missing-data question: off, or asked for each link whose data or file is missing until an answer is
    // given for the rest of the run (*forRestOfRun set), which is then kept. The plug-in installs the dialog that
    // asks at start-up; without one the run deletes.
    uint8_t missingDataPrompts = 0;
    MissingDataAnswer missingDataChoice = MissingDataAnswer::kNotAsked;
    MissingDataAnswer (*askMissingData)(const PMString& fileName, const PMString& pageName, bool* forRestOfRun) =
        nullptr;

    // Merge jobs: the record of each page slot and the first record of each step (1-based step numbers).
    std::vector<int32_t> slotRecords;
    std::vector<int32_t> stepFirstRecords;
    std::vector<uint8_t> slotsUsed;
    int32_t pagesPerRecord = 0;  // pages of one page set of the run (0: not known); the rules' page within a record
    RecordSlotUse recordSlotUse = nullptr;   // the running job's bookkeeping, while it merges
    // The line tests: the record with the extreme value of each link the scan looked at, and the list shown.
    LineTestState lineTests;

    // Statistics of the run.
    int32_t skippedLinks = 0;         // beyond the run's records
    int32_t emptyLinkData = 0;        // empty field left empty
    int32_t linkLookupFailures = 0;   // the link or a named part of it missing
    std::vector<OversetEntry> oversetItems;

    void Reset() { *this = MergeRunContext{}; }
};
MergeRunContext& GetMergeRunContext();
// The preferences the merge reads now: the snapshot of a run whose passes are going on, else the plug-in's. The
// helpers the visitors call (value finishing, look-ups, keyword values, markers) read them here.
const MergePrefsRecord& MergingPreferences();

// The functions below read and count into the run context they are handed (the passes hand their run's).

// Statistics; each answers 1.
int16_t CountSkippedLink(MergeRunContext& run);
int16_t CountEmptyLinkData(MergeRunContext& run);
int16_t CountLinkLookupFailure(MergeRunContext& run);

// 0 when the run asks no missing-data question. Otherwise 1 with *choice: the answer kept from earlier in the
// run, else the installed question's answer (kLeave and kDelete as they are, any other kWriteNote; kept for the
// rest of the run when the user said so), else kDelete.
int16_t ConfirmMissingFileAction(MergeRunContext& run, MissingDataAnswer* choice, const PMString& linkName,
                                 const PMString& reason);

// The record of the page slot (-1 when the slot has none) and the first record of step n (-1 when unknown).
int32_t GetRecordNumberOfSlot(const MergeRunContext& run, int32_t slot);
int32_t GetFirstRecordOfStep(const MergeRunContext& run, int32_t step);
// The record the line test found for the link (length-prefixed name); 0 when it was not scanned.
int32_t GetLongestDataRecordForLink(const uint8_t* linkName);

// Marks the slot used by the record. While a merge job runs, its page sets keep the record (recordSlotUse): a
// record beyond the run's range gives *missingCode -2 and the no-data text of the preferences as the value.
// Outside a job a negative record (past the run's records) gives *missingCode -2 and the preferences' stack-pad
// text as the value (a new block, or none when that text is empty). A pending status is answered unchanged.
int16_t MergeRecordSlotUse(MergeRunContext& run, int32_t slot, int32_t record, Ptr* value, int32_t* length,
                           int16_t* missingCode, int16_t status);

// The overset report's entries; each answers the status unchanged (a pending status records nothing).
int16_t RecordOversetItem(MergeRunContext& run, const UIDRef& item, int32_t recordIndex, int16_t status);
int16_t RecordOversetOnSlot(MergeRunContext& run, int32_t slot, const UIDRef& item, int32_t recordIndex,
                            int16_t status);
