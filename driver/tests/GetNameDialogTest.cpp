// The get-name dialog: the proposed name shown, the typed name returned on OK (cut to the buffer), Cancel leaving
// the buffer alone, and the names it refuses with their messages (too short, too long, characters a name of
// that kind may not hold) while the dialog stays open.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/foundation/WidgetAccessors.h"
#include "driver/GetNameDialog.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/ui/IDialog.h"

namespace GetNameDialogTestFile {

// The buffer is a Pascal string: byte 0 holds the length and the characters start at byte 1, with
// no terminator. A length byte of 0 reads as an empty string, which the refused rows below rely
// on.
std::string Text(const uint8_t* buffer) { return std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]); }

// Writes the length into one byte but copies the whole text, so the text may have at most 255
// characters and the buffer needs one byte more than the text.
void SetText(uint8_t* buffer, const std::string& text)
{
    buffer[0] = static_cast<uint8_t>(text.size());
    std::memcpy(buffer + 1, text.data(), text.size());
}

class GetNameDialogTest : public QuorrelFixture {};

TEST_F(GetNameDialogTest, OKReturnsTheTypedNameAndCancelKeepsTheBuffer)
{
    uint8_t buffer[256];
    SetText(buffer, "Proposed");
    UI().ExpectDialog(kGetNameDialogRsrc, DialogScript()
                                              .Inspect([](IDialog& dialog) {
                                                  PMString shown;
                                                  GetWidgetText(dialog.GetDialogPanel(), kGetNameFieldWidgetID, shown);
                                                  EXPECT_EQ(shown.GetUTF8String(), "Proposed");
                                              })
                                              .SetText(kGetNameFieldWidgetID, "Autumn run")
                                              .PressOK());
    EXPECT_EQ(AskForName(PMString("Name:"), true, 1, 255, buffer, sizeof buffer), 0);
    EXPECT_EQ(Text(buffer), "Autumn run");

    UI().ExpectDialog(kGetNameDialogRsrc, DialogScript().SetText(kGetNameFieldWidgetID, "Other").PressCancel());
    // Cancel returns -1. The buffer still holds the name from the OK above, so a write of "Other"
    // would show in the next check.
    EXPECT_EQ(AskForName(PMString("Name:"), true, 1, 255, buffer, sizeof buffer), -1);
    EXPECT_EQ(Text(buffer), "Autumn run");

    // A small buffer takes what fits.
    uint8_t small[5] = {};
    UI().ExpectDialog(kGetNameDialogRsrc, DialogScript().SetText(kGetNameFieldWidgetID, "Longer").PressOK());
    EXPECT_EQ(AskForName(PMString("Name:"), true, 1, 255, small, sizeof small), 0);
    // Of the five bytes one is the length, which leaves four for characters: "Longer" becomes
    // "Long", and the call still returns 0.
    EXPECT_EQ(Text(small), "Long");
    UI().ExpectAllAnswered();
}

TEST_F(GetNameDialogTest, RefusedNamesKeepTheDialogOpen)
{
    struct Row {
        std::string typed;
        bool anyCharacters;
        const char* message;  // empty: accepted
    };
    // The upper limit of 255 is exclusive: 254 characters pass and 255 are refused. With
    // anyCharacters false, "a-b" and "a/b" are refused under the "too short" message although they
    // have three characters, while "a_b" passes.
    const Row rows[] = {
        {"", true, "too short"},          {std::string(255, 'n'), true, "too long"},
        {std::string(254, 'n'), true, ""}, {"a-b", false, "too short"},
        {"a/b", false, "too short"},      {"a_b", false, ""},
        {"a-b", true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed.substr(0, 8) + " (" + std::to_string(row.typed.size()) + ")");
        uint8_t buffer[256] = {};
        DialogScript script;
        script.SetText(kGetNameFieldWidgetID, row.typed).PressOK();
        const bool refused = row.message[0] != 0;
        if (refused) {
            // A refused OK does not close the dialog, so the script goes on: it checks that the
            // name field has the focus again, then presses Cancel so that AskForName can return,
            // with -1.
            script
                .Inspect([](IDialog& dialog) {
                    EXPECT_TRUE(dialog.IsOpen());
                    EXPECT_EQ(dialog.GetFocus(), kGetNameFieldWidgetID);
                })
                .PressCancel();
        }
        UI().ExpectDialog(kGetNameDialogRsrc, script);
        if (refused) UI().ExpectAlert(row.message, 1);
        EXPECT_EQ(AskForName(PMString("Name:"), row.anyCharacters, 1, 255, buffer, sizeof buffer), refused ? -1 : 0);
        UI().ExpectAllAnswered();
        // The buffer was zeroed for this row, so an empty result shows that a refused name was not
        // written before the Cancel.
        EXPECT_EQ(Text(buffer), refused ? "" : row.typed);
    }
}

}  // namespace GetNameDialogTestFile
