/*
 * Checks the conversion between colour names and 16-bit RGB values in both directions, and the
 * colour sample widget that shows the result. The first two tests are tables run through ToRGB and
 * NameOf, with the product mode set for each row because the meaning of "Default" depends on it.
 * The last test opens a dialog, sets a sample through SetColorSample and compares the drawing
 * commands that its Draw sends to a recording port.
 */
#include "main/ui/ColorNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/om/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IRealNumberData.h"
#include "host/ui/RecordingGraphicsPort.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/WidgetAccessors.h"
#include "main/foundation/tests/WidgetHelperTestDialog.h"

namespace ColorNamesTestFile {

using namespace whtest;

namespace {

class ColorNamesTest : public WidgetHelperFixture {};

struct RGB {
    uint16_t red, green, blue;
    bool operator==(const RGB&) const = default;
};

RGB ToRGB(const char* name)
{
    // Starts from a value that is not black, so an expected black proves that the function wrote
    // all three components.
    RGB rgb{1, 1, 1};
    ColorNameToRGB(PMString(name), rgb.red, rgb.green, rgb.blue);
    return rgb;
}

std::string NameOf(RGB rgb)
{
    // The old text makes an empty result meaningful: it shows that the name was cleared, not
    // merely left alone.
    PMString name("left over");
    RGBToColorNameKey(rgb.red, rgb.green, rgb.blue, name);
    return name.GetUTF8String();
}

TEST_F(ColorNamesTest, NamesAndColoursInBothProductModes)
{
    struct Case {
        const char* why;
        ProductMode mode;
        const char* name;  // the translated name (Lumenfield's enUS texts)
        RGB rgb;
    };
    // Components from the table of named colours.
    const Case kCases[] = {
        {"merge Default", ProductMode::kMerge, "Default", {0x0F5C, 0xFFFF, 0x0F5C}},
        {"pricing Default", ProductMode::kPricing, "Default", {0x0240, 0xAB78, 0xEB01}},
        {"the light gray of the key ending in Key", ProductMode::kMerge, "Light Gray", {0x9999, 0x9999, 0x9999}},
        {"a colour with a two-word name", ProductMode::kPricing, "Light Orange", {0xFFFF, 0xBAE0, 0}},
        {"the last row", ProductMode::kMerge, "Pink", {0xFFFF, 0x9999, 0xCCCC}},
        {"black itself", ProductMode::kMerge, "Black", {0, 0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The mode is global state that both conversions read, so it has to be set before either
        // call in each row.
        GetMergePrefsState().productMode = c.mode;
        EXPECT_EQ(ToRGB(c.name), c.rgb);
        EXPECT_EQ(NameOf(c.rgb), c.name);
    }
}

TEST_F(ColorNamesTest, UnknownNamesAreBlackAndUnnamedColoursHaveNoName)
{
    struct Case {
        const char* why;
        ProductMode mode;
        const char* name;
        RGB rgb;
    };
    // These rows are checked only from name to colour. Black is the answer for a name that isn't
    // found, so converting it back would give "Black" and not the name that went in.
    const Case kCases[] = {
        {"an unknown name", ProductMode::kMerge, "Mauve", {0, 0, 0}},
        {"names compare exactly", ProductMode::kMerge, "red", {0, 0, 0}},
        {"the key is not a name", ProductMode::kMerge, "0x1B9C00kQVRRGBColorNameRed", {0, 0, 0}},
        {"the other mode's Default is still Default", ProductMode::kPricing, "Default", {0x0240, 0xAB78, 0xEB01}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergePrefsState().productMode = c.mode;
        EXPECT_EQ(ToRGB(c.name), c.rgb);
    }
    struct Unnamed {
        const char* why;
        ProductMode mode;
        RGB rgb;
    };
    // Each Default colour has a name only in its own mode, and a difference of 1 in a single
    // component is enough to lose the name: there is no nearest match.
    const Unnamed kUnnamed[] = {
        {"the pricing Default in merge mode", ProductMode::kMerge, {0x0240, 0xAB78, 0xEB01}},
        {"the merge Default in pricing mode", ProductMode::kPricing, {0x0F5C, 0xFFFF, 0x0F5C}},
        {"one component off a named colour", ProductMode::kMerge, {0xFFFF, 0, 1}},
    };
    for (const Unnamed& c : kUnnamed) {
        SCOPED_TRACE(c.why);
        GetMergePrefsState().productMode = c.mode;
        EXPECT_EQ(NameOf(c.rgb), "");
    }
}

TEST_F(ColorNamesTest, SetColorSampleWritesTheTextAndBorderTheSampleDraws)
{
    // The sample exists only while the dialog is open, so a failure here ends the test before the
    // pointer is used.
    ASSERT_TRUE(OpenModeless());
    IControlView* sample = Panel()->FindWidget(kSample);
    ASSERT_NE(sample, nullptr);
    struct Case {
        const char* why;
        RGB rgb;
        float border;
        std::string text;
        std::vector<std::string> drawn;  // the sample's frame is 40 x 20
    };
    // Without a border the list ends after the fill. With one, black and the line width follow,
    // and the stroke runs one point inside the 40 x 20 frame. The borders 0, 2 and 0.25 are exact
    // as float, so they compare equal after widening to double.
    const Case kCases[] = {
        {"red without border", {0xFFFF, 0, 0}, 0, "1,0,0", {"gsave", "rgb 1 0 0", "fill 0 0 40 20", "grestore"}},
        // 0x9999 / 0xFFFF is exactly 0.6.
        {"gray with a 2-point border", {0x9999, 0x9999, 0x9999}, 2, "0.6,0.6,0.6",
         {"gsave", "rgb 0.6 0.6 0.6", "fill 0 0 40 20", "rgb 0 0 0", "linewidth 2", "stroke 1 1 39 19", "grestore"}},
        {"a quarter-point border", {0, 0xFFFF, 0}, 0.25f, "0,1,0",
         {"gsave", "rgb 0 1 0", "fill 0 0 40 20", "rgb 0 0 0", "linewidth 0.25", "stroke 1 1 39 19", "grestore"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SetColorSample(Panel(), kSample, c.rgb.red, c.rgb.green, c.rgb.blue, c.border);
        PMString text;
        GetWidgetText(Panel(), kSample, text);
        EXPECT_EQ(text.GetUTF8String(), c.text);
        InterfacePtr<IRealNumberData> border(sample, IID_IREALNUMBERDATA);
        EXPECT_DOUBLE_EQ(border->GetRealNumber(), c.border);
        RecordingGraphicsPort port;
        sample->Draw(&port);
        // The whole list is compared, so the order of the commands counts as well as their values.
        EXPECT_EQ(port.Lines(), c.drawn);
    }
    // A missing widget is left alone.
    SetColorSample(Panel(), kMissing, 1, 2, 3, 1);
    SetColorSample(nullptr, kSample, 1, 2, 3, 1);
    PMString text;
    GetWidgetText(Panel(), kSample, text);
    // The last table row left "0,1,0"; finding it unchanged shows that neither call above, one
    // with an unknown widget and one without a panel, reached the sample.
    EXPECT_EQ(text.GetUTF8String(), "0,1,0");
}

}  // namespace

}  // namespace ColorNamesTestFile
