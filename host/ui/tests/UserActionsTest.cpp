/*
 * Drives the settings dialog's name edit through UserActions, as a user would type and select, and
 * checks the text, caret and selection that result. Both tests fill State().input, open a modeless
 * dialog and run a table of cases against that one dialog. The cases therefore share the edit box,
 * and a later row may start from what an earlier one left. UserActions answers with a string:
 * empty when the action was done, otherwise a description of the problem.
 */
#include "host/ui/UserActions.h"

#include <gtest/gtest.h>

#include "host/ui/IDialog.h"
#include "host/ui/IEditBoxAttributes.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/tests/UITestFixture.h"

namespace UserActionsTestFile {

using namespace uitest;

namespace {

class UserActionsTest : public UIFixture {};

// Typing stops at the edit box's maximum number of characters, counted in UTF-16 units as the widget keeps its
// text, and never keeps half of a character written as a surrogate pair.
TEST_F(UserActionsTest, TypingStopsAtTheMaximumWithoutSplittingACharacter)
{
    InterfacePtr<IDialog> dialog = MakeDialog(kSettingsDialogRsrc, IDialog::kModeless);
    ASSERT_TRUE(dialog);
    State().input = {"Base", 5, 2.5, 2, 2};
    dialog->Open();
    IPanelControlData* panel = dialog->GetDialogPanel();
    InterfacePtr<ITextControlData> name(panel->FindWidget(kNameEdit), IID_ITEXTCONTROLDATA);  // at most 8
    InterfacePtr<IEditBoxAttributes> edit(name, IID_IEDITBOXATTRIBUTES);
    ASSERT_TRUE(name && edit);

    struct Case {
        const char* why;
        const char* typed;  // UTF-8
        const char* kept;   // UTF-8
        int32_t units;      // UTF-16 units kept, where the caret stands
    };
    const Case kCases[] = {
        {"shorter than the maximum", "Abc", "Abc", 3},
        {"exactly the maximum", "ABCDEFGH", "ABCDEFGH", 8},
        {"one past the maximum", "ABCDEFGHI", "ABCDEFGH", 8},
        // U+1F600 takes two units: at units 7 and 8 it fits, at 8 and 9 it does not.
        {"a pair ending at the maximum is kept", "ABCDEF\xF0\x9F\x98\x80", "ABCDEF\xF0\x9F\x98\x80", 8},
        {"a pair across the maximum is left out whole", "ABCDEFG\xF0\x9F\x98\x80", "ABCDEFG", 7},
        {"accented letters are one unit each", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 8},
    };
    // The rows share one edit box, yet "ABCDEFGH" is expected right after "Abc", so TypeText must
    // replace the text that is there and not append to it.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Text cut at the maximum still counts as typed: nine letters give an empty answer
        // although eight are kept.
        EXPECT_EQ(UserActions::TypeText(panel, kNameEdit, PMString(c.typed)), "");
        EXPECT_EQ(name->GetString().GetUTF8String(), c.kept);
        // CharCount counts UTF-16 units, not characters or bytes. "ABCDEF" and one surrogate pair
        // make 6 + 2 = 8, while eight accented letters make 8 units from 16 bytes of UTF-8.
        EXPECT_EQ(name->GetString().CharCount(), c.units);
        int32_t start = -1, end = -1;
        edit->GetSelection(start, end);
        EXPECT_EQ(start, c.units);
        EXPECT_EQ(end, c.units);
    }
    dialog->Close();
}

}  // namespace

namespace {

TEST_F(UserActionsTest, SelectingTextKeepsTheSelectionWithinTheText)
{
    InterfacePtr<IDialog> dialog = MakeDialog(kSettingsDialogRsrc, IDialog::kModeless);
    ASSERT_TRUE(dialog);
    // "Base" gives the text its length of 4, which is the end that the case selecting 2 to 99
    // expects.
    State().input = {"Base", 5, 2.5, 2, 2};
    dialog->Open();
    IPanelControlData* panel = dialog->GetDialogPanel();
    InterfacePtr<IEditBoxAttributes> edit(panel->FindWidget(kNameEdit), IID_IEDITBOXATTRIBUTES);
    ASSERT_TRUE(edit);
    struct Case {
        const char* why;
        WidgetID widget;
        int32_t start, end;
        const char* problem;  // a part of the answer; empty when done
        // The selection expected in the name edit, even for the case that addresses another
        // widget.
        int32_t wantStart, wantEnd;
    };
    const Case kCases[] = {
        {"a range inside the text", kNameEdit, 1, 3, "", 1, 3},
        {"the caret", kNameEdit, 2, 2, "", 2, 2},
        {"past the end is the end", kNameEdit, 2, 99, "", 2, 4},
        {"a range that runs backwards", kNameEdit, 3, 1, "no selection", 2, 4},
        {"not an edit box", kShowCheck, 0, 1, "is not an edit box", 2, 4},
    };
    // Order matters here: the third case leaves 2 to 4 selected, and the two refused cases after
    // it expect exactly that, which shows that a refusal does not touch the selection.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string problem = UserActions::SelectText(panel, c.widget, c.start, c.end);
        if (*c.problem) EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        else EXPECT_EQ(problem, "");
        // Starting from -1 makes the checks fail if GetSelection leaves the values unwritten.
        int32_t start = -1, end = -1;
        edit->GetSelection(start, end);
        EXPECT_EQ(start, c.wantStart);
        EXPECT_EQ(end, c.wantEnd);
    }
    dialog->Close();
}

}  // namespace

}  // namespace UserActionsTestFile
