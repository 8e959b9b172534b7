#include "main/document/SmallDocumentOps.h"
#include "main/jobs/MergeRun.h"

#include <algorithm>
#include <string>
#include <cstring>
#include <vector>

#include "host/base/StringTables.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/PluginDialogs.h"
#include "host/om/HostIDs.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/om/InterfacePtr.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileSelection.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/LinkValues.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/TranslationTables.h"
#include "main/document/AssetLists.h"
#include "main/document/ControlBoxes.h"
#include "main/merge/ControlBoxLookup.h"
#include "main/document/DocumentQueries.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/foundation/DataPreviewState.h"
#include "main/document/GroupMasterOps.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/ItemCommands.h"
#include "main/document/AssetLists.h"
#include "main/document/PlacedPictureRecords.h"
#include "main/document/PreflightCloneList.h"
#include "main/document/SpreadLayerTable.h"
#include "main/document/FontBoxEps.h"
#include "main/foundation/ProgressDialog.h"
#include "main/jobs/PreflightRuns.h"
#include "main/document/PlaceFileIntoFrame.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/document/PageItemCollections.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/MergeRunResult.h"
#include "main/foundation/RecordRanges.h"
#include "main/foundation/RequestMode.h"
#include "main/document/DocumentWalk.h"
#include "main/document/PageInfo.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/FirstOnLinks.h"
#include "main/merge/FrameMergeRun.h"
#include "main/merge/KeywordLinkValues.h"
#include "main/merge/LinkReportLists.h"
#include "main/merge/LinkValueLookup.h"
#include "main/merge/MergePassState.h"
#include "main/merge/ProofPasses.h"
#include "main/merge/ProofVisitors.h"
#include "main/jobs/LineTestScan.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/MergeSession.h"
#include "main/jobs/OutputDriverRuns.h"
#include "main/jobs/PageSetTables.h"
#include "main/jobs/PreviewRun.h"
#include "main/jobs/RecordCopies.h"
#include "main/jobs/RunResults.h"
#include "main/jobs/ScriptFolders.h"
#include "main/jobs/WorkingCopies.h"
#include "main/foundation/LineTestResults.h"
#include "main/jobs/JobRun.h"
#include "main/jobs/MergeLists.h"
#include "main/jobs/PricingRun.h"
#include "main/jobs/TarrowSort.h"

namespace {

void Notify(const RunContext& ctx, int16_t status)
{
    const MergeRunJobState& job = ctx.job;
    if (!job.stepObserver) return;
    const MergeRunState& run = ctx.run;
    job.stepObserver(MergeRunStep{run.runPhase, run.range.DoneUnits, run.range.TotalUnits, status});
}

bool Ask(const std::function<bool()>& dialog) { return !dialog || dialog(); }

// A dialog of the start: opened only when the start asks for dialogs and the dialog is installed.
bool AskWhenShown(bool showDialog, const std::function<bool()>& dialog) { return !showDialog || Ask(dialog); }

// The run state of a new run: what a start resets before it checks anything.
void ResetRunForStart(RunContext& ctx, bool clearList)
{
    MergeRunState& run = ctx.run;
    run.progressPercent = 0;
    run.cancelRequest = 0;
    run.pageSetsOmitted = run.pageSetsPrinted = run.pagesOmittedByRule = 0;
    run.copiesPerPageSet.clear();
    RunResultListsState& results = ctx.results;
    (void)ClearMissingFontList(results);
    (void)ClearMissingPictureList(results);
    (void)ClearOversetBoxList(results);
    results.errorList.clear();
    ClearReportedConditionCodes(results);
    ResetOversetCounters(results);
    SetMergeResultCode(0);
    if (clearList) ctx.records.list.clear();
    MergeRunContext& context = ctx.links;
    context.skippedLinks = context.emptyLinkData = context.linkLookupFailures = 0;
    context.oversetItems.clear();
    context.missingDataChoice = MissingDataAnswer::kNotAsked;
    ClearKeywordLinkValues();
    // The run resolves its assets afresh: a file that was missing before may be there now.
    ClearAssetFileList();
    MergeRunJobState& job = ctx.job;
    job.runFinishedFlag = 1;
    job.stopFlag = 0;
    job.mergedSets = job.usedRecords = 0;
    job.reportPassCounter = 0;
    job.oversetReportShown = 0;
    job.fileNameControlFrame = job.copiesControlFrame = UIDRef();
    job.controlBoxFound = 0;
    job.duplicationByList = 0;
    job.leftOutPages.clear();
    ResetDriverPassValues(ctx);
    ClearPlacedPictureRecords();
    SetPictureReuseSwitch(ctx, 0);
    ctx.rules.mergeJobKind = 2;
    // The asset rows a scripted preflight kept for its script go with the next run.
    (void)EndAssetCollection(0);
}

// The run's reader of a link's number in a record (copies and duplication counts): the link's value at the run
// position through the run's definition and data source; a value the record does not hold counts as missing.
LinkNumberReader RunLinkReader(const RunContext& ctx, const PMString& linkName)
{
    const MergeRunJobState& job = ctx.job;
    if (linkName.IsEmpty() || !job.definition || !job.session) return {};
    RecordDefinition* definition = job.definition;
    DataSourceSession* session = job.session;
    return [definition, session, linkName](int32_t position, int32_t* number, bool* missing) -> int16_t {
        int16_t resultCode = kLinkValueFound;
        const int16_t read = GetLinkValueAsNumber(definition, session, linkName, position, 0, number, &resultCode);
        *missing = resultCode == kLinkValueNoData;
        return read;
    };
}

// A companion's answer that says nobody answered.
bool CompanionIsAbsent(uint16_t answer) { return answer == static_cast<uint16_t>(kMergeRunAbsent); }

// Copies per record set and record duplication, after the range is fixed. With duplication on, a copies control
// frame refuses the run (the two exclude each other), the duplication choice is asked for (or taken from the
// preferences) and the run's list repeats its records, except for an output run of one record per set, which
// hands the duplicates to the driver as copies. An output run with a copies control frame reads its copies from
// the frame. False when the run ends (cancelled or refused; the alert was shown). The type is the start's row.
bool ApplyCopiesAndDuplication(RunContext& ctx, const RunTypeRow& type, bool showDialog)
{
    MergeRunJobState& job = ctx.job;
    const MergeRunState& run = ctx.run;
    int32_t count = 1;
    PMString link;
    if (ctx.prefs.recordDuplicationOn != 0) {
        if (job.copiesControlFrame.IsValid()) {
            ShowErrorAlertByKey(kDuplicationAndCopiesFrameKey);
            return false;
        }
        GetStoredDuplicationChoice(ctx.prefs, &count, &link);
        if (type.duplicates && showDialog && job.dialogs.duplicationDialog &&
            !job.dialogs.duplicationDialog(&count, &link))
            return false;
        if (run.recordsPerStep <= 1 && type.outputCopies) job.duplicationByList = 1;
        else if (ExpandRecordDuplication(ctx, count, link, RunLinkReader(ctx, link)) != 0) return false;
    }
    if (!type.outputCopies || (!job.copiesControlFrame.IsValid() && !job.duplicationByList)) return true;
    int32_t copies = 1;
    PMString copiesLink;
    int32_t sequence = 1;
    if (job.duplicationByList) {
        copies = count;
        copiesLink = link;
    } else if (ReadControlFrameCopies(job.copiesControlFrame, &copies, &copiesLink, &sequence) != 0) {
        return false;
    }
    return ExpandRecordCopies(ctx, run.range.MergeMethod, copies, copiesLink, sequence,
                              RunLinkReader(ctx, copiesLink), job.duplicationByList != 0) == 0;
}

// The document must hold what the pass order merges; answers the message number, or 0.
int16_t MissingLinksMessage(PassOrder passOrder, const DocumentMergeParams& params)
{
    if (passOrder == PassOrder::kTextAndFrames && params.totalLinkCount == 0) return kNoVariableLinksMessage;
    if (passOrder == PassOrder::kFramesOnly && params.frameLinkCount == 0) return kNoFrameLinksMessage;
    if (passOrder == PassOrder::kTextOnly && params.textLinkCount == 0) return kNoTextLinksMessage;
    return 0;
}

PassOrder RunPassOrder(const RunContext& ctx) { return GetPassOrder(ctx.prefs); }

void SavePlaceSettings(RunContext& ctx)
{
    MergeRunJobState& job = ctx.job;
    PDFPlacePreferences place;
    GetPDFPlacePreferences(place);
    job.savedCropKind = place.cropKind;
    job.savedTransparentBackground = place.transparentBackground;
    job.savedPlacePage = place.page;
    job.placeSettingsSaved = 1;
    const MergePrefsRecord& prefs = ctx.prefs;
    const PDFCropKind crop = PDFCropKindFromNumber(prefs.pdfCropOption.Get());
    if (crop == PDFCropKind::kNone) return;
    place.cropKind = crop;
    place.transparentBackground = prefs.pdfTransparentBackground.Get();
    SetPDFPlacePreferences(place);
}

void RestorePlaceSettings(RunContext& ctx)
{
    MergeRunJobState& job = ctx.job;
    if (!job.placeSettingsSaved) return;
    PDFPlacePreferences place;
    place.page = job.savedPlacePage;
    place.cropKind = job.savedCropKind;
    place.transparentBackground = job.savedTransparentBackground;
    SetPDFPlacePreferences(place);
    job.placeSettingsSaved = 0;
}

// The command sequence of the run's merging: one undo step named after the job type.
void BeginRunSequence(RunContext& ctx)
{
    ICommandSequence*& sequence = ctx.job.sequence;
    if (sequence) return;
    sequence = CmdUtils::BeginCommandSequence();
    PMString name;
    GetMergeResultsStepName(ctx.type, name);
    if (sequence && !name.IsEmpty()) sequence->SetName(name);
}

void EndRunSequence(RunContext& ctx)
{
    ICommandSequence*& sequence = ctx.job.sequence;
    if (!sequence) return;
    CmdUtils::EndCommandSequence(sequence);
    sequence = nullptr;
}

// The records of no-data slots the page sets used, summed over the sets.
int32_t CountNoDataRecordsUsed(const RunContext& ctx)
{
    std::vector<const std::vector<int32_t>*> arrays;
    for (const PageSetEntry& set : ctx.pageSets.live.pageSets) arrays.push_back(&set.beyondRangeRecords);
    return CountJobRecordsUsed(arrays, -1);
}

// The overset frames the passes recorded since the set began, each frame once (a second round for first-on
// links meets the stories again).
std::vector<OversetEntry> SetOversetEntries(const RunContext& ctx, size_t oversetBefore)
{
    const std::vector<OversetEntry>& items = ctx.links.oversetItems;
    std::vector<OversetEntry> entries;
    for (size_t i = oversetBefore; i < items.size(); ++i) {
        const bool seen = std::any_of(entries.begin(), entries.end(),
                                      [&](const OversetEntry& e) { return e.item == items[i].item; });
        if (!seen) entries.push_back(items[i]);
    }
    return entries;
}

// What the passes met on the set's pages: the missing and damaged files and the overset text frames, counted on
// the page sets of their built pages and listed in the run's problem lists (a frame listed as overset once).
void RecordSetProblems(const RunContext& ctx, size_t missingBefore, size_t oversetBefore)
{
    FrameMergeRunState& frames = ctx.frames;
    for (const auto& [page, counts] : frames.pageAssetResults) {
        for (int32_t i = 0; i < counts.missing; ++i) (void)CountPageSetMissing(ctx, page, 0);
        for (int32_t i = 0; i < counts.damaged; ++i) (void)CountPageSetDamaged(ctx, page, 0);
    }
    frames.pageAssetResults.clear();
    frames.perPageAssetResults = 0;
    for (size_t i = missingBefore; i < frames.missingAssets.size(); ++i) {
        const FrameMergeRunState::MissingAsset& asset = frames.missingAssets[i];
        PMString value;
        value.SetCString(asset.value);
        const std::string text = value.GetPlatformString();
        (void)AddMissingPicture(ctx.results, asset.item, asset.record, reinterpret_cast<const uint8_t*>(text.data()),
                                static_cast<int32_t>(text.size()));
    }
    RunResultListsState& results = ctx.results;
    for (const OversetEntry& entry : SetOversetEntries(ctx, oversetBefore)) {
        if (entry.pageSlot >= 0) (void)CountPageSetOverset(ctx, entry.pageSlot, 0);
        const bool listed = std::any_of(results.oversetBoxes.begin(), results.oversetBoxes.end(),
                                        [&](const ResultItemEntry& box) { return box.item == entry.item; });
        if (!listed) (void)AddOversetBox(results, entry.item, entry.recordIndex);
    }
}

// The control-box pass: every built page's copy of the template's copies box becomes its page set's copies
// frame, which the output drivers read (request 547).
void RecordPageSetControlFrames(const RunContext& ctx, const UIDRef& document)
{
    if (!ctx.job.copiesControlFrame.IsValid()) return;
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    IDataBase* db = document.GetDataBase();
    const int32_t builtPages = static_cast<int32_t>(ctx.pageSets.live.builtPages.size());
    if (!spreads || !db) return;
    for (int32_t page = 0; page < builtPages; ++page) {
        int32_t spreadIndex = -1, indexInSpread = -1;
        if (GetPageSpreadPosition(document, page, &spreadIndex, &indexInSpread) != 1) break;
        InterfacePtr<ISpread> spread(UIDRef(db, spreads->GetNthSpreadUID(spreadIndex)), IID_ISPREAD);
        if (!spread) continue;
        UIDList items(db);
        spread->GetItemsOnPage(indexInSpread, items);
        for (UID item : items) {
            int32_t kind = -1;
            const UIDRef frame(db, item);
            if (GetNumberingFrameKind(frame, &kind) != 0 && kind == kCopiesControlBox)
                (void)SetPageSetControlFrame(ctx, page, frame, 0, 0);
        }
    }
}

}  // namespace

void PublishPageSetRecords(RunContext& ctx)
{
    MergeRunContext& context = ctx.links;
    const auto& pages = ctx.pageSets.live.builtPages;
    context.slotRecords.resize(pages.size());
    for (size_t i = 0; i < pages.size(); ++i)
        context.slotRecords[i] = GetBuiltPageRecordNumber(ctx, static_cast<int32_t>(i));
    const int32_t sequences = std::max(ctx.range.RecordsPerSet, 1);
    context.stepFirstRecords.resize(static_cast<size_t>(sequences));
    for (int32_t n = 1; n <= sequences; ++n)
        context.stepFirstRecords[static_cast<size_t>(n - 1)] = GetStackFirstRecordOfStep(ctx, n);
    context.slotsUsed.clear();
    context.pagesPerRecord = ctx.run.pagesPerRecord;
    context.recordSlotUse = &UsePageSetRecordSlot;
}

// ---- Operations

namespace {
// The one place the run's context is made from the plug-in's state: over the snapshot once the start has taken it,
// over the plug-in's own preferences for the plug-in's context.
RunContext BuildRunContext(MergeRunJobState& job, std::shared_ptr<const MergePrefsRecord> snapshot)
{
    MergeRunState& run = GetMergeRunState();
    MergePrefsRecord& stored = GetMergePrefs();
    const MergePrefsRecord& prefs = snapshot ? *snapshot : stored;
    return RunContext{.run = run,
                      .range = run.range,
                      .job = job,
                      .links = GetMergeRunContext(),
                      .pageSets = GetPageSetTablesState(),
                      .prefs = prefs,
                      .type = GetMergeResult(prefs),
                      .storedPrefs = stored,
                      .records = GetRunRecordRange(),
                      .queue = GetMergeJobQueueState(),
                      .engine = GetEngineGlobals(),
                      .results = GetRunResultListsState(),
                      .frames = GetFrameMergeRunState(),
                      .firstOn = GetFirstOnState(),
                      .driver = GetOutputDriverRunState(),
                      .preflight = GetPreflightRunState(),
                      .workingCopies = GetWorkingCopyState(),
                      .mergeSession = GetMergeSessionState(),
                      .rules = GetRulesCompanionState(),
                      .requestMode = GetRequestModeState(),
                      .groupMasters = GetGroupMasterOpsState(),
                      .preview = GetDataPreviewState(),
                      .lineTests = GetLineTestState(),
                      .keywordLinks = GetKeywordLinkState(),
                      .preflightLists = GetPreflightListsState(),
                      .jobRun = GetJobRunState(),
                      .definitions = GetRecordDefinitionState(),
                      .documentDefinition = GetDocumentDefinitionState(),
                      .prefsState = GetMergePrefsState(),
                      .scriptFolders = GetScriptFolderState(),
                      .tarrowSort = GetTarrowSortState(),
                      .lists = GetMergeListsState(),
                      .pricing = GetPricingRunState(),
                      .translationTables = GetTranslationTableState(),
                      .spreadLayers = GetSpreadLayerTableState(),
                      .fontBox = GetFontBoxState(),
                      .documentPasses = GetDocumentPassState(),
                      .linkReports = GetLinkReportListState(),
                      .proof = GetProofState(),
                      .walk = GetDocumentWalkState(),
                      .snapshot = std::move(snapshot)};
}
}  // namespace

MergePassState PassStateOf(RunContext& ctx)
{
    return MergePassState{ctx.links,         ctx.prefsState.productMode, ctx.frames,   ctx.firstOn,
                          ctx.linkReports,   ctx.proof,                  ctx.walk,     ctx.preflightLists,
                          ctx.documentPasses, ctx.spreadLayers,          ctx.engine.bus};
}

RunContext& OpenRunContext()
{
    MergeRunJobState& job = GetMergeRunJobState();
    job.context = std::make_shared<RunContext>(BuildRunContext(job, job.preferences));
    return *job.context;
}

RunContext& CurrentRunContext()
{
    MergeRunJobState& job = GetMergeRunJobState();
    if (job.context) return *job.context;
    // The plug-in's context names the parts of the plug-in's state, which stay where they are for the plug-in's
    // life (a reset clears them in place), so it is made once; only its job type is a value, read again from the
    // preferences each time it is handed out.
    static RunContext plugInContext = BuildRunContext(job, nullptr);
    plugInContext.type = GetMergeResult(plugInContext.prefs);
    return plugInContext;
}

std::shared_ptr<RunContext> HoldRunContext()
{
    RunContext& ctx = CurrentRunContext();
    const std::shared_ptr<RunContext>& run = GetMergeRunJobState().context;
    // The plug-in's own context lasts as long as the plug-in: the hold owns nothing.
    return run ? run : std::shared_ptr<RunContext>(std::shared_ptr<RunContext>(), &ctx);
}

RunContext& StartContext()
{
    MergeRunJobState& job = GetMergeRunJobState();
    job.preferences.reset();
    job.context.reset();
    return CurrentRunContext();
}

int16_t SetUpRunRecordArithmetic(MergeMethod method, int32_t first, int32_t last, int32_t recordsToRun,
                                 int32_t recordsPerStep)
{
    return SetUpMergeRange(method, first, last, recordsToRun, recordsPerStep);
}

void SetMergeStateChanged() { CurrentRunContext().job.runFinishedFlag = 1; }

namespace {

// The report dialog of a report run, modal: it has closed when this returns, and its closing let the run end.
// Without the dialog (a headless host) the run ends all the same.
void OpenVarLinkReportDialog(RunContext& ctx)
{
    MergeRunJobState& job = ctx.job;
    if (job.dialogs.varLinkReportDialog) job.dialogs.varLinkReportDialog();
    job.runFinishedFlag = 1;
}

void OpenOversetReportDialog(RunContext& ctx)
{
    MergeRunJobState& job = ctx.job;
    if (job.showOversetReport) (void)job.showOversetReport(0);
    job.runFinishedFlag = 1;
}

}  // namespace

// The report lists the frames whose text did not fit, as the merge passes recorded them; the report's dialog
// belongs to the reports above this layer and is shown through the hook they install.
int16_t ShowOversetTextReport(RunContext& ctx, int16_t mode)
{
    MergeRunJobState& job = ctx.job;
    job.oversetReportShown = 1;
    if (job.reports.collectOversetReport) job.reports.collectOversetReport(GetFrontDocumentRef(), nullptr);
    const int16_t result = job.showOversetReport ? job.showOversetReport(mode) : 0;
    job.runFinishedFlag = 1;
    return result;
}

namespace {
// The run's preferences in the context the passes' visitors read, for as long as the passes of a set go on.
class PassPreferences {
public:
    PassPreferences(MergeRunContext& context, const MergePrefsRecord& prefs) : fContext(context)
    {
        fContext.preferences = &prefs;
    }
    ~PassPreferences() { fContext.preferences = nullptr; }
    PassPreferences(const PassPreferences&) = delete;
    PassPreferences& operator=(const PassPreferences&) = delete;

private:
    MergeRunContext& fContext;
};
}  // namespace

int16_t MergeOneRecordSet(RunContext& ctx, const UIDRef& document, PassOrder passOrder, bool mergeFlag,
                          int16_t passOption, int16_t* stopFlag, int16_t status)
{
    if (status != 0) return status;
    InterfacePtr<IDocument> resolved(document, IID_IDOCUMENT);
    if (!resolved) return 0;
    if (!mergeFlag) {
        AdvanceRunByPass(ctx.run, UnitsOfNextPassOf(ctx.run));
        return 0;
    }
    MergeRunState& run = ctx.run;
    const MergeRangeBlock& range = ctx.range;
    const MergeResult type = ctx.type;
    const bool lineTest = RunTypeOf(type).lineTest;
    int16_t localStop = 0;
    int16_t& stop = stopFlag ? *stopFlag : localStop;

    PublishPageSetRecords(ctx);
    MergeRunContext& context = ctx.links;
    context.mergeData = 1;
    context.runKind = lineTest ? RunKind::kLineTest : RunKind::kJob;
    const MergePrefsRecord& prefs = ctx.prefs;
    context.missingDataPrompts =
        range.MergesOpenDocument && prefs.askMissingFileOncePerRun != 0 && !(range.PreviewRun && prefs.missingFileQuestionSwitch != 0)
            ? 1
            : 0;

    // The set's own failure; the passes leave theirs in the run context's status word.
    int16_t setStatus = 0;
    const MergeRunJobState& job = ctx.job;
    if (ctx.queue.flags.applyPageRules && prefs.applyRulesToLinkValues != 0) {
        RecordDefinition* definition = FindCurrentRecordDefinition();
        if (!definition) setStatus = kNoCurrentRecordDefinition;
        if (definition && stopFlag) {
            const int16_t mode = lineTest ? 3 : 2;
            PageRulesPass rulesPass;
            rulesPass.mode = mode;
            rulesPass.definition = definition;
            rulesPass.session = job.session;
            rulesPass.flag = run.recordsPerPass > 1 ? 1 : 0;
            const int16_t rules = EvaluatePageRules(document, rulesPass);
            if (rules == kRulesStoppedMerge) stop |= 1;
        }
    }

    // The items the passes of this set place (grouped pictures, preflight copies): the walk visits them after the
    // document's own; placed groups the preflight marks are dissolved when the passes are done.
    UIDList placedItems(document.GetDataBase());
    UIDList* const deferredBefore = ctx.walk.deferredItems;
    ctx.walk.deferredItems = &placedItems;
    int16_t textResult = 0, frameResult = 0;
    FrameMergeRunState& frames = ctx.frames;
    // The problems of this set, counted on the page sets of their pages when the passes are done.
    frames.perPageAssetResults = ctx.pageSets.live.builtPages.empty() ? 0 : 1;
    frames.pageAssetResults.clear();
    const size_t missingBefore = frames.missingAssets.size();
    const size_t oversetBefore = context.oversetItems.size();
    // Without the definition the passes would only meet the failure: they are not run.
    if (stop == 0 && setStatus == 0) {
        // The passes of this set start with a clear status word; the first failure of a visitor stays in it.
        context.status = 0;
        const PassPreferences passPreferences(context, prefs);
        const MergePassState passState = PassStateOf(ctx);
        MergePassRun pass(passState);
        pass.jobType = type;
        pass.pageSetCount = std::max<int32_t>(static_cast<int32_t>(ctx.pageSets.live.pageSets.size()), 1);
        pass.definition = job.definition;
        pass.session = job.session;
        pass.fieldCount = job.fieldCount;
        pass.assetCollectionActive = IsAssetCollectionActive();
        uint8_t dataFile[256] = {};
        int16_t fieldCount = 0;
        const bool framesFirst = prefs.framesFirst != 0;
        const auto text = [&] {
            RunTextMergePass(document, pass, &fieldCount, dataFile, passOption, &textResult);
            if (textResult > 0) stop |= 1;
        };
        const auto pictures = [&] {
            RunPictureMergePass(document, pass, &fieldCount, dataFile, passOption, &frameResult);
            if (frameResult > 0) stop |= 1;
        };
        const auto passes = [&] {
            if (passOrder == PassOrder::kTextOnly) {
                text();
            } else if (passOrder == PassOrder::kFramesOnly) {
                pictures();
            } else if (framesFirst) {
                pictures();
                if (stop == 0) text();
            } else {
                text();
                if (stop == 0) pictures();
            }
        };
        // First-on links take their key from the first occurrence of another link on their page, as merged: the
        // first round merges every other link and counts them, a second round (only when there are any) merges
        // them with what the tracker finds on the merged pages.
        FirstOnLinkTracker tracker(document);
        FirstOnState& firstOn = ctx.firstOn;
        firstOn.tracker = &tracker;
        firstOn.pass = 0;
        firstOn.linkCount = 0;
        passes();
        if (stop == 0 && firstOn.linkCount > 0 && textResult >= 0 && frameResult >= 0) {
            firstOn.pass = 1;
            firstOn.linkCount = 0;
            passes();
        }
        firstOn = FirstOnState{};
    }
    UngroupPlacedGroups();
    placedItems.Clear();
    ctx.walk.deferredItems = deferredBefore;
    RecordSetProblems(ctx, missingBefore, oversetBefore);
    if (stop != 0) return 0;

    // After the passes: the overset frames counted on their built pages.
    std::vector<int32_t> oversetPages;
    for (const OversetEntry& entry : SetOversetEntries(ctx, oversetBefore))
        if (entry.pageSlot >= 0) oversetPages.push_back(entry.pageSlot);
    CountOversetFramesPerPage(ctx, oversetPages);
    RecordPageSetControlFrames(ctx, document);
    RefreshDocumentViews(document);

    if (setStatus != 0) return setStatus;
    const int16_t passStatus = context.status;
    if (passStatus != 0 || std::min(textResult, frameResult) < 0) return passStatus;
    AdvanceRunByPass(ctx.run, UnitsOfNextPassOf(ctx.run));
    return 0;
}

namespace {

// What one unit of each type merges: a record set through page rules and the passes (MergeOneRecordSet), the
// proof of the links, or a report's collection over the working document (one pass a run).
int16_t MergeRecordSetUnit(RunContext& ctx, int16_t* stopFlag, int16_t status)
{
    return MergeOneRecordSet(ctx, ctx.run.mergeDocument, RunPassOrder(ctx), true, 1, stopFlag, status);
}

// The proof passes over text and frames in the pass order; the frame labels show the key "1" only when the
// document's links use more than one sequence number.
int16_t ProofLinksUnit(RunContext& ctx, int16_t* stopFlag, int16_t status)
{
    if (status != 0) return status;
    const MergePassState passState = PassStateOf(ctx);
    SetProofShowKeyFromDocument(passState);
    MergePassRun pass(passState);
    pass.jobType = ctx.type;
    const ProofPassResult proofed =
        RunProofStepPasses(ctx.run.mergeDocument, pass, RunPassOrder(ctx), ctx.prefs.framesFirst != 0, stopFlag);
    return static_cast<int16_t>(proofed.status);
}

int16_t CollectVarLinkReportUnit(RunContext& ctx, int16_t* stopFlag, int16_t status)
{
    if (status != 0) return status;
    MergeRunJobState& job = ctx.job;
    if (job.reports.collectVarLinkReport)
        status = job.reports.collectVarLinkReport(ctx.run.mergeDocument, RunPassOrder(ctx), stopFlag, status);
    ++job.reportPassCounter;
    return status;
}

int16_t CollectOversetReportUnit(RunContext& ctx, int16_t* stopFlag, int16_t status)
{
    if (status != 0) return status;
    MergeRunJobState& job = ctx.job;
    if (job.reports.collectOversetReport) job.reports.collectOversetReport(ctx.run.mergeDocument, stopFlag);
    ++job.reportPassCounter;
    return status;
}

}  // namespace

int16_t MergeNextRecordSet(RunContext& ctx, int16_t* stopFlag, int16_t status)
{
    MergeRunState& run = ctx.run;
    if (!run.mergeDocument.IsValid()) return 0;
    MergeRunJobState& job = ctx.job;
    job.merging = 1;
    const RunTypeRow& type = RunTypeOf(ctx.type);
    if (type.mergeUnit) status = type.mergeUnit(ctx, stopFlag, status);
    job.merging = 0;
    return status;
}

int16_t MergePreflightRecordSets(RunContext& ctx, bool progress, int16_t status)
{
    if (status != 0) return status;
    MergeRunState& run = ctx.run;
    MergeRangeBlock& range = ctx.range;
    MergeRunJobState& job = ctx.job;
    if (range.DoneUnits == range.TotalUnits) return status;
    // The merge only finds out what the records need: everything it changes is rolled back at the end.
    ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    const uint8_t assetPassBefore = ctx.links.assetPass;
    ctx.links.assetPass = IsAssetCollectionActive() ? 1 : 0;
    // Variable groups are dissolved for the collection, so that each variable member places its own assets.
    if (ctx.links.assetPass != 0) UngroupVariableGroups(run.mergeDocument);
    const int32_t tenth = std::max<int32_t>(range.TotalUnits / 10, 1);
    while (range.DoneUnits != range.TotalUnits && status == 0 && job.stopFlag == 0) {
        const int32_t doneBefore = range.DoneUnits;
        status = PrepareWorkingCopy(ctx, status);
        status = MergeNextRecordSet(ctx, &job.stopFlag, status);
        job.mergedSets += run.recordsPerPass;
        job.usedRecords += CountNoDataRecordsUsed(ctx);
        if (status == 0) FlagPageSetsWithNoData(ctx, 0);
        status = FinishRecordSet(ctx, status);
        run.progressPercent =
            range.TotalUnits > 0 ? static_cast<int32_t>(int64_t{range.DoneUnits} * 100 / range.TotalUnits) : 100;
        if (progress && range.DoneUnits / tenth != doneBefore / tenth)
            UpdateMergeProgressDialogByKey(kMergeProgressMessageKey, static_cast<int16_t>(run.progressPercent), 1, 1, 0, 1);
        Notify(ctx, status);
        // A set that consumed nothing would repeat for ever.
        if (status == 0 && job.stopFlag == 0 && range.DoneUnits == doneBefore) job.stopFlag = 1;
    }
    ctx.links.assetPass = assetPassBefore;
    if (sequence) (void)CmdUtils::AbortCommandSequence(sequence);
    return status;
}

// ---- The phase steps

int16_t MergeRun::RunMergeJob(int16_t status, bool showDialog, const uint8_t* options, bool clearList)
{
    if (status != 0) return status;
    // A start works on the preferences themselves (its dialogs may change them) and leaves its snapshot, and the
    // run's context over it, for the run's steps when it has prepared the run.
    RunContext& ctx = StartContext();
    ResetRunForStart(ctx, clearList);
    MergeRunState& run = ctx.run;
    MergeRunJobState& job = ctx.job;
    MergePrefsRecord& prefs = ctx.storedPrefs;
    ProcessRunFlags& flags = ctx.queue.flags;
    // The job type as the start found it (its dialogs may change the preferences' one).
    const MergeResult jobType = ctx.type;
    const RunTypeRow& type = RunTypeOf(jobType);

    IDocument* front = GetFrontDocument();
    if (!front) {
        ShowErrorAlertByKey(kNoOpenDocumentMessageKey);
        return 0;
    }
    const UIDRef document = LayoutUtils::GetDocumentRef(::GetDataBase(front));
    run.mergeDocument = document;
    run.workingCopy = UIDRef();
    // Pages whose rules show or hide layers: a built document applies them to every page set, which the start
    // asks about. Parent-page rules need no question.
    run.pageRuleCount = CountPagesWithPageRuleActions(document);
    const int16_t collected = CollectDocumentMergeParams(document);
    if (collected != 0) return collected;
    const DocumentMergeParams& params = GetDocumentMergeParams();
    run.recordsPerStep = std::max(params.highestSequenceNumber, 1);
    ctx.pageSets.slotCount = run.recordsPerStep;

    if ((params.frameLinkCount > 0 || params.articleLinkCount > 0) && front->GetFile().IsEmpty()) {
        ShowErrorAlertByKey(kDocumentNotSavedMessageKey);
        return 0;
    }
    if (params.consecutiveNumberingUsed && !AskWhenShown(showDialog, job.dialogs.numberingDialog)) return 0;

    // Companions the document needs: each only a warning.
    if (params.linearBarcodesUsed && CompanionIsAbsent(PingLinearBarcodePlugIn()))
        ShowErrorAlertByKey(kNoLinearBarcodesWarningKey);
    if (params.matrixSymbolDataMisuse[0] != 0) {
        PMString names;
        MakePMStringFromPString(names, params.matrixSymbolDataMisuse, false);
        ShowErrorAlertTextWithParams(TranslateKey(kMatrixDataFunctionWarningKey), nullptr, &names, nullptr);
    }

    if (params.groupedPictureLinksPresent) {
        uint8_t states[4] = {};
        if (CompanionIsAbsent(GetGroupedPictureActionStates(&states[0], &states[1], &states[2], &states[3])))
            ShowErrorAlertByKey(kNoGroupedPicturesWarningKey);
    }
    if (CountHiddenSpreads(document) > 0) ShowErrorAlertByKey(kHiddenSpreadsWarningKey);

    // A preprocessing script that answers a stop, or that is there but cannot be run (the scripting plug-in
    // absent), ends the start here.
    if (const int16_t script = RunMergePreprocessingScript(); script != 0) return script;

    if (showDialog && Ask(job.dialogs.mergeDialog)) {
        flags.applyPageRules = 1;
        prefs.batch.runInProgress = 0;
        flags.batchRun = 0;
        flags.writeProcessReport = 0;
        flags.runConfirmed = 1;
    } else if (showDialog) {
        flags.runConfirmed = 0;
    }
    if (prefs.applyRulesToLinkValues == 0 && !AskYesNoByKey(kRulesDisabledWarningKey, true, kAlertQuestionIcon)) return 0;
    // The copy-fitting plug-in is there but switched off for the run while frames of the document would be fitted.
    ctx.engine.runFitFrameCount = CountFitFrames(document);
    if (prefs.companions.fitPluginPresent != 0 && prefs.copyFitDuringOutput == 0 &&
        ctx.engine.runFitFrameCount > 0 &&
        !AskYesNoByKey(kCopyFitDisabledWarningKey, true, kAlertQuestionIcon))
        return 0;
    if (!flags.runConfirmed) return 0;
    flags.runConfirmed = 0;

    if (!FindRunType(jobType)) {
        ShowErrorAlertByKey(kJobTypeNotAvailableKey);
        return kMergeRunTypeNotAvailable;
    }

    RecordDefinition* definition = FindCurrentRecordDefinition();
    if (!definition) return kNoCurrentRecordDefinition;
    MergeRangeBlock& range = run.range;
    range = MergeRangeBlock{};
    range.SkipCount = prefs.firstRecordHoldsFieldNames != 0 ? 1 : 0;
    range.MergeMethod = GetMergeMethod(prefs);
    // The reports need no data: they check the document's links against the definition, or its frames.
    if (!type.needsData) {
        job.preferences = std::make_shared<const MergePrefsRecord>(prefs);
        OpenRunContext();
        run.runPhase = RunPhase::kPrepared;
        return 0;
    }

    if (const int16_t message = MissingLinksMessage(RunPassOrder(ctx), params)) {
        ShowErrorAlert(nullptr, message);
        return 0;
    }
    // The template's control boxes; two of a kind, or one on the pasteboard that the user does not accept,
    // end the run here.
    int16_t boxesCancelled = 0;
    job.controlBoxFound =
        FindNumberingFrames(ctx.storedPrefs, document, &boxesCancelled, &job.fileNameControlFrame, &job.copiesControlFrame);
    if (boxesCancelled) return 0;

    status = RelinkDataFileFromFullPath(&definition, 0);
    if (status != 0) return status;
    if (!definition) return kNoCurrentRecordDefinition;
    // The Verify Data File dialog: its answer lets the acquisition ask about the data, or choose another file.
    bool verifyAnswer = false;
    bool chooseAnew = false;
    if ((options ? *options != 0 : prefs.verifyDataFile != 0) && showDialog && job.dialogs.verifyDataFileDialog) {
        if (!job.dialogs.verifyDataFileDialog(&chooseAnew)) return 0;
        verifyAnswer = true;
    }
    DataSourceSession* session = nullptr;
    AcquireResult result = AcquireResult::kReady;
    // The definition's own data file is the source it names; it is taken without a question when it is there.
    const std::string dataFile(definition->databaseFullPath,
                               strnlen(definition->databaseFullPath, sizeof definition->databaseFullPath));
    status = AcquireDataSource({.definition = definition, .ask = verifyAnswer, .chooseAnew = chooseAnew,
                                .session = &session, .resultCode = &result,
                                .suggestedDataFile = dataFile.empty() || chooseAnew ? nullptr : dataFile.c_str()}, 0);
    if (status != 0) return status;
    if (!session || !AcquireResultOpens(result))
        return !AcquireResultOpens(result) ? AcquireResultNumber(result) : kNoCurrentRecordDefinition;
    // The run keeps the definition that the update hands back, found again after it was stored.
    status = UpdateRecordDefinitionFromDataSource(&definition, session, 0);
    if (status != 0) return status;
    if (!definition) return kNoCurrentRecordDefinition;
    int32_t available = 0;
    status = GetRunRecordCounts(session, range.SkipCount, &range.RecordsToRun, &available, 0);
    if (status != 0) return status;
    // A set replaced while the run goes on (a script's DDF file) keeps the run's definition until the run ends.
    if (!job.definitionsHeld) {
        HoldRecordDefinitions();
        job.definitionsHeld = 1;
    }
    job.definition = definition;
    job.session = session;
    job.fieldCount = static_cast<int16_t>(std::min<int32_t>(CountFieldNames(definition), INT16_MAX));

    RunRecordRange& records = ctx.records;
    if (records.first == 0 && records.last == 0) {
        records.first = 1;
        records.last = range.RecordsToRun;
    }
    if (!records.list.empty()) {
        const int32_t firstIndex = records.first >= 1 && static_cast<size_t>(records.first) <= records.list.size()
                                       ? records.list[static_cast<size_t>(records.first - 1)]
                                       : INT32_MAX;
        if (firstIndex == INT32_MAX || int64_t{firstIndex} + 1 > available) return kRecordBeyondData;
        TrimRecordNumbersFrom(records.list, available);
        range.RecordsToRun = static_cast<int32_t>(records.list.size());
        records.last = range.RecordsToRun;
    } else {
        if (records.first > range.RecordsToRun) return kRecordBeyondData;
        if (records.last > range.RecordsToRun) records.last = range.RecordsToRun;
    }
    job.reportFirst = records.first;
    job.reportLast = records.last;

    if (type.translates &&
        (LoadSecondTranslationTable(definition->importTransTableOn ? definition->importTransTable : nullptr) != 0 ||
         LoadFirstTranslationTable(definition->exportTransTableOn ? definition->exportTransTable : nullptr) != 0))
        return kRunTranslationTableFailed;

    if (type.asksAboutPageRules && run.pageRuleCount > 0 &&
        !AskYesNoByKey(kBuildWithPageRulesWarningKey, true, kAlertQuestionIcon))
        return 0;
    if (!ApplyCopiesAndDuplication(ctx, type, showDialog)) return 0;
    if (prefs.labelSortFlag.Get() != 0) {
        // Label sort: the sheet the dialog (or a request) left in the preferences reorders the run's records.
        if (!AskWhenShown(showDialog, job.dialogs.labelSortDialog)) return 0;
        if (const int16_t sorted = ApplyLabelSort(ctx, RunLabelSortSheet(prefs))) return sorted;
    }
    RefreshKeywordLinkValues(document);

    job.preferences = std::make_shared<const MergePrefsRecord>(prefs);
    OpenRunContext();
    run.runPhase = RunPhase::kPrepared;
    return 0;
}

// ---- The run types: what each job type does in the phases

namespace {

// The output driver registered for the selected kind takes the run over at the next step (AdvanceMergeRun).
// Without one the run ends here and the user is told that no output was made: no driver of the kind, or only an
// entry that names no driver plug-in to send the run to.
int16_t PrepareOutputRun(RunContext& ctx, RunPreparation& preparation, int16_t status)
{
    MergeRunJobState& job = ctx.job;
    const MergePrefsRecord& prefs = ctx.prefs;
    ctx.range.FillWarning = preparation.fillWarning ? 1 : 0;
    const int32_t kind = prefs.selectedOutputKind.Get();
    OutputDriverRunState& driver = ctx.driver;
    driver.Reset();
    if (FindRegisteredOutputDriver(ctx.storedPrefs, kind) < 0) {
        ShowErrorAlertByKey(FindOutputDriverEntry(prefs, kind) < 0 ? kNoOutputDriverKey : kJobTypeNotAvailableKey);
        preparation.cancelled = true;
        ctx.run.mergeDocument = UIDRef();
    } else {
        driver.outputKind = kind;
        job.runFinishedFlag = 0;  // the driver says when the run has ended
    }
    return status;
}

int16_t PrepareBuildRun(RunContext& ctx, RunPreparation& preparation, int16_t status)
{
    // The pages that no parent-page rule gives a master take their master items over as their own, so that every
    // page set merges its own copies of them.
    if (status == 0) (void)DetachPagesFromMasters(ctx.run.mergeDocument, ctx.type);
    ctx.range.FillWarning = preparation.fillWarning ? 1 : 0;
    if (ctx.prefs.oversetReportOn != 0) ctx.job.runFinishedFlag = 0;
    return status;
}

int16_t PreparePreflightRun(RunContext& ctx, RunPreparation&, int16_t status)
{
    int16_t outOfMemory = 0;
    ClearAssetFileList();
    ClearPreflightAssetLists();
    status = StartAssetCollection(outOfMemory, status);
    ctx.preflight.reportShown = 0;
    // One record set a pass: each set merges into the document's own pages.
    ctx.run.recordsPerPass = 1;
    // A document without variable frames, article links or grouped pictures places no assets.
    const DocumentMergeParams& params = GetDocumentMergeParams();
    if (params.frameLinkCount == 0 && params.articleLinkCount == 0 && !params.groupedPictureLinksPresent)
        ctx.range.TotalUnits = 0;
    return status;
}

int16_t PrepareMergeCurrentRun(RunContext& ctx, RunPreparation& preparation, int16_t status)
{
    MergeRangeBlock& range = ctx.range;
    range.MergesOpenDocument = 1;
    ctx.run.recordsPerPass = 1;
    if (preparation.method == MergeMethod::kStepBy) {
        range.TotalUnits = range.RecordsPerSet;
        range.FillWarning = preparation.fillWarning ? 1 : 0;
    } else {
        range.TotalUnits = 1;
    }
    if (ctx.prefs.oversetReportOn != 0) ctx.job.runFinishedFlag = 0;
    return status;
}

int16_t PreparePreview(RunContext& ctx, RunPreparation& preparation, int16_t status)
{
    preparation.cancelled = PreparePreviewRun(ctx) != 0;
    return status;
}

// One proof of the document, in AdvanceMergeRun.
int16_t PrepareProofRun(RunContext& ctx, RunPreparation&, int16_t status)
{
    ctx.run.recordsPerPass = 0;
    ctx.range.TotalUnits = 0;
    return status;
}

// The run waits for the report's dialog to close.
int16_t PrepareReportRun(RunContext& ctx, RunPreparation&, int16_t status)
{
    ctx.run.recordsPerPass = 0;
    ctx.range.TotalUnits = 0;
    ctx.job.runFinishedFlag = 0;
    return status;
}

// The scan finds each link's record; the run then merges once, each link taking its own record.
int16_t PrepareLineTest(RunContext& ctx, const RunPreparation& preparation, bool longest, int16_t status,
                        bool* cancelled)
{
    MergeRunJobState& job = ctx.job;
    MergeRangeBlock& range = ctx.range;
    const RunRecordRange& records = preparation.records;
    int16_t scanCancelled = 0;
    LineTestRun test;
    test.definition = job.definition;
    test.session = job.session;
    int16_t encoding = 0;
    test.utf8 = GetDataEncoding(job.definition, job.session, &encoding) == 0 && encoding == 1 ? 1 : 0;
    test.firstRecord = range.SkipCount + records.first - 1;
    test.recordCount = records.last - records.first + 1;
    test.longest = longest;
    test.cancelled = &scanCancelled;
    status = RunLineTest(ctx, test, status);
    *cancelled = scanCancelled != 0;
    range.TotalUnits = 1;
    ctx.run.recordsPerPass = 1;
    job.runFinishedFlag = 0;
    return status;
}

int16_t PrepareShortestLineTest(RunContext& ctx, RunPreparation& preparation, int16_t status)
{
    return PrepareLineTest(ctx, preparation, false, status, &preparation.cancelled);
}

int16_t PrepareLongestLineTest(RunContext& ctx, RunPreparation& preparation, int16_t status)
{
    return PrepareLineTest(ctx, preparation, true, status, &preparation.cancelled);
}

// An output run: the first step starts it in the driver (306); every later step asks the driver whether it still
// runs (307) until it says it does not. The run's document is no longer Lumenfield's once the start went out: the
// driver works on its own copy of it.
int16_t AdvanceOutputRun(RunContext& ctx, int16_t status)
{
    MergeRunJobState& job = ctx.job;
    OutputDriverRunState& driver = ctx.driver;
    if (!driver.started) {
        driver.started = true;
        driver.startStatus = StartOutputRun(ctx, driver.outputKind);
        ctx.run.mergeDocument = UIDRef();
        // A driver that is no longer there cannot have started anything; one that refused the start said why.
        if (driver.startStatus == -1) ShowErrorAlertByKey(kNoOutputDriverKey);
        if (driver.startStatus != 0) {
            job.runFinishedFlag = 1;
            return status;
        }
    }
    driver.active = PollOutputRun(ctx, driver.outputKind);
    if (!driver.active) job.runFinishedFlag = 1;
    return status;
}

// Every record set of the run in this tick, in one undo step named after the run; a build removes the pages of
// page sets that received no record of the range after each set.
int16_t MergeRunRecordSets(RunContext& ctx, bool removeEmptyPages, int16_t status)
{
    MergeRunState& run = ctx.run;
    MergeRunJobState& job = ctx.job;
    MergeRangeBlock& range = ctx.range;
    if (range.DoneUnits != range.TotalUnits && status == 0) BeginRunSequence(ctx);
    while (range.DoneUnits != range.TotalUnits && status == 0 && job.stopFlag == 0) {
        const int32_t doneBefore = range.DoneUnits;
        status = PrepareWorkingCopy(ctx, status);
        status = MergeNextRecordSet(ctx, &job.stopFlag, status);
        if (removeEmptyPages) status = RemoveEmptyPageSetPages(ctx, run.mergeDocument, status);
        job.mergedSets += run.recordsPerPass;
        job.usedRecords += CountNoDataRecordsUsed(ctx);
        if (status == 0) FlagPageSetsWithNoData(ctx, 0);
        status = FinishRecordSet(ctx, status);
        run.progressPercent =
            range.TotalUnits > 0 ? static_cast<int32_t>(int64_t{range.DoneUnits} * 100 / range.TotalUnits) : 100;
        Notify(ctx, status);
        // A set that consumed nothing would repeat for ever.
        if (status == 0 && job.stopFlag == 0 && range.DoneUnits == doneBefore) job.stopFlag = 1;
    }
    EndRunSequence(ctx);
    return status;
}

// After a build or a merge into the document, the overset report when the preferences ask for it.
void ShowOversetReportAfterMerge(RunContext& ctx)
{
    if (ctx.prefs.oversetReportOn != 0 && !ctx.job.oversetReportShown) ShowOversetTextReport(ctx, 0);
}

int16_t AdvanceBuildRun(RunContext& ctx, int16_t status)
{
    status = MergeRunRecordSets(ctx, true, status);
    ShowOversetReportAfterMerge(ctx);
    return status;
}

int16_t AdvanceMergeCurrentRun(RunContext& ctx, int16_t status)
{
    status = MergeRunRecordSets(ctx, false, status);
    ShowOversetReportAfterMerge(ctx);
    return status;
}

// The records found are shown with the overset report, once; closing it ends the run.
int16_t AdvanceLineTest(RunContext& ctx, int16_t status)
{
    status = MergeRunRecordSets(ctx, false, status);
    if (!ctx.job.oversetReportShown) ShowOversetTextReport(ctx, 1);
    ctx.job.runFinishedFlag = 1;
    return status;
}

int16_t AdvancePreflightRun(RunContext& ctx, int16_t status)
{
    MergeRunState& run = ctx.run;
    MergeRunJobState& job = ctx.job;
    MergeRangeBlock& range = ctx.range;
    status = MergePreflightRecordSets(ctx, false, status);
    PreflightRunState& preflight = ctx.preflight;
    if (range.DoneUnits == range.TotalUnits && job.stopFlag == 0 && status == 0 && preflight.reportShown == 0) {
        if (run.mergeSessionState != 0) {
            StorePreflightResults(ctx);
        } else if (job.dialogs.preflightReportDialog) {
            preflight.workingDocument = run.mergeDocument;
            (void)job.dialogs.preflightReportDialog(false);
            preflight.workingDocument = UIDRef();
        }
        preflight.reportShown = 1;
    }
    job.runFinishedFlag = 1;
    return status;
}

// One proof of the document, one undo step named after the run.
int16_t AdvanceProofRun(RunContext& ctx, int16_t status)
{
    if (status == 0) {
        BeginRunSequence(ctx);
        status = MergeNextRecordSet(ctx, &ctx.job.stopFlag, status);
        EndRunSequence(ctx);
        Notify(ctx, status);
    }
    return status;
}

// One collection, then the report's dialog; the dialog ends the run when it closes.
int16_t AdvanceLinkReportRun(RunContext& ctx, int16_t status)
{
    MergeRunJobState& job = ctx.job;
    if (job.reportPassCounter == 0 && status == 0) {
        // The list shows this run's collection only (a report collected earlier is not added to).
        if (job.reports.clearVarLinkReport) job.reports.clearVarLinkReport();
        status = MergeNextRecordSet(ctx, &job.stopFlag, status);
        if (status == 0 && job.stopFlag == 0) OpenVarLinkReportDialog(ctx);
    }
    return status;
}

int16_t AdvanceOversetReportRun(RunContext& ctx, int16_t status)
{
    MergeRunJobState& job = ctx.job;
    if (job.reportPassCounter == 0 && status == 0) {
        status = MergeNextRecordSet(ctx, &job.stopFlag, status);
        if (status == 0 && job.stopFlag == 0) OpenOversetReportDialog(ctx);
    }
    return status;
}

// The window merges the records the user looks at; the run only waits for it to close. A window that went
// without telling the run ends it all the same.
int16_t AdvancePreviewRun(RunContext& ctx, int16_t status)
{
    if (!IsPreviewWindowOpen()) ctx.job.runFinishedFlag = 1;
    return status;
}

// What a run that merged records resets at its end.
int16_t FinishMergingRun(RunContext& ctx, int16_t status)
{
    MergeRangeBlock& range = ctx.range;
    if (range.NoDataInSet && range.FillWarning) ShowErrorAlert(nullptr, kUnfilledSetsMessage);
    ctx.run.mergeDocument = UIDRef();
    range.FillWarning = range.NoDataInSet = range.PreviewRun = range.MergesOpenDocument = 0;
    range.TotalUnits = range.DoneUnits = 0;
    ctx.links.missingDataChoice = MissingDataAnswer::kNotAsked;
    ctx.links.missingDataPrompts = 0;
    ctx.links.runKind = RunKind::kNone;
    ctx.links.recordSlotUse = nullptr;
    ctx.workingCopies.savedWorkingCopy = 0;
    ctx.job.previewMergedPosition = -1;
    // What the run prepared or recorded of its pictures: the preflight's lists (read for an output run by its
    // check and clone pass) and the placements that the picture reuse matched against.
    ClearPreflightAssetLists();
    ClearPlacedPictureRecords();
    SetPictureReuseSwitch(ctx, 0);
    return status;
}

// A preview that ends otherwise than by its window (a failure) closes the window.
int16_t FinishPreviewRun(RunContext& ctx, int16_t status)
{
    if (IsPreviewWindowOpen()) CloseDataPreview();
    return FinishMergingRun(ctx, status);
}

int16_t FinishLineTest(RunContext& ctx, int16_t status)
{
    ClearLineTestResults();
    return FinishMergingRun(ctx, status);
}

// The preflight's lists go; a run that a script started keeps its asset rows for the script to read (request
// 1241) until the next run starts.
int16_t FinishPreflightRun(RunContext& ctx, int16_t status)
{
    status = FinishMergingRun(ctx, status);
    ClearPreflightAssetLists();
    if (ctx.run.mergeSessionState == 0) status = EndAssetCollection(status);
    // A script's preflight gives the job type back that the session had before it.
    else SetMergeResult(ctx.storedPrefs, ctx.mergeSession.resultBeforePreflight);
    return status;
}

int16_t FinishLinkReportRun(RunContext& ctx, int16_t status)
{
    ctx.run.mergeDocument = UIDRef();
    if (ctx.job.reports.clearVarLinkReport) ctx.job.reports.clearVarLinkReport();
    return status;
}

int16_t FinishOversetReportRun(RunContext& ctx, int16_t status)
{
    ctx.run.mergeDocument = UIDRef();
    if (ctx.job.reports.clearOversetReport) ctx.job.reports.clearOversetReport();
    return status;
}

// The run types, one row each, in ascending order of their numbers. A number without a row is refused at the
// start as a type that is not available.
constexpr RunTypeRow kRunTypes[] = {
    // Output through the selected driver.
    {.type = MergeResult::kOutputRun, .duplicates = true, .outputCopies = true, .progressFromDriver = true,
     .prepare = PrepareOutputRun, .advance = AdvanceOutputRun, .mergeUnit = MergeRecordSetUnit,
     .finish = FinishMergingRun},
    // The page sets of every record set built into the working document.
    {.type = MergeResult::kBuildDocument, .duplicates = true, .asksAboutPageRules = true,
     .prepare = PrepareBuildRun, .advance = AdvanceBuildRun, .mergeUnit = MergeRecordSetUnit,
     .finish = FinishMergingRun},
    // One record set merged into the document's own pages.
    {.type = MergeResult::kMergeCurrentDocument, .prepare = PrepareMergeCurrentRun,
     .advance = AdvanceMergeCurrentRun, .mergeUnit = MergeRecordSetUnit, .finish = FinishMergingRun},
    // The data preview: the window merges, the run waits for it to close.
    {.type = MergeResult::kPreview, .duplicates = true, .reactivatesDefinition = true, .prepare = PreparePreview,
     .advance = AdvancePreviewRun, .mergeUnit = MergeRecordSetUnit, .finish = FinishPreviewRun},
    // The links proofed once, without the translation tables.
    {.type = MergeResult::kProofLinks, .translates = false, .prepare = PrepareProofRun, .advance = AdvanceProofRun,
     .mergeUnit = ProofLinksUnit, .finish = FinishMergingRun},
    // The variable-link report: no data, one collection, the report's dialog.
    {.type = MergeResult::kLinkReport, .needsData = false, .prepare = PrepareReportRun,
     .advance = AdvanceLinkReportRun, .mergeUnit = CollectVarLinkReportUnit, .finish = FinishLinkReportRun},
    {.type = MergeResult::kShortestLineTest, .lineTest = true, .prepare = PrepareShortestLineTest,
     .advance = AdvanceLineTest, .mergeUnit = MergeRecordSetUnit, .finish = FinishLineTest},
    {.type = MergeResult::kLongestLineTest, .lineTest = true, .prepare = PrepareLongestLineTest,
     .advance = AdvanceLineTest, .mergeUnit = MergeRecordSetUnit, .finish = FinishLineTest},
    // The record sets merged while the assets are collected, rolled back, then the report.
    {.type = MergeResult::kPreflightReport, .duplicates = true, .prepare = PreparePreflightRun,
     .advance = AdvancePreflightRun, .mergeUnit = MergeRecordSetUnit, .finish = FinishPreflightRun},
    // The print preview, as the data preview.
    {.type = MergeResult::kPrintPreview, .reactivatesDefinition = true, .prepare = PreparePreview,
     .advance = AdvancePreviewRun, .mergeUnit = MergeRecordSetUnit, .finish = FinishPreviewRun},
    // The overset text report: no data, one collection, the report's dialog.
    {.type = MergeResult::kOversetTextReport, .needsData = false, .prepare = PrepareReportRun,
     .advance = AdvanceOversetReportRun, .mergeUnit = CollectOversetReportUnit, .finish = FinishOversetReportRun},
};

constexpr bool RunTypesAreAscending()
{
    for (size_t i = 1; i < std::size(kRunTypes); ++i)
        if (MergeResultNumber(kRunTypes[i - 1].type) >= MergeResultNumber(kRunTypes[i].type)) return false;
    return true;
}
static_assert(RunTypesAreAscending(), "the run types are searched by halves");

// What a start of a number without a row meets before it is refused, and a run prepared without a start (a
// session's start does not look at the type) does: the record range of a merge, no work of its own.
constexpr RunTypeRow kUnlistedRunType{};

}  // namespace

const RunTypeRow* FindRunType(MergeResult type)
{
    const auto* end = std::end(kRunTypes);
    const auto* row = std::lower_bound(std::begin(kRunTypes), end, MergeResultNumber(type),
                                       [](const RunTypeRow& r, int32_t number) { return MergeResultNumber(r.type) < number; });
    return row != end && row->type == type ? row : nullptr;
}

const RunTypeRow& RunTypeOf(MergeResult type)
{
    const RunTypeRow* row = FindRunType(type);
    return row ? *row : kUnlistedRunType;
}

// ---- The phase steps after the start

int16_t MergeRun::PrepareMergeRun(RunContext& ctx, int16_t status)
{
    MergeRunState& run = ctx.run;
    if (run.runPhase != RunPhase::kPrepared) return status;
    MergeRunJobState& job = ctx.job;
    MergeRangeBlock& range = ctx.range;
    const MergePrefsRecord& prefs = ctx.prefs;
    const RunTypeRow& type = RunTypeOf(ctx.type);
    // The start-of-run scripts of the session folder (a script that cannot be run is reported and the run goes
    // on), then the host's panel that a run hides while it works.
    (void)RunSessionScripts();
    job.mergeInProgress = 1;
    ctx.rules.mergeRunInProgress = true;  // the rules companion may ask for the context now
    DeselectAll();
    job.hostPanelWasShown = IsHostPanelVisible(kMergeHiddenHostPanelWidgetID);
    if (job.hostPanelWasShown) ShowHostPanel(kMergeHiddenHostPanelWidgetID, false);
    // The host would otherwise make alternative text for every picture the run places.
    (void)DisableAutoAltText(0);
    SetWorkspaceBuildState(1);
    (void)DeleteBarcodeTempFolder();
    SavePlaceSettings(ctx);

    const RunRecordRange& records = ctx.records;
    const MergeMethod method = type.lineTest ? MergeMethod::kStepBy : range.MergeMethod;
    const int32_t perStep = type.lineTest ? 1 : run.recordsPerStep;
    const int32_t recordsToRun = range.RecordsToRun;
    const int32_t skip = range.SkipCount;
    if (type.needsData) status = SetUpMergeRange(method, records.first, records.last, recordsToRun, perStep);
    range.SkipCount = skip;
    const bool fillWarning = method == MergeMethod::kStepBy && prefs.merge.fillWarning == 1;

    RunPreparation preparation{method, fillWarning, records};
    if (status == 0 && type.prepare) status = type.prepare(ctx, preparation, status);
    job.reportPassCounter = 0;
    run.runPhase = preparation.cancelled || status != 0 ? RunPhase::kFinishing : RunPhase::kRunning;
    if (run.mergeSessionState == 1) run.mergeSessionState = 2;
    Notify(ctx, status);
    return status;
}

int16_t MergeRun::AdvanceMergeRun(RunContext& ctx, int16_t status)
{
    MergeRunState& run = ctx.run;
    if (run.runPhase != RunPhase::kRunning) return status;
    MergeRunJobState& job = ctx.job;
    const RunTypeRow& type = RunTypeOf(ctx.type);
    if (type.advance) status = type.advance(ctx, status);
    if (status != 0 || job.stopFlag != 0) {
        job.runFinishedFlag = 1;
        run.runPhase = RunPhase::kFinishing;
    } else if (job.runFinishedFlag) {
        run.runPhase = RunPhase::kFinishing;
    }
    return status;
}

int16_t MergeRun::FinishMergeRun(RunContext& ctx, int16_t status)
{
    MergeRunState& run = ctx.run;
    if (run.runPhase != RunPhase::kFinishing) return status;
    MergeRunJobState& job = ctx.job;
    const RunTypeRow& type = RunTypeOf(ctx.type);
    RestorePlaceSettings(ctx);
    EndRunSequence(ctx);
    if (type.finish) status = type.finish(ctx, status);
    job.definition = nullptr;
    job.session = nullptr;
    job.fieldCount = 0;
    if (job.definitionsHeld) {
        job.definitionsHeld = 0;
        ReleaseRecordDefinitions();
    }
    status = CloseAllDataSources(status);
    status = ReleaseWorkingCopyFiles(ctx, status);
    ClearPageSetTables(ctx, 0);
    ctx.pageSets.snapshotTaken = false;

    job.runFinishedFlag = 1;
    job.reportPassCounter = 0;
    run.runPhase = RunPhase::kIdle;
    if (run.mergeSessionState == 2) run.mergeSessionState = 0;
    SetWorkspaceBuildState(0);
    (void)DeleteBarcodeTempFolder();
    job.stopFlag = 0;
    job.mergeInProgress = 0;
    ctx.rules.mergeRunInProgress = false;
    // A run that a script or another plug-in drove has ended: alerts follow the person's settings again.
    ctx.requestMode.requestInProgress = false;
    // After a preview the front document's definition is current again; a definition it names that is missing is
    // the finish's answer when it has none of its own.
    const int16_t activated = type.reactivatesDefinition ? ActivateDocumentRecordDefinition(GetFrontDocumentRef()) : 0;
    if (!type.progressFromDriver) run.progressPercent = 100;
    ClearKeywordLinkValues();
    // The spread-layer table lists the items of this run's document: the next run builds its own.
    EndSpreadLayerRun();
    DeselectAll();
    if (job.hostPanelWasShown) ShowHostPanel(kMergeHiddenHostPanelWidgetID, true);
    job.hostPanelWasShown = 0;
    // An item the user asked to see (the data preview's selection) is selected and shown.
    if (job.itemToShow.IsValid()) {
        (void)SelectAndShowPageItem(nullptr, job.itemToShow);
        job.itemToShow = UIDRef();
    }
    Notify(ctx, status);
    // The run has ended: its snapshot and its context go (the dispatcher holds the context until its tick has
    // ended).
    job.preferences.reset();
    job.context.reset();
    return status != 0 ? status : activated;
}

// ---- Installation

namespace {
MergeRun& TheMergeRun()
{
    // The run keeps no state of its own (it is all in the plug-in's state object), so one object serves.
    static MergeRun run;
    return run;
}
}  // namespace

void InstallLumenfieldMergeRun() { InstallMergeRun(&TheMergeRun()); }

void UninstallLumenfieldMergeRun()
{
    if (CurrentRunContext().queue.run == &TheMergeRun()) InstallMergeRun(nullptr);
}
