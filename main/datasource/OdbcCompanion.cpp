#include "main/datasource/OdbcCompanion.h"

#include "common/bus/ModuleRequest.h"
#include "main/datasource/RecordDefinition.h"
#include "main/foundation/bus/ModuleRequestBus.h"

namespace {

using ODBCRequest = ShortModuleRequest<kOdbcReplyAreaSize>;

void Prepare(ODBCRequest& request, int32_t selector, int16_t* result)
{
    if (result) *result = 0;
    request.Prepare(selector, kCompanionRequestPreset);
    SetAreaInt16(request.reply, kCompanionAreaVersionOffset, kCompanionAreaVersion);
}

// Sends the request; on status 0 copies the result. The scratch detail texts start null, so whatever they hold
// afterwards came from the companion and is freed whatever the status.
bool Send(ODBCRequest& request, CompanionErrorDetails* details, int16_t* result)
{
    SendModuleRequest(kOdbcModuleCode, &request.block);
    if (details) details->FreeTexts();
    if (request.block.status != RequestHandled) return false;
    if (result) *result = GetAreaInt16(request.reply, kCompanionAreaResultOffset);
    return true;
}

void SetSlotPointer(ODBCRequest& request, uint32_t slot, const void* value)
{
    SetAreaPointer(request.reply, CompanionSlotOffset(slot), value);
}

void SetSlotInt32(ODBCRequest& request, uint32_t slot, int32_t value)
{
    SetAreaInt32(request.reply, CompanionSlotOffset(slot), value);
}

bool SendHandlePair(int32_t selector, const void* first, const void* second, int16_t* result)
{
    ODBCRequest request;
    Prepare(request, selector, result);
    SetSlotPointer(request, 0, first);
    SetSlotPointer(request, 1, second);
    CompanionErrorDetails details;
    details.PointSlotsAt(request.reply, kODBCHandleRequestDetailsOffset);
    return Send(request, &details, result);
}

// A length-prefixed text of the definition as the companion takes it: the bytes after the length byte, and the
// length.
void SetTextPair(ODBCRequest& request, uint32_t slot, const uint8_t* text)
{
    SetSlotPointer(request, slot, text + 1);
    SetSlotInt32(request, slot + 1, text[0]);
}

}  // namespace

bool QueryODBCModuleVersion(char** version, int32_t* length, int16_t* result)
{
    ODBCRequest request;
    Prepare(request, kQueryODBCModuleVersionSelector, result);
    SetSlotPointer(request, 0, version);
    SetSlotPointer(request, 1, length);
    return Send(request, nullptr, result);
}

bool AllocODBCHandles(void** environment, void** connection, int16_t* result)
{
    return SendHandlePair(kAllocODBCHandlesSelector, environment, connection, result);
}

bool ConnectODBCSource(void* environment, void* connection, const char* source, int32_t sourceLength,
                       const char* user, int32_t userLength, const char* password, int32_t passwordLength,
                       int16_t* result)
{
    ODBCRequest request;
    Prepare(request, kConnectODBCSourceSelector, result);
    SetSlotPointer(request, 0, environment);
    SetSlotPointer(request, 1, connection);
    SetSlotPointer(request, 2, source);
    SetSlotInt32(request, 3, sourceLength);
    SetSlotPointer(request, 4, user);
    SetSlotInt32(request, 5, userLength);
    SetSlotPointer(request, 6, password);
    SetSlotInt32(request, 7, passwordLength);
    CompanionErrorDetails details;
    details.PointSlotsAt(request.reply, kConnectODBCSourceDetailsOffset);
    return Send(request, &details, result);
}

bool BrowseODBCDataSource(void* environment, void* connection, char** source, int32_t* sourceLength, char** user,
                          int32_t* userLength, char** password, int32_t* passwordLength, uint8_t* cancelled,
                          int16_t* result)
{
    ODBCRequest request;
    Prepare(request, kBrowseODBCDataSourceSelector, result);
    SetSlotPointer(request, 0, environment);
    SetSlotPointer(request, 1, connection);
    SetSlotPointer(request, 2, source);
    SetSlotPointer(request, 3, sourceLength);
    SetSlotPointer(request, 4, user);
    SetSlotPointer(request, 5, userLength);
    SetSlotPointer(request, 6, password);
    SetSlotPointer(request, 7, passwordLength);
    SetSlotPointer(request, 8, cancelled);
    CompanionErrorDetails details;
    details.PointSlotsAt(request.reply, kBrowseODBCDataSourceDetailsOffset);
    return Send(request, &details, result);
}

bool DisconnectODBCSource(void* environment, void* connection, int16_t* result)
{
    return SendHandlePair(kDisconnectODBCSourceSelector, environment, connection, result);
}

bool FreeODBCHandles(void** environment, void** connection, int16_t* result)
{
    return SendHandlePair(kFreeODBCHandlesSelector, environment, connection, result);
}

bool GetSQLFragmentFileName(const char* source, int32_t sourceLength, int32_t* index, char** name,
                            int32_t* nameLength, int16_t* result)
{
    ODBCRequest request;
    Prepare(request, kGetSQLFragmentFileNameSelector, result);
    SetSlotPointer(request, 0, source);
    SetSlotInt32(request, 1, sourceLength);
    SetSlotPointer(request, 2, index);
    SetSlotPointer(request, 3, name);
    SetSlotPointer(request, 4, nameLength);
    return Send(request, nullptr, result);
}

bool SendODBCStatement(void* environment, void* connection, const char* source, int32_t sourceLength,
                       const char* fragment, int32_t fragmentLength, const char* secondFragment,
                       int32_t secondLength, const HTTPPlaceholderValue* placeholders, int32_t placeholderCount,
                       char** reply, int32_t* replyLength, int16_t* result)
{
    ODBCRequest request;
    Prepare(request, kSendODBCStatementSelector, result);
    SetSlotPointer(request, 0, environment);
    SetSlotPointer(request, 1, connection);
    SetSlotPointer(request, 2, source);
    SetSlotInt32(request, 3, sourceLength);
    SetSlotPointer(request, 4, fragment);
    SetSlotInt32(request, 5, fragmentLength);
    SetSlotPointer(request, 6, secondFragment);
    SetSlotInt32(request, 7, secondLength);
    SetSlotPointer(request, 8, placeholders);
    SetSlotInt32(request, 9, placeholderCount);
    SetSlotPointer(request, 10, reply);
    SetSlotPointer(request, 11, replyLength);
    CompanionErrorDetails details;
    details.PointSlotsAt(request.reply, kSendODBCStatementDetailsOffset);
    return Send(request, &details, result);
}

uint16_t RequestOdbcLogin(const RecordDefinition* definition)
{
    ODBCRequest request;
    // No version word here: the area stays zero but for the three pairs.
    request.Prepare(kRequestOdbcLoginSelector, RequestNotHandled);
    if (definition) {
        SetTextPair(request, kRequestOdbcLoginFirstSlot, definition->odbcDataSourceName);
        SetTextPair(request, kRequestOdbcLoginFirstSlot + 2, definition->odbcUserId);
        SetTextPair(request, kRequestOdbcLoginFirstSlot + 4, definition->odbcPassword);
    }
    return SendModuleRequest(kOdbcModuleCode, &request.block);
}
