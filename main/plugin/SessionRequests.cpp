/*
 * Turns the requests of a scripted merge session into calls on the session code and hands back
 * their status. One request fills in the session's description; the others start a job, either
 * looked up by selector in a constant table or built from preflight arguments. Both kinds of start
 * supply the same label sort lookup. No state is kept here between requests.
 */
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
// Output runs share one job type and differ in output kind alone: 1246 gives kOutputRun with
// 11007, 1248 the same type with 11010. The merge and build rows carry 0.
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
        // An invalid document ends the test before the lookup, so the answer is false and settings
        // stay untouched.
        return document.IsValid() && GetDocumentLabelSortOrder(&document, settings);
    };
    return inputs;
}

// A C-string path within kSessionPathBytes: false when it has no terminator there.
bool PathFits(const char* path) { return !path || strnlen(path, kSessionPathBytes) < kSessionPathBytes; }

}  // namespace

int16_t InitializeMergeSessionOperation(const MergeModuleRequest& request)
{
    const auto args = request.Decode<InitializeMergeSessionRequest>();
    MergeSessionRequest session;
    session.document = args.document;
    session.sessionStateFile = args.sessionStateFile;
    session.sessionStatePercentStep = args.sessionStatePercentStep;
    session.responseFile = args.responseFile;
    session.responsePercentStep = args.responsePercentStep;
    session.variableItemCount = args.variableItemCount;
    session.recordsPerSet = args.recordsPerSet;
    session.statusURL = args.statusURL;
    session.statusURLPercentStep = args.statusURLPercentStep;
    return InitializeMergeSession(session);
}

int16_t StartSessionJobRequest(const MergeModuleRequest& request)
{
    for (const SessionJob& job : kSessionJobs)
        if (SelectorNumber(job.selector) == request.Selector())
            return Start(SessionJobSpec{.type = job.type, .outputKind = job.outputKind, .inputs = SessionInputs()});
    // Reached when no row has the request's selector; a new job start needs a row in the table to
    // get past this.
    return kOperationNotCarried;
}

int16_t StartSessionPreflightRequest(const MergeModuleRequest& request)
{
    const auto args = request.Decode<StartSessionJobPreflightRequest>();
    PreflightStartRequest preflight;
    preflight.reportPath = args.reportPath;
    preflight.assetFolder = args.assetFolder;
    preflight.option = args.option;
    preflight.verifyAssets = args.verifyAssets;
    preflight.storeResults = args.storeResults;
    // Checked before the start, so a refused path starts no job. A path of 4095 bytes plus
    // terminator passes, 4096 bytes without one are refused, and a null path passes as not given.
    if (!PathFits(preflight.reportPath) || !PathFits(preflight.assetFolder)) return kRunSetupArgumentOutOfRange;
    // The spec points to the local preflight, which lives only until this function returns, so
    // that pointer must not be kept for later use.
    return Start(
        SessionJobSpec{.type = MergeResult::kPreflightReport, .preflight = &preflight, .inputs = SessionInputs()});
}
