// A read-only mapping of a file's first bytes that survives the file being cut short while it is mapped.
//
// Touching a mapped page that lies past a file's end raises SIGBUS, which ends the process: a data file that an
// editor rewrites in place (emptied, then written again) while the scanner reads it through a mapping would do
// so. While guarded mappings exist, a handler of SIGBUS looks the faulting address up among them; inside one it
// puts zero pages in place of the rest of that mapping from the faulting page on and notes it, so the read goes
// on (past there it reads zeros) and the owner learns through Intact() that what it read was not all the file's.
// A fault outside every guarded mapping goes to the handler that was there before, or ends the process as
// SIGBUS always did.
#pragma once

#include <cstddef>
#include <cstdint>

// How many mappings can be guarded at once: the scans of data files and the sections and data texts of the
// loaded indexes (five mappings each) of the open sessions.
constexpr int kGuardedMappingsMost = 256;

// The guard of a mapping made elsewhere (the sections and data text of a loaded index): a handle above 0 while
// it is guarded, 0 when it could not be (too many guarded mappings at once: the mapping then faults as an
// unguarded one does). The mapping must be unguarded before it is unmapped.
int GuardMapping(const void* address, size_t length);
void UnguardMapping(int handle);
// False once a read touched the guarded mapping past its file's end. Handle 0 is always intact.
bool GuardedMappingIntact(int handle);
// How many times a guarded mapping was found cut short since the process started: while it stays 0, every
// guarded mapping is intact.
uint32_t GuardedMappingCuts();

class GuardedFileMapping {
public:
    GuardedFileMapping() = default;
    ~GuardedFileMapping() { Unmap(); }
    GuardedFileMapping(const GuardedFileMapping&) = delete;
    GuardedFileMapping& operator=(const GuardedFileMapping&) = delete;

    // Maps the first `length` bytes (at least one) of the open file, private and read-only. False, with nothing
    // mapped, when the system refuses or too many guarded mappings exist at once.
    bool Map(int descriptor, size_t length);
    void Unmap();
    const uint8_t* Bytes() const { return fBytes; }
    size_t Length() const { return fLength; }
    // False once a read touched the mapping past the file's end (the file was cut short while mapped).
    bool Intact() const;
    // Lets the pages of bytes [from, to) go (both multiples of the page size): the process no longer holds them,
    // and a later read of them maps them again.
    void Release(size_t from, size_t to);

private:
    const uint8_t* fBytes = nullptr;
    size_t fLength = 0;
    int fSlot = -1;  // this mapping's entry in the table the handler looks in
};
