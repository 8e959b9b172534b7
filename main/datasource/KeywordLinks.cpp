#include "main/datasource/KeywordLinks.h"

#include "host/base/StringTables.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "common/foundation/PStringUtils.h"

const char* const kKeywordLinkNameKeys[15] = {
    "0x1B9D00kORVSKeywordLinksDateKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksDateLongKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksTimeKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksCurDocNameKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksPageNumKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksPageNameKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksRecordNumKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksConsecutiveNumberKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksPageSetPageNumberKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksPageSetPageCountKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksJobCountKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksDayKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksMonthKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksMonthNameKeywordStringKey",
    "0x1B9D00kORVSKeywordLinksTimeStartKeywordStringKey",
};

bool IsKeywordLinkName(const PMString& name)
{
    for (const char* key : kKeywordLinkNameKeys)
        if (TranslateKey(key) == name) return true;
    return false;
}

bool IsKeywordVariableLink(const RecordDefinition* definition, const ExtractionRecord* link)
{
    if (!link) return false;
    const bool noField = !definition || link->field[0] == 0 || FindFieldNumber(definition, link->field) <= 0;
    if (noField && link->dataFunctionName[0] != 0) return true;
    PMString name;
    MakePMStringFromPString(name, link->name, false);
    return IsKeywordLinkName(name);
}
