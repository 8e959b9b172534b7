/*
 * Prices one document: the text and frame merge passes run over it inside one command sequence,
 * and the outcome goes to the process report. PriceDocument finds the record definition, runs the
 * sort pass, opens the data source when page rules or the report need it, lets MergeDocument do
 * the passes and then decides whether a report line is written. The steps share the plug-in's
 * state through the references of one PricingJob, while two scope objects set up the merge context
 * and the first-on tracking and clear them again. ProcessPricingDocument prepares the arguments
 * for a file of the process run.
 */
#include "main/document/SmallDocumentOps.h"
#include "main/jobs/PricingRun.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/foundation/PStringUtils.h"
#include "host/base/StringTables.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentFonts.h"
#include "main/datasource/DataFileSelection.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/DocumentWalk.h"
#include "main/document/PageInfo.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/JobStatus.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/RunResults.h"
#include "main/jobs/TarrowSort.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/FirstOnLinks.h"

namespace {

// Which definition a batch uses (the low byte of the first pass setting): 1 one definition for all documents.
bool BatchUsesOneDefinition(const MergePrefsRecord& prefs)
{
    // Only the low byte counts: 0x0201 gives 1 and means one definition, 0x0100 gives 0 and does
    // not.
    return (prefs.mergePasses.batchDefinitionChoice.Get() & 0xFF) == 1;
}

// What a pricing of one document works on, taken from the plug-in's state once when it starts (TakePricingJob) and
// handed to its steps.
struct PricingJob {
    // The members are references into the run context, so a change made through one is seen by the
    // whole plug-in, and a job must not outlive the context it was taken from.
    const MergePrefsRecord& prefs;
    MergeJobQueueState& queue;  // the run flags and the process services of the batch
    const MergeRunState& run;   // the pricing pages
    PricingRunState& pricing;
    FirstOnState& firstOn;
    MergeRunContext& links;  // the context the passes' visitors read
    EngineGlobals& engine;
    RunResultListsState& results;  // the missing fonts the run found
    TarrowSortState& tarrowSort;
};

PricingJob TakePricingJob(RunContext& ctx)
{
    // The values follow the order in which PricingJob declares its members. The settings are the
    // context's storedPrefs, not its prefs.
    return PricingJob{ctx.storedPrefs, ctx.queue, ctx.run, ctx.pricing, ctx.firstOn, ctx.links, ctx.engine,
                      ctx.results, ctx.tarrowSort};
}

// The merge context the pricing passes read, set for as long as the run prices its document and put back after.
class PricingContext {
public:
    PricingContext(MergeRunContext& context, uint8_t mergeData, uint8_t batchRun)
        : fContext(context), fSaved(Words(fContext))
    {
        fContext.mergeData = mergeData;
        fContext.processDocument = 1;
        fContext.batchRun = batchRun;
        // Each link's value is found by its own key, as in the merges of single links.
        fContext.runKind = RunKind::kSingle;
        // Starts at 0 so that PriceDocument can read a failure of this run from it afterwards. It
        // is not among the saved words: what the passes leave here stays after the destructor.
        fContext.status = 0;
    }
    ~PricingContext()
    {
        fContext.mergeData = fSaved.mergeData;
        fContext.processDocument = fSaved.processDocument;
        fContext.batchRun = fSaved.batchRun;
        fContext.runKind = fSaved.runKind;
    }
    PricingContext(const PricingContext&) = delete;
    PricingContext& operator=(const PricingContext&) = delete;
    MergeRunContext& Context() const { return fContext; }

private:
    struct Saved {
        uint8_t mergeData, processDocument, batchRun;
        RunKind runKind;
    };
    static Saved Words(const MergeRunContext& c) { return {c.mergeData, c.processDocument, c.batchRun, c.runKind}; }
    // Has to be declared before fSaved: members are initialised in the order of their declaration,
    // and the constructor reads the words to save through this reference.
    MergeRunContext& fContext;
    Saved fSaved;
};

// The first-on links of the run take their keys from the tracker over the document while the run lasts;
// CollectDocumentMissingFonts ends the tracking.
class FirstOnTracking {
public:
    // Creating the object tracks nothing yet. Until Start is called the shared state has no
    // tracker from here, and MergeDocument runs a single cycle.
    explicit FirstOnTracking(FirstOnState& state) : fState(state) {}
    FirstOnTracking(const FirstOnTracking&) = delete;
    FirstOnTracking& operator=(const FirstOnTracking&) = delete;
    void Start(const UIDRef& document)
    {
        fTracker = std::make_unique<FirstOnLinkTracker>(document);
        fState.tracker = fTracker.get();
        fState.pass = 0;
        fState.linkCount = 0;
    }
    ~FirstOnTracking() { End(); }
    void End()
    {
        // The shared state is cleared before the tracker it points to is freed, and only while it
        // still points to this one. When the font collection has cleared it already, just the
        // tracker is freed. A second call finds no tracker and does nothing, so the destructor may
        // follow an explicit End.
        if (fTracker && fState.tracker == fTracker.get()) fState = FirstOnState{};
        fTracker.reset();
    }

private:
    FirstOnState& fState;
    std::unique_ptr<FirstOnLinkTracker> fTracker;
};

// The walk's page scope of the passes.
int32_t PricingPageScope(const PricingJob& job, const UIDRef& document)
{
    int16_t isMaster = 0;
    // Master pages are taken only outside a batch, where the page the user is on decides. A failed
    // query counts as no master page and falls through to the setting.
    if (job.queue.flags.batchRun == 0 && IsCurrentPageMaster(document, &isMaster) == 0 && isMaster != 0)
        return kWalkMasterPages;
    return job.prefs.runWalkScope.Get() != 0 ? kWalkAllPages : kWalkDocumentPages;
}

// The data source the run opened for its document, handed to the passes' visitors.
struct PricingData {
    RecordDefinition* definition = nullptr;
    DataSourceSession* session = nullptr;
    int16_t fieldCount = 0;
    uint8_t dataFileName[256] = {};
};

MergePassRun PricingPassRun(const MergePassState& state, const PricingJob& job, const UIDRef& document,
                            const PricingData* data)
{
    MergePassRun pass(state);
    pass.firstPage = job.run.pricingFirstPage;
    pass.lastPage = job.run.pricingLastPage;
    pass.pageScope = PricingPageScope(job, document);
    // Definition and session are handed over together or not at all; a pass with only one of them
    // would have fields without data or data without fields.
    if (data && data->definition && data->session) {
        pass.definition = data->definition;
        pass.session = data->session;
        pass.fieldCount = data->fieldCount;
        CopyPString(pass.dataFileName, data->dataFileName);
    }
    return pass;
}

// A length-prefixed copy of the bytes, cut to 255.
void PutPString(uint8_t* destination, const std::string& bytes)
{
    // A name of 300 bytes is cut to 255, the most a length byte can hold. The destination needs
    // room for 256 bytes, and the bytes behind the text are left as they were.
    const size_t length = std::min<size_t>(bytes.size(), kPStringMaxLength);
    destination[0] = static_cast<uint8_t>(length);
    std::memcpy(destination + 1, bytes.data(), length);
}

// The passes read the run's data source when it opened one (data); otherwise their visitors acquire it themselves.
PricePassOutcome RunPass(const PricingJob& job, const UIDRef& document, bool text, const PricingData* data)
{
    PricePassOutcome outcome;
    const MergePassState state = MakeMergePassState(job.links);
    const MergePassRun pass = PricingPassRun(state, job, document, data);
    int16_t fieldCount = 0;
    const int16_t showProgress = job.prefs.showMergeProgress != 0 ? 1 : 0;
    if (text)
        RunTextMergePass(document, pass, &fieldCount, outcome.dataFileName, showProgress, &outcome.status);
    else
        RunPictureMergePass(document, pass, &fieldCount, outcome.dataFileName, showProgress, &outcome.status);
    // A field count is the state of a data source that opened; the visitors report no failing state of their own
    // (a data source that did not open leaves its failure in the run's status word).
    outcome.dataState = fieldCount < 0 ? fieldCount : 0;
    return outcome;
}

// The outcome the report tells: the text pass's failing state when it has one, unless the frame pass's is
// smaller; otherwise the frame pass's.
const PricePassOutcome* ReportedOutcome(const PricePassOutcome& textPass, const PricePassOutcome& framePass)
{
    // Failing states are negative, so the smaller one is told. Text -1 with frames -3 reports the
    // frames; text -1 with frames 0 reports the text, and so do equal states.
    if (textPass.dataState != 0) return framePass.dataState < textPass.dataState ? &framePass : &textPass;
    if (framePass.dataState != 0) return &framePass;
    return nullptr;
}

// A six-letter name gives nine bytes: the quotes, the letters and the full stop. A name of 255
// bytes would need 258, so its last byte, the closing quote and the full stop are cut off. A null
// name gives an empty pair of quotes.
std::vector<uint8_t> QuotedName(const uint8_t* name)
{
    std::string text = "\"";
    if (name) text.append(reinterpret_cast<const char*>(name + 1), name[0]);
    text += "\".";
    text.resize(std::min<size_t>(text.size(), kPStringMaxLength));
    std::vector<uint8_t> pstring(text.size() + 1);
    pstring[0] = static_cast<uint8_t>(text.size());
    std::memcpy(pstring.data() + 1, text.data(), text.size());
    return pstring;
}

// Opens the definition's data source for the run and brings the definition up to date from it.
int16_t OpenPricingData(RecordDefinition* definition, bool batch, PricingData& data)
{
    // The definition is passed by address and may come back changed or null, so it is tested again
    // here and after the update below. A null with status 0 still has to answer a failure, or the
    // caller would go on without a definition.
    int16_t status = RelinkDataFileFromFullPath(&definition, 0);
    if (status != 0 || !definition) return status != 0 ? status : kNoCurrentRecordDefinition;
    DataSourceSession* session = nullptr;
    AcquireResult result = AcquireResult::kReady;
    int16_t dataKind = 0;
    // A batch asks nothing: noPrompt is set and ask is cleared together, so that no question holds
    // up its documents.
    status = AcquireDataSource({.definition = definition, .noPrompt = batch, .ask = !batch, .session = &session,
                                .resultCode = &result, .dataKind = &dataKind}, 0);
    if (status != 0) return status;
    // A result that does not open is answered by its own number. One that opens but brings no
    // session answers kNoCurrentRecordDefinition.
    if (!session || !AcquireResultOpens(result))
        return !AcquireResultOpens(result) ? AcquireResultNumber(result) : kNoCurrentRecordDefinition;
    status = UpdateRecordDefinitionFromDataSource(&definition, session, 0);
    if (status != 0 || !definition) return status != 0 ? status : kNoCurrentRecordDefinition;
    // The data is filled in only after every step has succeeded, so a failure leaves the caller's
    // PricingData empty.
    data.definition = definition;
    data.session = session;
    // Limited before the cast: 40000 fields become 32767, where a plain cast would wrap to a
    // negative count.
    data.fieldCount = static_cast<int16_t>(std::min<int32_t>(CountFieldNames(definition), INT16_MAX));
    PutPString(data.dataFileName, IDFile(std::string(GetCurrentDataFilePath())).GetName());
    return 0;
}

// What the merge of step 6 leaves for the report.
struct PricingMergeResult {
    int16_t message = 0;
    std::vector<uint8_t> detail;
    bool cancelled = false;
    bool merged = false;
};

// The passes of one cycle by the pass choice; the second of both only when the first answered 0.
void RunCycle(const PricingJob& job, const UIDRef& document, const PricingData* data, PricePassOutcome& textPass,
              PricePassOutcome& framePass)
{
    // An outcome whose pass does not run keeps what the caller passed in. In a second cycle that
    // is the result of the first, which had status 0, as the second cycle starts only then.
    const MergePrefsRecord& prefs = job.prefs;
    const PassOrder choice = GetPassOrder(prefs);
    const auto text = [&] { textPass = RunPass(job, document, true, data); };
    const auto frames = [&] { framePass = RunPass(job, document, false, data); };
    if (choice == PassOrder::kTextOnly) {
        text();
    } else if (choice == PassOrder::kFramesOnly) {
        frames();
    } else if (prefs.framesFirst != 0) {
        frames();
        if (framePass.status == 0) text();
    } else {
        text();
        if (textPass.status == 0) frames();
    }
}

PricingMergeResult MergeDocument(const PricingJob& job, const UIDRef& document, const PricingData* data)
{
    PricingMergeResult result;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence) {
        ShowErrorAlertByKey(kPriceSequenceFailedKey);
        // Counts as cancelled, so PriceDocument writes no report line after the alert. Nothing has
        // been changed at this point.
        result.cancelled = true;
        return result;
    }
    sequence->SetName(TranslateKey(kPriceDocumentSequenceKey));

    const ProcessRunFlags& flags = job.queue.flags;
    // The rules run inside the sequence and before the passes, so their changes belong to the same
    // step. When they stop the merge, both passes are skipped, but the sequence is still ended and
    // the fonts are still collected.
    if (flags.applyPageRules != 0 && job.prefs.applyRulesToLinkValues != 0) {
        PageRulesPass rules;
        rules.firstPage = job.run.pricingFirstPage;
        rules.lastPage = job.run.pricingLastPage;
        rules.mode = job.pricing.recordMode;
        rules.definition = data ? data->definition : nullptr;
        rules.session = data ? data->session : nullptr;
        if (EvaluatePageRules(document, rules) == kRulesStoppedMerge) result.cancelled = true;
    }

    PricePassOutcome textPass, framePass;
    if (!result.cancelled) {
        // First-on links are counted in the first cycle and take their keys in a second one.
        FirstOnState& firstOn = job.firstOn;
        firstOn.pass = 0;
        firstOn.linkCount = 0;
        RunCycle(job, document, data, textPass, framePass);
        // The second cycle needs a tracker, at least one link counted in the first, and two passes
        // without a failure. With three links counted the passes run again with pass 1; with none
        // the first cycle is the whole merge.
        if (firstOn.tracker && firstOn.linkCount > 0 && textPass.status == 0 && framePass.status == 0) {
            firstOn.pass = 1;
            // Counted anew, so that the second cycle numbers the links from the start as the first
            // did.
            firstOn.linkCount = 0;
            RunCycle(job, document, data, textPass, framePass);
        }
        firstOn.pass = 0;
    }
    (void)CmdUtils::EndCommandSequence(sequence);

    const PricePassOutcome* reported = ReportedOutcome(textPass, framePass);
    const int16_t state = reported ? reported->dataState : 0;
    result.message = PricingReportMessage(job.prefs, state);
    // Copies the length byte and the text behind it: a name of 8 bytes gives a detail of 9.
    if (reported) result.detail.assign(reported->dataFileName, reported->dataFileName + reported->dataFileName[0] + 1);
    // Needs more than a good data state: a failed pass or a cancelled run leaves the document
    // unmerged for the caller, even when there is no message to report.
    result.merged = state >= 0 && textPass.status == 0 && framePass.status == 0 && !result.cancelled;
    // Comes after both cycles because it clears the first-on state, the tracker included, which
    // the cycles read.
    CollectDocumentMissingFonts({job.firstOn, job.tarrowSort, job.results}, document);
    RefreshDocumentViews(document);
    return result;
}

}  // namespace

// Runs the one pass with the merge context as it stands, without the set-up PriceDocument makes. A
// null cancel counts as not cancelled; a set one answers an empty outcome.
PricePassOutcome RunPriceFramePass(const UIDRef& document, int16_t* cancel)
{
    if (cancel && *cancel != 0) return PricePassOutcome{};
    return RunPass(TakePricingJob(CurrentRunContext()), document, false, nullptr);
}

PricePassOutcome RunPriceTextPass(const UIDRef& document, int16_t* cancel)
{
    if (cancel && *cancel != 0) return PricePassOutcome{};
    return RunPass(TakePricingJob(CurrentRunContext()), document, true, nullptr);
}

int16_t PricingReportMessage(const MergePrefsRecord& prefs, int16_t dataState)
{
    switch (dataState) {
    case 0: return 0;
    case 1:
    case -4: return kPriceMessageDataProblem;
    case -3: return kPriceMessageDataNotFound;
    // The same state reads differently by the definition choice: -2 tells of a missing data file
    // when one definition serves all documents, and of the batch's data file otherwise.
    case -2: return BatchUsesOneDefinition(prefs) ? kPriceMessageDataFileMissing : kPriceMessageBatchDataFile;
    case -1:
        // Both conditions are needed. When documents use their own definitions but the batch is
        // set to one for all, -1 gives the missing data file message.
        return prefs.batchUsesDocumentDefinition != 0 && !BatchUsesOneDefinition(prefs) ? kPriceMessageDefinitionData
                                                                                        : kPriceMessageDataFileMissing;
    default: return kPriceMessageDataUnknown;
    }
}

void CollectDocumentMissingFonts(const PricingRunEnd& end, const UIDRef& document)
{
    if (end.firstOn.tracker) end.firstOn = FirstOnState{};
    ClearTarrowSortSpec(end.tarrowSort);
    RunResultListsState& results = end.results;
    uint8_t name[256];
    const auto add = [&name, &results](const std::string& font) {
        // The one name buffer is filled again for each font, so it holds a name only until the
        // next call.
        PMStringToPStringMax(PMString(font.c_str(), PMString::kDontTranslateDuringCall), name, kPStringMaxLength);
        (void)AddMissingFont(results, name, nullptr, 0, 1);
    };
    for (const DocumentFont& font : GetDocumentFonts(document))
        if (font.state == DocumentFontState::kMissing) add(font.family);
    DocumentFontList list;
    // The document's own missing fonts are already added by now; without a list only those of
    // placed files are left out.
    if (!GetDocumentFontList(document, list)) return;
    for (const PlacedFontEntry& font : list.placedFonts)
        if (font.state == DocumentFontState::kMissing) add(font.name);
}

int16_t PriceDocument(const UIDRef& document, const PriceDocumentArgs& args, int16_t* merged, int16_t status)
{
    if (status != 0) return status;
    int16_t ignored = 0;
    // A caller that passes null gets its result written to the local, so the code below can set
    // mergedOut without testing.
    int16_t& mergedOut = merged ? *merged : ignored;
    mergedOut = 0;
    // The job's state is taken once here and handed to its steps.
    RunContext& ctx = CurrentRunContext();
    const PricingJob job = TakePricingJob(ctx);
    PricingRunState& pricing = job.pricing;
    // Reset just before the final return. A new return in between would leave the run marked as
    // active.
    pricing.pricingRunActive = 1;

    const MergePrefsRecord& prefs = job.prefs;
    const ProcessRunFlags& flags = job.queue.flags;
    const bool batch = flags.batchRun != 0;
    // Starts with mergeData 0; it is raised further down once the data source is open.
    PricingContext context(job.links, 0, flags.batchRun);
    FirstOnTracking tracking(job.firstOn);

    bool definitionFound = false;
    bool cancelled = false;
    int16_t message = 0;
    std::vector<uint8_t> detail;
    uint8_t definitionName[256] = {};
    int16_t failure = 0;
    bool report = true;

    if (!document.IsValid()) {
        message = args.noDocument != 0 ? kPriceMessageNoDocument : kPriceMessageDocumentNotOpened;
    } else {
        CopyPString(definitionName, GetActiveRecordDefinitionName());
        RecordDefinition* definition = nullptr;
        (void)FindRecordDefinition(definitionName, &definition, 0);
        if (!definition) {
            // Kept for the report line, which a batch writes even when no definition was found.
            detail = QuotedName(definitionName);
            message = kPriceMessageNoDefinition;
            if (batch && prefs.mergePasses.batchAlertMissingDefinition.Get() != 0)
                (void)ShowErrorAlertWithParams(nullptr, kPriceAlertDefinitionMissing, definitionName, nullptr, nullptr);
        } else {
            definitionFound = true;
            int16_t stop = 0;
            // Tracking depends on the sort pass: only a non-zero answer starts it, and without it
            // the first-on links get no second cycle.
            if (RunTarrowSortPass(ctx, document, args.documentName, flags.writeProcessReport, &stop) != 0)
                tracking.Start(document);
            if (stop != 0) {
                // A stop from the sort pass skips the data source and both passes, yet the
                // document is answered as merged, and a report line may still follow with message
                // 0.
                mergedOut = 1;
            } else {
                PricingData data;
                // Page rules need the data before the passes run, and so does a report that lists
                // unassigned keys. In other runs the data source is left to the passes.
                const bool openData =
                    flags.applyPageRules != 0 || (flags.writeProcessReport != 0 && prefs.reportUnassignedKeys != 0);
                if (openData) failure = OpenPricingData(definition, batch, data);
                if (failure != 0) {
                    // The document stays as it was; no report line.
                    report = false;
                } else {
                    context.Context().mergeData = openData ? 1 : 0;
                    const PricingMergeResult result = MergeDocument(job, document, openData ? &data : nullptr);
                    tracking.End();
                    cancelled = result.cancelled;
                    message = result.message;
                    detail = result.detail;
                    mergedOut = result.merged ? 1 : 0;
                    // Picks up the status word the passes left in the context, which has to be
                    // read before the context object goes out of scope.
                    failure = context.Context().status;
                }
            }
        }
    }

    int16_t reportStatus = 0;
    // The engine's status goes before the run's own failure. Either one, when not 0, suppresses
    // the report and becomes the answer.
    const int16_t engine = job.engine.engineStatus != 0 ? job.engine.engineStatus : failure;
    const bool batchReportOption = batch && prefs.mergePasses.batchReportOption.Get() != 0;
    // With the batch option on, a line is written only for a document with a message and for the
    // last one: of three documents where the second has a message, the second and third get lines.
    // A missing definition is reported in a batch but not for a single document.
    if (report && engine == 0 && !cancelled && (definitionFound || batch) &&
        (!batchReportOption || args.lastDocument != 0 || message != 0)) {
        const ProcessRunServices& services = job.queue.process;
        if (services.writeReportEntry) {
            ProcessReportLine line;
            line.count = definitionFound ? 1 : -1;
            line.message = message;
            // The line points into local buffers, so its pointers hold only during the call.
            line.detail = detail.empty() ? nullptr : detail.data();
            line.definitionName = definitionName;
            line.documentName = args.documentName;
            reportStatus = services.writeReportEntry(line);
        }
        // With the batch option on, the keys are written once, after the last document; otherwise
        // after each. The call receives the status of the line and its answer replaces it.
        if (!(batchReportOption && args.lastDocument == 0) && services.writeUnassignedKeys)
            reportStatus = services.writeUnassignedKeys(reportStatus);
    }
    pricing.pricingRunActive = 0;
    return engine != 0 ? engine : reportStatus;
}

int16_t ProcessPricingDocument(const IDFile& file, const UIDRef& document, int16_t isLast, int16_t* stop,
                               int16_t* changed)
{
    // Cleared first and not set again here: a failed document is answered by the status and does
    // not ask for a stop.
    if (stop) *stop = 0;
    std::string name;
    if (InterfacePtr<IDocument> opened{document, IID_IDOCUMENT})
        name = opened->GetDocumentName().GetPlatformString();
    else
        name = file.GetName();
    uint8_t documentName[256] = {};
    PutPString(documentName, name);
    PriceDocumentArgs args;
    // The arguments point to the local buffer, which is enough because PriceDocument finishes
    // before this function returns.
    args.documentName = documentName;
    args.lastDocument = isLast;
    // An empty path means that there was no file at all, which gives another message than a file
    // that could not be opened.
    args.noDocument = file.GetPath().empty() ? 1 : 0;
    return PriceDocument(document, args, changed, 0);
}
