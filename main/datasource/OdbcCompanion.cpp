/*
 * Turns calls to the ODBC and HTTP data-source companions into requests with named slots and sends
 * them to the companion's module. Most calls go through SendOdbc, which supplies the module code
 * and the reply area size; the two login requests at the end build their block themselves and
 * answer the raw status. Handles have an order of use: allocate, connect or browse, send
 * statements, disconnect, free. Login texts travel as pointers with lengths, so they must stay
 * alive until the send returns.
 */
#include "main/datasource/OdbcCompanion.h"

#include "common/bus/HttpDataRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/OdbcRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "main/datasource/DataSourceChoice.h"
#include "main/datasource/RecordDefinition.h"

namespace {

using ODBCRequest = ShortModuleRequest<kOdbcReplyAreaSize>;

// Slots is the request structure of one selector: each caller names its fields, and this function
// adds what the requests have in common. A null detailsOffset marks a request without error-detail
// slots; otherwise it has to be the offset that belongs to the same structure.
template <typename Slots>
bool SendOdbc(OdbcSelector selector, const Slots& slots, const uint32_t* detailsOffset, int16_t* result)
{
    return SendCompanionSlots<kOdbcReplyAreaSize>(kOdbcModuleCode, selector, slots, detailsOffset, result);
}

// Both pointers are const void* because the callers differ in what they pass: allocating and
// freeing hand over the addresses of the caller's handle variables, disconnecting hands over the
// handles themselves. The compiler accepts either, so the level of indirection must be checked by
// hand at each call.
bool SendHandlePair(OdbcSelector selector, const void* first, const void* second, int16_t* result)
{
    return SendOdbc(selector, OdbcHandlePairRequest{.environment = first, .connection = second, .details = {}},
                    &kODBCHandleRequestDetailsOffset, result);
}

// Skips the length byte. The text has no terminator, so the length from byte 0 has to be sent
// along with it.
const char* TextOf(const uint8_t* pstring) { return reinterpret_cast<const char*>(pstring + 1); }

}  // namespace

bool QueryODBCModuleVersion(char** version, int32_t* length, int16_t* result)
{
    return SendOdbc(OdbcSelector::kQueryODBCModuleVersion,
                    QueryODBCModuleVersionRequest{.version = version, .length = length}, nullptr, result);
}

bool AllocODBCHandles(void** environment, void** connection, int16_t* result)
{
    return SendHandlePair(OdbcSelector::kAllocODBCHandles, environment, connection, result);
}

bool ConnectODBCSource(void* environment, void* connection, const CompanionLogin& login, int16_t* result)
{
    return SendOdbc(OdbcSelector::kConnectODBCSource,
                    ConnectODBCSourceRequest{.environment = environment,
                                             .connection = connection,
                                             .source = login.source,
                                             .sourceLength = login.sourceLength,
                                             .user = login.user,
                                             .userLength = login.userLength,
                                             .password = login.password,
                                             .passwordLength = login.passwordLength,
                                             .details = {}},
                    &kConnectODBCSourceDetailsOffset, result);
}

// The login fields here are addresses of the caller's variables, unlike the plain texts and
// lengths in ConnectODBCSource, because the companion may replace them with the user's choice.
bool BrowseODBCDataSource(void* environment, void* connection, const CompanionLoginBlocks& login, uint8_t* cancelled,
                          int16_t* result)
{
    return SendOdbc(OdbcSelector::kBrowseODBCDataSource,
                    BrowseODBCDataSourceRequest{.environment = environment,
                                                .connection = connection,
                                                .source = login.source,
                                                .sourceLength = login.sourceLength,
                                                .user = login.user,
                                                .userLength = login.userLength,
                                                .password = login.password,
                                                .passwordLength = login.passwordLength,
                                                .cancelled = cancelled,
                                                .details = {}},
                    &kBrowseODBCDataSourceDetailsOffset, result);
}

bool DisconnectODBCSource(void* environment, void* connection, int16_t* result)
{
    return SendHandlePair(OdbcSelector::kDisconnectODBCSource, environment, connection, result);
}

bool FreeODBCHandles(void** environment, void** connection, int16_t* result)
{
    return SendHandlePair(OdbcSelector::kFreeODBCHandles, environment, connection, result);
}

bool GetSQLFragmentFileName(const char* source, int32_t sourceLength, int32_t* index, char** name,
                            int32_t* nameLength, int16_t* result)
{
    // The index goes by address while the source length goes by value. The request has no
    // error-detail slots, hence the null offset.
    return SendOdbc(
        OdbcSelector::kGetSQLFragmentFileName,
        GetSQLFragmentFileNameRequest{
            .source = source, .sourceLength = sourceLength, .index = index, .name = name, .nameLength = nameLength},
        nullptr, result);
}

bool SendODBCStatement(void* environment, void* connection, const CompanionDataRequest& statement, char** reply,
                       int32_t* replyLength, int16_t* result)
{
    // The two fragments go over separately, each with its own length; nothing is joined on this
    // side, and the placeholder values stay outside the SQL text.
    return SendOdbc(OdbcSelector::kSendODBCStatement,
                    SendODBCStatementRequest{.environment = environment,
                                             .connection = connection,
                                             .source = statement.source,
                                             .sourceLength = statement.sourceLength,
                                             .fragment = statement.text,
                                             .fragmentLength = statement.textLength,
                                             .secondFragment = statement.secondText,
                                             .secondLength = statement.secondLength,
                                             .placeholders = statement.placeholders,
                                             .placeholderCount = statement.placeholderCount,
                                             .reply = reply,
                                             .replyLength = replyLength,
                                             .details = {}},
                    &kSendODBCStatementDetailsOffset, result);
}

uint16_t RequestOdbcLogin(const RecordDefinition* definition)
{
    ODBCRequest request;
    // No version word here: the area stays zero but for the three pairs.
    request.Prepare(SelectorNumber(OdbcSelector::kRequestOdbcLogin), RequestNotHandled);
    // Declared outside the block below because the request holds pointers into it, which must
    // still be valid during the send.
    DataSourceLogin login{};
    if (definition) {
        TakeDataSourceLogin(*definition, false, &login);
        RequestOdbcLoginRequest{.source = TextOf(login.source),
                                .sourceLength = login.source[0],
                                .user = TextOf(login.user),
                                .userLength = login.user[0],
                                .password = TextOf(login.password),
                                .passwordLength = login.password[0]}
            .Encode(request.reply);
    }
    const uint16_t answer = SendModuleRequest(kOdbcModuleCode, &request.block);
    // The copy holds the password, so it is cleared as soon as the send is over. Clearing it
    // earlier would wipe the texts that the request points to.
    WipeDataSourceLogin(&login);
    // If nobody handles the request, the status preset by Prepare comes back: -1018 read as
    // unsigned 16-bit is 65536 - 1018 = 64518.
    return answer;
}

uint16_t ShowHttpSourceDialog(const RecordDefinition* definition)
{
    ShortModuleRequest<kHttpReplyAreaSize> request;
    request.Prepare(SelectorNumber(HttpDataSelector::kOpenNettickDialog), RequestNotHandled);
    DataSourceLogin login{};
    // The source name decides whether a login is sent at all. A definition made by
    // NewRecordDefinitionInSet starts with the name "URL", so it passes this test until the name
    // is emptied.
    if (definition && definition->httpDataSourceName[0] != 0) {
        TakeDataSourceLogin(*definition, true, &login);
        OpenNettickDialogRequest{.source = TextOf(login.source),
                                 .sourceLength = login.source[0],
                                 .user = TextOf(login.user),
                                 .userLength = login.user[0],
                                 .password = TextOf(login.password),
                                 .passwordLength = login.password[0]}
            .Encode(request.reply);
    }
    const uint16_t answer = SendModuleRequest(kHttpDataModuleCode, &request.block);
    WipeDataSourceLogin(&login);
    return answer;
}
