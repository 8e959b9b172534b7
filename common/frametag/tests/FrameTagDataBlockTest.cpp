// The frame-tag data block: entries put, replaced and removed in the order of their last write, checked byte
// for byte against a model of the layout; blocks whose size does not match their header hold nothing; entries
// that run past the end are not found; a put that runs out of memory keeps the block sound.
#include "common/frametag/FrameTagDataBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "host/om/InterfacePtr.h"
#include "host/testing/HostFixture.h"
#include "host/testing/TestPlugIn.h"
#include "platform/memory/ISessionMemoryService.h"

namespace FrameTagDataBlockTestFile {

namespace {

using Bytes = std::vector<uint8_t>;

class FrameTagDataBlockTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&CarriedTestPlugIn());
    }
    void SetUp() override
    {
        HostFixture::SetUp();
        fFaults = InterfacePtr<ISessionMemoryFaults>(Session(), IID_ISESSIONMEMORYFAULTS);
        ASSERT_TRUE(fFaults);
        fLive = fFaults->GetLiveBlockCount();
    }
    void TearDown() override
    {
        if (fFaults) {
            fFaults->Clear();
            EXPECT_EQ(fFaults->GetLiveBlockCount(), fLive) << "every block of the test was freed";
            fFaults.reset();
        }
        HostFixture::TearDown();
    }

    static Bytes BytesOf(Ptr block)
    {
        if (!block) return {};
        return Bytes(block, block + MemGetPtrSize(block));
    }
    static Ptr BlockOf(const Bytes& bytes)
    {
        Ptr block = MemNewPtr(static_cast<uint32_t>(bytes.size()));
        if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }

    InterfacePtr<ISessionMemoryFaults> fFaults;
    int64_t fLive = 0;
};

void PutU32(Bytes& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// The layout written out by hand: the header, then each entry in order.
Bytes Layout(const std::vector<std::pair<std::string, std::string>>& entries)
{
    Bytes body;
    for (const auto& [key, data] : entries) {
        PutU32(body, static_cast<uint32_t>(data.size()));
        body.insert(body.end(), key.begin(), key.end());
        body.insert(body.end(), data.begin(), data.end());
    }
    Bytes block;
    PutU32(block, static_cast<uint32_t>(body.size()));
    PutU32(block, 1);
    block.insert(block.end(), body.begin(), body.end());
    return block;
}

TEST_F(FrameTagDataBlockTest, EntriesStandInTheOrderOfTheirLastWrite)
{
    Ptr block = nullptr;
    // The first put makes a block of 16 + L bytes.
    ASSERT_EQ(PutFrameTagDataEntry(&block, FrameTagKey("AQMp"), "abc", 3), 1);
    EXPECT_EQ(BytesOf(block), Layout({{"AQMp", "abc"}}));
    EXPECT_EQ(MemGetPtrSize(block), 19);
    ASSERT_EQ(PutFrameTagDataEntry(&block, FrameTagKey("rozJ"), "", 0), 1);
    ASSERT_EQ(PutFrameTagDataEntry(&block, FrameTagKey("AQMp"), "hello", 5), 1);
    EXPECT_EQ(BytesOf(block), Layout({{"rozJ", ""}, {"AQMp", "hello"}}));
    // Keys differ in case: two entries.
    ASSERT_EQ(PutFrameTagDataEntry(&block, FrameTagKey("aqmp"), "x", 1), 1);
    EXPECT_EQ(BytesOf(block), Layout({{"rozJ", ""}, {"AQMp", "hello"}, {"aqmp", "x"}}));

    Ptr copy = nullptr;
    int32_t length = -1;
    ASSERT_EQ(FindFrameTagDataEntry(block, FrameTagKey("AQMp"), &copy, &length), 1);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(std::string(copy, 5), "hello");
    EXPECT_EQ(MemGetPtrSize(copy), 5);
    MemDisposePtr(copy);
    EXPECT_EQ(FindFrameTagDataEntry(block, FrameTagKey("AQMq"), nullptr, &length), 0);

    // Removing shrinks the block; removing the last leaves the bare header.
    for (const char* key : {"AQMp", "rozJ", "aqmp"}) ASSERT_EQ(PutFrameTagDataEntry(&block, FrameTagKey(key), nullptr, 0), 1);
    EXPECT_EQ(BytesOf(block), Layout({}));
    // Removing a key that is not there changes nothing and succeeds.
    EXPECT_EQ(PutFrameTagDataEntry(&block, FrameTagKey("none"), nullptr, 0), 1);
    EXPECT_EQ(BytesOf(block), Layout({}));
    MemDisposePtr(block);
}

TEST_F(FrameTagDataBlockTest, DamagedBlocksHoldNothingAndAreReplacedOnTheNextPut)
{
    const Bytes good = Layout({{"AQMp", "abc"}, {"rozJ", "de"}});
    struct Case {
        const char* why;
        Bytes bytes;
        const char* key;
        bool found;
    };
    Bytes longer = good;
    longer.push_back(0);
    Bytes shorter(good.begin(), good.end() - 1);
    Bytes overrun = good;
    overrun[8 + 11 + 3] = 0x7F;  // the second entry's length now reaches past the end of the entries
    Bytes huge = good;
    huge[8] = 0xFF;              // the first entry's length is about 4 GB
    const Case cases[] = {
        {"the block as written", good, "rozJ", true},
        {"one byte more than its header says", longer, "AQMp", false},
        {"one byte less than its header says", shorter, "AQMp", false},
        {"an entry that reaches past the end", overrun, "rozJ", false},
        {"the entry before it is still found", overrun, "AQMp", true},
        {"a length that wraps the walk", huge, "rozJ", false},
        {"too short for a header", Bytes{0, 0, 0}, "AQMp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Ptr block = BlockOf(c.bytes);
        int32_t length = -1;
        EXPECT_EQ(FindFrameTagDataEntry(block, FrameTagKey(c.key), nullptr, &length), c.found ? 1 : 0);
        if (!c.found) {
            EXPECT_EQ(length, -1);
        }
        MemDisposePtr(block);
    }
    // A block whose size does not match is dropped by the next put, which starts a fresh one.
    Ptr block = BlockOf(longer);
    ASSERT_EQ(PutFrameTagDataEntry(&block, FrameTagKey("new1"), "z", 1), 1);
    EXPECT_EQ(BytesOf(block), Layout({{"new1", "z"}}));
    MemDisposePtr(block);
    // A block with an entry that reaches past its end keeps the whole entries before it, and the new entry
    // can be found (appended after the damage, it never could).
    block = BlockOf(overrun);
    ASSERT_EQ(PutFrameTagDataEntry(&block, FrameTagKey("new1"), "z", 1), 1);
    EXPECT_EQ(BytesOf(block), Layout({{"AQMp", "abc"}, {"new1", "z"}}));
    EXPECT_EQ(FindFrameTagDataEntry(block, FrameTagKey("new1"), nullptr, nullptr), 1);
    MemDisposePtr(block);
    // A key held twice goes twice, so that the new entry is the one found (from the block fuzz target).
    block = BlockOf(Layout({{"AQMp", "old"}, {"rozJ", "de"}, {"AQMp", "older"}}));
    ASSERT_EQ(PutFrameTagDataEntry(&block, FrameTagKey("AQMp"), "new", 3), 1);
    EXPECT_EQ(BytesOf(block), Layout({{"rozJ", "de"}, {"AQMp", "new"}}));
    MemDisposePtr(block);
}

TEST_F(FrameTagDataBlockTest, PutsAgreeWithAModelOfTheLayout)
{
    const char* const kKeys[] = {"AQMp", "AQMq", "rozG", "rozH", "rozJ", "aqmp"};
    std::mt19937 random(20260101);  // a fixed seed: the same walk every run
    std::vector<std::pair<std::string, std::string>> model;
    Ptr block = nullptr;
    for (int step = 0; step < 2000; ++step) {
        const std::string key = kKeys[random() % 6];
        const bool remove = random() % 4 == 0;
        std::string data(random() % 40, '\0');
        for (char& c : data) c = static_cast<char>(random());
        std::erase_if(model, [&](const auto& entry) { return entry.first == key; });
        if (!remove) model.emplace_back(key, data);
        ASSERT_EQ(PutFrameTagDataEntry(&block, FrameTagKey(key),
                                       remove ? nullptr : data.data(), static_cast<int32_t>(data.size())),
                  1);
        ASSERT_EQ(BytesOf(block), Layout(model)) << "step " << step;
    }
    MemDisposePtr(block);
}

TEST_F(FrameTagDataBlockTest, APutWithoutMemoryKeepsTheOldEntriesWithoutTheRemovedOne)
{
    Ptr block = nullptr;
    ASSERT_EQ(PutFrameTagDataEntry(&block, FrameTagKey("AQMp"), "abc", 3), 1);
    ASSERT_EQ(PutFrameTagDataEntry(&block, FrameTagKey("rozJ"), "de", 2), 1);
    fFaults->FailAllocation(1, false);
    EXPECT_EQ(PutFrameTagDataEntry(&block, FrameTagKey("AQMp"), "longer", 6), 0);
    EXPECT_TRUE(fFaults->HasFired());
    fFaults->Clear();
    EXPECT_EQ(BytesOf(block), Layout({{"rozJ", "de"}}));
    // A find whose copy cannot be made answers 0.
    fFaults->FailAllocation(1, false);
    Ptr copy = nullptr;
    EXPECT_EQ(FindFrameTagDataEntry(block, FrameTagKey("rozJ"), &copy, nullptr), 0);
    EXPECT_EQ(copy, nullptr);
    fFaults->Clear();
    MemDisposePtr(block);
    // Without memory for the first header there is no block at all.
    Ptr none = nullptr;
    fFaults->FailAllocation(1, false);
    EXPECT_EQ(PutFrameTagDataEntry(&none, FrameTagKey("AQMp"), "abc", 3), 0);
    EXPECT_EQ(none, nullptr);
}

}  // namespace

}  // namespace FrameTagDataBlockTestFile
