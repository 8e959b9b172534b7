/*
 * Finds, for each link of a definition, the record whose value measures longest or shortest, and
 * prepares those records for display. RunLineTest asks a replaceable fetch for one value at a
 * time, measures it and keeps the best in ctx.lineTests.results. BuildLineTestRecordList and
 * LineTestRecordNumbers work from that list, so they show the outcome of the last scan that filled
 * it. The fetch hands over a block with each value, and the scan frees it.
 */
#include "main/jobs/LineTestScan.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/foundation/PStringUtils.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/TranslationTables.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProgressDialog.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/merge/BarcodeDataFormat.h"
#include "main/merge/KeywordLinkValues.h"
#include "main/merge/LinkValueFinishing.h"
#include "main/merge/LinkValueLookup.h"
#include "main/merge/VariableLinkInfo.h"

namespace {

constexpr int32_t kLongestTestMessage = 220;
constexpr int32_t kShortestTestMessage = 221;
constexpr const char* kLineTestErrorGettingDataKey = "0x1B9E00kORVSErrorGettingData";
constexpr int16_t kLineTestFetchCancelled = -6;
// As int16 this is -32768, which cannot be mistaken for a percentage computed by ShowLinkProgress.
constexpr int16_t kCloseLineTestProgress = static_cast<int16_t>(0x8000);

void ShowLinkProgress(bool longest, const uint8_t* linkName, int32_t k, int32_t links)
{
    uint8_t message[256] = {};
    GetMessageString(message, longest ? kLongestTestMessage : kShortestTestMessage);
    std::string text(reinterpret_cast<const char*>(message + 1), message[0]);
    text += " \"";
    text.append(reinterpret_cast<const char*>(linkName + 1), linkName[0]);
    text += '"';
    // The length byte of a Pascal string holds at most 255, so longer text is cut. By now text has
    // its own copy of the message, so the buffer can be reused.
    CStringToPString(message, text.substr(0, 255).c_str());
    // Counts the links already finished: k = 1 of 4 shows 25, and the last link starts at 75. The
    // product is formed in 64 bits, and max keeps the divisor from being zero.
    const int16_t percent = static_cast<int16_t>(int64_t{100} * k / std::max(links, 1));
    // The dialog offers no cancel button while work runs; a fetch that reports -6 ends the scan instead.
    (void)UpdateMergeProgressDialog(message, percent, 1, 0, 0, 0);
}

void CloseLineTestProgress() { (void)UpdateMergeProgressDialog(nullptr, kCloseLineTestProgress, 1, 0, 0, 0); }

// The measure of a value: its width set as text, or without the width flag its length in characters.
int32_t MeasureLineTestValue(LineTestMeasure& measure, const Ptr value, int32_t length, int16_t utf8, bool width)
{
    if (width) return measure.Width(value, length, utf8);
    PMString text;
    // The view is bounded by length, so the value needs no terminating zero. Only utf8 equal to 1
    // takes the first branch below; any other form is read as platform text.
    const std::string_view bytes(value, static_cast<size_t>(length));
    if (utf8 == 1)
        text = PMString(bytes);
    else
        text.SetPlatformString(bytes);
    return text.CharCount();
}

// Whether the merge sets the value a link has without data (the no-data text): only for text links and grouped
// pictures, and only when the link's no-data choice neither deletes the content nor keeps what it held.
bool LineTestNoDataValueIsSet(const ExtractionRecord& link)
{
    if (link.type != VariableLinkType::kText && link.type != VariableLinkType::kGroupedPicture) return false;
    return link.nodata == NoDataOption::kLeaveEmpty || link.nodata == NoDataOption::kUseText;
}

// Whether the front document's variable-link report (collected for the display) holds the link.
bool LineTestLinkInReport(const PMString& linkName, void* reports)
{
    // The untyped pointer must be the MergeRunReports that BuildLineTestRecordList passes along
    // with this function. The buffer has room for the length byte and 255 characters.
    uint8_t name[256] = {};
    PMStringToPStringMax(linkName, name, 255);
    return static_cast<const MergeRunReports*>(reports)->varLinkReportHasLink(name);
}

}  // namespace

int16_t FetchPreparedLinkValue(const RecordDefinition* definition, DataSourceSession* session,
                               const ExtractionRecord* link, int16_t utf8, int32_t* record, Ptr* value,
                               int32_t* length, int16_t* resultCode)
{
    VariableLinkInfo info;
    CopyPString(info.linkName, link->name);
    LinkDataLookup lookup;
    lookup.utf8 = utf8;
    lookup.recordIndex = *record;
    lookup.link = link;
    // The record index is copied back before the status is tested, so the caller receives it even
    // after a failed lookup.
    int16_t status = GetLinkDataForRecord(definition, session, &info, lookup, value, length, resultCode, 0);
    *record = lookup.recordIndex;
    // The steps below work on lookup.link, not on the link passed in; without one the preparation
    // ends here.
    if (status != 0 || !lookup.link) return status;
    int16_t state = *resultCode;
    // The keyword step gets a copy of the result code, so it cannot overwrite the caller's code
    // directly. If it turns -3 (no data) into 0, the value counts as found; a code such as -1
    // stays as it was.
    status = EvaluateKeywordLink(lookup.link, value, length, record, UIDRef(), UIDRef(), &state, status);
    if (state == 0 && *resultCode == kLinkValueNoData) *resultCode = kLinkValueFound;
    status = AddLinkPrefixSuffix(lookup.link, lookup.style, utf8, resultCode, value, length, nullptr, status);
    int16_t produced = 0;
    int16_t isBarcode = 0;
    // The bar-code format comes last, so it is applied to the value with its prefix and suffix.
    // Nothing here reads produced or isBarcode afterwards.
    return ApplyBarcodeDataFormat(lookup.link, value, length, {*resultCode, 1, utf8, &produced, &isBarcode}, status);
}

int16_t RunLineTest(RunContext& ctx, const LineTestRun& run, int16_t status)
{
    if (status != 0) return status;
    int16_t localCancelled = 0;
    int16_t& cancelled = run.cancelled ? *run.cancelled : localCancelled;
    // Set before the early exits below, so a missing definition or a failed table load reads as
    // not completed even where the status is 0. It is cleared once the scan can start.
    cancelled = 1;
    RecordDefinition* definition = run.definition;
    if (!definition) return 0;
    if (LoadSecondTranslationTable(definition->importTransTableOn ? definition->importTransTable : nullptr) != 0)
        return kLineTestTranslationTableFailed;

    // The links are counted first because the progress percentage needs their total.
    int32_t links = 0;
    for (ExtractionRecord* link = nullptr;
         links < kMaxExtractionRecords && GetExtractionRecordAt(definition, links, &link, 0) == 0 && link;)
        ++links;

    std::vector<LineTestEntry>& results = ctx.lineTests.results;
    // The list is emptied only after the early exits, which therefore leave an earlier result in
    // place.
    results.clear();
    cancelled = 0;
    const LineTestFetch& fetch = run.fetch ? run.fetch : LineTestFetch(&FetchPreparedLinkValue);
    LineTestMeasure measure;
    // The last record of the range; the scan never goes past it, whatever a fetch reports.
    const int64_t end = int64_t{run.firstRecord} + std::max(run.recordCount, 0);
    for (int32_t k = 0; k < links && status == 0; ++k) {
        ExtractionRecord* link = nullptr;
        status = GetExtractionRecordAt(definition, k, &link, 0);
        if (status != 0 || !link) break;
        ShowLinkProgress(run.longest, link->name, k, links);
        LineTestEntry entry;
        MakePMStringFromPString(entry.linkName, link->name, false);
        // A link for which no value gets measured still names the first record of the range.
        entry.record = run.firstRecord;
        results.push_back(entry);
        // The reference is taken after the push because growing the vector may move its entries.
        // It stays valid until the next link is added, so nothing may add to the list during the
        // inner loop.
        LineTestEntry& kept = results.back();

        // With firstRecord 5 and recordCount 3, end is 8 and the records 5 to 7 are scanned; if
        // the fetch for 5 reports 6, the next one asked for is 7. The 64-bit counter can step past
        // the largest int32 without overflow.
        for (int64_t r = run.firstRecord; r < end;) {
            int32_t reported = static_cast<int32_t>(r);
            Ptr value = nullptr;
            int32_t length = 0;
            int16_t code = 0;
            const int16_t prepared = fetch(definition, run.session, link, run.utf8, &reported, &value, &length, &code);
            bool stopLink = false;
            if (prepared != 0) {
                ShowErrorAlert(nullptr, prepared);
                // Marks the link instead of leaving the loop at once, so that the value is still
                // freed below.
                stopLink = true;
            } else if (code == kLinkValueBadTag || code == kLinkValueNoMatch) {
                ShowErrorAlertByKey(kLineTestErrorGettingDataKey);
                stopLink = true;
            } else if (code == kLineTestFetchCancelled) {
                // This path returns directly, so it has to free the value and close the dialog
                // itself.
                if (value) MemDisposePtr(value);
                CloseLineTestProgress();
                cancelled = 1;
                return 0;
            } else if (!(code == kLinkValueNoData && !LineTestNoDataValueIsSet(*link)) && value && length > 0) {
                // Null and empty values do not get this far, so a blank record cannot win the
                // shortest test.
                const int32_t width = MeasureLineTestValue(measure, value, length, run.utf8, run.measureWidth);
                const bool better = run.longest ? width > kept.width : width < kept.width;
                // A kept width of 0 admits the next value unconditionally; otherwise the shortest
                // test could not start, since 40 < 0 fails. Widths of 40, 25 and 25 then keep the
                // first 25.
                if (kept.width == 0 || better) {
                    kept.width = width;
                    kept.record = static_cast<int32_t>(r);
                }
            }
            if (value) MemDisposePtr(value);
            if (stopLink) break;
            // The next record is the one after the record the fetch reports; a report of an earlier record (or
            // none) does not take the scan back.
            r = std::max<int64_t>(r, reported) + 1;
        }
    }
    CloseLineTestProgress();
    // A link that could not be read ends the outer loop with its status, and the entries gathered
    // before it remain in the list.
    if (status != 0) cancelled = 1;
    return status;
}

const std::vector<LineTestEntry>& BuildLineTestRecordList(RunContext& ctx)
{
    LineTestState& state = ctx.lineTests;
    // The report's collection and its list belong to the reports, which the plug-in installs.
    MergeRunReports& reports = ctx.job.reports;
    bool collected = false;
    const UIDRef document = GetFrontDocumentRef();
    // All three hooks are needed together: one clears the report, one fills it and one is asked
    // for each link.
    if (document.IsValid() && reports.collectVarLinkReport && reports.clearVarLinkReport &&
        reports.varLinkReportHasLink) {
        reports.clearVarLinkReport();
        int16_t stop = 0;
        collected = reports.collectVarLinkReport(document, PassOrder::kTextAndFrames, &stop, 0) == 0;
    }
    // Without a collected report no filter is passed, so links are not dropped for being absent
    // from the document.
    state.display = MakeLineTestRecordList(state.results, collected ? &LineTestLinkInReport : nullptr, &reports);
    // The report may be cleared only now, because the filter reads it while the list is being
    // made.
    if (collected) reports.clearVarLinkReport();
    return state.display;
}

std::vector<int32_t> LineTestRecordNumbers(RunContext& ctx)
{
    int32_t offset = 0;
    (void)GetFirstRecordOffset(&offset);
    std::vector<int32_t> numbers;
    // With an offset of 10, record 12 is shown as 3; with no offset, record 0 is shown as 1. The
    // loop walks ctx.lineTests.display itself, so the list must not be rebuilt inside it.
    for (const LineTestEntry& entry : BuildLineTestRecordList(ctx))
        numbers.push_back(static_cast<int32_t>(int64_t{entry.record} - offset + 1));
    return numbers;
}
