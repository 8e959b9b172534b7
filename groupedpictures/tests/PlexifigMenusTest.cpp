// Plexifig's menus, dialogs and selection suite as a user meets them: which actions are offered for which
// selection, the master-name and replace dialogs of saving and placing by name, the remembered name, and the
// page of a file of several pages asked before it is placed (a file the user has open stays open).
#include <gtest/gtest.h>

#include <string>

#include "groupedpictures/IPlexifigSuite.h"
#include "groupedpictures/IPlexifigUtils.h"
#include "groupedpictures/PlexifigSave.h"
#include "groupedpictures/tests/PlexifigDocFixture.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/ITextControlData.h"

namespace PlexifigMenusTestFile {

namespace {

// Drives the plug-in through its actions. A test sets the selection, queues a script for each
// dialog it expects, performs the action and then checks that the scripts were used and what
// changed in the document. Scripts have to be queued before the action, because the dialogs are
// answered while it runs.
class PlexifigMenusTest : public PlexifigDocFixture {
protected:
    static InterfacePtr<ISelectionManager> Selection()
    {
        return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    }
    // A missing action manager reads as disabled, so checks that expect an enabled action fail in
    // that case instead of crashing.
    static bool Enabled(ActionID action)
    {
        InterfacePtr<IActionManager> actions(QueryActionManager());
        return actions && actions->GetActionState(action).enabled;
    }
    // Searches the running application's document list by file, so it tells whether the document
    // is open and not whether the file exists.
    bool IsOpen(const std::string& path) const
    {
        InterfacePtr<IApplication> application(Session()->QueryApplication());
        InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
        return documents->FindDoc(IDFile(path)) != nullptr;
    }
};

TEST_F(PlexifigMenusTest, TheActionsFollowTheSelection)
{
    DocumentBuilder b;
    const UIDRef frame = Filled(b, b.Page(0), {10, 10, 50, 50}, "Red", 0, 100, 100, 0);
    struct Case {
        const char* why;
        bool select;
        // Placing and saving have separate columns, although both rows here give them the same
        // value; with a text selection the two part ways, which a later test covers.
        bool place, save;
    };
    const Case kCases[] = {
        {"nothing selected: only the preferences", false, false, false},
        {"an item selected: everything", true, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Each row sets the selection itself, so no row depends on what the one before it left
        // selected.
        if (c.select) Selection()->SelectItems(UIDList(frame));
        else Selection()->DeselectAll();
        EXPECT_TRUE(Enabled(kPlexifigPrefsActionID));
        EXPECT_EQ(Enabled(kPlexifigImportFromFileActionID), c.place);
        EXPECT_EQ(Enabled(kPlexifigImportByNameActionID), c.place);
        EXPECT_EQ(Enabled(kPlexifigSaveToFileActionID), c.save);
        EXPECT_EQ(Enabled(kPlexifigSaveAsMasterActionID), c.save);
    }
}

TEST_F(PlexifigMenusTest, SavingAsAMasterAsksTheNameAndBeforeReplacingOne)
{
    DocumentBuilder b;
    const UIDRef first = Filled(b, b.Page(0), {10, 10, 50, 50}, "Red", 0, 100, 100, 0);
    const UIDRef second = Filled(b, b.Page(0), {100, 10, 150, 50}, "Blue", 100, 0, 0, 0);
    InterfacePtr<IActionManager> actions(QueryActionManager());
    Selection()->SelectItems(UIDList(first));

    // An empty name cannot be confirmed; a name can.
    UI().ExpectDialog(kPlexifigAskMasterDialogRsrcID, DialogScript()
                                                          .Inspect([](IDialog& dialog) {
                                                              EXPECT_EQ(dialog.GetDialogPanel()
                                                                            ->FindWidget(kPXMasterNameWidgetID) != nullptr,
                                                                        true);
                                                          })
                                                          .SetText(kPXMasterNameWidgetID, "")
                                                          .PressOK()
                                                          .Inspect([](IDialog& dialog) { EXPECT_TRUE(dialog.IsOpen()); })
                                                          .SetText(kPXMasterNameWidgetID, "Logo")
                                                          .PressOK());
    // The script presses OK twice. The first press, with the name empty, must leave the dialog
    // open, which the inspection after it checks; the second, with "Logo", lets the action go on.
    ASSERT_TRUE(actions->PerformAction(kPlexifigSaveAsMasterActionID));
    UI().ExpectAllAnswered();
    // Saving records the master's name on the item that was saved, and that record is what the
    // dialog proposes for the same item further down.
    EXPECT_EQ(MasterOf(first), "Logo");

    // The second item under the same name: the name proposed is "Untitled" (it came from no master); declining
    // the replacement changes nothing.
    Selection()->SelectItems(UIDList(second));
    // Taken after the selection is set and just before the action, so the comparison below covers
    // only what the declined save did to the document.
    const std::string before = Dump(b.Document());
    UI().ExpectDialog(kPlexifigAskMasterDialogRsrcID, DialogScript()
                                                          .Inspect([](IDialog& dialog) {
                                                              InterfacePtr<ITextControlData> text(
                                                                  dialog.GetDialogPanel()->FindWidget(kPXMasterNameWidgetID),
                                                                  IID_ITEXTCONTROLDATA);
                                                              EXPECT_EQ(text->GetString().GetUTF8String(), "Untitled");
                                                          })
                                                          .SetText(kPXMasterNameWidgetID, "Logo")
                                                          .PressOK());
    // Two dialogs come in turn, first the name and then the question about replacing, and their
    // scripts are queued in that order. Cancelling the second must undo nothing because nothing
    // has been written yet: the dump has to match exactly.
    UI().ExpectDialog(kPlexifigReplaceMasterDialogRsrcID, DialogScript().PressCancel());
    ASSERT_TRUE(actions->PerformAction(kPlexifigSaveAsMasterActionID));
    UI().ExpectAllAnswered();
    EXPECT_EQ(Dump(b.Document()), before);

    // Confirmed, the master's items are replaced; the first item, saved from the master, proposes its name.
    UI().ExpectDialog(kPlexifigAskMasterDialogRsrcID, DialogScript().SetText(kPXMasterNameWidgetID, "Logo").PressOK());
    UI().ExpectDialog(kPlexifigReplaceMasterDialogRsrcID, DialogScript().PressOK());
    ASSERT_TRUE(actions->PerformAction(kPlexifigSaveAsMasterActionID));
    UI().ExpectAllAnswered();
    // After the declined attempt the second item had no master name; now it carries "Logo" just as
    // the first one does.
    EXPECT_EQ(MasterOf(second), "Logo");
    // Going back to the first item shows that the proposal depends on the selected item's own
    // record. The dialog is then cancelled, as only its initial text matters here.
    Selection()->SelectItems(UIDList(first));
    UI().ExpectDialog(kPlexifigAskMasterDialogRsrcID, DialogScript()
                                                          .Inspect([](IDialog& dialog) {
                                                              InterfacePtr<ITextControlData> text(
                                                                  dialog.GetDialogPanel()->FindWidget(kPXMasterNameWidgetID),
                                                                  IID_ITEXTCONTROLDATA);
                                                              EXPECT_EQ(text->GetString().GetUTF8String(), "Logo");
                                                          })
                                                          .PressCancel());
    ASSERT_TRUE(actions->PerformAction(kPlexifigSaveAsMasterActionID));
    UI().ExpectAllAnswered();
}

TEST_F(PlexifigMenusTest, PlacingByNameRemembersTheNameUntilTheDialogIsCancelled)
{
    DocumentBuilder b;
    // With an empty file and a name, the save goes to a master of the same document, which gives
    // the placing by name below something to find.
    ASSERT_EQ(SaveGroupedPicture(UIDList(Filled(b, b.Page(0), {10, 10, 50, 50}, "Red", 0, 100, 100, 0)), IDFile(),
                                 PMString("Badge")),
              kSuccess);
    const UIDRef frame = b.Frame(b.Page(0), {300, 300, 400, 400});
    Selection()->SelectItems(UIDList(frame));
    InterfacePtr<IActionManager> actions(QueryActionManager());
    UI().ExpectDialog(kPlexifigAskMasterDialogRsrcID, DialogScript().SetText(kPXMasterNameWidgetID, "Badge").PressOK());
    ASSERT_TRUE(actions->PerformAction(kPlexifigImportByNameActionID));
    UI().ExpectAllAnswered();
    InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
    ASSERT_TRUE(utils);
    bool linked = false;
    // Only the link flag is of interest, so null is passed for the last argument.
    utils->QueryPlacedPicture(frame, &linked, nullptr);
    EXPECT_TRUE(linked);
    // Builds an inspection that compares the dialog's initial text with the wanted name. It
    // captures just the pointer, which is enough because the callers pass string literals.
    const auto proposed = [](const char* want) {
        return [want](IDialog& dialog) {
            InterfacePtr<ITextControlData> text(dialog.GetDialogPanel()->FindWidget(kPXMasterNameWidgetID), IID_ITEXTCONTROLDATA);
            EXPECT_EQ(text->GetString().GetUTF8String(), want);
        };
    };
    // The next dialog proposes the name; cancelled, it forgets it.
    Selection()->SelectItems(UIDList(frame));
    // Two cancelled dialogs are needed. The first still shows "Badge", since the name is forgotten
    // only on cancelling it; the second then opens with an empty field.
    UI().ExpectDialog(kPlexifigAskMasterDialogRsrcID, DialogScript().Inspect(proposed("Badge")).PressCancel());
    ASSERT_TRUE(actions->PerformAction(kPlexifigImportByNameActionID));
    UI().ExpectDialog(kPlexifigAskMasterDialogRsrcID, DialogScript().Inspect(proposed("")).PressCancel());
    ASSERT_TRUE(actions->PerformAction(kPlexifigImportByNameActionID));
    UI().ExpectAllAnswered();
}

TEST_F(PlexifigMenusTest, WithATextSelectionThePictureReplacesTheSelectedCharactersAndCannotBeSaved)
{
    DocumentBuilder b;
    ASSERT_EQ(SaveGroupedPicture(UIDList(Filled(b, b.Page(0), {10, 10, 30, 30}, "Red", 0, 100, 100, 0)), IDFile(),
                                 PMString("Badge")),
              kSuccess);
    const UIDRef text = b.Frame(b.Page(0), {100, 100, 400, 300}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Dear member, your badge XXXXX is ready."), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {text.GetUID()}), kSuccess);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // Lengths are compared with this starting count, so characters the story holds beyond the
    // visible text do not affect the result.
    const int32_t before = model->TotalLength();
    struct Case {
        const char* why;
        int32_t start, length;
        int32_t shrinks;  // characters the story loses (the selection, less the one anchor character)
    };
    // "XXXXX" begins at index 24 of the sentence. Replacing its five characters with one anchor
    // takes away 4; inserting an anchor at 0 replaces none and adds one, hence -1.
    const Case kCases[] = {
        {"five characters replaced by the anchored picture", 24, 5, 4},
        {"an insertion point replaces nothing", 0, 0, -1},
    };
    int32_t length = before;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Selection()->SelectText(story, c.start, c.length);
        // Text offers a place to put a picture but no page item to save, so the placing action
        // stays available while both saving actions are off.
        EXPECT_TRUE(Enabled(kPlexifigImportByNameActionID));
        EXPECT_FALSE(Enabled(kPlexifigSaveToFileActionID));
        EXPECT_FALSE(Enabled(kPlexifigSaveAsMasterActionID));
        UI().ExpectDialog(kPlexifigAskMasterDialogRsrcID, DialogScript().SetText(kPXMasterNameWidgetID, "Badge").PressOK());
        InterfacePtr<IActionManager> actions(QueryActionManager());
        ASSERT_TRUE(actions->PerformAction(kPlexifigImportByNameActionID));
        UI().ExpectAllAnswered();
        // The expected length runs on from case to case, because both work on the same story: 4
        // fewer after the first, 3 fewer than at the start after the second.
        length -= c.shrinks;
        EXPECT_EQ(model->TotalLength(), length);
        EXPECT_EQ(model->GetText(c.start, 1).GetUTF8String(), "\xEF\xBF\xBC");  // U+FFFC, the anchor
    }
    EXPECT_EQ(model->GetText(0, 1).GetUTF8String(), "\xEF\xBF\xBC");
}

TEST_F(PlexifigMenusTest, TheUserPicksThePageOfAFileOfSeveralPagesAndAnOpenFileStaysOpen)
{
    // A host document of three pages, each with one item.
    DocumentSetup setup;
    setup.pageCount = 3;
    DocumentBuilder source(setup);
    for (int32_t page = 0; page < 3; ++page) Filled(source, source.Page(page), {10, 10, 50, 50}, "Red", 0, 100, 100, 0);
    const std::string path = PathOf("pages.indd");
    // SaveAs leaves the source document open, so the cases in the loop run against a file that is
    // already open.
    ASSERT_EQ(Files()->SaveAs(source.Document(), IDFile(path)), kSuccess);

    struct Case {
        const char* why;
        bool open;          // the user has the file open
        bool cancel;
        int32_t chosen;
    };
    const Case kCases[] = {
        {"open: the third page", true, false, 2},
        {"open: cancelled", true, true, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DialogScript script;
        script.Inspect([](IDialog& dialog) {
            InterfacePtr<IStringListControlData> list(dialog.GetDialogPanel()->FindWidget(kPXPageListWidgetID),
                                                      IID_ISTRINGLISTCONTROLDATA);
            // A fatal check inside the lambda leaves only the lambda. It keeps the next line from
            // using a missing list, while the test itself runs on.
            ASSERT_TRUE(list);
            EXPECT_EQ(list->Length(), 3);
        });
        // The list index is the page index, counted from zero, so choosing entry 2 must answer
        // page 2, the third page.
        if (c.cancel) script.PressCancel();
        else script.ChooseItemAt(kPXPageListWidgetID, c.chosen).PressOK();
        UI().ExpectDialog(kPlexifigChoosePageDialogRsrcID, script);
        // The start value is no valid page, so an answer that was not written would show up. After
        // a cancel the function returns false and the page is not looked at.
        int32_t page = -1;
        EXPECT_EQ(ChooseSourcePage(IDFile(path), page), !c.cancel);
        if (!c.cancel) {
            EXPECT_EQ(page, c.chosen);
        }
        UI().ExpectAllAnswered();
        EXPECT_TRUE(IsOpen(path));
        // Besides being listed as open, the document must still be the same live object in its
        // database, not one that was closed and opened anew.
        EXPECT_TRUE(source.DB()->IsValidUID(source.Document().GetUID()));
    }
    // Closed by the user, the file is opened for the question and closed again.
    ASSERT_EQ(Files()->Close(source.Document()), kSuccess);
    UI().ExpectDialog(kPlexifigChoosePageDialogRsrcID, DialogScript().ChooseItemAt(kPXPageListWidgetID, 1).PressOK());
    int32_t page = -1;
    EXPECT_TRUE(ChooseSourcePage(IDFile(path), page));
    EXPECT_EQ(page, 1);
    // With no user holding the file open, the question must leave no document behind.
    EXPECT_FALSE(IsOpen(path));
    UI().ExpectAllAnswered();
    // A file of one page asks nothing.
    DocumentBuilder single;
    const std::string one = PathOf("one.indd");
    ASSERT_EQ(Files()->SaveAs(single.Document(), IDFile(one)), kSuccess);
    ASSERT_EQ(Files()->Close(single.Document()), kSuccess);
    // No script is queued for this call, as a single page leaves nothing to choose. The variable
    // still holds 1 from the call before, so reading 0 afterwards shows that the page was set.
    EXPECT_TRUE(ChooseSourcePage(IDFile(one), page));
    EXPECT_EQ(page, 0);
}

}  // namespace

}  // namespace PlexifigMenusTestFile
