// The mark of symbol frames in the layout view: drawn on screen while the frame holds a symbol record, never in
// a drawing for output or in the view's preview mode, at the frame's top-right corner and the same size on
// screen at every zoom, mirrored with a mirrored view.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "host/doc/ICommandProcessor.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/ui/RecordingGraphicsPort.h"
#include "matrixcodes/SymbolFrameData.h"
#include "matrixcodes/TNDRFrameTagAdornment.h"
#include "matrixcodes/tests/SymbolTestParams.h"
#include "matrixcodes/tests/TindrelDocumentFixture.h"

namespace SymbolAdornmentTestFile {

namespace {

class SymbolAdornmentTest : public TindrelDocumentFixture {
protected:
    // A symbol frame away from the spread's origin.
    UIDRef SymbolFrame(DocumentBuilder& b)
    {
        const UIDRef frame = b.Frame(b.Page(0), {40, 30, 184, 174}, IGraphicFrameData::FrameType::kTextFrame);
        SymbolParamsRecord record = TestSymbolParams(kSymbologyQRCode, "ABC123");
        EXPECT_EQ(WriteSymbolParams(frame, record), 0);
        return frame;
    }
};

// The box of every rectangle filled, and how many were.
struct Filled {
    PMRect box{1e9, 1e9, -1e9, -1e9};
    int count = 0;
};
Filled FilledBox(const std::vector<std::string>& lines)
{
    Filled filled;
    for (const std::string& line : lines) {
        if (line.rfind("fill ", 0) != 0) continue;
        double v[4] = {};
        const char* p = line.c_str() + 5;
        const char* end = line.c_str() + line.size();
        for (double& value : v) {
            const auto result = std::from_chars(p, end, value);
            p = result.ptr + 1;
        }
        filled.box = {std::min(filled.box.left, v[0]), std::min(filled.box.top, v[1]),
                      std::max(filled.box.right, v[2]), std::max(filled.box.bottom, v[3])};
        ++filled.count;
    }
    return filled;
}

TEST_F(SymbolAdornmentTest, TheMarkIsOnScreenDrawsAtTheTopRightCornerAndKeepsItsSizeAtEveryZoom)
{
    DocumentBuilder b;
    const UIDRef frame = SymbolFrame(b);
    const PMRect bounds = TransformUtils::GetSpreadBounds(frame);
    constexpr double kIcon = 12;        // the icon is 12 by 12 pixels
    constexpr double kLeft = 5 * 13.0;  // 5 x (icon width + 1) view units left of the corner

    struct Case {
        const char* why;
        PMMatrix view;
        PMRect want;  // the icon's box in view coordinates, by hand from the frame's corner
    };
    const double right = bounds.right, top = bounds.top;
    const Case kCases[] = {
        {"100 %", {}, {right - kLeft, top + 2, right - kLeft + kIcon, top + 2 + kIcon}},
        {"300 %, scrolled", {3, 0, 0, 3, -50, 20},
         {3 * right - 50 - kLeft, 3 * top + 20 + 2, 3 * right - 50 - kLeft + kIcon, 3 * top + 20 + 2 + kIcon}},
        {"25 %", {0.25, 0, 0, 0.25, 0, 0},
         {0.25 * right - kLeft, 0.25 * top + 2, 0.25 * right - kLeft + kIcon, 0.25 * top + 2 + kIcon}},
        {"mirrored left to right: the offset and the columns turn round", {-1, 0, 0, 1, 600, 0},
         {600 - right + kLeft - kIcon, top + 2, 600 - right + kLeft, top + 2 + kIcon}},
        {"upside down: the rows grow upwards", {1, 0, 0, -1, 0, 800},
         {right - kLeft, 800 - top - 2 - kIcon, right - kLeft + kIcon, 800 - top - 2}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        LayoutViewDrawing view;
        view.viewMatrix = c.view;
        RecordingGraphicsPort port;
        EXPECT_EQ(DrawSpreadAdornments(b.Spread(0), port, view), 1);
        const Filled filled = FilledBox(port.Lines());
        EXPECT_EQ(filled.box, c.want) << ::testing::PrintToString(port.Lines());
        // Dark blue modules on a white ground.
        EXPECT_NE(std::find(port.Lines().begin(), port.Lines().end(), "rgb 0.1 0.2 0.55"), port.Lines().end());
        EXPECT_NE(std::find(port.Lines().begin(), port.Lines().end(), "rgb 1 1 1"), port.Lines().end());
    }

    // The first row is all white; the second starts with the symbol's top-left module, one pixel in.
    RecordingGraphicsPort port;
    DrawSpreadAdornments(b.Spread(0), port);
    const std::vector<std::string>& lines = port.Lines();
    const double x = right - kLeft, y = top + 2;
    const auto at = [](double l, double t, double r, double bt) {
        return "fill " + FormatNumber(l) + " " + FormatNumber(t) + " " + FormatNumber(r) + " " + FormatNumber(bt);
    };
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[1], "rgb 1 1 1");
    EXPECT_EQ(lines[2], at(x, y, x + kIcon, y + 1));
    EXPECT_EQ(lines[3], at(x, y + 1, x + 1, y + 2));
    EXPECT_EQ(lines[4], "rgb 0.1 0.2 0.55");
    EXPECT_EQ(lines[5], at(x + 1, y + 1, x + 2, y + 2));
}

TEST_F(SymbolAdornmentTest, TheMarkDrawsOnlyForTheLayoutViewOnScreen)
{
    DocumentBuilder b;
    const UIDRef frame = SymbolFrame(b);
    InterfacePtr<IAdornmentShape> shape = CreateObject2<IAdornmentShape>(kTNDRSymbolAdornmentBoss);
    ASSERT_TRUE(shape) << "the plug-in serves the symbol adornment";
    EXPECT_FALSE(shape->WillPrint());
    EXPECT_EQ(shape->GetDrawPriority(), 0);

    struct Case {
        const char* why;
        uint32_t flags;
        bool draws;
    };
    const Case kCases[] = {
        {"the layout view on screen", kDrawFlagLayoutView, true},
        {"a flag outside those that decide changes nothing", kDrawFlagLayoutView | 0x400, true},
        {"printing or export", kDrawFlagOutput, false},
        {"output that also says layout view", kDrawFlagOutput | kDrawFlagLayoutView, false},
        {"the view's preview mode", kDrawFlagLayoutView | kDrawFlagPreviewMode, false},
        {"no flags: not the layout view", 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        AdornmentDrawData data;
        data.flags = c.flags;
        data.spreadBounds = TransformUtils::GetSpreadBounds(frame);
        data.viewBounds = data.spreadBounds;
        RecordingGraphicsPort port;
        shape->Draw(frame, data, port);
        EXPECT_EQ(FilledBox(port.Lines()).count > 0, c.draws) << ::testing::PrintToString(port.Lines());
    }

    // Through the view: a drawing for output leaves the mark out, as it leaves out every mark that does not print.
    LayoutViewDrawing print;
    print.flags = kDrawFlagOutput;
    RecordingGraphicsPort port;
    EXPECT_EQ(DrawSpreadAdornments(b.Spread(0), port, print), 0);
    EXPECT_TRUE(port.Lines().empty());
}

TEST_F(SymbolAdornmentTest, TheMarkComesAndGoesWithTheSymbolRecord)
{
    DocumentBuilder b;
    const UIDRef plain = b.Frame(b.Page(0), {200, 30, 300, 130}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef frame = SymbolFrame(b);
    RecordingGraphicsPort port;
    EXPECT_EQ(DrawSpreadAdornments(b.Spread(0), port), 1) << "only the symbol frame is marked";

    ASSERT_EQ(RemoveSymbolData(frame), 0);
    port.Clear();
    EXPECT_EQ(DrawSpreadAdornments(b.Spread(0), port), 0);
    EXPECT_TRUE(port.Lines().empty());
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(DrawSpreadAdornments(b.Spread(0), port), 1) << "undoing the removal brings the mark back";
    EXPECT_FALSE(HasSymbolParams(plain));
}

}  // namespace

}  // namespace SymbolAdornmentTestFile
