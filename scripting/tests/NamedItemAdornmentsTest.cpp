// The adornments of named page items: the label's place for each position, and what the icon and label
// adornments draw into the layout view for the item's record.
#include "scripting/NamedItemAdornments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/output/LayoutAdornments.h"
#include "host/testing/DocumentBuilder.h"
#include "host/ui/RecordingGraphicsPort.h"
#include "scripting/NamedPageItems.h"
#include "scripting/OmbrelPlugIn.h"
#include "scripting/tests/OmbrelFixture.h"

namespace NamedItemAdornmentsTestFile {

namespace {

// This is pure geometry, so it runs without a host. The position number combines three choices:
// odd values put the label inside the box and even ones outside it, 2, 3, 6 and 7 align it with
// the right edge, and 4 to 7 move it to the bottom edge.
TEST(NamedItemLabelPosition, EachPositionPutsTheLabelOnItsSideOfTheBox)
{
    const PMRect box{100, 100, 200, 150};
    struct Case {
        int32_t position;
        PMPoint origin;
    };
    // w 40, h 10, d 3.
    const Case cases[] = {
        {0, {100, 97}}, {1, {100, 110}}, {2, {160, 97}}, {3, {160, 110}},
        {4, {100, 160}}, {5, {100, 147}}, {6, {160, 160}}, {7, {160, 147}},
    };
    // Position 0 gives x = 100 and a baseline of 100 - 3 = 97, so the label's bottom, 97 + 3,
    // touches the top of the box. Position 7 gives x = 200 - 40 = 160 and a baseline of 150 - 3 =
    // 147, inside the bottom right corner.
    for (const Case& c : cases) {
        PMPoint origin;
        PMRect label;
        ASSERT_EQ(ComputeNameLabelPosition(box, 40, 10, 3, c.position, origin, label), 0) << c.position;
        EXPECT_EQ(origin.x, c.origin.x) << c.position;
        EXPECT_EQ(origin.y, c.origin.y) << c.position;
        EXPECT_EQ(label.left, origin.x);
        EXPECT_EQ(label.right, origin.x + 40);
        // The origin is the left end of the baseline, not a corner of the label: 10 goes up from
        // it and 3 goes down, which makes the label 13 high.
        EXPECT_EQ(label.top, origin.y - 10);
        EXPECT_EQ(label.bottom, origin.y + 3);
    }
    PMPoint origin;
    PMRect label;
    // Valid positions run from 0 to 7; the first value past either end is refused with status 1.
    EXPECT_EQ(ComputeNameLabelPosition(box, 40, 10, 3, 8, origin, label), 1);
    EXPECT_EQ(ComputeNameLabelPosition(box, 40, 10, 3, -1, origin, label), 1);
}

// Each test gets a document with one unnamed frame, gives that frame a record through Name and
// reads back through Draw the lines the port recorded.
class NamedItemAdornmentsTest : public OmbrelFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the document is built in the host that it starts.
        OmbrelFixture::SetUp();
        document = DocumentBuilder(DocumentSetup{});
        ASSERT_TRUE(document.IsValid());
        item = document.Frame(document.Page(0), PMRect{100, 100, 200, 150});
        // The expected places are taken from these bounds and not from the page rectangle above,
        // since the two coordinate systems can differ.
        box = TransformUtils::GetSpreadBounds(item);
    }
    int16_t Name(const std::string& name, bool show, int32_t icon, int32_t position)
    {
        ScriptNameFields fields;
        fields.name = name;
        fields.show = show;
        fields.iconID = icon;
        fields.labelPosition = position;
        fields.labelSize = 12;
        // A further call replaces the item's record and an empty name removes it, so one test can
        // take the same frame through several states.
        return SetItemScriptName(item, fields);
    }
    // What the item's adornments draw, and how many drew.
    std::vector<std::string> Draw(uint32_t flags, int32_t* drew = nullptr)
    {
        // The port is new for each call, so the lines returned belong to this drawing alone.
        RecordingGraphicsPort port;
        LayoutViewDrawing view;
        view.flags = flags;
        const int32_t count = DrawPageItemAdornments(item, port, view);
        if (drew) *drew = count;
        // Each graphics state that is saved has to be restored, or the adornment's colours and
        // font would leak into whatever draws next.
        EXPECT_EQ(port.OpenSaves(), 0);
        return port.Lines();
    }
    static size_t Count(const std::vector<std::string>& lines, const std::string& prefix)
    {
        // With start position 0, rfind can match only at the beginning of the line, so this is a
        // starts-with test.
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    // Empty until SetUp assigns the real document, since the host is not yet running when the
    // members are constructed.
    DocumentBuilder document{UIDRef()};
    UIDRef item;
    PMRect box;  // the item's bounds in spread coordinates, where the adornments draw
};

TEST_F(NamedItemAdornmentsTest, NamingAnItemAttachesBothAdornmentsOnce)
{
    // The second call names an item that already carries the adornments, and the third removes the
    // record. After all three, each class still has to be listed exactly once.
    ASSERT_EQ(Name("Logo", true, 0, 1), 0);
    ASSERT_EQ(Name("Logo", true, 0, 2), 0);
    ASSERT_EQ(Name("", false, 0, 0), 0);
    InterfacePtr<IPageItemAdornmentList> list(item, IID_IPAGEITEMADORNMENTLIST);
    ASSERT_TRUE(list);
    const std::vector<ClassID> classes = list->GetAdornments();
    EXPECT_EQ(std::count(classes.begin(), classes.end(), kQVRScriptingNamedObjectAdornmentBoss), 1);
    EXPECT_EQ(std::count(classes.begin(), classes.end(), kQVRScriptingNamedObjectTextAdornmentBoss), 1);
    // The record is gone: they stay, and draw nothing.
    int32_t drew = -1;
    EXPECT_TRUE(Draw(kDrawFlagLayoutView, &drew).size() <= 4u);
    EXPECT_EQ(Count(Draw(kDrawFlagLayoutView), "text"), 0u);
    EXPECT_EQ(Count(Draw(kDrawFlagLayoutView), "fill"), 0u);
}

TEST_F(NamedItemAdornmentsTest, TheLabelShowsTheNameInYellowOnBlackAtItsPosition)
{
    ASSERT_EQ(Name("Logo", true, 0, 1), 0);
    const std::vector<std::string> lines = Draw(kDrawFlagLayoutView);
    // A recorded line begins with the name of its operation, so the first one starting with "text"
    // is the label.
    const auto text = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("text", 0) == 0; });
    ASSERT_NE(text, lines.end());
    // The name is drawn with a space on either side, which pads it inside its box.
    EXPECT_NE(text->find("\" Logo \""), std::string::npos) << *text;
    // Position 1: inside the top left corner, the baseline one ascent below the top.
    EXPECT_EQ(text->rfind("text " + FormatNumber(box.left) + " ", 0), 0u) << *text;
    const auto font = std::find(lines.begin(), lines.end(), "font Helvetica 12");
    EXPECT_NE(font, lines.end());
    // The label draws after the icon (which has black and yellow pixels too): the colours just before the text.
    ASSERT_GE(text - lines.begin(), 4);
    // Counting back from the text gives the yellow colour at 1, the label's box at 2 and the black
    // colour at 3. An extra operation recorded between them would break these offsets.
    const auto yellow = text - 1;
    // The comparison is between texts, so the colour has to be exactly 255/256 = 0.99609375 and
    // not 1.
    EXPECT_EQ(*yellow, "rgb 0.99609375 0.99609375 0");
    const auto black = text - 3;
    EXPECT_EQ(*black, "rgb 0 0 0");
    EXPECT_EQ((black + 1)->rfind("fill " + FormatNumber(box.left) + " ", 0), 0u) << *(black + 1);
}

TEST_F(NamedItemAdornmentsTest, WhatIsDrawnFollowsTheRecordAndTheKindOfDrawing)
{
    struct Case {
        const char* what;
        bool show;
        int32_t icon;
        int32_t position;
        uint32_t flags;
        size_t texts;      // label texts drawn
        bool iconDrawn;    // filled rectangles apart from the label's box
    };
    // Each row after the first changes one thing in it. Together they show that a label needs a
    // shown record, icon 0, a valid position and a plain layout view, while the icon is drawn even
    // when the record is not shown.
    const Case cases[] = {
        {"label shown", true, 0, 3, kDrawFlagLayoutView, 1, true},
        {"icon 5 shown: the icon, no label", true, 5, 3, kDrawFlagLayoutView, 0, true},
        {"an icon Ombrel lacks", true, 99, 3, kDrawFlagLayoutView, 0, false},
        {"not shown: the default tag only", false, 0, 3, kDrawFlagLayoutView, 0, true},
        {"position 9: no label", true, 0, 9, kDrawFlagLayoutView, 0, true},
        {"output", true, 0, 3, kDrawFlagOutput, 0, false},
        {"preview", true, 0, 3, kDrawFlagLayoutView | kDrawFlagPreviewMode, 0, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Name("Logo", c.show, c.icon, c.position), 0) << c.what;
        const std::vector<std::string> lines = Draw(c.flags);
        EXPECT_EQ(Count(lines, "text"), c.texts) << c.what;
        // If the label's box were the one rectangle drawn, this would give 1 - 1 = 0 and count as
        // no icon.
        const size_t fills = Count(lines, "fill") - c.texts;  // each label has one box
        EXPECT_EQ(fills > 0, c.iconDrawn) << c.what;
    }
}

TEST_F(NamedItemAdornmentsTest, TheIconsDifferAndSitLeftOfTheTopRightCorner)
{
    ASSERT_EQ(Name("Logo", true, 1, 0), 0);
    const std::vector<std::string> red = Draw(kDrawFlagLayoutView);
    ASSERT_EQ(Name("Logo", true, 2, 0), 0);
    const std::vector<std::string> green = Draw(kDrawFlagLayoutView);
    // Name, show flag and position are the same in both drawings, so the difference can come only
    // from the icon.
    EXPECT_NE(red, green);
    // Every pixel lies left of the corner and below its top (7 x width + 7 to the left, 2 down).
    for (const std::string& line : red) {
        if (line.rfind("fill ", 0) != 0) continue;
        double left = 0, top = 0, right = 0, bottom = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "fill %lf %lf %lf %lf", &left, &top, &right, &bottom), 4) << line;
        // A width of 10 gives 7 x 10 + 7 = 77. The frame is 100 wide, so a label's box at position
        // 0 would start at right - 100 and fail here. The 0.001 allows for coordinates that have
        // been through text.
        EXPECT_GE(left, box.right - 77 - 0.001) << line;
        EXPECT_LE(right, box.right - 77 + 10 + 0.001) << line;
        EXPECT_GE(top, box.top + 2 - 0.001) << line;
    }
}

}  // namespace

}  // namespace NamedItemAdornmentsTestFile
