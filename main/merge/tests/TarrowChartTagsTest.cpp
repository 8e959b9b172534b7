// Chart tags: the stored record read within its entry whatever the entry's size, the finder that lists and
// untags the frames of one name, and the sort into the numbered and the positioned lists.
#include "main/merge/TarrowChartTags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/pageitems/DocumentItemWalk.h"
#include "main/document/DocumentWalk.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace TarrowChartTagsTestFile {

namespace {

// Builds a record whose name is length-prefixed: the count goes into name[0] and the characters
// follow from name[1], without a terminating null. The length byte holds at most 255, so a
// caller's name must be no longer than that.
ChartTagRecord Record(const std::string& name, int32_t position = 0)
{
    ChartTagRecord record;
    record.kind = 1;
    record.presence = 0;
    record.name[0] = static_cast<uint8_t>(name.size());
    std::memcpy(record.name + 1, name.data(), name.size());
    record.position = position;
    return record;
}

// Reads as many characters as the length byte says, so bytes left behind the name do not show in a
// comparison.
std::string Name(const ChartTagRecord& record)
{
    return std::string(reinterpret_cast<const char*>(record.name + 1), record.name[0]);
}

class TarrowChartTagsTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        // The lists are one shared object that the sort fills; without clearing them here, the
        // tags of an earlier test would still stand in Numbered and Positioned.
        GetTarrowChartTagLists().Clear();
    }
    // Stores a fresh block holding the record as the item's chart tag entry. The assertions leave
    // only this function when they fail, so the calling test goes on with an untagged frame.
    static void Tag(const UIDRef& item, const std::string& name)
    {
        Ptr block = nullptr;
        ASSERT_EQ(CopyChartTagRecord(Record(name), &block, 0), 0);
        // Success is 1 here, while CopyChartTagRecord above answers 0 for it.
        ASSERT_EQ(SetFrameTagDataEntry(item, kMainPageItemKind, kChartTagEntry, block, kChartTagRecordSize,
                                       ProductMode::kMerge),
                  1);
    }
    // The last page of 100 lies far beyond the two pages the tests use, so the whole document is
    // walked. The walk's own result is dropped; callers look at the visitor's status or at what it
    // collected.
    static void Walk(const DocumentBuilder& b, IFrameCallback& visitor)
    {
        DocumentItemWalkArguments arguments;
        arguments.visitor = &visitor;
        arguments.lastPage = 100;
        (void)VisitDocumentItems(b.Document(), arguments);
    }
    static std::vector<std::pair<int32_t, int32_t>> Numbered()
    {
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (const NumberedChartTag& tag : GetTarrowChartTagLists().numbered) pairs.emplace_back(tag.pageIndex, tag.number);
        return pairs;
    }
    static std::vector<UID> Positioned()
    {
        std::vector<UID> uids;
        for (const UIDRef& item : GetTarrowChartTagLists().positioned) uids.push_back(item.GetUID());
        return uids;
    }
    // The sort is told which data entry to read before it walks. Its results do not come back
    // through the visitor but land in the shared lists, where Numbered and Positioned pick them
    // up.
    static void Sort(const DocumentBuilder& b)
    {
        ORVSTarrowSortFrameCallback sort(0, 0, "");
        sort.SetDataKey(kChartTagEntry);
        Walk(b, sort);
        EXPECT_EQ(sort.WalkStatus(), 0);
    }
};

TEST(ChartTagRecordTest, StoredLayoutIsLittleEndianWithTheNameAtEight)
{
    uint8_t bytes[kChartTagRecordSize];
    EncodeChartTagRecord(Record("Q3", 2), bytes);
    const uint8_t head[] = {1, 0, 0, 0, 0, 0, 0, 0, 2, 'Q', '3', 0};
    EXPECT_EQ(std::memcmp(bytes, head, sizeof head), 0);
    const uint8_t tail[] = {2, 0, 0, 0};
    // The name's length byte sits at offset 8 and the position at 264, which leaves 256 bytes for
    // the name: one for the length and up to 255 characters.
    EXPECT_EQ(std::memcmp(bytes + 264, tail, sizeof tail), 0);
    const ChartTagRecord back = DecodeChartTagRecord(bytes, kChartTagRecordSize);
    EXPECT_EQ(Name(back), "Q3");
    EXPECT_EQ(back.kind, 1);
    EXPECT_EQ(back.presence, 0);
    EXPECT_EQ(back.position, 2);
}

// A document's entry may be shorter or longer than a record: only the record's bytes are read, and what a short
// entry lacks is zero.
TEST_F(TarrowChartTagsTest, TakingARecordReadsNoFurtherThanTheEntry)
{
    struct Case {
        const char* what;
        uint32_t size;
        int32_t position;
        const char* name;
    };
    // With the length byte at 8 and the first character at 9, a ten-byte entry ends before the
    // second character at 10. An entry of 266 bytes holds the full name and two of the position's
    // four bytes.
    const Case cases[] = {
        {"whole record", kChartTagRecordSize, 3, "77"},
        {"longer entry", kChartTagRecordSize + 40, 3, "77"},
        {"ends inside the name", 10, 0, "7"},
        {"ends before the position", 266, 3, "77"},
    };
    for (const Case& c : cases) {
        uint8_t whole[kChartTagRecordSize];
        // All four bytes of the position are 3, so its low byte is 3 as soon as the entry reaches
        // past offset 264, however many of the other bytes are cut off.
        EncodeChartTagRecord(Record("77", 0x03030303), whole);
        Ptr block = MemNewPtr(c.size);
        std::memset(block, 0x03, c.size);
        std::memcpy(block, whole, std::min<uint32_t>(c.size, kChartTagRecordSize));
        // The target starts with a longer name and another position, so anything the call fails to
        // overwrite can be seen.
        ChartTagRecord record = Record("stale", 9);
        EXPECT_EQ(TakeChartTagRecord(block, 1, &record, 0), 0) << c.what;
        // The length byte says 2; a ten-byte entry holds only the first character, the other reads as zero.
        EXPECT_EQ(record.name[0], 2) << c.what;
        EXPECT_EQ(record.name[1], '7') << c.what;
        EXPECT_EQ(record.name[2], std::string(c.name).size() == 2 ? '7' : 0) << c.what;
        EXPECT_EQ(record.name[3], 0) << c.what << ": the stale name is gone";
        EXPECT_EQ(record.position & 0xFF, c.position) << c.what;
        if (c.size < kChartTagRecordSize) {
            // Two position bytes present and two read as zero give 0x0303 for the 266-byte entry;
            // the ten-byte entry has none of them and gives 0.
            EXPECT_EQ(record.position, c.size <= 264 ? 0 : 0x0303) << c.what;
        }
    }
}

TEST_F(TarrowChartTagsTest, TakingAndCopyingAnswerTheirStatuses)
{
    ChartTagRecord record = Record("keep");
    Ptr block = nullptr;
    ASSERT_EQ(CopyChartTagRecord(Record("new"), &block, 0), 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MemGetPtrSize(block), kChartTagRecordSize);
    EXPECT_EQ(TakeChartTagRecord(block, 0, &record, 5), 5) << "an incoming status is answered";
    // A non-zero incoming status also leaves the target record as it was.
    EXPECT_EQ(Name(record), "keep");
    EXPECT_EQ(TakeChartTagRecord(block, 0, nullptr, 0), 1);
    EXPECT_EQ(TakeChartTagRecord(nullptr, 0, &record, 0), 1);
    EXPECT_EQ(TakeChartTagRecord(block, 1, &record, 0), 0);
    EXPECT_EQ(Name(record), "new");
    Ptr none = nullptr;
    // With a status already set no block is made, so the caller has nothing to release.
    EXPECT_EQ(CopyChartTagRecord(Record("x"), &none, 8), 8);
    EXPECT_EQ(none, nullptr);
}

TEST_F(TarrowChartTagsTest, NumberedTagsAreSortedByPageThenNumberOnceEach)
{
    DocumentBuilder b(DocumentSetup{.pageCount = 2});
    const UIDRef three = b.Frame(b.Page(1), {36, 36, 100, 100});
    const UIDRef one = b.Frame(b.Page(1), {200, 36, 300, 100});
    const UIDRef five = b.Frame(b.Page(0), {36, 36, 100, 100});
    const UIDRef fourA = b.Frame(b.Page(0), {36, 200, 100, 300});
    const UIDRef fourB = b.Frame(b.Page(0), {200, 200, 300, 300});
    const UIDRef letters = b.Frame(b.Page(0), {36, 400, 100, 500});
    Tag(three, "3");
    Tag(one, "1");
    Tag(five, "5");
    Tag(fourA, "4");
    Tag(fourB, "4");
    // A name that is not a number lands in neither list: the numbered list cannot take it, and the
    // positioned list is for tags without a name.
    Tag(letters, "A1");
    Sort(b);
    // Page comes before number, so 4 and 5 of page 0 precede 1 and 3 of page 1. The two frames
    // tagged 4 on page 0 give one entry.
    EXPECT_EQ(Numbered(), (std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {0, 5}, {1, 1}, {1, 3}}));
    EXPECT_TRUE(Positioned().empty()) << "a named tag is never positioned, even when it is not a number";
}

TEST_F(TarrowChartTagsTest, UnnamedTagsAreSortedByPageThenRowThenLeftEdge)
{
    DocumentBuilder b(DocumentSetup{.pageCount = 2});
    // Made in an order that the sort must undo.
    const UIDRef lowLeft = b.Frame(b.Page(0), {10, 300, 50, 340});
    const UIDRef nextPage = b.Frame(b.Page(1), {10, 10, 50, 50});
    const UIDRef rowRight = b.Frame(b.Page(0), {400, 100, 450, 140});
    const UIDRef rowLeft = b.Frame(b.Page(0), {100, 100, 150, 140});
    const UIDRef rowMiddle = b.Frame(b.Page(0), {250, 100, 300, 140});
    const UIDRef untagged = b.Frame(b.Page(0), {10, 10, 50, 50});
    for (const UIDRef& item : {lowLeft, nextPage, rowRight, rowLeft, rowMiddle}) Tag(item, "");
    Sort(b);
    // On page 0 the row at top 100 comes first, ordered by left edges 100, 250 and 400, then the
    // frame at top 300. The frame on page 1 is last although its top is 10, and the untagged frame
    // is missing.
    EXPECT_EQ(Positioned(), (std::vector<UID>{rowLeft.GetUID(), rowMiddle.GetUID(), rowRight.GetUID(),
                                              lowLeft.GetUID(), nextPage.GetUID()}));
    EXPECT_TRUE(Numbered().empty());
    (void)untagged;
}

TEST_F(TarrowChartTagsTest, TheFinderListsEachMatchOnceAndUntagsItWhenAsked)
{
    DocumentBuilder b(DocumentSetup{.pageCount = 2});
    const UIDRef first = b.Frame(b.Page(0), {36, 36, 100, 100});
    const UIDRef second = b.Frame(b.Page(1), {36, 36, 100, 100});
    const UIDRef other = b.Frame(b.Page(0), {200, 36, 300, 100});
    const UIDRef caseApart = b.Frame(b.Page(0), {36, 200, 100, 300});
    Tag(first, "Sales");
    Tag(second, "Sales");
    Tag(other, "Costs");
    Tag(caseApart, "sales");
    // The finder takes the name length-prefixed as in the record: 5, then the characters. The
    // comparison is exact, so the frame tagged with a lower-case s does not match.
    const uint8_t name[] = {5, 'S', 'a', 'l', 'e', 's'};

    EXPECT_EQ(FindTarrowChartTagFrames(b.Document(), name, -1, -1, kWalkDocumentPages), 2);
    // The page range counts from 0: 1 to 1 is the second page alone, while -1 and -1 in the call
    // above take in both pages.
    EXPECT_EQ(FindTarrowChartTagFrames(b.Document(), name, 1, 1, kWalkDocumentPages), 1);
    EXPECT_EQ(FindTarrowChartTagFrames(UIDRef(), name, -1, -1, kWalkDocumentPages), 0);

    UIDList found(b.DB());
    {
        // Built with 1 as its second argument, the finder removes the tag of each match as well as
        // listing it. The counting calls above left the tags in place, or nothing would be found
        // here.
        ORVSTarrowChartTagFrameCallback finder(name, 1, 0, &found, "");
        Walk(b, finder);
        Walk(b, finder);  // the second walk finds nothing left to untag
    }
    EXPECT_EQ(found.Length(), 2);
    EXPECT_TRUE(found.Contains(first.GetUID()));
    EXPECT_TRUE(found.Contains(second.GetUID()));
    EXPECT_EQ(Entry(first, kMainPageItemKind, "AQMq"), "-");
    EXPECT_EQ(Entry(second, kMainPageItemKind, "AQMq"), "-");
    // Frames whose names differ, even just in case, keep their entries.
    EXPECT_NE(Entry(other, kMainPageItemKind, "AQMq"), "-");
    EXPECT_NE(Entry(caseApart, kMainPageItemKind, "AQMq"), "-");
}

}  // namespace

}  // namespace TarrowChartTagsTestFile
