/*
 * Turns script-level calls into bus requests and prepares URLs and answers on either side of them.
 * Each request function builds an OmbrelRequest on the stack, encodes the addresses of the
 * caller's variables where the request takes any, sends it to one module and converts the outcome
 * to a status. Replies come back through those addresses, not through the return value. The text
 * helpers stand apart from the bus: EscapeURLBlanks works on a URL and DecodeURLAnswer on the raw
 * bytes of an answer.
 */
#include "scripting/URLRequests.h"

#include "common/bus/UrlTransferRequests.h"
#include "common/foundation/TextEncodingDetector.h"
#include "scripting/AutomationBridge.h"

int16_t FetchURLToText(const std::string& url, std::string& answer, int32_t& transferCode)
{
    // The sender setting and the result reader belong together: both URL transfer requests use
    // kWithout and URLTransferResult, while the other functions keep the default sender and read
    // GeneralResult.
    OmbrelRequest request(SelectorNumber(UrlTransferSelector::kPerformURLFetch), OmbrelRequest::SenderCode::kWithout);
    URLFetchRequest{.url = &url, .text = &answer, .transferCode = &transferCode}.Encode(request.argument);
    request.Send(kUrlTransferModuleCode);
    return request.URLTransferResult();
}

int16_t DownloadURLToFile(const std::string& url, const std::string& destination, int32_t& fileTime,
                          int32_t& transferCode, std::string& errorText, int32_t& httpStatus)
{
    OmbrelRequest request(SelectorNumber(UrlTransferSelector::kPerformURLDownload), OmbrelRequest::SenderCode::kWithout);
    URLDownloadRequest{.url = &url,
                       .destination = &destination,
                       .timeValue = &fileTime,
                       .transferCode = &transferCode,
                       .errorText = &errorText,
                       .httpStatus = &httpStatus}
        .Encode(request.argument);
    request.Send(kUrlTransferModuleCode);
    return request.URLTransferResult();
}

int16_t SendScriptMessageToModule(ModuleCode code, const PMString& message, PMString& reply)
{
    OmbrelRequest request(kScriptMessageSelector);
    ScriptMessageRequest{.message = &message, .reply = &reply}.Encode(request.argument);
    request.Send(code);
    return request.GeneralResult();
}

int16_t PostQCMessage(const PMString& message, PMString& reply, const PMString& destination)
{
    OmbrelRequest request(SelectorNumber(PostStatusMessageRequest::kSelector));
    PostStatusMessageRequest{.message = &message, .reply = &reply, .destination = &destination}.Encode(
        request.argument);
    request.Send(kStatusServiceModuleCode);
    return request.GeneralResult();
}

int16_t RequestQCgp(PMString& text)
{
    OmbrelRequest request(SelectorNumber(QCgpRequest::kSelector));
    QCgpRequest{.text = &text}.Encode(request.argument);
    request.Send(kStatusServiceModuleCode);
    return request.GeneralResult();
}

int16_t RequestQCop()
{
    OmbrelRequest request(SelectorNumber(StatusServiceSelector::kQCop));
    request.Send(kStatusServiceModuleCode);
    return request.GeneralResult();
}

int16_t RequestQChf()
{
    OmbrelRequest request(SelectorNumber(StatusServiceSelector::kQChf));
    request.Send(kStatusServiceModuleCode);
    return request.GeneralResult();
}

int16_t RequestQCho(const PMString& text)
{
    OmbrelRequest request(SelectorNumber(QChoRequest::kSelector));
    QChoRequest{.text = &text}.Encode(request.argument);
    request.Send(kStatusServiceModuleCode);
    return request.GeneralResult();
}

std::string EscapeURLBlanks(std::string_view url)
{
    std::string escaped;
    // This is a lower bound, not the final size, because every blank grows by two characters: "a
    // b" goes from 3 to 5.
    escaped.reserve(url.size());
    for (const char c : url) {
        // Nothing but the space character is replaced. An existing "%20" passes through unchanged,
        // so escaping twice gives the same result as escaping once.
        if (c == ' ')
            escaped += "%20";
        else
            escaped += c;
    }
    return escaped;
}

namespace {

PMString ZeroTerminatedPlatformText(std::string_view bytes)
{
    // Without a zero, find gives npos and substr then takes the whole view. The bytes "ab\0cd"
    // give "ab".
    const size_t zero = bytes.find('\0');
    PMString text;
    text.SetPlatformString(bytes.substr(0, zero));
    return text;
}

}  // namespace

PMString DecodeURLAnswer(std::string_view bytes, int16_t encoding)
{
    bool utf8 = encoding == 1;
    // Choices 1 and 2 are taken at their word and skip the detection; a 0, for instance, lets the
    // bytes decide.
    if (encoding != 1 && encoding != 2) {
        const TextEncodingKind kind = DetectTextEncoding(nullptr, reinterpret_cast<const uint8_t*>(bytes.data()),
                                                         static_cast<int32_t>(bytes.size()));
        utf8 = kind == kTextEncodingUTF8WithBOM || kind == kTextEncodingUTF8;
    }
    // The cut at the first zero byte applies to this branch alone; the UTF-8 branch hands over the
    // full view.
    if (!utf8) return ZeroTerminatedPlatformText(bytes);
    PMString text;
    text.SetCString(bytes);  // ill-formed sequences become U+FFFD
    return text;
}
