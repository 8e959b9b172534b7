// The shared memory service on the host's session. Every plug-in of the suite allocates its engine records
// here, so that a block made by one plug-in can be kept or freed by another. A block's size, as the service
// reports it, is exactly the size asked for.
#pragma once

#include <cstdint>

#include "host/om/IPMUnknown.h"

constexpr uint32_t kSessionMemoryPrefix = 0xFA500;
constexpr PluginID kSessionMemoryPluginID{kSessionMemoryPrefix};
constexpr InterfaceID IID_ISESSIONMEMORYSERVICE{0xFA500};
constexpr InterfaceID IID_ISESSIONMEMORYFAULTS{0xFA502};
constexpr ImplementationID kSessionMemoryServiceImpl{0xFA501};
constexpr ImplementationID kSessionMemoryFaultsImpl{0xFA503};

class ISessionMemoryService : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISESSIONMEMORYSERVICE;
    // A block of the size, or nullptr (always for sizes above 2,147,483,647, which GetSize could not report).
    virtual void* Allocate(uint32_t size) = 0;
    // A block of the size with every byte 0, or nullptr.
    virtual void* AllocateClear(uint32_t size) = 0;
    // Exactly the byte count asked for when the block was made or last resized.
    virtual int32_t GetSize(const void* block) const = 0;
    // Changes the block's size without moving it: always possible when shrinking, possible when growing only
    // within the room the block was made with. Answers 0, or -108 when the block cannot grow in place.
    virtual int32_t ResizeInPlace(void* block, uint32_t size) = 0;
    // Frees the block; nullptr is accepted and ignored.
    virtual void Free(void* block) = 0;
};

// Failure injection for tests, on the same session.
class ISessionMemoryFaults : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISESSIONMEMORYFAULTS;
    // Makes allocation number n (1 = the next one) fail; once, or from then on when persistent.
    virtual void FailAllocation(int n, bool persistent) = 0;
    // Makes every allocation above the size fail.
    virtual void FailAbove(uint32_t size) = 0;
    // Ends every injected failure.
    virtual void Clear() = 0;
    // Whether an injected failure has fired since the last Clear.
    virtual bool HasFired() const = 0;
    // Allocations asked for since the service was made (failed ones included), and blocks alive now.
    virtual int64_t GetAllocationCount() const = 0;
    virtual int64_t GetLiveBlockCount() const = 0;
};
