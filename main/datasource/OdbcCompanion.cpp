#include "main/datasource/OdbcCompanion.h"

#include "common/bus/HttpDataRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/OdbcRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "main/datasource/DataSourceChoice.h"
#include "main/datasource/RecordDefinition.h"

namespace {

using ODBCRequest = ShortModuleRequest<kOdbcReplyAreaSize>;

bool SendHandlePair(int32_t selector, const void* first, const void* second, int16_t* result)
{
    return SendCompanionHandlePair<kOdbcReplyAreaSize>(kOdbcModuleCode, selector, first, second,
                                                       kODBCHandleRequestDetailsOffset, result);
}

// A length-prefixed text of the definition as the companion takes it: the bytes after the length byte, and the
// length.
template <uint32_t AreaSize>
void SetTextPair(ShortModuleRequest<AreaSize>& request, uint32_t slot, const uint8_t* text)
{
    SetCompanionSlotPointer(request, slot, text + 1);
    SetCompanionSlotInt32(request, slot + 1, text[0]);
}

}  // namespace

bool QueryODBCModuleVersion(char** version, int32_t* length, int16_t* result)
{
    ODBCRequest request;
    PrepareCompanionRequest(request, SelectorNumber(OdbcSelector::kQueryODBCModuleVersion), result);
    SetCompanionSlots(request, version, length);
    return SendCompanionRequest(kOdbcModuleCode, request, nullptr, result);
}

bool AllocODBCHandles(void** environment, void** connection, int16_t* result)
{
    return SendHandlePair(SelectorNumber(OdbcSelector::kAllocODBCHandles), environment, connection, result);
}

bool ConnectODBCSource(void* environment, void* connection, const CompanionLogin& login, int16_t* result)
{
    ODBCRequest request;
    PrepareCompanionRequest(request, SelectorNumber(OdbcSelector::kConnectODBCSource), result);
    SetCompanionSlots(request, environment, connection, login.source, login.sourceLength, login.user, login.userLength,
                      login.password, login.passwordLength);
    return SendCompanionRequest(kOdbcModuleCode, request, kConnectODBCSourceDetailsOffset, result);
}

bool BrowseODBCDataSource(void* environment, void* connection, const CompanionLoginBlocks& login, uint8_t* cancelled,
                          int16_t* result)
{
    ODBCRequest request;
    PrepareCompanionRequest(request, SelectorNumber(OdbcSelector::kBrowseODBCDataSource), result);
    SetCompanionSlots(request, environment, connection, login.source, login.sourceLength, login.user, login.userLength,
                      login.password, login.passwordLength, cancelled);
    return SendCompanionRequest(kOdbcModuleCode, request, kBrowseODBCDataSourceDetailsOffset, result);
}

bool DisconnectODBCSource(void* environment, void* connection, int16_t* result)
{
    return SendHandlePair(SelectorNumber(OdbcSelector::kDisconnectODBCSource), environment, connection, result);
}

bool FreeODBCHandles(void** environment, void** connection, int16_t* result)
{
    return SendHandlePair(SelectorNumber(OdbcSelector::kFreeODBCHandles), environment, connection, result);
}

bool GetSQLFragmentFileName(const char* source, int32_t sourceLength, int32_t* index, char** name,
                            int32_t* nameLength, int16_t* result)
{
    ODBCRequest request;
    PrepareCompanionRequest(request, SelectorNumber(OdbcSelector::kGetSQLFragmentFileName), result);
    SetCompanionSlots(request, source, sourceLength, index, name, nameLength);
    return SendCompanionRequest(kOdbcModuleCode, request, nullptr, result);
}

bool SendODBCStatement(void* environment, void* connection, const CompanionDataRequest& statement, char** reply,
                       int32_t* replyLength, int16_t* result)
{
    ODBCRequest request;
    PrepareCompanionRequest(request, SelectorNumber(OdbcSelector::kSendODBCStatement), result);
    SetCompanionSlots(request, environment, connection, statement.source, statement.sourceLength, statement.text,
                      statement.textLength, statement.secondText, statement.secondLength, statement.placeholders,
                      statement.placeholderCount, reply, replyLength);
    return SendCompanionRequest(kOdbcModuleCode, request, kSendODBCStatementDetailsOffset, result);
}

uint16_t RequestOdbcLogin(const RecordDefinition* definition)
{
    ODBCRequest request;
    // No version word here: the area stays zero but for the three pairs.
    request.Prepare(SelectorNumber(OdbcSelector::kRequestOdbcLogin), RequestNotHandled);
    DataSourceLogin login{};
    if (definition) {
        TakeDataSourceLogin(*definition, false, &login);
        SetTextPair(request, kRequestOdbcLoginFirstSlot, login.source);
        SetTextPair(request, kRequestOdbcLoginFirstSlot + 2, login.user);
        SetTextPair(request, kRequestOdbcLoginFirstSlot + 4, login.password);
    }
    const uint16_t answer = SendModuleRequest(kOdbcModuleCode, &request.block);
    WipeDataSourceLogin(&login);
    return answer;
}

uint16_t ShowHttpSourceDialog(const RecordDefinition* definition)
{
    ShortModuleRequest<kHttpReplyAreaSize> request;
    request.Prepare(SelectorNumber(HttpDataSelector::kOpenNettickDialog), RequestNotHandled);
    DataSourceLogin login{};
    if (definition && definition->httpDataSourceName[0] != 0) {
        TakeDataSourceLogin(*definition, true, &login);
        const auto text = [](const uint8_t* pstring) { return reinterpret_cast<const char*>(pstring + 1); };
        OpenNettickDialogRequest{.source = text(login.source),
                                 .sourceLength = login.source[0],
                                 .user = text(login.user),
                                 .userLength = login.user[0],
                                 .password = text(login.password),
                                 .passwordLength = login.password[0]}
            .Encode(request.reply);
    }
    const uint16_t answer = SendModuleRequest(kHttpDataModuleCode, &request.block);
    WipeDataSourceLogin(&login);
    return answer;
}
