#include "main/datasource/HttpDataBridge.h"

#include <algorithm>
#include <string_view>

#include "common/bus/ModuleRequest.h"
#include "host/base/PMString.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MemoryLayer.h"
#include "main/foundation/bus/ModuleRequestBus.h"
#include "main/jobs/MergeRunResult.h"

namespace {

using HTTPRequest = ShortModuleRequest<kHttpReplyAreaSize>;

// Steps 1 to 3 of every operation: the caller's result cleared, the area zeroed with its version word, the
// selector set with status -1.
void Prepare(HTTPRequest& request, int32_t selector, int16_t* result)
{
    if (result) *result = 0;
    request.Prepare(selector, kCompanionRequestPreset);
    SetAreaInt16(request.reply, kCompanionAreaVersionOffset, kCompanionAreaVersion);
}

// Steps 3 to 5: sends the request; on status 0 copies the result. The scratch detail texts are freed in every
// case: they start null, so whatever they hold came from the companion.
bool Send(HTTPRequest& request, CompanionErrorDetails* details, int16_t* result)
{
    SendModuleRequest(kHttpDataModuleCode, &request.block);
    if (details) details->FreeTexts();
    if (request.block.status != RequestHandled) return false;
    if (result) *result = GetAreaInt16(request.reply, kCompanionAreaResultOffset);
    return true;
}

void SetSlotPointer(HTTPRequest& request, uint32_t slot, const void* value)
{
    SetAreaPointer(request.reply, CompanionSlotOffset(slot), value);
}

void SetSlotInt32(HTTPRequest& request, uint32_t slot, int32_t value)
{
    SetAreaInt32(request.reply, CompanionSlotOffset(slot), value);
}

// Both handle requests that take two handles (857) or the addresses of the two handle variables (852, 858).
bool SendHandlePair(int32_t selector, const void* first, const void* second, int16_t* result)
{
    HTTPRequest request;
    Prepare(request, selector, result);
    SetSlotPointer(request, 0, first);
    SetSlotPointer(request, 1, second);
    CompanionErrorDetails details;
    details.PointSlotsAt(request.reply, kHTTPHandleRequestDetailsOffset);
    return Send(request, &details, result);
}

}  // namespace

bool QueryHTTPModuleVersion(char** version, int32_t* length, int16_t* result)
{
    HTTPRequest request;
    Prepare(request, kQueryHTTPModuleVersionSelector, result);
    SetSlotPointer(request, 0, version);
    SetSlotPointer(request, 1, length);
    return Send(request, nullptr, result);
}

bool AllocHTTPSessionHandles(void** session, void** connection, int16_t* result)
{
    return SendHandlePair(kAllocHTTPSessionHandlesSelector, session, connection, result);
}

bool ConnectHTTPSession(void* session, void* connection, const char* source, int32_t sourceLength, const char* user,
                        int32_t userLength, const char* password, int32_t passwordLength, int16_t* result)
{
    HTTPRequest request;
    Prepare(request, kConnectHTTPSessionSelector, result);
    SetSlotPointer(request, 0, session);
    SetSlotPointer(request, 1, connection);
    SetSlotPointer(request, 2, source);
    SetSlotInt32(request, 3, sourceLength);
    SetSlotPointer(request, 4, user);
    SetSlotInt32(request, 5, userLength);
    SetSlotPointer(request, 6, password);
    SetSlotInt32(request, 7, passwordLength);
    CompanionErrorDetails details;
    details.PointSlotsAt(request.reply, kConnectHTTPSessionDetailsOffset);
    return Send(request, &details, result);
}

bool BrowseHTTPDataSource(void* session, void* connection, char** source, int32_t* sourceLength, char** user,
                          int32_t* userLength, char** password, int32_t* passwordLength, uint8_t* cancelled,
                          int16_t* result)
{
    HTTPRequest request;
    Prepare(request, kBrowseHTTPDataSourceSelector, result);
    SetSlotPointer(request, 0, session);
    SetSlotPointer(request, 1, connection);
    SetSlotPointer(request, 2, source);
    SetSlotPointer(request, 3, sourceLength);
    SetSlotPointer(request, 4, user);
    SetSlotPointer(request, 5, userLength);
    SetSlotPointer(request, 6, password);
    SetSlotPointer(request, 7, passwordLength);
    SetSlotPointer(request, 8, cancelled);
    CompanionErrorDetails details;
    details.PointSlotsAt(request.reply, kBrowseHTTPDataSourceDetailsOffset);
    return Send(request, &details, result);
}

bool DisconnectHTTPSession(void* session, void* connection, int16_t* result)
{
    return SendHandlePair(kDisconnectHTTPSessionSelector, session, connection, result);
}

bool FreeHTTPSessionHandles(void** session, void** connection, int16_t* result)
{
    return SendHandlePair(kFreeHTTPSessionHandlesSelector, session, connection, result);
}

bool GetREQFragmentFileName(int32_t* index, const char* source, int32_t sourceLength, char** name,
                            int32_t* nameLength, int16_t* result)
{
    HTTPRequest request;
    Prepare(request, kGetREQFragmentFileNameSelector, result);
    SetSlotPointer(request, 0, index);
    SetSlotPointer(request, 1, source);
    SetSlotInt32(request, 2, sourceLength);
    SetSlotPointer(request, 3, name);
    SetSlotPointer(request, 4, nameLength);
    return Send(request, nullptr, result);
}

bool SendHTTPDataRequest(void* session, void* connection, const char* source, int32_t sourceLength,
                         const char* requestText, int32_t requestLength, const char* secondText, int32_t secondLength,
                         const HTTPPlaceholderValue* placeholders, int32_t placeholderCount, char** reply,
                         int32_t* replyLength, int16_t* result)
{
    HTTPRequest request;
    Prepare(request, kSendHTTPDataRequestSelector, result);
    SetSlotPointer(request, 0, session);
    SetSlotPointer(request, 1, connection);
    SetSlotPointer(request, 2, source);
    SetSlotInt32(request, 3, sourceLength);
    SetSlotPointer(request, 4, requestText);
    SetSlotInt32(request, 5, requestLength);
    SetSlotPointer(request, 6, secondText);
    SetSlotInt32(request, 7, secondLength);
    SetSlotPointer(request, 8, placeholders);
    SetSlotInt32(request, 9, placeholderCount);
    SetSlotPointer(request, 10, reply);
    SetSlotPointer(request, 11, replyLength);
    CompanionErrorDetails details;
    details.PointSlotsAt(request.reply, kSendHTTPDataRequestDetailsOffset);

    SendModuleRequest(kHttpDataModuleCode, &request.block);
    if (request.block.status == RequestHandled) {
        const int16_t answer = GetAreaInt16(request.reply, kCompanionAreaResultOffset);
        const char* text = details.SecondText();
        if (text && (answer == kHTTPTransferFailed || answer == kHTTPAnswerNotJSON)) {
            // The companion's own text, shown as it is: never read past the block it came in.
            const int32_t blockSize = MemGetPtrSize(const_cast<char*>(text));
            const int32_t length = std::min(details.SecondLength(), blockSize);
            if (length > 0) {
                PMString message(std::string_view(text, static_cast<size_t>(length)));
                message.SetTranslatable(false);
                ShowErrorAlertText(message);
            }
            SetMergeResultCode(answer);
        }
        if (result) *result = answer;
    }
    details.FreeTexts();
    return request.block.status == RequestHandled;
}
