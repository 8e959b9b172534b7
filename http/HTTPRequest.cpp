#include "http/HTTPRequest.h"

#include <algorithm>
#include <cstring>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/UrlTransferRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/base/HostClock.h"
#include "host/base/PMString.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "http/HTTPResultCodes.h"
#include "http/JSONRPCAnswer.h"
#include "http/NettickState.h"
#include "http/REQFragments.h"
#include "platform/credentials/SecretStore.h"

namespace {

std::string_view View(const char* text, int32_t length)
{
    return text && length > 0 ? std::string_view(text, static_cast<size_t>(length)) : std::string_view();
}
std::string_view PView(const uint8_t* pstring) { return {reinterpret_cast<const char*>(pstring + 1), pstring[0]}; }

// A pair's name and value, or false when its lengths cannot be believed.
bool PairTexts(const HTTPReplacementPair& pair, std::string_view& name, std::string_view& value)
{
    if (pair.nameLength < 0 || pair.nameLength > kHTTPPairTextMax || pair.valueLength < 0 ||
        pair.valueLength > kHTTPPairTextMax)
        return false;
    name = View(pair.name, pair.nameLength);
    value = View(pair.value, pair.valueLength);
    return !name.empty();
}

// The link keys of the front document, joined by "|" without duplicates, as the main merge plug-in's pricing
// module answers them (selector 568 to 'RozL'). False when it does not answer.
bool CollectPricingLinkKeys(std::string& keys)
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IModuleRequestHandler> pricing(session, kPricingModuleInterface);
    if (!pricing) return false;
    PMString text;
    PMString separator("|");
    separator.SetTranslatable(false);
    int16_t keepDuplicates = 0;
    LongModuleRequest request;
    request.Prepare(SelectorNumber(CollectPricingLinkKeysRequest::kSelector), NoModuleForCode,
                    LongModuleRequest::SenderCode::kWithout);
    SetAreaInt32(request.reply, kSenderCodeOffset, kHttpDataModuleCode);
    EncodeLumenfieldArguments(
        CollectPricingLinkKeysRequest{.keys = &text, .separator = &separator, .keepDuplicates = &keepDuplicates},
        request.argument);
    pricing->HandleModuleRequest(&request.block);
    if (request.block.status != RequestHandled || GetAreaInt16(request.reply, 0) != 0) return false;
    keys = text.GetPlatformString();
    return true;
}

// Fetches the URL through the URL transfer service. False when no service is on the bus.
bool FetchURL(const std::string& url, std::string& answer, int32_t& transferCode, int32_t& httpStatus)
{
    transferCode = 0;
    httpStatus = 0;
    LongModuleRequest request;
    request.Prepare(SelectorNumber(UrlTransferSelector::kPerformURLFetch), NoModuleForCode,
                    LongModuleRequest::SenderCode::kWithout);
    SetAreaInt32(request.reply, kSenderCodeOffset, kHttpDataModuleCode);
    URLFetchRequest{.url = &url, .text = &answer, .transferCode = &transferCode, .httpStatus = &httpStatus}.Encode(
        request.argument);
    return RouteModuleRequest(kUrlTransferModuleCode, 0, &request.block) == RequestHandled;
}

int16_t SetOutput(std::string_view text, Ptr* block, int32_t* length)
{
    const Ptr made = NewTextBlock(text);
    if (block) *block = made;
    else MemDisposePtr(made);
    if (length) *length = made ? static_cast<int32_t>(text.size()) : 0;
    return 0;
}

void PutPString(uint8_t* field, std::string_view text)
{
    const size_t count = std::min<size_t>(text.size(), 255);
    std::memset(field, 0, 256);
    field[0] = static_cast<uint8_t>(count);
    if (count > 0) std::memcpy(field + 1, text.data(), count);
}

}  // namespace

const HTTPReplacementPair* ReplacementPairList::Data() const
{
    fPairs.clear();
    for (const auto& [name, value] : fTexts) {
        HTTPReplacementPair pair;
        pair.name = name.data();
        pair.nameLength = static_cast<int32_t>(name.size());
        pair.value = value.data();
        pair.valueLength = static_cast<int32_t>(value.size());
        fPairs.push_back(pair);
    }
    return fPairs.empty() ? nullptr : fPairs.data();
}

std::string PercentEncode(std::string_view value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' ||
            byte == '.' || byte == '_' || byte == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 15]);
        }
    }
    return out;
}

NettickConnectionLogin* GetConnectionLogin(void* connection)
{
    if (!connection) return nullptr;
    NettickConnectionLogin* login = nullptr;
    std::memcpy(&login, connection, sizeof login);
    return login;
}

bool SetConnectionLogin(void* connection, std::string_view source, std::string_view user, std::string_view password)
{
    if (!connection) return false;
    auto* login = reinterpret_cast<NettickConnectionLogin*>(MemNewPtrClear(sizeof(NettickConnectionLogin)));
    if (!login) return false;
    ClearConnectionLogin(connection);
    PutPString(login->source, source);
    PutPString(login->user, user);
    PutPString(login->password, password);
    login->connectedAtMs = GetHostClock().MonotonicMilliseconds();
    SecretStore* secrets = password.empty() && !source.empty() && !user.empty() ? GetNettickState().Secrets() : nullptr;
    if (secrets) {
        std::string kept;
        const SecretKey key{LoginFilingName(PView(login->source), PView(login->user)), SecretKind::kHttpPassword};
        if (secrets->Lookup(key, kept) == kSecretStoreNoError) PutPString(login->password, kept);
        WipeSecret(kept);
    }
    std::memcpy(connection, &login, sizeof login);
    return true;
}

void ClearConnectionLogin(void* connection)
{
    NettickConnectionLogin* login = GetConnectionLogin(connection);
    if (!login) return;
    WipeBytes(login, sizeof *login);
    MemDisposePtr(reinterpret_cast<Ptr>(login));
    std::memset(connection, 0, sizeof login);
}

int16_t ReplacePlaceholder(std::string& text, std::string_view placeholder, std::string_view value,
                           uint8_t* tableValue)
{
    if (placeholder.empty() || text.find(placeholder) == std::string::npos) return 0;
    std::string keys;
    if (placeholder == kSearchKeyListPlaceholder && CollectPricingLinkKeys(keys)) {
        value = keys;
        if (tableValue && keys.size() <= 255) PutPString(tableValue, keys);
    }
    try {
        const std::string encoded = PercentEncode(value);
        std::string out;
        size_t from = 0;
        for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, from)) {
            out.append(text, from, at - from);
            out += encoded;
            from = at + placeholder.size();
        }
        out.append(text, from, std::string::npos);
        text = std::move(out);
    } catch (const std::exception&) {
        return kHTTPResultNoMemoryForRequest;
    }
    return 0;
}

int16_t ApplyReplaceableParameters(const char* text, int32_t length, const HTTPReplacementPair* pairs, int32_t count,
                                   Ptr* newText, int32_t* newLength)
{
    if (newText) *newText = nullptr;
    if (newLength) *newLength = 0;
    std::string request;
    try {
        request.assign(View(text, length));
    } catch (const std::exception&) {
        return kHTTPResultNoMemoryForRequest;
    }
    int16_t status = 0;
    for (int32_t i = 0; pairs && i < count && status == 0; ++i) {
        std::string_view name, value;
        if (PairTexts(pairs[i], name, value)) status = ReplacePlaceholder(request, name, value);
    }
    for (ReplaceableParameterEntry& entry : GetNettickState().prefs.parameters) {
        if (status != 0) break;
        if (entry.name[0] == 0 || entry.value[0] == 0) continue;
        status = ReplacePlaceholder(request, PView(entry.name), PView(entry.value), entry.value);
    }
    if (status != 0) return status;
    const Ptr block = NewTextBlock(request);
    if (!block) return kHTTPResultNoMemoryForRequest;
    if (newText) *newText = block;
    else MemDisposePtr(block);
    if (newLength) *newLength = static_cast<int32_t>(request.size());
    return 0;
}

int16_t BuildHTTPRequest(const char* source, int32_t sourceLength, const char* first, int32_t firstLength,
                         const char* second, int32_t secondLength, const HTTPReplacementPair* pairs, int32_t count,
                         Ptr* text, int32_t* length)
{
    if (text) *text = nullptr;
    if (length) *length = 0;
    Ptr joined = nullptr;
    int32_t joinedLength = 0;
    const int16_t status =
        JoinREQFragments(source, sourceLength, first, firstLength, second, secondLength, &joined, &joinedLength);
    if (status != 0 || !joined) return status;
    const int16_t applied = ApplyReplaceableParameters(joined, joinedLength, pairs, count, text, length);
    MemDisposePtr(joined);
    return applied;
}

HTTPRequestOutputs OutputsOfQuery(const HttpQueryOutputs& outputs)
{
    HTTPRequestOutputs result;
    result.data = outputs.data;
    result.dataLength = outputs.dataLength;
    result.transferCode = outputs.details.nativeError;
    result.spareText = outputs.details.firstText;
    result.spareLength = outputs.details.firstLength;
    result.spareCode = outputs.details.code;
    result.errorText = outputs.details.secondText;
    result.errorLength = outputs.details.secondLength;
    return result;
}

void HTTPRequestOutputs::Clear() const
{
    for (Ptr* block : {data, spareText, errorText})
        if (block) *block = nullptr;
    for (int32_t* value : {dataLength, spareLength, spareCode, errorLength})
        if (value) *value = 0;
    if (transferCode) *transferCode = 0;
}

int16_t SendHTTPRequest(void* connection, const char* text, int32_t length, const HTTPRequestOutputs& outputs, bool raw)
{
    outputs.Clear();
    if (!connection || !text || length <= 0) return 0;

    // A connection whose run has used up its time sends nothing more: a server that answers slowly (or drips its
    // answers) cannot hold a run for longer than that.
    if (const NettickConnectionLogin* login = GetConnectionLogin(connection)) {
        const int64_t limit = GetNettickState().runTimeoutMs;
        if (GetHostClock().MonotonicMilliseconds() - login->connectedAtMs >= limit) {
            if (outputs.transferCode) *outputs.transferCode = kHTTPRunTimeUsedUp;
            SetOutput("cURL ERROR: " + std::to_string(kHTTPRunTimeUsedUp) + " - the HTTP source's time for this run (" +
                          std::to_string(limit / 1000) + " s) is used up: no more requests are sent",
                      outputs.errorText, outputs.errorLength);
            return kHTTPResultTransferFailed;
        }
    }

    std::string url;
    std::string answer;
    try {
        url.assign(text, static_cast<size_t>(length));
        const NettickConnectionLogin* login = GetConnectionLogin(connection);
        const std::string_view user = login ? PView(login->user) : std::string_view();
        std::string password(login ? PView(login->password) : std::string_view());
        int16_t status = ReplacePlaceholder(url, kUserPlaceholder, user);
        if (status == 0) status = ReplacePlaceholder(url, kPasswordPlaceholder, password);
        WipeSecret(password);
        if (status != 0) return status;
        for (size_t at = url.find(' '); at != std::string::npos; at = url.find(' ', at + 3)) url.replace(at, 1, "%20");
    } catch (const std::exception&) {
        return kHTTPResultNoMemoryForRequest;
    }

    int32_t transferCode = 0;
    int32_t httpStatus = 0;
    const bool served = FetchURL(url, answer, transferCode, httpStatus);
    WipeSecret(url);
    if (!served) {
        if (outputs.transferCode) *outputs.transferCode = static_cast<int16_t>(kURLTransferServiceAbsent);
        SetOutput("cURL ERROR: -1 - the URL transfer service is not installed", outputs.errorText, outputs.errorLength);
        return kHTTPResultTransferFailed;
    }
    if (outputs.transferCode) *outputs.transferCode = static_cast<int16_t>(transferCode);
    if (transferCode != 0) {
        SetOutput("cURL ERROR: " + std::to_string(transferCode) + " - " + answer, outputs.errorText,
                  outputs.errorLength);
        return kHTTPResultTransferFailed;
    }
    if (httpStatus != 0 && (httpStatus < 200 || httpStatus > 299)) {
        // A failed request is a failure, whatever its body holds; an answer that reports its own error says more.
        const JSONRPCReading reading = ReadJSONRPCAnswer(answer);
        if (reading.result != 0 && reading.result != kHTTPResultAnswerNotJSON)
            return ParseJSONRPCResponse(answer, false, true, outputs.data, outputs.dataLength, outputs.errorText,
                                        outputs.errorLength);
        SetOutput("HTTP ERROR: " + std::to_string(httpStatus), outputs.errorText, outputs.errorLength);
        return kHTTPResultTransferFailed;
    }
    return ParseJSONRPCResponse(answer, raw, true, outputs.data, outputs.dataLength, outputs.errorText,
                                outputs.errorLength);
}

int16_t RunHTTPQuery(void*, void* connection, const char* source, int32_t sourceLength, const char* first,
                     int32_t firstLength, const char* second, int32_t secondLength, const HTTPReplacementPair* pairs,
                     int32_t count, const HTTPRequestOutputs& outputs, bool raw)
{
    outputs.Clear();
    Ptr text = nullptr;
    int32_t length = 0;
    const int16_t status =
        BuildHTTPRequest(source, sourceLength, first, firstLength, second, secondLength, pairs, count, &text, &length);
    if (status != 0 || !text) return status;
    const int16_t result = SendHTTPRequest(connection, text, length, outputs, raw);
    MemDisposePtr(text);
    return result;
}

bool RequestTextHoldsPassword(std::string_view text)
{
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return out;
    };
    // User information of a URL: "scheme://user:password@host".
    for (size_t scheme = text.find("://"); scheme != std::string_view::npos; scheme = text.find("://", scheme + 3)) {
        const size_t start = scheme + 3;
        const size_t end = std::min(text.find_first_of("/?# ", start), text.size());
        const std::string_view authority = text.substr(start, end - start);
        const size_t at = authority.rfind('@');
        if (at == std::string_view::npos) continue;
        const size_t colon = authority.substr(0, at).find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view password = authority.substr(colon + 1, at - colon - 1);
        if (!password.empty() && password != kPasswordPlaceholder) return true;
    }
    // Query parameters that name a password.
    const std::string folded = lower(text);
    for (const char* name : {"password=", "passwd=", "pwd=", "pass="}) {
        for (size_t at = folded.find(name); at != std::string::npos; at = folded.find(name, at + 1)) {
            if (at > 0 && folded[at - 1] != '?' && folded[at - 1] != '&' && folded[at - 1] != ';') continue;
            const size_t start = at + std::strlen(name);
            const size_t end = std::min(text.find_first_of("&;# ", start), text.size());
            const std::string_view value = text.substr(start, end - start);
            if (!value.empty() && value != kPasswordPlaceholder) return true;
        }
    }
    return false;
}
