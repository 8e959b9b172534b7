// The allocator behind the session's memory service, with its failure injection. One object per session: the
// two interfaces of the session reach the same allocator.
#pragma once

#include <cstddef>
#include <cstdint>

class SessionMemoryAllocator {
public:
    ~SessionMemoryAllocator();
    void* Allocate(uint32_t size, bool clear);
    int32_t GetSize(const void* block) const;
    int32_t ResizeInPlace(void* block, uint32_t size);
    void Free(void* block);

    void FailAllocation(int n, bool persistent);
    void FailAbove(uint32_t size);
    void Clear();
    bool HasFired() const { return fFired; }
    int64_t GetAllocationCount() const { return fAllocations; }
    int64_t GetLiveBlockCount() const { return fLiveBlocks; }

private:
    bool ShouldFail(uint32_t size);

    int64_t fAllocations = 0;
    int64_t fLiveBlocks = 0;
    int64_t fFailAt = 0;  // allocation number that fails, 0 for none
    bool fFailPersistent = false;
    bool fFailAboveSet = false;
    uint32_t fFailAbove = 0;
    bool fFired = false;
};

// The allocator of the running session (made with the session's memory service).
SessionMemoryAllocator& GetSessionMemoryAllocator();
