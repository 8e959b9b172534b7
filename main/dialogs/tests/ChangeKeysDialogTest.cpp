// The change keys dialog driven as a user drives it: the key's length checks (64 characters pass, 65 are error
// 89, an empty key flashes the hint and keeps the dialog open), the scope and the proof box by selection and
// product mode, the keys of the selected page items, text and table cells changed on OK, and Cancel that
// changes nothing.
#include "main/dialogs/ChangeKeysDialog.h"

#include <memory>
#include <string>
#include <vector>

#include "host/base/HostClock.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITableModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"
#include "main/merge/ProofVisitors.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace ChangeKeysDialogTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Each test builds a document with links, selects something, runs the dialog with a script and
// then reads the keys back from the document. What the dialog did besides that is read from shared
// state: the scope and the number of changed links in the dialog globals, the opener's flag, the
// preferences and the proof state. That state is global, so tests set the values they depend on
// before Run, and a test that switches the product mode sets it back to merge. The selection must
// be made before the dialog opens, because the scope text already reflects it.
class ChangeKeysDialogTest : public LumenfieldDialogTest {
protected:
    void SetUp() override
    {
        LumenfieldDialogTest::SetUp();
        if (HasFatalFailure()) return;
        // The dialog reports to its opener through this pointer. The flag becomes 1 on OK and
        // keeps its 0 on Cancel, and since it belongs to the fixture each test starts with a fresh
        // one.
        GetDialogGlobals().changeKeysOpenerFlag = &fOpenerFlag;
        // The engine status is global and could hold a value from earlier work, which would make a
        // later check for 0 meaningless.
        GetEngineGlobals().engineStatus = 0;
    }
    void TearDown() override
    {
        // The documents are closed while their builders still exist, since Document() is asked of
        // the builder, and before the base class takes down what it set up.
        for (const std::unique_ptr<DocumentBuilder>& document : fDocuments) CloseDocument(document->Document());
        fDocuments.clear();
        LumenfieldDialogTest::TearDown();
    }
    // A new document, closed when the test ends.
    DocumentBuilder& NewDocument()
    {
        // The builders are held by pointer so that a reference handed out earlier stays valid when
        // the vector grows for another document.
        fDocuments.push_back(std::make_unique<DocumentBuilder>());
        return *fDocuments.back();
    }

    static InterfacePtr<ISelectionManager> Selection()
    {
        return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    }
    // A UIDList belongs to one database, which is taken from the first item. All items passed in
    // must therefore come from the same document.
    static void SelectItems(std::initializer_list<UIDRef> items)
    {
        UIDList list;
        for (const UIDRef& item : items) {
            if (list.IsEmpty()) list = UIDList(item.GetDataBase());
            list.Append(item);
        }
        Selection()->SelectItems(list);
    }
    // Has to return void because ASSERT_EQ leaves the function with a plain return. A failure here
    // ends this helper, not the calling test.
    static void LinkFrame(const UIDRef& frame, const std::string& name, const std::string& key)
    {
        const VariableLinkInfo info = MakeTextLink(name, key);
        ASSERT_EQ(SetFrameLinkInfo(frame, &info), 0);
    }
    // Makes a story with the text and threads it into the frame; an invalid frame reference leaves
    // it unthreaded. It returns a value, so the checks are EXPECT, as ASSERT would not compile
    // here.
    static UIDRef StoryOf(DocumentBuilder& b, const char* text, const UIDRef& frame)
    {
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
        if (frame.IsValid()) {
            EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        }
        return story;
    }
    // Opens the dialog, types the key and presses OK (the key is accepted).
    void ChangeTo(const std::string& key)
    {
        Run(kChangeKeysDialogRsrc, DialogScript().SetText(kChangeKeysKeyWidgetID, key).PressOK());
        EXPECT_EQ(LastOutcome(kChangeKeysDialogRsrc), IDialog::kConfirmed);
    }

    int16_t fOpenerFlag = 0;
    std::vector<std::unique_ptr<DocumentBuilder>> fDocuments;
};

TEST_F(ChangeKeysDialogTest, ThePageItemsOfTheSelectionAllGetTheKey)
{
    DocumentBuilder& b = NewDocument();
    const UIDRef picture = b.Frame(b.Page(0), {0, 0, 50, 50});
    LinkFrame(picture, "P", "1");
    const UIDRef text = b.Frame(b.Page(0), {100, 0, 300, 100}, FrameType::kTextFrame);
    const UIDRef story = StoryOf(b, "first second", text);
    // "first" covers characters 0 to 4 and "second" 6 to 11, so the story holds two separate links
    // with an unlinked space between them.
    TagLinkRun(story, 0, 5, MakeTextLink("a", "1"));
    TagLinkRun(story, 6, 6, MakeTextLink("b", "2"));
    const UIDRef other = b.Frame(b.Page(0), {0, 200, 50, 250});
    LinkFrame(other, "O", "1");
    const UIDRef unselected = b.Frame(b.Page(0), {0, 300, 50, 350});
    LinkFrame(unselected, "U", "1");
    // The text frame and the second picture are selected through their group only, so their links
    // are reached only if the change goes down into group members.
    const UIDRef group = b.Group({text, other});
    SelectItems({picture, group});
    // Cleared so that the 1 expected at the end can come only from this run.
    GetProofState().sequenceAppliedFlag = 0;

    Run(kChangeKeysDialogRsrc, DialogScript()
                                   .Inspect([](IDialog& d) {
                                       EXPECT_EQ(Text(d, kChangeKeysScopeWidgetID),
                                                 "The links of the selected items get the new key.");
                                       EXPECT_EQ(Text(d, kChangeKeysKeyWidgetID), "");
                                       EXPECT_TRUE(Shown(d, kChangeKeysProofWidgetID));
                                       EXPECT_TRUE(Enabled(d, kChangeKeysProofWidgetID));
                                       EXPECT_EQ(Text(d, kChangeKeysKeyTitleWidgetID), "New key:");
                                   })
                                   .SetText(kChangeKeysKeyWidgetID, "A-17")
                                   .PressOK());
    EXPECT_EQ(UI().Dialogs().back().title, "Change Keys");
    EXPECT_EQ(FrameLinkText(picture), "P=A-17");
    EXPECT_EQ(FrameLinkText(other), "O=A-17");
    EXPECT_EQ(TextLinkText(story, 0), "a=A-17");
    EXPECT_EQ(TextLinkText(story, 7), "b=A-17");
    EXPECT_EQ(FrameLinkText(unselected), "U=1") << "not selected";
    // Four links: the picture, the two in the text and the frame inside the group. The count is of
    // links, not of selected items, of which there are two.
    EXPECT_EQ(GetDialogGlobals().changeKeysChangedLinks, 4);
    EXPECT_EQ(GetDialogGlobals().changeKeysScope, kChangeKeysScopeItems);
    EXPECT_EQ(fOpenerFlag, 1);
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    EXPECT_EQ(Selection()->GetLayoutSelection().Length(), 2) << "the items stay selected";
    EXPECT_EQ(GetProofState().sequenceAppliedFlag, 1) << "a proof now shows every key";
}

TEST_F(ChangeKeysDialogTest, TheKeyHoldsUpTo64CharactersAndALongerOneIsError89)
{
    DocumentBuilder& b = NewDocument();
    const UIDRef picture = b.Frame(b.Page(0), {0, 0, 50, 50});
    LinkFrame(picture, "P", "1");
    SelectItems({picture});
    // One key sits exactly on the limit and the other is one character over it, so a check that is
    // off by one in either direction fails.
    const std::string longest(kChangeKeysMaxKeyLength, '7');
    const std::string tooLong(kChangeKeysMaxKeyLength + 1, '7');

    // Both keys go through a single run: the first OK raises the alert and leaves the dialog open,
    // and the second one closes it.
    Run(kChangeKeysDialogRsrc,
        DialogScript()
            .SetText(kChangeKeysKeyWidgetID, tooLong)
            .PressOK()
            .Inspect([&](IDialog& d) {
                EXPECT_EQ(Text(d, kChangeKeysKeyWidgetID), tooLong) << "the key stays for the user to shorten";
                EXPECT_EQ(FrameLinkText(picture), "P=1") << "nothing changed while the dialog is open";
            })
            .SetText(kChangeKeysKeyWidgetID, longest)
            .PressOK(),
        [&] { UI().ExpectAlert("The key is too long: a key holds at most 64 characters.", 1); });
    EXPECT_EQ(LastOutcome(kChangeKeysDialogRsrc), IDialog::kConfirmed);
    EXPECT_EQ(FrameLinkText(picture), "P=" + longest);
}

TEST_F(ChangeKeysDialogTest, AnEmptyKeyFlashesTheHintWithABeepAndTheDialogStaysOpen)
{
    DocumentBuilder& b = NewDocument();
    const UIDRef picture = b.Frame(b.Page(0), {0, 0, 50, 50});
    LinkFrame(picture, "P", "1");
    SelectItems({picture});
    // Taken before the dialog opens, so the difference below also includes opening it. That is why
    // the check is a lower bound and not an exact time.
    const uint32_t before = GetHostClock().Ticks();

    Run(kChangeKeysDialogRsrc, DialogScript()
                                   .PressOK()
                                   .Inspect([&](IDialog& d) {
                                       EXPECT_EQ(HostSystem::Get().GetBeepCount(), 1);
                                       EXPECT_GE(GetHostClock().Ticks() - before, kChangeKeysHintTicks)
                                           << "the hint is shown for half a second";
                                       // The script goes on only after the hint's time is over,
                                       // and the key field must then be empty, or the hint would
                                       // be taken for a typed key.
                                       EXPECT_EQ(Text(d, kChangeKeysKeyWidgetID), "") << "and taken away again";
                                   })
                                   .PressCancel());
    EXPECT_EQ(LastOutcome(kChangeKeysDialogRsrc), IDialog::kCancelled);
    EXPECT_EQ(FrameLinkText(picture), "P=1");
    // An empty key is refused before anything is reported, so the opener's flag is untouched after
    // the later Cancel.
    EXPECT_EQ(fOpenerFlag, 0);
}

TEST_F(ChangeKeysDialogTest, CancelChangesNeitherLinksNorThePreference)
{
    DocumentBuilder& b = NewDocument();
    const UIDRef picture = b.Frame(b.Page(0), {0, 0, 50, 50});
    LinkFrame(picture, "P", "1");
    SelectItems({picture});
    GetMergePrefs().keyChange.proofAfterChange = 0;
    // The bytes of the whole preferences are kept, taken after the option is set to 0. Comparing
    // them after Cancel shows a change to any stored setting, not just to the proof option.
    const Bytes before = PrefsBytesOf(GetMergePrefs());
    GetProofState().sequenceAppliedFlag = 0;

    Run(kChangeKeysDialogRsrc, DialogScript()
                                   .SetText(kChangeKeysKeyWidgetID, "new")
                                   .SetCheckBox(kChangeKeysProofWidgetID, 2)
                                   .PressCancel());
    EXPECT_EQ(FrameLinkText(picture), "P=1");
    EXPECT_EQ(PrefsBytesOf(GetMergePrefs()), before);
    EXPECT_EQ(fOpenerFlag, 0);
    EXPECT_EQ(GetDialogGlobals().changeKeysChangedLinks, 0);
    EXPECT_EQ(GetProofState().sequenceAppliedFlag, 0) << "nothing was applied";
}

TEST_F(ChangeKeysDialogTest, OKKeepsTheProofOptionInMergeModeOnly)
{
    struct Case {
        const char* why;
        ProductMode mode;
        uint8_t stored;
        // The check box counts 2 as on and 0 as off, while the stored option uses 1 and 0. A
        // stored 1 is thus shown as 2, and a box set to 2 is stored as 1.
        int box;  // what the user sets, -1: left alone
        const char* title;
        const char* keyTitle;
        bool shown;
        uint8_t after;
    };
    const Case kCases[] = {
        {"merge mode: the box shows the option and OK keeps it", ProductMode::kMerge, 0, 2, "Change Keys", "New key:",
         true, 1},
        {"merge mode: switched off", ProductMode::kMerge, 1, 0, "Change Keys", "New key:", true, 0},
        {"pricing mode: no box, the stored option stays on", ProductMode::kPricing, 1, -1, "Change Price Keys",
         "New price key:", false, 1},
        {"pricing mode: no box, the stored option stays off", ProductMode::kPricing, 0, -1, "Change Price Keys",
         "New price key:", false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder& b = NewDocument();
        const UIDRef picture = b.Frame(b.Page(0), {0, 0, 50, 50});
        // The mode is set before the frame is linked, so that the link is made in the same mode in
        // which the dialog then looks for it.
        GetMergePrefsState().productMode = c.mode;
        LinkFrame(picture, "P", "1");
        SelectItems({picture});
        GetMergePrefs().keyChange.proofAfterChange = c.stored;
        DialogScript script;
        script.Inspect([&](IDialog& d) {
            EXPECT_EQ(Shown(d, kChangeKeysProofWidgetID), c.shown);
            EXPECT_EQ(Text(d, kChangeKeysKeyTitleWidgetID), c.keyTitle);
            if (c.shown) {
                EXPECT_EQ(CheckBox(d, kChangeKeysProofWidgetID), c.stored ? 2 : 0);
            }
        });
        // The script is built in steps because in pricing mode the box is hidden and must not be
        // operated; -1 leaves this step out.
        if (c.box >= 0) script.SetCheckBox(kChangeKeysProofWidgetID, c.box);
        Run(kChangeKeysDialogRsrc, script.SetText(kChangeKeysKeyWidgetID, "5").PressOK());
        EXPECT_EQ(UI().Dialogs().back().title, c.title);
        EXPECT_EQ(GetMergePrefs().keyChange.proofAfterChange, c.after);
        // OK writes the preferences to disk in both modes, also where the option itself has not
        // changed.
        EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(GetMergePrefs())) << "saved";
        EXPECT_EQ(FrameLinkText(picture), "P=5");
        // The mode is global, so it is put back to merge here, where the other tests expect it.
        GetMergePrefsState().productMode = ProductMode::kMerge;
    }
}

TEST_F(ChangeKeysDialogTest, TheLinksOfTheSelectedTextGetTheKey)
{
    DocumentBuilder& b = NewDocument();
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 300, 100}, FrameType::kTextFrame);
    //                                             0123456789012345678
    const UIDRef story = StoryOf(b, "one two three four", frame);
    // The runs are "one" at 0 to 2, "two" at 4 to 6 and "four" at 14 to 17. "three" at 8 to 12
    // stays without a link until the pricing part at the end.
    TagLinkRun(story, 0, 3, MakeTextLink("a", "1"));
    TagLinkRun(story, 4, 3, MakeTextLink("b", "1"));
    TagLinkRun(story, 14, 4, MakeTextLink("c", "1"));
    // Covers characters 2 to 7: the last letter of "one", all of "two" and the spaces around it. A
    // link that is only partly selected still gets the key as a whole.
    Selection()->SelectText(story, 2, 6);  // reaches into the first two links

    Run(kChangeKeysDialogRsrc, DialogScript()
                                   .Inspect([](IDialog& d) {
                                       EXPECT_EQ(Text(d, kChangeKeysScopeWidgetID),
                                                 "The links of the selected text get the new key.");
                                   })
                                   .SetText(kChangeKeysKeyWidgetID, "T")
                                   .PressOK());
    EXPECT_EQ(TextLinkText(story, 0), "a=T");
    EXPECT_EQ(TextLinkText(story, 5), "b=T");
    EXPECT_EQ(TextLinkText(story, 15), "c=1") << "outside the selection";
    EXPECT_EQ(GetDialogGlobals().changeKeysChangedLinks, 2);
    EXPECT_EQ(GetDialogGlobals().changeKeysScope, kChangeKeysScopeText);
    // One step of the undo history, named for merge mode; undoing it gives the links their keys back.
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    ASSERT_TRUE(processor);
    // Checked with ASSERT because back() on the next line needs at least one name.
    ASSERT_FALSE(processor->GetUndoNames().empty());
    EXPECT_EQ(processor->GetUndoNames().back().GetUTF8String(), "Change Sequence Numbers");
    // A single Undo has to restore both links; if each link were a step of its own, one of them
    // would still show T.
    EXPECT_EQ(processor->Undo(), kSuccess);
    EXPECT_EQ(TextLinkText(story, 0), "a=1");
    EXPECT_EQ(TextLinkText(story, 5), "b=1");
    // Redo brings back the state the following parts start from, where the first link is expected
    // to hold T.
    EXPECT_EQ(processor->Redo(), kSuccess);
    EXPECT_EQ(TextLinkText(story, 5), "b=T");

    // An insertion point in a link changes that link alone; one outside any link changes nothing.
    Selection()->SelectText(story, 15, 0);
    ChangeTo("U");
    // Offset 15 lies inside "four", so a selection of length 0 is enough to reach that link, while
    // the others keep their keys.
    EXPECT_EQ(TextLinkText(story, 15), "c=U");
    EXPECT_EQ(TextLinkText(story, 0), "a=T");
    // Offset 9 lies inside "three", which has no link yet. The dialog is still confirmed, with a
    // count of 0.
    Selection()->SelectText(story, 9, 0);
    ChangeTo("V");
    EXPECT_EQ(GetDialogGlobals().changeKeysChangedLinks, 0);
    EXPECT_EQ(TextLinkText(story, 15), "c=U");

    // In pricing mode the pricing links change, under the step name of that mode.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    // The mode was switched just before, so this run becomes a pricing link, in the same story as
    // the three merge links.
    TagLinkRun(story, 8, 5, MakeTextLink("p", "1"));
    Selection()->SelectText(story, 8, 5);
    ChangeTo("W");
    EXPECT_EQ(TextLinkText(story, 8), "p=W");
    // The undo step has a different name in each mode: "Change Keys" here, "Change Sequence
    // Numbers" in merge mode.
    EXPECT_EQ(processor->GetUndoNames().back().GetUTF8String(), "Change Keys");
    GetMergePrefsState().productMode = ProductMode::kMerge;
    EXPECT_EQ(TextLinkText(story, 15), "c=U") << "the merge link is not the pricing mode's";
}

TEST_F(ChangeKeysDialogTest, TheLinksOfTheSelectedCellsGetTheKey)
{
    DocumentBuilder& b = NewDocument();
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 300, 200}, FrameType::kTextFrame);
    const UIDRef story = StoryOf(b, "x", frame);
    UIDRef table;
    ASSERT_EQ(TextCmdUtils::NewTable(story, 0, 2, 2, &table), kSuccess);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    ASSERT_TRUE(model);
    // Each cell has a story of its own, found through the table model. The lambda puts four
    // characters into it, links exactly those four and names the link by row and column, so c01 is
    // row 0, column 1.
    auto cell = [&](int32_t row, int32_t column) {
        const UIDRef text(table.GetDataBase(), model->GetCellAt(row, column)->story);
        EXPECT_EQ(TextCmdUtils::InsertText(text, 0, PMString("cell")), kSuccess);
        TagLinkRun(text, 0, 4, MakeTextLink("c" + std::to_string(row) + std::to_string(column), "1"));
        return text;
    };
    const UIDRef c00 = cell(0, 0), c01 = cell(0, 1), c10 = cell(1, 0), c11 = cell(1, 1);
    // The numbers are first row 0, first column 1, then two rows and one column. That covers c01
    // and c11 and leaves out c00 and c10.
    Selection()->SelectCells(table, 0, 1, 2, 1);  // the right column

    Run(kChangeKeysDialogRsrc, DialogScript()
                                   .Inspect([](IDialog& d) {
                                       EXPECT_EQ(Text(d, kChangeKeysScopeWidgetID),
                                                 "The links of the selected table cells get the new key.");
                                   })
                                   .SetText(kChangeKeysKeyWidgetID, "R")
                                   .PressOK());
    EXPECT_EQ(TextLinkText(c01, 0), "c01=R");
    EXPECT_EQ(TextLinkText(c11, 0), "c11=R");
    EXPECT_EQ(TextLinkText(c00, 0), "c00=1");
    EXPECT_EQ(TextLinkText(c10, 0), "c10=1");
    EXPECT_EQ(GetDialogGlobals().changeKeysChangedLinks, 2);
    EXPECT_EQ(GetDialogGlobals().changeKeysScope, kChangeKeysScopeCells);
}

TEST_F(ChangeKeysDialogTest, WithNothingSelectedOKChangesNothingButKeepsTheOption)
{
    DocumentBuilder& b = NewDocument();
    const UIDRef picture = b.Frame(b.Page(0), {0, 0, 50, 50});
    LinkFrame(picture, "P", "1");
    // Earlier steps may have left a selection behind, so it is cleared explicitly and not assumed
    // to be empty.
    Selection()->DeselectAll();
    GetMergePrefs().keyChange.proofAfterChange = 0;

    Run(kChangeKeysDialogRsrc, DialogScript()
                                   .Inspect([](IDialog& d) {
                                       // With no selection the dialog shows the same sentence as
                                       // for page items. Only the scope value checked after the
                                       // run tells the two cases apart.
                                       EXPECT_EQ(Text(d, kChangeKeysScopeWidgetID),
                                                 "The links of the selected items get the new key.");
                                   })
                                   .SetText(kChangeKeysKeyWidgetID, "Z")
                                   .SetCheckBox(kChangeKeysProofWidgetID, 2)
                                   .PressOK());
    EXPECT_EQ(GetDialogGlobals().changeKeysScope, kChangeKeysScopeNone);
    EXPECT_EQ(FrameLinkText(picture), "P=1");
    // The option belongs to the preferences and not to the links, so OK stores the box (2 becomes
    // 1) and saves it even with no link to change.
    EXPECT_EQ(GetMergePrefs().keyChange.proofAfterChange, 1);
    EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(GetMergePrefs()));
    // The flag means that the dialog was confirmed, not that a key changed, so an opener that
    // needs to know about links has to read the count.
    EXPECT_EQ(fOpenerFlag, 1);
}

}  // namespace

}  // namespace ChangeKeysDialogTestFile
