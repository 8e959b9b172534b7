// The copy-fitting preferences dialog: one check box per flag of the preferences record (confirm before fitting
// all or tagged frames, the white-space allowance, and the overset check before each of the four host actions).
// Opening sets each box on for a set flag; OK sets each flag from its box and writes the preferences file.
#include "textfit/DravelPrefsDialog.h"

#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/ITextControlData.h"
#include "textfit/DravelState.h"

namespace {

// The flags of the record, each with its check box.
uint8_t* FlagOf(DravelPrefsRecord& prefs, WidgetID box)
{
    if (box == kDravelConfirmBox) return &prefs.confirm;
    if (box == kDravelWhiteSpaceBox) return &prefs.whiteSpace;
    for (size_t i = 0; i < 4; ++i)
        if (box == kDravelCheckBeforeActionBoxes[i]) return &prefs.checkBeforeAction[i];
    return nullptr;
}

constexpr WidgetID kBoxes[] = {kDravelConfirmBox, kDravelWhiteSpaceBox, kDravelCheckBeforeActionBoxes[0],
                               kDravelCheckBeforeActionBoxes[1], kDravelCheckBeforeActionBoxes[2],
                               kDravelCheckBeforeActionBoxes[3]};

class DravelPrefsDlgController : public CDialogController {
public:
    explicit DravelPrefsDlgController(IPMUnknown* boss) : CDialogController(boss) {}
    void InitializeDialogFields(IPMUnknown*) override
    {
        DravelPrefsRecord& prefs = GetDravelState().prefs;
        for (const WidgetID box : kBoxes)
            SetTriStateControlData(box, *FlagOf(prefs, box) ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
    }
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DravelPrefsRecord& prefs = GetDravelState().prefs;
        for (const WidgetID box : kBoxes) *FlagOf(prefs, box) = GetTriStateControlData(box) == ITriStateControlData::kSelected ? 1 : 0;
        WriteDravelPrefs();
    }
};

}  // namespace

void OpenDravelPrefsDialog()
{
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    if (!manager) return;
    InterfacePtr<IDialog> dialog(
        manager->CreateNewDialog(RsrcSpec{"enUS", kDravelPluginID, kViewRsrcType, kDravelPrefsDialogRsrcID}, IDialog::kModal));
    if (!dialog) return;
    dialog->Open();
    dialog->WaitForDialog();
}

CREATE_PMINTERFACE(DravelPrefsDlgController, kDravelPrefsDlgControllerImpl.Get())

namespace {

// The name dialog: its one field shows the preset's name and gives back what the user typed.
class DravelGetNameDlgController : public CDialogController {
public:
    explicit DravelGetNameDlgController(IPMUnknown* boss) : CDialogController(boss) {}
    void InitializeDialogFields(IPMUnknown*) override
    {
        const DravelState& state = GetDravelState();
        SetTextControlData(kDravelNameField, PMString(state.prefs.presetNames[PresetIndex()].c_str(), PMString::kDontTranslateDuringCall));
        SelectDialogWidget(kDravelNameField);
    }
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        const std::string name = GetTextControlData(kDravelNameField).GetPlatformString();
        DravelState& state = GetDravelState();
        std::string& stored = state.prefs.presetNames[PresetIndex()];
        stored = name.substr(0, kDravelPresetNameSize - 1);
    }

private:
    static size_t PresetIndex() { return static_cast<size_t>(GetDravelState().prefs.currentPreset) % kFitPresetCount; }
};

}  // namespace

bool RenameCurrentPreset()
{
    const std::string before = GetDravelState().prefs.presetNames[static_cast<size_t>(GetDravelState().prefs.currentPreset) % kFitPresetCount];
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    if (!manager) return false;
    InterfacePtr<IDialog> dialog(
        manager->CreateNewDialog(RsrcSpec{"enUS", kDravelPluginID, kViewRsrcType, kDravelNameDialogRsrcID}, IDialog::kModal));
    if (!dialog) return false;
    dialog->Open();
    dialog->WaitForDialog();
    return GetDravelState().prefs.presetNames[static_cast<size_t>(GetDravelState().prefs.currentPreset) % kFitPresetCount] != before;
}

CREATE_PMINTERFACE(DravelGetNameDlgController, kDravelGetNameDlgControllerImpl.Get())
