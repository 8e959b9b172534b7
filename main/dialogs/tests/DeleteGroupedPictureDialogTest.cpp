// The delete-grouped-picture question as a user answers it: Delete and Stop give their answers, the check box
// makes the answer stand for the rest of the pass.
#include "main/dialogs/DeleteGroupedPictureDialog.h"

#include "host/ui/IPanelControlData.h"
#include "host/ui/ITriStateControlData.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"

namespace DeleteGroupedPictureDialogTestFile {

namespace {

// Each row queues a scripted reply before the call, because AskDeleteGroupedPicture gets its
// answer from the dialog it opens; the return value then carries the button and forAll carries the
// box, so the four rows cross both buttons with the box off and on.
class DeleteGroupedPictureDialogTest : public LumenfieldDialogTest {};

TEST_F(DeleteGroupedPictureDialogTest, EachButtonAnswersAndTheBoxMakesItStand)
{
    struct Case {
        const char* why;
        WidgetID button;
        bool box;
        int16_t answer;
        int16_t forAll;
    };
    const Case kCases[] = {
        {"delete", kDeleteGroupedPictureDeleteWidgetID, false, 2, 0},
        {"stop", kDeleteGroupedPictureStopWidgetID, false, 1, 0},
        {"delete for the rest of the pass", kDeleteGroupedPictureDeleteWidgetID, true, 2, 1},
        {"stop for the rest of the pass", kDeleteGroupedPictureStopWidgetID, true, 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DialogScript script;
        // Queued ahead of the tick, so it sees the box as the dialog opens. The last row runs
        // after one that ticked the box and still expects it unselected: a tick must not carry
        // over to the next question.
        script.Inspect([](IDialog& dialog) {
            InterfacePtr<ITriStateControlData> box(dialog.GetDialogPanel()->FindWidget(kDeleteGroupedPictureForAllWidgetID),
                                                   IID_ITRISTATECONTROLDATA);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->GetState(), ITriStateControlData::kUnselected);
        });
        if (c.box) script.SetCheckBox(kDeleteGroupedPictureForAllWidgetID, 2);
        script.Click(c.button);
        UI().ExpectDialog(kDeleteGroupedPictureDialogRsrc, script);
        int16_t forAll = 0;
        EXPECT_EQ(AskDeleteGroupedPicture(UIDRef(), &forAll), c.answer);
        EXPECT_EQ(forAll, c.forAll);
        // Checked inside the loop, so a reply left over from one row is reported under that row's
        // trace.
        UI().ExpectAllAnswered();
    }
}

}  // namespace

}  // namespace DeleteGroupedPictureDialogTestFile
