/*
 * Checks how a panel made from the layout resource, 200 x 230, places, shows and enables its
 * widgets. The fixture makes a new panel for each test and reaches its widgets through the panel's
 * IPanelControlData. The tests resize the panel and compare frames worked out by hand, switch
 * groups of widgets by list or by ID range, and apply dialog faces, which combine sizes,
 * visibility and frames. Within a test the steps build on each other, so their order is part of
 * what is checked.
 */
#include "host/ui/WidgetLayout.h"

#include <gtest/gtest.h>

#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/RsrcSpec.h"
#include "host/ui/UserActions.h"
#include "host/ui/tests/UITestFixture.h"

namespace WidgetLayoutTestFile {

using namespace uitest;

namespace {

class WidgetLayoutTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        fPanel = InterfacePtr<IControlView>(
            static_cast<IControlView*>(CreateObject(RsrcSpec{"enUS", kPluginID, kViewRsrcType, kLayoutPanelRsrc},
                                                    IID_ICONTROLVIEW)));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use fPanel
        // without checking it again.
        ASSERT_TRUE(fPanel);
        fWidgets = InterfacePtr<IPanelControlData>(fPanel, IID_IPANELCONTROLDATA);
    }
    void TearDown() override
    {
        // The fixture gives up its own pointers before the base class tears down, in the reverse
        // order of SetUp.
        fWidgets.reset();
        fPanel.reset();
        UIFixture::TearDown();
    }
    // The ID must belong to a widget of the layout panel, as the result of FindWidget is used
    // directly. The frame is relative to the widget's parent: the group's child has top 0 although
    // the group starts at 200.
    PMRect FrameOf(WidgetID id) const { return fWidgets->FindWidget(id)->GetFrame(); }
    bool Shown(WidgetID id) const { return fWidgets->FindWidget(id)->IsVisible(); }
    bool Enabled(WidgetID id) const { return fWidgets->FindWidget(id)->IsEnabled(); }

    InterfacePtr<IControlView> fPanel;
    InterfacePtr<IPanelControlData> fWidgets;
};

TEST_F(WidgetLayoutTest, ChildrenFollowTheirBindingsWhenThePanelIsResized)
{
    // The panel is 200 x 230; it grows by 100 x 50, then shrinks back. Frames as the bindings move them by hand.
    struct Case {
        const char* why;
        double width, height;
        PMRect label, list, button, group, groupChild;
    };
    const Case kCases[] = {
        {"grown: the list stretches, the button moves with the corner, the group widens and its child moves", 300, 280,
         {10, 10, 100, 30}, {10, 40, 290, 210}, {220, 220, 290, 240}, {10, 200, 290, 220}, {250, 0, 280, 20}},
        {"back to the resource's size: every frame as made", 200, 230,
         {10, 10, 100, 30}, {10, 40, 190, 160}, {120, 170, 190, 190}, {10, 200, 190, 220}, {150, 0, 180, 20}},
        {"narrower only: nothing moves down", 150, 230,
         {10, 10, 100, 30}, {10, 40, 140, 160}, {70, 170, 140, 190}, {10, 200, 140, 220}, {100, 0, 130, 20}},
    };
    // The panel goes from one case's size to the next without being remade. Growing by 100 x 50
    // moves the list's right edge from 190 to 290 and its bottom from 160 to 210, while the button
    // shifts whole from 120, 170 to 220, 220. The last case starts at 200 wide and takes 50 off
    // the right-bound edges.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ResizeWidgetTo(fPanel.get(), c.width, c.height);
        EXPECT_EQ(fPanel->GetFrame(), (PMRect{0, 0, c.width, c.height}));
        EXPECT_EQ(FrameOf(kLayoutLabel), c.label);
        EXPECT_EQ(FrameOf(kLayoutList), c.list);
        EXPECT_EQ(FrameOf(kLayoutButton), c.button);
        EXPECT_EQ(FrameOf(kLayoutGroup), c.group);
        EXPECT_EQ(FrameOf(kLayoutGroupChild), c.groupChild);
    }
}

TEST_F(WidgetLayoutTest, MovingAWidgetWholeLeavesItsChildrenInPlace)
{
    // The group moves by 20, -100 but stays 180 x 20. A child bound right follows a change of its
    // parent's width, so with none its frame within the group must not change.
    ResizeWidget(fWidgets->FindWidget(kLayoutGroup), PMRect{30, 100, 210, 120});
    EXPECT_EQ(FrameOf(kLayoutGroupChild), (PMRect{150, 0, 180, 20}));
}

TEST_F(WidgetLayoutTest, GroupsAreShownAndEnabledByListOrRange)
{
    IPanelControlData* panel = fWidgets.get();
    // The result counts widgets whose state changed: two of the three IDs exist and were visible.
    EXPECT_EQ(ShowWidgets(panel, {kLayoutLabel, kLayoutButton, WidgetID(kPrefix + 0x7F)}, false), 2)
        << "a missing widget is skipped";
    EXPECT_FALSE(Shown(kLayoutLabel));
    EXPECT_FALSE(Shown(kLayoutButton));
    EXPECT_TRUE(Shown(kLayoutList));
    EXPECT_EQ(ShowWidgets(panel, {kLayoutLabel}, false), 0) << "already hidden: no change counted";

    // The range reaches into the group panel.
    EXPECT_EQ(EnableWidgetRange(panel, {kLayoutButton, kLayoutGroupChild}, false), 3);
    // The range goes by ID value: kPrefix + 0x53 to kPrefix + 0x55 takes in the button, the group
    // and the group's child, hence the count of 3. The list, at 0x52, lies just below it.
    EXPECT_TRUE(Enabled(kLayoutList));
    EXPECT_FALSE(Enabled(kLayoutGroup));
    EXPECT_FALSE(Enabled(kLayoutGroupChild));

    // Offering sets visibility and enabling together, so this one call undoes both the hiding of
    // the label and button and the disabling of the range above.
    OfferWidgetRange(panel, {kLayoutLabel, kLayoutGroupChild}, true);
    for (WidgetID id : {kLayoutLabel, kLayoutList, kLayoutButton, kLayoutGroup, kLayoutGroupChild}) {
        EXPECT_TRUE(Shown(id));
        EXPECT_TRUE(Enabled(id));
    }
    OfferWidgets(panel, {kLayoutGroup}, false);
    EXPECT_FALSE(Shown(kLayoutGroup));
    EXPECT_FALSE(Enabled(kLayoutGroup));
    EXPECT_FALSE(UserActions::IsReachable(fWidgets->FindWidget(kLayoutGroupChild)))
        << "a child of a hidden group cannot be reached";
}

TEST_F(WidgetLayoutTest, AFaceShowsItsWidgetsAtItsPlacesAndSizesTheDialog)
{
    // Face 0 shows the label and the list; face 1 shows the list (lower down) and the group; the button is
    // on both faces and follows the dialog's corner.
    const FaceWidget kFaces[] = {
        {kLayoutLabel, 0b01, {}},
        {kLayoutList, 0b11, {{10, 40, 190, 160}, {10, 80, 190, 200}}},
        {kLayoutGroup, 0b10, {}},
    };
    // Both faces are 200 wide and differ by 30 in height, so a switch moves the button only up or
    // down. In the table above, bit n of the mask stands for face n.
    DialogFaceSizes sizes;
    sizes.width[0] = 200;
    sizes.height[0] = 230;
    sizes.width[1] = 200;
    sizes.height[1] = 260;

    // Growing from 230 to 260 would stretch the bound list to 10, 40, 190, 190; the frame given
    // for face 1 has to win over that. The button has no entry in the table, so its binding alone
    // moves it, from top 170 to 200.
    ASSERT_TRUE(ApplyDialogFace(fPanel.get(), kFaces, sizes, 1));
    EXPECT_EQ(fPanel->GetFrame(), (PMRect{0, 0, 200, 260}));
    EXPECT_FALSE(Shown(kLayoutLabel));
    EXPECT_FALSE(Enabled(kLayoutLabel));
    EXPECT_TRUE(Shown(kLayoutGroup));
    EXPECT_EQ(FrameOf(kLayoutList), (PMRect{10, 80, 190, 200})) << "the face's frame, not the bound one";
    EXPECT_EQ(FrameOf(kLayoutButton), (PMRect{120, 200, 190, 220}));

    ASSERT_TRUE(ApplyDialogFace(fPanel.get(), kFaces, sizes, 0));
    EXPECT_TRUE(Shown(kLayoutLabel));
    EXPECT_TRUE(Enabled(kLayoutLabel));
    EXPECT_FALSE(Shown(kLayoutGroup));
    EXPECT_EQ(FrameOf(kLayoutList), (PMRect{10, 40, 190, 160}));
    EXPECT_EQ(FrameOf(kLayoutButton), (PMRect{120, 170, 190, 190}));

    // Valid faces are numbered below kMaxDialogFaces, so this index is refused and face 0 stays in
    // place.
    EXPECT_FALSE(ApplyDialogFace(fPanel.get(), kFaces, sizes, kMaxDialogFaces));
    EXPECT_TRUE(Shown(kLayoutLabel)) << "an unknown face changes nothing";
}

}  // namespace

}  // namespace WidgetLayoutTestFile
