#include "main/plugin/PreflightRequests.h"

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/document/AssetLists.h"
#include "main/jobs/PreflightClones.h"
#include "main/jobs/PreflightRuns.h"

namespace PreflightRequestsFile {

UIDRef DocumentAt(const MergeModuleRequest& request, uint32_t slot)
{
    const UIDRef* ref = request.P<const UIDRef>(slot);
    return ref ? *ref : UIDRef();
}

int32_t Int32At(const MergeModuleRequest& request, uint32_t slot)
{
    const int32_t* value = request.P<const int32_t>(slot);
    return value ? *value : 0;
}

}  // namespace PreflightRequestsFile

int16_t ClonePreflightInfoRequest(const MergeModuleRequest& request)
{
    return static_cast<int16_t>(
        ClonePreflightAssets(PreflightRequestsFile::DocumentAt(request, 0), request.P<uint8_t>(1)));
}

int16_t AlignClonedAssetsRequest(const MergeModuleRequest& request)
{
    // The driver's outs are single bytes.
    int16_t noPageRules = 0, rulePages = 0;
    const int32_t* mode = request.P<const int32_t>(2);
    const int16_t result =
        AlignClonedAssetsToFrames(PreflightRequestsFile::DocumentAt(request, 0), &noPageRules, mode, &rulePages);
    if (mode && *mode == 3) {
        if (uint8_t* out = request.P<uint8_t>(1)) *out = static_cast<uint8_t>(noPageRules);
        if (uint8_t* out = request.P<uint8_t>(3)) *out = static_cast<uint8_t>(rulePages);
    }
    return result;
}

int16_t CheckPreflightBeforeOutputRequest(const MergeModuleRequest& request)
{
    using PreflightRequestsFile::Int32At;
    PreflightRunState& state = GetPreflightRunState();
    // The driver asks only when its settings want the check.
    state.driverAskedForCheck = 1;
    const int16_t result = CheckPreflightBeforeOutput(PreflightRequestsFile::DocumentAt(request, 0), Int32At(request, 1),
                                                      Int32At(request, 2), Int32At(request, 3), Int32At(request, 4),
                                                      request.P<uint8_t>(6), request.P<uint8_t>(5));
    state.driverAskedForCheck = 0;
    return result;
}

int16_t GetPreflightAssetRequest(const MergeModuleRequest& request)
{
    const int32_t* row = request.P<const int32_t>(0);
    PMString* texts[5];
    for (uint32_t i = 0; i < 5; ++i) {
        texts[i] = request.P<PMString>(i + 1);
        if (texts[i]) texts[i]->Clear();
    }
    int32_t* code = request.P<int32_t>(6);
    PMString* transfer = request.P<PMString>(7);
    if (code) *code = -1;
    if (transfer) transfer->Clear();
    if (!row) return 1;
    // The row's texts as a script reads them: untranslated, without the file-type text.
    PreflightReportRow found;
    if (GetPreflightReportRow(*row, 0, &found, nullptr) != 1) return 1;
    const PMString* values[5] = {&found.reference, &found.linkName, &found.linkKindText, &found.statusText, &found.path};
    for (uint32_t i = 0; i < 5; ++i)
        if (texts[i]) *texts[i] = *values[i];
    if (code) *code = found.transferCode;
    if (transfer) *transfer = found.transferText;
    return 0;
}
