// What the script methods that drive Lumenfield share: one request in the long form sent with its argument
// slots, length-prefixed buffers and texts made from script parameters, the blocks Lumenfield hands out, and
// the presets and conversions of the answer lists.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/bus/LumenfieldRequests.h"
#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/script/ScriptProvider.h"
#include "scripting/AutomationBridge.h"
#include "scripting/ScriptMethodSupport.h"

namespace mergeautomation {

// A request result that fails the method with that error and no list.
constexpr int16_t kRequestFailed = -1;

// A 256-byte length-prefixed text in the platform encoding: an input made from a script's text (cut at 255
// bytes), or an output buffer that the receiver fills.
struct PText {
    uint8_t bytes[256]{};
    PText() = default;
    explicit PText(const PMString& text) { Set(text.GetPlatformString()); }
    explicit PText(std::string_view platform) { Set(platform); }
    void Set(std::string_view platform)
    {
        const size_t length = platform.size() < 255 ? platform.size() : 255;
        bytes[0] = static_cast<uint8_t>(length);
        std::memcpy(bytes + 1, platform.data(), length);
    }
    std::string_view View() const { return {reinterpret_cast<const char*>(bytes + 1), bytes[0]}; }
    PMString Platform() const
    {
        PMString text;
        text.SetPlatformString(View());
        return text;
    }
    PMString UTF8() const
    {
        PMString text;
        text.SetCString(View());
        return text;
    }
    ScriptData Text() const { return ScriptData::Text(Platform()); }
};

// Sends one request without arguments in the long form with the sender code 'AQMS'. Answers the result by the
// general convention.
inline int16_t SendRequest(ModuleCode code, LumenfieldSelector selector)
{
    OmbrelRequest request(selector);
    request.Send(code);
    return request.GeneralResult();
}

// The same for the merge-mode and pricing-mode twins of a request, which lay their arguments out alike: the
// arguments of one struct sent under the twin's selector.
template <typename Arguments>
int16_t SendRequestAs(ModuleCode code, LumenfieldSelector selector, const Arguments& arguments)
{
    OmbrelRequest request(selector);
    EncodeLumenfieldArguments(arguments, request.argument);
    request.Send(code);
    return request.GeneralResult();
}

// Sends one request to Lumenfield with its arguments encoded from their struct (LumenfieldRequests.h).
template <typename Arguments>
requires requires { Arguments::kSelector; }
int16_t SendRequest(ModuleCode code, const Arguments& arguments)
{
    OmbrelRequest request(Arguments::kSelector);
    EncodeLumenfieldArguments(arguments, request.argument);
    request.Send(code);
    return request.GeneralResult();
}

// A block that Lumenfield allocated from the shared memory service, freed when the holder goes.
struct MemoryText {
    char* block = nullptr;
    MemoryText() = default;
    MemoryText(const MemoryText&) = delete;
    MemoryText& operator=(const MemoryText&) = delete;
    ~MemoryText()
    {
        if (block) MemDisposePtr(block);
    }
    std::string_view View() const { return block ? std::string_view(block) : std::string_view(); }
    ScriptData Platform() const
    {
        PMString text;
        text.SetPlatformString(View());
        return ScriptData::Text(text);
    }
    ScriptData UTF8() const
    {
        PMString text;
        text.SetCString(View());
        return ScriptData::Text(text);
    }
};

// A text that Lumenfield allocated on the C runtime heap (the object-link answers), freed when the holder goes.
struct HeapText {
    char* block = nullptr;
    HeapText() = default;
    HeapText(const HeapText&) = delete;
    HeapText& operator=(const HeapText&) = delete;
    ~HeapText() { std::free(block); }
    ScriptData Platform() const
    {
        PMString text;
        if (block) text.SetPlatformString(block);
        return ScriptData::Text(text);
    }
};

// Whether the bytes form valid UTF-8 (plain ASCII included).
inline bool IsValidUTF8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        size_t follow = 0;
        if (lead < 0x80) follow = 0;
        else if (lead >= 0xC2 && lead <= 0xDF) follow = 1;
        else if (lead >= 0xE0 && lead <= 0xEF) follow = 2;
        else if (lead >= 0xF0 && lead <= 0xF4) follow = 3;
        else return false;
        if (follow > 0 && i + follow >= bytes.size()) return false;
        for (size_t k = 1; k <= follow; ++k)
            if ((static_cast<uint8_t>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += follow + 1;
    }
    return true;
}

// Data bytes of a record as a host text: UTF-8 data (a definition of UTF-8 data) as such, any other bytes in the
// platform encoding.
inline PMString DataText(std::string_view bytes)
{
    PMString text;
    if (IsValidUTF8(bytes))
        text.SetCString(bytes);
    else
        text.SetPlatformString(bytes);
    return text;
}

inline ScriptData Int(int32_t value) { return ScriptData::Integer(value); }
inline ScriptData Bool(bool value) { return ScriptData::Boolean(value); }
inline ScriptData Text(const PMString& value) { return ScriptData::Text(value); }
inline ScriptData Text(std::string_view utf8)
{
    PMString text;
    text.SetCString(utf8);
    return ScriptData::Text(text);
}
inline uint8_t Byte(bool value) { return value ? 1 : 0; }

// A file parameter as the zero-terminated UTF-8 path that the requests carry.
inline std::string PathOf(const IDFile& file) { return file.GetPath(); }

// Answers [result, values...]; a result of -1 fails the method instead.
inline ErrorCode Answer(ScriptRequestData& data, ScriptID method, int16_t result, ScriptData::List values = {})
{
    if (result == kRequestFailed) return kRequestFailed;
    values.insert(values.begin(), Int(result));
    data.AppendReturnData(method, ScriptData::MakeList(std::move(values)));
    return kSuccess;
}

// An optional boolean that a script may also give as the integer -2 ("keep the stored value"): answers whether
// a value is to be sent, and the value.
inline ErrorCode ReadKeepableFlag(const ScriptRequestData& data, ScriptID parameter, bool fallback, bool& send,
                                  int16_t& value)
{
    send = true;
    value = fallback ? 1 : 0;
    if (!data.HasRequestData(parameter)) return kSuccess;
    ScriptData given;
    if (const ErrorCode error = data.ExtractRequestData(parameter, given); error != kSuccess) return error;
    int32_t number = 0;
    if (given.GetType() == ScriptValueType::kInteger && given.GetInt32(number) == kSuccess) {
        if (number == -2) {
            send = false;
            return kSuccess;
        }
        value = number != 0 ? 1 : 0;
        return kSuccess;
    }
    bool flag = false;
    if (given.GetBoolean(flag) != kSuccess) return kScriptWrongTypeError;
    value = flag ? 1 : 0;
    return kSuccess;
}

}  // namespace mergeautomation
