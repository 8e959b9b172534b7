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

bool SendHandlePair(int32_t selector, const void* first, const void* second, int16_t* result)
{
    return SendCompanionHandlePair<kHttpReplyAreaSize>(kHttpDataModuleCode, selector, first, second,
                                                       kHTTPHandleRequestDetailsOffset, result);
}

}  // namespace

bool QueryHTTPModuleVersion(char** version, int32_t* length, int16_t* result)
{
    HTTPRequest request;
    PrepareCompanionRequest(request, kQueryHTTPModuleVersionSelector, result);
    SetCompanionSlotPointer(request, 0, version);
    SetCompanionSlotPointer(request, 1, length);
    return SendCompanionRequest(kHttpDataModuleCode, request, nullptr, result);
}

bool AllocHTTPSessionHandles(void** session, void** connection, int16_t* result)
{
    return SendHandlePair(kAllocHTTPSessionHandlesSelector, session, connection, result);
}

bool ConnectHTTPSession(void* session, void* connection, const char* source, int32_t sourceLength, const char* user,
                        int32_t userLength, const char* password, int32_t passwordLength, int16_t* result)
{
    HTTPRequest request;
    PrepareCompanionRequest(request, kConnectHTTPSessionSelector, result);
    SetCompanionSlotPointer(request, 0, session);
    SetCompanionSlotPointer(request, 1, connection);
    SetCompanionSlotPointer(request, 2, source);
    SetCompanionSlotInt32(request, 3, sourceLength);
    SetCompanionSlotPointer(request, 4, user);
    SetCompanionSlotInt32(request, 5, userLength);
    SetCompanionSlotPointer(request, 6, password);
    SetCompanionSlotInt32(request, 7, passwordLength);
    CompanionErrorDetails details;
    details.PointSlotsAt(request.reply, kConnectHTTPSessionDetailsOffset);
    return SendCompanionRequest(kHttpDataModuleCode, request, &details, result);
}

bool BrowseHTTPDataSource(void* session, void* connection, char** source, int32_t* sourceLength, char** user,
                          int32_t* userLength, char** password, int32_t* passwordLength, uint8_t* cancelled,
                          int16_t* result)
{
    HTTPRequest request;
    PrepareCompanionRequest(request, kBrowseHTTPDataSourceSelector, result);
    SetCompanionSlotPointer(request, 0, session);
    SetCompanionSlotPointer(request, 1, connection);
    SetCompanionSlotPointer(request, 2, source);
    SetCompanionSlotPointer(request, 3, sourceLength);
    SetCompanionSlotPointer(request, 4, user);
    SetCompanionSlotPointer(request, 5, userLength);
    SetCompanionSlotPointer(request, 6, password);
    SetCompanionSlotPointer(request, 7, passwordLength);
    SetCompanionSlotPointer(request, 8, cancelled);
    CompanionErrorDetails details;
    details.PointSlotsAt(request.reply, kBrowseHTTPDataSourceDetailsOffset);
    return SendCompanionRequest(kHttpDataModuleCode, request, &details, result);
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
    PrepareCompanionRequest(request, kGetREQFragmentFileNameSelector, result);
    SetCompanionSlotPointer(request, 0, index);
    SetCompanionSlotPointer(request, 1, source);
    SetCompanionSlotInt32(request, 2, sourceLength);
    SetCompanionSlotPointer(request, 3, name);
    SetCompanionSlotPointer(request, 4, nameLength);
    return SendCompanionRequest(kHttpDataModuleCode, request, nullptr, result);
}

bool SendHTTPDataRequest(void* session, void* connection, const char* source, int32_t sourceLength,
                         const char* requestText, int32_t requestLength, const char* secondText, int32_t secondLength,
                         const HTTPPlaceholderValue* placeholders, int32_t placeholderCount, char** reply,
                         int32_t* replyLength, int16_t* result)
{
    HTTPRequest request;
    PrepareCompanionRequest(request, kSendHTTPDataRequestSelector, result);
    SetCompanionSlotPointer(request, 0, session);
    SetCompanionSlotPointer(request, 1, connection);
    SetCompanionSlotPointer(request, 2, source);
    SetCompanionSlotInt32(request, 3, sourceLength);
    SetCompanionSlotPointer(request, 4, requestText);
    SetCompanionSlotInt32(request, 5, requestLength);
    SetCompanionSlotPointer(request, 6, secondText);
    SetCompanionSlotInt32(request, 7, secondLength);
    SetCompanionSlotPointer(request, 8, placeholders);
    SetCompanionSlotInt32(request, 9, placeholderCount);
    SetCompanionSlotPointer(request, 10, reply);
    SetCompanionSlotPointer(request, 11, replyLength);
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
