// The engine memory layer over the shared memory service: the real service plug-in is loaded from the build's
// plug-in folder, its fault interface fails chosen allocations, and its live block count shows leaks.
#include "common/foundation/MemoryLayer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/foundation/tests/FoundationFixture.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/HostFixture.h"
#include "host/testing/TestPlugIn.h"
#include "platform/memory/tests/SessionMemoryFixture.h"

namespace MemoryLayerTestFile {

namespace {

// A null handle and a handle whose master is null both read as empty text. The size comes through
// MemGetHandleSize, which can change the error word, so a test that checks MemError() does so
// before it calls this.
std::string Bytes(Handle handle)
{
    if (!handle || !*handle) return {};
    return std::string(*handle, static_cast<size_t>(MemGetHandleSize(handle)));
}

// Copies by length, so text with a zero byte inside arrives whole. Empty text still asks for a
// handle, of size 0, and skips the copy. The answer is null when the allocation fails, so a test
// checks it before it reads through it, and the caller frees the handle.
Handle HandleWith(std::string_view text)
{
    Handle handle = MemNewHandle(static_cast<uint32_t>(text.size()));
    if (handle && !text.empty()) std::memcpy(*handle, text.data(), text.size());
    return handle;
}

// A count of 0 answers true. The caller must not pass a count above the size of the block.
bool AllZero(const char* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

// The chunks of a zone from the head on, with their counts.
std::vector<int32_t> ChunkCounts(AllocationZone zone)
{
    std::vector<int32_t> counts;
    for (AllocationZoneChunk* chunk = zone; chunk; chunk = chunk->next) counts.push_back(chunk->count);
    return counts;
}

// Only the first count slots of a chunk are read, since the slots behind them hold no live entry.
// The set drops the order, which changes when a block is freed, and it would also merge a block
// entered twice.
std::set<Ptr> ZoneEntries(AllocationZone zone)
{
    std::set<Ptr> entries;
    for (AllocationZoneChunk* chunk = zone; chunk; chunk = chunk->next) {
        for (int32_t i = 0; i < chunk->count; ++i) entries.insert(chunk->entries[i]);
    }
    return entries;
}

// Runs the layer with the memory service behind it. LiveBlocks() and Faults() are inherited. The
// usual pattern is to record LiveBlocks(), arm a fault if one is wanted, run the operation, and
// compare the count with the recorded one. A test that takes the count after making its handle
// expects that count back only until the handle is freed.
class MemoryLayerTest : public FoundationFixture<SessionMemoryFixture> {
protected:
    // The base call has to stay: it puts the session memory fixture's own settings into the
    // options, and the plug-in is added to them.
    void ConfigureHost(HostOptions& options) override
    {
        SessionMemoryFixture::ConfigureHost(options);
        options.linkedPlugIns.push_back(&CarriedTestPlugIn());
    }

    // Writes the word directly instead of through an operation, so that a test can choose where it
    // starts. From -108 a test sees that an operation clears the word, from 0 that it sets it.
    static void SetError(int16_t error) { GetMemoryLayerState().memoryError = error; }

    // One trial of the fault loop: the scenario prepares with the allocator sound, calls arm() right before the
    // operation under test and disarm() right after it (answering whether the fault fired), then checks the
    // outcome and frees what it made.
    struct Trial {
        std::function<void()> arm;
        std::function<bool()> disarm;
    };
    using Scenario = std::function<bool(Trial&)>;

    // For N = 1, 2, ... allocation N of the operation fails (once, then from then on): each trial ends with
    // every block freed. Stops at the first N where nothing fired.
    void RunFaultLoop(const Scenario& scenario)
    {
        // The two passes reach different paths. After a single failure the later allocations
        // succeed, so the operation goes on with memory available; a persistent failure refuses
        // allocation N and those after it.
        for (bool persistent : {false, true}) {
            SCOPED_TRACE(persistent ? "persistent" : "once");
            int n = 1;
            // For an operation of two allocations the fault fires at N = 1 and N = 2, then N = 3
            // runs clean and the loop stops with n at 3. The upper bound ends a loop whose faults
            // would keep firing.
            for (; n < 10000; ++n) {
                SCOPED_TRACE("failing allocation " + std::to_string(n));
                const int64_t live = LiveBlocks();
                // The state is reset for each trial, so an error word of -108 seen after the
                // operation comes from this trial and not from the one before.
                GetMemoryLayerState().Reset();
                Trial trial{[&] { Faults().FailAllocation(n, persistent); },
                            [&] {
                                // The answer is taken before the faults are cleared, so that it
                                // does not depend on what Clear() does to it.
                                const bool fired = Faults().HasFired();
                                Faults().Clear();
                                return fired;
                            }};
                const bool fired = scenario(trial);
                // A scenario that returns early may not have called disarm(), and an armed fault
                // would then hit an allocation outside its trial.
                Faults().Clear();
                EXPECT_EQ(LiveBlocks(), live) << "no block leaks";
                // HasFailure() looks at the whole test so far, so the first broken trial ends the
                // loop instead of repeating its messages for each further N.
                if (HasFailure() || !fired) break;
            }
            // n is still 1 when the first trial did not fire. A scenario that allocates nothing
            // between arm() and disarm() therefore fails here instead of passing without a single
            // fault.
            EXPECT_GT(n, 1) << "the operation allocates, so the first trial must have failed";
        }
    }
};

// ---- Pointer blocks ----

TEST_F(MemoryLayerTest, PointerBlockSizeIsExactlyWhatWasAskedFor)
{
    struct Case {
        const char* why;
        uint32_t made;
        uint32_t resizedTo;
        int32_t sizeAfter;
    };
    // Sizes are kept to the byte, so 13 reads back as 13 and is not rounded up. A request for 0
    // bytes gives a real block of size 0, which still has to be freed. In the last row the size
    // stays 13 and the error word is 0, so a caller that grows a block learns of the refusal only
    // by reading the size again.
    const Case kCases[] = {
        {"made with 13, shrunk to 5", 13, 5, 5},
        {"resized to its own size", 13, 13, 13},
        {"made with 0", 0, 0, 0},
        {"shrunk to nothing", 40, 0, 0},
        // The service cannot grow a block in place and the layer does not look at its answer.
        {"growing in place is refused, the size stays", 13, 20, 13},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Ptr block = MemNewPtr(c.made);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(MemGetPtrSize(block), static_cast<int32_t>(c.made));
        // The preset gives the check after the resize its meaning: the word has to go from -108 to
        // 0, even in the row where growing is refused.
        SetError(MemoryErrorOutOfMemory);
        MemSetPtrSize(block, c.resizedTo);
        EXPECT_EQ(MemError(), 0);
        EXPECT_EQ(MemGetPtrSize(block), c.sizeAfter);
        MemDisposePtr(block);
    }
}

TEST_F(MemoryLayerTest, ClearPointerBlockIsZeroFilled)
{
    // Dirty bytes are freed first, so that the clear block is likely made over them.
    for (uint32_t size : {1u, 100u, 5000u}) {
        SCOPED_TRACE(size);
        Ptr dirty = MemNewPtr(size);
        ASSERT_NE(dirty, nullptr);
        std::memset(dirty, 0xEE, size);
        MemDisposePtr(dirty);
        Ptr clear = MemNewPtrClear(size);
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(MemGetPtrSize(clear), static_cast<int32_t>(size));
        EXPECT_TRUE(AllZero(clear, size));
        MemDisposePtr(clear);
    }
}

// ---- The memory error word ----

TEST_F(MemoryLayerTest, EachOperationLeavesTheErrorWordAsDocumented)
{
    // Each row presets the error word, runs one operation (freeing what it made) and expects the word after.
    struct Case {
        const char* why;
        int16_t preset;
        std::function<void()> run;
        int16_t want;
    };
    // Counting starts when the fault is set. A row that needs a handle first must make it before
    // calling this, or the handle's own data block would take the failure.
    const auto failNext = [this] { Faults().FailAllocation(1, false); };
    // The preset is chosen against the expected word: a row for an operation that clears starts at
    // -108, one for an operation that sets -108 starts at 0. Where a call must leave the word
    // alone, as MemNewPtrClear failing and MemAppendBytes of a null handle do, there is a row for
    // either start.
    const Case kCases[] = {
        {"MemNewPtr clears first", -108, [] { MemDisposePtr(MemNewPtr(4)); }, 0},
        {"MemNewPtr failing leaves 0", -108,
         [&] {
             failNext();
             // The word ends at 0 although the allocation failed, so a caller of MemNewPtr must
             // test the pointer; the error word does not tell it.
             EXPECT_EQ(MemNewPtr(4), nullptr);
         },
         0},
        {"MemNewPtrClear leaves -108", -108,
         [&] {
             Ptr block = MemNewPtrClear(4);
             EXPECT_NE(block, nullptr);
             // The word is read before the block is freed, because freeing writes the word itself.
             // It is put back afterwards so that the common check behind the loop's call sees what
             // the tested operation left. The handle rows below do the same.
             const int16_t after = MemError();
             MemDisposePtr(block);
             SetError(after);
         },
         -108},
        {"MemNewPtrClear failing leaves -108", -108,
         [&] {
             failNext();
             EXPECT_EQ(MemNewPtrClear(4), nullptr);
         },
         -108},
        {"MemNewPtrClear failing leaves 0", 0,
         [&] {
             failNext();
             EXPECT_EQ(MemNewPtrClear(4), nullptr);
         },
         0},
        {"MemDisposePtr of null clears", -108, [] { MemDisposePtr(nullptr); }, 0},
        {"MemGetPtrSize clears", -108, [] { MemGetPtrSize(nullptr); }, 0},
        {"MemSetPtrSize clears", -108, [] { MemSetPtrSize(nullptr, 0); }, 0},
        {"MemNewHandle clears on success", -108,
         [] {
             Handle handle = MemNewHandle(4);
             EXPECT_NE(handle, nullptr);
             const int16_t after = MemError();
             MemDisposeHandle(handle);
             SetError(after);
         },
         0},
        {"MemNewHandle failing sets -108", 0,
         [&] {
             // Here the word does report the failure, unlike with MemNewPtr, so after a handle
             // operation it can be used to tell the outcome.
             failNext();
             EXPECT_EQ(MemNewHandle(4), nullptr);
         },
         -108},
        {"MemNewHandleClear of 0 clears", -108,
         [] {
             Handle handle = MemNewHandleClear(0);
             EXPECT_NE(handle, nullptr);
             const int16_t after = MemError();
             MemDisposeHandle(handle);
             SetError(after);
         },
         0},
        {"MemNewHandleClear failing sets -108", 0,
         [&] {
             failNext();
             EXPECT_EQ(MemNewHandleClear(4), nullptr);
         },
         -108},
        {"MemDisposeHandle of null clears", -108, [] { MemDisposeHandle(nullptr); }, 0},
        {"MemGetHandleSize of null clears", -108, [] { EXPECT_EQ(MemGetHandleSize(nullptr), 0); }, 0},
        {"MemSetHandleSize of null clears", -108, [] { MemSetHandleSize(nullptr, 8); }, 0},
        {"MemSetHandleSize failing sets -108", 0,
         [&] {
             Handle handle = HandleWith("ab");
             failNext();
             MemSetHandleSize(handle, 8);
             const int16_t after = MemError();
             MemDisposeHandle(handle);
             SetError(after);
         },
         -108},
        {"MemAppendBytes of a null handle keeps -108", -108,
         [] { EXPECT_EQ(MemAppendBytes("x", nullptr, 1), MemoryErrorNullHandle); }, -108},
        {"MemAppendBytes of a null handle keeps 0", 0,
         [] { EXPECT_EQ(MemAppendBytes("x", nullptr, 1), MemoryErrorNullHandle); }, 0},
        {"CopyBytesToHandle of 0 bytes clears", -108, [] { CopyBytesToHandle(nullptr, nullptr, 0); }, 0},
        {"CopyHandleBytes of 0 bytes clears", -108, [] { CopyHandleBytes(nullptr, nullptr, 0); }, 0},
        {"MemClearError clears", -108, [] { MemClearError(); }, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const int64_t live = LiveBlocks();
        SetError(c.preset);
        c.run();
        EXPECT_EQ(MemError(), c.want);
        // A row may have armed a fault, so it is cleared before the next row starts. The live
        // count is then compared for the failing rows too: a refused allocation must not leave a
        // block behind.
        Faults().Clear();
        EXPECT_EQ(LiveBlocks(), live);
    }
}

// ---- Handles ----

TEST_F(MemoryLayerTest, SetHandleSizeKeepsTheSmallerSizeOfBytes)
{
    struct Case {
        const char* why;
        std::string_view before;
        uint32_t size;
        std::string_view kept;  // the first bytes after the resize
    };
    const Case kCases[] = {
        {"10 to 4 keeps the first 4", "0123456789", 4, "0123"},
        {"4 to 10 keeps all 4", "wxyz", 10, "wxyz"},
        {"same size", "abcdef", 6, "abcdef"},
        {"to nothing", "abc", 0, ""},
        {"from nothing", "", 3, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Handle handle = HandleWith(c.before);
        ASSERT_NE(handle, nullptr);
        // Counted with the handle already made. If a resize moves the bytes to a new data block,
        // the old one has to go, so the handle still stands for two blocks, its data and its
        // master.
        const int64_t live = LiveBlocks();
        MemSetHandleSize(handle, c.size);
        EXPECT_EQ(MemError(), 0);
        EXPECT_EQ(MemGetHandleSize(handle), static_cast<int32_t>(c.size));
        EXPECT_EQ(std::string_view(*handle, c.kept.size()), c.kept);
        // The added bytes are the caller's to write (the sanitizer build sees a write past the end).
        if (c.size > c.kept.size()) std::memset(*handle + c.kept.size(), 0x7F, c.size - c.kept.size());
        EXPECT_EQ(LiveBlocks(), live) << "the old data block was freed";
        MemDisposeHandle(handle);
    }
}

TEST_F(MemoryLayerTest, SetHandleSizeFailingKeepsTheOldData)
{
    Handle handle = HandleWith("keep me");
    ASSERT_NE(handle, nullptr);
    // Keeps the address of the data block. After the failed resize the master must point to that
    // very block, not to another one with equal bytes, so an address taken from *handle still
    // holds when growing fails.
    Ptr data = *handle;
    Faults().FailAllocation(1, false);
    MemSetHandleSize(handle, 100);
    EXPECT_EQ(MemError(), MemoryErrorOutOfMemory);
    EXPECT_EQ(*handle, data);
    EXPECT_EQ(Bytes(handle), "keep me");
    MemDisposeHandle(handle);
}

TEST_F(MemoryLayerTest, ClearHandleIsZeroFilled)
{
    Ptr dirty = MemNewPtr(300);
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xC3, 300);
    MemDisposePtr(dirty);
    Handle handle = MemNewHandleClear(300);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(MemGetHandleSize(handle), 300);
    EXPECT_TRUE(AllZero(*handle, 300));
    MemDisposeHandle(handle);

    // A negative size asks for more than any block can hold.
    const int64_t live = LiveBlocks();
    EXPECT_EQ(MemNewHandleClear(-1), nullptr);
    EXPECT_EQ(MemError(), MemoryErrorOutOfMemory);
    EXPECT_EQ(LiveBlocks(), live);
}

TEST_F(MemoryLayerTest, HandleWhoseMasterCannotBeMadeFreesItsDataBlock)
{
    // Allocation 1 is the data block, allocation 2 the master.
    const int64_t live = LiveBlocks();
    // The count includes requests that are refused: the data block that was made and the master
    // that was not add 2. The live count alone could not show this order, since it ends where it
    // began.
    const int64_t made = Faults().GetAllocationCount();
    Faults().FailAllocation(2, false);
    EXPECT_EQ(MemNewHandle(16), nullptr);
    EXPECT_TRUE(Faults().HasFired());
    EXPECT_EQ(Faults().GetAllocationCount(), made + 2) << "the master was asked for after the data block";
    EXPECT_EQ(LiveBlocks(), live) << "the data block was freed again";
    EXPECT_EQ(MemError(), MemoryErrorOutOfMemory);
}

TEST_F(MemoryLayerTest, DuplicateHandleCopiesIntoANewHandleOrKeepsTheVariable)
{
    struct Case {
        const char* why;
        int failAt;  // 0: no fault
        int16_t want;
    };
    const Case kCases[] = {
        {"copied", 0, 0},
        {"the new data block cannot be made", 1, MemoryErrorOutOfMemory},
        {"the new master cannot be made", 2, MemoryErrorOutOfMemory},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The zero byte inside and the explicit length of 6 show that the copy goes by the size of
        // the handle. A copy that stopped at the zero byte would hold only dup.
        Handle original = HandleWith(std::string_view("dup\0me", 6));
        ASSERT_NE(original, nullptr);
        const int64_t live = LiveBlocks();
        // MemDuplicateHandle takes the address of the variable and, on success, replaces the
        // handle in it. The old handle is not freed, so it must be held somewhere else, here in
        // original, or it could no longer be disposed of.
        Handle variable = original;
        if (c.failAt) Faults().FailAllocation(c.failAt, false);
        EXPECT_EQ(MemDuplicateHandle(&variable), c.want);
        EXPECT_EQ(MemError(), c.want);
        EXPECT_EQ(Bytes(original), std::string("dup\0me", 6)) << "the old handle is not changed";
        if (c.want == 0) {
            ASSERT_NE(variable, original);
            EXPECT_NE(*variable, *original);
            EXPECT_EQ(Bytes(variable), std::string("dup\0me", 6));
            // A copy owns two blocks, data and master. The failing rows expect none, which in the
            // row with the refused master means that the finished data block was freed again.
            EXPECT_EQ(LiveBlocks(), live + 2);
            MemDisposeHandle(variable);
        } else {
            EXPECT_EQ(variable, original);
            EXPECT_EQ(LiveBlocks(), live);
        }
        MemDisposeHandle(original);
        Faults().Clear();
    }
}

TEST_F(MemoryLayerTest, DuplicateOfNoHandleAnswersNullHandle)
{
    Handle none = nullptr;
    SetError(MemoryErrorOutOfMemory);
    EXPECT_EQ(MemDuplicateHandle(&none), MemoryErrorNullHandle);
    EXPECT_EQ(none, nullptr);
    // A variable that holds null and no variable at all get the same answer, so a caller cannot
    // tell the two apart by it.
    EXPECT_EQ(MemDuplicateHandle(nullptr), MemoryErrorNullHandle);
    EXPECT_EQ(MemError(), MemoryErrorOutOfMemory) << "-109 is only returned";
}

TEST_F(MemoryLayerTest, AppendBytesGrowsTheHandle)
{
    struct Case {
        const char* why;
        std::string_view before;
        const char* bytes;  // null: grow only
        int32_t count;
        int failAt;  // 0: no fault
        int16_t want;
        int16_t errorAfter;
        std::string_view prefix;  // the handle's first bytes afterwards
        int32_t sizeAfter;
    };
    // In the first row 2 old bytes and 3 new ones make 5, with abc starting at offset 2. With null
    // bytes and a count of 4 the size goes from 2 to 6 and only xy is compared, as the added bytes
    // have no set content. The last row keeps its size of 3, where adding -2 would have left 1.
    const Case kCases[] = {
        {"appended behind the old end", "xy", "abc", 3, 0, 0, 0, "xyabc", 5},
        {"to an empty handle", "", "abc", 3, 0, 0, 0, "abc", 3},
        {"nothing to append", "xy", "abc", 0, 0, 0, 0, "xy", 2},
        {"no bytes: the handle only grows", "xy", nullptr, 4, 0, 0, 0, "xy", 6},
        {"the new block cannot be made", "xy", "abc", 3, 1, -108, -108, "xy", 2},
        // Without bytes the answer is 0 even when growing failed; the error word still says -108.
        {"no bytes and the new block cannot be made", "xy", nullptr, 3, 1, 0, -108, "xy", 2},
        {"a negative count takes nothing away", "xyz", "abc", -2, 0, 0, 0, "xyz", 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Handle handle = HandleWith(c.before);
        ASSERT_NE(handle, nullptr);
        const int64_t live = LiveBlocks();
        if (c.failAt) Faults().FailAllocation(c.failAt, false);
        EXPECT_EQ(MemAppendBytes(c.bytes, handle, c.count), c.want);
        EXPECT_EQ(MemError(), c.errorAfter);
        EXPECT_EQ(MemGetHandleSize(handle), c.sizeAfter);
        EXPECT_EQ(std::string_view(*handle, c.prefix.size()), c.prefix);
        // Growing replaces one data block by another and a refused growth changes nothing, so the
        // number of blocks is the same in each row.
        EXPECT_EQ(LiveBlocks(), live);
        Faults().Clear();
        MemDisposeHandle(handle);
    }
}

TEST_F(MemoryLayerTest, AppendBytesToNoDataAnswersNullHandle)
{
    SetError(MemoryErrorOutOfMemory);
    EXPECT_EQ(MemAppendBytes("abc", nullptr, 3), MemoryErrorNullHandle);
    EXPECT_EQ(MemAppendBytes(nullptr, nullptr, 3), MemoryErrorNullHandle);
    EXPECT_EQ(MemError(), MemoryErrorOutOfMemory) << "the error word is not changed";

    // A master that holds no data block has no end to append to.
    char* noData = nullptr;
    // noData lies on the test's stack and its address serves as the handle. The live count covers
    // the case that a block is made and then not stored, and the handle is not disposed of, since
    // its master is no allocated block.
    const int64_t live = LiveBlocks();
    SetError(0);
    EXPECT_EQ(MemAppendBytes("abc", &noData, 3), MemoryErrorNullHandle);
    EXPECT_EQ(noData, nullptr);
    EXPECT_EQ(MemError(), 0);
    EXPECT_EQ(LiveBlocks(), live);
}

TEST_F(MemoryLayerTest, CopiesBytesToTheStartOfHandles)
{
    Handle target = HandleWith("--------");
    Handle source = HandleWith("ABCDEF");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(source, nullptr);
    struct Case {
        const char* why;
        std::function<void()> copy;
        std::string_view want;
    };
    // The rows share one target and build on each other, so their order counts: xyz written over
    // eight dashes leaves xyz-----, and four bytes of the source then turn that into ABCD----. The
    // bytes behind the copied ones stay, and the size of the target does not change.
    const Case kCases[] = {
        {"nothing for 0 bytes", [&] { CopyBytesToHandle(target, "xyz", 0); }, "--------"},
        {"three bytes to the start", [&] { CopyBytesToHandle(target, "xyz", 3); }, "xyz-----"},
        {"nothing for 0 handle bytes", [&] { CopyHandleBytes(target, source, 0); }, "xyz-----"},
        {"four bytes from the start of the source", [&] { CopyHandleBytes(target, source, 4); }, "ABCD----"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SetError(MemoryErrorOutOfMemory);
        c.copy();
        EXPECT_EQ(MemError(), 0);
        EXPECT_EQ(Bytes(target), c.want);
    }
    EXPECT_EQ(Bytes(source), "ABCDEF");
    MemDisposeHandle(target);
    MemDisposeHandle(source);
}

TEST_F(MemoryLayerTest, DisposeHandleFreesDataAndMaster)
{
    const int64_t live = LiveBlocks();
    Handle handle = HandleWith("abc");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(LiveBlocks(), live + 2);
    MemDisposeHandle(handle);
    EXPECT_EQ(LiveBlocks(), live);

    // A master holding no data block: only the master is freed.
    Handle empty = HandleWith("abc");
    ASSERT_NE(empty, nullptr);
    // The data block is freed by hand, and the master has to be set to null right after it.
    // Otherwise MemDisposeHandle would free the same data block a second time.
    MemDisposePtr(*empty);
    *empty = nullptr;
    EXPECT_EQ(MemGetHandleSize(empty), 0);
    MemDisposeHandle(empty);
    EXPECT_EQ(LiveBlocks(), live);
}

// ---- Allocation zones ----

TEST_F(MemoryLayerTest, ZoneOf513BlocksUsesASecondChunkUntilThe513thIsFreed)
{
    const int64_t live = LiveBlocks();
    AllocationZone zone = nullptr;
    std::vector<Ptr> blocks;
    for (int i = 0; i < 513; ++i) {
        Ptr block = AllocateInZone(4, &zone);
        ASSERT_NE(block, nullptr);
        blocks.push_back(block);
    }
    // A chunk takes 512 entries and a new chunk goes in front, so the 513th block sits alone in
    // the head and the full chunk follows it.
    EXPECT_EQ(ChunkCounts(zone), (std::vector<int32_t>{1, 512}));
    // A chunk comes from the same allocator as the blocks, so its size can be asked for in the
    // same way: 16 + 8 * 512 = 4112 bytes. The figure holds for 8-byte pointers.
    EXPECT_EQ(MemGetPtrSize(reinterpret_cast<Ptr>(zone)), static_cast<int32_t>(16 + 8 * 512))
        << "a chunk is a pointer block: next, count, 512 pointers";
    EXPECT_EQ(LiveBlocks(), live + 513 + 2);
    AllocationZoneChunk* first = zone->next;

    // blocks[512] is the head's only entry. Freeing it empties the chunk, which is unlinked and
    // freed as well, so two blocks go at once: 515 above the start before the call, 513 after it.
    FreeInZone(blocks[512], &zone);
    EXPECT_EQ(zone, first) << "the first chunk is the head again";
    EXPECT_EQ(ChunkCounts(zone), (std::vector<int32_t>{512}));
    EXPECT_EQ(LiveBlocks(), live + 512 + 1);

    FreeAllInZone(&zone);
    EXPECT_EQ(zone, nullptr);
    EXPECT_EQ(LiveBlocks(), live);
}

TEST_F(MemoryLayerTest, FreeInZoneMovesTheLastEntryIntoTheFreedSlot)
{
    AllocationZone zone = nullptr;
    Ptr a = AllocateInZone(1, &zone);
    Ptr b = AllocateInZone(2, &zone);
    Ptr c = AllocateInZone(3, &zone);
    ASSERT_TRUE(a && b && c);
    const int64_t live = LiveBlocks();
    // a, b and c sit in slots 0, 1 and 2. Freeing a moves c from slot 2 into slot 0 and lowers the
    // count to 2. The used slots stay without a gap, but a slot number does not name the same
    // block for long.
    FreeInZone(a, &zone);
    ASSERT_EQ(ChunkCounts(zone), (std::vector<int32_t>{2}));
    EXPECT_EQ(zone->entries[0], c);
    EXPECT_EQ(zone->entries[1], b);
    EXPECT_EQ(LiveBlocks(), live - 1);
    FreeInZone(c, &zone);
    FreeInZone(b, &zone);
    EXPECT_EQ(zone, nullptr) << "the emptied chunk was unlinked";
    EXPECT_EQ(LiveBlocks(), live - 4) << "three blocks and the chunk were freed";
}

TEST_F(MemoryLayerTest, EmptyingAnOlderChunkUnlinksItBehindTheHead)
{
    AllocationZone zone = nullptr;
    std::vector<Ptr> blocks;
    for (int i = 0; i < 514; ++i) blocks.push_back(AllocateInZone(1, &zone));
    ASSERT_EQ(ChunkCounts(zone), (std::vector<int32_t>{2, 512}));
    AllocationZoneChunk* head = zone;
    // The oldest 512 blocks fill the chunk behind the head. The last of these calls empties it, so
    // the link in the head has to change while the zone variable keeps its value. The two blocks
    // in the head must come through untouched.
    for (int i = 0; i < 512; ++i) FreeInZone(blocks[static_cast<size_t>(i)], &zone);
    EXPECT_EQ(zone, head);
    EXPECT_EQ(ChunkCounts(zone), (std::vector<int32_t>{2}));
    EXPECT_EQ(ZoneEntries(zone), (std::set<Ptr>{blocks[512], blocks[513]}));
    FreeAllInZone(&zone);
}

TEST_F(MemoryLayerTest, FreeInZoneIgnoresWhatTheZoneDoesNotHold)
{
    AllocationZone zone = nullptr;
    Ptr held = AllocateInZone(8, &zone);
    ASSERT_NE(held, nullptr);
    Ptr stranger = MemNewPtr(8);
    ASSERT_NE(stranger, nullptr);
    AllocationZone empty = nullptr;
    const int64_t live = LiveBlocks();
    struct Case {
        const char* why;
        Ptr block;
        AllocationZone* zone;
    };
    // The third row passes a live block together with a zone that does not hold it. Only the given
    // zone is searched, so the block stays alive in its own zone.
    const Case kCases[] = {
        {"a block the zone never held", stranger, &zone},
        {"a null block", nullptr, &zone},
        {"an empty zone", held, &empty},
        {"no zone", held, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        FreeInZone(c.block, c.zone);
        EXPECT_EQ(LiveBlocks(), live);
        EXPECT_EQ(ChunkCounts(zone), (std::vector<int32_t>{1}));
        EXPECT_EQ(zone->entries[0], held);
        EXPECT_EQ(empty, nullptr);
    }
    EXPECT_EQ(MemGetPtrSize(stranger), 8) << "the stranger is still alive";
    // This block belongs to no zone, so FreeAllInZone would not reach it.
    MemDisposePtr(stranger);
    FreeAllInZone(&zone);
}

TEST_F(MemoryLayerTest, FailedZoneAllocationsLeaveTheZoneSound)
{
    const int64_t live = LiveBlocks();
    AllocationZone zone = nullptr;
    // Fills one chunk to its last slot, so that the next call needs two allocations: first the new
    // chunk, then the block. The fault numbers below pick the one or the other.
    for (int i = 0; i < 512; ++i) ASSERT_NE(AllocateInZone(2, &zone), nullptr);
    AllocationZoneChunk* full = zone;

    // The new chunk cannot be made: nothing changes.
    Faults().FailAllocation(1, false);
    EXPECT_EQ(AllocateInZone(2, &zone), nullptr);
    EXPECT_EQ(zone, full);
    EXPECT_EQ(LiveBlocks(), live + 512 + 1);

    // The chunk is made but the block is not: the empty chunk stays in front.
    Faults().FailAllocation(2, false);
    // The new chunk is linked in before the block is asked for and is not taken back when that
    // request fails. A zone can therefore have a head with a count of 0, and code that walks the
    // chunks or takes the last entry has to allow for it.
    EXPECT_EQ(AllocateInZone(2, &zone), nullptr);
    EXPECT_EQ(ChunkCounts(zone), (std::vector<int32_t>{0, 512}));
    EXPECT_EQ(zone->next, full);
    Faults().Clear();

    // The next block goes into that empty chunk rather than a new one.
    Ptr block = AllocateInZone(2, &zone);
    ASSERT_NE(block, nullptr);
    // The head goes from 0 to 1 entries and no third chunk appears, so the chunk left by the
    // failed call is put to use.
    EXPECT_EQ(ChunkCounts(zone), (std::vector<int32_t>{1, 512}));
    FreeInZone(block, &zone);
    EXPECT_EQ(zone, full) << "emptied again, the chunk is unlinked";

    // An empty head chunk is freed by FreeAllInZone, which goes on with the next.
    Faults().FailAllocation(2, false);
    EXPECT_EQ(AllocateInZone(2, &zone), nullptr);
    Faults().Clear();
    ASSERT_EQ(ChunkCounts(zone), (std::vector<int32_t>{0, 512}));
    FreeAllInZone(&zone);
    EXPECT_EQ(zone, nullptr);
    EXPECT_EQ(LiveBlocks(), live);
}

TEST_F(MemoryLayerTest, FreeAllInZoneOfAnEmptyZoneDoesNothing)
{
    AllocationZone zone = nullptr;
    const int64_t live = LiveBlocks();
    FreeAllInZone(&zone);
    // Null is accepted both as the value of the zone and as its address, so clean-up code can call
    // this without a check.
    FreeAllInZone(nullptr);
    EXPECT_EQ(zone, nullptr);
    EXPECT_EQ(LiveBlocks(), live);
}

// ---- Under the fault loop ----

TEST_F(MemoryLayerTest, NewHandleUnderTheFaultLoop)
{
    RunFaultLoop([](Trial& trial) {
        trial.arm();
        Handle handle = MemNewHandleClear(24);
        const bool fired = trial.disarm();
        if (handle) {
            EXPECT_EQ(MemError(), 0);
            EXPECT_EQ(MemGetHandleSize(handle), 24);
            EXPECT_TRUE(AllZero(*handle, 24));
        } else {
            EXPECT_EQ(MemError(), MemoryErrorOutOfMemory);
        }
        // A failed trial passes null here, which MemDisposeHandle accepts, so both outcomes share
        // one clean-up and the live count is compared in each.
        MemDisposeHandle(handle);
        return fired;
    });
}

TEST_F(MemoryLayerTest, SetHandleSizeUnderTheFaultLoop)
{
    // One size shrinks the 8 bytes, the other grows them. RunFaultLoop demands that the first
    // trial fires, so shrinking to 3 has to allocate as well: making a handle smaller can fail
    // just like making it larger.
    for (uint32_t size : {3u, 20u}) {
        SCOPED_TRACE(size);
        RunFaultLoop([size](Trial& trial) {
            Handle handle = HandleWith("ABCDEFGH");
            // No fault is armed yet, so a null handle is an error of the set-up. Answering false
            // stops the loop.
            if (!handle) {
                ADD_FAILURE() << "the handle of the trial";
                return false;
            }
            trial.arm();
            MemSetHandleSize(handle, size);
            const bool fired = trial.disarm();
            // The resize is judged by the error word alone, so the word is read before
            // MemGetHandleSize and Bytes, which can change it.
            if (MemError() == 0) {
                EXPECT_EQ(MemGetHandleSize(handle), static_cast<int32_t>(size));
                // At size 3 the bytes must be ABC. At size 20 the 8 old bytes are compared and the
                // 12 added ones are not.
                EXPECT_EQ(std::string_view(*handle, std::min<size_t>(size, 8)),
                          std::string_view("ABCDEFGH", std::min<size_t>(size, 8)));
            } else {
                EXPECT_EQ(MemError(), MemoryErrorOutOfMemory);
                EXPECT_EQ(Bytes(handle), "ABCDEFGH");
            }
            MemDisposeHandle(handle);
            return fired;
        });
    }
}

TEST_F(MemoryLayerTest, AppendAndDuplicateUnderTheFaultLoop)
{
    RunFaultLoop([](Trial& trial) {
        Handle handle = HandleWith("abc");
        if (!handle) {
            ADD_FAILURE() << "the handle of the trial";
            return false;
        }
        trial.arm();
        // Appending makes one data block, duplicating a data block and a master. With a single
        // failure, N = 1 refuses the append and the copy then holds abc; N = 2 or 3 lets the
        // append give abcdefg and refuses the copy; N = 4 runs clean. With a persistent failure
        // from N = 1 neither succeeds.
        const int16_t appended = MemAppendBytes("defg", handle, 4);
        Handle copy = handle;
        const int16_t duplicated = MemDuplicateHandle(&copy);
        const bool fired = trial.disarm();

        EXPECT_TRUE(appended == 0 || appended == MemoryErrorOutOfMemory) << appended;
        // Both checks below use this text, because the duplicate is made after the append and so
        // has to show whatever the append left in the handle.
        const std::string want = appended == 0 ? "abcdefg" : "abc";
        EXPECT_EQ(Bytes(handle), want);
        EXPECT_TRUE(duplicated == 0 || duplicated == MemoryErrorOutOfMemory) << duplicated;
        if (duplicated == 0) {
            EXPECT_NE(copy, handle);
            EXPECT_EQ(Bytes(copy), want);
            MemDisposeHandle(copy);
        } else {
            EXPECT_EQ(copy, handle);
        }
        MemDisposeHandle(handle);
        return fired;
    });
}

TEST_F(MemoryLayerTest, ZoneUnderTheFaultLoop)
{
    // Enough blocks for a second chunk, single frees in both chunks, more blocks, then all freed at once.
    RunFaultLoop([](Trial& trial) {
        // A clean run makes 540 blocks and 2 chunks, 542 allocations, so each pass goes on until N
        // = 543. A change to the numbers below changes the running time with the square of the
        // count.
        AllocationZone zone = nullptr;
        std::vector<std::pair<Ptr, char>> made;
        trial.arm();
        // Sizes run from 1 to 7 and marks from A to Z. For i = 530 the size is 1 + 530 % 7 = 6 and
        // the mark is K. Neighbouring blocks differ in both, so a write that lands in the wrong
        // block shows in its bytes.
        auto allocate = [&](int i) {
            const int32_t size = 1 + i % 7;
            Ptr block = AllocateInZone(size, &zone);
            // A refused allocation is skipped and the run goes on, so the zone is used further
            // after each kind of failure, including the one that leaves an empty chunk in front.
            if (!block) return;
            const char mark = static_cast<char>('A' + i % 26);
            std::memset(block, mark, static_cast<size_t>(size));
            made.emplace_back(block, mark);
        };
        for (int i = 0; i < 530; ++i) allocate(i);
        // Frees blocks 0, 3, 6 and so on, which lie in both chunks when nothing failed. The
        // pointer is set to null because a later block may get the same address, and the old mark
        // would then be compared with the new block's bytes.
        for (size_t i = 0; i < made.size(); i += 3) {
            FreeInZone(made[i].first, &zone);
            made[i].first = nullptr;
        }
        for (int i = 530; i < 540; ++i) allocate(i);
        const bool fired = trial.disarm();

        // The zone holds exactly the blocks still alive, each with its own bytes.
        std::set<Ptr> alive;
        for (const auto& [block, mark] : made) {
            if (!block) continue;
            alive.insert(block);
            // The size comes from the block itself and is not kept in made. The string comparison
            // then covers the block's full length with its own mark.
            const int32_t size = MemGetPtrSize(block);
            EXPECT_EQ(std::string(block, static_cast<size_t>(size)), std::string(static_cast<size_t>(size), mark));
        }
        // Compares in both directions: a live block that the zone lost and a freed one that it
        // still holds both make the sets differ.
        EXPECT_EQ(ZoneEntries(zone), alive);
        for (int32_t count : ChunkCounts(zone)) EXPECT_LE(count, kAllocationZoneChunkEntries);
        FreeAllInZone(&zone);
        EXPECT_EQ(zone, nullptr);
        return fired;
    });
}

// ---- Byte blocks and system figures ----

TEST_F(MemoryLayerTest, ByteOperations)
{
    struct Case {
        const char* why;
        std::function<void(char*)> run;  // on a buffer holding "abcdefgh"
        std::string_view want;
    };
    // MoveBytes does not behave like memmove. From b to b + 1 with 4 bytes, the a at index 0 goes
    // to index 1, is read from there for index 2, and so on, which gives aaaaafgh. From b + 2 to b
    // the bytes are read before they are overwritten: cdefgh lands at the start and the old gh
    // stays at the end.
    const Case kCases[] = {
        {"CopyBytes takes the destination first", [](char* b) { CopyBytes(b, "XYZ", 3); }, "XYZdefgh"},
        {"CopyBytes of 0", [](char* b) { CopyBytes(b, "XYZ", 0); }, "abcdefgh"},
        {"CopyBytes of a negative count", [](char* b) { CopyBytes(b, "XYZ", -1); }, "abcdefgh"},
        {"MoveBytes takes the source first", [](char* b) { MoveBytes("XYZ", b + 5, 3); }, "abcdeXYZ"},
        {"MoveBytes shifts text towards the start", [](char* b) { MoveBytes(b + 2, b, 6); }, "cdefghgh"},
        // A forward copy towards the end of its own bytes repeats the first byte.
        {"MoveBytes forward copy towards the end", [](char* b) { MoveBytes(b, b + 1, 4); }, "aaaaafgh"},
        {"MoveBytes below 1", [](char* b) { MoveBytes(b + 2, b, 0); }, "abcdefgh"},
        {"FillBytes", [](char* b) { FillBytes(b + 1, '*', 3); }, "a***efgh"},
        {"FillBytes of 0", [](char* b) { FillBytes(b, '*', 0); }, "abcdefgh"},
        {"ZeroBytes", [](char* b) { ZeroBytes(b + 6, 2); }, std::string_view("abcdef\0\0", 8)},
        {"ZeroBytes of 0", [](char* b) { ZeroBytes(b, 0); }, "abcdefgh"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Exactly eight bytes without a terminator, hence the comparison by length. The rows must
        // stay inside these bounds.
        char buffer[8];
        std::memcpy(buffer, "abcdefgh", 8);
        c.run(buffer);
        EXPECT_EQ(std::string_view(buffer, 8), c.want);
    }
}

TEST_F(MemoryLayerTest, AllocationSizeForIgnoresTheGranule)
{
    struct Case {
        int32_t count;
        int32_t granule;
    };
    // Rounding 13 up to a granule of 8 would give 16. The expected answer is 13 for both granules,
    // so the caller gets back the count it passed.
    const Case kCases[] = {{13, 8}, {13, 1}, {0, 8}, {7, 8}, {1 << 20, 8}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(AllocationSizeFor(c.count, c.granule), c.count);
    }
}

TEST(MemoryLayerPhysicalMemoryTest, FreeMemoryIsClampedAt2GiB)
{
    struct Case {
        const char* why;
        uint64_t freeBytes;
        int32_t want;
    };
    // 2 GiB is 2'147'483'648, one more than an int32_t can hold, so from there on the answer stays
    // at 2'147'483'647. The row with 4 GiB and one byte needs the clamp to come before the
    // narrowing, since its low 32 bits alone are 1.
    const Case kCases[] = {
        {"nothing free", 0, 0},
        {"1 GiB", 1ull << 30, 1'073'741'824},
        {"one byte below 2 GiB", (2ull << 30) - 1, 2'147'483'647},
        {"2 GiB", 2ull << 30, 2'147'483'647},
        {"6 GiB", 6ull << 30, 2'147'483'647},
        {"4 GiB and one byte: no wrap to 1", (4ull << 30) + 1, 2'147'483'647},
        {"the largest count", std::numeric_limits<uint64_t>::max(), 2'147'483'647},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ClampAvailablePhysicalMemory(c.freeBytes), c.want);
    }
    EXPECT_GT(GetAvailablePhysicalMemory(), 0) << "the machine running the test has free memory";
}

// ---- Without the service ----

class MemoryLayerWithoutServiceTest : public FoundationFixture<> {
protected:
    // Links the carried plug-in but builds on the plain host fixture and not on
    // SessionMemoryFixture, so a session runs while the layer finds no memory service in it.
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(&CarriedTestPlugIn()); }
};

// Every operation behaves as over an allocator that always fails. The handle is made by hand, since the layer
// cannot make one.
void CheckAlwaysFailingAllocator()
{
    // The data and the master lie on the stack and belong to no allocator. This function calls the
    // dispose operations on them, so it must run only where the service cannot be reached.
    char data[4] = {'a', 'b', 'c', 'd'};
    char* master = data;
    Handle handle = &master;

    MemClearError();
    EXPECT_EQ(MemNewPtr(8), nullptr);
    EXPECT_EQ(MemError(), 0) << "MemNewPtr failing leaves 0";
    EXPECT_EQ(MemNewPtrClear(8), nullptr);
    // The size of a block is not found without the service: four real bytes read as 0, and the
    // resize and the dispose that follow have no effect on them.
    EXPECT_EQ(MemGetPtrSize(data), 0);
    MemSetPtrSize(data, 2);
    MemDisposePtr(data);
    EXPECT_EQ(MemError(), 0);

    EXPECT_EQ(MemNewHandle(8), nullptr);
    EXPECT_EQ(MemError(), MemoryErrorOutOfMemory);
    EXPECT_EQ(MemNewHandleClear(8), nullptr);
    EXPECT_EQ(MemError(), MemoryErrorOutOfMemory);
    EXPECT_EQ(MemGetHandleSize(handle), 0);
    // The operation has no return value to look at, so the outcome is seen in the word and in the
    // master, which must still point to data.
    MemSetHandleSize(handle, 2);
    EXPECT_EQ(MemError(), MemoryErrorOutOfMemory);
    EXPECT_EQ(master, data) << "the handle keeps its data";
    EXPECT_EQ(MemAppendBytes("xy", handle, 2), MemoryErrorOutOfMemory);
    Handle variable = handle;
    EXPECT_EQ(MemDuplicateHandle(&variable), MemoryErrorOutOfMemory);
    EXPECT_EQ(variable, handle);
    MemDisposeHandle(handle);  // frees nothing: the bytes below stay readable
    EXPECT_EQ(std::string_view(data, 4), "abcd");

    AllocationZone zone = nullptr;
    // The chunk is the first thing a new zone needs. It cannot be made, so the zone variable stays
    // null and FreeAllInZone finds nothing to free.
    EXPECT_EQ(AllocateInZone(8, &zone), nullptr);
    EXPECT_EQ(zone, nullptr);
    FreeAllInZone(&zone);
    EXPECT_EQ(zone, nullptr);
}

TEST_F(MemoryLayerWithoutServiceTest, BehavesLikeAnAllocatorThatAlwaysFails)
{
    // Confirms that a session exists, so this test covers the missing service and the next one the
    // missing session. The layer has to give the same answers in both cases.
    ASSERT_NE(GetExecutionContextSession(), nullptr);
    CheckAlwaysFailingAllocator();
}

// Builds on the plain test class, so no host is started, while the foundation state is still reset
// around the test.
class MemoryLayerWithoutSessionTest : public FoundationFixture<::testing::Test> {};

TEST_F(MemoryLayerWithoutSessionTest, BehavesLikeAnAllocatorThatAlwaysFails)
{
    ASSERT_EQ(GetExecutionContextSession(), nullptr) << "no host runs in this test";
    CheckAlwaysFailingAllocator();
}

}  // namespace

}  // namespace MemoryLayerTestFile
