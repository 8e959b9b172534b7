/*
 * Merges one record at a time into the open document for a preview and reads the link rows listed
 * for it. PreparePreviewRun resets the run's state, then either opens the window or steps through
 * a given list of records without one. Both ways lead through ResetRecordRangePosition, which
 * skips a record that is already merged, to MergePreviewRecord, which first undoes the step of the
 * record before. They share the run's position and previewMergedPosition, which goes back to -1
 * when a step is taken back.
 */
#include "main/jobs/PreviewRun.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IDialog.h"
#include "host/ui/ModelessDialogs.h"
#include "host/ui/RsrcSpec.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/KeywordLinks.h"
#include "main/datasource/LinkValues.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/datasource/TranslationTables.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LabelSortOrder.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"
#include "main/foundation/UndoSteps.h"
#include "main/jobs/JobRun.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/WorkingCopies.h"
#include "main/merge/LinkValueLookup.h"

namespace {

// The run's record merged (or tried, when a pass or page rules stopped it) last: its position; -1 when none.
int32_t& MergedPosition(RunContext& ctx) { return ctx.job.previewMergedPosition; }

// The name is the mark by which a preview step is found again in the undo history, so naming the
// sequence, taking it back and undoing to it all have to use this one function.
PMString PreviewStepName()
{
    PMString name;
    GetMergeResultsStepName(MergeResult::kPreview, name);
    return name;
}

bool InPreviewRun(const RunContext& ctx)
{
    const MergeRunState& run = ctx.run;
    return run.runPhase != RunPhase::kIdle && run.range.PreviewRun != 0;
}

// Undoes the preview step of the record shown before while nothing was done after it.
void TakeBackShownRecord(RunContext& ctx)
{
    if (MergedPosition(ctx) < 0) return;
    // Forgotten before the undo is tried: even without a command processor, or when a later step
    // lies on top of the preview's, the next request merges afresh.
    MergedPosition(ctx) = -1;
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    if (!processor) return;
    const std::vector<PMString> names = processor->GetUndoNames();
    // Only the newest step is looked at. When something was done after the preview, that work is
    // on top, and an undo here would take it back instead of the preview.
    if (!names.empty() && names.back() == PreviewStepName()) (void)processor->Undo();
}

// The run's definition; outside a run the current one, when it is loaded.
const RecordDefinition* PreviewDefinition(const RunContext& ctx)
{
    const MergeRunJobState& job = ctx.job;
    return job.definition ? job.definition : ctx.engine.currentDefinition;
}

PMString Text(const char* text)
{
    PMString out(text);
    out.SetTranslatable(false);
    return out;
}

// The rows of the current record as the window lists them.
PreviewRecordRows ShownRecordRows(bool byField, int16_t* stop, int16_t* status)
{
    PreviewRecordRows shown;
    shown.record = std::to_string(ShownPreviewRecord());
    const int16_t read = ReadLinkPreviewRows({}, stop, shown.rows);
    // The first failure stays: when one record's rows answered 262 and a later record's answer
    // another code, *status still holds 262.
    if (*status == 0) *status = read;
    SortLinkPreviewRows(shown.rows, byField);
    return shown;
}

// The current record merged as the preview step; its status kept when it is the first.
void MergeShownRecord(int16_t* status)
{
    const int16_t merged = ResetRecordRangePosition();
    if (*status == 0) *status = merged;
}

// What the window does between its opening and its closing, done without it: the rows listed at the run's first
// record, which is merged; each record of the steps gone to, listed and merged; on closing the preview taken back
// when it merged with the print simulation. A row that stops the rows ends the steps, as it closes the window.
void StepWithoutWindow(RunContext& ctx, PreviewWithoutWindow& steps)
{
    steps.started = true;
    const bool byField = ctx.prefs.display.fieldListsByNumber != 0;
    int16_t& stop = ctx.preview.rowSourceStop;
    PreviewRecordRows current = ShownRecordRows(byField, &stop, &steps.status);
    MergeShownRecord(&steps.status);
    for (const std::optional<int32_t>& number : steps.goTo) {
        // The flag is tested before each entry. When the rows of the first record raised it, that
        // record is still merged, but no entry is taken and nothing is added to shown.
        if (stop) break;
        if (number && GoToPreviewRecord(*number)) {
            current = ShownRecordRows(byField, &stop, &steps.status);
            MergeShownRecord(&steps.status);
        }
        // An entry without a number, or one whose move failed, adds the rows of the last record
        // again, so each entry reached leaves one item in shown.
        steps.shown.push_back(current);
    }
    stop = 0;
    if (ctx.prefs.missingFileQuestionSwitch != 0) {
        (void)UndoToNamedStep(PreviewStepName(), ctx.run.mergeDocument);
        // With the step undone the record counts as not merged, so a later request for it merges
        // again instead of being skipped.
        MergedPosition(ctx) = -1;
    }
}

}  // namespace

int32_t ShownPreviewRecord()
{
    // The position counts from 0 and record numbers from 1. A blank entry at the position makes
    // the next record that exists the one shown.
    int32_t number = CurrentRunContext().range.Position + 1;
    StepRecordThroughFilter(&number, 1, 0);
    return number;
}

bool GoToPreviewRecord(int32_t number)
{
    int32_t last = 0;
    GetLastDataRecord(&last);
    if (number <= 0) number = 1;
    // With 40 records in the data, 0 and -3 have become 1 above, and 99 becomes 40 here.
    if (number > last) number = last;
    return SetCurrentRecordInRange(number) != 0;
}

int16_t ReadLinkPreviewRows(LinkPreviewRowParts parts, int16_t* stop, std::vector<LinkPreviewRow>& rows)
{
    int16_t status = 0;
    // The index is handed over by address and comes back as -1 when the link is missing, which
    // ends the rows. A row that sets *stop is still added, as the flag is tested only before the
    // next one; a flag already set on entry means that no row is read.
    for (int32_t index = 0; index >= 0 && index < kDataPreviewMaxLinks && !*stop; ++index) {
        LinkPreviewRow row;
        status = GetLinkPreviewRow(&index, &row.name, parts.field ? &row.field : nullptr,
                                   parts.value ? &row.value : nullptr, 0, stop, index == 0 ? 1 : 0);
        if (status != 0 || index < 0) break;
        rows.push_back(std::move(row));
    }
    return status;
}

void SortLinkPreviewRows(std::vector<LinkPreviewRow>& rows, bool byField)
{
    // std::sort as the list box sorts its rows, so that rows of equal texts stand as the window would show them.
    std::sort(rows.begin(), rows.end(), [byField](const LinkPreviewRow& a, const LinkPreviewRow& b) {
        return byField ? CompareStringsNoCaseLess(a.field, b.field) : CompareStringsNoCaseLess(a.name, b.name);
    });
}

int16_t PreparePreviewRun(RunContext& ctx)
{
    MergeRunState& run = ctx.run;
    MergeRunJobState& job = ctx.job;
    MergeRangeBlock& range = run.range;
    job.runFinishedFlag = 0;
    // Has to be set before the first merge: InPreviewRun tests it, and without it
    // MergePreviewRecord answers 0 and leaves the document alone.
    range.PreviewRun = 1;
    range.MergesOpenDocument = 1;
    range.TotalUnits = 0;
    run.recordsPerPass = 1;
    // -1 equals no position, so the first request merges its record even at position 0.
    job.previewMergedPosition = -1;
    DataPreviewState& preview = ctx.preview;
    preview.runStopped = 0;
    preview.rowSourceStop = 0;

    PreviewWithoutWindow& steps = ctx.jobRun.preview;
    if (steps.on) {
        StepWithoutWindow(ctx, steps);
        return 0;
    }
    const MergePrefsRecord& prefs = ctx.prefs;
    const PMPoint position{static_cast<double>(prefs.previewWindowX.Get()),
                           static_cast<double>(prefs.previewWindowY.Get())};
    InterfacePtr<IDialog> window(
        OpenModelessDialogAt(RsrcSpec{"enUS", kLumenfieldPluginID, kViewRsrcType, kDataPreviewDialogRsrc}, &position));
    if (!window || !window->IsOpen()) {
        ShowErrorAlertByKey(kPreviewWindowNotOpenedKey);
        return kPreviewWindowNotOpened;
    }
    // The window registered itself as it opened; the dialog manager keeps it open.
    if (!GetOpenDataPreview()) RegisterDataPreview(window.get(), run.mergeDocument);
    // The first record, unless the window's opening merged it already (its update-on-move box is on). The
    // preparation answers 0 whatever the merge answers: the queue keeps the step's own status.
    (void)ResetRecordRangePosition();
    return 0;
}

bool IsPreviewWindowOpen() { return GetOpenDataPreview() != nullptr; }

int16_t MergePreviewRecord(int16_t status)
{
    if (status != 0) return status;
    RunContext& ctx = CurrentRunContext();
    MergeRunState& run = ctx.run;
    if (!InPreviewRun(ctx) || !run.mergeDocument.IsValid()) return 0;
    MergeRunJobState& job = ctx.job;
    DataPreviewState& preview = ctx.preview;
    preview.busy = true;
    TakeBackShownRecord(ctx);
    // The sequence may be null. The record is then merged all the same, but without the named step
    // that a later undo looks for.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence) sequence->SetName(PreviewStepName());
    const int32_t position = run.range.Position;
    run.range.DoneUnits = 0;
    int16_t stop = 0;
    // The status is handed from call to call and not tested in between, so FinishRecordSet is
    // reached after a failed merge too.
    status = PrepareWorkingCopy(ctx, 0);
    status = MergeNextRecordSet(ctx, &stop, status);
    status = FinishRecordSet(ctx, status);
    if (sequence) CmdUtils::EndCommandSequence(sequence);
    // The position stays where the window put it, whatever the passes did with it.
    run.range.Position = position;
    // Noted after a failure as well, so that asking for the same record again does not repeat it.
    // Moving to another record and back does.
    job.previewMergedPosition = position;
    if (status != 0 || stop != 0) preview.runStopped = 1;
    // Cleared so that a stop during this record does not carry over to the next one; runStopped
    // has kept it for the window.
    job.stopFlag = 0;
    preview.busy = false;
    return status;
}

int16_t ResetRecordRangePosition()
{
    RunContext& ctx = CurrentRunContext();
    MergeRunState& run = ctx.run;
    if (!InPreviewRun(ctx)) return 0;
    run.range.DoneUnits = 0;
    if (run.range.Position == MergedPosition(ctx)) return 0;
    return MergePreviewRecord(0);
}

void StepRecordThroughFilter(int32_t* number, int32_t step, int16_t exact)
{
    if (!number) return;
    const RecordList& list = CurrentRunContext().records.list;
    int32_t position = *number - 1;
    int32_t record = MapRecordThroughFilter(position, 0);
    // For number 3 and step 1, position 2 is tried first. If it is blank and position 3 maps to
    // record 7, counted from 0, the answer is 8. Running off either end leaves the record blank,
    // so the number becomes -1.
    while (!exact && record == kBlankLabelRecord) {
        position += step < 0 ? -1 : 1;
        if (position < 0 || position >= static_cast<int32_t>(list.size())) break;
        record = MapRecordThroughFilter(position, 0);
    }
    *number = record == kBlankLabelRecord ? -1 : record + 1;
}

int16_t GetLinkPreviewRow(int32_t* linkIndex, PMString* name, PMString* fieldText, PMString* dataText, int16_t status,
                          int16_t* pageSetFlag, int16_t useSecondTable)
{
    if (status != 0) return status;
    for (PMString* out : {name, fieldText, dataText})
        if (out) out->Clear();
    if (!linkIndex || *linkIndex < 0) return 0;
    const RunContext& ctx = CurrentRunContext();
    const RecordDefinition* definition = PreviewDefinition(ctx);
    ExtractionRecord* link = nullptr;
    const int16_t found = GetExtractionRecordAt(definition, *linkIndex, &link, 0);
    if (!link) {
        *linkIndex = -1;
        return found;
    }
    if (name) MakePMStringFromPString(*name, link->name, false);

    const int16_t field = FindFieldNumber(definition, link->field);
    const bool keyword = IsKeywordVariableLink(definition, link);
    if (fieldText) {
        // The field number comes before the keyword test, so a keyword link that has a field shows
        // its digits. Field 7 gives "007" and 1234 gives "1234"; an int16_t has at most five
        // digits here, so eight bytes are enough.
        if (field >= 0) {
            char digits[8] = {};
            std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(field));
            *fieldText = Text(digits);
        } else if (keyword) {
            *fieldText = Text(link->type == VariableLinkType::kText && link->dataFunctionName[0] != 0 ? "FNC" : "KWD");
        } else {
            *fieldText = Text("---");
        }
    }
    if (keyword) {
        if (!dataText) return 0;
        if (link->dataFunctionName[0] == 0) {
            MakePMStringFromPString(*dataText, link->name, false);
        } else if (KeywordToTextLinkFunctionKey(link->dataFunctionName, *dataText)) {
            // A non-zero answer means that there is no text to show for the function, and its
            // stored name stands in.
            MakePMStringFromPString(*dataText, link->dataFunctionName, false);
        }
        dataText->SetTranslatable(false);
        return 0;
    }
    if (useSecondTable && definition && definition->importTransTableOn && definition->importTransTable[0] != 0 &&
        ctx.translationTables.importTable.loadedName[0] == 0)
        return kRunTranslationTableFailed;

    const MergeRunState& run = ctx.run;
    DataSourceSession* session = ctx.job.session;
    int16_t utf8 = 0;
    (void)GetDataEncoding(definition, session, &utf8);
    Ptr bytes = nullptr;
    int32_t length = 0;
    int16_t resultCode = 0;
    LinkDataLookup lookup;
    // Position counts the data records from 0, without the skipped rows before them: position 4
    // with one skipped row reads row 5.
    lookup.recordIndex = run.range.Position + run.range.SkipCount;
    lookup.utf8 = utf8 == 1 ? 1 : 0;
    status = GetLinkDataByName(definition, session, link->name, lookup, &bytes, &length, &resultCode, 0);
    if (bytes) {
        if (dataText && length > 0) {
            const std::string_view value(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
            if (utf8 == 1)
                dataText->SetCString(value);
            else
                dataText->SetPlatformString(value);
            dataText->SetTranslatable(false);
        }
        // The bit is added and not assigned, so a flag that was already set stays set.
        if (resultCode == -6 && pageSetFlag) *pageSetFlag |= 1;
        if (resultCode == kLinkValueNoData && dataText) dataText->Clear();
        // The block belongs to this function once the look-up has returned it, so it is freed
        // whatever the status is. The text has been taken from it by now.
        MemDisposePtr(bytes);
    }
    return status;
}
