#include "main/plugin/SessionRequests.h"

#include <cstring>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/dialogs/DocumentLabelSort.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/jobs/JobRun.h"
#include "main/jobs/MergeSession.h"
#include "main/plugin/PluginStatus.h"

namespace {

// The output kinds of the output drivers.
constexpr int32_t kPPMLOutputKind = 11001;
constexpr int32_t kPDFOutputKind = 11007;
constexpr int32_t kPostScriptOutputKind = 11010;
constexpr int32_t kOptimizedPostScriptOutputKind = 11011;

struct SessionJob {
    LumenfieldSelector selector;
    MergeResult type;
    int32_t outputKind;
};
constexpr SessionJob kSessionJobs[] = {
    {LumenfieldSelector::kStartSessionJobPpmlOutput, MergeResult::kOutputRun, kPPMLOutputKind},
    {LumenfieldSelector::kStartSessionJobMerge, MergeResult::kMergeCurrentDocument, 0},
    {LumenfieldSelector::kStartSessionJobBuildDocument, MergeResult::kBuildDocument, 0},
    {LumenfieldSelector::kStartSessionJobPdfOutput, MergeResult::kOutputRun, kPDFOutputKind},
    {LumenfieldSelector::kStartSessionJobPostScriptOutput, MergeResult::kOutputRun, kPostScriptOutputKind},
    {LumenfieldSelector::kStartSessionJobOptimizedPostScriptOutput, MergeResult::kOutputRun,
     kOptimizedPostScriptOutputKind},
};

// The label sort order kept with the session document.
StartJobInputs SessionInputs()
{
    StartJobInputs inputs;
    inputs.labelSortOrder = [](const UIDRef& document, LabelSortSettings* settings) {
        return document.IsValid() && GetDocumentLabelSortOrder(&document, settings);
    };
    return inputs;
}

// A C-string path within kSessionPathBytes: false when it has no terminator there.
bool PathFits(const char* path) { return !path || strnlen(path, kSessionPathBytes) < kSessionPathBytes; }

}  // namespace

int16_t InitializeMergeSessionRequest(const MergeModuleRequest& request)
{
    MergeSessionRequest session;
    session.document = request.P<const UIDRef>(0);
    session.sessionStateFile = request.P<const IDFile>(1);
    session.sessionStatePercentStep = request.P<const int32_t>(2);
    session.responseFile = request.P<const IDFile>(3);
    session.responsePercentStep = request.P<const int32_t>(4);
    session.variableItemCount = request.P<int32_t>(5);
    session.recordsPerSet = request.P<int32_t>(6);
    session.statusURL = request.P<const PMString>(7);
    session.statusURLPercentStep = request.P<const int32_t>(8);
    return InitializeMergeSession(session);
}

int16_t StartSessionJobRequest(const MergeModuleRequest& request)
{
    for (const SessionJob& job : kSessionJobs)
        if (SelectorNumber(job.selector) == request.Selector())
            return Start(SessionJobSpec{.type = job.type, .outputKind = job.outputKind, .inputs = SessionInputs()});
    return kOperationNotCarried;
}

int16_t StartSessionPreflightRequest(const MergeModuleRequest& request)
{
    PreflightStartRequest preflight;
    preflight.reportPath = request.P<const char>(0);
    preflight.assetFolder = request.P<const char>(1);
    preflight.option = request.P<const int32_t>(2);
    preflight.flags[0] = request.P<const uint8_t>(3);
    preflight.flags[1] = request.P<const uint8_t>(4);
    if (!PathFits(preflight.reportPath) || !PathFits(preflight.assetFolder)) return kRunSetupArgumentOutOfRange;
    return Start(
        SessionJobSpec{.type = MergeResult::kPreflightReport, .preflight = &preflight, .inputs = SessionInputs()});
}
