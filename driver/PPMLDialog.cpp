/*
 * Runs the modal PPML output dialog: it loads the panels from a working copy of the driver
 * preferences and, on OK, writes the copy back and sends the run on to kJobPrepareRun.
 * OpenPPMLOutputDialog sets up the panel switcher, selects the remembered panel and waits until
 * the dialog closes. The observer turns widget changes into calls on the controller and ends each
 * handled change with Refresh, which reads the widgets rather than the copy. The controller moves
 * values between widgets and copy with FillSettings and ReadSettings, so the copy lags behind the
 * panels until one of these runs. The index of the panel shown and the kept backup-copy state live
 * in the driver state, where controller, observer and opening function share them.
 */
#include "driver/PPMLDialog.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "common/bus/OutputDriverRequests.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/SystemServices.h"
#include "common/foundation/WidgetAccessors.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverHelpers.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverPrinters.h"
#include "driver/DriverRequests.h"
#include "driver/DriverShell.h"
#include "driver/GetNameDialog.h"
#include "driver/DriverState.h"
#include "driver/OutputNames.h"
#include "driver/PPMLPresetStore.h"
#include "driver/PPMLSettingsStep.h"
#include "driver/QuorrelPlugIn.h"
#include "driver/RunSteps.h"
#include "host/base/CAlert.h"
#include "host/base/FileSystem.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/output/EPSExportPreferences.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISelectableDialog.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ITriStateControlData.h"
#include "host/ui/SDKFileChoosers.h"

namespace {

// The order gives each panel its index: ShownPanelIndex returns a position in this array,
// DialogValues().panelIndex stores it, and kSetupPanel and kZipPanel name the two positions with
// checks of their own. Reordering the array means changing those constants as well, and the loop
// and clamp over 0 to 3 count on four entries.
constexpr WidgetID kPanels[] = {kPPMLSetupPanelWidgetID, kPPMLOutputPanelWidgetID, kPPMLOptionsPanelWidgetID,
                                kPPMLZipPanelWidgetID};
constexpr int32_t kSetupPanel = 0;
constexpr int32_t kZipPanel = 3;

// The boxes that the optimizer and print-optimization boxes bring with them: hidden at every opening.
constexpr WidgetID kOptimizerGroup[] = {kPPMLOptimizerOptionWidgetID};
// The first four boxes pair by position with kPrintOptimizationOptionFields in FillSettings and
// ReadSettings; the fifth has a separate field, printOptimizationOption5. Changing the order here
// would store each box in another option's field.
constexpr WidgetID kPrintOptimizationGroup[] = {kPPMLPrintOption1WidgetID, kPPMLPrintOption2WidgetID,
                                                kPPMLPrintOption3WidgetID, kPPMLPrintOption4WidgetID,
                                                kPPMLPrintOption5WidgetID};

// The job splits that take a count of page sets per job. The split pop-up's item i stores mode i + 1.
bool SplitTakesACount(int32_t mode)
{
    return IsJobSplitMode(mode, JobSplitMode::kPageSetsPerJob) || IsJobSplitMode(mode, JobSplitMode::kRecordRanges);
}
int32_t SplitModeOfItem(int32_t item) { return item + 1; }

// Item positions in the paper popup. Items 0 and 1 take the size from the document, 17 leaves it
// to the user, and the items between them look up a pair of size texts in RefreshPaper.
constexpr int32_t kPaperDocumentSize = 0;
constexpr int32_t kPaperDocumentSizeAndBleed = 1;
constexpr int32_t kPaperCustom = 17;
constexpr int32_t kDestinationPrompt = 0;  // popup items
constexpr int32_t kDestinationFolder = 1;
constexpr int32_t kDestinationPrinter = 2;
// This and the next constant are zero-based popup positions, compared with GetSelectedListIndex.
// The stored settings hold position + 1, so neither may be compared with a value from ReadChoice.
constexpr int32_t kObjectsToFolder = 1;
constexpr int32_t kInternalData = 1;
constexpr int32_t kMaxOutputName = 128;
// Counts the terminating NUL: a folder path can fill 1023 bytes.
constexpr size_t kFolderFieldSize = 1024;
constexpr int32_t kPresetCommandCount = 4;  // Save, Save As, Rename, Delete: the last entries of the presets popup

constexpr const char* kLayerRuleWarningKey = VSPD_KEY_PREFIX "kVSPDOptimizerLayerRuleActionWarningKey";
constexpr const char* kPresetDividerKey = VSPD_KEY_PREFIX "kVSPDPPMLDialogSetupPanelPresetsPopupItem1Key";
constexpr const char* kPagesPerJobKey = VSPD_KEY_PREFIX "kVSPDPPMLPagesPerJobFieldKey";
constexpr const char* kFolderTitleKey = VSPD_KEY_PREFIX "kVSPDPPMLDialogZipPanelFolderPathDialogTitleKey";
constexpr const char* kObjectsFolderTitleKey =
    VSPD_KEY_PREFIX "kVSPDPPMLDialogZipPanelReusableObjectsFolderPathDialogTitleKey";

// These values sit in the driver state rather than in the controller, so that the panel index can
// be read back before the next dialog's controller has filled anything.
PPMLDialogValues& DialogValues() { return GetDriverState().ppmlDialog; }

// Stores a Pascal string: a length byte, then the text, so "ABC" becomes 3, 'A', 'B', 'C'. The
// field must have 256 bytes; longer text is cut at 255. Bytes after the text keep their old
// contents, so readers must go by the length byte.
void SetLabelField(uint8_t* field, std::string_view text)
{
    const size_t length = std::min<size_t>(text.size(), 255);
    field[0] = static_cast<uint8_t>(length);
    std::memcpy(field + 1, text.data(), length);
}

std::string LabelFieldText(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

// The search for the NUL stops at the field size, so a field filled to its last byte is still read
// within its bounds.
std::string PathFieldText(const uint8_t* field)
{
    return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), kFolderFieldSize));
}

// A folder text stored whole, NUL-terminated: a shorter path leaves nothing of a longer one behind.
void SetPathField(uint8_t* field, const std::string& text)
{
    std::memset(field, 0, kFolderFieldSize);
    // At most 1023 bytes are copied, so the last byte keeps the zero that memset put there.
    std::memcpy(field, text.data(), std::min(text.size(), kFolderFieldSize - 1));
}

bool IsExistingFolder(const std::string& path)
{
    // An empty path is refused before the file system is asked, and a path that names something
    // other than a folder counts as missing.
    struct stat info {};
    return !path.empty() && GetFileSystem().Stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// For UTF-8 text such as numbers and folder paths. Marking it as not translatable keeps the host
// from looking the text up as a string key.
PMString Untranslated(const std::string& utf8)
{
    PMString text;
    text.SetCString(utf8);
    text.SetTranslatable(false);
    return text;
}

// For bytes in the platform encoding, which is how the label fields, preset names and printer
// names are kept. Such a name has to pass through here before its UTF-8 form can be compared with
// a list entry by SelectItemByText.
PMString PlatformText(const std::string& bytes)
{
    PMString text;
    text.SetPlatformString(bytes);
    text.SetTranslatable(false);
    return text;
}

// A popup that stores its item index + 1.
void ShowChoice(IPanelControlData* panel, WidgetID widget, int32_t stored)
{
    // A stored value outside the list lands on its nearest end: in a list of three, 0 shows item 0
    // and 9 shows item 2. An empty list gives index 0, since the upper bound is kept from going
    // below the lower one, which std::clamp requires.
    const int32_t items = CountListItems(panel, widget);
    SelectListIndex(panel, widget, std::clamp(stored - 1, 0, std::max(items - 1, 0)));
}

// With nothing selected the result is 1, the stored value of the first item, so a value read here
// is at least 1.
int32_t ReadChoice(IPanelControlData* panel, WidgetID widget) { return std::max(GetSelectedListIndex(panel, widget), 0) + 1; }

void ShowCheck(IPanelControlData* panel, WidgetID widget, uint8_t on) { SetCheckBoxState(panel, widget, on ? kCheckBoxOn : kCheckBoxOff); }

uint8_t ReadCheck(IPanelControlData* panel, WidgetID widget) { return GetCheckBoxState(panel, widget) == kCheckBoxOn ? 1 : 0; }

PMString SelectedItemText(IPanelControlData* panel, WidgetID widget)
{
    PMString text;
    // With nothing selected the text stays empty, and ReadSettings then stores an empty label.
    int32_t index = GetSelectedListIndex(panel, widget);
    if (index >= 0) GetListItemText(panel, widget, text, index);
    return text;
}

// The pointer is borrowed: the InterfacePtr gives up its reference on return, so callers must not
// release the list or hold it longer than the widget lives. Callers test it for null.
IStringListControlData* ListOf(IPanelControlData* panel, WidgetID widget)
{
    InterfacePtr<IStringListControlData> list(FindPanelWidgetByID(panel, widget), IID_ISTRINGLISTCONTROLDATA);
    return list.get();  // the widget keeps it
}

// Selects the entry showing the text; false when none does.
bool SelectItemByText(IPanelControlData* panel, WidgetID widget, const std::string& utf8)
{
    // Compares the UTF-8 form of the displayed text. The first of several equal entries wins, and
    // without a match the selection stays as it was, so the caller has to choose a fallback.
    IStringListControlData* list = ListOf(panel, widget);
    if (!list) return false;
    for (int32_t i = 0; i < list->Length(); ++i) {
        if (list->GetDisplayString(i).GetUTF8String() == utf8) {
            SelectListIndex(panel, widget, i);
            return true;
        }
    }
    return false;
}

int32_t ParseWholeNumber(const std::string& text, bool* whole = nullptr)
{
    // Digits from the start; anything else ends the number.
    int64_t value = 0;
    size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1000000000) value = value * 10 + (text[i++] - '0');
    // Tells a clean number from a partly read one: "12" gives 12 and true, "12a" gives 12 and
    // false, and an empty text gives 0 and false. A caller that must refuse stray characters has
    // to look at this flag and not just at the value.
    if (whole) *whole = i > 0 && i == text.size();
    return static_cast<int32_t>(value);
}

// The cast cuts toward zero, so half a unit is first added in the direction of the sign to round
// to the nearest 16.16 value: 841.89 points times 65536 is 55174103.04, stored as 55174103.
int32_t FixedFromPoints(double points) { return static_cast<int32_t>(points * 65536.0 + (points >= 0 ? 0.5 : -0.5)); }

// The 16.16 value of the paper-size text n (a number of points).
int32_t PaperSizeFixed(int n)
{
    uint8_t text[256];
    GetPaperSizeName(text, n);
    // The text arrives as a Pascal string and is copied into a terminated one for atof, which
    // gives 0 for text that does not start with a number.
    return FixedFromPoints(std::atof(LabelFieldText(text).c_str()));
}

// Owns the working copy and decides what the dialog accepts. InitializeDialogFields fills widgets
// from the copy, Refresh keeps dependent widgets in step, ValidateDialogFields may name a widget
// to go back to, and ApplyDialogFields commits. The observer calls its public methods, so they
// must cope with being run in the middle of an edit.
class VSPDPPMLDialogController : public CDialogController {
public:
    explicit VSPDPPMLDialogController(IPMUnknown* boss) : CDialogController(boss)
    {
        // A failed allocation leaves fCopy null instead of throwing. ValidateDialogFields then
        // refuses, so OK cannot write preferences from a copy that does not exist.
        fCopy.reset(new (std::nothrow) DriverPrefsRecord);
        if (!fCopy) Beep();
    }

    // The order matters: the preferences are copied before anything reads the copy, the presets
    // popup is built before the settings are shown, and Refresh comes last because it works from
    // what the widgets then hold.
    void InitializeDialogFields(IPMUnknown*) override
    {
        if (!fCopy) return;
        IPanelControlData* panel = GetPanel();
        // Makes the panel now shown the starting point for PanelSwitched, which compares the next
        // panel with this index to find out which one was left.
        DialogValues().panelIndex = ShownPanelIndex();
        *fCopy = GetDriverPrefs();
        PMString name = GetBaseJobName();
        // The name goes through a Pascal string because SanitizeFileName works on one: it is cut
        // to 255 bytes and made fit for a file name before the user sees it.
        uint8_t text[256];
        PMStringToPStringMax(name, text, 255);
        SanitizeFileName(text);
        SetWidgetTextTranslatable(panel, kPPMLJobNameWidgetID, PlatformText(LabelFieldText(text)), false);
        // A stored subset split under a run that merges all records or one record a page set shows "All".
        int32_t split = fCopy->general.jobSplitMode.Get();
        // Changes what the popup shows, not the copy. ApplyDialogFields reads the popup, though,
        // so OK stores "All" in place of the subset split.
        if (IsJobSplitMode(split, JobSplitMode::kRecordRanges) && NoSubsets())
            split = StoredJobSplitMode(JobSplitMode::kAllInOneJob);
        ShowChoice(panel, kPPMLJobSplitWidgetID, split);
        SetWidgetTextTranslatable(panel, kPPMLPageSetsPerJobWidgetID,
                                  Untranslated(std::to_string(fCopy->general.pageSetsPerJob.Get())), false);
        BuildPresetsPopup();
        FillSettings();
        // FillSettings has already set these boxes, and ReadSettings reads them back even while
        // hidden, so their stored values pass through a dialog in which the user never saw them.
        for (WidgetID widget : kOptimizerGroup) HideOption(widget);
        for (WidgetID widget : kPrintOptimizationGroup) HideOption(widget);
        PlaceTopArea();
        SelectWidgetText(panel, kPPMLJobNameWidgetID, 0, -1);
        SelectDialogWidget(kPPMLJobNameWidgetID);
        Refresh();
    }

    // Checks the panel being shown, because Setup and Zip are otherwise checked when the user
    // leaves them. The checks common to the whole dialog follow once that one passes. An invalid
    // WidgetID means accepted; a valid one names the widget to return to.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        if (!fCopy) return kPPMLJobNameWidgetID;
        const int32_t shown = ShownPanelIndex();
        WidgetID refused = shown == kSetupPanel ? CheckSetup() : shown == kZipPanel ? CheckFolders() : WidgetID();
        if (refused.IsValid()) return refused;
        return CheckCommon();
    }

    // The widgets go into the copy first, then the copy replaces the preferences as a whole, and
    // the file is written from the result. The run state is set last, when the preferences that
    // the next step reads are complete. Setting it earlier would announce a run whose settings are
    // still the old ones.
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        if (!fCopy) return;
        IPanelControlData* panel = GetPanel();
        DriverState& state = GetDriverState();
        PMString name;
        GetWidgetText(panel, kPPMLJobNameWidgetID, name);
        PMStringToPStringMax(name, state.jobFiles.baseJobName, 255);
        fCopy->general.jobSplitMode.Set(ReadChoice(panel, kPPMLJobSplitWidgetID));
        fCopy->general.pageSetsPerJob.Set(ParseWholeNumber(WidgetUTF8(kPPMLPageSetsPerJobWidgetID)));
        // The popup's text becomes the current preset name even if the settings were edited after
        // the preset was chosen; ReadSettings then stores the edited values.
        Presets().SetCurrentName(SelectedItemText(panel, kPPMLPresetsWidgetID).GetPlatformString());
        ReadSettings();
        GetDriverPrefs() = *fCopy;
        WriteDriverPrefsFile();
        state.run.state = kJobPrepareRun;
    }

    // The copy is not assigned to GetDriverPrefs() here, so edits made in the panels and folders
    // chosen by browsing are dropped with it.
    void UserCancelled() override { GetDriverState().run.state = kJobIdle; }

    // The dependent widgets after every change (and at opening).
    void Refresh()
    {
        if (!fCopy) return;
        IPanelControlData* panel = GetPanel();
        // Job split: subsets only where the run's merge makes them; the count while a count is asked for.
        EnableListItem(panel, kPPMLJobSplitWidgetID, 2, !NoSubsets(), false);
        // The popup gives a zero-based item while SplitTakesACount expects the stored mode, hence
        // the conversion: item 2, the one just enabled or disabled above, stands for mode 3.
        const int32_t split = GetSelectedListIndex(panel, kPPMLJobSplitWidgetID);
        const bool counted = SplitTakesACount(SplitModeOfItem(split));
        ShowWidget(panel, kPPMLPageSetsPerJobWidgetID, counted);
        ShowWidget(panel, kPPMLPagesPerJobWidgetID, counted);
        RefreshPagesPerJob();
        RefreshRecordsToProcess();
        RefreshPresetCommands();
        RefreshPaper();
        // Disabled whatever the other widgets say. FillSettings and ReadSettings still carry the
        // box's stored value through the dialog.
        EnableWidget(panel, kPPMLDownloadPPDWidgetID, 0);
        // The widgets for a folder and for a printer depend on the same popup, so at most one of
        // the two groups is enabled; with "Prompt for Folder" both are off.
        const int32_t destination = GetSelectedListIndex(panel, kPPMLDestinationWidgetID);
        for (WidgetID widget : {kPPMLPrinterLabelWidgetID, kPPMLPrinterWidgetID})
            EnableWidget(panel, widget, destination == kDestinationPrinter);
        for (WidgetID widget : {kPPMLFolderLabelWidgetID, kPPMLFolderWidgetID, kPPMLFolderBrowseWidgetID})
            EnableWidget(panel, widget, destination == kDestinationFolder);
        const bool objectsToFolder = GetSelectedListIndex(panel, kPPMLObjectsDestinationWidgetID) == kObjectsToFolder;
        for (WidgetID widget : {kPPMLObjectsFolderLabelWidgetID, kPPMLObjectsFolderWidgetID, kPPMLObjectsFolderBrowseWidgetID})
            EnableWidget(panel, widget, objectsToFolder);
        // With "Prompt for Folder" the box is disabled here, after DestinationChanged has
        // unchecked it and kept its state.
        EnableWidget(panel, kPPMLBackupCopyWidgetID, destination != kDestinationPrompt);
    }

    // Leaving a panel: Setup checks the job name and the paper, Zip the folders. False sends the dialog back.
    bool MayLeavePanel(int32_t index)
    {
        // The checks show their own alerts, so a false result needs no further message from the
        // caller. Panels 1 and 2 have nothing to check and can be left freely.
        if (index == kSetupPanel) return !CheckSetup().IsValid();
        if (index == kZipPanel) return !CheckFolders().IsValid();
        return true;
    }

    // A preset chosen in the popup: its settings over the working copy's, its name the current one. Dividers
    // and the commands (not offered by this build) change nothing.
    void ChoosePreset()
    {
        if (!fCopy) return;
        IPanelControlData* panel = GetPanel();
        const int32_t index = GetSelectedListIndex(panel, kPPMLPresetsWidgetID);
        // Counting from the end finds the commands however many presets come before them. In a
        // list of 11 entries, index 10 gives 1 (Delete) and index 7 gives 4 (Save), while index 6
        // gives 5 and is treated as a preset name or divider.
        const int32_t fromEnd = CountListItems(panel, kPPMLPresetsWidgetID) - index;
        if (fromEnd >= 1 && fromEnd <= kPresetCommandCount) {
            RunPresetCommand(fromEnd);
            return;
        }
        const std::string name = SelectedItemText(panel, kPPMLPresetsWidgetID).GetPlatformString();
        // A false result is how a divider is told from a preset. On success the panels are
        // refilled from the copy, which replaces edits that had not been read into it.
        if (Presets().Choose(name)) {
            FillSettings();
            return;
        }
        // A divider: back to the current preset.
        SelectItemByText(panel, kPPMLPresetsWidgetID, PlatformText(Presets().CurrentName()).GetUTF8String());
    }

    // 4c to 4f: the commands at the end of the presets popup (1 Delete, 2 Rename, 3 Save As, 4 Save, counted
    // from the end), over the panels as they stand. Nothing when no slot holds the current preset's name.
    void RunPresetCommand(int32_t fromEnd)
    {
        // The commands work on the copy, so the panels are read into it first; otherwise Save
        // would store the settings as they were last read, without the user's latest edits.
        ReadSettings();
        PPMLPresetStore presets = Presets();
        // The popup's selection is now the command itself, so the preset it applies to is found by
        // the current name and not by the selected text.
        const int slot = presets.Find(presets.CurrentName());
        if (slot == PPMLPresetStore::kNoSlot) return;
        if (fromEnd == 4) {
            presets.Save(slot);
        } else if (fromEnd == 1) {
            // Built-in presets are passed over without a question. For a user preset, the name is
            // put into the message and a yes is needed before the slot is deleted.
            if (!presets.IsBuiltIn(slot)) {
                uint8_t message[256];
                GetDriverMessage(message, 38);
                if (AskYesNoWithParams(message, presets.StoredName(slot), nullptr, nullptr)) presets.Delete(slot);
            }
        } else if (fromEnd == 3 || !presets.IsBuiltIn(slot)) {
            // Rename passes the preset's own slot; Save As passes kNoSlot. The condition above
            // lets Save As through for a built-in preset, since it writes to another slot, but not
            // Rename.
            SavePresetAs(fromEnd == 2 ? slot : PPMLPresetStore::kNoSlot);
        }
        // Names may have been added, changed or removed. The rebuild also moves the selection from
        // the command back to the current preset, which is needed even when the user cancelled.
        BuildPresetsPopup();
    }

    // Save As (rename kNoSlot) or Rename: a name asked for; another preset's name is refused (28); Save As takes
    // the slot of that name or the first free one (none: 29). The slot becomes a user preset with the settings.
    void SavePresetAs(int rename)
    {
        uint8_t name[256] = {};
        PMString prompt(VSPD_KEY_PREFIX "kVSPDPPMLDialogSetupPanelEnterPresetNameKey");
        // A nonzero answer ends the command before the store is touched, so the presets stay as
        // they are.
        if (AskForName(prompt, true, 1, 255, name, sizeof name) != 0) return;
        const PPMLPresetStore::Result saved = Presets().SaveAs(LabelFieldText(name), rename);
        if (saved == PPMLPresetStore::Result::kNameTaken) {
            uint8_t message[256];
            GetDriverMessage(message, 28);
            // The name as typed is put into the message, so the user sees which one was refused.
            SubstituteMessageParams(message, name, nullptr, nullptr);
            ShowAlertAndLog(message, kAlertOK);
        } else if (saved == PPMLPresetStore::Result::kNoFreeSlot) {
            uint8_t message[256];
            GetDriverMessage(message, 29);
            ShowAlertAndLog(message, kAlertOK);
        }
    }

    // The destination popup changed: "Prompt for Folder" keeps and unchecks the backup-copy box, another
    // destination gives it its kept state back.
    void DestinationChanged()
    {
        IPanelControlData* panel = GetPanel();
        PPMLDialogValues& values = DialogValues();
        if (GetSelectedListIndex(panel, kPPMLDestinationWidgetID) == kDestinationPrompt) {
            values.savedBackupCopy = GetCheckBoxState(panel, kPPMLBackupCopyWidgetID);
            SetCheckBoxState(panel, kPPMLBackupCopyWidgetID, kCheckBoxOff);
            values.backupCopySaved = 1;
        } else if (values.backupCopySaved) {
            // Given back once for each time it was kept: the flag is cleared below, so a later
            // change from folder to printer leaves the box as the user has set it since.
            SetCheckBoxState(panel, kPPMLBackupCopyWidgetID, values.savedBackupCopy);
            values.backupCopySaved = 0;
        }
    }

    // A group's boxes follow their box. With Control and F2 held down the click shows the six hidden boxes
    // instead: the clicked box goes back to its state before the click (without a notification) and both
    // groups follow their boxes.
    void OptionBoxClicked(WidgetID box)
    {
        IPanelControlData* panel = GetPanel();
        // The masked value is compared with the whole mask because a test for nonzero would also
        // accept one of the two keys held alone.
        if ((GetModifierKeys() & kModifierControlF2) == kModifierControlF2) {
            // The click has already switched the box, so setting the opposite state undoes it. A
            // notification here would reach this method again through Update with the keys still
            // down and switch the box once more.
            InterfacePtr<ITriStateControlData> state(FindPanelWidgetByID(panel, box), IID_ITRISTATECONTROLDATA);
            if (state)
                state->SetState(state->GetState() == ITriStateControlData::kSelected ? ITriStateControlData::kUnselected
                                                                                     : ITriStateControlData::kSelected,
                                true, false);
            // Once shown, the boxes stay visible until InitializeDialogFields hides them again.
            // Showing does not enable them, so both groups are brought in line with their boxes
            // afterwards.
            for (WidgetID widget : kOptimizerGroup) ShowWidget(panel, widget, 1);
            for (WidgetID widget : kPrintOptimizationGroup) ShowWidget(panel, widget, 1);
            EnableOptionGroup(kPPMLEnableOptimizerWidgetID);
            EnableOptionGroup(kPPMLPrintOptimizationWidgetID);
            return;
        }
        EnableOptionGroup(box);
    }

    // Takes one of the two observed boxes: a box other than the optimizer one is treated as the
    // print-optimization box, so a third box would need a branch of its own. A group that is still
    // hidden is enabled or disabled all the same.
    void EnableOptionGroup(WidgetID box)
    {
        IPanelControlData* panel = GetPanel();
        const bool on = GetCheckBoxState(panel, box) == kCheckBoxOn;
        if (box == kPPMLEnableOptimizerWidgetID)
            for (WidgetID widget : kOptimizerGroup) EnableWidget(panel, widget, on);
        else
            for (WidgetID widget : kPrintOptimizationGroup) EnableWidget(panel, widget, on);
    }

    void BrowseFolder(WidgetID field, const char* titleKey)
    {
        IPanelControlData* panel = GetPanel();
        SDKFolderChooser chooser;
        PMString title(titleKey);
        title.Translate();
        chooser.SetTitle(title);
        const std::string current = WidgetUTF8(field);
        // The chooser starts in the field's present folder, but only if it exists; a mistyped or
        // removed path leaves the chooser's own starting place.
        if (IsExistingFolder(current)) chooser.SetStartFolder(IDFile(current));
        // A field other than kPPMLFolderWidgetID selects the reusable-objects folder, so callers
        // must pass one of these two widgets.
        uint8_t* stored = field == kPPMLFolderWidgetID ? fCopy->ppmlCurrent.destinationFolder
                                                       : fCopy->ppmlCurrent.reusableObjectsFolder;
        // The path is stored as UTF-8, unlike the label fields with their platform bytes, and
        // SetPathField cuts it to what the field holds.
        if (chooser.ShowDialog()) SetPathField(stored, chooser.GetPath().GetUTF8String());
        SetWidgetTextTranslatable(panel, field, Untranslated(PathFieldText(stored)), false);
    }

    // A split by count takes the focus to the count, any other to the job name.
    void JobSplitChanged()
    {
        IPanelControlData* panel = GetPanel();
        const int32_t split = GetSelectedListIndex(panel, kPPMLJobSplitWidgetID);
        if (SplitTakesACount(SplitModeOfItem(split))) {
            SelectDialogWidget(kPPMLPageSetsPerJobWidgetID);
        } else {
            SelectDialogWidget(kPPMLJobNameWidgetID);
            SelectWidgetText(panel, kPPMLJobNameWidgetID, 0, -1);
        }
    }

    void SetShownPanelIndex(int32_t index) { DialogValues().panelIndex = index; }

    // Falls back to 0, the Setup panel, when there is no switcher or it shows a panel that kPanels
    // does not list, so the result can index kPanels without a test.
    int32_t ShownPanelIndex() const
    {
        InterfacePtr<ISelectableDialogSwitcher> switcher(FindPanelWidgetByID(GetPanel(), kPPMLSwitcherWidgetID),
                                                         IID_ISELECTABLEDIALOGSWITCHER);
        if (!switcher) return 0;
        const WidgetID shown = switcher->GetSelectedPanel();
        for (int32_t i = 0; i < 4; ++i)
            if (kPanels[i] == shown) return i;
        return 0;
    }

private:
    bool NoSubsets() const
    {
        return MergeMethodHasNoSubsets(GetDriverState().run.request.mergeMethod);
    }

    std::string WidgetUTF8(WidgetID widget) const
    {
        PMString text;
        GetWidgetText(GetPanel(), widget, text);
        return text.GetUTF8String();
    }

    // The labels of the top area are wider in languages other than English; their fields start further right.
    void PlaceTopArea()
    {
        IPanelControlData* panel = GetPanel();
        // Moves the labels' right edges and the fields' left edges together: 124 and 129 become
        // 174 and 179, which keeps the gap of 5. The fields' right edges stay at 452 and 281, so
        // the fields get narrower by 50.
        const double wider = GetDriverState().shell.englishInterface ? 0 : 50;
        SetWidgetFrame(panel, kPPMLJobNameLabelWidgetID, PMRect{7, 10, 124 + wider, 26});
        SetWidgetFrame(panel, kPPMLJobNameWidgetID, PMRect{129 + wider, 8, 452, 28});
        SetWidgetFrame(panel, kPPMLJobSplitLabelWidgetID, PMRect{7, 41, 124 + wider, 57});
        SetWidgetFrame(panel, kPPMLJobSplitWidgetID, PMRect{129 + wider, 39, 281, 59});
    }

    void HideOption(WidgetID widget)
    {
        ShowWidget(GetPanel(), widget, 0);
        EnableWidget(GetPanel(), widget, 0);
    }

    // 4a: the user presets in slot order, a divider when there are any, the built-in presets, a divider, then the
    // four commands that the resource holds last.
    void BuildPresetsPopup()
    {
        IPanelControlData* panel = GetPanel();
        IStringListControlData* list = ListOf(panel, kPPMLPresetsWidgetID);
        if (!list) return;
        while (list->Length() > kPresetCommandCount) list->RemoveString(0, false, false);
        // With only the commands left in the list, inserting at rising positions from 0 keeps them
        // last, as the counting from the end elsewhere requires. Two user and three built-in
        // presets give 2 + 1 + 3 + 1 + 4 = 11 entries; without user presets the first divider is
        // left out.
        int32_t at = 0;
        const auto insert = [&](const PMString& text) { list->AddString(text, at++, false, false); };
        PPMLPresetStore presets = Presets();
        bool anyUser = false;
        for (const std::string& name : presets.Names(false)) {
            insert(PlatformText(name));
            anyUser = true;
        }
        // Translated here and then marked as done, so the list holds the finished text and the
        // same string can serve for both dividers.
        PMString divider(kPresetDividerKey);
        divider.Translate();
        divider.SetTranslatable(false);
        if (anyUser) insert(divider);
        for (const std::string& name : presets.Names(true)) insert(PlatformText(name));
        insert(divider);
        // The current name is held in platform bytes, while SelectItemByText compares UTF-8.
        const std::string current = PlatformText(presets.CurrentName()).GetUTF8String();
        if (!SelectItemByText(panel, kPPMLPresetsWidgetID, current)) {
            // A current name no slot holds becomes slot 0's, without its settings.
            presets.TakeFirstSlotName();
            SelectItemByText(panel, kPPMLPresetsWidgetID, PlatformText(presets.CurrentName()).GetUTF8String());
        }
    }

    // 2d: a built-in preset cannot be saved over, renamed or deleted.
    void RefreshPresetCommands()
    {
        IPanelControlData* panel = GetPanel();
        const std::string name = SelectedItemText(panel, kPPMLPresetsWidgetID).GetPlatformString();
        const int32_t count = CountListItems(panel, kPPMLPresetsWidgetID);
        const PPMLPresetStore presets = Presets();
        // A selected text that names no preset, such as a divider, leaves the commands as they
        // were.
        if (const int slot = presets.Find(name); slot != PPMLPresetStore::kNoSlot) {
            const bool editable = !presets.IsBuiltIn(slot);
            // Positions are counted from the end, as in ChoosePreset: in a list of 11, Delete is
            // 10, Rename 9 and Save 7. Save As, at 8, is left out because it does not change the
            // chosen preset.
            EnableListItem(panel, kPPMLPresetsWidgetID, count - 1, editable, false);  // Delete
            EnableListItem(panel, kPPMLPresetsWidgetID, count - 2, editable, false);  // Rename
            EnableListItem(panel, kPPMLPresetsWidgetID, count - 4, editable, false);  // Save
        }
    }

    // 1d to 1g: the widgets of the four panels from the working copy's PPML settings.
    void FillSettings()
    {
        // Runs at opening and after a preset is chosen. Refresh follows in both cases and brings
        // enabling and derived values into line, so this method just shows what the copy holds.
        IPanelControlData* panel = GetPanel();
        const PPMLSettings& s = fCopy->ppmlCurrent;
        ShowChoice(panel, kPPMLPaperSizeWidgetID, s.paperSizeChoice.Get());
        // For a paper size other than the custom one, RefreshPaper later replaces this height and
        // the width below with the size of the chosen paper.
        SetWidgetFixedValue(panel, kPPMLPaperHeightWidgetID, s.customPaperHeight.Get());
        SetWidgetFixedValue(panel, kPPMLPaperWidthWidgetID, s.customPaperWidth.Get());
        // Stored as a 16.16 factor, shown as a percentage: a factor of 0.5 is 32768, and 3276800
        // is 50 in the field. ReadSettings divides by 100 again.
        SetWidgetFixedValue(panel, kPPMLScaleWidgetID, static_cast<int32_t>(static_cast<int64_t>(s.scale.Get()) * 100));
        SetWidgetFixedValue(panel, kPPMLBleedWidgetID, s.bleed.Get());
        ShowCheck(panel, kPPMLCreateBookletsWidgetID, s.createBooklets);

        ShowCheck(panel, kPPMLDownloadFontsWidgetID, s.downloadFonts);
        ShowCheck(panel, kPPMLDownloadPPDWidgetID, s.downloadPPD);
        ShowCheck(panel, kPPMLPassThruImagesWidgetID, s.includePassThruImages);
        ShowChoice(panel, kPPMLElementsFormatWidgetID, s.ppmlElementsFormat.Get());
        ShowChoice(panel, kPPMLElementsOPIWidgetID, s.ppmlElementsOPI.Get());
        ShowChoice(panel, kPPMLElementFormatWidgetID, s.ppmlElementFormat.Get());
        ShowChoice(panel, kPPMLLineFeedWidgetID, s.ppmlLineFeedType.Get());
        ShowChoice(panel, kPPMLChoiceAWidgetID, s.ppmlChoiceA.Get());
        ShowChoice(panel, kPPMLChoiceBWidgetID, s.ppmlChoiceB.Get());
        if (IStringListControlData* list = ListOf(panel, kPPMLResolutionWidgetID)) {
            // Emptied first because this method runs again for each chosen preset; otherwise the
            // host's entries would pile up.
            list->Clear(false, false);
            // The host's flattener presets; an entry whose name cannot be read is left out.
            for (int32_t i = 0, count = CountHostListEntries(); i < count; ++i) {
                PMString preset;
                if (GetHostListEntryName(i, preset) == 0) list->AddString(preset, -1, false, false);
            }
            // If the stored name is not in the list, the second entry is selected, or the first
            // when there is just one. An empty list gives index 0: min(1, max(-1, 0)).
            if (!SelectItemByText(panel, kPPMLResolutionWidgetID, PlatformText(LabelFieldText(s.resolutionPreset)).GetUTF8String()))
                SelectListIndex(panel, kPPMLResolutionWidgetID, std::min(1, std::max(list->Length() - 1, 0)));
        }
        ShowCheck(panel, kPPMLCreateZipWidgetID, s.createZipFile);

        ShowCheck(panel, kPPMLEnableOptimizerWidgetID, s.enableZundra);
        ShowChoice(panel, kPPMLOptimizerModeWidgetID, s.zundraMode.Get());
        ShowCheck(panel, kPPMLPrintOptimizationWidgetID, s.printOptimization);
        ShowCheck(panel, kPPMLOptimizerOptionWidgetID, s.zundraOption);
        ShowCheck(panel, kPPMLPPMLOptionWidgetID, s.ppmlOption);
        // Each step uses a pointer to member from kPrintOptimizationOptionFields to reach the
        // field that belongs to box i. ReadSettings runs the same pairing in the other direction,
        // so the two loops must stay alike.
        for (size_t i = 0; i < 4; ++i)
            ShowCheck(panel, kPrintOptimizationGroup[i], s.printOptimizationOptions.*kPrintOptimizationOptionFields[i]);
        ShowCheck(panel, kPrintOptimizationGroup[4], s.printOptimizationOption5);

        ShowChoice(panel, kPPMLDestinationWidgetID, s.ppmlDestination.Get());
        // The list has to be filled before the stored name can be looked up in it. If that printer
        // is not there, the default printer is selected, or the first entry when the returned
        // index is negative.
        const int32_t defaultPrinter = FillPrinterList(panel, kPPMLPrinterWidgetID);
        if (!SelectItemByText(panel, kPPMLPrinterWidgetID, PlatformText(LabelFieldText(s.printerName)).GetUTF8String()))
            SelectListIndex(panel, kPPMLPrinterWidgetID, std::max(defaultPrinter, 0));
        SetWidgetTextTranslatable(panel, kPPMLFolderWidgetID, Untranslated(PathFieldText(s.destinationFolder)), false);
        ShowChoice(panel, kPPMLObjectsDestinationWidgetID, s.reusableObjectsDestination.Get());
        SetWidgetTextTranslatable(panel, kPPMLObjectsFolderWidgetID, Untranslated(PathFieldText(s.reusableObjectsFolder)),
                                  false);
        ShowCheck(panel, kPPMLBackupCopyWidgetID, s.saveBackupCopy);
    }

    // 8b to 8e: the four panels into the working copy.
    void ReadSettings()
    {
        // The counterpart of FillSettings: a setting added to one needs its line in the other, or
        // it is lost on the way through the dialog. Most popups store a number and a label, and
        // the label has to be set after the number it is derived from.
        IPanelControlData* panel = GetPanel();
        PPMLSettings& s = fCopy->ppmlCurrent;
        const int32_t paper = ReadChoice(panel, kPPMLPaperSizeWidgetID);
        s.paperSizeChoice.Set(paper);
        SetLabelField(s.paperSizeLabel, PPMLChoiceLabel(PPMLChoiceList::kPaper, paper));
        // Keeps a measurement twice: as the 16.16 value the field yields and as the text the user
        // sees, so both describe the same state of the field.
        const auto measure = [&](WidgetID widget, LEInt32& value, uint8_t* text) {
            value.Set(GetWidgetFixedValue(panel, widget));
            PMString shown;
            GetWidgetText(panel, widget, shown);
            SetLabelField(text, shown.GetPlatformString());
        };
        measure(kPPMLPaperWidthWidgetID, s.customPaperWidth, s.customPaperWidthText);
        measure(kPPMLPaperHeightWidgetID, s.customPaperHeight, s.customPaperHeightText);
        measure(kPPMLScaleWidgetID, s.scale, s.scaleText);
        // The field holds a percentage, the setting a factor: 100 is read as 6553600 and stored as
        // 65536. This must come after measure, which has just written the percentage into s.scale;
        // scaleText keeps the percentage as shown.
        s.scale.Set(s.scale.Get() / 100);
        measure(kPPMLBleedWidgetID, s.bleed, s.bleedText);
        s.createBooklets = ReadCheck(panel, kPPMLCreateBookletsWidgetID);

        s.downloadFonts = ReadCheck(panel, kPPMLDownloadFontsWidgetID);
        s.downloadPPD = ReadCheck(panel, kPPMLDownloadPPDWidgetID);
        s.includePassThruImages = ReadCheck(panel, kPPMLPassThruImagesWidgetID);
        s.ppmlElementsFormat.Set(ReadChoice(panel, kPPMLElementsFormatWidgetID));
        SetLabelField(s.ppmlElementsFormatLabel, PPMLChoiceLabel(PPMLChoiceList::kElementsData, s.ppmlElementsFormat.Get()));
        s.ppmlElementsOPI.Set(ReadChoice(panel, kPPMLElementsOPIWidgetID));
        SetLabelField(s.ppmlElementsOPILabel, PPMLChoiceLabel(PPMLChoiceList::kElementsOPI, s.ppmlElementsOPI.Get()));
        s.ppmlElementFormat.Set(ReadChoice(panel, kPPMLElementFormatWidgetID));
        SetLabelField(s.ppmlElementFormatLabel, SelectedItemText(panel, kPPMLElementFormatWidgetID).GetPlatformString());
        s.ppmlLineFeedType.Set(ReadChoice(panel, kPPMLLineFeedWidgetID));
        SetLabelField(s.ppmlLineFeedTypeLabel, SelectedItemText(panel, kPPMLLineFeedWidgetID).GetPlatformString());
        s.ppmlChoiceA.Set(ReadChoice(panel, kPPMLChoiceAWidgetID));
        s.ppmlChoiceB.Set(ReadChoice(panel, kPPMLChoiceBWidgetID));
        SetLabelField(s.resolutionPreset, SelectedItemText(panel, kPPMLResolutionWidgetID).GetPlatformString());
        s.createZipFile = ReadCheck(panel, kPPMLCreateZipWidgetID);

        s.enableZundra = ReadCheck(panel, kPPMLEnableOptimizerWidgetID);
        s.zundraMode.Set(ReadChoice(panel, kPPMLOptimizerModeWidgetID));
        SetLabelField(s.zundraModeLabel, PPMLChoiceLabel(PPMLChoiceList::kOptimizerMode, s.zundraMode.Get()));
        s.printOptimization = ReadCheck(panel, kPPMLPrintOptimizationWidgetID);
        s.zundraOption = ReadCheck(panel, kPPMLOptimizerOptionWidgetID);
        s.ppmlOption = ReadCheck(panel, kPPMLPPMLOptionWidgetID);
        for (size_t i = 0; i < 4; ++i)
            s.printOptimizationOptions.*kPrintOptimizationOptionFields[i] =
                ReadCheck(panel, kPrintOptimizationGroup[i]);
        s.printOptimizationOption5 = ReadCheck(panel, kPrintOptimizationGroup[4]);

        s.ppmlDestination.Set(ReadChoice(panel, kPPMLDestinationWidgetID));
        SetLabelField(s.ppmlDestinationLabel, PPMLChoiceLabel(PPMLChoiceList::kDestination, s.ppmlDestination.Get()));
        // Without a selected printer an empty name is stored, and FillSettings falls back to the
        // default printer when the name finds no entry.
        SetLabelField(s.printerName, SelectedItemText(panel, kPPMLPrinterWidgetID).GetPlatformString());
        // Read from the widget and not left as BrowseFolder stored it, so that a path typed by
        // hand is kept too.
        SetPathField(s.destinationFolder, WidgetUTF8(kPPMLFolderWidgetID));
        s.reusableObjectsDestination.Set(ReadChoice(panel, kPPMLObjectsDestinationWidgetID));
        SetLabelField(s.reusableObjectsDestinationLabel,
                      PPMLChoiceLabel(PPMLChoiceList::kObjectsDestination, s.reusableObjectsDestination.Get()));
        SetPathField(s.reusableObjectsFolder, WidgetUTF8(kPPMLObjectsFolderWidgetID));
        s.saveBackupCopy = ReadCheck(panel, kPPMLBackupCopyWidgetID);
    }

    // 2b: the pages a job of N page sets holds, in place of the text's second character.
    void RefreshPagesPerJob()
    {
        IPanelControlData* panel = GetPanel();
        PMString line(kPagesPerJobKey);
        line.Translate();
        std::string text = line.GetUTF8String();
        bool whole = false;
        const int32_t count = ParseWholeNumber(WidgetUTF8(kPPMLPageSetsPerJobWidgetID), &whole);
        const int32_t pages = CountOutputDocumentPages();
        // With 10 page sets of 8 pages, a text of the form "(n)" becomes "(80)". The product is
        // formed in 64 bits because both factors are 32-bit. The position is a byte position in
        // UTF-8, so a translation must start with two one-byte characters. If the count is not a
        // whole number or there are no pages, the text stays as translated.
        if (whole && pages > 0 && text.size() > 1)
            text.replace(1, 1, std::to_string(static_cast<int64_t>(count) * pages));
        SetWidgetTextTranslatable(panel, kPPMLPagesPerJobWidgetID, Untranslated(text), false);
    }

    // 2c: the records the run will process, as data-file record numbers when the main merge plug-in maps them.
    void RefreshRecordsToProcess()
    {
        const OutputRunRequestValues& request = GetDriverState().run.request;
        // endRecord lies one past the last record: a run with firstRecord 1 and endRecord 11 shows
        // 1 to 10. The call below may rewrite both numbers in place.
        int32_t first = request.firstRecord, last = request.endRecord - 1;
        // Starts at 0, so a call that does not set it leaves the unmapped ending, chosen by merge
        // method.
        int16_t mapped = 0;
        (void)TranslateRecordRange(&first, &last, nullptr, nullptr, nullptr, &mapped);
        // Returns UTF-8, so that the translated pieces can be joined with the digits of the record
        // numbers.
        const auto translated = [](const char* key) {
            PMString text(key);
            text.Translate();
            return text.GetUTF8String();
        };
        std::string text = translated(VSPD_KEY_PREFIX "kVSPDPPMLRecordsToProcessFieldString1Key") + std::to_string(first) +
                           translated(VSPD_KEY_PREFIX "kVSPDPPMLRecordsToProcessFieldString2Key") + std::to_string(last);
        // A mapped range gets its own ending in place of the merge method's, even for the methods
        // tested below.
        if (mapped) {
            text += translated(VSPD_KEY_PREFIX2 "kVSPDRecordsToProcessFieldLabelSortKey");
        } else if (request.mergeMethod == MergeMethod::kStepBy) {
            text += translated(VSPD_KEY_PREFIX "kVSPDPPMLRecordsToProcessFieldString3Key") +
                    std::to_string(request.recordsPerPageSet);
        } else if (request.mergeMethod == MergeMethod::kCutAndStack) {
            text += translated(VSPD_KEY_PREFIX "kVSPDPPMLRecordsToProcessFieldString4Key");
        } else if (request.mergeMethod == MergeMethod::kStackRange) {
            text += translated(VSPD_KEY_PREFIX "kVSPDPPMLRecordsToProcessFieldString5Key");
        } else {
            text += translated(VSPD_KEY_PREFIX "kVSPDPPMLRecordsToProcessFieldString6Key");
        }
        SetWidgetTextTranslatable(GetPanel(), kPPMLRecordsToProcessWidgetID, Untranslated(text), false);
    }

    // 2e: the paper's width and height follow the chosen size; only "Custom:" lets the user type them.
    void RefreshPaper()
    {
        IPanelControlData* panel = GetPanel();
        const int32_t item = GetSelectedListIndex(panel, kPPMLPaperSizeWidgetID);
        EnableWidget(panel, kPPMLPaperWidthWidgetID, item == kPaperCustom);
        EnableWidget(panel, kPPMLPaperHeightWidgetID, item == kPaperCustom);
        // A custom size keeps the figures the user typed, and without a selected item there is no
        // size to look up.
        if (item == kPaperCustom || item < 0) return;
        int32_t width = 0, height = 0;
        if (item == kPaperDocumentSize || item == kPaperDocumentSizeAndBleed) {
            if (!GetDocumentPageSize(&width, &height)) width = height = 0;
            if (item == kPaperDocumentSizeAndBleed) {
                const int32_t bleed = GetWidgetFixedValue(panel, kPPMLBleedWidgetID);
                // The bleed lies on both sides, so it counts twice in each direction: a page 612
                // points wide with a bleed of 9 needs paper 630 points wide. The bleed field is
                // observed, so a change to it comes back here through Refresh.
                width += 2 * bleed;
                height += 2 * bleed;
            }
        } else {
            // The size texts come in pairs, width first: item 2 reads texts 1 and 2, item 3 reads
            // 3 and 4, and item 16, the last before the custom one, reads 29 and 30. An item added
            // to the popup needs its pair at the matching place.
            width = PaperSizeFixed(2 * item - 3);
            height = PaperSizeFixed(2 * item - 2);
        }
        // The observer's own lists hold neither the width nor the height field, so writing them
        // does not start another Refresh through those lists.
        SetWidgetFixedValue(panel, kPPMLPaperWidthWidgetID, width);
        SetWidgetFixedValue(panel, kPPMLPaperHeightWidgetID, height);
    }

    // Hands the widget back so that a check can show its alert and refuse in a single return
    // statement.
    WidgetID RefuseWithMessage(int message, WidgetID widget)
    {
        uint8_t text[256];
        GetDriverMessage(text, message);
        ShowAlertAndLog(text, kAlertOK);
        return widget;
    }

    // 7a: a job name, and a paper that holds the page with its bleed (or the user's yes).
    WidgetID CheckSetup()
    {
        IPanelControlData* panel = GetPanel();
        if (WidgetUTF8(kPPMLJobNameWidgetID).empty()) return RefuseWithMessage(51, kPPMLJobNameWidgetID);
        int32_t pageWidth = 0, pageHeight = 0;
        // Without a page size there is nothing to compare the paper with, so the panel is
        // accepted.
        if (!GetDocumentPageSize(&pageWidth, &pageHeight)) return WidgetID();
        // Held in 64 bits, so that doubling the bleed and adding the page size cannot overflow.
        const int64_t bleed = GetWidgetFixedValue(panel, kPPMLBleedWidgetID);
        const int64_t width = GetWidgetFixedValue(panel, kPPMLPaperWidthWidgetID);
        const int64_t height = GetWidgetFixedValue(panel, kPPMLPaperHeightWidgetID);
        // Either direction being too small is enough for the question. A page 595 points wide with
        // a bleed of 9 needs 613: paper of 612 asks, paper of 613 does not. A no leads back to the
        // paper popup, a yes accepts the size as it is.
        if (width < pageWidth + 2 * bleed || height < pageHeight + 2 * bleed) {
            uint8_t text[256];
            GetDriverMessage(text, bleed != 0 ? 39 : 40);
            if (!AskYesNo(text)) return kPPMLPaperSizeWidgetID;
        }
        return WidgetID();
    }

    // 7c: the folders the Zip panel names must exist.
    WidgetID CheckFolders()
    {
        // The two folders are tested independently, each only while its popup points to a folder,
        // so a stale path in a disabled field does not hold the user back. The first failure ends
        // the check, and one alert is shown.
        IPanelControlData* panel = GetPanel();
        if (GetSelectedListIndex(panel, kPPMLDestinationWidgetID) == kDestinationFolder &&
            !IsExistingFolder(WidgetUTF8(kPPMLFolderWidgetID)))
            return RefuseWithMessage(37, kPPMLFolderWidgetID);
        if (GetSelectedListIndex(panel, kPPMLObjectsDestinationWidgetID) == kObjectsToFolder &&
            !IsExistingFolder(WidgetUTF8(kPPMLObjectsFolderWidgetID)))
            return RefuseWithMessage(59, kPPMLObjectsFolderWidgetID);
        return WidgetID();
    }

    // 7d: external data delivered elsewhere needs the ZIP container; the output name must fit; a split by
    // count needs a count.
    WidgetID CheckCommon()
    {
        // Runs last in validation, whichever panel is shown, so it may send the user to a widget
        // on another panel. The checks that can refuse outright come before the question about
        // layer rules, which is then asked only when the rest is in order.
        IPanelControlData* panel = GetPanel();
        if (GetSelectedListIndex(panel, kPPMLDestinationWidgetID) != kDestinationPrompt &&
            GetSelectedListIndex(panel, kPPMLElementsFormatWidgetID) != kInternalData &&
            GetCheckBoxState(panel, kPPMLCreateZipWidgetID) != kCheckBoxOn)
            return RefuseWithMessage(43, kPPMLDestinationWidgetID);
        PMString name;
        GetWidgetText(panel, kPPMLJobNameWidgetID, name);
        // The length is tested on a cleaned copy of the name; the field itself is not changed. The
        // second buffer starts as an empty Pascal string, so the message below has valid text to
        // insert even if the check leaves it alone.
        uint8_t base[256], allowed[256] = {};
        PMStringToPStringMax(name, base, 255);
        SanitizeFileName(base);
        if (!CheckOutputNameLength(base, GetDriverState().run.request.endRecord - 1, kMaxOutputName, allowed)) {
            // Shown straight away, not added to the run's messages.
            uint8_t message[256];
            GetDriverMessage(message, 35);
            SubstituteMessageParams(message, allowed, nullptr, nullptr);
            CAlert::ErrorAlert(PlatformText(LabelFieldText(message)));
            return kPPMLJobNameWidgetID;
        }
        // ReadChoice already returns item + 1, the stored mode, so SplitModeOfItem must not be
        // applied again.
        const int32_t split = ReadChoice(panel, kPPMLJobSplitWidgetID);
        if (SplitTakesACount(split)) {
            bool whole = false;
            // Refuses 0, an empty field and a number with something after it: "12a" is read as 12
            // but is not whole.
            if (ParseWholeNumber(WidgetUTF8(kPPMLPageSetsPerJobWidgetID), &whole) == 0 || !whole) {
                Beep();
                return RefuseWithMessage(13, kPPMLPageSetsPerJobWidgetID);
            }
        }
        // Rule actions 25 to 28 on a page and the optimizer on: the user says whether to go on.
        OutputRun& run = GetDriverState().run;
        if (GetSelectedListIndex(panel, kPPMLOptimizerModeWidgetID) > 0 &&
            CountPagesWithOmitAction(run.request.document) > 0) {
            if (!AskYesNoByKey(kLayerRuleWarningKey, 2)) return kPPMLOptimizerModeWidgetID;
            // Recorded in the run after a yes. When the question is not asked, the value stays as
            // it was.
            run.layerRuleWarningAccepted = 1;
        }
        return WidgetID();
    }

    // The presets of the working copy.
    PPMLPresetStore Presets() { return PPMLPresetStore(*fCopy); }

    // The record that the panels edit, null if its allocation failed. The presets are reached
    // through it too, by way of Presets().
    std::unique_ptr<DriverPrefsRecord> fCopy;
};
CREATE_PMINTERFACE(VSPDPPMLDialogController, kPPMLDialogControllerImpl.Get())

constexpr WidgetID kObservedButtons[] = {kPPMLDisclosureWidgetID, kPPMLFolderBrowseWidgetID,
                                         kPPMLObjectsFolderBrowseWidgetID};
constexpr WidgetID kObservedBoxes[] = {kPPMLEnableOptimizerWidgetID, kPPMLPrintOptimizationWidgetID};
// The objects destination, the paper size and the elements format have no action of their own in
// Update; they are observed for the Refresh that ends it.
constexpr WidgetID kObservedPopups[] = {kPPMLJobSplitWidgetID, kPPMLDestinationWidgetID, kPPMLObjectsDestinationWidgetID,
                                        kPPMLPresetsWidgetID, kPPMLPaperSizeWidgetID, kPPMLElementsFormatWidgetID};
// Refresh reads the text of both fields but writes neither; writing one there would notify the
// observer and start Refresh over again.
constexpr WidgetID kObservedTexts[] = {kPPMLPageSetsPerJobWidgetID, kPPMLBleedWidgetID};

// Bottom edges of the dialog's frame. ToggleDisclosure tells the two states apart by comparing
// with the expanded value, so it must match the frame in the dialog resource if the dialog is to
// start out expanded.
constexpr int32_t kExpandedBottom = 429;
constexpr int32_t kCollapsedBottom = 97;

// Holds no state of its own: it finds the controller anew for each change and takes the panel last
// accepted from the driver state.
class VSPDPPMLDialogObserver : public CDialogObserver {
public:
    explicit VSPDPPMLDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

    // Each widget is attached by the interface whose changes Update handles. A widget added to one
    // of the lists is attached and detached without further code, because AutoDetach walks the
    // same lists.
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kPPMLSwitcherWidgetID, IID_ISELECTABLEDIALOGSWITCHER);
        for (WidgetID widget : kObservedButtons) AttachToWidget(widget, IID_IBOOLEANCONTROLDATA);
        for (WidgetID widget : kObservedBoxes) AttachToWidget(widget, IID_ITRISTATECONTROLDATA);
        for (WidgetID widget : kObservedPopups) AttachToWidget(widget, IID_ISTRINGLISTCONTROLDATA);
        for (WidgetID widget : kObservedTexts) AttachToWidget(widget, IID_ITEXTCONTROLDATA);
    }
    // Mirrors AutoAttach in reverse, with the base class last. An interface that differs from the
    // one used for attaching would leave that attachment in place.
    void AutoDetach() override
    {
        DetachFromWidget(kPPMLSwitcherWidgetID, IID_ISELECTABLEDIALOGSWITCHER);
        for (WidgetID widget : kObservedButtons) DetachFromWidget(widget, IID_IBOOLEANCONTROLDATA);
        for (WidgetID widget : kObservedBoxes) DetachFromWidget(widget, IID_ITRISTATECONTROLDATA);
        for (WidgetID widget : kObservedPopups) DetachFromWidget(widget, IID_ISTRINGLISTCONTROLDATA);
        for (WidgetID widget : kObservedTexts) DetachFromWidget(widget, IID_ITEXTCONTROLDATA);
        CDialogObserver::AutoDetach();
    }

    // The base class sees the change first. The matching branch then acts, and Refresh runs at the
    // end because a branch may have altered other widgets, as ChoosePreset does. Text changes
    // match no branch and are here just for Refresh.
    void Update(ClassID change, ISubject* subject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        VSPDPPMLDialogController* controller = Controller();
        if (!controller) return;
        const WidgetID widget = WidgetOf(subject);
        if (change == kPanelSwitchedMessage) {
            PanelSwitched(*controller);
        } else if (widget == kPPMLDisclosureWidgetID && (change == kTrueStateMessage || change == kFalseStateMessage)) {
            // A picture button: each click turns it on or off.
            ToggleDisclosure();
        } else if (widget == kPPMLFolderBrowseWidgetID && change == kTrueStateMessage) {
            // The browse buttons act on the true message alone, unlike the disclosure button, so
            // one press opens a single chooser.
            controller->BrowseFolder(kPPMLFolderWidgetID, kFolderTitleKey);
        } else if (widget == kPPMLObjectsFolderBrowseWidgetID && change == kTrueStateMessage) {
            controller->BrowseFolder(kPPMLObjectsFolderWidgetID, kObjectsFolderTitleKey);
        } else if ((widget == kPPMLEnableOptimizerWidgetID || widget == kPPMLPrintOptimizationWidgetID) &&
                   (change == kTrueStateMessage || change == kFalseStateMessage)) {
            controller->OptionBoxClicked(widget);
        } else if (change == kPopupChangeStateMessage) {
            if (widget == kPPMLDestinationWidgetID) controller->DestinationChanged();
            if (widget == kPPMLPresetsWidgetID) controller->ChoosePreset();
            if (widget == kPPMLJobSplitWidgetID) controller->JobSplitChanged();
        }
        controller->Refresh();
    }

private:
    VSPDPPMLDialogController* Controller()
    {
        // Asks for the controller through this observer, as both belong to the same dialog object,
        // which keeps the controller alive after the InterfacePtr is gone. The cast gives null for
        // a controller of another class, and Update then stops.
        InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
        return dynamic_cast<VSPDPPMLDialogController*>(controller.get());
    }

    // A panel left with a refused field brings the dialog back to it.
    void PanelSwitched(VSPDPPMLDialogController& controller)
    {
        // The switcher already reports the new panel when the message arrives, so the one just
        // left is known only from the remembered index.
        const int32_t left = DialogValues().panelIndex;
        const int32_t shown = controller.ShownPanelIndex();
        // Also ends the matter when the switch back below sends a message of its own: the panel
        // shown then equals the remembered one.
        if (shown == left) return;
        if (!controller.MayLeavePanel(left)) {
            InterfacePtr<ISelectableDialogSwitcher> switcher(FindPanelWidgetByID(GetPanel(), kPPMLSwitcherWidgetID),
                                                             IID_ISELECTABLEDIALOGSWITCHER);
            // The remembered index is left unchanged on this path. Going from Setup to Output with
            // an empty job name selects kPanels[0] again while the index still says 0.
            if (switcher) switcher->SelectPanel(kPanels[left], false);
            return;
        }
        controller.SetShownPanelIndex(shown);
    }

    // The dialog's own frame: its bottom edge at 429 (expanded) or 97 (only the top area).
    void ToggleDisclosure()
    {
        IPanelControlData* panel = GetPanel();
        InterfacePtr<IControlView> dialog(panel, IID_ICONTROLVIEW);
        if (!dialog) return;
        PMRect frame = dialog->GetFrame();
        // The state is read from the frame and not kept in a variable. A bottom edge other than
        // 429 counts as collapsed, so the next click expands the dialog.
        const bool expanded = static_cast<int32_t>(frame.bottom) == kExpandedBottom;
        // The picture follows the state after the click: 259 for collapsed, 260 for expanded.
        SetWidgetResourceID(panel, kPPMLDisclosureWidgetID, RsrcID(expanded ? 259 : 260));
        frame.bottom = expanded ? kCollapsedBottom : kExpandedBottom;
        dialog->SetFrame(frame);
    }
};
CREATE_PMINTERFACE(VSPDPPMLDialogObserver, kPPMLDialogObserverImpl.Get())

class VSPDPPMLDialogCreator : public CDialogCreator {
public:
    explicit VSPDPPMLDialogCreator(IPMUnknown* boss) : CDialogCreator(boss, kQuorrelPluginID, kPPMLDialogRsrc) {}
};
CREATE_PMINTERFACE(VSPDPPMLDialogCreator, kPPMLDialogCreatorImpl.Get())

// The panel creators only name their panels.
template <int32_t Rsrc>
class VSPDPPMLPanelCreator : public CPanelCreator {
public:
    // The dialog key must be the one that OpenPPMLOutputDialog passes to the switcher's SetUp,
    // which has to find the four panels under it. The template argument is the panel's resource.
    explicit VSPDPPMLPanelCreator(IPMUnknown* boss) : CPanelCreator(boss, kPPMLDialogKey, kQuorrelPluginID, Rsrc) {}
};
using VSPDPPMLDialogSetupPanelCreator = VSPDPPMLPanelCreator<kPPMLSetupPanelRsrc>;
using VSPDPPMLDialogOutputPanelCreator = VSPDPPMLPanelCreator<kPPMLOutputPanelRsrc>;
using VSPDPPMLDialogOptionsPanelCreator = VSPDPPMLPanelCreator<kPPMLOptionsPanelRsrc>;
using VSPDPPMLDialogZipPanelCreator = VSPDPPMLPanelCreator<kPPMLZipPanelRsrc>;
CREATE_PMINTERFACE(VSPDPPMLDialogSetupPanelCreator, kPPMLSetupPanelCreatorImpl.Get())
CREATE_PMINTERFACE(VSPDPPMLDialogOutputPanelCreator, kPPMLOutputPanelCreatorImpl.Get())
CREATE_PMINTERFACE(VSPDPPMLDialogOptionsPanelCreator, kPPMLOptionsPanelCreatorImpl.Get())
CREATE_PMINTERFACE(VSPDPPMLDialogZipPanelCreator, kPPMLZipPanelCreatorImpl.Get())

}  // namespace

// True means that the dialog was opened and has been closed, by OK or by Cancel. Which of them it
// was shows in the run state: kJobPrepareRun after ApplyDialogFields, kJobIdle after
// UserCancelled. False means that it could not be opened.
bool OpenPPMLOutputDialog()
{
    InterfacePtr<IDialogCreator> creator(QueryDialogCreator(kPPMLDialogCreatorBoss));
    if (!creator) return false;
    InterfacePtr<IDialog> dialog(creator->CreateDialog());
    IPanelControlData* panel = dialog ? dialog->GetDialogPanel() : nullptr;
    // Each step passes a null on to the next, so a missing dialog, panel or widget is caught by
    // the one test of the switcher below.
    IControlView* view = panel ? panel->FindWidget(kPPMLSwitcherWidgetID, IPanelControlData::kAnyDepth) : nullptr;
    InterfacePtr<ISelectableDialogSwitcher> switcher(view, IID_ISELECTABLEDIALOGSWITCHER);
    // Four panels must be reported, one for each entry of kPanels; with fewer, a remembered index
    // could point to a panel that is not there.
    if (!switcher || switcher->SetUp(kPPMLDialogKey, kSelectablePanelService, IID_IPANELCONTROLDATA, IID_IPANELCREATOR) != 4)
        return false;
    // The clamp keeps the index within kPanels whatever the driver state holds.
    const int32_t remembered = std::clamp(DialogValues().panelIndex, 0, 3);
    // Selected before the dialog opens, so it appears with this panel and InitializeDialogFields
    // finds it already showing.
    if (!switcher->SelectPanel(kPanels[remembered], false)) return false;
    dialog->Open(nullptr, true);
    if (!dialog->IsOpen()) return false;
    // Returns when the dialog has closed, so the caller can look at the run state straight away.
    dialog->WaitForDialog();
    return true;
}
