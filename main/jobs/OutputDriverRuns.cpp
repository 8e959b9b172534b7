/*
 * Keeps the table of output drivers in the stored preferences and runs an output job through one
 * of them. A registration claims an entry in that table; later lookups by kind or name read the
 * same entries. Starting a run finds the entry that has a module code, takes a snapshot of the
 * run, its range and the session, and sends it as one wire record with an argument area. After
 * that the polling function queries the driver and copies its progress back into the run state, so
 * a start has to come before the first poll.
 */
#include "main/jobs/OutputDriverRuns.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/base/StringTables.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/LinkValues.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RequestMode.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/MergeSession.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/SequenceNumberChecks.h"

namespace {

// A driver may register under one kind and be kept under another: 2001 is stored as 1003 when no
// entry holds 1003 yet, and 3000 is stored as 1009. Kind 11005 keeps its own number and brings an
// entry of kind 1003 with it.
constexpr int32_t kVippKind = 1003;
constexpr int32_t kVippRequestKind = 2001;
constexpr int32_t kVippWithPartnerKind = 11005;
constexpr int32_t kPrintStreamerRequestKind = 3000;
constexpr int32_t kPrintStreamerKind = 1009;
// The text a run without a data file gives the driver in place of the path.
constexpr const char* kNoDataFileKey = "0x1B9E00kORVSDefaultNoneString";

// The stored name is a length byte followed by its text. The field is cleared first, so a shorter
// name leaves no bytes of an older one behind, and the length byte is written after cutting, so it
// matches what was copied. A null name leaves the field all zero.
void StoreName(OutputDriverEntry& entry, const uint8_t* name)
{
    std::memset(entry.displayName, 0, sizeof entry.displayName);
    if (!name) return;
    const uint8_t length = std::min<uint8_t>(name[0], sizeof entry.displayName - 1);
    entry.displayName[0] = length;
    std::memcpy(entry.displayName + 1, name + 1, length);
}

// Turns terminated text into the length-prefixed form, cut at 63 bytes so that it fits the local
// buffer beside its length byte, and hands it to the overload above.
void StoreName(OutputDriverEntry& entry, const char* text)
{
    uint8_t name[64] = {};
    const size_t length = std::min<size_t>(std::strlen(text), sizeof name - 1);
    name[0] = static_cast<uint8_t>(length);
    std::memcpy(name + 1, text, length);
    StoreName(entry, name);
}

// The kind, the four driver values, the name and the code of the registration.
void Fill(OutputDriverEntry& entry, int32_t kind, const OutputDriverRegistration& r, bool withNameAndCode)
{
    entry.outputKind.Set(kind);
    entry.registeredValue1.Set(r.driverValue1);
    entry.registeredValue2.Set(r.driverValue2);
    entry.registeredValue3.Set(r.driverValue3);
    entry.registeredValue4.Set(r.driverValue4);
    // Without name and code the entry ends with an empty name and module code 0.
    // IsOutputKindRegistered still finds its kind, but FindRegisteredOutputDriver passes it over,
    // so no run can be started through it. Callers that pass false write a fixed name afterwards.
    StoreName(entry, withNameAndCode ? r.displayName : nullptr);
    entry.moduleCode.Set(withNameAndCode ? r.moduleCode : 0);
}

bool HasKind(const MergePrefsRecord& prefs, int32_t kind)
{
    return std::any_of(std::begin(prefs.outputDrivers), std::end(prefs.outputDrivers),
                       [kind](const OutputDriverEntry& e) { return e.outputKind.Get() == kind; });
}

bool InMergeMode(const RunContext& ctx) { return ctx.prefsState.productMode == ProductMode::kMerge; }

// The page sets the run's records fill: the stacking methods count stacks, the others sets of records.
int32_t RunPageSets(const MergeRangeBlock& range)
{
    if (range.TotalUnits <= 0) return 0;
    if (range.MergeMethod == MergeMethod::kCutAndStack || range.MergeMethod == MergeMethod::kStackSubset)
        return range.TotalUnits;
    // Rounds up, so a partly filled last set counts: 10 units at 4 per set give (10 + 3) / 4 = 3.
    // The sum is made in 64 bits because units near the 32-bit limit would overflow, and a set
    // size below 1 counts as 1 to avoid dividing by zero.
    const int32_t perSet = std::max(range.RecordsPerSet, 1);
    return static_cast<int32_t>((int64_t{range.TotalUnits} + perSet - 1) / perSet);
}

}  // namespace

int32_t RegisterOutputDriver(const OutputDriverRegistration* registration)
{
    if (!registration) return 0;
    const OutputDriverRegistration& r = *registration;
    const RunContext& ctx = CurrentRunContext();
    MergePrefsRecord& prefs = ctx.storedPrefs;
    int32_t menuKind = 0;
    // Looks for the first entry of kind 0. When the table is full the loop ends without storing
    // anything, and 0 is answered.
    for (int slot = 0; slot < kOutputDriverCount; ++slot) {
        OutputDriverEntry& entry = prefs.outputDrivers[slot];
        if (r.outputKind == kOptimizedPostScriptOutputKind) {
            // The optimized PostScript driver always takes the first entry, in place of the placeholder or of
            // its own earlier registration.
            Fill(prefs.outputDrivers[0], r.outputKind, r, true);
            if (InMergeMode(ctx)) menuKind = r.outputKind;
            break;
        }
        if (entry.outputKind.Get() != 0) continue;
        if (r.outputKind == kVippRequestKind) {
            // With 1003 already present the free entry gets only the kind 2001, and its other
            // fields stay as they were.
            if (HasKind(prefs, kVippKind)) {
                entry.outputKind.Set(kVippRequestKind);
            } else {
                Fill(entry, kVippKind, r, false);
                StoreName(entry, kVippDriverName);
            }
        } else if (r.outputKind == kVippWithPartnerKind) {
            Fill(entry, r.outputKind, r, true);
            // Kind 1003 goes into the following entry unless the table holds it already. In the
            // last slot there is no following entry, so only 11005 is stored.
            if (!HasKind(prefs, kVippKind) && slot + 1 < kOutputDriverCount) {
                OutputDriverEntry& next = prefs.outputDrivers[slot + 1];
                Fill(next, kVippKind, r, false);
                StoreName(next, kVippDriverName);
            }
        } else if (r.outputKind == kPrintStreamerRequestKind) {
            Fill(entry, kPrintStreamerKind, r, false);
            StoreName(entry, kPrintStreamerDriverName);
        } else {
            Fill(entry, r.outputKind, r, true);
            if (InMergeMode(ctx)) menuKind = r.outputKind;
        }
        break;
    }
    (void)SaveMergePrefs();
    // Stays 0 outside merge mode, and for the kinds 2001, 3000 and 11005 in every mode.
    return menuKind;
}

int FindRegisteredOutputDriver(const MergePrefsRecord& prefs, int32_t outputKind)
{
    // Both conditions are needed: the module code is what StartOutputRun puts into its record, so
    // an entry that only lists a kind is no use for a start.
    for (int i = 0; i < kOutputDriverCount; ++i)
        if (prefs.outputDrivers[i].outputKind.Get() == outputKind && prefs.outputDrivers[i].moduleCode.Get() != 0)
            return i;
    return -1;
}

bool IsOutputKindRegistered(int32_t outputKind) { return HasKind(CurrentRunContext().storedPrefs, outputKind); }

int32_t FindOutputKindByName(const uint8_t* name)
{
    if (!name) return 0;
    for (const OutputDriverEntry& entry : CurrentRunContext().storedPrefs.outputDrivers)
        if (entry.outputKind.Get() != 0 && entry.displayName[0] == name[0] &&
            std::memcmp(entry.displayName + 1, name + 1, name[0]) == 0)
            return entry.outputKind.Get();
    return 0;
}

void FillOutputRunStart(const RunContext& ctx, int32_t moduleCode, OutputRunStart& start)
{
    const MergeRunState& run = ctx.run;
    const MergeRangeBlock& range = ctx.range;
    const MergePrefsRecord& prefs = ctx.storedPrefs;
    const MergeSessionState& session = ctx.mergeSession;
    OutputRunRequest& r = start.record;
    r = OutputRunRequest{};
    StoreRunDocument(r, run.mergeDocument);
    // Position counts from 0 and the record numbers sent count from 1; the end is one past the
    // last. Position 0 with 10 units gives 1 and 11.
    r.firstRecord = range.Position + 1;
    r.endRecord = r.firstRecord + range.TotalUnits;
    r.recordsPerPageSet = range.RecordsPerSet;
    r.mergeMode = static_cast<int32_t>(range.MergeMethod);
    r.firstRecordOffset = range.SkipCount;
    r.rangeStart = range.RangeStart;
    r.rangeEnd = range.RangeEnd;
    r.pageSetCount = RunPageSets(range);
    r.preprocessOnce = prefs.outputRun.preprocessOnce;
    r.driverModuleCode = moduleCode;
    // A run a script started is marked so from its start (StartSessionJob) to its end, also on the idle ticks
    // after the script's request, when this is sent.
    r.scriptedRun = RequestInProgress() ? 1 : 0;
    r.scriptedShowsUI = ShowPromptsWhenScripted() ? 1 : 0;
    r.showProgress = prefs.outputRun.showProgress;
    r.showSecondProgress = prefs.outputRun.showSecondProgress;
    // These pointers lead into the session state itself, so the session must not be reset while
    // the record is still in use. An empty path or URL goes out as null.
    r.stateFile = session.sessionStateFile.GetPath().empty() ? nullptr : &session.sessionStateFile;
    r.stateFileStep = session.sessionStatePercentStep;
    r.responseFile = session.responseFile.GetPath().empty() ? nullptr : &session.responseFile;
    r.responseFileStep = session.responsePercentStep;
    r.statusURL = session.statusURL.IsEmpty() ? nullptr : &session.statusURL;
    r.statusURLStep = session.statusURLPercentStep;
    r.reopenAfterJobs = prefs.passRecordCountWithOutputRun != 0 ? prefs.outputRunRecordCount.Get() : 0;
    const char* dataFile = GetCurrentDataFilePath();
    start.dataFilePath = dataFile && *dataFile ? std::string(dataFile) : TranslateKey(kNoDataFileKey).GetUTF8String();
    // The record points into the string held by the same OutputRunStart. Copying or moving that
    // object after this line would leave the copied record pointing at the old string.
    r.dataFilePath = start.dataFilePath.c_str();

    std::memset(start.argument, 0, sizeof start.argument);
    // The statuses of both counts are ignored. A failure does not stop the start, and the driver
    // gets what the counters hold, which begin at 0.
    int32_t records = 0;
    AcquireResult acquired{};
    (void)CountCurrentDataRecords(0, &records, &acquired, 0);
    int32_t sequenceNumbers = 0;
    (void)CheckSequenceNumbers(GetDocumentMergeParams(), &sequenceNumbers);
    OutputRunArguments{.dataFileRecordCount = records, .sequenceNumbersUsed = sequenceNumbers}.Encode(start.argument);
}

int16_t StartOutputRun(const RunContext& ctx, int32_t outputKind)
{
    const int slot = FindRegisteredOutputDriver(ctx.storedPrefs, outputKind);
    if (slot < 0) return -1;
    // Lives until the driver has answered, because the wire record carries pointers to its path
    // string.
    OutputRunStart start;
    FillOutputRunStart(ctx, ctx.storedPrefs.outputDrivers[slot].moduleCode.Get(), start);
    uint8_t record[kOutputRunRecordSize];
    WriteWireRecord(record, start.record);
    const uint16_t answer = ctx.engine.bus.SendToOutputDriver(record, start.argument,
                                                              SelectorNumber(OutputDriverSelector::kStartOutputRun));
    return static_cast<int16_t>(answer);
}

bool PollOutputRun(RunContext& ctx, int32_t outputKind)
{
    MergeRunState& run = ctx.run;
    if (FindRegisteredOutputDriver(ctx.storedPrefs, outputKind) < 0) return false;
    uint8_t active = 0;
    int32_t cleared = 0;
    int32_t percent = 0, skipped = 0, output = 0, omitted = 0;
    // A copy is sent, and the run's own request is cleared only after an answer of 0. If the
    // driver is busy, the cancel stays pending and goes out with the next poll.
    uint8_t cancel = run.cancelRequest;
    uint8_t reset = 0;
    const OutputRunStatusQuery query{&active, &cleared, &percent, &skipped, &output, &omitted, &cancel, &reset};
    const int32_t answer = QueryOutputRun(ctx.engine.bus, outputKind, query);
    if (answer == kOutputDriverBlockBusy) return true;  // a query is under way: ask again at the next step
    // The run's counters keep the values of the last answered poll here, since they are written
    // only below this point.
    if (answer != 0) return false;
    run.cancelRequest = 0;  // passed on
    run.progressPercent = percent;
    run.pageSetsOmitted = skipped;
    run.pageSetsPrinted = output;
    run.pagesOmittedByRule = omitted;
    return active != 0;
}
