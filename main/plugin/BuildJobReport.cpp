/*
 * Supplies a build job's merge report as three function pointers kept in the job run's state.
 * OpenReport marks the report as wanted and begins it, and CloseReport writes the final sections,
 * closes the file and clears that mark. Summarize derives its totals from the entries the report
 * holds when it is called.
 */
#include "main/plugin/BuildJobReport.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "main/datasource/CurrentRecordDefinition.h"
#include "main/jobs/JobRun.h"
#include "main/merge/LinkReportLists.h"
#include "main/merge/LinkValueLookup.h"
#include "main/reports/MergeReport.h"
#include "main/reports/OversetReport.h"
#include "main/reports/ReportRuns.h"

namespace {

int16_t OpenReport(const std::string& path, bool showProgress, const uint8_t* documentName, int16_t* cancelled)
{
    MergeReportState& report = GetMergeReportState();
    report.wanted = true;
    report.showProgress = showProgress;
    // The path is set for BeginMergeReport alone and cleared whatever the status, so a later
    // report cannot pick up this job's path.
    report.givenPath = path;
    const int16_t status = BeginMergeReport(cancelled);
    report.givenPath.clear();
    return SelectDocumentLinkList(GetLinkReportListState(), documentName, status);
}

// The records whose links had no data (each key and page once), the frames whose text does not fit and the
// pictures that could not be placed.
MergeSummary Summarize(const UIDRef& document)
{
    MergeSummary summary;
    std::vector<std::string> keys;
    int32_t count = 0;
    CountMergeReportEntries(&count, 0);
    for (int32_t i = 0; i < count; ++i) {
        MergeReportRow row;
        int16_t found = 0;
        if (GetMergeReportRow(i, &row, &found, 0) != 0 || !found) continue;
        const LinkReportEntry& entry = row.entry;
        if (entry.entryKind == LinkReportEntryKind::kFrame) {
            if (entry.status != 0) ++summary.missingPictures;
        } else if (entry.status == kLinkValueNoData || entry.status == kLinkValueNoMatch) {
            // Key and page form one identity: key 12 failing three times on one page counts once,
            // on two pages twice.
            const std::string record = entry.key + "\n" + entry.pageName;
            if (std::find(keys.begin(), keys.end(), record) == keys.end()) keys.push_back(record);
        }
    }
    summary.emptyRecords = static_cast<int32_t>(keys.size());
    RunOversetReportPass(document, nullptr);
    summary.oversetFrames = CountOversetReportEntries();
    ClearOversetReportEntries();
    return summary;
}

int16_t CloseReport(int32_t recordsDone, int16_t resultCode, const uint8_t* documentName, bool* closed)
{
    // The count is capped before narrowing: 40000 records are passed as 32767, where a bare cast
    // would give -25536.
    int16_t status = WriteMergeReportDocument(static_cast<int16_t>(std::min<int32_t>(recordsDone, INT16_MAX)),
                                              resultCode, nullptr, GetCurrentRecordDefinitionName(), documentName);
    // An earlier failure does not end the closing: the status is handed on, the file is still
    // closed, and closed reports that result separately.
    status = WriteUnassignedKeysSection(status);
    *closed = CloseMergeReportFile();
    ClearMergeReportDocuments();
    GetMergeReportState().wanted = false;
    return status;
}

}  // namespace

void InstallBuildJobReport()
{
    BuildJobReport& report = GetJobRunState().buildReport;
    report.open = &OpenReport;
    report.summarize = &Summarize;
    report.close = &CloseReport;
}

void UninstallBuildJobReport() { GetJobRunState().buildReport = BuildJobReport{}; }
