/*
 * Keeps reads of mapped files going when the file shrinks underneath them. GuardMapping installs
 * the SIGBUS handler once and publishes an address range in a fixed table; the handler finds the
 * faulting address there, lays zero pages over the rest of the range and marks the entry cut,
 * which the owner reads back through its handle. GuardedFileMapping ties a mapping and its guard
 * together. The table is shared through atomics alone, because a signal handler must not wait for
 * a lock.
 */
#include "main/datasource/GuardedMapping.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// The guarded mappings, in a table that the SIGBUS handler reads without locks: an entry is claimed, filled in and
// then made active; it is made free again before its mapping goes.
constexpr int kGuardSlots = kGuardedMappingsMost;
enum : int { kSlotFree, kSlotClaimed, kSlotActive };
struct GuardSlot {
    std::atomic<int> state{kSlotFree};
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> cut{false};
};
GuardSlot gGuardSlots[kGuardSlots];
uintptr_t gPageSize = 4096;
struct sigaction gPreviousBusAction {};
std::once_flag gHandlerInstalled;
std::atomic<uint32_t> gCuts{0};

void OnBusError(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (GuardSlot& slot : gGuardSlots) {
        // The acquire pairs with the release that makes an entry active, so the bounds read next
        // are the ones stored for it.
        if (slot.state.load(std::memory_order_acquire) != kSlotActive) continue;
        const uintptr_t begin = slot.begin.load(std::memory_order_relaxed);
        const uintptr_t end = slot.end.load(std::memory_order_relaxed);
        if (address < begin || address >= end) continue;
        // The file was cut short: zero pages from the faulting page to the mapping's end, and the read goes on.
        const uintptr_t page = address & ~(gPageSize - 1);
        // With 4096-byte pages, a fault 5000 bytes into the range replaces everything from byte
        // 4096 on. MAP_FIXED puts the zeros at the very addresses the reader is using, so the
        // interrupted read succeeds when it runs again.
        void* zeros = mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) {
            slot.cut.store(true, std::memory_order_release);
            gCuts.fetch_add(1, std::memory_order_release);
            return;
        }
        break;
    }
    // Not a guarded mapping's fault: what was there before handles it.
    const struct sigaction& previous = gPreviousBusAction;
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    // The default action: the faulting access runs again and ends the process; a signal that was sent is sent again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGBUS, &fallback, nullptr);
    // SIGBUS is blocked while its handler runs, so the raised signal takes effect only after the
    // return.
    if (info->si_code <= 0) raise(SIGBUS);
}

void InstallBusHandler()
{
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0) gPageSize = static_cast<uintptr_t>(page);
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &gPreviousBusAction);
}

}  // namespace

int GuardMapping(const void* address, size_t length)
{
    if (!address || length == 0) return 0;
    std::call_once(gHandlerInstalled, InstallBusHandler);
    for (int i = 0; i < kGuardSlots; ++i) {
        GuardSlot& entry = gGuardSlots[i];
        int expected = kSlotFree;
        // Only one thread can turn a free entry into a claimed one, and the handler skips it until
        // the bounds are complete.
        if (!entry.state.compare_exchange_strong(expected, kSlotClaimed)) continue;
        const auto begin = reinterpret_cast<uintptr_t>(address);
        entry.begin.store(begin, std::memory_order_relaxed);
        entry.end.store(begin + length, std::memory_order_relaxed);
        // Clears what an earlier mapping in this entry may have left, since unguarding does not.
        entry.cut.store(false, std::memory_order_relaxed);
        entry.state.store(kSlotActive, std::memory_order_release);
        // Handles are the position plus one, which leaves 0 to mean unguarded.
        return i + 1;
    }
    return 0;
}

void UnguardMapping(int handle)
{
    if (handle > 0 && handle <= kGuardSlots) gGuardSlots[handle - 1].state.store(kSlotFree, std::memory_order_release);
}

bool GuardedMappingIntact(int handle)
{
    return handle <= 0 || handle > kGuardSlots || !gGuardSlots[handle - 1].cut.load(std::memory_order_acquire);
}

uint32_t GuardedMappingCuts() { return gCuts.load(std::memory_order_acquire); }

bool GuardedFileMapping::Map(int descriptor, size_t length)
{
    Unmap();
    if (descriptor < 0 || length == 0) return false;
    void* address = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (address == MAP_FAILED) return false;
    const int handle = GuardMapping(address, length);
    if (handle == 0) {
        munmap(address, length);
        return false;
    }
    fBytes = static_cast<const uint8_t*>(address);
    fLength = length;
    fSlot = handle - 1;
    return true;
}

void GuardedFileMapping::Unmap()
{
    if (!fBytes) return;
    // The guard goes first: once unmapped, the addresses may be given to another mapping, and a
    // fault there must not be answered with zeros.
    UnguardMapping(fSlot + 1);
    munmap(const_cast<uint8_t*>(fBytes), fLength);
    fBytes = nullptr;
    fLength = 0;
    fSlot = -1;
}

void GuardedFileMapping::Release(size_t from, size_t to)
{
    to = std::min(to, fLength);
    if (!fBytes || from >= to) return;
    madvise(const_cast<uint8_t*>(fBytes) + from, to - from, MADV_DONTNEED);
}

bool GuardedFileMapping::Intact() const
{
    // An unmapped object has slot -1, hence handle 0, and answers true; ask before Unmap, which
    // drops the finding.
    return GuardedMappingIntact(fSlot + 1);
}
