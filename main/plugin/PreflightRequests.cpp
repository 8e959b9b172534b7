/*
 * Unpacks four module requests and hands them to the preflight jobs and the stored report. Each
 * function decodes its own argument struct, puts a default UIDRef or zero in place of most absent
 * inputs, and writes an out only through a pointer that was given. The check also raises a flag in
 * the shared preflight run state while its job runs.
 */
#include "main/plugin/PreflightRequests.h"

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/document/AssetLists.h"
#include "main/jobs/PreflightClones.h"
#include "main/jobs/PreflightRuns.h"

int16_t ClonePreflightInfoOperation(const MergeModuleRequest& request)
{
    const auto args = request.Decode<ClonePreflightInfoRequest>();
    return static_cast<int16_t>(ClonePreflightAssets(args.document ? *args.document : UIDRef(), args.cancel));
}

int16_t AlignClonedAssetsOperation(const MergeModuleRequest& request)
{
    const auto args = request.Decode<AlignClonedAssetsToFramesRequest>();
    int16_t noPageRules = 0, rulePages = 0;
    const int16_t result =
        AlignClonedAssetsToFrames(args.document ? *args.document : UIDRef(), &noPageRules, args.mode, &rulePages);
    // Both counts land in locals first, so the caller's outs stay untouched in other modes or
    // without a mode. In this mode they are written even when the result is a failure.
    if (args.mode && static_cast<OptimizerPagesMode>(*args.mode) == OptimizerPagesMode::kDocumentAndMasterPages) {
        if (args.noPageRules) *args.noPageRules = noPageRules;
        if (args.rulePages) *args.rulePages = rulePages;
    }
    return result;
}

int16_t CheckPreflightBeforeOutputOperation(const MergeModuleRequest& request)
{
    const auto args = request.Decode<CheckPreflightBeforeOutputRequest>();
    auto value = [](const int32_t* given) { return given ? *given : 0; };
    PreflightRunState& state = GetPreflightRunState();
    // The driver asks only when its settings want the check.
    state.driverAskedForCheck = 1;
    // The flag must be down again on leaving, so keep any new early return out of the stretch
    // between setting and clearing it.
    const int16_t result = CheckPreflightBeforeOutput(
        args.document ? *args.document : UIDRef(), value(args.firstRecord), value(args.lastRecord),
        value(args.recordsPerPageSet), value(args.mergeMode), args.continueAnyway, args.problem);
    state.driverAskedForCheck = 0;
    return result;
}

int16_t GetPreflightAssetOperation(const MergeModuleRequest& request)
{
    const auto args = request.Decode<GetPreflightAssetRequest>();
    PMString* const texts[5] = {args.reference, args.linkName, args.linkKindText, args.statusText, args.path};
    // Outs are reset before the row is looked up, so a failed request leaves empty texts and code
    // -1, not old content.
    for (PMString* text : texts)
        if (text) text->Clear();
    if (args.transferCode) *args.transferCode = -1;
    if (args.transferText) args.transferText->Clear();
    if (!args.row) return 1;
    // The row's texts as a script reads them: untranslated, without the file-type text.
    PreflightReportRow found;
    if (GetPreflightReportRow(*args.row, 0, &found, nullptr) != 1) return 1;
    // Paired with texts by index: both arrays must keep the same order.
    const PMString* values[5] = {&found.reference, &found.linkName, &found.linkKindText, &found.statusText, &found.path};
    for (uint32_t i = 0; i < 5; ++i)
        if (texts[i]) *texts[i] = *values[i];
    if (args.transferCode) *args.transferCode = found.transferCode;
    if (args.transferText) *args.transferText = found.transferText;
    return 0;
}
