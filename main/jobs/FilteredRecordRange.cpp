/*
 * Finds the records whose value for one variable link is empty, is not empty or contains a text,
 * and answers their numbers as a range text with a count. The current definition and its link are
 * looked up, its index is rebuilt if needed, the data source is opened, and the records are read
 * one after another. The definition pointer can change at several of these steps, so the link is
 * looked up again after them. Failures are shown to the user as alerts.
 */
#include "main/jobs/FilteredRecordRange.h"

#include <cstring>
#include <string>

#include "common/foundation/FileLayer.h"
#include "common/foundation/MemoryLayer.h"
#include "host/base/CAlert.h"
#include "main/datasource/DataFileSelection.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/LinkValues.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/datasource/TranslationTables.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/RecordRanges.h"

namespace {

// The messages are plain English and not string keys, so translation is switched off before the
// alert.
void ShowFailure(const char* message)
{
    PMString text(message);
    text.SetTranslatable(false);
    CAlert::ErrorAlert(text);
}

// The value's text, read from the source's encoding.
PMString ValueText(const char* bytes, int32_t length, bool utf8)
{
    PMString text;
    // A null pointer gives an empty text whatever the length says, so the length is used only with
    // real bytes.
    const std::string_view raw(bytes ? bytes : "", bytes ? static_cast<size_t>(length) : 0);
    if (utf8) text.SetCString(raw);
    else text.SetPlatformString(raw);
    text.SetTranslatable(false);
    return text;
}

// Stops at the slot's size, so a path that fills its slot without a terminating zero is not read
// past the end.
std::string PathInSlot(const char* slot, size_t size) { return std::string(slot, strnlen(slot, size)); }

// A data-file definition whose index file is gone while its data file is still there.
bool NeedsNewIndex(const RecordDefinition& definition)
{
    // Only a definition that reads from a data file has an index to rebuild; the other access
    // modes answer false.
    if (ResolveDataAccessMode(definition.dataAccessMode) != DataAccessMode::kDataFile) return false;
    const std::string index = PathInSlot(definition.databasePath, sizeof definition.databasePath);
    if (!index.empty() && FileExistsAtPath(index.c_str()) == 1) return false;
    const std::string data = PathInSlot(definition.databaseFullPath, sizeof definition.databaseFullPath);
    // Without the data file there is nothing to index from, so false here doesn't mean that the
    // index exists.
    return !data.empty() && FileExistsAtPath(data.c_str()) == 1;
}

// The definition current now and its link of that name (each null when missing).
void FindDefinitionAndLink(const uint8_t* linkName, RecordDefinition** definition, ExtractionRecord** link)
{
    *definition = nullptr;
    *link = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), definition, 0) != 0 || !*definition) {
        *definition = nullptr;
        return;
    }
    // A definition found without the link leaves the definition set and the link null, which lets
    // the caller tell the two failures apart.
    if (FindExtractionRecord(*definition, linkName, link, 0) != 0) *link = nullptr;
}

}  // namespace

// The answer is reset first, so a failure before the scan leaves an empty range text and a count
// of 0. Until the index check has passed, the caller's status is handed back as it came; a failed
// new index answers 1. A read that fails during the scan returns its own status together with the
// matches found up to then.
int16_t QVRGetFilteredRecordRange(const FilteredRecordRangeQuery& query, FilteredRecordRange& answer, int16_t status)
{
    answer = FilteredRecordRange{};
    answer.rangeText.SetTranslatable(false);
    const uint8_t* linkName = query.linkName;
    if (!linkName || linkName[0] == 0) {
        ShowFailure("The variable link name is empty.");
        return status;
    }
    RecordDefinition* definition = nullptr;
    ExtractionRecord* link = nullptr;
    FindDefinitionAndLink(linkName, &definition, &link);
    if (!definition) {
        ShowFailure("The DDF was not found.");
        return status;
    }
    if (!link) {
        ShowFailure("The specified variable link name was not found.");
        return status;
    }

    // A definition whose index went away is indexed anew before anything asks about its data file.
    if (NeedsNewIndex(*definition)) {
        RecordDefinition* relinked = definition;
        const int16_t relinkStatus = RelinkDataFileFromFullPath(&relinked, 0);
        // Asks again whether an index is needed, because a status of 0 alone doesn't show that the
        // file is now there.
        if (relinkStatus != 0 || !relinked || NeedsNewIndex(*relinked)) {
            ShowFailure("Error in ReindexAttachedDataIfNeeded() during call from QVRGetFilteredRecordRange().");
            return 1;
        }
    }
    // From here on the caller's status no longer counts. Each read is handed this value, so an old
    // error left in it would end the scan at the first record.
    status = 0;

    bool chooseAnew = false;
    // The confirmation is optional. Answering false cancels without an alert; otherwise it may set
    // chooseAnew, which is passed on when the source is opened.
    if (query.confirmDataFile && !query.confirmDataFile(&chooseAnew)) {
        answer.cancelled = true;
        return status;
    }
    // The definition may have been stored anew (by the new index or the confirmation): found again, with its link.
    FindDefinitionAndLink(linkName, &definition, &link);
    if (!definition || !link) {
        ShowFailure("The DDF could not be loaded.");
        return status;
    }

    DataSourceSession* session = nullptr;
    AcquireResult result = AcquireResult::kReady;
    if (AcquireDataSource({.definition = definition,
                           .ask = true,
                           .chooseAnew = chooseAnew,
                           .session = &session,
                           .resultCode = &result},
                          0) != 0 ||
        !session) {
        ShowFailure("The specified database file was not found.");
        return status;
    }
    if (UpdateRecordDefinitionFromDataSource(&definition, session, 0) != 0 || !definition) {
        ShowFailure("The DDF could not be loaded.");
        return status;
    }
    // The update takes the definition by address and may replace it, so the link found earlier
    // might belong to the old one.
    if (FindExtractionRecord(definition, linkName, &link, 0) != 0 || !link) {
        ShowFailure("The DDF could not be loaded.");
        return status;
    }
    int32_t count = 0;
    if (GetRecordCount(session, true, &count, 0) != 0) {
        ShowFailure("Unable to get the database record count.");
        return status;
    }
    // The table is loaded before the first read, so that it is in place when values are fetched.
    if (definition->importTransTableOn && LoadSecondTranslationTable(definition->importTransTable) != 0) {
        ShowFailure("Unable to load the import transtable.");
        return status;
    }
    int16_t encoding = 0;
    GetDataEncoding(definition, session, &encoding);

    PMString wanted = query.searchText;
    // Lowered once before the loop; each value is lowered too, which makes the search ignore case.
    wanted.ToLower();
    RecordList numbers;
    // The values are read as views through one buffer: the scan makes no block per record.
    FieldValueBuffer buffer;
    // With a header, index 0 holds the field names and is skipped. For a count of 5 the scan
    // covers indexes 1 to 4 with a header and 0 to 4 without.
    for (int32_t i = query.headerFlag ? 1 : 0; i < count; ++i) {
        RecordRequest request;
        request.recordNumber = i;
        request.link = link;
        request.definitionName = definition->name;
        request.linkName = link->name;
        FieldValueView read;
        int16_t code = 0;
        // The read follows the status chain: a failed read, or a status left by an earlier one, ends the scan.
        status = ReadRecordFieldValue(session, &request, false, buffer, &read, &code, status);
        if (status != 0) {
            ShowFailure("Unable to get the database record.");
            break;
        }
        bool matches = false;
        // Emptiness is decided by the read's code, not by the value's length. A code that is
        // neither "no data" nor "found" matches none of the modes.
        if (query.mode == RecordFilterMode::kEmpty) matches = code == kFieldValueNoData;
        else if (query.mode == RecordFilterMode::kNotEmpty) matches = code == kFieldValueFound;
        else if (query.mode == RecordFilterMode::kContains && code == kFieldValueFound) {
            // Copies the value out of the shared buffer into a text, which can then be lowered
            // without touching the buffer. Encoding 1 is read as UTF-8, anything else as platform
            // text.
            PMString value = ValueText(reinterpret_cast<const char*>(read.bytes), read.length, encoding == 1);
            value.ToLower();
            matches = value.IndexOf(wanted) >= 0;
        }
        // Numbers count data records from 1. With a header, index 1 is the first data record and
        // keeps its number; without one, index 0 becomes 1.
        if (matches) numbers.push_back(query.headerFlag ? i : i + 1);
    }
    FormatRecordNumberList(numbers, answer.rangeText);
    answer.rangeText.SetTranslatable(false);
    // Counts records, not ranges: matches 2, 3, 4 and 9 give 4, however the text groups them.
    answer.count = static_cast<int32_t>(numbers.size());
    return status;
}
