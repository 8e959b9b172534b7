/*
 * Recognises keyword links by comparing a name with translated keyword texts, and converts between
 * those names and the names of text-link functions. One table holds string keys by keyword number;
 * the link tests look their texts up through it, and the function table borrows most of its name
 * keys from it. Both conversions walk that function table row by row, one from name to function
 * and the other back. Texts are translated at each comparison and not kept here, so what matches
 * depends on what the string tables answer at that moment.
 */
#include "main/datasource/KeywordLinks.h"

#include "host/base/StringTables.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "common/foundation/PStringUtils.h"

// The position of a key is its KeywordLinkKind value, so this list and the enum must change
// together: kKeywordTimeStart is 0 and takes the first key, kKeywordPadDataRight is 28 and takes
// the last. A kind added to the enum without a key here would still compile and leave a null
// pointer at the end of the array, which the loop in FindKeywordLink would pass on to be
// translated.
const char* const kKeywordLinkNameKeys[kKeywordLinkKindCount] = {
    "0x1B9D00kORVSKeywordLinksTimeStartKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksTimeKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksDateLongKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksDateKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksCurDocNameKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksPageNameKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksPageNumKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksRecordNumKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksConsecutiveNumberKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksPageSetPageNumberKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksPageSetPageCountKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksJobCountKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksJobsToProcessKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksDayKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksMonthNameKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksMonthKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksYearLongKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksYearKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksRead2DBarcodeDataKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksSheetCounterKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksJobSheetCounterKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksSideNumberKeywordStringKey",
    "0x1DB400kORVSKeywordLinksDataFileNameKeywordStringKey",
    "0x1DB400kORVSKeywordLinksDataFilePathKeywordStringKey",
    "0x1DB400kORVSKeywordLinksDataFileRecordCountKeywordStringKey",
    "0x1B9B00kORVSKeywordLinksDataFileBaseNameKeywordStringKey",
    "0x1B9B00kORVSKeywordLinksDecodeBase64KeywordStringKey",
    "0x1B9B00kORVSKeywordLinksPadDataLeftKeywordStringKey",
    "0x1B9B00kORVSKeywordLinksPadDataRightKeywordStringKey",
};

bool MatchesKeywordText(const PMString& linkText, const char* stringKey)
{
    const PMString keyword = TranslateKey(stringKey);
    // A key that translates to an empty text matches nothing; without this test a link with an
    // empty name would pass for that keyword.
    return !keyword.IsEmpty() && keyword == linkText;
}

KeywordLinkKind FindKeywordLink(const PMString& linkText)
{
    // Kinds are tried in ascending number, so if two keywords translate to the same text, the
    // lower number wins.
    for (int kind = 0; kind < kKeywordLinkKindCount; ++kind)
        if (MatchesKeywordText(linkText, kKeywordLinkNameKeys[kind])) return static_cast<KeywordLinkKind>(kind);
    return kKeywordNone;
}

namespace {

// The keywords whose texts name a keyword link on a page item, in the order they are compared.
const KeywordLinkKind kItemKeywordNames[] = {
    kKeywordDate,           kKeywordDateLong,          kKeywordTime,
    kKeywordDocumentName,   kKeywordPageNumber,        kKeywordPageName,
    kKeywordRecordNumber,   kKeywordConsecutiveNumber, kKeywordPageSetPageNumber,
    kKeywordPageSetPageCount, kKeywordJobCount,        kKeywordDay,
    kKeywordMonth,          kKeywordMonthName,         kKeywordTimeStart,
};

}  // namespace

bool IsKeywordLinkName(const PMString& name)
{
    // Only the result of the whole walk counts, so the order of the list does not change the
    // answer. The text of kKeywordYear, for example, is found by FindKeywordLink but not here, as
    // that kind is not in the list.
    for (const KeywordLinkKind kind : kItemKeywordNames)
        if (MatchesKeywordText(name, kKeywordLinkNameKeys[kind])) return true;
    return false;
}

// Decides in two steps: a data function without a usable field is enough by itself, and otherwise
// the link's name is compared with the keyword texts.
bool IsKeywordVariableLink(const RecordDefinition* definition, const ExtractionRecord* link)
{
    if (!link) return false;
    // A missing definition, an empty field name (length byte 0) and a name the definition does not
    // know all count as no field. The order matters: the definition is tested for null before it
    // is searched.
    const bool noField = !definition || link->field[0] == 0 || FindFieldNumber(definition, link->field) <= 0;
    if (noField && link->dataFunctionName[0] != 0) return true;
    PMString name;
    MakePMStringFromPString(name, link->name, false);
    // Reached by links that have a field as well as by those with neither field nor function, so a
    // link named by a listed keyword text counts even when its field exists.
    return IsKeywordLinkName(name);
}

namespace {

// One row of the key translations: the name (a popup key, or a keyword), the text-link function key, and the
// key that the reverse translation answers (null: the name's own key).
struct TextLinkFunctionRow {
    const char* nameKey;
    const char* functionKey;
    // Set where the way back must answer a different text from the one compared on the way there.
    const char* reverseKey;
};

// The first eight rows are known by their popup item keys, the others by keyword keys. For
// kKeywordJobCount the way there compares the keyword's text, while the way back answers popup
// item 17.
const TextLinkFunctionRow kTextLinkFunctionRows[] = {
    {"0x1B9D00kORVSGetVlNameKeywordLinksPopupItem3Key", "0x1B9B00kORVSTextLinkFunctionDateKey", nullptr},
    {"0x1B9D00kORVSGetVlNameKeywordLinksPopupItem4Key", "0x1B9B00kORVSTextLinkFunctionDateLongKey", nullptr},
    {"0x1B9D00kORVSGetVlNameKeywordLinksPopupItem5Key", "0x1B9B00kORVSTextLinkFunctionTimeKey", nullptr},
    {"0x1B9D00kORVSGetVlNameKeywordLinksPopupItem6Key", "0x1B9B00kORVSTextLinkFunctionDocNameKey", nullptr},
    {"0x1B9D00kORVSGetVlNameKeywordLinksPopupItem7Key", "0x1B9B00kORVSTextLinkFunctionPageNumberKey", nullptr},
    {"0x1B9D00kORVSGetVlNameKeywordLinksPopupItem8Key", "0x1B9B00kORVSTextLinkFunctionPageNameKey", nullptr},
    {"0x1B9D00kORVSGetVlNameKeywordLinksPopupItem9Key", "0x1B9B00kORVSTextLinkFunctionRecordNumKey", nullptr},
    {"0x1B9D00kORVSGetVlNameKeywordLinksPopupItem10Key", "0x1B9B00kORVSTextLinkFunctionConsecutiveNumKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordPageSetPageNumber], "0x1B9B00kORVSTextLinkFunctionPageSetPageNumKey", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem15Key"},
    {kKeywordLinkNameKeys[kKeywordPageSetPageCount], "0x1B9B00kORVSTextLinkFunctionPageSetPageCountKey", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem16Key"},
    {kKeywordLinkNameKeys[kKeywordJobCount], "0x1B9B00kORVSTextLinkFunctionJobCountKey", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem17Key"},
    {kKeywordLinkNameKeys[kKeywordJobsToProcess], "0x1B9B00kORVSTextLinkFunctionJobsToProcessKey", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem18Key"},
    {kKeywordLinkNameKeys[kKeywordDay], "0x1B9B00kORVSTextLinkFunctionDayOfMonthKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordMonth], "0x1B9B00kORVSTextLinkFunctionMonthOfYearKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordMonthName], "0x1B9B00kORVSTextLinkFunctionMonthNameKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordTimeStart], "0x1B9B00kORVSTextLinkFunctionTimeStartKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordYear], "0x1B9B00kORVSTextLinkFunctionYearKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordYearLong], "0x1B9B00kORVSTextLinkFunctionYearLongKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordRead2DBarcodeData], "0x1B9B00kORVSTextLinkFunctionRead2DBarcodeDataKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordSheetCounter], "0x1B9B00kORVSTextLinkFunctionSheetCounterKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordJobSheetCounter], "0x1B9B00kORVSTextLinkFunctionJobSheetCounterKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordSideNumber], "0x1B9B00kORVSTextLinkFunctionSideNumberKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordDataFileName], "0x1B9B00kORVSTextLinkFunctionDataFileNameKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordDataFilePath], "0x1B9B00kORVSTextLinkFunctionDataFilePathKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordDataFileRecordCount], "0x1B9B00kORVSTextLinkFunctionDataFileRecordCountKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordDataFileBaseName], "0x1B9B00kORVSTextLinkFunctionDataFileBaseNameKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordDecodeBase64], "0x1B9B00kORVSTextLinkFunctionDecodeBase64Key", nullptr},
    {kKeywordLinkNameKeys[kKeywordPadDataLeft], "0x1B9B00kORVSTextLinkFunctionPadDataLeftKey", nullptr},
    {kKeywordLinkNameKeys[kKeywordPadDataRight], "0x1B9B00kORVSTextLinkFunctionPadDataRightKey", nullptr},
};

}  // namespace

bool KeywordToTextLinkFunctionKey(const uint8_t* keyword, PMString& out)
{
    if (!keyword) return true;
    PMString name;
    MakePMStringFromPString(name, keyword, false);
    for (const TextLinkFunctionRow& row : kTextLinkFunctionRows) {
        // The first row whose name matches decides, so rows with equal translated names would hide
        // the later ones.
        if (!(TranslateKey(row.nameKey) == name)) continue;
        out = TranslateKey(row.functionKey);
        return false;
    }
    return true;
}

bool TextLinkFunctionToKeywordKey(const PMString& function, uint8_t* out)
{
    for (const TextLinkFunctionRow& row : kTextLinkFunctionRows) {
        if (!(TranslateKey(row.functionKey) == function)) continue;
        // The output may be null when the caller only wants to know whether the function is known.
        // The limit of 63 characters plus the length byte fills the 64-byte buffer.
        if (out) PMStringToPStringMax(TranslateKey(row.reverseKey ? row.reverseKey : row.nameKey), out, 63);
        return false;
    }
    // Nothing has been written to the output here, so a caller must test the result before reading
    // it.
    return true;
}
