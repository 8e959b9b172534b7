// The preview runs: a data preview (0x20001) or a print preview (0x20007) merges the run's current record set
// into the open document and holds the data preview window open; the run stays in its running phase until the
// window closes (SetMergeStateChanged). The window moves the run's current record and asks for it to be merged
// (ResetRecordRangePosition); the position never advances by itself.
//
// Each record shown is merged inside one command sequence named after the preview's step
// (GetMergeResultsStepName of 0x20001), so that the window can take the preview back on closing
// (UndoToNamedStep). Before the next record is merged, the step of the record shown before is undone while it is
// still the newest step of the history, so the document holds one preview step at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/base/PMString.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/jobs/JobStatus.h"

struct RunContext;

constexpr int32_t kDataPreviewDialogRsrc = 278;
constexpr const char* kPreviewWindowNotOpenedKey = "0x1B9E00kORVSDataPreviewNotOpenedKey";

// What PrepareMergeRun does for a preview: the run waits for the window (RunFinishedFlag 0), merges into the
// open document without advancing (PreviewRun, MergesOpenDocument), has no units of its own; the window opens
// at the position of the run's preferences and the first record is merged. 0, or kPreviewWindowNotOpened (said
// in an alert) when the window cannot be opened; the run then ends.
int16_t PreparePreviewRun(RunContext& ctx);
// While a preview runs: false once its window is gone, closed without telling the run.
bool IsPreviewWindowOpen();

// Merges the run's current record set into the preview's document as the preview step (see above). Nothing
// (0) outside a preview run. A set that a pass, page rules or a prompt stopped, or that failed, sets the
// preview's run-stopped flag for the window; a failure is answered (and the run goes on: the user may move to
// another record).
int16_t MergePreviewRecord(int16_t status);
// The window's "show this record": the run's position fields start again at the current record, which is
// merged unless it is the record merged (or tried and stopped) last. Answers MergePreviewRecord's status (0 when nothing was merged).
int16_t ResetRecordRangePosition();

// ---- Record numbers of a filtered run (the window moves the position with MoveRecordPosition, RunParameters.h)

// The record number *number (a run position plus one) mapped through the run's record list to the data's record
// number: unless exact, list entries that name no record are passed over in the step's direction (+1 or -1);
// a number that maps to no record becomes -1. Without a list the number stays.
void StepRecordThroughFilter(int32_t* number, int32_t step, int16_t exact);

// ---- The link rows of the window

// One row of the preview: the link at *linkIndex of the run's record definition (outside a run the current
// one, when it is loaded). A non-zero status is answered at once; the outs are cleared; a negative index answers
// 0. A missing link sets *linkIndex to -1 and answers the look-up's status. Otherwise the name; the field text:
// the link's field number in three digits ("007"), "FNC" for a data-function link without a field (link type
// 0), "KWD" for any other keyword link without a field, "---" for a link whose field the definition does not
// have; the data text: a keyword or data-function link's function as shown, or its name, without a fetch; any
// other link's value for the current record (position plus the skipped header), converted from UTF-8 or the
// platform encoding as the data source is. With useSecondTable a definition whose import table did not load
// answers 262. A value result of -6 sets 1 in *pageSetFlag; -3 empties the text. Answers the fetch's status.
int16_t GetLinkPreviewRow(int32_t* linkIndex, PMString* name, PMString* fieldText, PMString* dataText, int16_t status,
                          int16_t* pageSetFlag, int16_t useSecondTable);

// The rows are read while the link index stays below this.
constexpr int32_t kDataPreviewMaxLinks = 1500;

// One row of the window's link list: the link's name, its field text and its value in the current record.
struct LinkPreviewRow {
    PMString name;
    PMString field;
    PMString value;
};
// Which texts of a row are read besides the name.
struct LinkPreviewRowParts {
    bool field = true;
    bool value = true;
};
// The rows of the links of the run's definition in link order, each read by GetLinkPreviewRow (the first with
// the import table's check), until a link is missing, a status, *stop set by a row or kDataPreviewMaxLinks
// rows. Answers the status that ended the rows (0 when none did).
int16_t ReadLinkPreviewRows(LinkPreviewRowParts parts, int16_t* stop, std::vector<LinkPreviewRow>& rows);
// The rows in the order the window first lists them, sorted by the name or by the field text as its list sorts
// them: ascending, ignoring case, from rows in link order.
void SortLinkPreviewRows(std::vector<LinkPreviewRow>& rows, bool byField);

// ---- Moving the preview's current record (the window's Go To, and a preview without its window)

// The record number the window shows for the current record: the run's position through the run's record list.
int32_t ShownPreviewRecord();
// Goes to the data's record number, kept within the first and the last record of the data: false when the
// run's position could not be moved there (nothing changed).
bool GoToPreviewRecord(int32_t number);

// ---- A preview without its window, as a tool runs it (Run(PreviewJobSpec) of JobRun.h)

// One record a preview without its window went to: the number shown and the rows as the window lists them.
struct PreviewRecordRows {
    std::string record;
    std::vector<LinkPreviewRow> rows;
};
// What the run does in place of opening the window: the records it goes to in turn (an entry without a number
// leaves the preview where it was, as a Go To of a text that is no number does) and what each showed.
struct PreviewWithoutWindow {
    // The next preview run opens no window.
    bool on = false;
    std::vector<std::optional<int32_t>> goTo;
    // The run came to where the window would open.
    bool started = false;
    std::vector<PreviewRecordRows> shown;
    // The first status a row or a merge of a record answered.
    int16_t status = 0;
};
// A run context holds it as jobRun.preview: the job entry point sets it before it queues the run.
