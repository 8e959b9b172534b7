#include "main/jobs/JobRun.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/OutputDriverRequests.h"
#include "common/bus/OutputDriverWire.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "common/pageitems/VisitorCallbacks.h"
#include "host/base/PMString.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/DocumentWalk.h"
#include "main/foundation/EngineGlobals.h"
#include "main/datasource/RecordLookup.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/MergeRunResult.h"
#include "main/foundation/RecordRanges.h"
#include "main/foundation/RequestMode.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/MergeSession.h"
#include "main/jobs/OutputDriverRuns.h"
#include "main/jobs/PreflightRuns.h"
#include "main/jobs/RunResults.h"
#include "main/jobs/StartJobChecks.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/LinkCountPasses.h"
#include "main/merge/VariableLinkInfo.h"

namespace {

// How long a driver has to register after the first idle tick, and a run to end.
constexpr uint32_t kDriverRegistrationLimitMs = 5000;
constexpr uint32_t kRunLimitMs = 24u * 3600u * 1000u;
constexpr uint32_t kLineTestLimitMs = 30u * 60u * 1000u;

// A job that is not interactive runs in the engine's scripted mode: alerts and questions stay away from a person
// (unless prompts are allowed) and its texts go to the job log. The run's end leaves the mode (MergeRun's finish);
// the mode the engine was in before, the job log's path with it, is put back when the job is over.
class NonInteractiveMode {
public:
    NonInteractiveMode(RequestModeState& mode, bool interactive, const std::string& jobLog) : fMode(mode), fSaved(mode)
    {
        if (interactive) return;
        mode.requestInProgress = true;
        mode.showPromptsWhenScripted = false;
        SetJobLogFilePath(jobLog.c_str());
    }
    ~NonInteractiveMode() { fMode = fSaved; }
    NonInteractiveMode(const NonInteractiveMode&) = delete;
    NonInteractiveMode& operator=(const NonInteractiveMode&) = delete;

private:
    RequestModeState& fMode;
    const RequestModeState fSaved;
};

// The job files in a folder (PDF, PostScript and PPML files and ZIP archives), by path in name order.
std::vector<std::string> JobFilesIn(const std::string& folder)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".pdf" || extension == ".PDF" || extension == ".zip" ||
                                        extension == ".ps" || extension == ".ppml"))
            paths.push_back(folder + entry.path().filename().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Whether job file a comes before b in a run: their names compared with each run of digits as its number
// ("Job_51-100" before "Job_101-150"), the rest byte by byte.
bool ComesBeforeInRunOrder(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            size_t endA = i, endB = j;
            while (endA < a.size() && digit(a[endA])) ++endA;
            while (endB < b.size() && digit(b[endB])) ++endB;
            const size_t startA = std::min(a.find_first_not_of('0', i), endA);
            const size_t startB = std::min(b.find_first_not_of('0', j), endB);
            const std::string_view numberA(a.data() + startA, endA - startA), numberB(b.data() + startB, endB - startB);
            if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
            if (numberA != numberB) return numberA < numberB;
            i = endA;
            j = endB;
        } else {
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

// Whether the run's reported condition codes hold the code.
bool HoldsCondition(const RunResultListsState& lists, int32_t code)
{
    const int32_t* codes = lists.conditionCodes;
    return std::find(codes, codes + kReportedConditionCodes, code) != codes + kReportedConditionCodes;
}

// What the run's results held before it was queued: the start of a run empties the problem lists and the
// reported condition codes (MergeRun), the output-file registry lasts until a session's set-up.
struct ResultsBefore {
    size_t outputFiles = 0;
    std::vector<std::string> jobFiles;  // the job files in the folder
};

ResultsBefore TakeResultsBefore(const RunResultListsState& lists, const OutputJobSpec& spec)
{
    ResultsBefore before;
    before.outputFiles = lists.outputFiles.size();
    before.jobFiles = JobFilesIn(spec.driver.folder);
    return before;
}

// What the run kept of itself: the files the driver registered since the run was queued (the delivered copy, or
// else the final file), and the condition codes and problems it recorded after its start emptied them. The
// optimized PostScript driver registers no file: its run's files are the job files that are new in its folder.
void ReadRunResults(const RunResultListsState& lists, const OutputJobSpec& spec, const ResultsBefore& before,
                    RunResult& result)
{
    const std::vector<OutputFileEntry>& registered = lists.outputFiles;
    for (size_t i = before.outputFiles; i < registered.size(); ++i) {
        const PMString& delivered = registered[i].texts[4].IsEmpty() ? registered[i].texts[3] : registered[i].texts[4];
        if (delivered.IsEmpty()) continue;
        const std::string path = delivered.GetUTF8String();
        if (std::find(result.files.begin(), result.files.end(), path) == result.files.end()) result.files.push_back(path);
    }
    if (spec.outputKind == kOptimizedPostScriptOutputKind) {
        for (const std::string& path : JobFilesIn(spec.driver.folder))
            if (std::find(before.jobFiles.begin(), before.jobFiles.end(), path) == before.jobFiles.end())
                result.files.push_back(path);
        // Without a registry the run's order is the order of the jobs' record numbers in their names.
        std::stable_sort(result.files.begin(), result.files.end(), ComesBeforeInRunOrder);
    }
    result.cancelled = HoldsCondition(lists, kConditionRunCancelled);
    for (const int32_t code : {kConditionPageSetSkipped, kConditionImpositionFailed, kConditionRunListedErrors})
        if (HoldsCondition(lists, code)) result.errors.conditions.push_back(code);
    result.errors.missingPictures = static_cast<int32_t>(lists.missingPictures.size());
    result.errors.oversetBoxes = static_cast<int32_t>(lists.oversetBoxes.size());
}

// The record's line in the data file: records count from 1, lines from 0, and the line of field names is passed
// over.
int32_t DataFileLineOfRecord(const MergePrefsRecord& prefs, int32_t record)
{
    return record - 1 + (prefs.firstRecordHoldsFieldNames != 0 ? 1 : 0);
}

// Whether the queue has no job left and no run exists: what a job's wait waits for.
bool QueueHasEnded(const RunContext& ctx) { return ctx.queue.queue.empty() && ctx.run.runPhase == RunPhase::kIdle; }

}  // namespace

RunResult Run(const OutputJobSpec& spec, const IdleWait& wait)
{
    const std::shared_ptr<RunContext> held = HoldRunContext();
    RunContext& ctx = *held;
    RunResult result;
    const int32_t kind = spec.outputKind;
    wait([kind] { return IsOutputKindRegistered(kind); }, kDriverRegistrationLimitMs);
    if (!IsOutputKindRegistered(kind)) {
        result.failure = RunFailure::kNoDriver;
        return result;
    }
    result.status = SendOutputDriverSettings(kind, spec.driver);
    if (result.status != 0) {
        result.failure = RunFailure::kDriverRefused;
        return result;
    }
    // The driver appends its report to the job log: this run's report starts empty.
    std::error_code ignored;
    std::filesystem::remove(spec.reportPath, ignored);
    const NonInteractiveMode mode(ctx.requestMode, spec.interactive, spec.reportPath);
    const ResultsBefore before = TakeResultsBefore(ctx.results, spec);
    const PMString range(spec.range.c_str());
    QueueMergeJob(MergeResult::kOutputRun, kind, spec.range.empty() ? nullptr : &range);
    const auto started = std::chrono::steady_clock::now();
    // Lumenfield's job ends when the driver reports its run over, after the run's report.
    wait([&ctx] { return QueueHasEnded(ctx); }, kRunLimitMs);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.status = TakeEngineStatus();
    if (result.status != 0) result.failure = RunFailure::kRunFailed;
    ReadRunResults(ctx.results, spec, before, result);
    return result;
}

// The drivers' scripted settings, in their requests' structs (OutputDriverRequests.h). A member left null leaves the
// driver's setting as its preferences hold it: without a split, the split; the PDF run's export preset, printer
// and imposition template, the PostScript run's presets and the PPML run's paper, fonts and objects folder.
int16_t SendOutputDriverSettings(int32_t outputKind, const OutputDriverSettings& settings)
{
    const ScriptedParamText jobName(settings.jobName);
    const int32_t split = settings.split.value_or(kScriptedSplitOneJob);
    const int32_t* jobSplit = settings.split ? &split : nullptr;
    const uint8_t* recordRanges = RecordRangesText(settings.splitByRanges);
    const uint8_t vt = settings.pdfVT ? 1 : 0, zip = settings.zip ? 1 : 0, toFile = 1;
    const uint8_t cache = settings.imageCache ? 1 : 0;
    const uint8_t preflight = settings.checkPreflight ? 1 : 0;
    const int32_t optimizerOff = 1;  // the output optimizer is not installed with the suite
    const ScriptedParamText noPrinter;  // empty: the job file stays in the output folder
    const int32_t elementsFormat = settings.objectsInside ? 2 : 1;
    std::vector<ModuleRequestArgumentArea> argument(kArgumentAreaSize);
    ModuleCode driver = kPdfDriverModuleCode;
    OutputDriverSelector selector = OutputDriverSelector::kSetScriptedPDFParams;
    if (outputKind == kOptimizedPostScriptOutputKind) {
        driver = kPostScriptDriverModuleCode;
        selector = OutputDriverSelector::kSetScriptedOptPSParams;
        EncodeScriptedOptPSParams({.jobName = jobName.bytes, .jobSplit = jobSplit, .recordRanges = recordRanges,
                                   .optPSOption1 = &toFile, .outputFolder = settings.folder.c_str(),
                                   .insertCachingProcSet = &cache},
                                  argument.data());
    } else if (outputKind == kPpmlOutputKind) {
        driver = kPpmlDriverModuleCode;
        selector = OutputDriverSelector::kSetScriptedPPMLParams;
        EncodeScriptedPPMLParams({.jobName = jobName.bytes, .jobSplit = jobSplit, .recordRanges = recordRanges,
                                  .createZipFile = &zip, .printerName = noPrinter.bytes,
                                  .outputFolder = settings.folder.c_str(), .ppmlElementsFormat = &elementsFormat},
                                 argument.data());
    } else {
        EncodeScriptedPDFParams({.jobName = jobName.bytes, .jobSplit = jobSplit, .recordRanges = recordRanges,
                                 .pdfVTOutput = &vt, .zundraMode = &optimizerOff, .createZipFile = &zip,
                                 .outputFolder = settings.folder.c_str(), .pdfDocumentParts = &vt,
                                 .preflightBeforeRun = &preflight},
                                argument.data());
    }
    ModuleRequestReplyArea reply[kLongReplyAreaSize] = {};
    ModuleRequestBlock block{RequestNotHandled, SelectorNumber(selector), reply, argument.data()};
    if (RouteModuleRequest(driver, 0, &block) != 0 || block.status != 0) return RequestNotAnswered;
    return GetAreaInt16(reply, kScriptedParamsResultOffset);
}

namespace {

// A build works with a merge method that builds documents: another method of the preferences is taken as step-by.
void UseBuildMergeMethod(MergePrefsRecord& prefs)
{
    const MergeMethod method = GetMergeMethod(prefs);
    if (method != MergeMethod::kStepBy && method != MergeMethod::kCutAndStack && method != MergeMethod::kStackRange &&
        method != MergeMethod::kStackSubset)
        SetMergeMethod(prefs, MergeMethod::kStepBy);
}

// The length-prefixed form of a name, at most 255 bytes.
std::vector<uint8_t> LengthPrefixed(const std::string& text)
{
    const std::string cut = text.substr(0, 255);
    std::vector<uint8_t> bytes(cut.size() + 1);
    bytes[0] = static_cast<uint8_t>(cut.size());
    std::memcpy(bytes.data() + 1, cut.data(), cut.size());
    return bytes;
}

// The build-document job queued and let run until it has ended; the counts of its working phase and its failure
// (the first failing step's status, else the engine status) into the result.
int16_t RunBuildJob(RunContext& ctx, const BuildJobSpec& spec, const IdleWait& wait, RunResult& result)
{
    int16_t stepFailure = 0;
    MergeRunJobState& job = ctx.job;
    job.stepObserver = [&](const MergeRunStep& step) {
        if (step.status != 0 && stepFailure == 0) stepFailure = step.status;
        if (step.phase == RunPhase::kIdle) return;
        result.started = true;
        result.recordsDone = step.doneUnits;
        result.recordsTotal = step.totalUnits;
        if (GetMergeResultCode() != 0) result.stopCode = GetMergeResultCode();
        if (step.doneUnits > 0 && spec.progress) spec.progress(step.doneUnits, step.totalUnits);
    };
    const PMString range(spec.range.c_str());
    QueueMergeJob(MergeResult::kBuildDocument, 0, spec.range.empty() ? nullptr : &range);
    const EngineGlobals& globals = ctx.engine;
    int16_t startStatus = 0;
    wait(
        [&] {
            if (globals.engineStatus != 0 && startStatus == 0) startStatus = globals.engineStatus;
            return QueueHasEnded(ctx);
        },
        kRunLimitMs);
    job.stepObserver = nullptr;
    if (startStatus == 0) startStatus = globals.engineStatus;
    return stepFailure != 0 ? stepFailure : startStatus;
}

}  // namespace

RunResult Run(const BuildJobSpec& spec, const IdleWait& wait)
{
    const std::shared_ptr<RunContext> held = HoldRunContext();
    RunContext& ctx = *held;
    RunResult result;
    UseBuildMergeMethod(ctx.storedPrefs);
    const BuildJobReport& report = ctx.jobRun.buildReport;
    const std::vector<uint8_t> name = LengthPrefixed(spec.documentName);
    int16_t cancelled = 0;
    const int16_t opened = report.open ? report.open(spec.reportPath, spec.interactive, name.data(), &cancelled) : -1;
    if (opened != 0 || cancelled) {
        result.failure = RunFailure::kNoReport;
        result.status = opened;
        return result;
    }
    const int16_t failure = RunBuildJob(ctx, spec, wait, result);
    result.status = failure;
    if (failure != 0) result.failure = RunFailure::kRunFailed;
    const bool whole = failure == 0 && result.started && result.recordsDone >= result.recordsTotal;
    (void)TakeEngineStatus();
    if (whole && report.summarize) result.summary = report.summarize(spec.document);
    bool closed = false;
    result.reportStatus =
        report.close ? report.close(result.recordsDone, whole ? 0 : (failure > 0 ? failure : 0), name.data(), &closed) : 0;
    result.reportWritten = closed && result.reportStatus == 0;
    result.leftOutPages = ctx.job.leftOutPages;
    return result;
}

void TakePreflightRows(RunResult& result);  // with the document jobs at the end

RunResult Run(const PreflightJobSpec& spec, const IdleWait& wait)
{
    const std::shared_ptr<RunContext> held = HoldRunContext();
    RunContext& ctx = *held;
    RunResult result;
    UIDRef document = spec.document;
    MergeSessionRequest session;
    session.document = &document;
    int16_t status = InitializeMergeSession(session);
    // The range is set once the session is initialised, as a script sets it (the initialisation starts every
    // session with all records).
    ctx.records = RunRecordRange{};
    if (spec.range.empty()) SetRunRangeToAllRecords(ctx);
    else if (status == 0) status = SetRunRangeFromText(ctx, PMString(spec.range.c_str()));
    const int32_t noDownload = -1;
    const uint8_t verify = spec.verify ? 1 : 0, store = spec.storeResults ? 1 : 0;
    PreflightStartRequest preflight;
    preflight.reportPath = spec.reportPath.c_str();
    preflight.assetFolder = "";
    preflight.option = &noDownload;
    preflight.verifyAssets = &verify;
    preflight.storeResults = &store;
    if (status == 0)
        status = Start(SessionJobSpec{.type = MergeResult::kPreflightReport, .preflight = &preflight, .inputs = {}});
    if (status != 0) {
        result.failure = RunFailure::kNotStarted;
        result.status = status;
        return result;
    }
    const EngineGlobals& globals = ctx.engine;
    wait(
        [&] {
            if (globals.engineStatus != 0 && result.status == 0) result.status = globals.engineStatus;
            return QueueHasEnded(ctx);
        },
        kRunLimitMs);
    TakePreflightRows(result);
    (void)TakeEngineStatus();
    if (result.status != 0) result.failure = RunFailure::kRunFailed;
    return result;
}

int16_t Start(const LineTestJobSpec& spec)
{
    const MergeResult type = spec.longest ? MergeResult::kLongestLineTest : MergeResult::kShortestLineTest;
    if (spec.interactive) return StartMergeJob(type, -1, nullptr, nullptr);
    QueueMergeJob(type, 0, nullptr);
    return 0;
}

void Start(const PreviewJobSpec& spec)
{
    const PMString records(spec.records.c_str());
    QueueMergeJob(MergeResult::kPreview, 0, spec.records.empty() ? nullptr : &records);
}

RunResult Run(const PreviewJobSpec& spec, const IdleWait& wait)
{
    const std::shared_ptr<RunContext> held = HoldRunContext();
    RunContext& ctx = *held;
    PreviewWithoutWindow& preview = ctx.jobRun.preview;
    preview = PreviewWithoutWindow{.on = true, .goTo = spec.goTo, .started = false, .shown = {}, .status = 0};
    Start(spec);
    wait([&ctx] { return QueueHasEnded(ctx); }, kRunLimitMs);
    RunResult result;
    result.started = preview.started;
    result.status = preview.status != 0 ? preview.status : ctx.engine.engineStatus;
    for (PreviewRecordRows& shown : preview.shown) result.preview.push_back(std::move(shown));
    preview = PreviewWithoutWindow{};
    (void)TakeEngineStatus();
    if (!result.started)
        result.failure = RunFailure::kNotStarted;
    else if (result.status != 0)
        result.failure = RunFailure::kRunFailed;
    return result;
}

void Start(const ProcessJobSpec& spec)
{
    RunContext& ctx = CurrentRunContext();
    MergeJobQueueState& queue = ctx.queue;
    ProcessRunFlags& flags = queue.flags;
    if (!spec.prepared) {
        if (spec.batch) {
            flags.batchRun = 1;
            ctx.storedPrefs.batch.runInProgress = 1;
        } else {
            SetSingleDocumentRun(flags, ctx.storedPrefs);
        }
        // While a batch runs, the documents it opens keep the batch's record definition (the run clears this).
        if (spec.marksBatch) ctx.documentDefinition.batchRunActive = spec.batch ? 1 : 0;
        flags.applyPageRules = spec.applyPageRules ? 1 : 0;
        flags.writeProcessReport = spec.writeReport ? 1 : 0;
        queue.processDocument = UIDRef();
    }
    flags.processRequested = 1;
    if (spec.confirmed) flags.runConfirmed = 1;
}

int16_t Start(const SessionJobSpec& spec)
{
    return StartSessionJob(spec.type, spec.outputKind, spec.preflight, spec.inputs);
}

RunResult Run(const LineTestJobSpec& spec, const IdleWait& wait)
{
    const std::shared_ptr<RunContext> held = HoldRunContext();
    RunContext& ctx = *held;
    RunResult result;
    MergeRunJobState& job = ctx.job;
    const std::function<int16_t(int16_t)> shown = job.showOversetReport;
    job.showOversetReport = [&](int16_t mode) -> int16_t {
        result.lineTest = ctx.lineTests.results;
        (void)GetFirstRecordOffset(&result.firstRecordOffset);
        return shown ? shown(mode) : 0;
    };
    (void)Start(spec);
    const EngineGlobals& globals = ctx.engine;
    wait([&] { return globals.engineStatus != 0 || QueueHasEnded(ctx); }, kLineTestLimitMs);
    job.showOversetReport = shown;
    result.status = globals.engineStatus;
    if (result.status != 0) result.failure = RunFailure::kRunFailed;
    result.lineTestDisplay = ctx.lineTests.display;
    (void)TakeEngineStatus();
    return result;
}

namespace {

// One request of the pricing session to the plug-in's pricing module on the session, as a script or a companion
// sends it: 550 with the document (InitializePricingSessionRequest), 562 with no arguments. The request's answer
// (the reply's result at its start); -1018 when the module is not there.
int32_t SendPricingRequest(LumenfieldSelector selector, const UIDRef* document)
{
    InterfacePtr<IModuleRequestHandler> module(GetExecutionContextSession(), kPricingModuleInterface);
    if (!module) return RequestNotHandled;
    ModuleRequestBlock block{};
    std::vector<uint8_t> reply(kLongReplyAreaSize, 0);
    std::vector<uint8_t> arguments(kArgumentAreaSize, 0);
    block.status = RequestNotHandled;
    block.selector = SelectorNumber(selector);
    block.replyArea = reply.data();
    block.argumentArea = arguments.data();
    if (document) EncodeLumenfieldArguments(InitializePricingSessionRequest{.document = document}, arguments.data());
    module->HandleModuleRequest(&block);
    if (block.status != RequestHandled) return block.status;
    return GetAreaInt32(reply.data(), 0);
}

}  // namespace

PricingJobMode::PricingJobMode() : fPrevious(CurrentRunContext().prefsState.productMode)
{
    (void)SwitchProductMode(ProductMode::kPricing, 1);
}

PricingJobMode::~PricingJobMode() { (void)SwitchProductMode(fPrevious, 1); }

std::vector<std::string> ReadPricingLinks(const PriceJobSpec& spec, RunResult& result);  // at the end
void CountChangedPricingLinks(const UIDRef& document, const std::vector<std::string>& before, RunResult& result);

RunResult Run(const PriceJobSpec& spec, const IdleWait& wait)
{
    const std::shared_ptr<RunContext> held = HoldRunContext();
    RunContext& ctx = *held;
    const PricingJobMode pricingMode;
    RunResult result;
    const std::vector<std::string> before = ReadPricingLinks(spec, result);
    if (result.pricingTextLinks == 0 && result.pricingItemLinks == 0) {
        result.failure = RunFailure::kNotStarted;
        return result;
    }
    int32_t answer = SendPricingRequest(LumenfieldSelector::kInitializePricingSession, &spec.document);
    if (answer == 0) answer = SendPricingRequest(LumenfieldSelector::kStartPricingSession, nullptr);
    if (answer != 0) {
        result.failure = RunFailure::kNotStarted;
        result.status = static_cast<int16_t>(answer);
        (void)TakeEngineStatus();
        return result;
    }
    const EngineGlobals& globals = ctx.engine;
    const ProcessRunFlags& flags = ctx.queue.flags;
    const bool ended = wait(
        [&] {
            if (globals.engineStatus != 0 && result.status == 0) result.status = globals.engineStatus;
            return flags.processRequested == 0 && flags.processActive == 0;
        },
        kRunLimitMs);
    if (result.status == 0) result.status = globals.engineStatus;
    if (!ended && result.status == 0) {
        result.failure = RunFailure::kNotEnded;
        return result;
    }
    (void)TakeEngineStatus();
    if (result.status != 0) result.failure = RunFailure::kRunFailed;
    CountChangedPricingLinks(spec.document, before, result);
    return result;
}

RunResult Run(const RecordMergeJobSpec& spec)
{
    // A merge job of one record: every page slot takes the record, links of step 1 read it. Record positions count
    // the file's lines from 0; the line of field names is passed over.
    RunContext& ctx = CurrentRunContext();
    MergeRunContext& context = ctx.links;
    context.mergeData = 1;
    context.runKind = RunKind::kJob;
    context.slotRecords.assign(1024, DataFileLineOfRecord(ctx.storedPrefs, spec.record));
    context.stepFirstRecords = {1};
    context.slotsUsed.clear();
    context.status = 0;  // each record's passes start afresh
    CollectDocumentMergeParams(spec.document);
    const MergePassState passState = PassStateOf(ctx);
    MergePassRun run(passState);
    run.jobType = MergeResult::kMergeCurrentDocument;
    run.definition = spec.definition;
    run.session = spec.session;
    run.fieldCount = static_cast<int16_t>(CountFieldNames(spec.definition));
    RunResult result;
    int16_t fieldCount = 0;
    uint8_t dataFile[256] = {};
    RunMergeStepPasses(spec.document, run, &fieldCount, dataFile, 0, &result.status);
    (void)TakeEngineStatus();
    if (result.status != 0) result.failure = RunFailure::kRunFailed;
    return result;
}

// ---- The record definitions of a job

namespace {

// The length-prefixed form of a name, at most 255 bytes, into a 256-byte buffer.
void SetPString(const std::string& text, uint8_t (&out)[256])
{
    const std::string cut = text.substr(0, 255);
    out[0] = static_cast<uint8_t>(cut.size());
    std::memcpy(out + 1, cut.data(), cut.size());
}

}  // namespace

JobDefinitionSet AddJobDefinitionSet(const std::string& text, const std::string& setName,
                                     const std::string& definitionName)
{
    RecordDefinitionState& definitions = CurrentRunContext().definitions;
    JobDefinitionSet result;
    Handle handle = MemNewHandle(static_cast<uint32_t>(text.size()));
    if (!handle) {
        result.noMemory = true;
        return result;
    }
    std::memcpy(*handle, text.data(), text.size());
    uint8_t name[256];
    SetPString(setName, name);
    result.status = ParseRecordDefinitionSetFromSource(
        {.setName = name, .handle = handle, .list = &definitions.sets}, &result.set, 0);
    MemDisposeHandle(handle);
    if (result.status != 0 || !result.set) return result;
    SetPString(definitionName, name);
    FindRecordDefinitionInList(result.set->definitions, name, &result.definition, 0);
    if (result.definition) definitions.sets = result.set;
    return result;
}

void UseJobDataFile(RecordDefinition* definition, const std::string& dataPath)
{
    std::error_code error;
    const std::string path = std::filesystem::absolute(dataPath, error).string();
    definition->dataAccessMode = DataAccessMode::kDataFile;
    SetSlotPath(definition->databaseFullPath, sizeof definition->databaseFullPath, path.data(), path.size());
    char indexPath[kDataFileIndexPathSize] = {};
    FindIndexFileOfDataFile(path.c_str(), definition->name, indexPath);
    SetSlotPath(definition->databasePath, sizeof definition->databasePath, indexPath, std::strlen(indexPath));
    SetCurrentRecordDefinition(definition->name);
}

int32_t CountJobDataRecords(DataSourceSession* session)
{
    int32_t records = 0;
    GetRecordCount(session, true, &records, 0);
    return std::max(0, records - (CurrentRunContext().storedPrefs.firstRecordHoldsFieldNames != 0 ? 1 : 0));
}

int32_t FileRecordOfDataRecord(int32_t record) { return DataFileLineOfRecord(CurrentRunContext().storedPrefs, record); }

RecordDefinitionSet* CurrentDefinitionSets() { return CurrentRunContext().definitions.sets; }

void RestoreDefinitionSets(RecordDefinitionSet* sets)
{
    RecordDefinitionState& definitions = CurrentRunContext().definitions;
    if (!sets) FreeRecordDefinitionSets(&definitions.sets);
    definitions.sets = sets;
}

// ---- Jobs that read a document without a run over records

void TakePreflightRows(RunResult& result)
{
    PreflightReportRow row;
    for (int32_t at = 0; GetPreflightReportRow(at, 0, &row, nullptr) == 1; ++at) {
        if (IsPreflightReportProblem(row.reference, row.path, row.transferCode,
                                     row.statusText.GetUTF8String() == "Damaged"))
            ++result.preflightProblems;
        result.preflightRows.push_back(row);
    }
    CountAssetFiles(&result.assetsFound, &result.assetsMissing);
    // The rows are the usage lists' last readers.
    (void)EndAssetCollection(0);
}

const size_t kLinkNameLimit = sizeof(ExtractionRecord::name) - 1;
// A parameter that cannot be taken as it is.
constexpr int16_t kLinkNameTooLong = -50;

bool FitsLinkName(const std::string& name)
{
    return PMString(name.c_str()).GetPlatformString().size() <= kLinkNameLimit;
}

RunResult Run(const LinkCountJobSpec& spec)
{
    RunResult result;
    ExtractionRecord link{};
    if (spec.linkName) {
        if (!FitsLinkName(*spec.linkName)) {
            result.failure = RunFailure::kNotStarted;
            result.status = kLinkNameTooLong;
            return result;
        }
        const std::string platform = PMString(spec.linkName->c_str()).GetPlatformString();
        link.name[0] = static_cast<uint8_t>(platform.size());
        std::memcpy(link.name + 1, platform.data(), platform.size());
    }
    const ExtractionRecord* named = spec.linkName ? &link : nullptr;
    const MergePassSwitches switches = GetMergePassSwitches(CurrentRunContext().storedPrefs);
    result.status = RunFrameLinkCountPass(switches, spec.document, named, &result.frameLinks);
    if (result.status == 0) result.status = RunTextLinkCountPass(switches, spec.document, named, &result.textLinks);
    // The passes answer their status; nothing they left pending is the next request's to report.
    (void)TakeEngineStatus();
    if (result.status != 0) result.failure = RunFailure::kRunFailed;
    return result;
}

namespace {

// The text of every linked run of the document's text, story by story in text order, and the keys of the links
// without search criteria (a link with search criteria finds its record through them, not by its key alone).
class LinkedRunTexts : public IStoryCallback {
public:
    int32_t VisitStory(const UIDRef& story, int32_t& start, int32_t& length, const UIDRef&, int16_t*) override
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) return 0;
        int32_t position = start, size = 0, previous = -1;
        for (;;) {
            VariableLinkInfo link;
            int32_t runStart = 0, runLength = 0;
            if (GetNextTextLinkInfo(model, position, size, &link, &runStart, &runLength) != 0 || link.status != 0 ||
                runLength <= 0 || runStart <= previous || runStart >= start + length)
                break;
            texts.push_back(model->GetText(runStart, runLength).GetUTF8String());
            if (link.searchCriteria[0] == 0) keys.push_back(KeyText(link.key));
            previous = runStart;
            position = runStart;
            size = runLength;
        }
        return 0;
    }
    int32_t GetResult() const override { return 0; }
    void SetProgressTotal(int32_t) override {}

    static std::string KeyText(const uint8_t* key)
    {
        return std::string(reinterpret_cast<const char*>(key + 1), key[0]);
    }

    std::vector<std::string> texts;
    std::vector<std::string> keys;
};

LinkedRunTexts LinkedRuns(const UIDRef& document)
{
    LinkedRunTexts runs;
    (void)RunStoryCallbackOnAllStories(document, &runs);
    return runs;
}

// The page items (text frames too) that carry a link of their own, with the keys of those without search
// criteria.
class LinkedItemCount : public IFrameCallback {
public:
    int32_t VisitItem(UIDRef& item, int16_t*) override
    {
        VariableLinkInfo link;
        if (GetFrameLinkInfo(item, &link) != 0 || link.status != 0) return 0;
        ++count;
        if (link.searchCriteria[0] == 0) keys.push_back(LinkedRunTexts::KeyText(link.key));
        return 0;
    }
    int32_t GetResult() const override { return 0; }
    void SetProgressTotal(int32_t) override {}

    int32_t count = 0;
    std::vector<std::string> keys;
};

}  // namespace

std::vector<std::string> ReadPricingLinks(const PriceJobSpec& spec, RunResult& result)
{
    const LinkedRunTexts runs = LinkedRuns(spec.document);
    LinkedItemCount items;
    WalkOptions options;
    options.pageScope = kWalkAllPages;
    (void)WalkDocumentItems(spec.document, &items, nullptr, options, nullptr, nullptr, nullptr);
    result.pricingTextLinks = static_cast<int32_t>(runs.texts.size());
    result.pricingItemLinks = items.count;
    if (!spec.session) return runs.texts;
    std::vector<std::string> keys = runs.keys;
    keys.insert(keys.end(), items.keys.begin(), items.keys.end());
    for (const std::string& key : keys) {
        std::vector<std::string>& missing = result.keysWithoutRecord;
        if (std::find(missing.begin(), missing.end(), key) != missing.end()) continue;
        uint8_t wanted[256] = {};
        wanted[0] = static_cast<uint8_t>(std::min<size_t>(key.size(), 255));
        std::memcpy(wanted + 1, key.data(), wanted[0]);
        int32_t record = -1;
        bool found = false;
        (void)FindRecordByKey(spec.session, wanted, nullptr, &record, &found, 0);
        if (!found) missing.push_back(key);
    }
    return runs.texts;
}

void CountChangedPricingLinks(const UIDRef& document, const std::vector<std::string>& before, RunResult& result)
{
    const std::vector<std::string> after = LinkedRuns(document).texts;
    // The run keeps every link: the runs are the same, in the same order, with new texts.
    int32_t changed = after.size() == before.size() ? 0 : static_cast<int32_t>(before.size());
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i]) ++changed;
    result.changedPricingTextLinks = changed;
}
