// Script names of page items: the record's bytes in each version (damaged lengths included), the name written,
// read and removed on an item (also through requests 1259 and 1236), and the search by name.
#include "scripting/NamedPageItems.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/IDocFileHandler.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/TextCmdUtils.h"
#include "scripting/ScriptingModule.h"
#include "scripting/tests/OmbrelFixture.h"

namespace NamedPageItemsTestFile {

namespace {

// A record by hand: version (big-endian), name, then the version 2 and 3 fields as the record's table lays them
// out, the label and its terminator.
std::vector<uint8_t> Record(uint32_t version, const std::string& name, int32_t show = 0, int32_t size = 0,
                            int32_t position = 0, int32_t icon = 0, const std::string& label = {},
                            int32_t declaredLabelLength = INT32_MIN)
{
    // Version 1 ends with the name field: 4 version bytes, 1 length byte and 255 characters make
    // 260. The later versions add five 4-byte fields, up to offset 280, then the label and 4 zero
    // bytes, hence 284 plus the label's length.
    std::vector<uint8_t> bytes(version == 1 ? 260 : 284 + label.size(), 0);
    bytes[0] = static_cast<uint8_t>(version >> 24);
    bytes[1] = static_cast<uint8_t>(version >> 16);
    bytes[2] = static_cast<uint8_t>(version >> 8);
    bytes[3] = static_cast<uint8_t>(version);
    // The length has one byte, so a name may take at most 255 bytes here. A longer one would wrap
    // the length and run into the fields from offset 260 on.
    bytes[4] = static_cast<uint8_t>(name.size());
    std::memcpy(bytes.data() + 5, name.data(), name.size());
    if (version == 1) return bytes;
    // The copy keeps the machine's own byte order, unlike the version above, which is written
    // big-endian on any machine.
    auto put = [&](size_t at, int32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
    put(260, show);
    put(264, size);
    put(268, position);
    put(272, icon);
    // INT32_MIN means "use the label's real length", so a case can declare any other length,
    // negative ones included, that disagrees with the bytes present.
    put(276, declaredLabelLength != INT32_MIN ? declaredLabelLength : static_cast<int32_t>(label.size()));
    std::memcpy(bytes.data() + 280, label.data(), label.size());
    return bytes;
}

TEST(ScriptNameRecordTest, EachVersionGivesItsFieldsAndDamagedLengthsStayInsideTheEntry)
{
    struct Case {
        const char* why;
        std::vector<uint8_t> bytes;
        std::string name, label;
        bool show;
        int32_t icon, size, position;
    };
    std::vector<uint8_t> longName = Record(1, "Logo");
    longName[4] = 255;  // a name length past the entry's end
    // Cut to 20 bytes, the entry leaves 20 - 5 = 15 for the name: "Logo" and 11 zeros, which is
    // the text expected below.
    longName.resize(20);
    // In the case that declares 5000, the entry has 284 + 2 = 286 bytes, 6 of them from offset 280
    // on. The expected label is still just "ab", so the zeros behind it do not become part of the
    // label, whereas the zeros in the cut name are kept.
    const Case cases[] = {
        {"version 1: the name only", Record(1, "Logo"), "Logo", "", false, 0, 99, 98},
        {"version 2: name, label, show and icon; size and position kept", Record(2, "Logo", 1, 30, 5, 7, "Badge"),
         "Logo", "Badge", true, 7, 99, 98},
        {"version 3: everything", Record(3, "Logo", 1, 30, 5, 7, "Badge"), "Logo", "Badge", true, 7, 30, 5},
        {"an unknown version: an empty name", Record(4, "Logo", 1, 30, 5, 7, "Badge"), "", "", false, 0, 99, 98},
        {"a label length past the end is cut at the entry's end", Record(3, "Logo", 0, 18, 0, 0, "ab", 5000), "Logo",
         "ab", false, 0, 18, 0},
        {"a negative label length reads as none", Record(3, "Logo", 0, 18, 0, 0, "ab", -7), "Logo", "", false, 0, 18, 0},
        {"a name length past the end is cut at the entry's end", longName, std::string("Logo") + std::string(11, '\0'),
         "", false, 0, 99, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ScriptNameFields fields;
        // 99 and 98 mark the fields a decode leaves alone: they survive versions 1, 2 and 4, and
        // version 3 replaces them.
        fields.labelSize = 99;
        fields.labelPosition = 98;
        // The result tells whether a version could be read, not whether it is a known one: version
        // 4 gives true as well, with an empty name.
        EXPECT_TRUE(DecodeScriptNameRecord(c.bytes, fields));
        EXPECT_EQ(fields.name, c.name);
        EXPECT_EQ(fields.label, c.label);
        EXPECT_EQ(fields.show, c.show);
        EXPECT_EQ(fields.iconID, c.icon);
        EXPECT_EQ(fields.labelSize, c.size);
        EXPECT_EQ(fields.labelPosition, c.position);
    }
    ScriptNameFields fields;
    EXPECT_FALSE(DecodeScriptNameRecord(std::vector<uint8_t>{0, 0, 0}, fields)) << "no room for a version";
}

TEST(ScriptNameRecordTest, AWrittenRecordIsVersion3WithThreeSpareBytes)
{
    ScriptNameFields fields;
    fields.name = "Logo";
    fields.label = "Badge";
    fields.show = true;
    fields.iconID = 5;
    fields.labelSize = 24;
    fields.labelPosition = 3;
    const std::vector<uint8_t> bytes = EncodeScriptNameRecord(fields);
    // Record takes the size and position before the icon, so 1, 24, 3, 5 are show, size, position
    // and icon. Comparing whole byte vectors also covers the unused part of the name field and the
    // zeros after the label.
    EXPECT_EQ(bytes, Record(3, "Logo", 1, 24, 3, 5, "Badge"));
    // "Badge" adds 5 to the fixed 284, which makes 289. The 4 bytes behind the label are its
    // terminator and the three spare ones.
    EXPECT_EQ(bytes.size(), 5u + 284u);
}

// A test calls Build itself and then checks HasFatalFailure, because a failed ASSERT inside Build
// leaves only Build, and the test would go on without a document.
class NamedPageItemsTest : public OmbrelFixture {
protected:
    void Build()
    {
        document = DocumentBuilder(DocumentSetup{.pageCount = 2});
        ASSERT_TRUE(document.IsValid());
        document.AddLayer("Items");
        // Page counts from 0 while the search's page argument counts from 1, so the first frame is
        // on page 1 of the search and the second on page 2.
        first = document.Frame(document.Page(0), PMRect{36, 36, 200, 120}, IGraphicFrameData::FrameType::kGraphicFrame, "Items");
        second = document.Frame(document.Page(1), PMRect{36, 36, 200, 120}, IGraphicFrameData::FrameType::kGraphicFrame, "Items");
    }
    static int16_t Name(const UIDRef& item, const std::string& name)
    {
        ScriptNameFields fields;
        fields.name = name;
        return SetItemScriptName(item, fields);
    }
    DocumentBuilder document{UIDRef()};
    UIDRef first, second;
};

TEST_F(NamedPageItemsTest, ANameIsWrittenReadAndRemovedOnTheItem)
{
    Build();
    ASSERT_FALSE(HasFatalFailure());
    ScriptNameFields fields;
    EXPECT_EQ(GetItemScriptName(first, fields), 1) << "no record yet";
    fields.name = "Logo";
    fields.label = "Badge";
    fields.show = true;
    fields.iconID = 5;
    ASSERT_EQ(SetItemScriptName(first, fields), 0);
    ScriptNameFields read;
    ASSERT_EQ(GetItemScriptName(first, read), 0);
    EXPECT_EQ(read.name, "Logo");
    EXPECT_EQ(read.label, "Badge");
    EXPECT_TRUE(read.show);
    EXPECT_EQ(read.iconID, 5);
    // Removing counts as a successful write, so the status is 0; it is the next read that answers
    // 1.
    EXPECT_EQ(Name(first, ""), 0);
    EXPECT_EQ(GetItemScriptName(first, read), 1) << "an empty name removes the record";
    // The fields still hold a full record here, so the refusal comes from the empty item reference
    // alone.
    EXPECT_EQ(SetItemScriptName(UIDRef(), fields), 1);
}

TEST_F(NamedPageItemsTest, TheSearchFoldsOnlyAsciiLettersAndHonoursThePage)
{
    Build();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Name(first, "logo"), 0);
    // The hex escape ends at the g because that is not a hex digit; a letter from a to f in its
    // place would be taken into the escape. The bytes C3 B3 are the accented letter in UTF-8.
    ASSERT_EQ(Name(second, "L\xC3\xB3go"), 0);  // an o with an acute accent
    UIDRef found;
    // Page 0 means the whole document. "Logo" folds to the first frame's name but cannot match the
    // second's, whose bytes differ.
    EXPECT_EQ(FindNamedObjects(document.Document(), "Logo", 0, found), 0);
    EXPECT_EQ(found, first);
    EXPECT_EQ(FindNamedObjects(document.Document(), "LOGO", 2, found), 1) << "not on page 2";
    // A failed search empties the result: before this call it still held the first frame.
    EXPECT_EQ(found, UIDRef());
    // G and O fold to the stored small letters, while the two bytes of the accented letter match
    // as they are.
    EXPECT_EQ(FindNamedObjects(document.Document(), "L\xC3\xB3GO", 0, found), 0);
    EXPECT_EQ(found, second);
    // An empty name is answered with "not found" rather than matched against items that have no
    // name.
    EXPECT_EQ(FindNamedObjects(document.Document(), "", 0, found), 1);
    EXPECT_EQ(FindNamedObjects(UIDRef(), "logo", 0, found), 0) << "no document given: the front document";
}

// Items anchored in text are found through the frame that shows the text, on that frame's page: a frame anchored
// in a story, the members of an anchored group, and a frame anchored in the story of an anchored text frame.
TEST_F(NamedPageItemsTest, ItemsAnchoredInTextAreFoundThroughTheFrameThatShowsTheText)
{
    Build();
    ASSERT_FALSE(HasFatalFailure());
    using FrameType = IGraphicFrameData::FrameType;
    // The frame that shows the story is on the second page, while the items anchored later are
    // made beside the first. Hits on page 2 and misses on page 1 therefore prove that the showing
    // frame decides the page.
    const UIDRef textFrame = document.Frame(document.Page(1), PMRect{36, 200, 300, 400}, FrameType::kTextFrame, "Items");
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(document.Document(), PMString("abc"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {textFrame.GetUID()}), kSuccess);
    // Made on the pasteboard (which the search passes over), then anchored in the text of the frame on page 2.
    const UIDRef anchored = document.Frame(document.Page(0), PMRect{-300, 0, -280, 20}, FrameType::kGraphicFrame);
    ASSERT_EQ(TextCmdUtils::AnchorItem(story, 1, anchored.GetUID()), kSuccess);
    // An anchored text frame whose own story anchors a frame.
    const UIDRef innerText = document.Frame(document.Page(0), PMRect{-300, 100, -240, 140}, FrameType::kTextFrame);
    UIDRef innerStory;
    ASSERT_EQ(TextCmdUtils::NewStory(document.Document(), PMString("xy"), &innerStory), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(innerStory, {innerText.GetUID()}), kSuccess);
    const UIDRef nested = document.Frame(document.Page(0), PMRect{-300, 200, -290, 210}, FrameType::kGraphicFrame);
    // The search has to go through two stories to reach this frame: it sits in the inner story,
    // whose frame is in turn anchored in the outer story.
    ASSERT_EQ(TextCmdUtils::AnchorItem(innerStory, 0, nested.GetUID()), kSuccess);
    ASSERT_EQ(TextCmdUtils::AnchorItem(story, 0, innerText.GetUID()), kSuccess);
    // An anchored group: its members are found, the group itself is not considered.
    const UIDRef member = document.Frame(document.Page(0), PMRect{-300, 300, -290, 310}, FrameType::kGraphicFrame);
    const UIDRef other = document.Frame(document.Page(0), PMRect{-280, 300, -270, 310}, FrameType::kGraphicFrame);
    const UIDRef group = document.Group({member, other});
    ASSERT_TRUE(group.GetDataBase());
    ASSERT_EQ(TextCmdUtils::AnchorItem(story, 2, group.GetUID()), kSuccess);
    ASSERT_EQ(Name(anchored, "Anchored"), 0);
    ASSERT_EQ(Name(nested, "Nested"), 0);
    ASSERT_EQ(Name(member, "Member"), 0);
    // The group gets a record too, so its miss below comes from the search passing over it and not
    // from a missing name.
    ASSERT_EQ(Name(group, "Group"), 0);

    struct Case {
        const char* name;
        int32_t page;
        int16_t status;
        UIDRef expected;
    };
    // The rows give name, page, expected status and expected item. Each of the three items that
    // can be found is also asked for on page 1, where the result has to be empty.
    const Case cases[] = {
        {"anchored", 0, 0, anchored}, {"ANCHORED", 2, 0, anchored}, {"anchored", 1, 1, UIDRef()},
        {"nested", 0, 0, nested},     {"nested", 2, 0, nested},     {"nested", 1, 1, UIDRef()},
        {"member", 2, 0, member},     {"member", 1, 1, UIDRef()},   {"group", 2, 1, UIDRef()},
    };
    for (const Case& c : cases) {
        // Declared anew for each case, so a hit cannot carry over into the next one.
        UIDRef found;
        EXPECT_EQ(FindNamedObjects(document.Document(), c.name, c.page, found), c.status) << c.name << " " << c.page;
        EXPECT_EQ(found, c.expected) << c.name << " " << c.page;
    }
}

TEST_F(NamedPageItemsTest, RequestsReadAndWriteTheNameForOtherPlugIns)
{
    Build();
    ASSERT_FALSE(HasFatalFailure());
    // 1259 without the optional slots writes show 0, icon 0, size 18 and position 0.
    PText name("Address");
    ScriptingModuleRequest set(SelectorNumber(ScriptingSelector::kSetItemScriptName));
    SetItemScriptNameRequest written;
    // The slots take addresses, so the reference and the name's bytes have to live until Send
    // returns. The name is length-prefixed, while the label is a zero-terminated string.
    written.item = &first;
    written.name = name.bytes;
    written.label = "Label";
    set.Encode(written, &EncodeSetItemScriptNameRequest);
    EXPECT_EQ(set.Send(), 0);

    // 256 bytes hold the length byte and the longest name, 255 bytes.
    uint8_t buffer[256] = {};
    Ptr label = nullptr;
    // None of the expected answers is 9, so a value the service did not write would show up in the
    // checks below.
    uint8_t show = 9;
    int32_t icon = 9, size = 9, position = 9;
    ScriptingModuleRequest get(SelectorNumber(ScriptingSelector::kGetItemScriptName));
    // The request itself is a temporary that is gone before Send, so the answers arrive through
    // the addresses in it, which belong to this test's locals.
    get.Encode(GetItemScriptNameRequest{&first, buffer, &label, &show, &icon, &size, &position},
               &EncodeGetItemScriptNameRequest);
    EXPECT_EQ(get.Send(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 1), buffer[0]), "Address");
    // This has to stop the test on failure, since the next check reads through the pointer.
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label, "Label");
    // The label comes back as a block that the caller owns and has to dispose of.
    MemDisposePtr(label);
    EXPECT_EQ(show, 0);
    EXPECT_EQ(icon, 0);
    EXPECT_EQ(size, 18);
    EXPECT_EQ(position, 0);

    ScriptingModuleRequest noName(SelectorNumber(ScriptingSelector::kGetItemScriptName));
    GetItemScriptNameRequest unnamed;
    unnamed.item = &second;
    unnamed.name = buffer;
    noName.Encode(unnamed, &EncodeGetItemScriptNameRequest);
    // An item without a record gives the same status as a request that lacks its name, so a sender
    // cannot tell the two apart by the status.
    EXPECT_EQ(noName.Send(), kModuleArgumentMissing) << "an item without a record";
    ScriptingModuleRequest nullSlot(SelectorNumber(ScriptingSelector::kSetItemScriptName));
    SetItemScriptNameRequest withoutName;
    // The name slot is left unset. That is refused and not taken for an empty name, which would
    // remove the record.
    withoutName.item = &first;
    nullSlot.Encode(withoutName, &EncodeSetItemScriptNameRequest);
    EXPECT_EQ(nullSlot.Send(), kModuleArgumentMissing);
}

}  // namespace

}  // namespace NamedPageItemsTestFile
