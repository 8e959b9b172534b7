/*
 * Reads a sort order out of a document name and passes the document's frames to the chart-tag
 * sort. RunTarrowSortPass drives it: it has the order parsed into the working texts, lets the
 * chart job check cancel, picks the page scope, counts the frames if progress is shown and then
 * walks them. ParseTarrowSortSpec reaches the sort state through CurrentRunContext(), so the
 * context handed to the pass must be the current one for both to work on the same state.
 * ClearTarrowSortSpec empties what one run leaves for the next.
 */
#include "main/jobs/TarrowSort.h"

#include <algorithm>
#include <cstring>

#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "main/document/DocumentWalk.h"
#include "main/document/PageInfo.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"

namespace {

// The largest value a single length byte can hold; with that byte the text fills the 256-byte
// buffers of TarrowSortState exactly.
constexpr size_t kSortTextCapacity = 255;
constexpr int16_t kChartedReportFormat = 3;

// The text length-prefixed, as much of it as the capacity takes.
void PutSortText(uint8_t* destination, const std::string& text)
{
    // A 300-byte text is stored as length 255 followed by its first 255 bytes. The destination
    // must have room for 256 bytes.
    const size_t length = std::min(text.size(), kSortTextCapacity);
    destination[0] = static_cast<uint8_t>(length);
    std::memcpy(destination + 1, text.data(), length);
}

constexpr const char* kTarrowProcessingFramesMessageKey = "0x1B9B00kORVSTarrowProcessingDocumentFramesMessageStringKey";

// Whether something of the document is selected: page items, text or table cells.
bool DocumentHasSelection(const UIDRef& document)
{
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    IDataBase* db = document.GetDataBase();
    if (!selection || !db) return false;
    // The first kind of selection found settles the answer: page items selected in another
    // document give false without asking for text or table cells.
    if (const UIDList items = selection->GetLayoutSelection(); !items.IsEmpty()) return items.GetDataBase() == db;
    UIDRef story;
    int32_t start = 0, length = 0;
    if (selection->GetTextSelection(story, start, length)) return story.GetDataBase() == db;
    UIDRef table;
    int32_t row = 0, column = 0, rows = 0, columns = 0;
    return selection->GetTableSelection(table, row, column, rows, columns) && table.GetDataBase() == db;
}

// The walk's page scope: in batch runs every page when the batch's scope setting is on, else the document
// pages; otherwise scope 1 (the master pages) when the document has a current selection, else the document pages.
int32_t TarrowSortScope(const RunContext& ctx, const UIDRef& document)
{
    if (ctx.queue.flags.batchRun != 0)
        return ctx.storedPrefs.runWalkScope.Get() != 0 ? kWalkAllPages : kWalkDocumentPages;
    return DocumentHasSelection(document) ? kWalkMasterPages : kWalkDocumentPages;
}

// Subtracting 32 gives the ASCII capital ('p' is 112, 'P' is 80), so lower has to be a lowercase
// ASCII letter.
bool IsLetter(uint8_t c, char lower) { return c == static_cast<uint8_t>(lower) || c == static_cast<uint8_t>(lower - 32); }

}  // namespace

void ClearTarrowSortSpec(TarrowSortState& state)
{
    // A zero length byte empties a length-prefixed text; the bytes behind it may stay.
    // chartJobCheck is left alone because it is installed once at start-up, which is also why
    // Reset() would not do here.
    state.storedKeys[0] = 0;
    state.storedGroups[0] = 0;
    state.workingKeys[0] = 0;
    state.workingGroups[0] = 0;
    state.entries.clear();
    state.chartTags.Clear();
    state.chartJobEffortCode.clear();
    state.chartJobPageList.clear();
}

void ReadTarrowSortOrder(std::string_view name, std::string& keys, std::string& groups)
{
    keys.clear();
    groups.clear();
    // The part only moves forward, and between the "p" and the "g" everything is skipped. The name
    // "report.indd" therefore gives the keys "re" and no groups.
    enum class Part { kKeys, kBeforeGroups, kGroups } part = Part::kKeys;
    for (const char ch : name) {
        const auto c = static_cast<uint8_t>(ch);
        // This break leaves the loop, while those inside the switch only go on to the next
        // character.
        if (c == '-' || c == '.') break;
        switch (part) {
        case Part::kKeys:
            if (IsLetter(c, 'p'))
                part = Part::kBeforeGroups;
            else if (c != ' ')
                keys.push_back(ch);
            break;
        case Part::kBeforeGroups:
            if (IsLetter(c, 'g')) part = Part::kGroups;
            break;
        case Part::kGroups:
            // A zero is dropped only at the start of a group: "010_002" gives "10,2". A group of
            // nothing but zeros leaves an empty place, so "0_5" gives ",5".
            if (c == '_') {
                groups.push_back(',');
            } else if (c == '0') {
                // A group's leading zeros are dropped.
                if (!groups.empty() && groups.back() != ',') groups.push_back(ch);
            } else if (c != ' ') {
                groups.push_back(ch);
            }
            break;
        }
    }
}

int16_t ParseTarrowSortSpec(const UIDRef&, const uint8_t* spec)
{
    TarrowSortState& state = CurrentRunContext().tarrowSort;
    // Both stored texts must be set to block the reading; with only one of them set the name is
    // still read.
    if (state.storedKeys[0] != 0 && state.storedGroups[0] != 0) return 1;
    if (!spec || spec[0] == 0) return 1;
    std::string keys, groups;
    ReadTarrowSortOrder(std::string_view(reinterpret_cast<const char*>(spec + 1), spec[0]), keys, groups);
    // The working texts take what fits.
    PutSortText(state.workingKeys, keys);
    PutSortText(state.workingGroups, groups);
    return 1;
}

int16_t RunTarrowSortPass(RunContext& ctx, const UIDRef& document, const uint8_t* spec, int16_t flag, int16_t* stop)
{
    if (stop) *stop = 0;
    if (flag == 0 || ctx.storedPrefs.reportFormat.Get() != kChartedReportFormat) return 1;
    TarrowSortState& state = ctx.tarrowSort;
    // The parse comes before the entries test, so the working texts are refreshed even when
    // collected entries end the pass here.
    if (ParseTarrowSortSpec(document, spec) != 1 || !state.entries.empty()) return 1;
    // One missing text, effort code or page list, is enough to ask again.
    if (state.chartJobCheck && document.GetDataBase() &&
        (state.chartJobEffortCode.empty() || state.chartJobPageList.empty())) {
        const std::string name = spec ? std::string(reinterpret_cast<const char*>(spec + 1), spec[0]) : std::string();
        if (state.chartJobCheck(document, name) != 0) {
            if (stop) *stop = 1;
            return 1;
        }
    }
    const int32_t scope = TarrowSortScope(ctx, document);
    const int16_t showProgress = ctx.storedPrefs.showMergeProgress != 0 ? 1 : 0;
    int32_t total = 0;
    if (showProgress) {
        // A counting walk first, so that the bar knows its end.
        ORVSFrameCallback counter;
        WalkOptions counting;
        counting.pageScope = scope;
        // Counted over the same scope as the sort walk, so that the total fits it. A count that
        // fails ends the pass before a frame is sorted, with *stop still 0.
        if (WalkDocumentItems(document, &counter, nullptr, counting, &total, nullptr, nullptr) != 0) return 1;
    }
    ORVSTarrowSortFrameCallback sort(showProgress, total, kTarrowProcessingFramesMessageKey);
    sort.SetDataKey(kChartTagEntry);
    WalkOptions options;
    options.pageScope = scope;
    (void)WalkDocumentItems(document, &sort, nullptr, options, nullptr, nullptr, nullptr);
    return 1;
}
