// The allocator behind the session's memory service, with its failure injection. One object per loaded copy
// of the plug-in, so blocks outlive a session only as long as the library stays loaded; both interfaces of the
// session reach the same allocator. Counters and armed faults carry over between sessions of one process:
// tests clear the faults and compare counts relative to their start.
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
