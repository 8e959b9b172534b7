#include "http/JSONRPCAnswer.h"

#include <cstring>
#include <limits>
#include <stdexcept>

// RapidJSON's checks throw instead of aborting; the one call site below turns that into a status.
#define RAPIDJSON_ASSERT(x)                                                                                        \
    do {                                                                                                           \
        if (!(x)) throw std::logic_error("RapidJSON check failed: " #x);                                           \
    } while (0)
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "host/base/CAlert.h"
#include "host/base/PMString.h"
#include "http/HTTPResultCodes.h"

namespace {

std::string Excerpt(std::string_view text)
{
    if (text.size() <= kJSONErrorExcerptMax) return std::string(text);
    return std::string(text.substr(0, kJSONErrorExcerptMax)) + "...";
}

// The SAX handler: follows the nesting and keeps the root's "error" and "data" members, each checked for its
// type. Anything else is passed over.
class AnswerHandler {
public:
    // What is wrong with the shape of the answer, empty when nothing.
    std::string problem;
    bool rootIsObject = false;
    bool hasCode = false;
    int32_t code = 0;
    bool hasMessage = false;
    std::string message;
    bool hasData = false;
    std::string data;

    bool Null() { return Scalar(Kind::kNull); }
    bool Bool(bool) { return Scalar(Kind::kOther); }
    bool Int(int value) { return Integer(value, true); }
    bool Uint(unsigned value) { return Integer(value, value <= static_cast<unsigned>(std::numeric_limits<int32_t>::max())); }
    bool Int64(int64_t value)
    {
        return Integer(value, value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max());
    }
    bool Uint64(uint64_t value)
    {
        return Integer(value, value <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()));
    }
    bool Double(double) { return Scalar(Kind::kOther); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return Scalar(Kind::kOther); }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        fText.assign(text, length);
        return Scalar(Kind::kString);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        if (fDepth == 1) fRootKey.assign(text, length);
        else if (fInError && fDepth == 2) fErrorKey.assign(text, length);
        return true;
    }
    bool StartObject() { return Open(true); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() { return Open(false); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

private:
    enum class Kind { kNull, kString, kInteger, kOther, kObject, kArray };

    bool Integer(int64_t value, bool fits)
    {
        fInteger = static_cast<int32_t>(fits ? value : 0);
        return Scalar(fits ? Kind::kInteger : Kind::kOther);
    }

    bool Open(bool object)
    {
        if (fDepth >= kJSONMaxDepth) return false;
        Value(object ? Kind::kObject : Kind::kArray);
        if (fDepth == 1 && object && fEnteringError) fInError = true;
        fEnteringError = false;
        ++fDepth;
        if (fInError && fDepth == 2) fErrorKey.clear();
        return true;
    }
    bool Close()
    {
        --fDepth;
        if (fDepth < 2) fInError = false;
        return true;
    }
    bool Scalar(Kind kind)
    {
        Value(kind);
        fEnteringError = false;
        return true;
    }

    // A value at the current depth: the root, a member of the root, or a member of the error object.
    void Value(Kind kind)
    {
        if (fDepth == 0) {
            rootIsObject = kind == Kind::kObject;
            if (!rootIsObject) Note("the answer is no JSON object");
        } else if (fDepth == 1 && fRootKey == "error" && !fErrorSeen) {
            fErrorSeen = true;
            if (kind == Kind::kObject) fEnteringError = true;
            else if (kind != Kind::kNull) Note("\"error\" is not an object");
        } else if (fDepth == 1 && fRootKey == "data" && !fDataSeen) {
            fDataSeen = true;
            if (kind == Kind::kString) {
                hasData = true;
                data = fText;
            } else if (kind != Kind::kNull) {
                Note("\"data\" is not a string");
            }
        } else if (fInError && fDepth == 2 && fErrorKey == "code" && !fCodeSeen) {
            fCodeSeen = true;
            if (kind == Kind::kInteger) {
                hasCode = true;
                code = fInteger;
            } else if (kind != Kind::kNull) {
                Note("\"error\".\"code\" is not an integer of 32 bits");
            }
        } else if (fInError && fDepth == 2 && fErrorKey == "message" && !fMessageSeen) {
            fMessageSeen = true;
            if (kind == Kind::kString) {
                hasMessage = true;
                message = fText;
            }
        }
    }
    void Note(const char* what)
    {
        if (problem.empty()) problem = what;
    }

    int32_t fDepth = 0;
    std::string fRootKey;
    std::string fErrorKey;
    std::string fText;
    int32_t fInteger = 0;
    bool fInError = false;
    bool fEnteringError = false;
    bool fErrorSeen = false;
    bool fDataSeen = false;
    bool fCodeSeen = false;
    bool fMessageSeen = false;
};

void SetBlock(std::string_view text, Ptr* block, int32_t* length)
{
    if (!block && !length) return;
    const Ptr made = MemNewPtr(static_cast<uint32_t>(text.size()));
    if (made && !text.empty()) std::memcpy(made, text.data(), text.size());
    if (block) *block = made;
    else MemDisposePtr(made);
    if (length) *length = made ? static_cast<int32_t>(text.size()) : 0;
}

}  // namespace

const char* JSONParseErrorText(int32_t code)
{
    static const char* const kTexts[] = {
        "No Parse Error",
        "Document empty",
        "Document root not singular",
        "Invalid value",
        "Missing object member name",
        "Missing colon after object member name",
        "Missing ',' or '}' after object member",
        "Missing ',' or ']' after array element",
        "Incorrect hex digit after '\\u' escape in string",
        "Surrogate pair in string is invalid",
        "Invalid escape character in string",
        "Missing closing '\"' in string",
        "Invalid encoding in string",
        "Number too big to be stored in double",
        "Missing fraction part in number",
        "Missing exponent in number",
        "Parsing was terminated",
        "Unspecified syntax error",
    };
    if (code < 0 || code >= static_cast<int32_t>(std::size(kTexts))) return "Unknown JSON error";
    return kTexts[code];
}

JSONRPCReading ReadJSONRPCAnswer(std::string_view answer)
{
    JSONRPCReading reading;
    AnswerHandler handler;
    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(answer.data(), answer.size());
    try {
        reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
    } catch (const std::exception&) {
        reading.result = kHTTPResultAnswerNotJSON;
        reading.hasErrorText = true;
        reading.errorText = "JSON ERROR: the answer could not be read, data: " + Excerpt(answer);
        return reading;
    }
    if (reader.HasParseError()) {
        const auto code = static_cast<int32_t>(reader.GetParseErrorCode());
        const size_t offset = std::min(reader.GetErrorOffset(), answer.size());
        reading.result = kHTTPResultAnswerNotJSON;
        reading.hasErrorText = true;
        reading.errorText = "JSON ERROR: " + std::to_string(code) + " - " + JSONParseErrorText(code) + " - offset " +
                            std::to_string(offset) + ", data: " + Excerpt(answer.substr(offset));
        return reading;
    }
    if (!handler.problem.empty()) {
        reading.result = kHTTPResultAnswerNotJSON;
        reading.hasErrorText = true;
        reading.errorText = "JSON ERROR: " + handler.problem + ", data: " + Excerpt(answer);
        return reading;
    }
    if (handler.hasCode) {
        const int32_t c = handler.code;
        if (c == -1) {
            reading.result = kHTTPResultAnswerErrorMinus1;
        } else if (c == -2) {
            reading.result = kHTTPResultAnswerErrorMinus2;
        } else if (c <= -3 && c >= -99) {
            reading.result = kHTTPResultAnswerError;
        } else if (c != 0) {
            reading.result = kHTTPResultAnswerError;
            reading.hasErrorText = true;
            reading.errorText = Excerpt(answer);
        }
        if (c != 0 && handler.hasMessage && !handler.message.empty())
            reading.alertText = handler.message + " [" + std::to_string(c) + "]";
    }
    reading.hasData = handler.hasData;
    reading.data = std::move(handler.data);
    return reading;
}

int16_t ParseJSONRPCResponse(std::string_view answer, bool raw, bool showAlert, Ptr* data, int32_t* dataLength,
                             Ptr* errorText, int32_t* errorLength)
{
    if (data) *data = nullptr;
    if (dataLength) *dataLength = 0;
    if (errorText) *errorText = nullptr;
    if (errorLength) *errorLength = 0;
    if (raw) {
        SetBlock(answer, data, dataLength);
        return 0;
    }
    const JSONRPCReading reading = ReadJSONRPCAnswer(answer);
    if (showAlert && !reading.alertText.empty()) {
        PMString alert(reading.alertText);
        alert.SetTranslatable(false);
        CAlert::ErrorAlert(alert);
    }
    if (reading.hasData) SetBlock(reading.data, data, dataLength);
    if (reading.hasErrorText) SetBlock(reading.errorText, errorText, errorLength);
    return reading.result;
}
