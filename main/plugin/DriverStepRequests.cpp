/*
 * Handles four requests by decoding their arguments, acting on the engine's shared state and
 * writing answers through the caller's pointers. The driver step loads the run counters and pass
 * values into that state, merges one record set with them and reads the units done back out. The
 * two rules requests share one helper that fetches, changes and stores the current definition,
 * with or without new rules. Failures of the merge or of storing go to the engine status through
 * KeepStatus, not into the return value.
 */
#include "main/plugin/DriverStepRequests.h"

#include <cstring>
#include <limits>
#include <memory>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "host/doc/UIDRef.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/document/DocumentDefinitionUpkeep.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/dialogs/FrontDocumentDefinition.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/JobStatus.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/MergeSession.h"
#include "main/jobs/PageSetTables.h"
#include "main/merge/KeywordLinkValues.h"
#include "main/plugin/PluginStatus.h"

namespace {

// The nine values of a step, or false when one is not given.
bool ReadPassValues(const MergeRecordsIntoCopyRequest& args, int32_t (&values)[9])
{
    // KeepPassValues reads these by index, so the order is a contract: 0 to 3 page extensions, 4
    // and 5 geometry, 6 the kept value, 7 and 8 the job numbers.
    const int32_t* given[9] = {args.pageExtensions[0], args.pageExtensions[1], args.pageExtensions[2],
                               args.pageExtensions[3], args.geometryValues[0], args.geometryValues[1],
                               args.keptValue,         args.currentJobNumber,  args.numberOfJobs};
    for (uint32_t i = 0; i < 9; ++i) {
        if (!given[i]) return false;
        values[i] = *given[i];
    }
    return true;
}

// Spreads the values over the two states the merge reads them from: the session's driver pass and
// the keyword link state. It expects an array that ReadPassValues has filled completely.
void KeepPassValues(const MergeRecordsIntoCopyRequest& args, const int32_t (&values)[9])
{
    DriverPassValues& kept = GetMergeSessionState().driverPass;
    kept.options[0] = args.option1;
    kept.options[1] = args.option2;
    for (int i = 0; i < 4; ++i) kept.pageExtensions[i] = values[i];
    kept.geometryValues[0] = values[4];
    kept.geometryValues[1] = values[5];
    kept.keptValue = values[6];
    KeywordLinkState& keywords = GetKeywordLinkState();
    keywords.jobCount = values[7];
    keywords.jobsToProcess = values[8];
}

// The units of the step: last - first, held in int32 (the run's records to run cap it further).
int32_t UnitsBetween(int32_t first, int32_t last)
{
    // Subtracting in 64 bits avoids int32 overflow: first -2147483648 and last 1 give 2147483649,
    // which is held at 2147483647.
    const int64_t units = int64_t{last} - first;
    if (units > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (units < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(units);
}

// The current definition fetched, its rule set switched on under its own name, and stored back with the rules
// store that rulesStore refers to (null: the definition keeps its own); then copied into the front document and
// the definitions marked changed. Follows the engine's status chain.
int16_t StoreDefinitionWithRuleSet(Ptr* rulesStore, int16_t status)
{
    if (status != 0) return status;
    auto request = std::make_unique<RecordDefinitionRequest>();
    std::memset(request.get(), 0, sizeof(RecordDefinitionRequest));
    CopyPString(request->name, GetCurrentRecordDefinitionName());
    request->operation = RequestOperation::kFetch;
    status = EditRecordDefinition(request.get(), status);
    // The fetch reports failure in two places, and either one ends the work before anything is
    // stored.
    if (status != 0 || request->result != 0) return status;
    request->definition.ruleSetOn = 1;
    // The slot is cleared first so that no end of a longer old name stays behind the new one.
    std::memset(request->definition.ruleSet, 0, sizeof request->definition.ruleSet);
    CopyPString(request->definition.ruleSet, request->definition.name);
    std::memset(request->name, 0, sizeof request->name);
    CopyPString(request->name, GetCurrentRecordDefinitionName());
    request->operation = RequestOperation::kStore;
    // The request holds just the pointer, so the caller must keep the store alive until this
    // function returns.
    request->rulesStore = rulesStore;
    status = EditRecordDefinition(request.get(), status);
    // Takes the status of the store before it, and the list refresh that follows runs whatever the
    // outcome.
    status = StoreRecordDefinitionInFrontDocument(status);
    (void)RequestDefinitionListRefresh();
    return status;
}

}  // namespace

int16_t MergeNextRecordsStep(const MergeModuleRequest& request)
{
    const auto args = request.Decode<MergeRecordsIntoCopyRequest>();
    const UIDRef* workingCopy = args.workingCopy;
    if (!request.Arguments() || !workingCopy) return 0;
    int32_t values[9] = {};
    // Checked ahead of the setters below, so a refused step leaves the run's state as it was.
    if (!ReadPassValues(args, values)) return kDriverStepValueMissing;

    const int32_t first = args.firstRecord;
    (void)SetCurrentRecordNumber(first);
    (void)SetUnitsDone(0);
    (void)SetUnitsToRun(UnitsBetween(first, args.endRecord));
    (void)SetRecordsPerSet(args.recordsPerPageSet);
    (void)SetMergeMode(args.mergeMode);
    // The values have to be in place before MergeOneRecordSet runs, as do the counters above.
    KeepPassValues(args, values);

    RunContext& ctx = CurrentRunContext();
    SetPictureReuseSwitch(ctx, args.option1);
    int16_t stop = 0;
    int16_t status = MergeOneRecordSet(ctx, *workingCopy, GetPassOrder(ctx.prefs), args.pass != 0,
                                       args.showSecondProgress, &stop, request.Status());
    status = FlagPageSetsWithNoData(ctx, status);
    request.KeepStatus(status);
    int16_t noData = 0;
    int16_t fillWarning = 0;
    (void)GetNoDataInSet(&noData);
    (void)GetFillWarning(&fillWarning);
    // The alert needs both conditions. Resetting the warning keeps a later step from showing it
    // again unless it is set anew.
    if (noData == 1 && fillWarning == 1) {
        ShowErrorAlert(nullptr, kUnfilledSetsMessage);
        (void)SetFillWarning(0);
    }
    int32_t done = 0;
    (void)GetUnitsDone(&done);
    if (args.unitsDone) *args.unitsDone = done;
    // A pass that just counts leaves the page totals alone, so pages are not added twice.
    if (args.pass != 0) AccumulatePageTotals(ctx);
    return stop != 0 ? -1 : 0;
}

int16_t ReportProductModeRequest(const MergeModuleRequest& request)
{
    const auto args = request.Decode<GetProductModeAndSearchKeyFlagRequest>();
    // Both answers follow from this one test, and each is written only if the caller gave a place
    // for it.
    const bool pricing = GetMergePrefsState().productMode == ProductMode::kPricing;
    if (args.productMode) *args.productMode = pricing ? 1 : 0;
    if (args.searchKeyFlag) *args.searchKeyFlag = pricing ? 0 : GetMergePrefs().searchKey.askForSearchKey;
    return 0;
}

int16_t EnableRuleSetOfRecordDefinition(const MergeModuleRequest& request)
{
    // The null store leaves the definition's own rules in place while its rule set is switched on.
    request.KeepStatus(StoreDefinitionWithRuleSet(nullptr, request.Status()));
    return 0;
}

int16_t StoreRulesWithRecordDefinition(const MergeModuleRequest& request)
{
    if (request.Status() != 0) return 0;
    Ptr store = nullptr;
    uint32_t length = 0;
    // Without the companion's rules there is nothing to store: the definition keeps the rules it has.
    if (GetRuleStore(&store, &length) != 0 || !store) {
        // A block may have been handed over even though the call failed, and it is released here
        // too.
        if (store) MemDisposePtr(store);
        return 0;
    }
    const int16_t status = StoreDefinitionWithRuleSet(&store, 0);
    // The block belongs to this function, so it is released once storing is over, whether or not
    // that worked.
    MemDisposePtr(store);
    request.KeepStatus(status);
    if (status != 0) return 0;
    // The front document names the definition that now carries the rules.
    RecordCurrentDefinitionNameWithFrontDocument();
    return 0;
}
