/*
 * Writes the text report of a merge from the entries that the merge passes record in the link
 * report lists. BeginMergeReport takes a copy of the settings, switches collecting on and, for the
 * formats written here, opens the file; WriteMergeReportDocument then adds a placeholder list or a
 * merged data export, WriteUnassignedKeysSection the unused data keys, and CloseMergeReportFile
 * commits the file and stops collecting. The steps share one report state with the file, settings,
 * progress and row cursor. Without an open file the writing steps do nothing and report no failure
 * of their own.
 */
#include "main/reports/MergeReport.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/batch/BatchProcessor.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/TimeUtils.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProgressDialog.h"
#include "main/reports/MergedDataExport.h"

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

// The first byte is the length, so zero bytes inside the text are kept. Null gives an empty
// string.
std::string PStringBytes(const uint8_t* text)
{
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

// The way through a 256-byte Pascal string limits the result to 255 bytes, which
// ReportProgressStart relies on for its length byte.
std::string HostText(PMString text)
{
    uint8_t buffer[256] = {0};
    PMStringToPStringMax(std::move(text), buffer, kPStringMaxLength);
    return PStringBytes(buffer);
}

// A note with line ends would split its row in the report. They are dropped without a replacement:
// "a", CR, LF, "b" becomes "ab".
std::string WithoutLineEnds(std::string text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
    return text;
}

// Pieces joined by one blank, unless the first ends with a blank or the next begins with one.
std::string JoinWithBlanks(const std::vector<std::string>& pieces)
{
    // Empty pieces are skipped first, since front() needs at least one character and a missing
    // piece must not leave a second blank. "a", "", "b " and "c" give "a b c": one blank is added
    // after "a", none after "b ".
    std::string out;
    for (const std::string& piece : pieces) {
        if (piece.empty()) continue;
        if (!out.empty() && out.back() != ' ' && piece.front() != ' ') out += ' ';
        out += piece;
    }
    return out;
}

// Writes to the open report; a failed write gives the status.
int16_t Put(const std::string& bytes, int16_t failure)
{
    // No open file counts as success, so a run without a report passes through the writers without
    // an error.
    MergeReportState& state = GetMergeReportState();
    if (!state.file) return 0;
    return state.file->Write(bytes) ? 0 : failure;
}

int16_t FlushReport(int16_t failure)
{
    MergeReportState& state = GetMergeReportState();
    if (!state.file) return 0;
    return state.file->Flush() ? 0 : failure;
}

const ReportSettings& Settings() { return GetMergeReportState().settings; }

bool InBatch() { return Settings().batchRun; }

// The status cell of an entry.
std::string StatusCell(const LinkReportEntry& entry)
{
    // Frames and text have separate marker sets. A frame with status 0 can still lack its picture,
    // which its placement result tells; a frame may also carry the missing picture code as the
    // status itself. Other codes appear as numbers, and the lock note follows whatever was chosen:
    // a locked text entry with status 5 reads "5 | Locked".
    const bool frame = entry.entryKind == LinkReportEntryKind::kFrame;
    const ReportMarkers& markers = frame ? Settings().pictureMarkers : Settings().textMarkers;
    std::string cell;
    switch (entry.status) {
    case -3: cell = markers.noData; break;
    case -2: cell = markers.noMatch; break;
    case -1: cell = markers.badTag; break;
    case 0: cell = frame && entry.placementResult == kMissingPictureCode ? markers.missingPicture : "OK"; break;
    default:
        cell = frame && entry.status == kMissingPictureCode ? markers.missingPicture : std::to_string(entry.status);
        break;
    }
    if (entry.locked) cell += " | Locked";
    return cell;
}

// The columns of the placeholder list in their order: the switch, the notes number (0 for other columns) and the
// title's message number.
struct PlaceholderColumn {
    int column;
    int notes;
    int32_t title;
};
// The title line and the rows both walk this table and both ask ColumnOn, which keeps each cell
// under its title. The three notes columns share one switch and differ by their number.
constexpr PlaceholderColumn kPlaceholderColumns[] = {
    {kReportColumnKey, 0, 60},         {kReportColumnValue, 0, 61},    {kReportColumnPreviousValue, 0, 73},
    {kReportColumnLinkName, 0, 62},    {kReportColumnRule, 0, 74},     {kReportColumnSearchCriteria, 0, 63},
    {kReportColumnStyleRecord, 0, 64}, {kReportColumnNotes, 1, 69},    {kReportColumnNotes, 2, 70},
    {kReportColumnNotes, 3, 71},       {kReportColumnDocument, 0, 66}, {kReportColumnPage, 0, 65},
    {kReportColumnChangeMark, 0, 67},  {kReportColumnStatus, 0, 68},
};

// Columns other than notes carry the number 0 and pass the second test at any count from 0 up.
// With a notes count of 2, notes 1 and 2 are shown and notes 3 is not.
bool ColumnOn(const PlaceholderColumn& column)
{
    if (!Settings().columns[static_cast<size_t>(column.column)]) return false;
    return column.notes <= Settings().notesCount;
}

// The value column shows textB and the previous value textA. An entry without an owner gets an
// empty document cell, so the row keeps its number of tabs.
std::string PlaceholderCell(const PlaceholderColumn& column, const LinkReportEntry& entry)
{
    switch (column.column) {
    case kReportColumnKey: return Settings().upperCase ? ReportUpperASCII(entry.key) : entry.key;
    case kReportColumnValue: return entry.textB;
    case kReportColumnPreviousValue: return entry.textA;
    case kReportColumnLinkName: return entry.linkName;
    case kReportColumnRule: return entry.ruleName;
    case kReportColumnSearchCriteria: return entry.searchCriteria;
    case kReportColumnStyleRecord: return entry.styleName;
    case kReportColumnNotes:
        return WithoutLineEnds(column.notes == 1 ? entry.note1 : column.notes == 2 ? entry.note2 : entry.note3);
    case kReportColumnDocument: return entry.owner ? entry.owner->documentName : std::string();
    case kReportColumnPage: return entry.pageName;
    case kReportColumnChangeMark:
        return entry.changeKind == LinkChangeKind::kChanged   ? "*"
               : entry.changeKind == LinkChangeKind::kDeleted ? ReportKeyText(kReportDeletedKey)
                                                              : std::string();
    case kReportColumnStatus: return StatusCell(entry);
    default: return {};
    }
}

// The batch's document names, in order.
std::vector<std::string> BatchDocumentNames()
{
    // An item whose name cannot be read is left out, so the number of names can be smaller than
    // the number of batch items.
    std::vector<std::string> names;
    const BatchProcessor* batch = GetMergeReportState().batch;
    if (!batch) return names;
    for (int32_t i = 0; i < batch->GetBatchItemCount(); ++i) {
        PMString name;
        if (batch->GetBatchItemFileName(i, name) == 0) names.push_back(HostText(name));
    }
    return names;
}

// Writes a document's section line, its result lines if there is a result code, and then the list.
// A negative count selects other wording around the error and suppresses both the titles and the
// rows.
int16_t WritePlaceholderList(int16_t count, int16_t resultCode, const std::string& detail,
                             const std::string& definitionName, const std::string& documentName)
{
    const ReportSettings& settings = Settings();
    const bool batchKindNonZero = InBatch() && settings.batchKind != 0;
    std::string text;
    // The section line.
    if (!(InBatch() && settings.batchKind == 1)) {
        // Batches of kind 1 get no section line per document; their header names the resulting
        // document once. In other batches the zero-based index becomes a position from 1, so index
        // 2 gives "3) " and the name.
        if (InBatch()) {
            const BatchProcessor* batch = GetMergeReportState().batch;
            const int32_t position = batch ? batch->GetCurrentBatchIndex() + 1 : 1;
            text += kLineEnd + std::to_string(position) + ") " + documentName;
        } else {
            text += ReportMessageText(84) + documentName;
        }
        if (!definitionName.empty())
            text += "    DDF: " + (settings.mergeData ? definitionName : ReportMessageText(86));
        text += kLineEnd;
    }
    // The result lines.
    if (resultCode != 0) {
        std::string where;
        // In these batches the result line names the document and definition itself, because with
        // kind 1 no section line above it does so.
        if (batchKindNonZero) {
            if (!documentName.empty()) where += ReportMessageText(84) + documentName + "; ";
            if (!definitionName.empty()) where += "  DDF: " + definitionName + "; ";
        }
        text += kLineEnd;
        text += JoinWithBlanks({ReportErrorText(count < 0 ? 80 : 81), where, ReportErrorText(resultCode), detail,
                                ReportErrorText(count < 0 ? 82 : 83)});
        text += kLineEnd;
    }
    int16_t status = Put(text, kReportStatusWriteFailed);
    if (status != 0) return status;
    // Two cases end after the lines above: a failed document with a positive count in a batch of
    // non-zero kind, and settings that ask for no column and no list without columns. The flush is
    // still needed, as the text has only been handed to the file.
    if ((batchKindNonZero && resultCode != 0 && count > 0) || (!settings.AnyColumn() && !settings.listWithoutColumns))
        return FlushReport(kReportStatusWriteFailed);

    int32_t entries = 0;
    CountMergeReportEntries(&entries, 0);
    ReportProgressStart(kReportWritingListKey, entries);
    // With no entries there is no title line either. The lists are cleared here, whereas after a
    // written list this method leaves the entries in place for WriteUnassignedKeys.
    if (entries == 0) {
        status = FlushReport(kReportStatusWriteFailed);
        ClearMergeReportDocuments();
        ReportProgressEnd();
        return status;
    }
    text = kLineEnd;
    if (count >= 0) {
        std::vector<std::string> titles;
        for (const PlaceholderColumn& column : kPlaceholderColumns)
            if (ColumnOn(column)) titles.push_back(ReportMessageText(column.title));
        for (size_t i = 0; i < titles.size(); ++i) text += (i ? "\t" : "") + titles[i];
        text += kLineEnd;
    }
    status = Put(text, kReportStatusWriteFailed);
    // The content filter counts only when data is merged; otherwise both passes run. Text-only
    // with merging gives a text pass and no frame pass, while text and frames leaves filtered
    // false and runs both.
    const bool filtered = settings.mergeData &&
                          (settings.contentFilter == PassOrder::kTextOnly || settings.contentFilter == PassOrder::kFramesOnly);
    const bool textPass = !filtered || settings.contentFilter == PassOrder::kTextOnly;
    const bool framePass = !filtered || settings.contentFilter == PassOrder::kFramesOnly;
    // The entries are walked once per kind, so text rows come before picture rows however the two
    // are mixed in the list.
    for (const LinkReportEntryKind kind : {LinkReportEntryKind::kText, LinkReportEntryKind::kFrame}) {
        if (status != 0) break;
        if ((kind == LinkReportEntryKind::kText && !textPass) || (kind == LinkReportEntryKind::kFrame && !framePass))
            continue;
        // The heading separates pictures from the text rows before them. A pictures-only report
        // needs none, as its header already says so.
        if (kind == LinkReportEntryKind::kFrame && textPass) {
            status =
                Put(kLineEnd + ReportKeyText(kReportPictureHeadingKey) + kLineEnd + kLineEnd, kReportStatusWriteFailed);
        }
        if (count < 0) continue;
        ForEachReportEntry([&](const LinkReportEntry& entry) {
            // The callback cannot end the walk, so after a failed write the remaining calls return
            // at once and the first failure is kept.
            if (status != 0 || entry.entryKind != kind) return;
            std::string row;
            // A flag is used instead of testing for an empty row, because the first cell may be
            // empty and its tab must still be written.
            bool first = true;
            for (const PlaceholderColumn& column : kPlaceholderColumns) {
                if (!ColumnOn(column)) continue;
                if (!first) row += '\t';
                first = false;
                row += PlaceholderCell(column, entry);
            }
            row += kLineEnd;
            status = Put(row, kReportStatusWriteFailed);
            ReportProgressStep();
        });
    }
    // The flush must not replace an earlier failure, but the progress is ended in either case.
    if (status == 0) status = FlushReport(kReportStatusWriteFailed);
    ReportProgressEnd();
    return status;
}

// The data keys of the definition in key order, or a lookup status.
int16_t DataKeysOf(const std::string& definitionName, std::vector<std::string>& keys)
{
    // A missing definition or a source that does not open can give status 0 with no keys, which
    // the caller treats as a definition without keys. The data source stays open on return;
    // WriteUnassignedKeys closes it after each call.
    RecordDefinition* definition = nullptr;
    // The temporary Pascal string lives until the end of this statement, so its pointer is valid
    // during the call and must not be kept beyond it.
    int16_t status = FindRecordDefinition(ReportPStringOf(definitionName).data(), &definition, 0);
    if (status != 0 || !definition) return status;
    DataSourceSession* session = nullptr;
    AcquireResult resultCode = AcquireResult::kReady;
    status = AcquireDataSource({.definition = definition, .noPrompt = true, .session = &session,
                                .resultCode = &resultCode}, 0);
    if (status != 0 || !session || !AcquireResultOpens(resultCode)) return status;
    // The number of keys is not asked for: the first index that is not found ends the loop.
    for (int32_t n = 0; status == 0; ++n) {
        uint8_t key[256] = {0};
        bool found = false;
        status = GetKeyAtIndex(session, n, key, &found, status);
        if (status != 0 || !found) break;
        keys.push_back(PStringBytes(key));
    }
    return status;
}

// Only a to z are folded, so accented letters that differ in case count as different keys.
bool KeysEqualNoCase(const std::string& a, const std::string& b) { return ReportUpperASCII(a) == ReportUpperASCII(b); }

}  // namespace

// ---- Shared texts and progress

std::string ReportKeyText(const char* key)
{
    PMString text(key);
    text.Translate();
    return HostText(std::move(text));
}

std::string ReportMessageText(int32_t n)
{
    // The zeroed buffer has length 0, so a lookup that writes nothing gives an empty text.
    uint8_t buffer[256] = {0};
    GetMessageString(buffer, n);
    return PStringBytes(buffer);
}

std::string ReportErrorText(int32_t n)
{
    uint8_t buffer[256] = {0};
    GetErrorString(buffer, n);
    return PStringBytes(buffer);
}

std::string ReportPString(const uint8_t* text) { return PStringBytes(text); }

// Always 256 bytes, padded with zeros. Longer input is cut to what the length byte can hold: of
// 300 bytes the first 255 remain.
std::vector<uint8_t> ReportPStringOf(const std::string& bytes)
{
    std::vector<uint8_t> out(256, 0);
    out[0] = static_cast<uint8_t>(std::min<size_t>(bytes.size(), 255));
    std::copy_n(bytes.data(), out[0], out.begin() + 1);
    return out;
}

// Works on bytes and leaves all but a to z alone, so multi-byte UTF-8 characters are not damaged
// and the locale has no influence.
std::string ReportUpperASCII(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void ReportProgressStart(const char* key, int32_t total)
{
    MergeReportState& state = GetMergeReportState();
    state.progressTotal = total;
    state.progressDone = 0;
    state.progressShown = 0;
    const std::string text = ReportKeyText(key);
    // The message is stored as a Pascal string in the shared state, because ReportProgressStep and
    // ReportProgressComplete pass the same bytes again later.
    state.progressMessage = std::string(1, static_cast<char>(text.size())) + text;
    UpdateMergeProgressDialog(reinterpret_cast<const uint8_t*>(state.progressMessage.data()), 0,
                              state.showProgress ? 1 : 0, 0, 0, 0);
}

void ReportProgressStep()
{
    MergeReportState& state = GetMergeReportState();
    ++state.progressDone;
    // The product is formed in 64 bits, since done times 100 leaves 32 bits beyond about 21
    // million entries. A total of zero or less counts as 100 percent, which also avoids the
    // division by zero.
    const int32_t percent =
        state.progressTotal <= 0 || state.progressDone >= state.progressTotal
            ? 100
            : static_cast<int32_t>(static_cast<int64_t>(state.progressDone) * 100 / state.progressTotal);
    // The dialog is redrawn only after a gain of at least ten points. With 200 entries, step 19 is
    // at 9 percent and draws nothing; step 20 reaches 10 and draws.
    if (percent - state.progressShown > 9) {
        state.progressShown = static_cast<int16_t>(percent);
        UpdateMergeProgressDialog(reinterpret_cast<const uint8_t*>(state.progressMessage.data()),
                                  static_cast<int16_t>(std::max<int32_t>(percent, 1)), state.showProgress ? 1 : 0, 0, 0,
                                  0);
    }
}

void ReportProgressComplete()
{
    MergeReportState& state = GetMergeReportState();
    // With 100 recorded as shown, later steps can no longer reach the ten-point gain and so do not
    // move the bar back.
    state.progressShown = 100;
    UpdateMergeProgressDialog(reinterpret_cast<const uint8_t*>(state.progressMessage.data()), 100,
                              state.showProgress ? 1 : 0, 0, 0, 0);
}

void ReportProgressEnd()
{
    MergeReportState& state = GetMergeReportState();
    UpdateMergeProgressDialog(nullptr, -1, state.showProgress ? 1 : 0, 0, 0, 0);
}

// ---- The collection

int16_t IsMergeReportCollecting() { return GetLinkReportListState().current ? 1 : 0; }

void ClearMergeReportDocuments()
{
    ClearLinkReportLists(GetLinkReportListState());
    MergeReportState& state = GetMergeReportState();
    // The cursor is an iterator into the entries and would point at a removed one after clearing.
    // Index -1 makes GetMergeReportRow start afresh.
    state.cursorIndex = -1;
    state.cursorListSize = 0;
}

// ---- The file

int16_t ChooseMergeReportFile(int16_t* cancelled, int16_t status)
{
    // A path given in the state replaces the chooser. Cancelling answers 0 and sets the flag, so a
    // caller has to test both before it writes.
    if (status != 0) return status;
    MergeReportState& state = GetMergeReportState();
    IDFile target;
    if (!state.givenPath.empty()) {
        target = IDFile(state.givenPath);
    } else if (!ChooseTextReportFile(kReportSaveTitleKey, kReportDefaultFileNameKey, &target)) {
        if (cancelled) *cancelled = 1;
        return 0;
    }
    state.path = target.GetPathString().GetUTF8String();
    // Only the remembered path is cut; the file is created from the full target.
    if (state.path.size() > 1023) state.path.resize(1023);
    state.file = ReportFile::Create(target);
    return state.file ? 0 : kReportStatusCreateFailed;
}

int16_t WriteMergeReportHeader(int16_t* cancelled)
{
    int16_t status = ChooseMergeReportFile(cancelled, 0);
    if (status != 0 || (cancelled && *cancelled)) return status;
    const ReportSettings& settings = Settings();
    std::string text;
    // The mark has to be the first bytes of the file, so it goes ahead of the title.
    if (settings.byteOrderMark) text += kByteOrderMark;
    text += ReportMessageText(InBatch() && settings.batchKind != 0 ? 88 : 80);
    DateTimeRec date{};
    SecondsToDateTimeRec(static_cast<int32_t>(GetCurrentTimeSeconds(nullptr)), &date);
    char dateText[32];
    std::snprintf(dateText, sizeof dateText, "%02d/%02d/%d", date.month, date.day, date.year);
    text += ReportMessageText(81) + dateText + kLineEnd;
    // Without merged data the filter is ignored and the line for text and pictures is written, the
    // same rule by which WritePlaceholderList chooses its passes.
    if (settings.mergeData && settings.contentFilter != PassOrder::kTextAndFrames) {
        if (settings.contentFilter == PassOrder::kTextOnly) text += ReportKeyText(kReportTextItemsOnlyKey) + kLineEnd;
        if (settings.contentFilter == PassOrder::kFramesOnly) text += ReportKeyText(kReportPicturesOnlyKey) + kLineEnd;
    } else {
        text += ReportKeyText(kReportTextAndPicturesKey) + kLineEnd;
    }
    if (InBatch()) {
        const std::vector<std::string> names = BatchDocumentNames();
        text += ReportMessageText(83) + " (" + std::to_string(names.size()) + "):  ";
        // The last name brings the line end, so two names give "A, B" and a new line. An empty
        // list never enters the loop and gets its line end from the next statement.
        for (size_t i = 0; i < names.size(); ++i) text += names[i] + (i + 1 < names.size() ? ", " : kLineEnd);
        if (names.empty()) text += kLineEnd;
        if (settings.batchKind == 1) {
            text += ReportMessageText(85);
            text += !settings.mergeData          ? ReportMessageText(86)
                    : settings.batchNamingOption ? ReportMessageText(87)
                                                 : settings.batchDocumentName;
            text += kLineEnd;
        }
    }
    status = Put(text, kReportStatusWriteFailed);
    if (status == 0) status = FlushReport(kReportStatusWriteFailed);
    return status;
}

int16_t BeginMergeReport(int16_t* cancelled)
{
    if (cancelled) *cancelled = 0;
    MergeReportState& state = GetMergeReportState();
    // Path and file of an earlier report go before the test for a wanted one; otherwise a run
    // without a report would write into the old file.
    state.path.clear();
    state.file.reset();
    if (!state.wanted) return 0;
    // The preferences are read once here; the later steps use this copy, so a change during the
    // run does not mix two layouts in one file.
    state.settings = ReadReportSettings(GetMergePrefs());
    state.format = state.settings.format;
    state.progressTotal = state.progressDone = 0;
    state.progressShown = 0;
    // What the merge passes record for this report.
    LinkReportOptions& options = GetLinkReportListState().options;
    options.collecting = true;
    options.sortKind = state.settings.sortSetting;
    options.recordFullPaths = state.settings.wholeValues;
    options.recordExtraBlock =
        state.format == ReportFormat::kMergedData || state.format == ReportFormat::kMergedDataCharted;
    int16_t status = 0;
    // A placeholder list starts with its header, while a merged data export gets at most the byte
    // order mark. Other formats open no file here but leave collecting on.
    if (state.format == ReportFormat::kPlaceholderList) {
        status = WriteMergeReportHeader(cancelled);
    } else if (options.recordExtraBlock) {
        status = ChooseMergeReportFile(cancelled, 0);
        if (status == 0 && !(cancelled && *cancelled)) {
            if (state.settings.byteOrderMark) status = Put(kByteOrderMark, kReportStatusWriteFailed);
            if (status == 0) status = FlushReport(kReportStatusWriteFailed);
        }
    }
    // Without a file there is nothing to collect for, so a failure or a cancelled chooser takes
    // back the switch set above.
    if (status != 0 || (cancelled && *cancelled)) options.collecting = false;
    return status;
}

int16_t WriteMergeReportDocument(int16_t count, int16_t resultCode, const uint8_t* detail,
                                 const uint8_t* definitionName, const uint8_t* documentName)
{
    MergeReportState& state = GetMergeReportState();
    // Null names and details are allowed: PStringBytes turns them into empty strings, which
    // WritePlaceholderList leaves out.
    if (!state.file) return 0;
    if (state.format == ReportFormat::kPlaceholderList)
        return WritePlaceholderList(count, resultCode, PStringBytes(detail), PStringBytes(definitionName),
                                    PStringBytes(documentName));
    if (state.format == ReportFormat::kMergedData || state.format == ReportFormat::kMergedDataCharted) {
        const int16_t status = ExportMergedData(*state.file, state.settings);
        // An export that broke off must not take the target's place when CloseMergeReportFile
        // commits. The file object stays in the state until then.
        if (status != 0) state.file->Abandon();
        return status;
    }
    return 0;
}

int16_t WriteUnassignedKeysSection(int16_t status)
{
    MergeReportState& state = GetMergeReportState();
    // With no file or the setting off, the incoming status is answered unchanged. A pending
    // failure also comes back from WriteUnassignedKeys, which then writes nothing.
    if (!state.file || !state.settings.unassignedKeys) return status;
    ReportProgressStart(kReportWritingUnassignedKey, 0);
    status = WriteUnassignedKeys(state.file.get(), state.settings.sortSetting, ReportKeyText(kReportUnassignedTitleKey),
                                 status);
    ReportProgressEnd();
    return status;
}

// Lists, document by document, the data keys that no recorded entry uses. Sorted entries are
// compared with the keys in one parallel walk; in any other order each key is looked up among the
// entries.
int16_t WriteUnassignedKeys(ReportFile* file, LinkReportSortKind sortSetting, const std::string& title, int16_t status)
{
    if (status != 0) return status;
    if (!file) return 0;
    int32_t entries = 0;
    CountMergeReportEntries(&entries, 0);
    // The section starts its progress with a total of 0, which would make the first step jump to
    // 100 percent, so the real total is set here.
    GetMergeReportState().progressTotal = entries;
    // After the first failure this writes nothing more, so the code below can call it without
    // testing the status each time.
    auto put = [&](const std::string& bytes) {
        if (status == 0 && !file->Write(bytes)) status = kReportStatusUnassignedKeysWriteFailed;
    };
    put(std::string(kLineEnd) + kLineEnd + title + kLineEnd + kLineEnd);
    bool wroteKey = false;
    for (int32_t d = 0; status == 0; ++d) {
        const DocumentLinkList* document = GetDocumentLinkListAt(d);
        if (!document) break;
        std::vector<std::string> keys;
        const int16_t lookup = DataKeysOf(document->definitionName, keys);
        // Closes what DataKeysOf opened, even when the lookup failed. The keys are copies and stay
        // usable.
        CloseAllDataSources(0);
        if (lookup != 0) {
            status = lookup;
            break;
        }
        std::vector<const LinkReportEntry*> mine;
        ForEachReportEntry([&](const LinkReportEntry& entry) {
            // Entries are matched by definition name, not by document, so a key used in one
            // document counts as used for every document with the same definition.
            if (entry.owner && entry.owner->definitionName == document->definitionName) mine.push_back(&entry);
        });
        auto writeKey = [&](const std::string& key) {
            if (key.empty()) return;
            put(key + kLineEnd);
            wroteKey = true;
        };
        // The walk needs both lists ascending by upper-case key. With keys A, B, C, D and entries
        // b, B, D: b writes A and passes B, the second B is skipped as a repeat, D writes C and
        // passes D. The result is A and C.
        if (sortSetting == LinkReportSortKind::kByKey) {
            size_t next = 0;
            const std::string* previous = nullptr;
            for (const LinkReportEntry* entry : mine) {
                if (previous && KeysEqualNoCase(*previous, entry->key)) continue;
                previous = &entry->key;
                const std::string used = ReportUpperASCII(entry->key);
                while (next < keys.size()) {
                    const std::string data = ReportUpperASCII(keys[next]);
                    if (data < used) {
                        writeKey(keys[next++]);
                    } else {
                        // An equal key is used and is passed over. A greater one stays where it
                        // is, for the next entry or for the loop that writes the rest.
                        if (data == used) ++next;
                        break;
                    }
                }
                ReportProgressStep();
            }
            // Keys beyond the last used one were never reached above; with no entries at all,
            // these are all the keys.
            for (; next < keys.size(); ++next) writeKey(keys[next]);
        } else {
            for (const std::string& key : keys) {
                const bool used = std::any_of(mine.begin(), mine.end(), [&](const LinkReportEntry* entry) {
                    return KeysEqualNoCase(entry->key, key);
                });
                if (!used) writeKey(key);
            }
        }
    }
    // The flag spans all documents, so the line for "none" appears once, and only if no document
    // had an unused key.
    if (status == 0 && !wroteKey) put(ReportKeyText(kReportNoneKey) + kLineEnd);
    if (status == 0 && !file->Flush()) status = kReportStatusUnassignedKeysWriteFailed;
    return status;
}

bool CloseMergeReportFile()
{
    MergeReportState& state = GetMergeReportState();
    // Collecting ends even when no file is open, as for the formats that never opened one. The
    // answer is then false, the same as for a failed commit.
    GetLinkReportListState().options.collecting = false;
    if (!state.file) return false;
    const bool placed = state.file->Commit();
    state.file.reset();
    return placed;
}

// ---- Sequential access

int16_t CountMergeReportEntries(int32_t* count, int16_t status)
{
    if (status != 0) return status;
    if (count) *count = static_cast<int32_t>(GetLinkReportListState().entries.size());
    return 0;
}

// Row 0 is the last entry of the stored list. An index outside the list is no error: the status is
// 0 and found stays 0.
int16_t GetMergeReportRow(int32_t index, MergeReportRow* row, int16_t* found, int16_t status)
{
    if (status != 0) return status;
    if (found) *found = 0;
    MergeReportState& state = GetMergeReportState();
    std::list<LinkReportEntry>& entries = GetLinkReportListState().entries;
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return 0;
    // List order runs from the end of the stored list to its head.
    if (state.cursorIndex < 0 || index < state.cursorIndex || state.cursorListSize != entries.size()) {
        state.cursor = std::prev(entries.end());
        state.cursorIndex = 0;
        state.cursorListSize = entries.size();
    }
    while (state.cursorIndex < index) {
        --state.cursor;
        ++state.cursorIndex;
    }
    if (row) {
        row->entry = *state.cursor;
        row->documentName = state.cursor->owner ? state.cursor->owner->documentName : std::string();
        row->definitionName = state.cursor->owner ? state.cursor->owner->definitionName : std::string();
    }
    if (found) *found = 1;
    return 0;
}

// Index 0 is the oldest document, as the stored list has the newest first. The list keeps
// ownership, so the pointer must not be used after the lists are cleared; null marks the end for
// callers that count upwards.
const DocumentLinkList* GetDocumentLinkListAt(int32_t index)
{
    const auto& documents = GetLinkReportListState().documents;  // the newest first
    if (index < 0 || static_cast<size_t>(index) >= documents.size()) return nullptr;
    return std::next(documents.rbegin(), index)->get();
}
