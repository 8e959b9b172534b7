/*
 * Turns a link text that begins with '_' into a value and puts that value in place of the caller's
 * data block. EvaluateKeywordLink finds the keyword kind, builds the value as a string with the
 * helpers above it, and then swaps blocks in one common step at the end. Dates, the start time and
 * the document name go through the cache in the shared KeywordLinkState, which
 * RefreshKeywordLinkValues fills and ClearKeywordLinkValues empties; an empty slot is worked out
 * on demand. Record, page-set and sheet values ask the run's query functions, which may be null,
 * so each use has a fallback.
 */
#include "main/merge/KeywordLinkValues.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/foundation/PStringUtils.h"
#include "common/foundation/TimeUtils.h"
#include "host/base/PMString.h"
#include "host/base/StringTables.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/datasource/KeywordLinks.h"
#include "main/datasource/LinkValues.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/ControlBoxes.h"
#include "main/document/PageInfo.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LinkTextHelpers.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/RecordRanges.h"
#include "main/foundation/CompanionRequests.h"
#include "main/merge/InlineLinkMarkers.h"

namespace {

// Side modes of the data function.
constexpr int16_t kSidesCountSheets = 1;
constexpr int16_t kSidesCountSheetsWhenEven = 2;

// The length byte decides the size, so zero bytes inside the text are kept and a length of 0 gives
// an empty string.
std::string PBytes(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// The text is cut to 255 bytes because its length must fit the one length byte and the slot holds
// 256. Storing an empty text leaves the slot marked as not cached.
void SetCacheEntry(KeywordCacheEntry entry, const std::string& bytes)
{
    uint8_t* slot = GetKeywordLinkState().cache[entry];
    const size_t n = bytes.size() > 255 ? 255 : bytes.size();
    slot[0] = static_cast<uint8_t>(n);
    std::memcpy(slot + 1, bytes.data(), n);
}

DateTimeRec Now()
{
    DateTimeRec now{};
    uint32_t seconds = 0;
    GetCurrentTimeSeconds(&seconds);
    SecondsToDateTimeRec(static_cast<int32_t>(seconds), &now);
    return now;
}

// Months 1 to 12 map to keys 0 to 11; a number outside that range, such as 0 or 13, falls back to
// the first key so the table is not read past its ends.
PMString MonthName(int month) { return TranslateKey(kMonthNameKeys[(month >= 1 && month <= 12) ? month - 1 : 0]); }

std::string TimeText()
{
    // Room for the length byte and at most 15 bytes of text.
    uint8_t buffer[16] = {};
    FormatCurrentTime12h(buffer, 0, 0);
    return PBytes(buffer);
}

// Keeps the last two digits with their leading zero: 2024 gives "24" and 2005 gives "05". A year
// of one or two digits comes back whole.
std::string TwoDigitYear(int year)
{
    const std::string text = std::to_string(year);
    return text.size() < 3 ? text : text.substr(text.size() - 2);
}

// The value of a cachable entry: the cached text when there is one, else computed now.
std::string CachedValue(KeywordCacheEntry entry)
{
    const uint8_t* slot = GetKeywordLinkState().cache[entry];
    // Length 0 means "not cached", so an entry that was stored empty is worked out again on each
    // call.
    if (slot[0] != 0) return PBytes(slot);
    // One clock reading serves all parts of a date, so month, day and year belong to the same
    // moment. The start time takes its own reading in TimeText.
    const DateTimeRec now = Now();
    switch (entry) {
    case kCacheShortDate:
        return std::to_string(now.month) + "/" + std::to_string(now.day) + "/" + std::to_string(now.year);
    case kCacheLongDate:
        return MonthName(now.month).GetPlatformString() + " " + std::to_string(now.day) + ", " + std::to_string(now.year);
    case kCacheDay:
        return std::to_string(now.day);
    case kCacheMonth:
        return std::to_string(now.month);
    case kCacheMonthName:
        return MonthName(now.month).GetUTF8String();
    case kCacheYear:
        return TwoDigitYear(now.year);
    case kCacheLongYear:
        return std::to_string(now.year);
    case kCacheStartTime:
        return TimeText();
    // The document name has no clock value and ends here as an empty text.
    default:
        return std::string();
    }
}

// The page information of the page when it is valid, else of the item's page.
struct PageFacts {
    // Stays -1 when neither the page nor the item has a database, which makes the page-number
    // keyword show "0".
    int32_t pageIndex = -1;
    uint8_t pageName[256] = {};
    uint8_t documentName[256] = {};
};
PageFacts ReadPage(const UIDRef& item, const UIDRef& page, const PageNameOptions& options)
{
    PageFacts facts;
    // The output structure only points into facts, so the calls below write straight into the
    // result that is returned.
    PageInfoOut out;
    out.pageIndex = &facts.pageIndex;
    out.pageName = facts.pageName;
    out.documentName = facts.documentName;
    // A page counts as given only with both a database and a valid UID; otherwise the item
    // decides.
    if (page.GetDataBase() && page.GetUID() != kInvalidUID) {
        GetPageInfo(page, out, options);
    } else if (item.GetDataBase()) {
        UIDRef copy = item;
        GetPageInfoOfItem(copy, out, options);
    }
    return facts;
}

// The page count of the document that holds the item or page; -1 without one.
int32_t DocumentPageCount(const UIDRef& itemOrPage)
{
    IDataBase* db = itemOrPage.GetDataBase();
    if (!db) return -1;
    InterfacePtr<IPageList> pages(LayoutUtils::GetDocumentRef(db), IID_IPAGELIST);
    return pages ? pages->GetPageCount() : -1;
}

// Mode 1 counts sheets in all cases, mode 2 only when the document has an even, positive page
// count: 8 pages give true, 7 give false. A missing document (-1) and other modes count single
// pages.
bool CountsSheets(int16_t sides, const UIDRef& itemOrPage)
{
    if (sides == kSidesCountSheets) return true;
    if (sides == kSidesCountSheetsWhenEven) {
        const int32_t count = DocumentPageCount(itemOrPage);
        return count > 0 && count % 2 == 0;
    }
    return false;
}

// Replaces the block by the bytes; false (block unchanged) when the new block cannot be made.
bool ReplaceData(Ptr* data, int32_t* length, const std::string& bytes)
{
    const Ptr fresh = MemNewPtrClear(static_cast<uint32_t>(bytes.size()));
    // An empty value needs no memory, so a null block is a failure only when there are bytes to
    // store.
    if (!fresh && !bytes.empty()) return false;
    if (!bytes.empty()) std::memcpy(fresh, bytes.data(), bytes.size());
    // The old block is released only after the copy is done. Pointers that the caller took from
    // *data earlier are stale from here on.
    if (*data) MemDisposePtr(*data);
    *data = fresh;
    *length = static_cast<int32_t>(bytes.size());
    return true;
}

// Stands in for a record number when MapRecordThroughFilter answers -2.
std::string StackPadText()
{
    return PBytes(MergingPreferences().textMarkers[kMarkerStackPad].text);
}

// Each function pointer in the result may be null and has to be tested before it is called.
const KeywordRunQueries& Run() { return GetKeywordLinkState().run; }

// The first-record offset of the run; without the job control, the preference it comes from.
int32_t FirstRecordOffset()
{
    if (Run().firstRecordOffset) return Run().firstRecordOffset();
    return MergingPreferences().firstRecordHoldsFieldNames ? 1 : 0;
}

// The numbering settings that the consecutive numbering dialog keeps in the preferences: start number, prefix
// and suffix as zero-terminated texts of 64 bytes (numbering), the least number of digits and the pad
// character.
std::string PrefsText(NumberingText field)
{
    // The member pointer selects one of the numbering texts. Binding a reference to the array
    // keeps its size, so strnlen stops at 64 bytes even when no terminating zero is there.
    const uint8_t(&slot)[64] = MergingPreferences().numbering.*field;
    const char* text = reinterpret_cast<const char*>(slot);
    return std::string(text, strnlen(text, sizeof slot));
}

// The number is the start number plus the distance between the current and the run's first record,
// both taken after filtering. With start 100, first record 3 and current record 5 the result is
// 100 + 5 - 3 = 102, so the first record of a run shows the start number itself.
std::string ConsecutiveNumberText(int32_t recordIndex)
{
    const int32_t offset = FirstRecordOffset();
    const int32_t first = MapRecordThroughFilter(Run().runFirstRecordIndex ? Run().runFirstRecordIndex() : offset, offset);
    const int32_t current = MapRecordThroughFilter(recordIndex, offset);
    // The pad text replaces the whole number, prefix and suffix included.
    if (current == -2) return StackPadText();
    // strtoll reads up to the first character that is no digit, so "12a" counts from 12 and an
    // empty text from 0. The 64-bit start makes the later sum 64-bit as well.
    const int64_t start = std::strtoll(PrefsText(&NumberingTexts::start).c_str(), nullptr, 10);
    const int32_t width = MergingPreferences().numberingWidth.Get();
    const char pad = static_cast<char>(MergingPreferences().keywordLinkFillCharacter);
    // The preference texts are bytes in the platform encoding and need converting before they can
    // go into a PMString.
    auto platform = [](const std::string& bytes) {
        PMString text;
        text.SetPlatformString(bytes);
        return text;
    };
    PMString out;
    AppendPaddedNumber(out, start + current - first, platform(PrefsText(&NumberingTexts::prefix)),
                       platform(PrefsText(&NumberingTexts::suffix)), width,
                       platform(pad ? std::string(1, pad) : std::string()));
    return out.GetPlatformString();
}

// The page's place in its page set (see KeywordRunQueries); outside a run's tables the page index itself.
void PageSetPosition(int32_t pageIndex, int32_t* position, int32_t* raw)
{
    *position = *raw = pageIndex;
    // The answer is not looked at: the page index preset above stands when the query is missing or
    // writes nothing.
    if (Run().pageSetPagePosition) Run().pageSetPagePosition(pageIndex, position, raw);
}

// Pages to sheets, with a last odd page taking a sheet of its own: 5 gives 2 + 1 = 3 and 4 gives
// 2.
int32_t HalfRoundedUp(int32_t n) { return n / 2 + n % 2; }

// The matrix symbol's data text of the item with its inline link markers expanded for the record: 0 with the
// bytes, or the failing step's status.
int16_t SymbolDataText(const UIDRef& item, int32_t recordIndex, std::string& bytes)
{
    PMString text;
    const int16_t status = GetMatrixSymbolFrameText(item, &text);
    if (status != 0) return status;
    int32_t count = 0;
    const int16_t expanded =
        ExpandInlineLinkMarkers(text, MapRecordThroughFilter(recordIndex, FirstRecordOffset()), 1, &count, item);
    if (expanded != 0) return expanded;
    // Written only after both steps succeeded, so a failure leaves the caller's string as it was.
    bytes = text.GetPlatformString();
    return 0;
}

}  // namespace

int16_t EvaluateKeywordLink(const ExtractionRecord* link, Ptr* data, int32_t* length, const int32_t* recordIndex,
                            const UIDRef& item, const UIDRef& page, int16_t* state, int16_t status)
{
    if (status != 0) return status;
    if (!link || !data || !length) return 0;
    const bool function = link->dataFunctionName[0] != 0;
    const uint8_t* text = function ? link->dataFunctionName : link->name;
    // A plain link name gets pad length 0 and so skips the padding at the end, while the side mode
    // below is read in both cases.
    const int16_t padLength = function ? link->dataFunctionValues[1] : 0;
    const int16_t sides = link->dataFunctionValues[0];
    // An empty pad string pads nothing.
    const bool hasPad = link->dataFunctionArgument[0] != 0;
    // The argument is length-prefixed, so its first character sits at index 1; further characters
    // are ignored.
    const char padChar = hasPad ? static_cast<char>(link->dataFunctionArgument[1]) : 0;
    // The length is tested first, because index 1 means nothing in an empty text.
    if (text[0] == 0 || text[1] != '_') return 0;

    PMString linkText;
    MakePMStringFromPString(linkText, text, false);
    const KeywordLinkKind kind = FindKeywordLink(linkText);
    if (kind == kKeywordNone) return 0;

    // Makes the same choice between page and item as ReadPage, so sheet counting looks at the
    // document the page facts come from.
    const UIDRef& where = (page.GetDataBase() && page.GetUID() != kInvalidUID) ? page : item;
    std::string value;
    bool stripPrefix = false;
    switch (kind) {
    case kKeywordTimeStart: value = CachedValue(kCacheStartTime); break;
    case kKeywordTime: value = TimeText(); break;
    case kKeywordDateLong: value = CachedValue(kCacheLongDate); break;
    case kKeywordDate: value = CachedValue(kCacheShortDate); break;
    case kKeywordDay: value = CachedValue(kCacheDay); break;
    case kKeywordMonthName: value = CachedValue(kCacheMonthName); break;
    case kKeywordMonth: value = CachedValue(kCacheMonth); break;
    case kKeywordYearLong: value = CachedValue(kCacheLongYear); break;
    case kKeywordYear: value = CachedValue(kCacheYear); break;
    case kKeywordDocumentName: {
        const uint8_t* cached = GetKeywordLinkState().cache[kCacheDocumentName];
        value = cached[0] ? PBytes(cached) : PBytes(ReadPage(item, page, {1, 1, 1}).documentName);
        stripPrefix = true;
        break;
    }
    case kKeywordPageName: value = PBytes(ReadPage(item, page, {1, 0, 1}).pageName); break;
    case kKeywordPageNumber: value = std::to_string(ReadPage(item, page, {}).pageIndex + 1); break;
    case kKeywordRecordNumber: {
        // A missing record index counts as record 0.
        const int32_t mapped = MapRecordThroughFilter(recordIndex ? *recordIndex : 0, FirstRecordOffset());
        value = mapped == -2 ? StackPadText() : std::to_string(mapped);
        break;
    }
    case kKeywordConsecutiveNumber: value = ConsecutiveNumberText(recordIndex ? *recordIndex : 0); break;
    case kKeywordPageSetPageNumber: {
        int32_t position = -1, raw = -1;
        PageSetPosition(ReadPage(item, page, {}).pageIndex, &position, &raw);
        // The omitted case is tested before the general negative one because -2 would match both.
        // Raw place 4 gives "OMITTED(5)". When sheets are counted, positions 0 and 1 give 1 and
        // positions 2 and 3 give 2.
        if (position == -2) value = "OMITTED(" + std::to_string(raw + 1) + ")";
        else if (position < 0) value = "PP";
        else value = std::to_string(CountsSheets(sides, where) ? position / 2 + 1 : position + 1);
        break;
    }
    case kKeywordPageSetPageCount: {
        const bool pageGiven = page.GetDataBase() && page.GetUID() != kInvalidUID;
        int32_t count = -1;
        const int32_t pageIndex = ReadPage(item, page, {}).pageIndex;
        if (!(Run().pageSetKeptPages && Run().pageSetKeptPages(pageIndex, &count))) {
            // Without the run's tables, or for a page outside them: the document's pages, when a page was given.
            if (!pageGiven) return 0;  // no answer: the data stays
            count = DocumentPageCount(page);
        }
        if (count < 0) return 0;
        if (CountsSheets(sides, where)) count = HalfRoundedUp(count);
        value = std::to_string(count);
        break;
    }
    case kKeywordSheetCounter:
    case kKeywordJobSheetCounter: {
        const int32_t pageIndex = ReadPage(item, page, {}).pageIndex;
        // The two counters differ only in the query they ask; without it the count is 0.
        int32_t (*count)(int32_t) = kind == kKeywordSheetCounter ? Run().runSheetImpressions : Run().jobSheetImpressions;
        int32_t sheets = count ? count(pageIndex) : 0;
        if (CountsSheets(sides, where)) sheets = HalfRoundedUp(sheets);
        value = std::to_string(sheets);
        break;
    }
    case kKeywordSideNumber: {
        // Side 1 unless sheets are counted; then an odd count of impressions is side 1 and an even
        // one side 2, so 5 gives 1 and 6 gives 2. A missing query counts as 0 and gives 2.
        int32_t side = 1;
        if (CountsSheets(sides, where)) {
            const int32_t pageIndex = ReadPage(item, page, {}).pageIndex;
            const int32_t sheets = Run().jobSheetImpressions ? Run().jobSheetImpressions(pageIndex) : 0;
            side = sheets % 2 == 0 ? 2 : 1;
        }
        value = std::to_string(side);
        break;
    }
    case kKeywordRead2DBarcodeData: {
        if (!recordIndex || !item.GetDataBase() || item.GetUID() == kInvalidUID) return 0;
        // The data is emptied first: a failure leaves it empty.
        if (!ReplaceData(data, length, std::string())) return 0;
        const int16_t failed = SymbolDataText(item, *recordIndex, value);
        // Apart from a pending status, this is the one place where a nonzero status is answered.
        if (failed != 0) return failed;
        break;
    }
    case kKeywordJobCount: value = std::to_string(GetKeywordLinkState().jobCount); break;
    case kKeywordJobsToProcess: value = std::to_string(GetKeywordLinkState().jobsToProcess); break;
    case kKeywordDataFileName: {
        uint8_t name[256] = {};
        GetDataSourceNamePString(name);
        value = PBytes(name);
        stripPrefix = true;
        break;
    }
    case kKeywordDataFilePath: {
        PMString name;
        PMString path;
        GetDataSourceName(name, &path);
        value = path.GetUTF8String();
        if (value.size() > 1023) value.resize(1023);
        break;
    }
    case kKeywordDataFileRecordCount: {
        PMString count;
        GetRecordCountText(count, 0);
        value = count.GetUTF8String();
        break;
    }
    case kKeywordDataFileBaseName: {
        uint8_t name[256] = {};
        GetDataSourceBaseName(name);
        value = PBytes(name);
        stripPrefix = true;
        break;
    }
    case kKeywordDecodeBase64: {
        // The decoded text is released with std::free, not with MemDisposePtr, and is copied into
        // value first. A null result leaves the data as it was.
        char* decoded = DecodeBase64Text(*data, *length);
        if (!decoded) return 0;
        value = decoded;  // up to the first zero byte
        std::free(decoded);
        break;
    }
    case kKeywordPadDataLeft:
    case kKeywordPadDataRight:
        // Pads the caller's block itself, then reads it back so that the common replacement below
        // also serves this case. Without a pad character the data passes through unchanged.
        if (hasPad) PadBlockText(data, length, padLength, padChar, kind == kKeywordPadDataLeft ? 1 : 0);
        value = *data ? std::string(*data, static_cast<size_t>(*length)) : std::string();
        break;
    default:
        return 0;
    }

    // When no new block can be made, the old data and the state both stay as they were.
    if (!ReplaceData(data, length, value)) return 0;
    // Works on the block, not on the string, so it has to follow the replacement.
    if (stripPrefix) StripNumberingPrefix(data, length);
    // The state is cleared even when there was nothing to pad with, because the data now holds the
    // keyword's value.
    if (state && *state == kKeywordStateEmptyValue) {
        if (padLength > 0 && hasPad) PadBlockText(data, length, padLength, padChar, 1);
        *state = 0;
    }
    return 0;
}

void RefreshKeywordLinkValues(const UIDRef& document)
{
    KeywordLinkState& keywords = GetKeywordLinkState();
    // The cache must be emptied first, since CachedValue would otherwise hand back the old texts
    // instead of reading the clock.
    std::memset(keywords.cache, 0, sizeof(keywords.cache));
    for (KeywordCacheEntry entry : {kCacheShortDate, kCacheLongDate, kCacheDay}) SetCacheEntry(entry, CachedValue(entry));
    std::string name;
    // Without a document the name stays empty, and EvaluateKeywordLink then takes it from the page
    // information.
    if (InterfacePtr<IDocument> doc(document, IID_IDOCUMENT); doc) name = doc->GetDocumentName().GetUTF8String();
    SetCacheEntry(kCacheDocumentName, name);
    for (KeywordCacheEntry entry : {kCacheMonth, kCacheMonthName, kCacheStartTime, kCacheYear, kCacheLongYear})
        SetCacheEntry(entry, CachedValue(entry));
}

// From here on the date and time keywords read the clock at each evaluation until the cache is
// filled again.
void ClearKeywordLinkValues() { std::memset(GetKeywordLinkState().cache, 0, sizeof(GetKeywordLinkState().cache)); }
