// ORVSAppPrefs: the plug-in's small persistent interface on the session workspace, which the host keeps in its
// workspace file between sessions. Its presence on the session is what lets the start-up service run. It holds
// two numbers and an optional block of bytes; every change marks the workspace changed.
#pragma once

#include <cstdint>
#include <vector>

#include "host/om/CPMUnknown.h"
#include "common/foundation/MemoryLayer.h"

class IPMStream;

constexpr InterfaceID IID_IORVSAPPPREFS{0x1B9B0F};
constexpr ImplementationID kORVSAppPrefsImpl{0x1B9B0F};

class IORVSAppPrefs : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IORVSAPPPREFS;
    virtual int16_t GetA() const = 0;
    virtual void SetA(int16_t value) = 0;
    virtual uint16_t GetB() const = 0;
    virtual void SetB(uint16_t value) = 0;
    // Replaces the block by a copy of size bytes at data (none when data is null).
    virtual void SetDataBlock(const void* data, int32_t size) = 0;
    // A new memory-service block holding a copy (the caller frees it), or null when there is none.
    virtual Ptr GetDataBlock() const = 0;
};

class ORVSAppPrefs : public CPMUnknown<IORVSAppPrefs> {
public:
    explicit ORVSAppPrefs(IPMUnknown* boss) : CPMUnknown(boss) {}
    int16_t GetA() const override { return fA; }
    void SetA(int16_t value) override;
    uint16_t GetB() const override { return fB; }
    void SetB(uint16_t value) override;
    void SetDataBlock(const void* data, int32_t size) override;
    Ptr GetDataBlock() const override;
    // A (int16), B (uint16), the block's size (int32, -1 for none), then its bytes. A size that the stream
    // does not hold fails the stream and leaves no block.
    void ReadWrite(IPMStream* stream, ImplementationID implementationID);

private:
    void MarkChanged() const;

    int16_t fA = 0;
    uint16_t fB = 0;
    bool fHasBlock = false;
    std::vector<uint8_t> fBlock;
};
