/*
 * Drives the name dialog with scripted input and checks what comes back in the shared request and
 * in the caller's length-prefixed buffer. A test first queues the script, and the alert if one is
 * due, and only then calls Ask, which fills the request and opens the dialog. The dialog is modal,
 * so request and buffer are read after Ask has returned, while focus, selection and widget values
 * are captured by Inspect steps during the run. The cases cover the length rules, refused
 * characters, cancelling and a buffer too small for the typed name.
 */
#include "main/ui/GetNameDialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/om/InterfacePtr.h"
#include "host/testing/HostFixture.h"
#include "host/ui/IDialog.h"
#include "host/ui/IEditBoxAttributes.h"
#include "host/ui/IPanelControlData.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WidgetAccessors.h"

namespace GetNameDialogTestFile {

namespace {

constexpr const char* kError86 = "The name is too short, or it holds a character that names cannot hold.";
constexpr const char* kError87 = "The name is too long.";

// The first byte is the length and the characters follow it, so no terminating zero is looked for:
// the bytes 3, 'A', 'B', 'C' give "ABC", and a first byte of 0 gives an empty string.
std::string Text(const uint8_t* pstring)
{
    return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]);
}

class GetNameDialogTest : public LumenfieldHostTest {
protected:
    // Fills the request as the asking code does and opens dialog 253 (type 0, no position, no focus).
    void Ask(const std::string& initial, int16_t minimum, int16_t limit, bool anyCharacters, int32_t bufferSize = 256)
    {
        // The storage is 256 bytes whatever bufferSize says, so a test can announce a smaller
        // buffer and still look at the bytes behind it. Zeroing it on each call keeps one case's
        // name out of the next.
        fBuffer.assign(256, 0);
        CStringToPString(fBuffer.data(), initial.c_str());
        // The request is shared, not created per call, so each field is set again here and no case
        // inherits a limit or flag from the one before.
        NameRequest& request = GetNameRequest();
        request.prompt = PMString("0x1B9B00kORVSMsgStr89Key");
        request.nameBuffer = fBuffer.data();
        request.bufferSize = bufferSize;
        request.allowAnyCharacters = anyCharacters ? 1 : 0;
        request.minimumLength = minimum;
        request.lengthLimit = limit;
        // Starting from accepted means that a later kNameCancelled must have been written while
        // the dialog ran.
        request.result = kNameAccepted;
        // The 1 says only that the dialog could be opened. It is expected after a cancel as well,
        // so the user's choice has to be read from request.result.
        EXPECT_EQ(OpenPluginDialogAt(kGetNameDialogRsrc, kPluginDialogMovableModal, false, -1, -1, true, WidgetID(), kLumenfieldPluginID), 1);
    }

    // The request holds a plain pointer into this vector, which is why it is a member: it must
    // outlive Ask for the tests to read the name afterwards.
    std::vector<uint8_t> fBuffer;
};

TEST_F(GetNameDialogTest, ValidationOfTypedNames)
{
    // The two lengths lie on either side of a limit of 32, which counts one more than the
    // characters it admits: 31 pass and 32 do not.
    const std::string k31(31, 'n');
    const std::string k32(32, 'n');
    struct Case {
        const char* why;
        std::string initial;
        std::optional<std::string> typed;  // nothing: the initial text is confirmed as it is
        int16_t minimum;
        int16_t limit;
        bool anyCharacters;
        const char* error;  // the alert shown on OK, nullptr when the name is accepted
        std::string accepted;
    };
    // Typed text and program-set text meet the limit differently. Under a limit of 32 the edit box
    // stops typing at 31 characters, but an initial name of 32 is not cut and is refused only on
    // OK, with kError87. An empty typed string is also not the same as none: it clears "Old",
    // while nullopt leaves the initial name standing.
    const Case kCases[] = {
        {"empty name below the minimum", "", std::string(""), 1, 64, false, kError86, ""},
        {"empty name with minimum 0 even when characters are restricted", "Old", std::string(""), 0, 64, false,
         nullptr, ""},
        {"31 characters under a limit of 32", "", k31, 1, 32, false, nullptr, k31},
        {"the edit box takes no more than 31 of 32 typed characters", "", k32, 1, 32, false, nullptr, k31},
        {"32 characters set by the program are too long", k32, std::nullopt, 1, 32, false, kError87, ""},
        {"a colon is refused", "", std::string("A:B"), 1, 64, false, kError86, ""},
        {"a colon is taken when any characters are allowed", "", std::string("A:B"), 1, 64, true, nullptr, "A:B"},
        {"two ampersands give one alert", "", std::string("A&B&C"), 1, 64, false, kError86, ""},
        {"a carriage return is refused", "", std::string("A\rB"), 1, 64, false, kError86, ""},
        {"the initial name is accepted as it is", "Mailing", std::nullopt, 1, 64, false, nullptr, "Mailing"},
        {"too short beats a banned character", "", std::string("^"), 2, 64, false, kError86, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A new driver for each case, so that the alert count below concerns this case alone.
        TestUIDriver ui;
        WidgetID focus;
        int32_t start = -1, end = -1;
        bool stillOpen = false;
        DialogScript script;
        if (c.typed) script.SetText(kGetNameEditWidgetID, *c.typed);
        script.PressOK();
        // OK does not close the dialog when the name is refused, so these cases need a second way
        // out: the state is inspected after the alert, then Cancel ends the modal run.
        if (c.error) {
            script.Inspect([&](IDialog& dialog) {
                stillOpen = dialog.IsOpen();
                focus = dialog.GetFocus();
                GetWidgetTextSelection(dialog.GetDialogPanel(), kGetNameEditWidgetID, start, end);
            });
            script.PressCancel();
        }
        // The dialog comes first; the alert of an invalid name appears while it is open.
        ui.ExpectDialog(kGetNameDialogRsrc, script);
        if (c.error) ui.ExpectAlert(c.error, 1);
        Ask(c.initial, c.minimum, c.limit, c.anyCharacters);
        if (c.error) {
            EXPECT_TRUE(stillOpen);
            EXPECT_EQ(focus, kGetNameEditWidgetID);
            EXPECT_EQ(start, 0);  // the whole name is selected for retyping
            // The selection must span the refused text, so "A&B&C" gives 0 to 5 and the untyped
            // 32-character name gives 0 to 32.
            EXPECT_EQ(end, static_cast<int32_t>(c.typed ? c.typed->size() : c.initial.size()));
            ASSERT_EQ(ui.Alerts().size(), 1u);
            EXPECT_EQ(GetNameRequest().result, kNameCancelled);
            // The refused text never reaches the caller: after the cancel the buffer still holds
            // the name that Ask put there.
            EXPECT_EQ(Text(fBuffer.data()), c.initial);
        } else {
            EXPECT_TRUE(ui.Alerts().empty());
            EXPECT_EQ(GetNameRequest().result, kNameAccepted);
            EXPECT_EQ(Text(fBuffer.data()), c.accepted);
        }
        ui.ExpectAllAnswered();
    }
}

// Looks at the dialog as it stands before any input. The values are copied out inside Inspect
// because the widgets belong to the open dialog, and the checks follow once Ask is back.
TEST_F(GetNameDialogTest, OpensWithPromptNameSelectedAndLengthLimit)
{
    std::string name;
    int32_t start = -1, end = -1, maximum = -1;
    bool modal = false;
    UI().ExpectDialog(kGetNameDialogRsrc, DialogScript()
                                              .Inspect([&](IDialog& dialog) {
                                                  IPanelControlData* panel = dialog.GetDialogPanel();
                                                  PMString text;
                                                  GetWidgetText(panel, kGetNameEditWidgetID, text);
                                                  name = text.GetUTF8String();
                                                  GetWidgetTextSelection(panel, kGetNameEditWidgetID, start, end);
                                                  InterfacePtr<IEditBoxAttributes> edit(
                                                      FindPanelWidgetByID(panel, kGetNameEditWidgetID),
                                                      IID_IEDITBOXATTRIBUTES);
                                                  // Without the edit box interface the result is -1,
                                                  // which fails the comparison with 31 below instead
                                                  // of calling through a null pointer.
                                                  maximum = edit ? edit->GetMaxNumChars() : -1;
                                                  modal = dialog.IsModal();
                                              })
                                              .PressOK());
    Ask("Letters", 1, 32, false);
    EXPECT_EQ(name, "Letters");
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 7);
    EXPECT_EQ(maximum, 31);
    EXPECT_TRUE(modal);
    ASSERT_EQ(UI().Dialogs().size(), 1u);
    // The prompt is shown translated.
    ASSERT_FALSE(UI().Dialogs()[0].texts.empty());
    EXPECT_EQ(UI().Dialogs()[0].texts[0], "Choose the file to place");
    EXPECT_EQ(UI().Dialogs()[0].outcome, IDialog::kConfirmed);
    EXPECT_EQ(Text(fBuffer.data()), "Letters");
}

// The typed "Changed" must be dropped, since the name is written back on acceptance only.
TEST_F(GetNameDialogTest, CancelKeepsTheCallersBuffer)
{
    UI().ExpectDialog(kGetNameDialogRsrc, DialogScript().SetText(kGetNameEditWidgetID, "Changed").PressCancel());
    Ask("Original", 1, 64, false);
    EXPECT_EQ(GetNameRequest().result, kNameCancelled);
    EXPECT_EQ(Text(fBuffer.data()), "Original");
}

// Ten letters are typed for a buffer of 8 bytes. Byte 0 must then hold 7 and bytes 1 to 7
// "ABCDEFG", which makes byte 8 the first one outside. It is still 0 from Ask, and an eighth
// copied letter would have turned it into 'H'.
TEST_F(GetNameDialogTest, AcceptedNameIsCutToTheCallersBuffer)
{
    UI().ExpectDialog(kGetNameDialogRsrc, DialogScript().SetText(kGetNameEditWidgetID, "ABCDEFGHIJ").PressOK());
    // A buffer of 8 bytes holds the length byte and 7 characters.
    Ask("", 1, 64, false, 8);
    EXPECT_EQ(GetNameRequest().result, kNameAccepted);
    EXPECT_EQ(Text(fBuffer.data()), "ABCDEFG");
    EXPECT_EQ(fBuffer[8], 0);  // nothing written past the buffer
}

}  // namespace

}  // namespace GetNameDialogTestFile
