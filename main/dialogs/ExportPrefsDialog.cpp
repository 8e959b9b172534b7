#include "main/dialogs/ExportPrefsDialog.h"

#include <utility>

#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

struct Field {
    WidgetID widget;
    size_t offset;
};
constexpr Field kChecks[] = {
    {kExportOption20583WidgetID, 20583}, {kExportOption20594WidgetID, 20594}, {kExportOption20595WidgetID, 20595},
    {kExportOption20596WidgetID, 20596}, {kExportOption20598WidgetID, 20598}, {kExportFieldMatchWidgetID, 20599},
    {kExportLockedLinksWidgetID, 20600}, {kExportAuxKeysWidgetID, 20601}, {kExportEmptyCellNumberWidgetID, 20605},
};
constexpr Field kPopups[] = {
    {kExportSetting20586WidgetID, 20586}, {kExportSetting20588WidgetID, 20588}, {kExportSetting20590WidgetID, 20590},
    {kExportSetting20592WidgetID, 20592}, {kExportSharedValuesWidgetID, 20602},
};

// Every widget is enabled, the field-data match only while the pricing set-up offers it.
void ApplyEnabling(IPanelControlData* panel)
{
    EnableWidget(panel, kExportFieldMatchWidgetID,
                 GetPrefsByte(GetMergePrefs(), kExportFieldMatchOfferedOffset) == 1 ? 1 : 0);
}

class ORVSExportPrefsDialogController : public CDialogController {
public:
    explicit ORVSExportPrefsDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        if (fWorking) {
            fWorking.CopyFrom(&GetMergePrefs());
            for (const Field& f : kChecks) SetCheckBoxFlag(panel, f.widget, GetPrefsByte(*fWorking, f.offset));
            for (const Field& f : kPopups) SelectItemOrFirst(panel, f.widget, GetPrefsInt16(*fWorking, f.offset) - 1);
            SetFieldText(panel, kExportSeparatorWidgetID, PStringSlotText(PrefsBytes(*fWorking, kExportSeparatorOffset)));
        }
        ApplyEnabling(panel);
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (fWorking) {
            IPanelControlData* panel = GetPanel();
            for (const Field& f : kChecks) SetPrefsByte(*fWorking, f.offset, CheckBoxFlag(panel, f.widget));
            for (const Field& f : kPopups)
                SetPrefsInt16(*fWorking, f.offset, static_cast<int16_t>(SelectedItem(panel, f.widget) + 1));
            const PMString separator = GetFieldText(panel, kExportSeparatorWidgetID);
            SetPStringSlot(PrefsBytes(*fWorking, kExportSeparatorOffset, 256), 256, separator);
            SetPrefsByte(*fWorking, kExportSeparatorSetOffset, separator.IsEmpty() ? 0 : 1);
            fWorking.CopyTo(&GetMergePrefs());
            SaveMergePrefs();
            fWorking.CopyBlockTo(globals.exportPrefsSourceRecord, kExportBlockOffset, kExportBlockSize);
        }
        globals.exportPrefsSourceRecord = nullptr;
    }

private:
    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSExportPrefsDialogController, kExportPrefsDialogControllerImpl.Get())

class ORVSExportPrefsDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSExportPrefsDialogObserver(IPMUnknown* boss) : AttachedDialogObserver(boss, Attachments()) {}

protected:
    void Changed(ClassID, WidgetID, InterfaceID) override { ApplyEnabling(GetPanel()); }

private:
    static std::vector<Attachment> Attachments()
    {
        std::vector<Attachment> attached;
        for (const Field& f : kChecks) attached.emplace_back(f.widget, IID_ITRISTATECONTROLDATA);
        for (const Field& f : kPopups) attached.emplace_back(f.widget, IID_ISTRINGLISTCONTROLDATA);
        attached.emplace_back(kExportSeparatorWidgetID, IID_ITEXTCONTROLDATA);
        return attached;
    }
};
CREATE_PMINTERFACE(ORVSExportPrefsDialogObserver, kExportPrefsDialogObserverImpl.Get())

}  // namespace
