#include "common/foundation/MemoryLayer.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "platform/memory/ISessionMemoryService.h"

// The master block of a handle is 8 bytes and holds exactly one address.
static_assert(sizeof(Ptr) == 8, "a handle's master block holds one 8-byte address");
constexpr uint32_t kMasterBlockSize = 8;

// Chunk layout (native, in memory only, never written out):
//   offset 0   size 8     next (older) chunk
//   offset 8   size 4     count of entries in use
//   offset 16  size 4096  512 block pointers
static_assert(offsetof(AllocationZoneChunk, next) == 0);
static_assert(offsetof(AllocationZoneChunk, count) == 8);
static_assert(offsetof(AllocationZoneChunk, entries) == 16);
static_assert(sizeof(AllocationZoneChunk) == 16 + 8 * kAllocationZoneChunkEntries);

namespace {

// The service is asked for anew by every operation: plug-ins come and go with the session, and a block made
// here may be freed by another plug-in through the same service. Null when there is no session or no service.
InterfacePtr<ISessionMemoryService> QueryMemoryService()
{
    return InterfacePtr<ISessionMemoryService>(GetExecutionContextSession(), IID_ISESSIONMEMORYSERVICE);
}

void SetMemoryError(int16_t error) { GetMemoryLayerState().memoryError = error; }

// A forward byte copy, as the callers expect it: when the destination lies behind the source inside the same
// bytes, the copied bytes are read again (the copy does not act like memmove). Where a forward copy and
// memmove agree, memmove does the work.
void ForwardCopy(char* destination, const char* source, size_t count)
{
    if (destination <= source || destination >= source + count) {
        std::memmove(destination, source, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) destination[i] = source[i];
}

}  // namespace

// ---- Pointer blocks ----

Ptr MemNewPtr(uint32_t size)
{
    // The error is cleared first and a failure leaves it at 0: callers test the answer, not the error.
    SetMemoryError(0);
    InterfacePtr<ISessionMemoryService> service = QueryMemoryService();
    if (!service) return nullptr;
    return static_cast<Ptr>(service->Allocate(size));
}

Ptr MemNewPtrClear(uint32_t size)
{
    // Leaves the memory error as it is.
    InterfacePtr<ISessionMemoryService> service = QueryMemoryService();
    if (!service) return nullptr;
    return static_cast<Ptr>(service->AllocateClear(size));
}

void MemDisposePtr(Ptr block)
{
    SetMemoryError(0);
    InterfacePtr<ISessionMemoryService> service = QueryMemoryService();
    if (service) service->Free(block);  // the service ignores null
}

int32_t MemGetPtrSize(Ptr block)
{
    SetMemoryError(0);
    InterfacePtr<ISessionMemoryService> service = QueryMemoryService();
    if (!service) return 0;
    return service->GetSize(block);
}

void MemSetPtrSize(Ptr block, uint32_t size)
{
    SetMemoryError(0);
    InterfacePtr<ISessionMemoryService> service = QueryMemoryService();
    if (!service) return;
    // Callers shrink blocks with this; whether the service could do it is not looked at.
    (void)service->ResizeInPlace(block, size);
}

// ---- Handles ----

Handle MemNewHandle(uint32_t size)
{
    SetMemoryError(MemoryErrorOutOfMemory);
    InterfacePtr<ISessionMemoryService> service = QueryMemoryService();
    if (!service) return nullptr;
    void* data = service->Allocate(size);
    if (!data) return nullptr;
    void* master = service->Allocate(kMasterBlockSize);
    if (!master) {
        service->Free(data);
        return nullptr;
    }
    Handle handle = static_cast<Handle>(master);
    *handle = static_cast<Ptr>(data);
    SetMemoryError(0);
    return handle;
}

Handle MemNewHandleClear(int32_t size)
{
    Handle handle = MemNewHandle(static_cast<uint32_t>(size));
    if (handle && size > 0) {
        std::memset(*handle, 0, static_cast<size_t>(size));
        SetMemoryError(0);
    }
    return handle;
}

void MemDisposeHandle(Handle handle)
{
    SetMemoryError(0);
    if (!handle) return;
    InterfacePtr<ISessionMemoryService> service = QueryMemoryService();
    if (!service) return;
    if (*handle) service->Free(*handle);
    service->Free(handle);
}

int32_t MemGetHandleSize(Handle handle)
{
    SetMemoryError(0);
    if (!handle || !*handle) return 0;
    InterfacePtr<ISessionMemoryService> service = QueryMemoryService();
    if (!service) return 0;
    return service->GetSize(*handle);
}

void MemSetHandleSize(Handle handle, uint32_t size)
{
    SetMemoryError(0);
    if (!handle || !*handle) return;
    // A new data block, never a resize in place: holders find the data again through the master.
    SetMemoryError(MemoryErrorOutOfMemory);
    InterfacePtr<ISessionMemoryService> service = QueryMemoryService();
    if (!service) return;
    Ptr fresh = static_cast<Ptr>(service->Allocate(size));
    if (!fresh) return;  // the handle keeps its old data
    Ptr old = *handle;
    const int32_t oldSize = std::max<int32_t>(service->GetSize(old), 0);
    std::memcpy(fresh, old, std::min<size_t>(static_cast<size_t>(oldSize), size));
    service->Free(old);
    *handle = fresh;
    SetMemoryError(0);
}

int16_t MemDuplicateHandle(Handle* handle)
{
    // Without a handle there is nothing to copy; the variable is left alone and the error word too.
    if (!handle || !*handle || !**handle) return MemoryErrorNullHandle;
    Handle old = *handle;
    const int32_t size = MemGetHandleSize(old);
    Handle copy = MemNewHandle(static_cast<uint32_t>(size));
    if (!copy) return MemError();
    if (size > 0) std::memcpy(*copy, *old, static_cast<size_t>(size));
    *handle = copy;
    return MemError();
}

int16_t MemAppendBytes(const void* bytes, Handle handle, int32_t count)
{
    // A handle without a data block has no end to append to; the error word is not touched.
    if (!handle || !*handle) return MemoryErrorNullHandle;
    // Nothing can be taken away by appending: a negative count leaves the handle as it is.
    if (count < 0) return 0;
    const int32_t size = MemGetHandleSize(handle);
    const int64_t grown = static_cast<int64_t>(size) + count;
    MemSetHandleSize(handle, static_cast<uint32_t>(grown));
    if (!bytes) return 0;  // the handle has only grown
    if (MemError() != 0) return MemError();
    if (count > 0) std::memcpy(*handle + size, bytes, static_cast<size_t>(count));
    SetMemoryError(0);
    return 0;
}

void CopyBytesToHandle(Handle handle, const void* source, int32_t count)
{
    SetMemoryError(0);
    if (count > 0 && handle && *handle && source) std::memcpy(*handle, source, static_cast<size_t>(count));
    SetMemoryError(0);
}

void CopyHandleBytes(Handle destination, Handle source, int32_t count)
{
    SetMemoryError(0);
    if (count > 0 && destination && *destination && source && *source) {
        std::memmove(*destination, *source, static_cast<size_t>(count));
    }
    SetMemoryError(0);
}

void MemClearError() { SetMemoryError(0); }

int16_t MemError() { return GetMemoryLayerState().memoryError; }

// ---- Allocation zones ----

Ptr AllocateInZone(int32_t size, AllocationZone* zone)
{
    if (!zone) return nullptr;
    if (!*zone || (*zone)->count >= kAllocationZoneChunkEntries) {
        Ptr raw = MemNewPtr(sizeof(AllocationZoneChunk));
        if (!raw) return nullptr;
        auto* chunk = new (raw) AllocationZoneChunk;
        chunk->next = *zone;
        chunk->count = 0;
        *zone = chunk;
    }
    // A negative size asks the service for more than it will ever give, so the block fails like any other.
    Ptr block = MemNewPtr(static_cast<uint32_t>(size));
    if (!block) return nullptr;  // a chunk made above stays in front with no entries
    AllocationZoneChunk* head = *zone;
    head->entries[head->count++] = block;
    return block;
}

void FreeInZone(Ptr block, AllocationZone* zone)
{
    if (!block || !zone || !*zone) return;
    AllocationZoneChunk* previous = nullptr;
    for (AllocationZoneChunk* chunk = *zone; chunk; previous = chunk, chunk = chunk->next) {
        for (int32_t i = 0; i < chunk->count; ++i) {
            if (chunk->entries[i] != block) continue;
            MemDisposePtr(block);
            --chunk->count;
            chunk->entries[i] = chunk->entries[chunk->count];
            chunk->entries[chunk->count] = nullptr;
            if (chunk->count == 0) {
                if (previous) previous->next = chunk->next;
                else *zone = chunk->next;
                MemDisposePtr(reinterpret_cast<Ptr>(chunk));
            }
            return;
        }
    }
    // A block that no chunk holds is not the zone's to free.
}

void FreeAllInZone(AllocationZone* zone)
{
    if (!zone) return;
    while (AllocationZoneChunk* chunk = *zone) {
        for (int32_t i = chunk->count - 1; i >= 0; --i) MemDisposePtr(chunk->entries[i]);
        *zone = chunk->next;
        MemDisposePtr(reinterpret_cast<Ptr>(chunk));
    }
}

int32_t AllocationSizeFor(int32_t byteCount, int32_t /*granule*/) { return byteCount; }

// ---- Byte blocks ----

void CopyBytes(void* destination, const void* source, int32_t count)
{
    if (count < 1) return;
    ForwardCopy(static_cast<char*>(destination), static_cast<const char*>(source), static_cast<size_t>(count));
}

void MoveBytes(const void* source, void* destination, int32_t count)
{
    // The source comes first here; callers shift text towards the start of its own buffer.
    if (count < 1) return;
    ForwardCopy(static_cast<char*>(destination), static_cast<const char*>(source), static_cast<size_t>(count));
}

void FillBytes(void* buffer, int value, uint32_t count)
{
    if (count == 0) return;
    std::memset(buffer, value, count);
}

void ZeroBytes(void* buffer, uint32_t count)
{
    if (count == 0) return;
    std::memset(buffer, 0, count);
}

void WipeBytes(void* buffer, size_t count)
{
    if (!buffer || count == 0) return;
    volatile uint8_t* bytes = static_cast<volatile uint8_t*>(buffer);
    for (size_t i = 0; i < count; ++i) bytes[i] = 0;
}

void MemWipeAndDisposePtr(Ptr block)
{
    if (!block) return;
    WipeBytes(block, static_cast<size_t>(std::max<int32_t>(MemGetPtrSize(block), 0)));
    MemDisposePtr(block);
}

int32_t ClampAvailablePhysicalMemory(uint64_t freeBytes)
{
    constexpr uint64_t kLargest = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(std::min(freeBytes, kLargest));
}

int32_t GetAvailablePhysicalMemory()
{
    // The memory the system could hand out without swapping ("MemAvailable"); on kernels that do not report
    // it, the free memory that sysinfo knows.
    if (std::FILE* file = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kilobytes = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, file)) {
            found = std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1;
        }
        std::fclose(file);
        if (found) {
            const uint64_t cap = std::numeric_limits<uint64_t>::max() / 1024;
            return ClampAvailablePhysicalMemory(kilobytes > cap ? std::numeric_limits<uint64_t>::max()
                                                                : kilobytes * 1024);
        }
    }
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    const uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
    const uint64_t freeRam = info.freeram;
    if (freeRam > std::numeric_limits<uint64_t>::max() / unit) {
        return ClampAvailablePhysicalMemory(std::numeric_limits<uint64_t>::max());
    }
    return ClampAvailablePhysicalMemory(freeRam * unit);
}
