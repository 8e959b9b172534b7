/*
 * Turns each HTTP companion operation into one request: the arguments are packed into a slot
 * structure and sent under a selector. The outcome comes back in two parts, the returned bool for
 * whether the request was handled and *result for the companion's own answer. All operations but
 * SendHTTPDataRequest go through SendCompanionSlots; that one does the steps itself because it
 * shows a detail text before freeing it. Handles are allocated first, then used to connect or
 * browse and to request data, and freed last.
 */
#include "main/datasource/HttpDataBridge.h"

#include <algorithm>
#include <string_view>

#include "common/bus/ModuleRequest.h"
#include "host/base/PMString.h"
#include "main/foundation/Alerts.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "main/foundation/MergeRunResult.h"

namespace {

using HTTPRequest = ShortModuleRequest<kHttpDataRequestAreaSize>;

// detailsOffset is null for the requests without error-detail slots, the version and fragment name
// ones.
template <typename Slots>
bool SendRequest(HttpDataSelector selector, const Slots& slots, const uint32_t* detailsOffset, int16_t* result)
{
    return SendCompanionSlots<kHttpDataRequestAreaSize>(kHttpDataModuleCode, selector, slots, detailsOffset, result);
}

// The two pointers are either the handles themselves or the addresses of the variables that hold
// them, depending on the selector; void* accepts both, so the compiler does not catch a mix-up.
bool SendHandlePair(HttpDataSelector selector, void* first, void* second, int16_t* result)
{
    return SendRequest(selector, HttpHandlePairRequest{.environment = first, .connection = second, .details = {}},
                       &kHTTPHandleRequestDetailsOffset, result);
}

}  // namespace

bool QueryHTTPModuleVersion(char** version, int32_t* length, int16_t* result)
{
    return SendRequest(HttpDataSelector::kGetNettickVersion,
                       GetNettickVersionRequest{.version = version, .length = length}, nullptr, result);
}

bool AllocHTTPSessionHandles(void** session, void** connection, int16_t* result)
{
    // Passes the addresses of the caller's variables, which is how the companion can store the new
    // handles in them.
    return SendHandlePair(HttpDataSelector::kAllocateHTTPHandles, session, connection, result);
}

bool ConnectHTTPSession(void* session, void* connection, const CompanionLogin& login, int16_t* result)
{
    return SendRequest(HttpDataSelector::kConnectHTTPSource,
                       ConnectHTTPSourceRequest{.environment = session,
                                                .connection = connection,
                                                .source = login.source,
                                                .sourceLength = login.sourceLength,
                                                .user = login.user,
                                                .userLength = login.userLength,
                                                .password = login.password,
                                                .passwordLength = login.passwordLength,
                                                .details = {}},
                       &kConnectHTTPSessionDetailsOffset, result);
}

bool BrowseHTTPDataSource(void* session, void* connection, const CompanionLoginBlocks& login, uint8_t* cancelled,
                          int16_t* result)
{
    // Unlike in the connect request, these login fields lead to the caller's variables, so the
    // companion can replace the texts and lengths.
    return SendRequest(HttpDataSelector::kLogInHTTPSource,
                       LogInHTTPSourceRequest{.environment = session,
                                              .connection = connection,
                                              .source = login.source,
                                              .sourceLength = login.sourceLength,
                                              .user = login.user,
                                              .userLength = login.userLength,
                                              .password = login.password,
                                              .passwordLength = login.passwordLength,
                                              .flag = cancelled,
                                              .details = {}},
                       &kBrowseHTTPDataSourceDetailsOffset, result);
}

bool DisconnectHTTPSession(void* session, void* connection, int16_t* result)
{
    // Passes the handles by value, so the caller's variables still hold them afterwards for
    // FreeHTTPSessionHandles, which needs the variables' addresses.
    return SendHandlePair(HttpDataSelector::kDisconnectHTTPSource, session, connection, result);
}

bool FreeHTTPSessionHandles(void** session, void** connection, int16_t* result)
{
    return SendHandlePair(HttpDataSelector::kFreeHTTPHandles, session, connection, result);
}

bool GetREQFragmentFileName(int32_t* index, const char* source, int32_t sourceLength, char** name,
                            int32_t* nameLength, int16_t* result)
{
    // The index goes by address as well: the companion can move it, or make it negative to end the
    // list.
    return SendRequest(
        HttpDataSelector::kGetREQFragmentFileName,
        GetREQFragmentFileNameRequest{
            .index = index, .source = source, .sourceLength = sourceLength, .name = name, .nameLength = nameLength},
        nullptr, result);
}

bool SendHTTPDataRequest(void* session, void* connection, const CompanionDataRequest& send, char** reply,
                         int32_t* replyLength, int16_t* result)
{
    HTTPRequest request;
    PrepareCompanionRequest(request, SelectorNumber(HttpDataSelector::kRunREQQuery), result);
    const RunREQQueryRequest slots{.environment = session,
                                   .connection = connection,
                                   .source = send.source,
                                   .sourceLength = send.sourceLength,
                                   .firstFragment = send.text,
                                   .firstLength = send.textLength,
                                   .secondFragment = send.secondText,
                                   .secondLength = send.secondLength,
                                   .pairs = send.placeholders,
                                   .pairCount = send.placeholderCount,
                                   .outputs = {.data = reply, .dataLength = replyLength, .details = {}}};
    slots.Encode(request.reply);
    // The request above leaves its detail slots empty; pointing them at this local object lets the
    // companion's texts be read here after sending.
    CompanionErrorDetails details;
    details.PointSlotsAt(request.reply, kSendHTTPDataRequestDetailsOffset);

    SendModuleRequest(kHttpDataModuleCode, &request.block);
    if (request.block.status == RequestHandled) {
        const int16_t answer = GetAreaInt16(request.reply, kCompanionAreaResultOffset);
        const char* text = details.SecondText();
        if (text && (answer == kHTTPTransferFailed || answer == kHTTPAnswerNotJSON)) {
            // The companion's own text, shown as it is: never read past the block it came in.
            const int32_t blockSize = MemGetPtrSize(const_cast<char*>(text));
            // A stated length of 300 in a 120-byte block shows 120 bytes; zero or less shows no
            // alert.
            const int32_t length = std::min(details.SecondLength(), blockSize);
            if (length > 0) {
                PMString message(std::string_view(text, static_cast<size_t>(length)));
                message.SetTranslatable(false);
                ShowErrorAlertText(message);
            }
            // Set even when the text is empty and no alert appeared, but not when the companion
            // gave no text at all.
            SetMergeResultCode(answer);
        }
        if (result) *result = answer;
    }
    // Comes after the alert because text points into one of these blocks, and runs whether or not
    // the request was handled.
    details.FreeTexts();
    // True says only that the request was handled; a failed transfer also returns true, with the
    // failure in *result.
    return request.block.status == RequestHandled;
}
