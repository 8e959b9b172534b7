// Host scripting as plug-ins serve it: script providers, which serve properties of script objects by four-letter
// script IDs. (The arguments a script being started reads are the application's IScriptArgs.)
//
// A plug-in declares a boss that serves IK2ServiceProvider for kScriptProviderService and IScriptProvider (most
// derive the latter from CScriptProvider, whose handlers leave everything to the host's default handling).
// ScriptUtils asks the providers in load order for the first that serves a property. The host's own numbers for
// scripting lie in 0x5C00 to 0x5CFF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/om/CPMUnknown.h"

constexpr InterfaceID IID_ISCRIPTPROVIDER{0x5C00};
constexpr ServiceID kScriptProviderService{0x5C01};

// What a provider answers for a property or method that it leaves to the host's default handling.
constexpr ErrorCode kScriptNotHandled = 0x5C02;

// A script ID: four letters read big-endian ('TNsd' is 0x544E7364).
using ScriptID = uint32_t;
constexpr ScriptID MakeScriptID(const char (&letters)[5])
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(letters[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(letters[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(letters[2])) << 8) | static_cast<uint8_t>(letters[3]);
}

// One request to a provider: a property read (get) or written (set), with the value a set carries and the value a
// get returns. Values are texts.
class ScriptRequestData {
public:
    enum class Verb { kGet, kSet };
    static ScriptRequestData Get() { return ScriptRequestData(Verb::kGet, std::nullopt); }
    static ScriptRequestData Set(const PMString& value) { return ScriptRequestData(Verb::kSet, value); }

    Verb GetVerb() const { return fVerb; }
    bool IsPropertyGet() const { return fVerb == Verb::kGet; }
    // The value a set carries; kFailure for a get.
    ErrorCode ExtractRequestData(PMString& value) const;
    void SetReturnData(const PMString& value) { fReturn = value; }
    const PMString& GetReturnData() const { return fReturn; }

private:
    ScriptRequestData(Verb verb, std::optional<PMString> value) : fVerb(verb), fValue(std::move(value)) {}
    Verb fVerb;
    std::optional<PMString> fValue;
    PMString fReturn;
};

class IScriptProvider : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISCRIPTPROVIDER;
    // Whether the provider serves the property.
    virtual bool ServesProperty(ScriptID property) const = 0;
    // A method or a property of the target (a page item, document or the application); kSuccess, an error, or
    // kScriptNotHandled to leave it to the host.
    virtual ErrorCode HandleMethod(ScriptID method, ScriptRequestData& data, IPMUnknown* target) = 0;
    virtual ErrorCode AccessProperty(ScriptID property, ScriptRequestData& data, IPMUnknown* target) = 0;
};

// The base of a plug-in's provider: every method and property goes to the host's default handling.
class CScriptProvider : public CPMUnknown<IScriptProvider> {
public:
    explicit CScriptProvider(IPMUnknown* boss) : CPMUnknown(boss) {}
    bool ServesProperty(ScriptID) const override { return false; }
    ErrorCode HandleMethod(ScriptID, ScriptRequestData&, IPMUnknown*) override { return kScriptNotHandled; }
    ErrorCode AccessProperty(ScriptID, ScriptRequestData&, IPMUnknown*) override { return kScriptNotHandled; }
};

namespace ScriptUtils {
// Reads or writes the property of the target through the first provider that serves it; kScriptNotHandled
// when none does, else the provider's answer.
ErrorCode GetProperty(IPMUnknown* target, ScriptID property, PMString& value);
ErrorCode SetProperty(IPMUnknown* target, ScriptID property, const PMString& value);
}  // namespace ScriptUtils

