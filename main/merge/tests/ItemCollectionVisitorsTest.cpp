// The item collection visitors over a small document: numbering frames listed once however often the walk
// meets them, script names matched case aside and read only within their entry, threaded frames collected and
// unmarked.
#include "main/merge/ItemCollectionVisitors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/pageitems/DocumentItemWalk.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace ItemCollectionVisitorsTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

class ItemCollectionVisitorsTest : public MainDocumentTest {
protected:
    static void Put(const UIDRef& item, const char* key, const std::string& bytes)
    {
        ASSERT_EQ(SetFrameTagDataEntry(item, kMainPageItemKind, FrameTagKey(key), Block(bytes),
                                       static_cast<int32_t>(bytes.size()), ProductMode::kMerge),
                  1);
    }
    static int32_t Walk(const DocumentBuilder& b, IFrameCallback& visitor)
    {
        DocumentItemWalkArguments arguments;
        arguments.visitor = &visitor;
        arguments.lastPage = 100;
        arguments.masterMode = WalkMasterMode::kAllPages;
        return VisitDocumentItems(b.Document(), arguments);
    }
    static std::vector<UID> Sorted(const UIDList& list)
    {
        std::vector<UID> uids = list.UIDs();
        std::sort(uids.begin(), uids.end());
        return uids;
    }
    static std::vector<UID> Sorted(std::vector<UID> uids)
    {
        std::sort(uids.begin(), uids.end());
        return uids;
    }
    // A 'rozJ' entry: the version big-endian, then the name with its length byte (given apart, so that a test
    // can make it claim more than the entry holds).
    static std::string NameEntry(uint32_t version, uint8_t lengthByte, const std::string& name)
    {
        std::string bytes;
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((version >> shift) & 0xFF));
        bytes.push_back(static_cast<char>(lengthByte));
        return bytes + name;
    }
    static std::string NameEntry(uint32_t version, const std::string& name)
    { return NameEntry(version, static_cast<uint8_t>(name.size()), name); }
};

TEST_F(ItemCollectionVisitorsTest, NumberingFramesAreListedOnce)
{
    DocumentBuilder b;
    const UIDRef box = b.Frame(b.Page(0), {36, 36, 100, 100}, FrameType::kTextFrame);
    const UIDRef plain = b.Frame(b.Page(0), {120, 36, 200, 100}, FrameType::kTextFrame);
    const UIDRef inGroup = b.Frame(b.Page(0), {36, 120, 100, 200}, FrameType::kTextFrame);
    const UIDRef other = b.Frame(b.Page(0), {120, 120, 200, 200});
    (void)b.Group({inGroup, other});
    const UIDRef onMaster = b.Frame(b.MasterPage(0, 0), {36, 300, 100, 360}, FrameType::kTextFrame);
    const int32_t kind = 0;
    for (const UIDRef& item : {box, inGroup, onMaster})
        Put(item, "rozG", std::string(reinterpret_cast<const char*>(&kind), sizeof kind));
    Put(plain, "rozJ", NameEntry(1, "box"));  // another mark is not a numbering frame

    UIDList list(b.DB());
    list.Append(box.GetUID());  // already listed by the caller: stays once
    ORVSNameBoxCallback visitor(false, &list, "");
    EXPECT_EQ(Walk(b, visitor), 0);
    EXPECT_EQ(Walk(b, visitor), 0);  // met a second time
    EXPECT_EQ(Sorted(list), Sorted({box.GetUID(), inGroup.GetUID(), onMaster.GetUID()}));
    EXPECT_EQ(visitor.GetResult(), 0);

    // Without a list the walk runs and nothing is collected; an empty item is skipped.
    ORVSNameBoxCallback withoutList(false, nullptr, "");
    EXPECT_EQ(Walk(b, withoutList), 0);
    UIDRef empty;
    EXPECT_EQ(visitor.VisitItem(empty, nullptr), 0);
    EXPECT_EQ(list.Length(), 3);
}

TEST_F(ItemCollectionVisitorsTest, NamedObjectsMatchWholeNamesCaseAsideWithinTheEntry)
{
    struct Case {
        const char* what;
        std::string entry;
        bool found;
    };
    const Case kCases[] = {
        {"same name", NameEntry(1, "Logo"), true},
        {"upper case", NameEntry(1, "LOGO"), true},
        {"lower case", NameEntry(1, "logo"), true},
        {"longer name", NameEntry(1, "Logos"), false},
        {"shorter name", NameEntry(1, "Log"), false},
        {"empty name", NameEntry(1, ""), false},
        {"version 2", NameEntry(2, "Logo"), false},
        {"version 0", NameEntry(0, "Logo"), false},
        {"version little-endian", NameEntry(0x01000000, "Logo"), false},
        // The length byte claims more than the entry holds: the bytes past its end are not read as name.
        {"name past the entry", NameEntry(1, 8, "Logo"), false},
        {"length byte only", NameEntry(1, 4, ""), false},
        {"name cut short", NameEntry(1, 4, "Log"), false},
        {"version only", std::string("\0\0\0\1", 4), false},
        {"short entry", std::string("\0\0", 2), false},
        // Bytes after the name are not part of it.
        {"trailing bytes", NameEntry(1, 4, "LogoXYZ"), true},
    };
    DocumentBuilder b;
    std::vector<UIDRef> items;
    std::vector<UID> expected;
    double top = 36;
    for (const Case& c : kCases) {
        const UIDRef item = b.Frame(b.Page(0), {36, top, 80, top + 10});
        top += 12;
        Put(item, "rozJ", c.entry);
        items.push_back(item);
        if (c.found) expected.push_back(item.GetUID());
    }
    const UIDRef unnamed = b.Frame(b.Page(0), {200, 36, 260, 80});
    (void)unnamed;

    UIDList list(b.DB());
    const uint8_t name[] = "\x04Logo";
    ORVSNamedObjectCallback visitor(false, name, &list, "");
    EXPECT_EQ(Walk(b, visitor), 0);
    EXPECT_EQ(Walk(b, visitor), 0);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(list.Contains(items[i].GetUID()), kCases[i].found) << kCases[i].what;
    EXPECT_EQ(Sorted(list), Sorted(expected));
}

TEST_F(ItemCollectionVisitorsTest, ThreadedFramesAreCollectedAndUnmarkedWhenAsked)
{
    for (const int16_t remove : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(remove);
        DocumentBuilder b;
        const UIDRef first = b.Frame(b.Page(0), {36, 36, 100, 100}, FrameType::kTextFrame);
        const UIDRef second = b.Frame(b.Page(0), {120, 36, 200, 100}, FrameType::kTextFrame);
        const UIDRef loose = b.Frame(b.Page(0), {36, 120, 100, 200}, FrameType::kTextFrame);
        const std::string key1("\1\0\0\0\0\0\0\0", 8), key2("\1\0\0\0\1\0\0\0", 8);
        Put(first, "rozK", key1);
        Put(second, "rozK", key2);
        Put(loose, "rozG", std::string(4, '\0'));

        UIDList list(b.DB());
        ORVSThreadedTextFramesCallback visitor(&list, remove, false, "");
        EXPECT_EQ(Walk(b, visitor), 0);
        EXPECT_EQ(Sorted(list), Sorted({first.GetUID(), second.GetUID()}));
        EXPECT_EQ(Entry(first, kMainPageItemKind, "rozK"), remove ? "-" : key1);
        EXPECT_EQ(Entry(second, kMainPageItemKind, "rozK"), remove ? "-" : key2);
        EXPECT_EQ(Entry(loose, kMainPageItemKind, "rozG"), std::string(4, '\0'));
    }
}

}  // namespace

}  // namespace ItemCollectionVisitorsTestFile
