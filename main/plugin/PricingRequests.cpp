#include "main/plugin/PricingRequests.h"

#include "main/plugin/RunHelpers.h"

#include "host/doc/IDocument.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "main/dialogs/BatchProcessDialog.h"
#include "main/dialogs/ReportOptionsDialog.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/VarLinkReportDialog.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/MergeRunResult.h"
#include "main/jobs/JobRun.h"
#include "main/jobs/JobStatus.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/MergeSession.h"
#include "main/jobs/PricingRun.h"
#include "main/jobs/RunResults.h"
#include "main/jobs/ScriptFolders.h"
#include "main/merge/FrameMergeVisitor.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/TextMergeVisitor.h"
#include "main/reports/ReportRuns.h"

namespace {

// The merge context of a selection update: the data of each link's key, merged now.
class SelectionMergeContext {
public:
    SelectionMergeContext() : fContext(GetMergeRunContext()), fMergeData(fContext.mergeData), fKind(fContext.runKind)
    {
        fContext.mergeData = 1;
        fContext.runKind = RunKind::kSingle;
        fContext.status = 0;
    }
    ~SelectionMergeContext()
    {
        fContext.mergeData = fMergeData;
        fContext.runKind = fKind;
    }
    SelectionMergeContext(const SelectionMergeContext&) = delete;
    SelectionMergeContext& operator=(const SelectionMergeContext&) = delete;
    MergeRunContext& Context() const { return fContext; }

private:
    MergeRunContext& fContext;
    uint8_t fMergeData;
    RunKind fKind;
};

PullVisitorArguments SelectionVisitorArguments(const MergePassState& state, int32_t scope)
{
    PullVisitorArguments args(state);
    args.scope = scope;
    for (int i = 0; i < 3; ++i) args.answers[i] = &state.context.answerWords[i];
    return args;
}

// Merges the data into the selected page items, or into the selected text. The merge's failure, else 0.
int16_t UpdateSelectionWithData()
{
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    if (!selection) return 0;
    const ISelectionManager::Kind kind = selection->GetSelectionKind();
    if (kind != ISelectionManager::Kind::kLayout && kind != ISelectionManager::Kind::kText) return 0;

    SelectionMergeContext merge;
    MergeRunContext& context = merge.Context();
    const MergePassState state = MakeMergePassState(context);
    ORVSPullStoryCallback story(SelectionVisitorArguments(state, kFrameScopeAllItems));
    if (story.GetResult() != 0) return context.status;
    if (kind == ISelectionManager::Kind::kText) {
        UIDRef text;
        int32_t start = 0, length = 0;
        if (!selection->GetTextSelection(text, start, length) || length <= 0) return 0;
        int16_t abort = 0;
        (void)story.VisitStory(text, start, length, UIDRef(), &abort);
        return context.status;
    }
    // The selected page items are merged by the frame suite of the selection, item by item (MergePageItem).
    const int16_t failed = UpdateFramesWithData(selection.get(), std::make_unique<UIDList>(selection->GetLayoutSelection()), 1, 0);
    return failed != 0 ? failed : context.status;
}

}  // namespace

int16_t InitializePricingSession(const UIDRef* document)
{
    const UIDRef given = document ? *document : UIDRef();
    if (given.IsValid()) {
        InterfacePtr<IDocument> named(given, IID_IDOCUMENT);
        if (!named) return kPricingNoDocument;
    } else if (!GetFrontDocumentRef().IsValid()) {
        return kPricingNoDocument;
    }
    (void)SaveMergePrefs();
    GetPricingRunState().recordMode = kPricingRecordModeCurrent;
    MergeJobQueueState& queue = GetMergeJobQueueState();
    // The invalid reference stands for the front document when the run starts.
    queue.processDocument = given;
    MergeRunState& run = GetMergeRunState();
    run.pricingFirstPage = 0;
    run.pricingLastPage = 0;
    ResetRunStatistics(CurrentRunContext());
    SetSingleDocumentRun(queue.flags);
    run.pricingSessionState = kPricingSessionInitialised;
    return 0;
}

int16_t StartPricingSession()
{
    if (GetMergeJobQueueState().flags.processActive != 0) return kPricingRunActive;
    // The run on the document and with the settings the session's initialisation chose.
    Start(ProcessJobSpec{.confirmed = true, .prepared = true});
    GetMergeRunState().pricingSessionState = kPricingSessionStarted;
    return 0;
}

int16_t UpdatePricingSelection()
{
    SetSingleDocumentRun(GetMergeJobQueueState().flags);
    GetPricingRunState().recordMode = kPricingRecordModeCurrent;
    return UpdateSelectionWithData();
}

int16_t RunPricingProcessAction(int16_t status, PricingProcessTarget target)
{
    if (status != 0) return status;
    (void)SaveMergePrefs();
    GetPricingRunState().recordMode = kPricingRecordModeCurrent;
    ResetRunStatistics(CurrentRunContext());
    MergePrefsRecord& prefs = GetMergePrefs();
    if (target == PricingProcessTarget::kAsk) {
        // The process-document dialog that would ask is not carried.
        if (prefs.askProcessDocumentTarget != 0) return kMergeRunTypeNotAvailable;
        target = PricingProcessTarget::kFrontDocument;
    }
    // The batch runs the preprocessing script per document; the other targets run it for the front document.
    if (target != PricingProcessTarget::kBatch && RunMergePreprocessingScript() != 0) return 0;
    // The whole document.
    MergeRunState& run = GetMergeRunState();
    run.pricingFirstPage = 0;
    run.pricingLastPage = 0;
    switch (target) {
    case PricingProcessTarget::kBatch:
        // The batch-process dialog arms a batch run.
        (void)RunBatchProcessDialog();
        return 0;
    case PricingProcessTarget::kReportRun:
        // The report options dialog arms a process-document run with the report the user set.
        (void)RunProcessDocumentDialog();
        return 0;
    case PricingProcessTarget::kFrontDocument:
        // The single-document run on the front document, its confirmation as it is.
        Start(ProcessJobSpec{.applyPageRules = true, .marksBatch = false});
        return 0;
    case PricingProcessTarget::kLinkReport:
        return RunVarLinkReport();
    default:
        return kMergeRunTypeNotAvailable;
    }
}

namespace {

struct ProcessActionRow {
    uint32_t action;
    PricingProcessTarget target;
};
constexpr ProcessActionRow kProcessActions[] = {
    {kProcessDocumentAction, PricingProcessTarget::kAsk},
    {kCatalogUpdateDocumentAction, PricingProcessTarget::kFrontDocument},
    {kCatalogReportAction, PricingProcessTarget::kReportRun},
    {kCatalogBatchAction, PricingProcessTarget::kBatch},
    {kCatalogVariableLinkReportAction, PricingProcessTarget::kLinkReport},
};

const ProcessActionRow* FindProcessAction(uint32_t actionID)
{
    for (const ProcessActionRow& row : kProcessActions)
        if (row.action == actionID) return &row;
    return nullptr;
}

}  // namespace

bool PerformPricingProcessAction(uint32_t actionID)
{
    const ProcessActionRow* row = FindProcessAction(actionID);
    if (!row) return false;
    (void)RunUserAction([row](int16_t status) { return RunPricingProcessAction(status, row->target); });
    return true;
}

bool IsPricingProcessActionEnabled(uint32_t actionID)
{
    const ProcessActionRow* row = FindProcessAction(actionID);
    if (!row || GetMergeJobQueueState().flags.processActive != 0) return false;
    return row->target == PricingProcessTarget::kBatch || GetFrontDocumentRef().IsValid();
}
