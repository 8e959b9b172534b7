/*
 * One constant table ties each result code to its popup key and its step key, and the lookups in
 * both directions read it. Going from code to text stores the untranslated key and marks it
 * translatable, while going back from text compares against the translated key. The remaining
 * functions do not use the table: they work on the caller's vector or buffer, or read the merge
 * preferences and engine globals at the time of the call.
 */
#include "main/foundation/MergeResultCodes.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "common/foundation/TimeUtils.h"
#include "common/foundation/PStringUtils.h"
#include "host/base/StringTables.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"

namespace {

// A row may lack either key. kTest has a step name but no popup text, so no popup text leads back
// to it, and the three report rows have a popup text but no step name.
struct MergeResultRow {
    MergeResult code;
    const char* popupKey;  // null: no popup text
    const char* stepKey;   // null: no step name
};

// In the order in which a popup text is looked up.
constexpr MergeResultRow kMergeResultRows[] = {
    {MergeResult::kBuildDocument, "0x1B9D00kORVSVeldspinnerMergeResultsFileBuildDocKey",
     "0x1B9D00kORVSVeldspinnerMergeResultsFileBuildDocKey"},
    {MergeResult::kMergeCurrentDocument, "0x1B9D00kORVSVeldspinnerMergeResultsMergeCurrentDocumentKey",
     "0x1B9D00kORVSVeldspinnerMergeResultsMergeCurrentDocumentKey"},
    {MergeResult::kPreview, "0x1B9D00kORVSVeldspinnerMergeResultsPreviewPopupItemKey",
     "0x1B9D00kORVSVeldspinnerMergeResultsPreviewPopupItemKey"},
    {MergeResult::kProofLinks, "0x1B9D00kORVSVeldspinnerMergeResultsProofLinksKey",
     "0x1B9D00kORVSVeldspinnerMergeResultsProofLinksKey"},
    {MergeResult::kLinkReport, "0x1B9D00kORVSVeldspinnerMergeResultsLinkReportKey", nullptr},
    {MergeResult::kShortestLineTest, "0x1B9D00kORVSVeldspinnerMergeResultsShortestLineTestKey",
     "0x1B9D00kORVSVeldspinnerMergeResultsShortestLineTestKey"},
    {MergeResult::kLongestLineTest, "0x1B9D00kORVSVeldspinnerMergeResultsLongestLineTestKey",
     "0x1B9D00kORVSVeldspinnerMergeResultsLongestLineTestKey"},
    {MergeResult::kPreflightReport, "0x1B9D00kORVSVeldspinnerMergeResultsPreflightReportKey", nullptr},
    {MergeResult::kTest, nullptr, "0x1B9D00kORVSVeldspinnerMergeResultsTestPopupItem8Key"},
    {MergeResult::kOversetTextReport, "0x1B9D00kORVSVeldspinnerMergeResultsOversetTextReportKey", nullptr},
};

// Null for a code without a row, such as kOutputRun, so callers test the row before its key.
const MergeResultRow* FindRow(MergeResult code)
{
    for (const MergeResultRow& row : kMergeResultRows)
        if (row.code == code) return &row;
    return nullptr;
}

}  // namespace

void MergeResultsCodeToPopupText(MergeResult code, PMString& text)
{
    text.Clear();
    const MergeResultRow* row = FindRow(code);
    if (row && row->popupKey) {
        text = PMString(row->popupKey);
        text.SetTranslatable(true);
    }
}

MergeResult PopupTextToMergeResultsCode(const PMString& text)
{
    // Since the comparison uses translated text, a text obtained under another translation will
    // not match. If two keys translate alike, the earlier row wins.
    for (const MergeResultRow& row : kMergeResultRows)
        if (row.popupKey && TranslateKey(row.popupKey) == text) return row.code;
    return MergeResult::kUnknown;
}

void GetMergeResultsStepName(MergeResult code, PMString& name)
{
    name.Clear();
    const MergeResultRow* row = FindRow(code);
    if (row && row->stepKey) {
        name = PMString(row->stepKey);
        name.SetTranslatable(true);
        return;
    }
    // Marks the empty name explicitly, for a missing row as well as for a row without a step key.
    name.SetTranslatable(false);
}

int32_t MapCropOptionToHost()
{
    const int32_t code = GetMergePrefs().pdfCropOption.Get();
    if (code == 2) return 7;
    // Codes 3 to 7 move down by one, so 3 gives 2 and 7 gives 6; code 2 takes the 7 that this
    // leaves free.
    if (code >= 3 && code <= 7) return code - 1;
    return 0;
}

void ClearIntVector(std::vector<int32_t>* numbers)
{
    if (numbers) numbers->clear();
}

int16_t AppendRecordNumberRange(std::vector<int32_t>* numbers, int32_t from, int32_t to)
{
    if (!numbers) return 0;
    // Comparing with the last entry is enough while the list is built here, because it then stays
    // strictly ascending. After 5, a range from 3 answers 4, one from 5 answers 6, and 8 to 10 is
    // appended, gap included.
    if (!numbers->empty()) {
        if (from < numbers->back()) return 4;
        if (from == numbers->back()) return 6;
    }
    // The 64-bit counter lets the loop end when to is the largest int32_t; a 32-bit one would
    // overflow.
    for (int64_t n = from; n <= to; ++n) numbers->push_back(static_cast<int32_t>(n));
    return 0;
}

int32_t FormatMillisecondTimeStamp(char* buffer)
{
    TimeOfDayRecord now{};
    GetTimeOfDay(&now);
    // Widened before multiplying, as the product exceeds 32 bits. Microseconds are cut, not
    // rounded: 12 seconds and 345999 microseconds give 12345.
    const uint64_t milliseconds = static_cast<uint64_t>(static_cast<uint32_t>(now.seconds)) * 1000u +
                                  static_cast<uint64_t>(now.microseconds) / 1000u;
    // 21 bytes hold the 20 digits of the largest uint64_t and the terminator, which the returned
    // count leaves out.
    return std::snprintf(buffer, 21, "%" PRIu64, milliseconds);
}

void GetPreflightRecordRangeText(PMString& text)
{
    const MergePrefsRecord& prefs = GetMergePrefs();
    if (prefs.preflightRangeAsText) {
        MakePMStringFromPString(text, prefs.preflightRangeText, false);
        return;
    }
    const EngineGlobals& globals = GetEngineGlobals();
    text.SetCString(std::to_string(globals.preflightFirstRecord) + "-" + std::to_string(globals.preflightLastRecord));
    text.SetTranslatable(false);
}
