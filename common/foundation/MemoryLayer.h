// Engine memory of the main merge plug-in. Every engine record comes from the shared memory service on the
// host's session, so that blocks can cross plug-ins: pointer blocks, handles (an 8-byte master block holding
// the address of a movable data block), one memory error word, allocation zones that free many blocks at
// once, and a few byte-block operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

using Ptr = char*;
using Handle = char**;

constexpr int16_t MemoryErrorOutOfMemory = -108;
constexpr int16_t MemoryErrorNullHandle = -109;

// The layer's only state, for the life of the plug-in: the memory error word, 0 or -108 (-109 is only ever
// returned). A member of the plug-in's FoundationState (FoundationState.h).
struct MemoryLayerState {
    int16_t memoryError = 0;
    void Reset() { memoryError = 0; }
};
MemoryLayerState& GetMemoryLayerState();

// Pointer blocks.
Ptr MemNewPtr(uint32_t size);
Ptr MemNewPtrClear(uint32_t size);
void MemDisposePtr(Ptr block);
int32_t MemGetPtrSize(Ptr block);
void MemSetPtrSize(Ptr block, uint32_t size);

// Handles.
Handle MemNewHandle(uint32_t size);
Handle MemNewHandleClear(int32_t size);
void MemDisposeHandle(Handle handle);
int32_t MemGetHandleSize(Handle handle);
void MemSetHandleSize(Handle handle, uint32_t size);
int16_t MemDuplicateHandle(Handle* handle);
int16_t MemAppendBytes(const void* bytes, Handle handle, int32_t count);
void CopyBytesToHandle(Handle handle, const void* source, int32_t count);
void CopyHandleBytes(Handle destination, Handle source, int32_t count);
void MemClearError();
int16_t MemError();

// An allocator for standard containers whose blocks come from the memory service, so that the service's
// failure injection reaches them: a block the service cannot give throws std::bad_alloc, which the owner of the
// container turns into its no-memory status.
template <typename T>
struct ServiceAllocator {
    using value_type = T;
    ServiceAllocator() = default;
    template <typename U>
    ServiceAllocator(const ServiceAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t count)
    {
        if (count > UINT32_MAX / sizeof(T)) throw std::bad_alloc();
        Ptr block = MemNewPtr(static_cast<uint32_t>(count * sizeof(T)));
        if (!block) throw std::bad_alloc();
        return reinterpret_cast<T*>(block);
    }
    void deallocate(T* block, size_t) noexcept { MemDisposePtr(reinterpret_cast<Ptr>(block)); }
    template <typename U>
    bool operator==(const ServiceAllocator<U>&) const noexcept
    {
        return true;
    }
};

// Allocation zones: one pointer to the head chunk, null when empty.
struct AllocationZoneChunk;
using AllocationZone = AllocationZoneChunk*;
constexpr int32_t kAllocationZoneChunkEntries = 512;

// A chunk of a zone, itself a pointer block of the service. New chunks go in front of older ones; the first
// count entries are in use, in no particular order.
struct AllocationZoneChunk {
    AllocationZoneChunk* next;  // the next (older) chunk, null for the last
    int32_t count;              // entries in use, 0 to 512
    Ptr entries[kAllocationZoneChunkEntries];
};

Ptr AllocateInZone(int32_t size, AllocationZone* zone);
void FreeInZone(Ptr block, AllocationZone* zone);
void FreeAllInZone(AllocationZone* zone);
int32_t AllocationSizeFor(int32_t byteCount, int32_t granule);

// Byte blocks (no use of the service).
void CopyBytes(void* destination, const void* source, int32_t count);
void MoveBytes(const void* source, void* destination, int32_t count);
void FillBytes(void* buffer, int value, uint32_t count);
void ZeroBytes(void* buffer, uint32_t count);
// Overwrites bytes that held a secret (a password) with zeros in a way the compiler may not leave out, before the
// memory is freed or reused: the service's free is a plain free.
void WipeBytes(void* buffer, size_t count);
// Wipes the whole block (its size as the service reports it), then frees it; null is accepted.
void MemWipeAndDisposePtr(Ptr block);
int32_t GetAvailablePhysicalMemory();
// The free byte count as GetAvailablePhysicalMemory answers it: 2,147,483,647 from 2 GiB on.
int32_t ClampAvailablePhysicalMemory(uint64_t freeBytes);
