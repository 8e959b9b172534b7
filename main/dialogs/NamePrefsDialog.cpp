/*
 * Fills the file-naming fields from a preferences record and takes them back on OK. The controller
 * works on its own copy: opening copies the opener's record in, and OK reads the widgets into the
 * copy and copies that back. The opener must set namePrefsSourceRecord before each opening, since
 * OK clears it.
 */
#include "main/dialogs/NamePrefsDialog.h"

#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialogController.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"

void ShowNamingFields(IPanelControlData* panel, const MergePrefsRecord& record)
{
    SetCheckBoxFlag(panel, kNamingSwitchWidgetID, record.outputNamingOn);
    // The record counts positions from 1 and the list from 0: a stored 3 selects item 2, and
    // TakeNamingFields turns item 2 back into 3.
    SelectItemOrFirst(panel, kNamePositionWidgetID, record.outputNamingSetting.Get() - 1);
    SetFieldText(panel, kNameSeparatorWidgetID, PStringSlotText(record.outputNamingString));
}

void TakeNamingFields(IPanelControlData* panel, MergePrefsRecord& record)
{
    record.outputNamingOn = CheckBoxFlag(panel, kNamingSwitchWidgetID);
    record.outputNamingSetting.Set(static_cast<int16_t>(SelectedItem(panel, kNamePositionWidgetID) + 1));
    // The size passed is that of the whole slot, including the length byte, which leaves 3 of its
    // 4 bytes for text.
    SetPStringSlot(record.outputNamingString, sizeof record.outputNamingString,
                   GetFieldText(panel, kNameSeparatorWidgetID));
}

namespace {

class ORVSNamePrefsDialogController : public CDialogController {
public:
    explicit ORVSNamePrefsDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        MergePrefsRecord* source = GetDialogGlobals().namePrefsSourceRecord;
        if (!fWorking || !source) return;
        fWorking.CopyFrom(source);
        ShowNamingFields(GetPanel(), *fWorking);
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (fWorking && globals.namePrefsSourceRecord) {
            TakeNamingFields(GetPanel(), *fWorking);
            fWorking.CopyTo(globals.namePrefsSourceRecord);
        }
        // Cleared even when nothing was copied, so that a later opening cannot write through a
        // pointer to a record that is gone.
        globals.namePrefsSourceRecord = nullptr;
    }

private:
    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSNamePrefsDialogController, kNamePrefsDialogControllerImpl.Get())

}  // namespace
