#include "main/datasource/KeywordLinks.h"

#include "host/base/StringTables.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "common/foundation/PStringUtils.h"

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
    return !keyword.IsEmpty() && keyword == linkText;
}

KeywordLinkKind FindKeywordLink(const PMString& linkText)
{
    for (int kind = 0; kind < kKeywordLinkKindCount; ++kind)
        if (MatchesKeywordText(linkText, kKeywordLinkNameKeys[kind])) return static_cast<KeywordLinkKind>(kind);
    return kKeywordNone;
}

bool IsKeywordLinkName(const PMString& name) { return FindKeywordLink(name) != kKeywordNone; }

bool IsKeywordVariableLink(const RecordDefinition* definition, const ExtractionRecord* link)
{
    if (!link) return false;
    const bool noField = !definition || link->field[0] == 0 || FindFieldNumber(definition, link->field) <= 0;
    if (noField && link->dataFunctionName[0] != 0) return true;
    PMString name;
    MakePMStringFromPString(name, link->name, false);
    return IsKeywordLinkName(name);
}
