/*
 * Picks a data file for a record definition, or relinks one whose index file is gone, and writes
 * what the opened session says back into the stored definition. Both entry points find or receive
 * a definition, acquire a session for it and pass the two to UpdateRecordDefinitionFromDataSource.
 * That method fetches a copy by name, compares it with the session and stores it only when
 * something differs. After a store the definition is looked up again, so callers must go on with
 * the pointer handed back, not an older one. A nonzero status on entry skips the work and is
 * returned as it came.
 */
#include "main/datasource/DataFileSelection.h"

#include <cstring>
#include <memory>
#include <string>

#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "common/foundation/FileLayer.h"
#include "common/foundation/PStringUtils.h"

namespace {

bool SameLogin(const uint8_t* source, const uint8_t* user, const uint8_t* password, const DataSourceConnection& c)
{
    // ComparePStrings answers 0 for equal texts, so a difference in one of the three is enough to
    // make the login count as changed.
    return ComparePStrings(source, c.source) == 0 && ComparePStrings(user, c.user) == 0 &&
           ComparePStrings(password, c.password) == 0;
}

// A zero-terminated path into a slot of the definition, cut to the slot.
void CopyPath(char* slot, size_t slotSize, const char* path)
{
    // Clearing the slot first removes the tail of a longer old path. As at most slotSize - 1 bytes
    // are copied, the last byte stays zero and the path is always terminated.
    std::memset(slot, 0, slotSize);
    std::memcpy(slot, path, strnlen(path, slotSize - 1));
}

void CopyLogin(uint8_t* source, uint8_t* user, uint8_t* password, const DataSourceConnection& c)
{
    // Whole 256-byte slots are copied, length byte included, so source and target must both have
    // that size.
    std::memcpy(source, c.source, 256);
    std::memcpy(user, c.user, 256);
    std::memcpy(password, c.password, 256);
}

}  // namespace

int16_t SelectDataFileForCurrentDefinition(bool* cancelled, int16_t status, const char* path)
{
    if (cancelled) *cancelled = false;
    if (status != 0) return status;
    RecordDefinition* definition = nullptr;
    status = FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, status);
    // Having no current definition is not an error here: the status stays 0 and *cancelled stays
    // false.
    if (status != 0 || !definition) return status;
    DataSourceSession* session = nullptr;
    AcquireResult result = AcquireResult::kReady;
    status = AcquireDataSource({.definition = definition, .ask = true, .chooseAnew = true, .session = &session,
                                .resultCode = &result, .suggestedDataFile = path}, status);
    // The missing session decides, not the status: an acquisition that failed sets *cancelled just
    // as a dismissed dialog does, and the two differ only in the status answered.
    if (!session) {
        if (cancelled) *cancelled = true;
        return status;
    }
    return UpdateRecordDefinitionFromDataSource(&definition, session, status);
}

int16_t UpdateRecordDefinitionFromDataSource(RecordDefinition** definition, const DataSourceSession* session,
                                             int16_t status)
{
    if (status != 0 || !definition || !*definition || !session) return status;
    auto request = std::make_unique<RecordDefinitionRequest>();
    std::memset(request.get(), 0, sizeof(RecordDefinitionRequest));
    CopyPString(request->name, (*definition)->name);
    request->operation = RequestOperation::kFetch;
    // A definition that the current set does not hold (nothing current, or one read from another file) is left
    // as it is, and so is the caller's pointer.
    request->result = kRequestNoSuchRecord;
    status = EditRecordDefinition(request.get(), status);
    // The preset result has to be replaced by 0 before the update goes on.
    if (status != 0 || request->result != 0) return status;
    // The edits below touch only the request's own copy; the set sees them when the store request
    // runs.
    RecordDefinition& copy = request->definition;
    bool changed = false;
    // The index names the data file it was made for: another data file chosen for the same index file (a
    // definition's new index may take the old one's name) is taken too.
    const char* dataFile = session->index ? session->index->header.dataFilePath : "";
    const bool otherIndex = std::strncmp(copy.databasePath, session->indexPath, sizeof copy.databasePath) != 0;
    // An index header without a data file path never counts as a difference in data files. Without
    // an index, dataFile is the empty text and this is false too.
    const bool otherData =
        dataFile[0] != 0 && std::strncmp(copy.databaseFullPath, dataFile, sizeof copy.databaseFullPath) != 0;
    // One difference is enough to rewrite both paths and the qualifier, so that they all describe
    // the same index.
    if (session->index && (otherIndex || otherData)) {
        CopyPath(copy.databasePath, sizeof copy.databasePath, session->indexPath);
        CopyPath(copy.databaseFullPath, sizeof copy.databaseFullPath, dataFile);
        copy.textQualifierOn = session->index->header.definition.textQualifierOn;
        std::memcpy(copy.textQualifier, session->index->header.definition.textQualifier, sizeof copy.textQualifier);
        changed = true;
    }
    if (session->odbcConnection &&
        !SameLogin(copy.odbcDataSourceName, copy.odbcUserId, copy.odbcPassword, *session->odbcConnection)) {
        CopyLogin(copy.odbcDataSourceName, copy.odbcUserId, copy.odbcPassword, *session->odbcConnection);
        changed = true;
    }
    if (session->httpConnection &&
        !SameLogin(copy.httpDataSourceName, copy.httpUserId, copy.httpPassword, *session->httpConnection)) {
        CopyLogin(copy.httpDataSourceName, copy.httpUserId, copy.httpPassword, *session->httpConnection);
        changed = true;
    }
    // Nothing is stored for an equal copy, and *definition keeps the caller's pointer.
    if (!changed) return status;
    // The same request goes back with the name and the edited copy still in it; only the operation
    // changes.
    request->operation = RequestOperation::kStore;
    status = EditRecordDefinition(request.get(), status);
    if (status != 0) return status;
    // The caller gets the stored definition, found again by its name.
    return FindRecordDefinition(request->name, definition, status);
}

int16_t RelinkDataFileFromFullPath(RecordDefinition** held, int16_t status)
{
    if (status != 0 || !held || !*held) return status;
    RecordDefinition* definition = *held;
    if (ResolveDataAccessMode(definition->dataAccessMode) != DataAccessMode::kDataFile) return status;
    // The length is bounded by the slot, so a path that fills it without a closing zero is not
    // read past its end.
    const std::string indexPath(definition->databasePath, strnlen(definition->databasePath, sizeof definition->databasePath));
    if (!indexPath.empty() && FileExistsAtPath(indexPath.c_str()) == 1) return status;
    const std::string dataPath(definition->databaseFullPath,
                               strnlen(definition->databaseFullPath, sizeof definition->databaseFullPath));
    if (dataPath.empty() || FileExistsAtPath(dataPath.c_str()) != 1) return status;
    DataSourceSession* session = nullptr;
    AcquireResult result = AcquireResult::kReady;
    // The data file is offered as the choice, which takes an existing file without a question.
    status = AcquireDataSource({.definition = definition, .chooseAnew = true, .session = &session,
                                .resultCode = &result, .suggestedDataFile = dataPath.c_str()}, status);
    // Without a session *held stays as it was, and the acquisition's status tells whether there
    // was an error.
    if (!session) return status;
    return UpdateRecordDefinitionFromDataSource(held, session, status);
}
