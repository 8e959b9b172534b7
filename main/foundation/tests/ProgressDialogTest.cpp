/*
 * Drives the merge progress dialog through its update function and checks what the user would see
 * after each call. The percent argument picks the action: 0 opens the dialog or resets an open
 * one, a positive value updates it, and a negative value closes it. A call with show 0 does
 * nothing, and the status argument comes back unchanged as the result. One dialog is shared by
 * successive calls, so the fixture closes it after each test. Results are read from the dialog's
 * widgets, the window's counters and the log of the UI driver.
 */
#include "main/foundation/ProgressDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/testing/HostFixture.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IProgressBarControlData.h"
#include "host/ui/IWindow.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WidgetAccessors.h"

namespace ProgressDialogTestFile {

namespace {

// A progress text longer than a length-prefixed string holds: 26 letters repeated to 300 characters.
std::string LongText()
{
    std::string text;
    // The alphabet repeats every 26 characters, so the last character that fits into 255 bytes, at
    // index 254 = 9 * 26 + 20, is a 'u'.
    for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}
// The string table below keeps a bare pointer to these characters, so they need an owner that
// lives as long as the table. It must also stay above the table, because objects in one source
// file are initialised in the order of their definition.
const std::string kLongText = LongText();
constexpr const char* kLongKey = "0x1DB400kTestLongProgressKey";
const StringTableEntry kTestStrings[] = {{"enUS", kLongKey, kLongText.c_str()}};
// Carrying the plug-in's own ID lets the long test key be translated like the strings the plug-in
// ships.
const PlugInResources kTestResources{.pluginID = kLumenfieldPluginID, .strings = kTestStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(ProgressDialogTest, kTestResources)

namespace {

// Builds the length-prefixed form that the update function takes. The vector owns the bytes, so
// callers keep it in a named variable for as long as they pass its data().
std::vector<uint8_t> P(const std::string& text)
{
    std::vector<uint8_t> pstring(kPStringBufferSize, 0);
    CStringToPString(pstring.data(), text.c_str());
    return pstring;
}

class ProgressDialogTest : public LumenfieldHostTest {
protected:
    void TearDown() override
    {
        // An ASSERT that stops a test early would otherwise leave the dialog open for the next
        // one. Closing when nothing is open is harmless, and it happens before the host is torn
        // down.
        UpdateMergeProgressDialog(nullptr, kProgressClose, 1, 0, 0, 0);
        LumenfieldHostTest::TearDown();
    }
    // Counts the progress dialogs in the driver's log, which keeps closed ones too. Opening,
    // closing and opening again therefore gives 2.
    static int32_t ProgressDialogsMade(const TestUIDriver& ui)
    {
        int32_t made = 0;
        for (const auto& shown : ui.Dialogs()) made += shown.rsrcNumber == kProgressDialogRsrc ? 1 : 0;
        return made;
    }
    static std::string Message(IDialog& dialog)
    {
        PMString text;
        GetWidgetText(dialog.GetDialogPanel(), kProgressMessageWidgetID, text);
        return text.GetUTF8String();
    }
    static int32_t BarValue(IDialog& dialog)
    {
        InterfacePtr<IProgressBarControlData> bar(
            FindPanelWidgetByID(dialog.GetDialogPanel(), kProgressBarWidgetID), IID_IPROGRESSBARCONTROLDATA);
        // The bar runs from 0 to 100, so -99 cannot be mistaken for a real value when the bar is
        // missing.
        return bar ? bar->GetValue() : -99;
    }
};

TEST_F(ProgressDialogTest, StatesAfterSequencesOfCalls)
{
    struct Call {
        const char* message;
        int16_t percent;
        uint8_t show;
        uint8_t cancel;
    };
    struct Case {
        const char* why;
        std::vector<Call> calls;
        bool open;
        const char* message;  // when open
        int32_t value;        // when open
        bool cancelEnabled;   // when open
        int32_t made;         // dialogs created
    };
    // The sign of percent separates an update from a close: 32767, the highest 16-bit value,
    // updates and is cut to 100, while 0x8000 becomes -32768 and closes. The rows also fix that an
    // update without an open dialog is ignored, that a second open reuses the dialog (made stays
    // 1), and that the cancel button follows the latest call.
    const Case kCases[] = {
        {"open", {{"Reading", 0, 1, 0}}, true, "Reading", 0, false, 1},
        {"update", {{"Reading", 0, 1, 0}, {"Record 4", 40, 1, 0}}, true, "Record 4", 40, false, 1},
        {"percent 150 shows a full bar", {{"Reading", 0, 1, 0}, {"Nearly", 150, 1, 0}}, true, "Nearly", 100, false, 1},
        {"32767 is an update", {{"Reading", 0, 1, 0}, {"Top", 32767, 1, 0}}, true, "Top", 100, false, 1},
        {"close with -1", {{"Reading", 0, 1, 0}, {nullptr, -1, 1, 0}}, false, "", 0, false, 1},
        {"close with 0x8000", {{"Reading", 0, 1, 0}, {nullptr, static_cast<int16_t>(0x8000), 1, 0}}, false, "", 0,
         false, 1},
        {"an update never opens", {{"Record 4", 40, 1, 0}}, false, "", 0, false, 0},
        {"a close with show 0 leaves the dialog open", {{"Reading", 0, 1, 0}, {nullptr, -1, 0, 0}}, true, "Reading", 0,
         false, 1},
        {"show 0 does not open", {{"Reading", 0, 0, 0}}, false, "", 0, false, 0},
        {"show 0 does not update", {{"Reading", 0, 1, 0}, {"Later", 60, 0, 0}}, true, "Reading", 0, false, 1},
        {"a second open resets the one dialog",
         {{"First", 0, 1, 0}, {"Half", 50, 1, 0}, {"Second", 0, 1, 0}}, true, "Second", 0, false, 1},
        {"updates after a close are ignored", {{"Reading", 0, 1, 0}, {nullptr, -1, 1, 0}, {"Late", 30, 1, 0}}, false,
         "", 0, false, 1},
        {"reopening after a close makes a new dialog", {{"A", 0, 1, 0}, {nullptr, -1, 1, 0}, {"B", 0, 1, 0}}, true, "B",
         0, false, 2},
        {"cancel offered", {{"Reading", 0, 1, 1}}, true, "Reading", 0, true, 1},
        {"cancel withdrawn on update", {{"Reading", 0, 1, 1}, {"Record 2", 20, 1, 0}}, true, "Record 2", 20, false, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        TestUIDriver ui;  // a fresh log for each row
        // The status starts at 17 and grows with each call, so a fixed result or one left from an
        // earlier call would not match.
        int16_t status = 17;
        for (const Call& call : c.calls) {
            const std::vector<uint8_t> message = P(call.message ? call.message : "");
            // A null message is passed on as null; the buffer made from the empty string is then
            // unused.
            EXPECT_EQ(UpdateMergeProgressDialog(call.message ? message.data() : nullptr, call.percent, call.show,
                                                call.cancel, status, 0),
                      status);
            ++status;
        }
        IDialog* dialog = GetOpenProgressDialog();
        EXPECT_EQ(dialog != nullptr, c.open);
        EXPECT_EQ(ProgressDialogsMade(ui), c.made);
        InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
        // The host's own count is checked too, which catches a dialog that was forgotten but is
        // still on screen.
        EXPECT_EQ(manager->GetOpenDialogCount(), c.open ? 1 : 0);
        if (dialog) {
            EXPECT_EQ(Message(*dialog), c.message);
            EXPECT_EQ(BarValue(*dialog), c.value);
            EXPECT_EQ(IsWidgetEnabled(dialog->GetDialogPanel(), kCancelButton_WidgetID), c.cancelEnabled ? 1 : 0);
        }
        // Rows may end with the dialog open, and the next row has to start without one.
        UpdateMergeProgressDialog(nullptr, kProgressClose, 1, 0, 0, 0);
        EXPECT_EQ(GetOpenProgressDialog(), nullptr);
    }
}

TEST_F(ProgressDialogTest, TheDriverSeesEachUpdateWithTheMessage)
{
    const std::vector<uint8_t> first = P("Indexing data.txt");
    const std::vector<uint8_t> second = P("Record 3 of 4");
    UpdateMergeProgressDialog(first.data(), 0, 1, 0, 0, 0);
    UpdateMergeProgressDialog(second.data(), 75, 1, 0, 0, 0);
    UpdateMergeProgressDialog(nullptr, kProgressClose, 1, 0, 0, 0);

    // The driver's log outlasts the dialog, so it can be examined after the close.
    ASSERT_EQ(UI().Dialogs().size(), 1u);
    EXPECT_EQ(UI().Dialogs()[0].rsrcNumber, kProgressDialogRsrc);
    EXPECT_FALSE(UI().Dialogs()[0].modal);
    EXPECT_EQ(UI().Dialogs()[0].title, "Lumenfield");
    ASSERT_FALSE(UI().ProgressUpdates().empty());
    // The close adds no update of its own, so the last entry is still the one for 75.
    const auto& last = UI().ProgressUpdates().back();
    EXPECT_EQ(last.value, 75);
    EXPECT_EQ(last.minimum, 0);
    EXPECT_EQ(last.maximum, 100);
    ASSERT_FALSE(last.texts.empty());
    EXPECT_EQ(last.texts[0], "Record 3 of 4");
}

TEST_F(ProgressDialogTest, DialogTypeFlagChoosesModalOrModeless)
{
    const std::vector<uint8_t> message = P("Working");
    UpdateMergeProgressDialog(message.data(), 0, 1, 0, 0, 1);
    ASSERT_NE(GetOpenProgressDialog(), nullptr);
    EXPECT_EQ(GetOpenProgressDialog()->GetDialogType(), IDialog::kModal);
    // The flag counts only when the dialog is made.
    UpdateMergeProgressDialog(message.data(), 0, 1, 0, 0, 0);
    EXPECT_EQ(GetOpenProgressDialog()->GetDialogType(), IDialog::kModal);
    // Only a new dialog takes up the flag, so the modal one must go first. The 1 passed with the
    // close has no effect on the dialog made next.
    UpdateMergeProgressDialog(nullptr, kProgressClose, 1, 0, 0, 1);
    UpdateMergeProgressDialog(message.data(), 0, 1, 0, 0, 0);
    ASSERT_NE(GetOpenProgressDialog(), nullptr);
    EXPECT_EQ(GetOpenProgressDialog()->GetDialogType(), IDialog::kModeless);
}

TEST_F(ProgressDialogTest, EachCallRedrawsAndOnlyOpeningActivates)
{
    const std::vector<uint8_t> message = P("Working");
    UpdateMergeProgressDialog(message.data(), 0, 1, 0, 0, 0);
    IDialog* dialog = GetOpenProgressDialog();
    ASSERT_NE(dialog, nullptr);
    InterfacePtr<IWindow> window(dialog, IID_IWINDOW);
    // Window and bar are looked up once, since percent 0 on an open dialog keeps the same dialog
    // through all the steps.
    IControlView* bar = FindPanelWidgetByID(dialog->GetDialogPanel(), kProgressBarWidgetID);
    ASSERT_TRUE(window);
    ASSERT_NE(bar, nullptr);

    struct Step {
        int16_t percent;
        int32_t activations;  // added by the call
    };
    // The third step shows that percent 0 activates the window again although it is already open;
    // the other steps only redraw.
    const Step kSteps[] = {{10, 0}, {20, 0}, {0, 1}, {30, 0}};
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.percent);
        // Opening the dialog has already moved these counters, so each step compares differences.
        const int32_t activated = window->GetActivateCount();
        const int32_t windowRedrawn = window->GetForcedRedrawCount();
        const int32_t barRedrawn = bar->GetForcedRedrawCount();
        UpdateMergeProgressDialog(message.data(), step.percent, 1, 0, 0, 0);
        EXPECT_EQ(window->GetActivateCount() - activated, step.activations);
        EXPECT_EQ(window->GetForcedRedrawCount() - windowRedrawn, 1);
        EXPECT_EQ(bar->GetForcedRedrawCount() - barRedrawn, 1);
    }
}

TEST_F(ProgressDialogTest, ByKeyTranslatesAndCutsAt255Bytes)
{
    struct Case {
        const char* key;
        std::string shown;
    };
    // The long text has 300 bytes, but a length byte counts no further than 255, so the last 45
    // are cut off. The dialog stays open between the rows, and each call with percent 0 replaces
    // the message.
    const Case kCases[] = {
        {"0x1B9B00kORVSExecutingPreFlightMessageStringKey", "Running the preflight..."},
        {kLongKey, kLongText.substr(0, 255)},
        {"0x1B9B00kNoSuchKey", "0x1B9B00kNoSuchKey"},  // untranslated keys show as themselves
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(UpdateMergeProgressDialogByKey(c.key, 0, 1, 0, -5, 0), -5);
        IDialog* dialog = GetOpenProgressDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Message(*dialog), c.shown);
    }
    // A close needs no text, so a null key is accepted, and the status still comes back.
    EXPECT_EQ(UpdateMergeProgressDialogByKey(nullptr, kProgressClose, 1, 0, 3, 0), 3);
    EXPECT_EQ(GetOpenProgressDialog(), nullptr);
}

TEST_F(ProgressDialogTest, ADialogClosedByTheHostIsForgotten)
{
    const std::vector<uint8_t> message = P("Working");
    UpdateMergeProgressDialog(message.data(), 0, 1, 0, 0, 0);
    ASSERT_NE(GetOpenProgressDialog(), nullptr);
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    // The host closes the dialog without going through the update function, and the remembered
    // dialog must be dropped all the same, or later calls would use one that is gone.
    manager->CloseAllDialogs();
    EXPECT_EQ(GetOpenProgressDialog(), nullptr);
    // An update is ignored and the next open makes a new dialog.
    UpdateMergeProgressDialog(message.data(), 50, 1, 0, 0, 0);
    EXPECT_EQ(manager->GetOpenDialogCount(), 0);
    UpdateMergeProgressDialog(message.data(), 0, 1, 0, 0, 0);
    EXPECT_NE(GetOpenProgressDialog(), nullptr);
    // One dialog was made before the host closed it and one after; the ignored update at 50 added
    // none.
    EXPECT_EQ(UI().Dialogs().size(), 2u);
}

}  // namespace

}  // namespace ProgressDialogTestFile
