// The PPML output dialog through the headless UI driver: its fields filled from the driver's PPML settings, OK
// storing what the user set (with the labels the job file shows) and moving the run to its preparation, Cancel
// leaving the settings alone and ending the run, the checks that keep the dialog open, the paper sizes that
// follow the choice, the backup-copy box that "Prompt for Folder" unchecks, and the presets popup.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/RulesRequests.h"
#include "common/foundation/WidgetAccessors.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverState.h"
#include "driver/GetNameDialog.h"
#include "driver/PPMLDialog.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/base/HostSystem.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IPanelControlData.h"

namespace PPMLDialogTestFile {

namespace fs = std::filesystem;

// The field is a length-prefixed string: byte 0 counts the bytes that follow, and no terminator is
// needed. The bytes 2, 'L', 'F' give "LF", and a leading 0 gives an empty string.
std::string Label(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

// Reads the text a widget shows at that moment, so it is called from the Inspect steps, which get
// the dialog while it is open.
std::string WidgetText(IDialog& dialog, WidgetID widget)
{
    PMString text;
    GetWidgetText(dialog.GetDialogPanel(), widget, text);
    return text.GetUTF8String();
}

// Brings the driver to the point where the output dialog opens, with known settings. Each test
// builds a DialogScript, queues it with ExpectDialog, queues the answers to alerts and nested
// dialogs, and only then calls OpenPPMLOutputDialog, which plays the script. The result is read
// from the driver state and the preferences afterwards.
class PPMLDialogTest : public QuorrelFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the steps below write to the driver state, the
        // preferences and the temporary folder.
        QuorrelFixture::SetUp();
        // The document must exist before the request names it and before its page size is asked
        // for below.
        fDocument = std::make_unique<DocumentBuilder>();
        OutputRun& run = GetDriverState().run;
        run.request.document = fDocument->Document();
        run.request.firstRecord = 1;
        // The end is exclusive: records 1 to 10 are processed, which is the range the dialog's
        // records line shows.
        run.request.endRecord = 11;
        run.request.mergeMethod = static_cast<MergeMethod>(2);  // a stored code of no method
        // The state in which the run waits for this dialog. OK moves it on to kJobPrepareRun and
        // Cancel to kJobIdle, so a test that opens the dialog again has to set it again.
        run.state = kJobOutputDialog;
        // The baseline that the tests build on: elements as external data, no ZIP container,
        // "Prompt for Folder" as the destination, no bleed and no backup copy. The choice fields
        // hold codes counted from 1, while the list widgets count their items from 0.
        PPMLSettings& ppml = GetDriverPrefs().ppmlCurrent;
        ppml.paperSizeChoice.Set(1);
        ppml.bleed.Set(0);
        ppml.ppmlDestination.Set(1);
        ppml.createZipFile = 0;
        ppml.ppmlElementsFormat.Set(1);
        ppml.saveBackupCopy = 0;
        fFolder = TempFolder() / "Deliveries";
        // The folder is made on disk because OK refuses a destination folder that does not exist.
        fs::create_directories(fFolder);
        fPageWidth = 0;
        fPageHeight = 0;
        // Fills both sizes in fixed point, 65536 to the unit, the same form the paper widgets and
        // the settings use.
        GetDocumentPageSize(&fPageWidth, &fPageHeight);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the document goes while the base fixture's environment is still
        // up.
        fDocument.reset();
        QuorrelFixture::TearDown();
    }

    // Owns the document the run request names, so it has to stay alive for as long as a dialog may
    // be opened.
    std::unique_ptr<DocumentBuilder> fDocument;
    // An existing folder, for tests that need a destination OK accepts.
    fs::path fFolder;
    // The document's page size in 16.16 fixed point.
    int32_t fPageWidth = 0, fPageHeight = 0;
};

// Changes fields on every side of the dialog to values that differ from the fixture's, so each
// check below shows a value that came from the script and not one left over.
TEST_F(PPMLDialogTest, OKStoresTheSettingsAndPreparesTheRun)
{
    // Stops the test early if the fixture's document gave no page size.
    ASSERT_GT(fPageWidth, 0);
    DialogScript script;
    // These calls only queue steps; they run in this order once OpenPPMLOutputDialog has the
    // dialog open. The first step looks at the job name before the script types over it. In
    // SetCheckBox, 2 checks a box and 0 unchecks it.
    script.Inspect([](IDialog& dialog) {
              // The job name is the document's, cleaned as a file name is.
              EXPECT_FALSE(WidgetText(dialog, kPPMLJobNameWidgetID).empty());
          })
        .SetText(kPPMLJobNameWidgetID, "Statements")
        .ChooseItemAt(kPPMLJobSplitWidgetID, 1)
        .SetText(kPPMLPageSetsPerJobWidgetID, "25")
        .SelectPanel(kPPMLSwitcherWidgetID, kPPMLSetupPanelWidgetID)
        .ChooseItem(kPPMLPaperSizeWidgetID, "Custom:")
        .SetText(kPPMLPaperWidthWidgetID, "700")
        .SetText(kPPMLPaperHeightWidgetID, "900")
        .SetText(kPPMLBleedWidgetID, "9")
        .SetCheckBox(kPPMLCreateBookletsWidgetID, 2)
        .SelectPanel(kPPMLSwitcherWidgetID, kPPMLOutputPanelWidgetID)
        .ChooseItem(kPPMLElementsFormatWidgetID, "Internal Data")
        .ChooseItem(kPPMLElementsOPIWidgetID, "Omit TIFF")
        .ChooseItem(kPPMLElementFormatWidgetID, "PDF Objects")
        .ChooseItem(kPPMLLineFeedWidgetID, "LF")
        .ChooseItem(kPPMLResolutionWidgetID, "[High Resolution]")
        .SelectPanel(kPPMLSwitcherWidgetID, kPPMLZipPanelWidgetID)
        .ChooseItem(kPPMLDestinationWidgetID, "Place in Specified Folder")
        .SetText(kPPMLFolderWidgetID, fFolder.string())
        .SetCheckBox(kPPMLBackupCopyWidgetID, 2)
        .PressOK();
    UI().ExpectDialog(kPPMLDialogRsrc, script);
    // The call plays the whole script before it returns, so everything below sees the state after
    // OK.
    ASSERT_TRUE(OpenPPMLOutputDialog());
    UI().ExpectAllAnswered();

    const DriverState& state = GetDriverState();
    EXPECT_EQ(state.run.state, kJobPrepareRun);
    EXPECT_EQ(Label(state.jobFiles.baseJobName), "Statements");
    const DriverPrefsRecord& prefs = GetDriverPrefs();
    // The job split and its count are kept in the general settings, not in the PPML ones. Item 1
    // of the split list is the mode that uses a count.
    EXPECT_EQ(JobSplitModeSetting(prefs.general), JobSplitMode::kPageSetsPerJob);
    EXPECT_EQ(prefs.general.pageSetsPerJob.Get(), 25);
    const PPMLSettings& s = prefs.ppmlCurrent;
    // "Custom:" is stored as code 18, with its list text beside it in paperSizeLabel. The other
    // choices below follow the same pattern of a code and a label.
    EXPECT_EQ(s.paperSizeChoice.Get(), 18);
    EXPECT_EQ(Label(s.paperSizeLabel), "Custom:");
    // The typed size is stored in 16.16 fixed point: "700" becomes 700 * 65536 = 45,875,200, and
    // the bleed "9" becomes 589,824.
    EXPECT_EQ(s.customPaperWidth.Get(), 700 * 65536);
    EXPECT_EQ(s.customPaperHeight.Get(), 900 * 65536);
    EXPECT_EQ(s.bleed.Get(), 9 * 65536);
    // The settings hold a plain 0 or 1, although the checked state the script set is 2.
    EXPECT_EQ(s.createBooklets, 1);
    // The code counts from 1: "Internal Data" is item 1 of its list and code 2 here.
    EXPECT_EQ(s.ppmlElementsFormat.Get(), 2);
    EXPECT_EQ(Label(s.ppmlElementsFormatLabel), "Internal Data");
    EXPECT_EQ(s.ppmlElementsOPI.Get(), 2);
    EXPECT_EQ(Label(s.ppmlElementsOPILabel), "Omit TIFF");
    EXPECT_EQ(s.ppmlElementFormat.Get(), 2);
    EXPECT_EQ(Label(s.ppmlElementFormatLabel), "PDF Objects");
    EXPECT_EQ(s.ppmlLineFeedType.Get(), 3);
    EXPECT_EQ(Label(s.ppmlLineFeedTypeLabel), "LF");
    EXPECT_EQ(Label(s.resolutionPreset), "[High Resolution]");
    // The folder destination is accepted without a ZIP container only because the elements are
    // internal data. With the fixture's external data the same choice is refused, as
    // RefusedFieldsKeepTheDialogOpen shows.
    EXPECT_EQ(s.ppmlDestination.Get(), 2);
    EXPECT_EQ(Label(s.ppmlDestinationLabel), "Place in Specified Folder");
    // Unlike the labels, the folder is a NUL-terminated string with no length byte, so it is read
    // directly and not through Label.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.destinationFolder)), fFolder.string());
    EXPECT_EQ(s.saveBackupCopy, 1);

    // The preferences file holds what OK stored.
    GetDriverPrefs().ppmlCurrent.ppmlLineFeedType.Set(1);
    // The value in memory was just changed to 1, so the 3 found after the read can only have come
    // from the file. Without that change the check would pass even if OK had written nothing.
    ASSERT_EQ(ReadDriverPrefsFile(), 0);
    EXPECT_EQ(GetDriverPrefs().ppmlCurrent.ppmlLineFeedType.Get(), 3);
}

TEST_F(PPMLDialogTest, CancelLeavesTheSettingsAndEndsTheRun)
{
    // A copy of the whole record, compared byte by byte at the end, so that a change to any
    // setting shows and not just one to the line feed the script touches.
    const DriverPrefsRecord before = GetDriverPrefs();
    UI().ExpectDialog(kPPMLDialogRsrc, DialogScript()
                                           .SetText(kPPMLJobNameWidgetID, "Job")
                                           .SelectPanel(kPPMLSwitcherWidgetID, kPPMLOutputPanelWidgetID)
                                           .ChooseItem(kPPMLLineFeedWidgetID, "LF")
                                           .PressCancel());
    ASSERT_TRUE(OpenPPMLOutputDialog());
    EXPECT_EQ(GetDriverState().run.state, kJobIdle);
    EXPECT_EQ(std::memcmp(&before, &GetDriverPrefs(), sizeof before), 0);
}

// Each refused field keeps the dialog open with the focus on it and its message shown; the run waits.
TEST_F(PPMLDialogTest, RefusedFieldsKeepTheDialogOpen)
{
    // One refused input: the steps that bring it about, the alert it raises and the widget that
    // must get the focus.
    struct Row {
        const char* what;
        std::function<void(DialogScript&)> set;
        const char* message;
        WidgetID refused;
    };
    // This path is named but never created.
    const std::string missing = (TempFolder() / "nowhere").string();
    // The functions hold references to the fixture and to the local path above; they run only
    // inside the loop below, while both are alive.
    const Row rows[] = {
        {"empty job name", [](DialogScript& s) { s.SetText(kPPMLJobNameWidgetID, ""); }, "Enter a job name",
         kPPMLJobNameWidgetID},
        {"external data to a folder without a ZIP container",
         [this](DialogScript& s) {
             // The fixture's settings supply the other half of this case: external data and no ZIP
             // container. The folder itself exists, so its absence cannot be the reason for the
             // refusal.
             s.SelectPanel(kPPMLSwitcherWidgetID, kPPMLZipPanelWidgetID)
                 .ChooseItem(kPPMLDestinationWidgetID, "Place in Specified Folder")
                 .SetText(kPPMLFolderWidgetID, fFolder.string());
         },
         "needs a ZIP archive", kPPMLDestinationWidgetID},
        {"a destination folder that does not exist",
         [&missing](DialogScript& s) {
             // The settings here also break the ZIP rule of the row above, yet the one alert
             // expected is about the folder: a missing folder is reported ahead of the missing ZIP
             // container.
             s.SelectPanel(kPPMLSwitcherWidgetID, kPPMLZipPanelWidgetID)
                 .ChooseItem(kPPMLDestinationWidgetID, "Place in Specified Folder")
                 .SetText(kPPMLFolderWidgetID, missing);
         },
         "destination folder does not exist", kPPMLFolderWidgetID},
        {"a count that is not a whole number",
         [](DialogScript& s) { s.ChooseItemAt(kPPMLJobSplitWidgetID, 1).SetText(kPPMLPageSetsPerJobWidgetID, "0"); },
         "whole number", kPPMLPageSetsPerJobWidgetID},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The Cancel that ends the previous row leaves the run at kJobIdle, so each row puts it
        // back before opening the dialog again.
        GetDriverState().run.state = kJobOutputDialog;
        DialogScript script;
        // A valid job name goes in first, so that only the row's own input can be refused. The
        // empty-name row then overwrites it, which is why the row's steps must come after this
        // line.
        script.SetText(kPPMLJobNameWidgetID, "Job");
        row.set(script);
        script.PressOK()
            .Inspect([&row](IDialog& dialog) {
                // Runs after the refused OK. The Cancel that follows is what closes the dialog and
                // lets OpenPPMLOutputDialog return.
                EXPECT_TRUE(dialog.IsOpen());
                EXPECT_EQ(dialog.GetFocus(), row.refused);
                EXPECT_EQ(GetDriverState().run.state, kJobOutputDialog);
            })
            .PressCancel();
        UI().ExpectDialog(kPPMLDialogRsrc, script);
        // The number is the button that answers the alert. In the tests with a Yes and No
        // question, 1 is Yes and 2 is No.
        UI().ExpectAlert(row.message, 1);
        ASSERT_TRUE(OpenPPMLOutputDialog());
        UI().ExpectAllAnswered();
        EXPECT_EQ(GetDriverState().run.state, kJobIdle);
    }
}

// "Document Size" and "Document Size + Bleed" give the page's size (with twice the bleed), editing the bleed
// refreshes them; only "Custom:" lets the user type a size. A paper smaller than the page with its bleed is
// asked about; No refuses the paper.
TEST_F(PPMLDialogTest, ThePaperFollowsTheChosenSizeAndTheBleed)
{
    // The bleed typed below as "9", in fixed point: 589,824.
    const int32_t bleed = 9 * 65536;
    DialogScript script;
    script.SetText(kPPMLJobNameWidgetID, "Job")
        .SelectPanel(kPPMLSwitcherWidgetID, kPPMLSetupPanelWidgetID)
        .SetText(kPPMLBleedWidgetID, "9")
        .ChooseItem(kPPMLPaperSizeWidgetID, "Document Size + Bleed")
        .Inspect([&](IDialog& dialog) {
            IPanelControlData* panel = dialog.GetDialogPanel();
            // The bleed is added on both sides, so a bleed of 9 makes the paper 18 units wider and
            // higher than the page.
            EXPECT_EQ(GetWidgetFixedValue(panel, kPPMLPaperWidthWidgetID), fPageWidth + 2 * bleed);
            EXPECT_EQ(GetWidgetFixedValue(panel, kPPMLPaperHeightWidgetID), fPageHeight + 2 * bleed);
            // The size is derived from the page here, so the user cannot type over it.
            EXPECT_EQ(IsWidgetEnabled(panel, kPPMLPaperWidthWidgetID), 0);
        })
        .SetText(kPPMLBleedWidgetID, "4")
        .Inspect([&](IDialog& dialog) {
            // Only the bleed was edited since the last look, and the size choice was left alone: 4
            // on each side adds 8 units at once.
            EXPECT_EQ(GetWidgetFixedValue(dialog.GetDialogPanel(), kPPMLPaperWidthWidgetID), fPageWidth + 8 * 65536);
        })
        .ChooseItem(kPPMLPaperSizeWidgetID, "Document Size")
        .Inspect([&](IDialog& dialog) {
            // The page alone is smaller than the page with its bleed: OK asks.
            EXPECT_EQ(GetWidgetFixedValue(dialog.GetDialogPanel(), kPPMLPaperWidthWidgetID), fPageWidth);
        })
        .PressOK()
        .Inspect([](IDialog& dialog) {
            // The first OK was answered with No, so the dialog stays open with the focus on the
            // size to change.
            EXPECT_TRUE(dialog.IsOpen());
            EXPECT_EQ(dialog.GetFocus(), kPPMLPaperSizeWidgetID);
        })
        .ChooseItem(kPPMLPaperSizeWidgetID, "Custom:")
        .Inspect([](IDialog& dialog) { EXPECT_EQ(IsWidgetEnabled(dialog.GetDialogPanel(), kPPMLPaperWidthWidgetID), 1); })
        .SetText(kPPMLPaperWidthWidgetID, "2000")
        .SetText(kPPMLPaperHeightWidgetID, "2000")
        .PressOK();
    UI().ExpectDialog(kPPMLDialogRsrc, script);
    // Two presses of OK but one alert: the first meets the bare page size and is answered No (2).
    // The second has a paper of 2000 by 2000, large enough for the page and its bleed, and asks
    // nothing.
    UI().ExpectAlert("smaller than the document page with its bleed", 2);
    ASSERT_TRUE(OpenPPMLOutputDialog());
    UI().ExpectAllAnswered();
    EXPECT_EQ(GetDriverState().run.state, kJobPrepareRun);
    EXPECT_EQ(GetDriverPrefs().ppmlCurrent.customPaperWidth.Get(), 2000 * 65536);
    // The last bleed typed counts, not the 9 entered first.
    EXPECT_EQ(GetDriverPrefs().ppmlCurrent.bleed.Get(), 4 * 65536);
}

// Goes from a folder to the prompt, to a printer and back to the prompt, to show that the box is
// unchecked for the prompt only and that its earlier state returns with another destination.
TEST_F(PPMLDialogTest, PromptForFolderUnchecksTheBackupCopyUntilAnotherDestination)
{
    // Code 2 is "Place in Specified Folder", a destination that allows the backup copy, so the box
    // starts out checked.
    GetDriverPrefs().ppmlCurrent.ppmlDestination.Set(2);
    GetDriverPrefs().ppmlCurrent.createZipFile = 1;
    GetDriverPrefs().ppmlCurrent.saveBackupCopy = 1;
    // The extra byte carries the terminating NUL, since the field has no length byte to end the
    // path.
    std::memcpy(GetDriverPrefs().ppmlCurrent.destinationFolder, fFolder.c_str(), fFolder.string().size() + 1);
    const auto backup = [](IDialog& dialog) { return GetCheckBoxState(dialog.GetDialogPanel(), kPPMLBackupCopyWidgetID); };
    DialogScript script;
    script.SetText(kPPMLJobNameWidgetID, "Job")
        .SelectPanel(kPPMLSwitcherWidgetID, kPPMLZipPanelWidgetID)
        .Inspect([&](IDialog& dialog) { EXPECT_EQ(backup(dialog), kCheckBoxOn); })
        .ChooseItem(kPPMLDestinationWidgetID, "Prompt for Folder")
        .Inspect([&](IDialog& dialog) {
            // The box is both unchecked and disabled, and the folder field is disabled with it,
            // because the folder is asked for later.
            EXPECT_EQ(backup(dialog), kCheckBoxOff);
            EXPECT_EQ(IsWidgetEnabled(dialog.GetDialogPanel(), kPPMLBackupCopyWidgetID), 0);
            EXPECT_EQ(IsWidgetEnabled(dialog.GetDialogPanel(), kPPMLFolderWidgetID), 0);
        })
        .ChooseItem(kPPMLDestinationWidgetID, "Send to Specified Printer")
        .Inspect([&](IDialog& dialog) {
            // The check comes back without a click, so the dialog kept the state from before the
            // prompt was chosen.
            EXPECT_EQ(backup(dialog), kCheckBoxOn);
            EXPECT_EQ(IsWidgetEnabled(dialog.GetDialogPanel(), kPPMLPrinterWidgetID), 1);
        })
        .ChooseItem(kPPMLDestinationWidgetID, "Prompt for Folder")
        .PressOK();
    UI().ExpectDialog(kPPMLDialogRsrc, script);
    ASSERT_TRUE(OpenPPMLOutputDialog());
    UI().ExpectAllAnswered();
    EXPECT_EQ(GetDriverPrefs().ppmlCurrent.ppmlDestination.Get(), 1);
    // What is stored is the box as shown at OK, unchecked by the prompt, and not the 1 the
    // settings held when the dialog opened.
    EXPECT_EQ(GetDriverPrefs().ppmlCurrent.saveBackupCopy, 0);
}

// The presets popup: the built-in presets, one divider and the four commands; choosing a preset loads its
// settings and makes it the current one; the divider changes nothing. A current name no slot holds becomes
// slot 0's without its settings.
TEST_F(PPMLDialogTest, ChoosingAPresetLoadsItsSettings)
{
    DriverPrefsRecord& prefs = GetDriverPrefs();
    // -1 means no such preset was found yet; the check after the loop stops the test in that case.
    int32_t internalSlot = -1, builtIns = 0;
    for (int32_t i = 0; i < kDriverPresetCount; ++i) {
        const PPMLPreset& preset = prefs.ppmlPresets[i];
        if (!preset.inUse) continue;
        ASSERT_EQ(preset.builtIn, 1) << "a fresh preferences record holds built-in presets only";
        ++builtIns;
        // Takes the first built-in preset that uses internal data (code 2). The current settings
        // are set to code 1 below, so loading this preset makes a visible difference.
        if (internalSlot < 0 && preset.settings.ppmlElementsFormat.Get() == 2) internalSlot = i;
    }
    ASSERT_GE(internalSlot, 0);
    const std::string internalName = Label(prefs.ppmlPresets[internalSlot].name);
    const std::string unknown = "No Such Preset";
    // Writes the name in the length-prefixed form Label reads: byte 0 becomes 14 and the 14
    // characters follow it.
    prefs.ppmlCurrentPresetName[0] = static_cast<uint8_t>(unknown.size());
    std::memcpy(prefs.ppmlCurrentPresetName + 1, unknown.data(), unknown.size());
    prefs.ppmlCurrent.ppmlElementsFormat.Set(1);

    DialogScript script;
    script.SetText(kPPMLJobNameWidgetID, "Job")
        .SelectPanel(kPPMLSwitcherWidgetID, kPPMLSetupPanelWidgetID)
        .Inspect([&](IDialog& dialog) {
            IPanelControlData* panel = dialog.GetDialogPanel();
            // With three built-in presets, for example, the popup would have 3 + 1 + 4 = 8 items.
            EXPECT_EQ(CountListItems(panel, kPPMLPresetsWidgetID), builtIns + 1 + 4);
            PMString shown;
            int32_t index = GetSelectedListIndex(panel, kPPMLPresetsWidgetID);
            GetListItemText(panel, kPPMLPresetsWidgetID, shown, index);
            // The unknown name has been replaced by slot 0's in the popup.
            EXPECT_EQ(shown.GetPlatformString(), Label(GetDriverPrefs().ppmlPresets[0].name));
        })
        .ChooseItem(kPPMLPresetsWidgetID, internalName)
        .SelectPanel(kPPMLSwitcherWidgetID, kPPMLOutputPanelWidgetID)
        .Inspect([](IDialog& dialog) {
            // Index 1 is code 2, internal data: the preset's value reached a widget on another
            // panel than the one the popup is on.
            EXPECT_EQ(GetSelectedListIndex(dialog.GetDialogPanel(), kPPMLElementsFormatWidgetID), 1);
        })
        .PressOK();
    UI().ExpectDialog(kPPMLDialogRsrc, script);
    ASSERT_TRUE(OpenPPMLOutputDialog());
    UI().ExpectAllAnswered();
    EXPECT_EQ(Label(GetDriverPrefs().ppmlCurrentPresetName), internalName);
    EXPECT_EQ(GetDriverPrefs().ppmlCurrent.ppmlElementsFormat.Get(), 2);
}

// The preset commands: Save As makes a user preset of the panels' settings (listed first, above a divider);
// Rename to another preset's name is refused; Delete of the current preset leaves the settings and selects slot
// 0's name. Save, Rename and Delete are disabled while a built-in preset is selected. Cancel keeps none of it.
TEST_F(PPMLDialogTest, PresetCommandsChangeTheWorkingCopyOnly)
{
    // Counts from the end because the commands are the last four items, whatever number of presets
    // stands above them: 3 is Save As, and 1, 2 and 4 are Delete, Rename and Save in some order.
    // With 9 items, fromEnd 3 is index 6.
    const auto itemEnabled = [](IDialog& dialog, int32_t fromEnd) {
        InterfacePtr<IDropDownListController> list(FindPanelWidgetByID(dialog.GetDialogPanel(), kPPMLPresetsWidgetID),
                                                   IID_IDROPDOWNLISTCONTROLLER);
        const int32_t count = CountListItems(dialog.GetDialogPanel(), kPPMLPresetsWidgetID);
        return list && list->IsItemEnabled(count - fromEnd);
    };
    // Both names are copied before the dialog opens: slot 0's is what the popup must fall back to
    // after the deletion, and slot 1's is the taken name the rename tries.
    const std::string slot0 = Label(GetDriverPrefs().ppmlPresets[0].name);
    const std::string builtIn = Label(GetDriverPrefs().ppmlPresets[1].name);
    const DriverPrefsRecord before = GetDriverPrefs();
    DialogScript script;
    script.SetText(kPPMLJobNameWidgetID, "Job")
        .SelectPanel(kPPMLSwitcherWidgetID, kPPMLSetupPanelWidgetID)
        .Inspect([&](IDialog& dialog) {
            // A built-in preset is selected at the start, so Save As is the only command that can
            // be used.
            for (int32_t fromEnd : {1, 2, 4}) EXPECT_FALSE(itemEnabled(dialog, fromEnd)) << fromEnd;
            EXPECT_TRUE(itemEnabled(dialog, 3));
        })
        .SetCheckBox(kPPMLCreateBookletsWidgetID, 2)
        .ChooseItem(kPPMLPresetsWidgetID, "Save Preset As...")
        .Inspect([&](IDialog& dialog) {
            // The script has just saved "Autumn": it must be the first item, be selected, and make
            // the other three commands usable, since it is a user preset.
            PMString first;
            int32_t index = 0;
            GetListItemText(dialog.GetDialogPanel(), kPPMLPresetsWidgetID, first, index);
            EXPECT_EQ(first.GetUTF8String(), "Autumn");
            EXPECT_EQ(GetSelectedListIndex(dialog.GetDialogPanel(), kPPMLPresetsWidgetID), 0);
            for (int32_t fromEnd : {1, 2, 4}) EXPECT_TRUE(itemEnabled(dialog, fromEnd)) << fromEnd;
        })
        .ChooseItem(kPPMLPresetsWidgetID, "Rename Preset...")
        .ChooseItem(kPPMLPresetsWidgetID, "Delete Preset")
        .Inspect([&](IDialog& dialog) {
            PMString shown;
            int32_t index = GetSelectedListIndex(dialog.GetDialogPanel(), kPPMLPresetsWidgetID);
            GetListItemText(dialog.GetDialogPanel(), kPPMLPresetsWidgetID, shown, index);
            // "Autumn" was the current preset and is gone, so the popup shows slot 0's name.
            EXPECT_EQ(shown.GetPlatformString(), slot0);
            // The settings stay those of the panels.
            EXPECT_EQ(GetCheckBoxState(dialog.GetDialogPanel(), kPPMLCreateBookletsWidgetID), kCheckBoxOn);
        })
        .ChooseItem(kPPMLPresetsWidgetID, "Save Preset As...")
        .PressCancel();
    UI().ExpectDialog(kPPMLDialogRsrc, script);
    // The queued answers follow the order of the script's commands: Save As gets "Autumn", Rename
    // gets a taken name and its alert, Delete gets its question, and the second Save As gets
    // "Winter".
    UI().ExpectDialog(kGetNameDialogRsrc, DialogScript().SetText(kGetNameFieldWidgetID, "Autumn").PressOK());
    UI().ExpectDialog(kGetNameDialogRsrc, DialogScript().SetText(kGetNameFieldWidgetID, builtIn).PressOK());
    UI().ExpectAlert("already exists", 1);
    UI().ExpectAlert("Delete the preset \"Autumn\"", 1);
    // This preset is still in the working copy when Cancel is pressed, so the final comparison has
    // a real change to find if Cancel let one through.
    UI().ExpectDialog(kGetNameDialogRsrc, DialogScript().SetText(kGetNameFieldWidgetID, "Winter").PressOK());
    ASSERT_TRUE(OpenPPMLOutputDialog());
    UI().ExpectAllAnswered();
    EXPECT_EQ(std::memcmp(&before, &GetDriverPrefs(), sizeof before), 0);
}

// The counterpart of the Cancel case above. The line feed is set on the output panel and the
// preset is saved from the setup panel, so the preset must take in the settings of both.
TEST_F(PPMLDialogTest, ASavedPresetIsKeptOnOK)
{
    DialogScript script;
    script.SetText(kPPMLJobNameWidgetID, "Job")
        .SelectPanel(kPPMLSwitcherWidgetID, kPPMLOutputPanelWidgetID)
        .ChooseItem(kPPMLLineFeedWidgetID, "LF")
        .SelectPanel(kPPMLSwitcherWidgetID, kPPMLSetupPanelWidgetID)
        .ChooseItem(kPPMLPresetsWidgetID, "Save Preset As...")
        .PressOK();
    UI().ExpectDialog(kPPMLDialogRsrc, script);
    UI().ExpectDialog(kGetNameDialogRsrc, DialogScript().SetText(kGetNameFieldWidgetID, "Autumn").PressOK());
    ASSERT_TRUE(OpenPPMLOutputDialog());
    UI().ExpectAllAnswered();
    const DriverPrefsRecord& prefs = GetDriverPrefs();
    EXPECT_EQ(Label(prefs.ppmlCurrentPresetName), "Autumn");
    int found = 0;
    // Looks through the whole table, since the slot a new preset gets is not fixed. Counting the
    // matches also catches a preset stored twice, and slots not in use are passed over whatever
    // name they hold.
    for (const PPMLPreset& preset : prefs.ppmlPresets) {
        if (!preset.inUse || Label(preset.name) != "Autumn") continue;
        ++found;
        EXPECT_EQ(preset.builtIn, 0);
        EXPECT_EQ(preset.settings.ppmlLineFeedType.Get(), 3);
    }
    EXPECT_EQ(found, 1);
}

// With the optimizer on and a page whose rules carry an action 25 to 28, OK asks; No refuses the optimizer's
// popup, Yes accepts and the run remembers the answer.
TEST_F(PPMLDialogTest, RuleActionsOnAPageAskBeforeTheOptimizerRuns)
{
    // Answers the requests for the rules module in its place. It is a local of the test, so it is
    // in place each time the dialog is opened below.
    BusDouble rules{kRulesModuleInterface};
    // Reports two action codes for the page: 3 lies outside the range 25 to 28 and 26 inside it,
    // so one matching code among others is enough to raise the question. The codes are written
    // through the decoded request, and the status then marks the request as answered.
    rules.OnSelector(RulesSelector::kGetPageRuleTag, [](ModuleRequestBlock& block) {
        *PageRuleTagRequest::Decode(block.replyArea, block.argumentArea).actionCodes = {3, 26};
        block.status = RequestHandled;
    });
    // Mode 2 turns the optimizer on and mode 1, used at the end of the test, turns it off.
    GetDriverPrefs().ppmlCurrent.zundraMode.Set(2);
    DialogScript script;
    script.SetText(kPPMLJobNameWidgetID, "Job")
        .SelectPanel(kPPMLSwitcherWidgetID, kPPMLOutputPanelWidgetID)
        .PressOK()
        .Inspect([](IDialog& dialog) {
            // After the No the dialog is still open, the focus is on the optimizer's popup and no
            // acceptance has been recorded.
            EXPECT_TRUE(dialog.IsOpen());
            EXPECT_EQ(dialog.GetFocus(), kPPMLOptimizerModeWidgetID);
            EXPECT_EQ(GetDriverState().run.layerRuleWarningAccepted, 0);
        })
        .PressOK();
    UI().ExpectDialog(kPPMLDialogRsrc, script);
    // The same question comes twice: No (2) for the first OK and Yes (1) for the second. A refusal
    // is not remembered.
    UI().ExpectAlert("rule actions", 2);
    UI().ExpectAlert("rule actions", 1);
    ASSERT_TRUE(OpenPPMLOutputDialog());
    UI().ExpectAllAnswered();
    EXPECT_EQ(GetDriverState().run.state, kJobPrepareRun);
    EXPECT_EQ(GetDriverState().run.layerRuleWarningAccepted, 1);

    // The optimizer off: nothing to ask.
    GetDriverState().run.state = kJobOutputDialog;
    GetDriverPrefs().ppmlCurrent.zundraMode.Set(1);
    UI().ExpectDialog(kPPMLDialogRsrc, DialogScript().SetText(kPPMLJobNameWidgetID, "Job").PressOK());
    ASSERT_TRUE(OpenPPMLOutputDialog());
    UI().ExpectAllAnswered();
    EXPECT_EQ(GetDriverState().run.state, kJobPrepareRun);
}

// The six hidden option boxes stay hidden; Control and F2 held while the optimizer box is clicked shows them and
// leaves the clicked box as it was; afterwards clicks turn the groups on and off.
TEST_F(PPMLDialogTest, ControlF2ShowsTheHiddenOptions)
{
    GetDriverPrefs().ppmlCurrent.enableZundra = 1;
    GetDriverPrefs().ppmlCurrent.printOptimization = 0;
    // A widget that is not found counts as not shown.
    const auto shown = [](IDialog& dialog, WidgetID widget) {
        IControlView* view = FindPanelWidgetByID(dialog.GetDialogPanel(), widget);
        return view && view->IsVisible();
    };
    // The first box belongs to the group of the optimizer box, the other five to the group of the
    // print optimization box.
    const WidgetID hidden[] = {kPPMLOptimizerOptionWidgetID, kPPMLPrintOption1WidgetID, kPPMLPrintOption2WidgetID,
                               kPPMLPrintOption3WidgetID, kPPMLPrintOption4WidgetID, kPPMLPrintOption5WidgetID};
    DialogScript script;
    script.SetText(kPPMLJobNameWidgetID, "Job")
        .SelectPanel(kPPMLSwitcherWidgetID, kPPMLOptionsPanelWidgetID)
        .SetCheckBox(kPPMLEnableOptimizerWidgetID, 0)
        .Inspect([&](IDialog& dialog) {
            // An ordinary click has just unchecked the optimizer box and shown nothing. The keys
            // go down here, after that check, so that they are held for the next click only.
            for (WidgetID widget : hidden) EXPECT_FALSE(shown(dialog, widget));
            HostSystem::Get().SetKeyDown(HostKey::kControl, true);
            HostSystem::Get().SetKeyDown(HostKey::kF2, true);
        })
        .SetCheckBox(kPPMLEnableOptimizerWidgetID, 2)
        .Inspect([&](IDialog& dialog) {
            // The keys are released before anything else, so that the clicks that follow are
            // ordinary ones again.
            HostSystem::Get().ReleaseAllKeys();
            IPanelControlData* panel = dialog.GetDialogPanel();
            for (WidgetID widget : hidden) EXPECT_TRUE(shown(dialog, widget));
            // The script asked for a checked box, but the click with the keys held only shows the
            // options: the box stays off, as the first click left it.
            EXPECT_EQ(GetCheckBoxState(panel, kPPMLEnableOptimizerWidgetID), kCheckBoxOff);
            // Each group follows its box: both boxes are off.
            EXPECT_EQ(IsWidgetEnabled(panel, kPPMLOptimizerOptionWidgetID), 0);
            EXPECT_EQ(IsWidgetEnabled(panel, kPPMLPrintOption1WidgetID), 0);
        })
        .SetCheckBox(kPPMLPrintOptimizationWidgetID, 2)
        .Inspect([](IDialog& dialog) {
            // Checking the print optimization box enables its own group and leaves the optimizer's
            // group disabled.
            EXPECT_EQ(IsWidgetEnabled(dialog.GetDialogPanel(), kPPMLPrintOption5WidgetID), 1);
            EXPECT_EQ(IsWidgetEnabled(dialog.GetDialogPanel(), kPPMLOptimizerOptionWidgetID), 0);
        })
        .SetCheckBox(kPPMLPrintOption2WidgetID, 0)
        .PressOK();
    UI().ExpectDialog(kPPMLDialogRsrc, script);
    ASSERT_TRUE(OpenPPMLOutputDialog());
    UI().ExpectAllAnswered();
    const PPMLSettings& s = GetDriverPrefs().ppmlCurrent;
    EXPECT_EQ(s.enableZundra, 0);
    EXPECT_EQ(s.printOptimization, 1);
    EXPECT_EQ(s.printOptimizationOptions.looseMatching, 0);
}

// The top area's labels are 50 units wider, and their fields start 50 units further right, in a language other
// than English.
TEST_F(PPMLDialogTest, TheTopAreaMakesRoomForLongerLabels)
{
    // The right edge expected for the label and the left edge expected for the field, for one
    // interface language.
    struct Row {
        bool english;
        double labelRight, fieldLeft;
    };
    for (const Row& row : {Row{true, 124, 129}, Row{false, 174, 179}}) {
        // The language is set before the dialog opens, since the positions are checked as soon as
        // it is up.
        GetDriverState().shell.englishInterface = row.english;
        GetDriverState().run.state = kJobOutputDialog;
        UI().ExpectDialog(kPPMLDialogRsrc, DialogScript()
                                               .Inspect([&row](IDialog& dialog) {
                                                   IPanelControlData* panel = dialog.GetDialogPanel();
                                                   PMRect frame;
                                                   GetWidgetFrame(panel, kPPMLJobSplitLabelWidgetID, frame);
                                                   EXPECT_EQ(frame.right, row.labelRight);
                                                   GetWidgetFrame(panel, kPPMLJobNameWidgetID, frame);
                                                   EXPECT_EQ(frame.left, row.fieldLeft);
                                                   // The right edge is the same in both languages, so
                                                   // the field gives up the room: 452 - 129 = 323 units
                                                   // wide in English and 452 - 179 = 273 otherwise.
                                                   EXPECT_EQ(frame.right, 452);
                                               })
                                               .PressCancel());
        ASSERT_TRUE(OpenPPMLOutputDialog());
        UI().ExpectAllAnswered();
    }
}

// The disclosure button collapses the dialog to its top area and expands it again.
TEST_F(PPMLDialogTest, TheDisclosureButtonCollapsesAndExpands)
{
    // The panel's lower edge stands for the dialog's height. A panel without a view gives 0, which
    // matches neither expected value.
    const auto bottom = [](IDialog& dialog) {
        InterfacePtr<IControlView> view(dialog.GetDialogPanel(), IID_ICONTROLVIEW);
        return view ? view->GetFrame().bottom : 0;
    };
    UI().ExpectDialog(kPPMLDialogRsrc, DialogScript()
                                           .Inspect([&](IDialog& dialog) { EXPECT_EQ(bottom(dialog), 429); })
                                           .Click(kPPMLDisclosureWidgetID)
                                           .Inspect([&](IDialog& dialog) { EXPECT_EQ(bottom(dialog), 97); })
                                           .Click(kPPMLDisclosureWidgetID)
                                           .Inspect([&](IDialog& dialog) { EXPECT_EQ(bottom(dialog), 429); })
                                           .PressCancel());
    ASSERT_TRUE(OpenPPMLOutputDialog());
    UI().ExpectAllAnswered();
}

// The lines of the top area: the pages a job of the typed count holds (the document's pages times the count),
// and the records the run processes; the browse button stores the chosen folder and shows it.
TEST_F(PPMLDialogTest, TheTopAreaLinesAndTheFolderChooser)
{
    // A different folder from the fixture's, so the stored path can only come from the browse
    // button. It has to exist, or OK would refuse it.
    const fs::path chosen = TempFolder() / "Chosen";
    fs::create_directories(chosen);
    DialogScript script;
    // The document has one page, so 7 page sets make the 7 pages per job expected below. The ZIP
    // box is checked before OK because the fixture's external data would otherwise be refused for
    // a folder destination.
    script.SetText(kPPMLJobNameWidgetID, "Job")
        .Inspect([](IDialog& dialog) {
            EXPECT_NE(WidgetText(dialog, kPPMLRecordsToProcessWidgetID).find("1 to 10"), std::string::npos)
                << WidgetText(dialog, kPPMLRecordsToProcessWidgetID);
        })
        .ChooseItemAt(kPPMLJobSplitWidgetID, 1)
        .SetText(kPPMLPageSetsPerJobWidgetID, "7")
        .Inspect([](IDialog& dialog) { EXPECT_EQ(WidgetText(dialog, kPPMLPagesPerJobWidgetID), "(7 pages per job)"); })
        .SelectPanel(kPPMLSwitcherWidgetID, kPPMLZipPanelWidgetID)
        .ChooseItem(kPPMLDestinationWidgetID, "Place in Specified Folder")
        .Click(kPPMLFolderBrowseWidgetID)
        .Inspect([&](IDialog& dialog) { EXPECT_EQ(WidgetText(dialog, kPPMLFolderWidgetID), chosen.string()); })
        .SelectPanel(kPPMLSwitcherWidgetID, kPPMLOutputPanelWidgetID)
        .SetCheckBox(kPPMLCreateZipWidgetID, 2)
        .PressOK();
    UI().ExpectDialog(kPPMLDialogRsrc, script);
    // Answers the folder chooser that the click on the browse button opens, so it must be queued
    // before the dialog runs.
    UI().ExpectFolderChosen(chosen.string());
    ASSERT_TRUE(OpenPPMLOutputDialog());
    UI().ExpectAllAnswered();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(GetDriverPrefs().ppmlCurrent.destinationFolder)), chosen.string());
}

}  // namespace PPMLDialogTestFile
