/*
 * Prepares a run's record list and copy counts from a control frame, the stored preferences or a
 * label sheet. A count of 0 next to a link name means that the link supplies the number; the
 * expanding functions then ask the reader they are handed for each record's value, and cap it. The
 * results go into the RunContext: one count per record set in run.copiesPerPageSet, or a rewritten
 * records.list. When such a list is installed, records.last and range.RecordsToRun are set to its
 * length with it, so the three must change together.
 */
#include "main/jobs/RecordCopies.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/foundation/NumberUtils.h"
#include "common/foundation/PStringUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "main/document/FrameStoryOps.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/foundation/RecordRanges.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"

namespace {

// Marked as not translatable so that the digits go into an alert as they are and are not looked up
// as a string key.
PMString Number(int64_t value)
{
    PMString text;
    text.AppendNumber(value);
    text.SetTranslatable(false);
    return text;
}

// Works on a copy because the caller's string is const; a link name that happens to match a string
// key must still show as itself.
PMString Untranslated(const PMString& text)
{
    PMString copy = text;
    copy.SetTranslatable(false);
    return copy;
}

// The record number an alert names for a run position: through the run's list, counted from 1.
PMString RecordNumberText(int32_t position) { return Number(int64_t{MapRecordThroughFilter(position, 0)} + 1); }

// A value from the data above the cap: reported once, and the cap taken.
int32_t Capped(int32_t value, const PMString& source, int32_t position, bool& reported)
{
    // The flag lives in the caller's loop, so a run with many values above the cap shows one
    // alert, naming the first record concerned. A fixed 20000 gives 10000 for each set after that
    // single alert.
    if (value <= kMaxRecordCopies) return value;
    if (!reported) {
        const PMString name = Untranslated(source);
        const PMString record = RecordNumberText(position);
        const PMString cap = Number(kMaxRecordCopies);
        ShowErrorAlertByKeyWithParams(kRecordCopiesCappedKey, &name, &record, &cap);
        reported = true;
    }
    return kMaxRecordCopies;
}

// The link value could not be used: numbered message 196 when it is missing, else the invalid-data alert.
void ReportBadValue(const char* key, bool missing, const PMString& linkName, int32_t position)
{
    // The numbered message takes no parameters, so key, link name and record go unused for a
    // missing value.
    if (missing) {
        ShowErrorAlert(nullptr, kMissingLinkValueError);
        return;
    }
    const PMString name = Untranslated(linkName);
    const PMString record = RecordNumberText(position);
    ShowErrorAlertByKeyWithParams(key, &name, &record, nullptr);
}

// Without a record list, the run's range becomes one: first := 1, last := RecordsToRun := its length.
void MakeListFromRange(RunContext& ctx)
{
    RunRecordRange& run = ctx.records;
    // An existing list stays as it is, together with its first and last.
    if (!run.list.empty()) return;
    // The range counts from 1 and the list entries from 0: a run of records 5 to 8 passes 4 and 7,
    // and the run then counts positions 1 to 4 in the list.
    AppendRecordNumberRange(&run.list, run.first - 1, run.last - 1);
    run.first = 1;
    run.last = static_cast<int32_t>(run.list.size());
    ctx.range.RecordsToRun = run.last;
}

void TakeList(RunContext& ctx, RecordList list)
{
    RunRecordRange& run = ctx.records;
    run.list = std::move(list);
    run.first = 1;
    run.last = static_cast<int32_t>(run.list.size());
    ctx.range.RecordsToRun = run.last;
}

}  // namespace

int16_t ReadControlFrameCopies(const UIDRef& frame, int32_t* copies, PMString* linkName, int32_t* sequence)
{
    // Returns before the outputs are touched, so a caller must not read them after a null frame.
    if (!frame.IsValid()) return 1;
    *copies = 0;
    linkName->Clear();
    *sequence = 1;
    UIDRef story;
    GetStoryRefOfFrame(story, frame, 0, nullptr);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // A frame that yields no text model gets the same alert as a text that is no number.
    if (!model) {
        ShowErrorAlertByKey(kCopiesInvalidNumberKey);
        return 1;
    }
    // The story's text without its final return.
    const int32_t textLength = std::max(model->TotalLength() - 1, 0);

    // The links of the story, in text order.
    VariableLinkInfo link;
    int32_t linkCount = 0;
    int32_t linkStart = 0;
    int32_t linkLength = 0;
    int32_t start = 0;
    int32_t length = 0;
    // Two links are enough to refuse the frame, so the search goes no further.
    while (linkCount < 2) {
        VariableLinkInfo found;
        int32_t foundStart = 0;
        int32_t foundLength = 0;
        // Each search continues from the start and length of the link found before; the first
        // starts from 0 and 0.
        if (GetNextTextLinkInfo(model, start, length, &found, &foundStart, &foundLength) != 0 || found.status != 0) break;
        // A hit that does not lie behind the first link is not a second one; without this test the
        // same link could be counted twice.
        if (linkCount > 0 && foundStart <= linkStart) break;
        if (linkCount == 0) {
            link = found;
            linkStart = foundStart;
            linkLength = foundLength;
        }
        ++linkCount;
        start = foundStart;
        length = foundLength;
    }

    if (linkCount == 0) {
        // A fixed number: the whole text, digits only.
        const std::u16string text = model->GetText(0, textLength).GetUTF16();
        int64_t number = 0;
        bool digits = !text.empty();
        for (char16_t c : text) {
            if (c < u'0' || c > u'9') {
                digits = false;
                break;
            }
            // Clamped at every digit, so a long row of digits cannot overflow: 99999999999 ends as
            // 2147483647. The cap on copies is applied later, in ExpandRecordCopies.
            number = std::min<int64_t>(number * 10 + (c - u'0'), INT32_MAX);
        }
        // Empty text, "0", "-3" and "5 " are refused; "007" gives 7.
        if (!digits || number < 1) {
            ShowErrorAlertByKey(kCopiesInvalidNumberKey);
            return 1;
        }
        *copies = static_cast<int32_t>(number);
        return 0;
    }
    if (linkCount > 1) {
        ShowErrorAlertByKey(kCopiesMultipleLinksKey);
        return 1;
    }
    // The link has to cover the text from its first character to the last before the final return;
    // even a space beside it counts as static text.
    if (linkStart > 0 || linkLength < textLength) {
        ShowErrorAlertByKey(kCopiesLinkAndTextKey);
        return 1;
    }
    if (link.ruleName[0] != 0) {
        ShowErrorAlertByKey(kCopiesRuleKey);
        return 1;
    }
    MakePMStringFromPString(*linkName, link.linkName, false);
    linkName->SetTranslatable(false);
    // A key that gives 0 or a negative number counts as sequence number 1.
    int32_t number = 0;
    PStringToNum(link.key, &number);
    *sequence = std::max(number, 1);
    return 0;
}

void GetStoredDuplicationChoice(const MergePrefsRecord& prefs, int32_t* count, PMString* linkName)
{
    linkName->Clear();
    const int32_t source = prefs.duplicationSource.Get();
    // Zero and negative settings both mean no duplication, expressed as one copy, for which
    // ExpandRecordDuplication returns at once.
    if (source <= 0) {
        *count = 1;
    } else if (source == 1) {
        *count = std::max(prefs.duplicationCopies.Get(), 1);
    } else {
        *count = 0;
        // The length is bounded by the field's size, so a name that fills it without a terminating
        // zero is not read past its end.
        const char* name = prefs.duplicationLinkName;
        *linkName = PMString(std::string_view(name, strnlen(name, sizeof prefs.duplicationLinkName)));
        linkName->SetTranslatable(false);
    }
}

int16_t ExpandRecordCopies(RunContext& ctx, MergeMethod method, int32_t copies, const PMString& linkName,
                           int32_t sequence, const LinkNumberReader& reader, bool duplicationByList)
{
    const bool stacks = method == MergeMethod::kCutAndStack || method == MergeMethod::kStackRange ||
                        method == MergeMethod::kStackSubset;
    if (method != MergeMethod::kStepBy && !stacks) return kInvalidMergeMethod;
    const RunRecordRange& run = ctx.records;
    const int32_t step = ctx.run.recordsPerStep;
    if (step < 1) return kInvalidRecordRange;
    // The record sets as the run will make them, and the record each set's sequence number is merged with.
    MergeRangeBlock sets;
    int32_t setCount = 0;
    // The larger of the two values, so that the sets are computed at least up to the run's last
    // record.
    const int32_t recordsToRun = std::max(ctx.range.RecordsToRun, run.last);
    if (ComputeMergeRange(method, run.first, run.last, recordsToRun, step, &sets, &setCount) != 0)
        return kInvalidRecordRange;
    std::vector<int32_t>& list = ctx.run.copiesPerPageSet;
    // Emptied only after the method, step and range checks; a run refused by those keeps its
    // earlier counts.
    list.clear();
    if (copies <= 0 && (linkName.IsEmpty() || !reader)) return 1;
    bool reported = false;
    for (int64_t set = 0; set < setCount; ++set) {
        // Tested before each addition, so the list holds at most kMaxRunListLength counts. This
        // result comes without an alert here.
        if (list.size() >= static_cast<size_t>(kMaxRunListLength)) return kRunListTooLong;
        // Method 1 steps over the records by the step; the stack methods take one set per unit.
        const int64_t i = int64_t{run.first} - 1 + (stacks ? set : set * step);
        // With fixed copies the position only serves to name the record in the cap alert. With
        // first 1 and step 4, sets 0, 1 and 2 are at positions 0, 4 and 8; with a stack method, at
        // 0, 1 and 2.
        if (copies > 0) {
            list.push_back(Capped(copies, Number(copies), static_cast<int32_t>(i), reported));
            continue;
        }
        const int32_t position = RecordPositionOfSlotIn(sets, static_cast<int32_t>(i), sequence);
        int32_t number = 0;
        bool missing = false;
        if (reader(position, &number, &missing) != 0 || number <= 0) {
            // The caller's flag only selects the alert text: the value is used as copies per set
            // either way.
            ReportBadValue(duplicationByList ? kDuplicationInvalidDataKey : kCopiesInvalidDataKey, missing, linkName,
                           position);
            return 1;
        }
        list.push_back(Capped(number, linkName, position, reported));
    }
    return 0;
}

int16_t ExpandRecordDuplication(RunContext& ctx, int32_t count, const PMString& linkName,
                                const LinkNumberReader& reader)
{
    // Leaves before the range is turned into a list, so a run without duplication keeps its plain
    // range.
    if (count == 1) return 0;
    if (count <= 0 && (linkName.IsEmpty() || !reader)) return 1;
    MakeListFromRange(ctx);
    // A reference into the run, valid until TakeList replaces the list; the repeats are therefore
    // gathered in a separate list.
    const RecordList& old = ctx.records.list;
    bool reported = false;
    const PMString source = count > 0 ? Number(count) : linkName;
    RecordList expanded;
    // Goes through the whole list, whatever first and last say. Entries 4 and 5 with link values 2
    // and 3 become 4, 4, 5, 5, 5, and RecordsToRun becomes 5.
    for (size_t j = 0; j < old.size(); ++j) {
        const int32_t position = static_cast<int32_t>(j);
        int32_t times = count;
        if (count <= 0) {
            bool missing = false;
            if (reader(position, &times, &missing) != 0 || times <= 0) {
                ReportBadValue(kDuplicationInvalidDataKey, missing, linkName, position);
                return 1;
            }
        }
        times = Capped(times, source, position, reported);
        // Checked before the insertion, with the capped number, so the new list never grows past
        // the limit.
        if (expanded.size() + static_cast<size_t>(times) > static_cast<size_t>(kMaxRunListLength)) {
            ShowErrorAlertByKey(kRunListTooLongKey);
            return kRunListTooLong;
        }
        expanded.insert(expanded.end(), static_cast<size_t>(times), old[j]);
    }
    TakeList(ctx, std::move(expanded));
    return 0;
}

LabelSortSettings RunLabelSortSheet(const MergePrefsRecord& prefs)
{
    LabelSortSettings sheet;
    sheet.columns = prefs.labelSort.columns.Get();
    sheet.rows = prefs.labelSort.rows.Get();
    sheet.sequence = prefs.labelSort.sequence.Get();
    // Any non-zero setting becomes 1, while the reverse setting is passed on as stored.
    sheet.spreadBlanks = prefs.labelSortSpreadBlanks.Get() != 0 ? 1 : 0;
    sheet.reverse = prefs.labelSortReverse.Get();
    sheet.labelSortOn = 1;
    return sheet;
}

int16_t ApplyLabelSort(RunContext& ctx, const LabelSortSettings& settings)
{
    if (settings.columns < 1 || settings.rows < 1) {
        ShowErrorAlertByKey(kLabelSortEmptySheetKey);
        return kLabelSortEmptySheet;
    }
    // Widened before multiplying, so that large sheet settings cannot overflow the product.
    const int64_t columns = settings.columns;
    const int64_t rows = settings.rows;
    const int64_t perSheet = columns * rows;
    RunRecordRange& run = ctx.records;
    // The padded length, checked before anything is made.
    const int64_t length = run.list.empty() ? std::max<int64_t>(int64_t{run.last} - run.first + 1, 0)
                                            : static_cast<int64_t>(run.list.size());
    // The length is rounded up to whole sheets: 10 records on sheets of 2 x 3 labels make (10 + 5)
    // / 6 * 6 = 12 entries.
    if (perSheet > kMaxRunListLength || (length + perSheet - 1) / perSheet * perSheet > kMaxRunListLength) {
        ShowErrorAlertByKey(kRunListTooLongKey);
        return kRunListTooLong;
    }
    MakeListFromRange(ctx);
    // Sheet by sheet, row by row from the left.
    RecordList placed = ApplyLabelSortOrder(run.list, settings);
    if (settings.sequence != kLabelSortStackByRows) {
        // Fed down the columns: each sheet's labels column by column.
        RecordList byColumns;
        byColumns.reserve(placed.size());
        // Relies on the list being padded to whole sheets, since every sheet is read in full. With
        // 2 columns and 3 rows, the row-wise places 0 to 5 are taken in the order 0, 2, 4, 1, 3,
        // 5.
        for (size_t sheet = 0; sheet < placed.size(); sheet += static_cast<size_t>(perSheet))
            for (int64_t column = 0; column < columns; ++column)
                for (int64_t row = 0; row < rows; ++row)
                    byColumns.push_back(placed[sheet + static_cast<size_t>(row * columns + column)]);
        placed = std::move(byColumns);
    }
    // TakeList sets first to 1, so the value is kept and put back: a run that came with its own
    // list keeps its starting position, while last covers the whole padded list.
    const int32_t first = run.first;
    TakeList(ctx, std::move(placed));
    run.first = first;
    return 0;
}
