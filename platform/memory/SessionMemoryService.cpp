/*
 * Hands out heap blocks with a hidden header in front that remembers their size, and can count
 * allocations or make them fail on request. The two interface classes at the end keep no state of
 * their own: both forward to one shared allocator, so a fault armed through one acts on blocks
 * asked for through the other.
 */
#include "platform/memory/SessionMemoryService.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "host/om/CPMUnknown.h"
#include "host/om/shell/PlugInShell.h"
#include "platform/memory/ISessionMemoryService.h"

namespace {

// Every block carries a header before its bytes: the room it was made with and the size last asked for.
// The header is 16 bytes so that the bytes keep the alignment malloc gives.
struct BlockHeader {
    // Fixed when the block is made, so a block of 16 bytes shrunk to 5 can still grow back to 16.
    uint64_t room;
    uint64_t size;
};
static_assert(sizeof(BlockHeader) == 16, "the header keeps a block's bytes 16-byte aligned");

// Valid only for a non-null pointer that Allocate returned; the callers test for null first.
BlockHeader* HeaderOf(const void* block)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) - sizeof(BlockHeader));
}

SessionMemoryAllocator* gAllocator = nullptr;

}  // namespace

SessionMemoryAllocator& GetSessionMemoryAllocator()
{
    static SessionMemoryAllocator allocator;
    if (!gAllocator) gAllocator = &allocator;
    return *gAllocator;
}

SessionMemoryAllocator::~SessionMemoryAllocator() = default;

// Expects Allocate to have counted the current request already. Either fault is enough to fail it,
// and both may be armed together.
bool SessionMemoryAllocator::ShouldFail(uint32_t size)
{
    bool fail = false;
    if (fFailAt != 0 && (fAllocations == fFailAt || (fFailPersistent && fAllocations > fFailAt))) fail = true;
    if (fFailAboveSet && size > fFailAbove) fail = true;
    if (fail) fFired = true;
    return fail;
}

void* SessionMemoryAllocator::Allocate(uint32_t size, bool clear)
{
    ++fAllocations;
    // Asked before the size limit, so an injected failure is recorded as fired even for a size
    // that would be refused anyway.
    if (ShouldFail(size)) return nullptr;
    // A block's size is reported as a signed 32-bit count, so no block may be larger than that count can say.
    if (size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return nullptr;
    // One byte at least, so that a block of size 0 is still a distinct block.
    const size_t bytes = sizeof(BlockHeader) + (size == 0 ? 1 : size);
    void* raw = clear ? std::calloc(1, bytes) : std::malloc(bytes);
    if (!raw) return nullptr;
    auto* header = static_cast<BlockHeader*>(raw);
    // The room of an empty block is 0, not the spare byte, so it can never grow in place.
    header->room = size;
    header->size = size;
    ++fLiveBlocks;
    return static_cast<char*>(raw) + sizeof(BlockHeader);
}

int32_t SessionMemoryAllocator::GetSize(const void* block) const
{
    if (!block) return 0;
    return static_cast<int32_t>(HeaderOf(block)->size);
}

int32_t SessionMemoryAllocator::ResizeInPlace(void* block, uint32_t size)
{
    if (!block) return -108;
    BlockHeader* header = HeaderOf(block);
    if (size > header->room) return -108;
    // Only the number changes: bytes regained by growing keep their old contents, even in a block
    // made cleared.
    header->size = size;
    return 0;
}

void SessionMemoryAllocator::Free(void* block)
{
    if (!block) return;
    --fLiveBlocks;
    std::free(HeaderOf(block));
}

void SessionMemoryAllocator::FailAllocation(int n, bool persistent)
{
    // Turns the relative n into an absolute number: after 4 allocations, n = 3 gives 7, so two
    // more succeed and the seventh fails. Zero or a negative n disarms the fault.
    fFailAt = n > 0 ? fAllocations + n : 0;
    fFailPersistent = persistent;
}

void SessionMemoryAllocator::FailAbove(uint32_t size)
{
    fFailAboveSet = true;
    fFailAbove = size;
}

// Leaves both counters alone, since blocks may still be alive and numbering must go on.
void SessionMemoryAllocator::Clear()
{
    fFailAt = 0;
    fFailPersistent = false;
    fFailAboveSet = false;
    fFired = false;
}

// Blocks belong to the allocator, not to this object, so they stay valid after the interface that
// made them is released.
class SessionMemoryService : public CPMUnknown<ISessionMemoryService> {
public:
    explicit SessionMemoryService(IPMUnknown* boss) : CPMUnknown(boss) {}
    void* Allocate(uint32_t size) override { return GetSessionMemoryAllocator().Allocate(size, false); }
    void* AllocateClear(uint32_t size) override { return GetSessionMemoryAllocator().Allocate(size, true); }
    int32_t GetSize(const void* block) const override { return GetSessionMemoryAllocator().GetSize(block); }
    int32_t ResizeInPlace(void* block, uint32_t size) override
    {
        return GetSessionMemoryAllocator().ResizeInPlace(block, size);
    }
    void Free(void* block) override { GetSessionMemoryAllocator().Free(block); }
};
CREATE_PMINTERFACE(SessionMemoryService, kSessionMemoryServiceImpl.Get())

class SessionMemoryFaults : public CPMUnknown<ISessionMemoryFaults> {
public:
    explicit SessionMemoryFaults(IPMUnknown* boss) : CPMUnknown(boss) {}
    void FailAllocation(int n, bool persistent) override { GetSessionMemoryAllocator().FailAllocation(n, persistent); }
    void FailAbove(uint32_t size) override { GetSessionMemoryAllocator().FailAbove(size); }
    void Clear() override { GetSessionMemoryAllocator().Clear(); }
    bool HasFired() const override { return GetSessionMemoryAllocator().HasFired(); }
    int64_t GetAllocationCount() const override { return GetSessionMemoryAllocator().GetAllocationCount(); }
    int64_t GetLiveBlockCount() const override { return GetSessionMemoryAllocator().GetLiveBlockCount(); }
};
CREATE_PMINTERFACE(SessionMemoryFaults, kSessionMemoryFaultsImpl.Get())
