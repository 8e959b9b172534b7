#include <gtest/gtest.h>

#include <filesystem>

#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/ui/IActionComponent.h"
#include "textfit/DravelActions.h"
#include "textfit/tests/DravelFixture.h"

namespace DravelActionsTestFile {

namespace {

class DravelActionsTest : public DravelFixture {
protected:
    // A front document with one overset text frame (or none).
    UIDRef FrontDocument(DocumentBuilder& b, bool overset)
    {
        fFrame = TextFrame(b, overset ? 60 : 200, 16);
        Story(b, kTwentyOne, {fFrame});
        return b.Document();
    }
    static bool Perform(ActionID action)
    {
        InterfacePtr<IActionManager> actions(QueryActionManager());
        return actions && actions->PerformAction(action);
    }
    static InterfacePtr<IDravelActionFilterData> Table()
    {
        InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
        return InterfacePtr<IDravelActionFilterData>(workspace, IID_IDRAVELACTIONFILTERDATA);
    }
    UIDRef fFrame;
};

// Save As (261) through the filter: without its check flag, or with no overset frame, or when the user answers
// No, the host saves through its chooser; with Yes the frame is selected instead and nothing is saved.
TEST_F(DravelActionsTest, TheOversetCheckRunsBeforeTheHostActionOnlyWhenAsked)
{
    struct Case {
        const char* why;
        bool flag;
        bool suspend;
        bool overset;
        int answer;  // 0: no alert expected
        bool saved;
    };
    const Case kCases[] = {
        {"flag clear: the action as without the plug-in", false, false, true, 0, true},
        {"no overset frame: no alert", true, false, false, 0, true},
        {"an overset frame, No: the action runs", true, false, true, 2, true},
        {"an overset frame, Yes: the frame is selected instead", true, false, true, 1, false},
        {"suspended: no check", true, true, true, 0, true},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        FrontDocument(b, c.overset);
        DravelState& state = GetDravelState();
        state.prefs.checkBeforeAction = {0, static_cast<uint8_t>(c.flag ? 1 : 0), 0, 0};
        state.prefs.suspend = c.suspend ? 1 : 0;
        const std::string path = PathOf("saved" + std::to_string(n++) + ".indd");
        if (c.answer) UI().ExpectAlert("overset text", c.answer);
        if (c.saved) UI().ExpectFileChosen(path);
        EXPECT_TRUE(Perform(kSaveDocumentAsActionID));
        UI().ExpectAllAnswered();
        EXPECT_EQ(std::filesystem::exists(path), c.saved);
        if (!c.saved) {
            InterfacePtr<ISelectionManager> selection(Session(), IID_ISELECTIONMANAGER);
            UIDRef story;
            int32_t start = -1, length = -1;
            ASSERT_TRUE(selection->GetTextSelection(story, start, length));
            EXPECT_EQ(story.GetUID(), TextUtils::StoryOfFrame(b.DB(), fFrame.GetUID()));
        }
        ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    }
    // The table holds the host's component for the action, once.
    InterfacePtr<IDravelActionFilterData> table = Table();
    ASSERT_TRUE(table);
    const auto pairs = table->GetPairs();
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, kSaveDocumentAsActionID);
    EXPECT_EQ(pairs[0].second, kDocumentActionComponentBoss);
}

// Menu states come from the host's component: Save is enabled only for a document with a file.
TEST_F(DravelActionsTest, StatesOfFilteredActionsAreTheHostComponents)
{
    InterfacePtr<IActionManager> actions(QueryActionManager());
    EXPECT_FALSE(actions->GetActionState(kSaveDocumentActionID).enabled) << "no front document";
    DocumentBuilder b;
    FrontDocument(b, false);
    EXPECT_FALSE(actions->GetActionState(kSaveDocumentActionID).enabled) << "a new document has no file";
    EXPECT_TRUE(actions->GetActionState(kSaveDocumentAsActionID).enabled);
    EXPECT_EQ(actions->GetActionState(kSaveDocumentAsActionID).name, PMString("Save As..."));
    EXPECT_TRUE(actions->GetActionState(kDravelAboutActionID).enabled);
    UI().ExpectAlert("copy fitting", 1);
    EXPECT_TRUE(actions->PerformAction(kDravelAboutActionID));
}

}  // namespace

}  // namespace DravelActionsTestFile
