// ORVSRulesAppPrefs: a persistent text on the session workspace that the host keeps with the application's
// saved settings. Corvale itself neither sets nor reads it; it exists so that saved settings that carry it load
// and save unchanged. Stream form: int32 length (-1 for no text), then the bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/om/CPMUnknown.h"
#include "rules/CorvalePlugIn.h"

class IPMStream;

class IORVSRulesAppPrefs : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IORVSRULESAPPPREFS;
    // Keeps a copy of the text, or none; the workspace is marked changed.
    virtual void SetText(const std::optional<std::string>& text) = 0;
    virtual std::optional<std::string> GetText() const = 0;
};

class ORVSRulesAppPrefs : public CPMUnknown<IORVSRulesAppPrefs> {
public:
    explicit ORVSRulesAppPrefs(IPMUnknown* boss) : CPMUnknown(boss) {}
    void SetText(const std::optional<std::string>& text) override;
    std::optional<std::string> GetText() const override { return fText; }
    // A length that the stream does not hold fails the stream and leaves no text.
    void ReadWrite(IPMStream* stream, ImplementationID implementationID);

private:
    std::optional<std::string> fText;
};
