// The shared memory service's contract, through the two interfaces it adds to the running host's session.
#include "platform/memory/ISessionMemoryService.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "platform/memory/tests/SessionMemoryFixture.h"
#include "platform/memory/SessionMemoryPlugIn.h"

namespace SessionMemoryServiceTestFile {

namespace {

// The service's own plug-in linked in, rather than its library loaded, so that its code is what runs here.
class SessionMemoryServiceTest : public SessionMemoryFixture {
protected:
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(&SessionMemoryPlugIn()); }

    void SetUp() override
    {
        SessionMemoryFixture::SetUp();
        if (HasFatalFailure()) return;
        fService = InterfacePtr<ISessionMemoryService>(Session(), IID_ISESSIONMEMORYSERVICE);
        ASSERT_TRUE(fService) << "the session carries the memory service";
    }

    void TearDown() override
    {
        fService.reset();
        SessionMemoryFixture::TearDown();
    }

    ISessionMemoryService& Service() { return *fService; }

private:
    InterfacePtr<ISessionMemoryService> fService;
};

bool AllBytesAre(const void* block, size_t count, unsigned char value)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] != value) return false;
    }
    return true;
}

TEST_F(SessionMemoryServiceTest, ReportsExactlyTheSizeAskedForInBothForms)
{
    // Sizes that a rounding allocator would report differently: 0, odd counts, one past a power of two.
    const uint32_t kSizes[] = {0, 1, 7, 13, 17, 4097, 65536};
    for (uint32_t size : kSizes) {
        SCOPED_TRACE(size);
        void* plain = Service().Allocate(size);
        void* clear = Service().AllocateClear(size);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(clear, nullptr);
        EXPECT_NE(plain, clear) << "a block of size 0 is still a block of its own";
        EXPECT_EQ(Service().GetSize(plain), static_cast<int32_t>(size));
        EXPECT_EQ(Service().GetSize(clear), static_cast<int32_t>(size));
        // Every byte of the size is the caller's (the sanitizer build sees a write past the end).
        if (size > 0) std::memset(plain, 0x5A, size);
        Service().Free(plain);
        Service().Free(clear);
    }
}

TEST_F(SessionMemoryServiceTest, SecondFormFillsEveryByteWithZero)
{
    // Dirty blocks are freed first, so that the clear form is likely handed back the same bytes.
    const uint32_t kSizes[] = {1, 31, 1000, 70000};
    for (uint32_t size : kSizes) {
        SCOPED_TRACE(size);
        std::vector<void*> dirty;
        for (int i = 0; i < 4; ++i) {
            void* block = Service().Allocate(size);
            ASSERT_NE(block, nullptr);
            std::memset(block, 0xAB, size);
            dirty.push_back(block);
        }
        for (void* block : dirty) Service().Free(block);
        void* clear = Service().AllocateClear(size);
        ASSERT_NE(clear, nullptr);
        EXPECT_TRUE(AllBytesAre(clear, size, 0));
        Service().Free(clear);
    }
}

TEST_F(SessionMemoryServiceTest, ResizesInPlaceWithinTheRoomAndRefusesBeyondIt)
{
    // One block made with 16 bytes, resized step by step; the size reported after each step.
    struct Case {
        const char* why;
        uint32_t size;
        int32_t want;
        int32_t sizeAfter;
    };
    const Case kCases[] = {
        {"shrinking is always possible", 5, 0, 5},
        {"growing back within the room it was made with", 16, 0, 16},
        {"one byte past the room is refused, the size stays", 17, -108, 16},
        {"far past the room is refused too", 1 << 20, -108, 16},
        {"down to nothing", 0, 0, 0},
        {"and up again within the room", 12, 0, 12},
    };
    void* block = Service().Allocate(16);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x11, 16);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Service().ResizeInPlace(block, c.size), c.want);
        EXPECT_EQ(Service().GetSize(block), c.sizeAfter);
    }
    // In place and never cleared: the bytes are still those written before the first resize.
    EXPECT_TRUE(AllBytesAre(block, 12, 0x11));
    const int64_t live = Faults().GetLiveBlockCount();
    Service().Free(block);
    EXPECT_EQ(Faults().GetLiveBlockCount(), live - 1);
}

TEST_F(SessionMemoryServiceTest, ResizeKeepsTheBytesInPlace)
{
    auto* block = static_cast<unsigned char*>(Service().Allocate(8));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 8; ++i) block[i] = static_cast<unsigned char>(i + 1);
    ASSERT_EQ(Service().ResizeInPlace(block, 3), 0);
    ASSERT_EQ(Service().ResizeInPlace(block, 8), 0);
    const unsigned char want[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::memcmp(block, want, 8), 0);
    Service().Free(block);
}

TEST_F(SessionMemoryServiceTest, NullBlockIsAcceptedAndIgnored)
{
    const int64_t live = Faults().GetLiveBlockCount();
    const int64_t made = Faults().GetAllocationCount();
    Service().Free(nullptr);
    EXPECT_EQ(Service().GetSize(nullptr), 0);
    EXPECT_EQ(Service().ResizeInPlace(nullptr, 4), -108);
    EXPECT_EQ(Faults().GetLiveBlockCount(), live);
    EXPECT_EQ(Faults().GetAllocationCount(), made);
}

TEST_F(SessionMemoryServiceTest, RefusesSizesItCouldNotReport)
{
    // GetSize answers a signed 32-bit count: 2,147,483,647 is the largest size a block can have.
    const int64_t live = Faults().GetLiveBlockCount();
    const uint32_t kSizes[] = {0x80000000u, 0xFFFFFFFFu};
    for (uint32_t size : kSizes) {
        SCOPED_TRACE(size);
        EXPECT_EQ(Service().Allocate(size), nullptr);
        EXPECT_EQ(Service().AllocateClear(size), nullptr);
    }
    EXPECT_EQ(Faults().GetLiveBlockCount(), live);
    EXPECT_FALSE(Faults().HasFired()) << "a refusal of the service itself is no injected fault";
}

TEST_F(SessionMemoryServiceTest, InjectedFailuresFireOnTheChosenAllocations)
{
    // Each row arms one fault, then asks for the sizes in order (odd rows through the clear form) and
    // expects the marked ones to fail.
    struct Case {
        const char* why;
        int failAt;           // 0: none
        bool persistent;
        int64_t failAbove;    // -1: none
        std::vector<uint32_t> sizes;
        std::vector<bool> fails;
    };
    const Case kCases[] = {
        {"the next allocation fails once", 1, false, -1, {8, 8, 8}, {true, false, false}},
        {"the third allocation fails once", 3, false, -1, {8, 8, 8, 8}, {false, false, true, false}},
        {"from the second on, persistently", 2, true, -1, {8, 8, 8, 8, 8}, {false, true, true, true, true}},
        {"above a size: the size itself passes", 0, false, 100, {100, 101, 0, 4096, 99}, {false, true, false, true, false}},
        {"above 0: only empty blocks pass", 0, false, 0, {0, 1, 0}, {false, true, false}},
        {"a count and a size together", 2, false, 50, {10, 10, 60, 10}, {false, true, true, false}},
        {"a count of 0 arms nothing", 0, true, -1, {8, 8}, {false, false}},
    };
    int row = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ASSERT_EQ(c.sizes.size(), c.fails.size());
        Faults().Clear();
        if (c.failAt != 0 || c.persistent) Faults().FailAllocation(c.failAt, c.persistent);
        if (c.failAbove >= 0) Faults().FailAbove(static_cast<uint32_t>(c.failAbove));
        const bool anyFails = std::find(c.fails.begin(), c.fails.end(), true) != c.fails.end();
        std::vector<void*> made;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const bool clear = (row + i) % 2 == 1;
            void* block = clear ? Service().AllocateClear(c.sizes[i]) : Service().Allocate(c.sizes[i]);
            EXPECT_EQ(block == nullptr, c.fails[i]);
            if (block) {
                EXPECT_EQ(Service().GetSize(block), static_cast<int32_t>(c.sizes[i]));
                made.push_back(block);
            }
        }
        EXPECT_EQ(Faults().HasFired(), anyFails);
        for (void* block : made) Service().Free(block);
        ++row;
    }
    // Clear ends every fault, persistent ones included.
    Faults().FailAllocation(1, true);
    Faults().FailAbove(0);
    Faults().Clear();
    EXPECT_FALSE(Faults().HasFired());
    void* block = Service().Allocate(64);
    EXPECT_NE(block, nullptr);
    EXPECT_FALSE(Faults().HasFired());
    Service().Free(block);
}

TEST_F(SessionMemoryServiceTest, CountsAllocationsAskedForAndBlocksAlive)
{
    const int64_t made = Faults().GetAllocationCount();
    const int64_t live = Faults().GetLiveBlockCount();
    void* a = Service().Allocate(10);
    void* b = Service().AllocateClear(0);
    Faults().FailAllocation(1, false);
    void* failed = Service().Allocate(10);
    EXPECT_EQ(failed, nullptr);
    // Three asked for (the failed one too), two alive.
    EXPECT_EQ(Faults().GetAllocationCount(), made + 3);
    EXPECT_EQ(Faults().GetLiveBlockCount(), live + 2);
    Service().Free(a);
    EXPECT_EQ(Faults().GetLiveBlockCount(), live + 1);
    Service().Free(b);
    Service().Free(nullptr);
    EXPECT_EQ(Faults().GetLiveBlockCount(), live);
    EXPECT_EQ(Faults().GetAllocationCount(), made + 3) << "freeing asks for nothing";
}

TEST_F(SessionMemoryServiceTest, BlockMadeThroughOneQueryIsFreedThroughAnother)
{
    // Plug-ins each ask the session for the service; every answer reaches the same allocator.
    void* block = nullptr;
    {
        InterfacePtr<ISessionMemoryService> first(GetExecutionContextSession(), IID_ISESSIONMEMORYSERVICE);
        ASSERT_TRUE(first);
        block = first->Allocate(24);
        ASSERT_NE(block, nullptr);
    }
    const int64_t live = Faults().GetLiveBlockCount();
    InterfacePtr<ISessionMemoryService> second(GetExecutionContextSession(), IID_ISESSIONMEMORYSERVICE);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetSize(block), 24);
    second->Free(block);
    EXPECT_EQ(Faults().GetLiveBlockCount(), live - 1);
}

}  // namespace

}  // namespace SessionMemoryServiceTestFile
