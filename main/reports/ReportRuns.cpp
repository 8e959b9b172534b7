/*
 * Runs the walks that fill the two shared report lists and offers one-call readers over them.
 * CollectVarLinkReport picks which passes run and in what order, and each link it meets reaches
 * the list through the AddToReport sink. It only appends, so the readers clear the list first,
 * collect, copy or write the result, and clear again. The overset pass clears its own list before
 * it collects. Both lists are shared state, so a reader's run replaces whatever a list held
 * before.
 */
#include "main/reports/ReportRuns.h"

#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "main/document/DocumentWalk.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/VarLinkReportVisitors.h"
#include "main/reports/OversetReport.h"
#include "main/reports/VarLinkReport.h"

namespace {

// Adapts AddVarLinkReportEntry to the sink's signature: the sink has no incoming status, so 0 is
// passed and the entry is always attempted.
int16_t AddToReport(const RecordDefinition* definition, const VariableLinkInfo& link, const UIDRef& item,
                    int32_t textStart, int32_t textLength, const uint8_t* pageName)
{
    return AddVarLinkReportEntry(definition, link, item, textStart, textLength, pageName, 0);
}

// A null flag counts as not stopped, so callers that offer no cancel still get both passes.
bool Stopped(const int16_t* stop) { return stop != nullptr && *stop != 0; }

}  // namespace

int16_t CollectVarLinkReport(const UIDRef& document, PassOrder order, int16_t* stop, int16_t status)
{
    if (status != 0) return status;
    if (!InterfacePtr<IDocument>(document, IID_IDOCUMENT)) return kReportNoDocument;
    const MergePassSwitches switches = GetMergePassSwitches(GetMergePrefs());
    const VarLinkReportSink sink = &AddToReport;
    // A pass whose visitors could not be made (no record definition) answers that; the first failure is the answer.
    int16_t engine = 0;
    const auto text = [&] {
        const int16_t walked = RunVarLinkReportPasses(switches, document, sink, stop);
        // Keeps the first non-zero status, so a later pass could not overwrite an earlier failure.
        if (engine == 0) engine = walked;
    };
    const auto frames = [&] {
        const int16_t walked = RunVarLinkReportFramePass(switches, document, sink, stop);
        if (engine == 0) engine = walked;
    };
    if (order == PassOrder::kTextOnly) {
        text();
    } else if (order == PassOrder::kFramesOnly) {
        frames();
    } else if (GetMergePrefs().framesFirst != 0) {
        // With both kinds wanted, the preference decides only the order. The second pass is
        // skipped after a cancel or a failure, and what the first pass added stays in the list.
        frames();
        if (!Stopped(stop) && engine == 0) text();
    } else {
        text();
        if (!Stopped(stop) && engine == 0) frames();
    }
    return engine;
}

void RunOversetReportPass(const UIDRef& document, int16_t* stop)
{
    const bool progress = GetMergePassSwitches(GetMergePrefs()).showProgress != 0;
    const WalkOptions options;  // the frames of the document's pages
    int32_t items = 0;
    // The counting walk has no visitor and exists only to give the progress display its total;
    // without progress, items stays 0.
    if (progress && WalkDocumentItems(document, nullptr, nullptr, options, &items, nullptr, stop) != 0) return;
    ClearOversetReportEntries();
    if (!document.IsValid()) return;
    ORVSOversetTxtRptFrameCallback visitor(progress, items, kFramesPassMessageKey, 0);
    if (!visitor.Started()) return;
    (void)WalkDocumentItems(document, &visitor, nullptr, options, nullptr, nullptr, stop);
}

namespace {

// The document's links collected into the report's list, emptied first.
int16_t CollectDocumentVarLinks(const UIDRef& document)
{
    ClearVarLinkReportList();
    int16_t stop = 0;
    return CollectVarLinkReport(document, GetPassOrder(GetMergePrefs()), &stop, 0);
}

}  // namespace

DocumentVarLinks ReadDocumentVarLinks(const UIDRef& document)
{
    DocumentVarLinks links;
    links.status = CollectDocumentVarLinks(document);
    const std::list<VarLinkReportEntry>& entries = GetVarLinkReportState().entries;
    // Entries is a reference to the live list, so the copy has to be made before the clear below
    // empties it.
    links.entries.assign(entries.begin(), entries.end());
    ClearVarLinkReportList();
    return links;
}

int16_t WriteDocumentVarLinkReport(const UIDRef& document, const IDFile& target, int32_t* count)
{
    int16_t status = CollectDocumentVarLinks(document);
    if (status == 0) status = WriteVarLinkReportFileTo(target);
    // Counted before the clear, which would make it 0. It is set on failure too, and then tells
    // how many entries were collected.
    if (count) *count = CountVarLinkReportEntries();
    ClearVarLinkReportList();
    return status;
}

std::vector<OversetFrameRow> ReadDocumentOversetFrames(const UIDRef& document)
{
    RunOversetReportPass(document, nullptr);
    std::vector<OversetFrameRow> rows;
    OversetFrameRow row;
    int16_t variable = 0, fit = 0;
    // Indexes run from 0 until the list answers something other than 1. The same row is refilled
    // for each entry and copied into the result.
    for (int32_t i = 0; GetOversetReportEntry(i, nullptr, &row.excerpt, &variable, &fit, nullptr, &row.pageName) == 1;
         ++i) {
        row.variable = variable != 0;
        row.fitSettings = fit != 0;
        rows.push_back(row);
    }
    ClearOversetReportEntries();
    return rows;
}
