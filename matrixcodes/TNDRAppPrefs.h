// Tindrel's block of bytes kept with the session's workspace, saved with the application's settings. No operation
// of the plug-in stores anything in it; saved settings that carry it load and save unchanged.
#pragma once

#include <optional>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "host/base/IDs.h"
#include "host/om/CPMUnknown.h"

class IPMStream;

constexpr InterfaceID IID_ITNDRAPPPREFS{0x169B06};
constexpr ImplementationID kTNDRAppPrefsImpl{0x169B06};

class ITNDRAppPrefs : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITNDRAPPPREFS;
    // Marks the workspace changed, then keeps a copy of the block (as long as the memory layer says it is), or
    // none for null.
    virtual void SetBlock(Ptr block) = 0;
    // A new copy that the caller frees, null when there is none.
    virtual Ptr GetBlock() const = 0;
};

class TNDRAppPrefs : public CPMUnknown<ITNDRAppPrefs> {
public:
    explicit TNDRAppPrefs(IPMUnknown* boss) : CPMUnknown(boss) {}
    void SetBlock(Ptr block) override;
    Ptr GetBlock() const override;
    void ReadWrite(IPMStream* stream, ImplementationID implementationID);

private:
    std::optional<std::string> fBlock;
};
