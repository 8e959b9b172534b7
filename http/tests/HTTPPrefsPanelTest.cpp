// Nettick's panel in the host's Preferences dialog, opened by its menu action: the switches and the default source
// shown from the file (a change made only in memory is lost), stored on OK with the text cut to 255 bytes, and the
// file written.
#include "http/HTTPPrefsPanel.h"

#include <gtest/gtest.h>

#include <string>

#include "host/om/HostIDs.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/ISelectableDialog.h"
#include "host/ui/PreferencesDialog.h"
#include "http/NettickPrefs.h"
#include "http/tests/NettickDialogFixture.h"

namespace HTTPPrefsPanelTestFile {

namespace {

class HTTPPrefsPanelTest : public NettickDialogFixture {
protected:
    // The menu action through the host's action manager; the dialog it opened is run with the script.
    void RunPreferences(DialogScript script)
    {
        InterfacePtr<IActionManager> actions(QueryActionManager());
        ASSERT_TRUE(actions);
        ASSERT_TRUE(actions->PerformAction(kHTTPPrefsActionID));
        InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
        IDialog* dialog = manager->GetFrontmostDialog();
        ASSERT_NE(dialog, nullptr);
        InterfacePtr<ISelectableDialogSwitcher> switcher(
            FindPanelWidgetByID(dialog->GetDialogPanel(), kHostPreferencesSwitcherWidgetID), IID_ISELECTABLEDIALOGSWITCHER);
        ASSERT_TRUE(switcher);
        EXPECT_EQ(switcher->GetSelectedPanel(), kHTTPPrefsPanelWidgetID);
        UI().ExpectDialog(kHostPreferencesDialogRsrc, std::move(script));
        dialog->WaitForDialog();
    }
    std::filesystem::path PrefsFile() const { return RoamingFolder() / "Talvern" / "Config" / "QVR Nettick.prf"; }
};

TEST_F(HTTPPrefsPanelTest, ThePanelShowsTheFileAndStoresOnOK)
{
    StartNettickPlugIn();
    NettickPrefsRecord& prefs = GetNettickState().prefs;
    prefs.autoRunQuery = 1;
    SetPStringField(prefs.defaultSource, "https://saved.example", 21);
    ASSERT_EQ(WriteNettickPrefs(), 0);
    // Changed in memory only, as a parameter set over the bus is: lost when the panel re-reads the file.
    SetPStringField(prefs.parameters[13].value, "unsaved", 7);
    prefs.autoConnect = 1;

    const std::string longSource(300, 's');
    RunPreferences(DialogScript()
                       .Inspect([](IDialog& d) {
                           EXPECT_EQ(CheckBox(d, kHTTPPrefsShowQueryDialogWidgetID), kCheckBoxOff);
                           EXPECT_EQ(CheckBox(d, kHTTPPrefsAutoRunQueryWidgetID), kCheckBoxOn);
                           EXPECT_EQ(CheckBox(d, kHTTPPrefsAutoConnectWidgetID), kCheckBoxOff);
                           EXPECT_EQ(Text(d, kHTTPPrefsDefaultSourceWidgetID), "https://saved.example");
                       })
                       .SetCheckBox(kHTTPPrefsShowQueryDialogWidgetID, 2)
                       .SetCheckBox(kHTTPPrefsAutoRunQueryWidgetID, 0)
                       .SetText(kHTTPPrefsDefaultSourceWidgetID, longSource)
                       .PressOK());
    EXPECT_EQ(prefs.parameters[13].value[0], 0) << "the file's state replaced the change made in memory";
    EXPECT_EQ(prefs.showQueryDialog, 1);
    EXPECT_EQ(prefs.autoRunQuery, 0);
    EXPECT_EQ(prefs.autoConnect, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(prefs.defaultSource + 1), prefs.defaultSource[0]),
              std::string(255, 's'));
    const std::string file = ReadFile(PrefsFile());
    ASSERT_EQ(file.size(), kNettickPrefsRecordSize);
    EXPECT_EQ(file[305], 1);
    EXPECT_EQ(static_cast<uint8_t>(file[36]), 255);
}

TEST_F(HTTPPrefsPanelTest, CancelStoresNothing)
{
    StartNettickPlugIn();
    RunPreferences(DialogScript().SetCheckBox(kHTTPPrefsShowQueryDialogWidgetID, 2).PressCancel());
    EXPECT_EQ(GetNettickState().prefs.showQueryDialog, 0);
    EXPECT_EQ(ReadFile(PrefsFile())[305], 0);
}

}  // namespace

}  // namespace HTTPPrefsPanelTestFile
