// HTTPAppPrefs: the plug-in's application-preferences interface on the session workspace, which the host keeps
// in its workspace file. Its presence is what lets the start-up service run; Nettick keeps nothing of its own
// in it. It holds an optional block of bytes, and every change marks the workspace changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/om/CPMUnknown.h"
#include "common/foundation/MemoryLayer.h"
#include "http/NettickPlugIn.h"

class IPMStream;

class IHTTPAppPrefs : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IHTTPAPPPREFS;
    // Replaces the data by a copy of the memory-service block (its whole size); null removes it.
    virtual void SetData(Ptr data) = 0;
    // A new memory-service block holding a copy (the caller frees it), or null when there is none.
    virtual Ptr GetDataCopy() const = 0;
};

class HTTPAppPrefs : public CPMUnknown<IHTTPAppPrefs> {
public:
    explicit HTTPAppPrefs(IPMUnknown* boss) : CPMUnknown(boss) {}
    void SetData(Ptr data) override;
    Ptr GetDataCopy() const override;
    // The data's size (int32, -1 for none), then its bytes. A size that the stream does not hold fails the
    // stream and leaves no data.
    void ReadWrite(IPMStream* stream, ImplementationID implementationID);

private:
    std::optional<std::string> fData;
};
