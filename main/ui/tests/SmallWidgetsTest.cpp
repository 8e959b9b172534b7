/*
 * Draws and clicks the plug-in's small widgets and compares what comes out: the drawing commands,
 * the pictures shown, the tip text and the events reported. The tests open the fixture's dialog
 * first, since its panel supplies the widgets they look up by ID. Drawing goes into a recording
 * port whose lines are compared as text, and clicks go through UserActions to the widget's own
 * handler. What the dialog's observer hears is collected in State(). Widgets made on their own,
 * without a dialog, cover the stream round trip and the cases with no state or observer around
 * them.
 */
#include "main/ui/SmallWidgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/base/MemoryStream.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IRealNumberData.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/RecordingGraphicsPort.h"
#include "host/ui/RsrcSpec.h"
#include "host/ui/UserActions.h"
#include "main/foundation/tests/WidgetHelperTestDialog.h"

namespace SmallWidgetsTestFile {

using namespace whtest;

namespace {

class SmallWidgetsTest : public WidgetHelperFixture {
protected:
    // Needs an open dialog, so the tests call OpenModeless before they look up a widget.
    IControlView* Widget(WidgetID widgetID) const { return Panel()->FindWidget(widgetID); }
    // A widget of the class made on its own, outside any dialog.
    static InterfacePtr<IControlView> MakeWidget(ClassID widgetClass, WidgetID widgetID, ViewFrame frame)
    {
        // Sets only class, ID and frame; the other fields of the table keep their defaults. The
        // cast of the created object below is right only because IID_ICONTROLVIEW is the interface
        // asked for, so the two must change together.
        const ViewWidget table{.widgetClass = widgetClass, .widgetID = widgetID, .frame = frame};
        return InterfacePtr<IControlView>(
            static_cast<IControlView*>(CreateWidgetFromTable(table, kLumenfieldPluginID, IID_ICONTROLVIEW)));
    }
};

TEST_F(SmallWidgetsTest, TheColourSamplePaintsTheColourOfItsText)
{
    ASSERT_TRUE(OpenModeless());
    IControlView* sample = Widget(kSample);  // frame 40 x 20 at (210, 210): drawn from the origin
    struct Case {
        const char* why;
        const char* text;
        double outline;
        std::vector<std::string> drawn;
    };
    // The stroke is centred on its path, so the outline moves in by half its width: 2 / 2 = 1
    // gives 1 1 39 19 in the 40 x 20 frame and keeps the line inside. A text with fewer than three
    // items or with an unreadable one still paints, with 0 for that part; only the empty text
    // paints nothing.
    const Case kCases[] = {
        {"an empty text draws nothing", "", 2, {"gsave", "grestore"}},
        {"red without outline", "1,0,0", 0, {"gsave", "rgb 1 0 0", "fill 0 0 40 20", "grestore"}},
        {"a 2-point black outline 1 point inside the frame", "1,0,0", 2,
         {"gsave", "rgb 1 0 0", "fill 0 0 40 20", "rgb 0 0 0", "linewidth 2", "stroke 1 1 39 19", "grestore"}},
        {"missing items stay 0", "0.5", 0, {"gsave", "rgb 0.5 0 0", "fill 0 0 40 20", "grestore"}},
        {"an outline of 1e-8 or less is none", "0,0,1", 1e-8, {"gsave", "rgb 0 0 1", "fill 0 0 40 20", "grestore"}},
        {"an item that is no number counts 0", "0.25,x,0.75", 0,
         {"gsave", "rgb 0.25 0 0.75", "fill 0 0 40 20", "grestore"}},
    };
    InterfacePtr<ITextControlData> text(sample, IID_ITEXTCONTROLDATA);
    InterfacePtr<IRealNumberData> outline(sample, IID_IREALNUMBERDATA);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // One widget serves all cases, so text and outline are both set each time; otherwise an
        // outline from the case before would be drawn again.
        text->SetString(PMString(c.text, PMString::kDontTranslateDuringCall));
        outline->SetRealNumber(c.outline);
        RecordingGraphicsPort port;
        sample->Draw(&port);
        EXPECT_EQ(port.Lines(), c.drawn);
        // Each saved graphics state must be restored, also when nothing is painted in between.
        EXPECT_EQ(port.OpenSaves(), 0);
    }
    sample->Draw(nullptr);  // no port: nothing to draw into, and no fault
}

TEST_F(SmallWidgetsTest, TheHighlightBoxFillsItsFrameLessOnePoint)
{
    ASSERT_TRUE(OpenModeless());
    RecordingGraphicsPort port;
    Widget(kBorder)->Draw(&port);  // frame 100 x 30
    // The frame of 100 x 30 less one point on each side gives 1 1 99 29. The colour parts are
    // written by FormatNumber so that the expected text has the same rounding as the recorded one.
    const std::vector<std::string> want = {
        "gsave",
        "rgb " + FormatNumber(76.0 / 255.0) + " " + FormatNumber(104.0 / 255.0) + " " + FormatNumber(131.0 / 255.0),
        "fill 1 1 99 29", "grestore"};
    EXPECT_EQ(port.Lines(), want);

    // Its view is kept as the host keeps a widget's view: frame, picture and states go through a stream.
    InterfacePtr<IControlView> written = MakeWidget(kSelectableBorderWidgetBoss, kBorder, {5, 6, 70, 26});
    // Starts with another frame, so the values compared at the end can only have come through the
    // stream.
    InterfacePtr<IControlView> read = MakeWidget(kSelectableBorderWidgetBoss, kBorder, {0, 0, 1, 1});
    ASSERT_TRUE(written && read);
    // Disabled before writing, so that the state has to travel with the frame.
    written->Disable();
    MemoryStreamWrite out;
    dynamic_cast<SelectableBorderWidgetCV&>(*written).ReadWrite(&out, kSelectableBorderWidgetCVImpl);
    // Reads the bytes just written, with the same implementation ID as the writing call. A widget
    // of another class would make the reference cast throw.
    MemoryStreamRead in(out.GetBytes());
    dynamic_cast<SelectableBorderWidgetCV&>(*read).ReadWrite(&in, kSelectableBorderWidgetCVImpl);
    EXPECT_EQ(read->GetFrame(), (PMRect{5, 6, 70, 26}));
    EXPECT_FALSE(read->IsEnabled());
}

TEST_F(SmallWidgetsTest, PictureButtonsToggleAndShowThePictureOfTheirState)
{
    ASSERT_TRUE(OpenModeless());
    struct Case {
        const char* why;
        WidgetID widget;
        bool selected;
        RsrcID picture;
    };
    // The cases build on each other: a click toggles the state left by the one before, so their
    // order can't be changed. 400 and 401 are the two pictures of the first button; the second
    // button has only 410 and keeps it in both states.
    const Case kCases[] = {
        {"first click selects and shows the selected picture", kPicture, true, 401},
        {"second click deselects and shows the first picture", kPicture, false, 400},
        {"a third click selects again", kPicture, true, 401},
        {"without a selected picture the state toggles, the picture stays", kPictureNoSecond, true, 410},
        {"and back", kPictureNoSecond, false, 410},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(UserActions::Click(Panel(), c.widget), "");
        InterfacePtr<IBooleanControlData> state(Widget(c.widget), IID_IBOOLEANCONTROLDATA);
        EXPECT_EQ(state->IsSelected(), c.selected);
        EXPECT_EQ(Widget(c.widget)->GetRsrcID(), c.picture);
    }
    // A widget of the class without pictures or state passes the click on to the host's handling.
    InterfacePtr<IControlView> label = MakeWidget(kStaticTextWidgetBoss, kMissing, {0, 0, 10, 10});
    ASSERT_TRUE(label);
    // The handler is put on a plain text widget by hand. False from both calls means the click was
    // not used up, so the host can go on with it.
    PicIcoPictureWidgetEH handler(label);
    EXPECT_FALSE(handler.LButtonDn(UIEvent{}));
    EXPECT_FALSE(handler.LButtonUp(UIEvent{}));
}

TEST_F(SmallWidgetsTest, TheDataSourceTipShowsNoneWithoutADataSource)
{
    ASSERT_TRUE(OpenModeless());
    // The text of "0x1B9E00kORVSDefaultNoneString" in Lumenfield's string table.
    EXPECT_EQ(GetTipText(Widget(kSourceText)).GetUTF8String(), "<none>");
}

TEST_F(SmallWidgetsTest, AColumnHeaderClickReachesTheDialogsObserverAsAButtonPress)
{
    ASSERT_TRUE(OpenModeless());
    EXPECT_EQ(UserActions::Click(Panel(), kNameHeader), "");
    // The observer writes one event for the click. The second click below is checked by its count
    // alone.
    EXPECT_EQ(State().events, (std::vector<std::string>{"header"}));
    EXPECT_EQ(UserActions::Click(Panel(), kNameHeader), "");
    EXPECT_EQ(State().headerClicks, 2);

    // A header with no observer above it still takes the click, and nothing else happens.
    InterfacePtr<IControlView> loose = MakeWidget(kORVSListColumnHeaderWidgetBoss, kNameHeader, {0, 0, 50, 16});
    ASSERT_TRUE(loose);
    EXPECT_TRUE(ClickWidget(loose));
    // Still 2: the click on the loose header was taken but did not reach the dialog's observer.
    EXPECT_EQ(State().headerClicks, 2);
}

}  // namespace

}  // namespace SmallWidgetsTestFile
