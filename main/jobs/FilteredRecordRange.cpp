#include "main/jobs/FilteredRecordRange.h"

#include "host/base/CAlert.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/LinkValues.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/datasource/TranslationTables.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/RecordRanges.h"
#include "common/foundation/MemoryLayer.h"

namespace {

int32_t Fail(const char* message)
{
    PMString text(message);
    text.SetTranslatable(false);
    CAlert::ErrorAlert(text);
    return 0;
}

// The value's text, read from the source's encoding.
PMString ValueText(Ptr bytes, int32_t length, bool utf8)
{
    PMString text;
    const std::string_view raw(bytes ? bytes : "", bytes ? static_cast<size_t>(length) : 0);
    if (utf8) text.SetCString(raw);
    else text.SetPlatformString(raw);
    text.SetTranslatable(false);
    return text;
}

}  // namespace

int32_t QVRGetFilteredRecordRange(const uint8_t* linkName, int32_t mode, const PMString& searchText, int16_t headerFlag,
                                  bool chooseAnew, PMString& rangeText)
{
    rangeText.Clear();
    rangeText.SetTranslatable(false);
    if (!linkName || linkName[0] == 0) return Fail("The variable link name is empty.");
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0 || !definition)
        return Fail("The DDF was not found.");
    ExtractionRecord* link = nullptr;
    if (FindExtractionRecord(definition, linkName, &link, 0) != 0 || !link)
        return Fail("The specified variable link name was not found.");

    DataSourceSession* session = nullptr;
    AcquireResult result = AcquireResult::kReady;
    int16_t status = AcquireDataSource({.definition = definition, .ask = true, .chooseAnew = chooseAnew,
                                        .session = &session, .resultCode = &result}, 0);
    if (status != 0 || !session) return Fail("The specified database file was not found.");
    int32_t count = 0;
    if (GetRecordCount(session, true, &count, 0) != 0) return Fail("Unable to get the database record count.");
    if (definition->importTransTableOn && LoadSecondTranslationTable(definition->importTransTable) != 0)
        return Fail("Unable to load the import transtable.");
    int16_t encoding = 0;
    GetDataEncoding(definition, session, &encoding);

    PMString wanted = searchText;
    wanted.ToLower();
    RecordList numbers;
    for (int32_t i = headerFlag ? 1 : 0; i < count; ++i) {
        RecordRequest request;
        request.recordNumber = i;
        request.link = link;
        request.definitionName = definition->name;
        request.linkName = link->name;
        Ptr bytes = nullptr;
        int32_t length = 0;
        int16_t code = 0;
        if (GetRecordFieldValue(session, &request, false, &bytes, &length, &code, 0) != 0) {
            MemDisposePtr(bytes);
            Fail("Unable to get the database record.");
            break;
        }
        bool matches = false;
        if (mode == kFilterEmpty) matches = code == kFieldValueNoData;
        else if (mode == kFilterNotEmpty) matches = code == kFieldValueFound;
        else if (mode == kFilterContains && code == kFieldValueFound) {
            PMString value = ValueText(bytes, length, encoding == 1);
            value.ToLower();
            matches = value.IndexOf(wanted) >= 0;
        }
        MemDisposePtr(bytes);
        if (matches) numbers.push_back(headerFlag ? i : i + 1);
    }
    FormatRecordNumberList(numbers, rangeText);
    rangeText.SetTranslatable(false);
    return static_cast<int32_t>(numbers.size());
}
