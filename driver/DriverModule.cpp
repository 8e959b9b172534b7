#include "driver/DriverModule.h"

#include <algorithm>

#include "common/bus/OptimizerRequests.h"
#include "common/bus/OutputDriverRequests.h"
#include "common/bus/OutputDriverWire.h"
#include "driver/DriverRequests.h"
#include "driver/DriverShell.h"
#include "driver/DriverState.h"
#include "driver/PDFStamping.h"
#include "driver/QuorrelPlugIn.h"
#include "driver/ScriptedOutputParams.h"
#include "driver/SourceDocumentName.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

namespace {

OutputRun& ModuleRun() { return GetDriverState().run; }

// The module object on the session: it keeps nothing but its boss and forwards every request.
class VSPDModule : public CPMUnknown<IVSPDModule> {
public:
    explicit VSPDModule(IPMUnknown* boss) : CPMUnknown(boss) {}
    void HandleModuleRequest(ModuleRequestBlock* block) override { HandleDriverModuleRequest(block); }
};

// The page sets the run's records fill, when the request gives none: a page set per records-per-page-set
// records, the last one partly filled.
int32_t PageSetsOfRecords(int32_t records, int32_t recordsPerPageSet)
{
    return static_cast<int32_t>((static_cast<int64_t>(records) + recordsPerPageSet - 1) / recordsPerPageSet);
}

void CopyRunRequest(const OutputRunRequest& wire, const uint8_t* argumentArea, OutputRunRequestValues& request)
{
    request = OutputRunRequestValues{};
    request.document = LoadRunDocument(wire);
    // The user's document is the one the run starts from: the texts that name it in the output keep this name
    // when the run goes on in its working copy.
    request.sourceDocumentName = DocumentNameOf(request.document);
    request.firstRecord = wire.firstRecord;
    request.endRecord = wire.endRecord;
    request.recordsPerPageSet = std::max(1, wire.recordsPerPageSet);
    request.mergeMethod = static_cast<MergeMethod>(wire.mergeMode);
    request.firstRecordOffset = static_cast<uint8_t>(wire.firstRecordOffset & 0xFF);
    request.recordBound = wire.rangeEnd;
    request.dataFileRecordCount = OutputRunArguments::Decode(argumentArea).dataFileRecordCount;
    request.runPageSets = wire.pageSetCount >= 1
                              ? wire.pageSetCount
                              : PageSetsOfRecords(wire.endRecord - wire.firstRecord, request.recordsPerPageSet);
    request.preprocessOnce = wire.preprocessOnce;
    request.scripted = wire.scriptedRun;
    request.scriptedWithUI = wire.scriptedShowsUI;
    request.showProgress = wire.showProgress;
    request.showSubProgress = wire.showSecondProgress;
    if (wire.stateFile) {
        request.hasStateFile = true;
        request.stateFile = *wire.stateFile;
    }
    request.stateFileStep = wire.stateFileStep;
    if (wire.responseFile) {
        request.hasResponseFile = true;
        request.responseFile = *wire.responseFile;
    }
    request.responseFileStep = wire.responseFileStep;
    if (wire.statusURL) request.statusURL = wire.statusURL->GetUTF8String();
    request.statusURLStep = wire.statusURLStep;
    request.reopenAfter = std::max(0, wire.reopenAfterJobs);
    if (wire.dataFilePath) request.dataFilePath = wire.dataFilePath;
}

void FreeResourceCheckTexts(ResourceCheckOutputs& outputs)
{
    for (Handle& text : outputs.texts) {
        if (text) MemDisposeHandle(text);
        text = nullptr;
    }
}

bool IsMainStepSelector(int32_t selector)
{
    switch (selector) {
    case SelectorNumber(LumenfieldSelector::kSaveTempCopy):
    case SelectorNumber(LumenfieldSelector::kOpenTempCopy):
    case SelectorNumber(LumenfieldSelector::kCloseTempCopy):
    case SelectorNumber(LumenfieldSelector::kRememberSourceDocument):
    case SelectorNumber(LumenfieldSelector::kReopenSourceDocument):
    case SelectorNumber(OptimizerSelector::kRunOptimizeSequence):
    case SelectorNumber(LumenfieldSelector::kCollectOutputFiles):
    case SelectorNumber(LumenfieldSelector::kRunWorkflowPreprocessingScript): return true;
    default:
        return false;
    }
}

}  // namespace

CREATE_PMINTERFACE(VSPDModule, kVSPDModuleImpl.Get())

int32_t AwaitedSelector(int32_t waitingState)
{
    switch (waitingState) {
    case kJobCheckingResources: return SelectorNumber(LumenfieldSelector::kCheckDocumentResources);
    case kJobAwaitRememberSource: return SelectorNumber(LumenfieldSelector::kRememberSourceDocument);
    case kJobAwaitCollectFiles: return SelectorNumber(LumenfieldSelector::kCollectOutputFiles);
    case kJobOptimizerBusy: return SelectorNumber(OptimizerSelector::kRunOptimizeSequence);
    case kJobAwaitSaveCopy: return SelectorNumber(LumenfieldSelector::kSaveTempCopy);
    case kJobAwaitCloseCopy:
    case kJobAwaitCloseCopyLate: return SelectorNumber(LumenfieldSelector::kCloseTempCopy);
    case kJobAwaitOpenCopy: return SelectorNumber(LumenfieldSelector::kOpenTempCopy);
    case kJobAwaitReopenSource: return SelectorNumber(LumenfieldSelector::kReopenSourceDocument);
    default: return 0;
    }
}

bool StartOutputRun(const uint8_t* record, const uint8_t* argumentArea)
{
    OutputRun& run = ModuleRun();
    if (!record || run.state != kJobIdle || !kThisDriverBuild.outputRunBuilt) return false;
    const OutputRunRequest wire = ReadWireRecord<OutputRunRequest>(record);
    // A run without records would divide its percentages by zero and never reach its end.
    if (wire.endRecord <= wire.firstRecord) return false;

    CopyRunRequest(wire, argumentArea, run.request);
    run.percentComplete = 0;
    run.pageSetsSkipped = 0;
    run.pageSetsOutput = 0;
    run.pagesOmittedByRule = 0;
    run.layerRuleWarningAccepted = 0;
    run.jobCopies = 0;
    std::fill(std::begin(run.resourceCheckResults), std::end(run.resourceCheckResults), 0);
    // A new run starts uncancelled, with the source document open and no working copy: a cancel before its
    // preparation must not close or reopen documents of an earlier run.
    run.cancelFlag = 0;
    run.cancelHandled = 0;
    run.sourceStillOpen = 1;
    run.workingCopyOpen = 0;
    run.pageExport = OutputSubMachine{};
    run.postScript = OutputSubMachine{};

    // The waiting state is set before the request: its completion may arrive before the request returns.
    run.state = kJobCheckingResources;
    run.resumeState = kJobOutputDialog;
    const bool interactive = !run.request.scripted || run.request.scriptedWithUI;
    // The check fills its outputs while it runs; its three texts are not read by the run.
    ResourceCheckOutputs outputs;
    const int16_t sent = CheckDocumentResources(run.request.document, interactive, run.request.showSubProgress, &outputs);
    std::copy(std::begin(outputs.results), std::end(outputs.results), run.resourceCheckResults);
    FreeResourceCheckTexts(outputs);
    // Nobody took the check: no completion will come, so the run does not start rather than wait for ever.
    if (sent != 0 && run.state == kJobCheckingResources) {
        run.state = kJobIdle;
        run.resumeState = kJobIdle;
    }
    // The run's first step is taken at the host's next idle moment, not after the idle driver's pause.
    if (run.state != kJobIdle) WakeDriverIdleTask();
    return true;
}

void ReportOutputRun(uint8_t* argumentArea)
{
    if (!argumentArea) return;
    OutputRun& run = ModuleRun();
    const OutputRunStatusQuery query = DecodeOutputRunStatusQuery(argumentArea);
    if (query.active) *query.active = run.state != kJobIdle ? 1 : 0;
    if (query.cleared) *query.cleared = 0;
    if (query.percent) *query.percent = run.percentComplete;
    if (query.skipped) *query.skipped = run.pageSetsSkipped;
    if (query.output) *query.output = run.pageSetsOutput;
    if (query.omitted) *query.omitted = run.pagesOmittedByRule;
    if (query.cancel) run.cancelFlag |= *query.cancel;
    if (query.reset) run.resetRequested = *query.reset;
    if (run.resetRequested) {
        InterfacePtr<IVSPDSessionPrefs> prefs(GetExecutionContextSession(), IID_IVSPDSESSIONPREFS);
        if (prefs) prefs->Clear();
    }
}

void HandleRequestCompletion(const uint8_t* completion)
{
    if (!completion) return;
    OutputRun& run = ModuleRun();
    const RequestCompletion record = ReadWireRecord<RequestCompletion>(completion);
    const bool succeeded = static_cast<int16_t>(record.result & 0xFFFF) == 0;

    OutputSubMachine* sub = run.pageExport.active ? &run.pageExport : run.postScript.active ? &run.postScript : nullptr;
    if (record.selector == SelectorNumber(LumenfieldSelector::kCheckDocumentResources)) {
        if (sub || run.state != kJobCheckingResources) return;
        run.state = succeeded && record.stop == 0 ? run.resumeState : kJobIdle;
        if (run.state != kJobIdle) WakeDriverIdleTask();
        return;
    }
    if (!IsMainStepSelector(record.selector)) return;
    // Only the completion of the step the machine waits for moves it.
    if (sub) {
        if (sub->awaitedSelector != 0 && sub->awaitedSelector != record.selector) return;
    } else if (AwaitedSelector(run.state) != record.selector) {
        return;
    }
    if (succeeded) {
        switch (record.selector) {
        case SelectorNumber(LumenfieldSelector::kSaveTempCopy):
            run.sourceStillOpen = 0;
            run.workingCopyOpen = 1;
            break;
        case SelectorNumber(LumenfieldSelector::kOpenTempCopy): run.workingCopyOpen = 1; break;
        case SelectorNumber(LumenfieldSelector::kCloseTempCopy): run.workingCopyOpen = 0; break;
        default: break;
        }
    }
    if (sub) {
        sub->state = succeeded ? sub->resumeState : kSubMachineCancelState;
        sub->awaitedSelector = 0;
    } else {
        run.state = succeeded ? run.resumeState : kJobCancel;
        // The step that waited for this completion is taken at the host's next idle moment.
        WakeDriverIdleTask();
    }
}

void HandleDriverModuleRequest(ModuleRequestBlock* block)
{
    if (!block) return;
    block->status = RequestHandled;
    switch (static_cast<OutputDriverSelector>(block->selector)) {
    case OutputDriverSelector::kStartOutputRun:
        if (!StartOutputRun(block->replyArea, block->argumentArea)) block->status = kOutputRunRefusedStatus;
        return;
    case OutputDriverSelector::kQueryOutputRun: ReportOutputRun(block->argumentArea); return;
    case OutputDriverSelector::kVersionHandshake: return;
    case OutputDriverSelector::kStepCompletion: HandleRequestCompletion(block->replyArea); return;
    case OutputDriverSelector::kSetScriptedPPMLParams:
    case OutputDriverSelector::kSetScriptedPDFParams:
    case OutputDriverSelector::kSetScriptedPSParams:
    case OutputDriverSelector::kSetScriptedOptPSParams: HandleScriptedOutputParams(block); return;
    case OutputDriverSelector::kModifyPDFFile: {
        // A null area passes null for each path.
        const PDFStampRequest stamp = DecodePDFStampRequest(block->argumentArea);
        const int16_t result = QVRModifyPDFFile(stamp.sourcePath, stamp.json, stamp.destinationPath);
        if (block->replyArea) SetAreaInt16(block->replyArea, kPDFStampResultOffset, result);
        return;
    }
    }
    block->status = NoModuleForCode;
}
