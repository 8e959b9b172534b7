#include "main/jobs/StartJobChecks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileSelection.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/LinkValues.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/TranslationTables.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeSession.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/PageSetTables.h"
#include "main/jobs/RecordCopies.h"
#include "main/merge/KeywordLinkValues.h"
#include "main/merge/LinkValueLookup.h"

namespace {

// A link's number in a record of the run (copies and duplication counts), through the definition and its data
// source; a value the record does not hold counts as missing.
LinkNumberReader LinkReader(RecordDefinition* definition, DataSourceSession* session, const PMString& linkName)
{
    if (linkName.IsEmpty()) return {};
    return [definition, session, linkName](int32_t position, int32_t* number, bool* missing) -> int16_t {
        int16_t resultCode = kLinkValueFound;
        const int16_t read = GetLinkValueAsNumber(definition, session, linkName, position, 0, number, &resultCode);
        *missing = resultCode == kLinkValueNoData;
        return read;
    };
}

// The range against the data: first and last both 0 take every record; without a record list the first record
// must lie in the data and the last is cut to it; with a list, the list's entry at the first position must exist
// and lie in the data, the list loses its numbers beyond the data and the range becomes the whole list.
int16_t FitRange(RunRecordRange& records, MergeRangeBlock& range, int32_t available)
{
    if (records.first == 0 && records.last == 0) {
        records.first = 1;
        records.last = range.RecordsToRun;
    }
    if (records.list.empty()) {
        if (range.RecordsToRun < records.first) return kSessionRangeBeyondData;
        if (range.RecordsToRun < records.last) records.last = range.RecordsToRun;
        return 0;
    }
    if (records.first < 1 || static_cast<size_t>(records.first) > records.list.size()) return kSessionRangeBeyondData;
    const int32_t remembered = records.list[static_cast<size_t>(records.first - 1)];
    TrimRecordNumbersFrom(records.list, available);
    records.last = static_cast<int32_t>(records.list.size());
    range.RecordsToRun = records.last;
    return remembered < available ? 0 : kSessionRangeBeyondData;
}

// Record duplication and the copies of an output run, as the preferences and the session's copies control frame
// ask for them.
int16_t AttachDuplicationAndCopies(RunContext& ctx, RecordDefinition* definition, DataSourceSession* session,
                                   const UIDRef& copiesFrame)
{
    const RunTypeRow& type = RunTypeOf(ctx.type);
    MergeRunJobState& job = ctx.job;
    int32_t count = 1;
    PMString link;
    if (ctx.prefs.recordDuplicationOn != 0 && type.duplicates) {
        GetStoredDuplicationChoice(ctx.prefs, &count, &link);
        if (type.outputCopies && ctx.run.recordsPerStep <= 1)
            job.duplicationByList = 1;
        else if (ExpandRecordDuplication(ctx, count, link, LinkReader(definition, session, link)) != 0)
            return kSessionDuplicationFailed;
    }
    if (!type.outputCopies || (!copiesFrame.IsValid() && !job.duplicationByList)) return 0;
    int32_t copies = 1;
    PMString copiesLink;
    int32_t sequence = 1;
    if (job.duplicationByList) {
        copies = count;
        copiesLink = link;
    } else if (ReadControlFrameCopies(copiesFrame, &copies, &copiesLink, &sequence) != 0) {
        return kSessionCopiesFailed;
    }
    const int16_t expanded = ExpandRecordCopies(ctx, ctx.range.MergeMethod, copies, copiesLink, sequence,
                                                LinkReader(definition, session, copiesLink), job.duplicationByList != 0);
    return expanded == 0 ? 0 : kSessionCopiesFailed;
}

int16_t ApplySessionLabelSort(RunContext& ctx, const StartJobInputs& inputs, const UIDRef& document,
                              const MergePrefsRecord& prefs)
{
    if (!inputs.labelSortOrder) return ApplyLabelSort(ctx, RunLabelSortSheet(prefs));
    LabelSortSettings sheet;
    if (!inputs.labelSortOrder(document, &sheet)) return kSessionLabelSortUnreadable;
    sheet.labelSortOn = 1;
    return ApplyLabelSort(ctx, sheet);
}

}  // namespace

int16_t StartJobChecks(RunContext& ctx, const StartJobInputs& inputs)
{
    MergeRunState& run = ctx.run;
    MergeRunJobState& job = ctx.job;
    MergeRangeBlock& range = ctx.range;
    const MergePrefsRecord& prefs = ctx.prefs;
    const MergeSessionState& sessionState = ctx.mergeSession;
    const UIDRef document = run.sessionDocument;

    RecordDefinition* definition = FindCurrentRecordDefinition();
    if (!definition) return kNoCurrentRecordDefinition;

    // A definition whose index went while its data file is still there is opened anew on that file, as every run
    // start does; then the definition's own data file is taken without a question.
    if (RelinkDataFileFromFullPath(&definition, 0) != 0 || !definition) return kSessionDataSourceNotOpened;
    const std::string dataFile(definition->databaseFullPath,
                               strnlen(definition->databaseFullPath, sizeof definition->databaseFullPath));
    DataSourceSession* session = nullptr;
    AcquireResult acquired = AcquireResult::kReady;
    const int16_t opened = AcquireDataSource({.definition = definition, .session = &session,
                                              .resultCode = &acquired,
                                              .suggestedDataFile = dataFile.empty() ? nullptr : dataFile.c_str()},
                                             0);
    if (opened != 0 || !session || !AcquireResultOpens(acquired)) return kSessionDataSourceNotOpened;
    if (UpdateRecordDefinitionFromDataSource(&definition, session, 0) != 0 || !definition)
        return kSessionDefinitionUpdateFailed;
    int32_t available = 0;
    if (GetRunRecordCounts(session, range.SkipCount, &range.RecordsToRun, &available, 0) != 0)
        return kSessionRecordCountFailed;

    RunRecordRange& records = ctx.records;
    if (const int16_t fitted = FitRange(records, range, available)) return fitted;
    job.reportFirst = records.first;
    job.reportLast = records.last;

    if (LoadSecondTranslationTable(definition->importTransTableOn ? definition->importTransTable : nullptr) != 0 ||
        LoadFirstTranslationTable(definition->exportTransTableOn ? definition->exportTransTable : nullptr) != 0)
        return kSessionTranslationTableFailed;

    job.duplicationByList = 0;
    job.fileNameControlFrame = sessionState.fileNameControlFrame;
    job.copiesControlFrame = sessionState.copiesControlFrame;
    job.controlBoxFound = sessionState.controlBoxFound;
    if (const int16_t attached = AttachDuplicationAndCopies(ctx, definition, session, sessionState.copiesControlFrame))
        return attached;
    if (prefs.labelSortFlag.Get() != 0) {
        if (const int16_t sorted = ApplySessionLabelSort(ctx, inputs, document, prefs)) return sorted;
    }
    RefreshKeywordLinkValues(document);

    // The prepared run: the session document as the run's template, the data source and definition it merges.
    run.mergeDocument = document;
    run.workingCopy = UIDRef();
    ctx.pageSets.slotCount = std::max(run.recordsPerStep, 1);
    if (!job.definitionsHeld) {
        HoldRecordDefinitions();
        job.definitionsHeld = 1;
    }
    job.definition = definition;
    job.session = session;
    job.fieldCount = static_cast<int16_t>(std::min<int32_t>(CountFieldNames(definition), INT16_MAX));
    return 0;
}
