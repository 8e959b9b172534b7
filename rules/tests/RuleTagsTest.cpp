// Rule tags: the stored forms read back (older tags converted, short ones refused), the action codes of a tag's
// set, storing and clearing, the rule-status list with its cursor, and the rule-status pass over a document.
#include <gtest/gtest.h>

#include "rules/RuleTags.h"
#include "rules/RulesStatus.h"
#include "rules/tests/CorvaleFixture.h"
#include "rules/tests/FixtureDocumentSide.h"

namespace RuleTagsTestFile {

namespace {

// Checks how rule tags are read, stored, cleared and reported. Raw bytes, either packed in the
// present form or built in the older one by OldTag, go straight to ConvertRuleTag or are placed in
// FixtureDocumentSide, where the frame and page functions find them. The status list is shared
// state: entries are added, read by index and removed, and the pass over a document fills it,
// hands out its records and clears it again. Names of sets are looked up in the installed
// collection, with MergeModuleStandIn supplying the current definition.
class RuleTagsTest : public CorvaleFixture {};

// Builds a version 1 tag byte by byte, since PackRuleTag writes the present form. The set name has
// its length at 5 and text from 6, the number its length at 261 and text from 262. Nothing is
// checked: a set name over 255 bytes would run into the number.
std::vector<uint8_t> OldTag(std::string_view setName, std::string_view number, int32_t status)
{
    std::vector<uint8_t> bytes(kOldRuleTagSize, 0);
    bytes[0] = 1;
    bytes[4] = 0x5A;
    bytes[5] = static_cast<uint8_t>(setName.size());
    std::memcpy(bytes.data() + 6, setName.data(), setName.size());
    bytes[261] = static_cast<uint8_t>(number.size());
    std::memcpy(bytes.data() + 262, number.data(), number.size());
    // The status is copied in the machine's own byte order, and through memcpy because the offset
    // need not suit an int32_t pointer.
    std::memcpy(bytes.data() + kOldRuleTagStatusOffset, &status, sizeof status);
    return bytes;
}

// Takes the bytes by value, so shortening them leaves the caller's tag whole.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

TEST_F(RuleTagsTest, StoredTagsOfEachVersion)
{
    objectRuleSlugRec current;
    current.flags = 3;
    current.setName.Set("Frames");
    current.numberText.Set("12");
    current.keyText.Set("K-7");
    current.status = 0;
    std::vector<uint8_t> longer = PackRuleTag(current);
    // One byte more than the record needs; the extra byte must be ignored and not make the tag
    // invalid.
    longer.push_back(0xEE);
    std::vector<uint8_t> otherVersion = PackRuleTag(current);
    // Changes the first byte, which carries the version, and leaves the rest of a well-formed tag
    // alone.
    otherVersion[0] = 9;

    struct Case {
        const char* why;
        std::vector<uint8_t> bytes;
        int16_t want;
        std::string setName, number, key;
        int32_t status;
    };
    // An answer of 1 means the bytes are too short for their version. An unknown version answers 0
    // yet leaves the record untouched, so 0 alone does not prove that a tag was read. Version 1
    // has no key text, hence the empty key; its 66 nines are cut to 64.
    const Case kCases[] = {
        {"version 2 is copied", PackRuleTag(current), 0, "Frames", "12", "K-7", 0},
        {"a longer entry gives its first 588 bytes", longer, 0, "Frames", "12", "K-7", 0},
        {"version 1 is converted", OldTag("Pages", "3", 77), 0, "Pages", "3", "", 77},
        {"an old number text is cut to its new field", OldTag("P", std::string(66, '9'), 0), 0, "P", std::string(64, '9'), "", 0},
        {"a version 2 entry shorter than its record", Cut(PackRuleTag(current), 400), 1, "kept", "", "", -1},
        {"a version 1 entry shorter than its record", Cut(OldTag("P", "1", 0), 300), 1, "kept", "", "", -1},
        {"three bytes", {2, 0, 0}, 1, "kept", "", "", -1},
        {"another version leaves the record", otherVersion, 0, "kept", "", "", -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        objectRuleSlugRec tag;
        // Marks the record, so that "kept" together with the initial status of -1 shows a
        // conversion that wrote nothing.
        tag.setName.Set("kept");
        EXPECT_EQ(ConvertRuleTag(c.bytes.data(), c.bytes.size(), tag), c.want);
        EXPECT_EQ(tag.setName.View(), c.setName);
        EXPECT_EQ(tag.numberText.View(), c.number);
        EXPECT_EQ(tag.keyText.View(), c.key);
        EXPECT_EQ(tag.status, c.status);
    }
}

TEST_F(RuleTagsTest, ReadingATagAppendsTheActionCodesOfItsSet)
{
    MergeModuleStandIn merge;
    FixtureDocumentSide document;
    InstallCollection("Mailing", {MakeSet("Frames", {MakeRule({}, {Action(14, "Black"), Action(13)}), DefaultRule({})})});
    document.tags[{RuleTagHolder::kFrame, ItemRef(1)}] = OldTag("Frames", "1", 5);
    objectRuleSlugRec tag;
    // The vector already holds 99, which must survive: the read adds to the caller's list and does
    // not clear it.
    std::vector<int32_t> codes{99};
    ASSERT_EQ(ReadFrameRuleTag(ItemRef(1), tag, &codes), 0);
    EXPECT_EQ(tag.version, kRuleTagVersion);
    // The tag was stored with status 5, so a 0 here is the result of this read and not the stored
    // value.
    EXPECT_EQ(tag.status, 0) << "the old status moved to 584, then the read's own";
    EXPECT_EQ(codes, (std::vector<int32_t>{99, 14, 13})) << "two actions and none, appended";

    EXPECT_EQ(ReadFrameRuleTag(ItemRef(2), tag, &codes), kFrameRuleTagNotFound);
    // A read that finds no tag resets the status, which was 0 from the successful read before.
    EXPECT_EQ(tag.status, -1);
    EXPECT_EQ(ReadPageRuleTag(document.Document(), 1, tag, nullptr), kPageRuleTagNotFound);
    EXPECT_EQ(ReadPageRuleTag(document.Document(), 0, tag, nullptr), kPageRuleTagNotFound) << "pages count from 1";
    // Claims version 2 but has just five bytes, so the conversion refuses it and the caller sees
    // the same answer as for a frame without a tag.
    document.tags[{RuleTagHolder::kFrame, ItemRef(3)}] = {2, 0, 0, 0, 1};
    EXPECT_EQ(ReadFrameRuleTag(ItemRef(3), tag, nullptr), kFrameRuleTagNotFound) << "a damaged tag reads as none";
}

TEST_F(RuleTagsTest, StoringAndClearing)
{
    FixtureDocumentSide document;
    objectRuleSlugRec tag;
    tag.setName.Set("Pages");
    ASSERT_EQ(WritePageRuleTag(document.Document(), 2, tag), 0);
    objectRuleSlugRec read;
    ASSERT_EQ(ReadPageRuleTag(document.Document(), 2, read, nullptr), 0);
    EXPECT_EQ(read.setName.View(), "Pages");
    EXPECT_EQ(ClearPageRuleTag(document.Document(), 2), 0);
    EXPECT_EQ(ReadPageRuleTag(document.Document(), 2, read, nullptr), kPageRuleTagNotFound);
    EXPECT_EQ(ClearPageRuleTag(document.Document(), 2), 0) << "clearing a tag that is not there";

    document.failTagStores = true;
    // The alert has to be announced before the call that raises it, and exactly one is expected
    // for each refused store.
    UI().ExpectAlert("The rule tag could not be stored", 1);
    EXPECT_EQ(WriteFrameRuleTag(ItemRef(1), tag), kRulesRequestRefused);
    // Switched off again so that the next refusal can come from the absent document side alone.
    document.failTagStores = false;
    GetCorvaleState().documentSide = nullptr;
    UI().ExpectAlert("The rule tag could not be stored", 1);
    EXPECT_EQ(WriteFrameRuleTag(ItemRef(1), tag), kRulesRequestRefused) << "without documents nothing is stored";
    // Clearing without a document side succeeds quietly, in contrast to storing, which refuses and
    // alerts.
    EXPECT_EQ(ClearFrameRuleTag(ItemRef(1)), 0);
}

TEST_F(RuleTagsTest, TheStatusListAndItsCursor)
{
    ClearRuleStatusList();
    // With nothing in the list even index 0 is out of reach, and the seek answers 0.
    EXPECT_EQ(SeekRuleStatusEntry(0), 0);
    // Entry i is named "Set" plus i and located at i + 1. Entry 2 alone carries an error status,
    // so that both status texts can be checked.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(AddRuleStatusEntry("Set" + std::to_string(i), RuleSetKind::kFrame, std::to_string(i + 1),
                                     i == 2 ? kRuleSetNotFound : 0, ItemRef(static_cast<uint8_t>(i)), RuleItemRef()),
                  0);
    EXPECT_EQ(CountRuleStatusEntries(), 4);
    std::string name, location, status;
    int32_t kind = 0;
    RuleItemRef item;
    EXPECT_EQ(GetRuleStatusEntry(2, &name, &kind, &location, &status, &item, nullptr), 1);
    EXPECT_EQ(name, "Set2");
    EXPECT_EQ(kind, static_cast<int32_t>(RuleSetKind::kFrame));
    EXPECT_EQ(location, "3");
    EXPECT_EQ(status, "The rule is not defined");
    EXPECT_EQ(item, ItemRef(2));
    // Goes from entry 2 back to entry 0, and passes null for the outputs it does not want.
    EXPECT_EQ(GetRuleStatusEntry(0, &name, nullptr, nullptr, &status, nullptr, nullptr), 1) << "the cursor walks back";
    EXPECT_EQ(status, "OK");
    EXPECT_EQ(GetRuleStatusEntry(4, &name, &kind, &location, &status, &item, nullptr), 0);
    EXPECT_EQ(name, "");
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(status, "") << "an index equal to the count leaves every output empty";
    // Removing entry 0 moves the others down, so "Set1" is found at index 0 afterwards. Indexes
    // remembered from before a removal are no longer valid.
    EXPECT_EQ(RemoveRuleStatusEntry(0), 1);
    EXPECT_EQ(GetRuleStatusEntry(0, &name, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(name, "Set1");
    EXPECT_EQ(RemoveRuleStatusEntry(-1), 0);
    ClearRuleStatusList();
    EXPECT_EQ(CountRuleStatusEntries(), 0);
}

TEST_F(RuleTagsTest, TheRuleStatusPassListsEveryTagFramesFirst)
{
    MergeModuleStandIn merge;
    FixtureDocumentSide document;
    InstallCollection("Mailing", {MakeSet("Frames", {DefaultRule({})})});
    // Page indexes count from 0 and the location text from 1, so index 2 is shown as "3".
    document.FrameAt(1).pageIndex = 2;
    document.FrameAt(2).pageIndex = -1;
    document.FrameAt(2).parentPrefix = "B";
    // This frame has no tag, so it must not appear among the three records.
    document.FrameAt(3).pageIndex = 0;
    objectRuleSlugRec tag;
    tag.setName.Set("Frames");
    document.tags[{RuleTagHolder::kFrame, ItemRef(1)}] = PackRuleTag(tag);
    // The same record can be reused because PackRuleTag has already produced separate bytes for
    // the first frame.
    tag.setName.Set("Missing");
    document.tags[{RuleTagHolder::kFrame, ItemRef(2)}] = PackRuleTag(tag);
    document.tags[{RuleTagHolder::kPage, document.pages[1].ref}] = PackRuleTag(tag);

    std::vector<RuleStatusRecordBytes> records;
    ASSERT_EQ(CollectRuleStatus(document.Document(), &records), 0);
    ASSERT_EQ(records.size(), 3u);
    RuleStatusRecord r[3];
    // The records arrive as plain bytes and are copied into typed ones before their fields are
    // read.
    for (size_t i = 0; i < 3; ++i) std::memcpy(static_cast<void*>(&r[i]), records[i].data(), sizeof r[i]);
    EXPECT_EQ(r[0].setName.View(), "Frames");
    EXPECT_EQ(r[0].kind, static_cast<int32_t>(RuleSetKind::kFrame));
    EXPECT_EQ(r[0].locationText.View(), "3");
    EXPECT_EQ(r[0].statusText.View(), "OK");
    // A frame is identified by its own reference alone; a page record carries its spread as the
    // second one.
    EXPECT_FALSE(r[0].second.IsValid());
    EXPECT_EQ(r[1].locationText.View(), "B") << "a frame on a parent page shows the parent's prefix";
    EXPECT_EQ(r[1].statusText.View(), "The rule is not defined");
    EXPECT_EQ(r[2].kind, static_cast<int32_t>(RuleSetKind::kPage));
    EXPECT_EQ(r[2].locationText.View(), "2");
    EXPECT_EQ(r[2].item, document.pages[1].ref);
    EXPECT_EQ(r[2].second, document.pages[1].spread);
    EXPECT_EQ(CountRuleStatusEntries(), 0) << "the list is cleared at the end";

    // No collection is called "Other", so the pass still lists the tags but reports the set as the
    // thing that is not defined.
    merge.definitionName = "Other";
    records.clear();
    ASSERT_EQ(CollectRuleStatus(document.Document(), &records), 0);
    RuleStatusRecord first;
    std::memcpy(static_cast<void*>(&first), records[0].data(), sizeof first);
    EXPECT_EQ(first.statusText.View(), "The set is not defined");

    document.failWalk = true;
    // Emptied by hand, so the check after the failing walk shows that no partial list is handed
    // out.
    records.clear();
    EXPECT_EQ(CollectRuleStatus(document.Document(), &records), kRulePassFailed);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(CollectRuleStatus(nullptr, &records), kRulesNoDocument);
}

}  // namespace

}  // namespace RuleTagsTestFile
