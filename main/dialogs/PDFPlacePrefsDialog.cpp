/*
 * Edits two placing defaults, the crop choice and the transparent background, through a private
 * copy of the opener's record. The controller loads the copy and the widgets when the dialog
 * opens, and on OK moves the widget values into the copy and the copy into the record. The opener
 * passes its record by pointer in DialogGlobals, and that record has to outlive the dialog because
 * it is looked up again on OK. The observer only keeps the checkbox's enabling in step with the
 * drop-down.
 */
#include "main/dialogs/PDFPlacePrefsDialog.h"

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

// Item 0 of the crop drop-down disables the transparency checkbox and a later item, such as 2,
// enables it. Its check mark is not touched here.
void ApplyEnabling(IPanelControlData* panel)
{
    EnableWidget(panel, kPDFTransparentBackgroundWidgetID, SelectedItem(panel, kPDFCropWidgetID) != 0 ? 1 : 0);
}

class ORVSPDFPlacePrefsDialogController : public CDialogController {
public:
    explicit ORVSPDFPlacePrefsDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        MergePrefsRecord* source = GetDialogGlobals().pdfPlaceSourceRecord;
        if (fWorking && source) {
            fWorking.CopyFrom(source);
            SelectItemOrFirst(panel, kPDFCropWidgetID, fWorking->pdfCropOption.Get());
            SetCheckBoxFlag(panel, kPDFTransparentBackgroundWidgetID,
                            fWorking->pdfTransparentBackground.Get());
        }
        // Runs without an opener's record too, so that the enabling also fits the resource
        // defaults.
        ApplyEnabling(panel);
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (fWorking && globals.pdfPlaceSourceRecord) {
            IPanelControlData* panel = GetPanel();
            fWorking->pdfCropOption.Set(SelectedItem(panel, kPDFCropWidgetID));
            fWorking->pdfTransparentBackground.Set(CheckBoxFlag(panel, kPDFTransparentBackgroundWidgetID));
            // Copies the whole record, so the fields this dialog does not show go back as they
            // were at opening.
            fWorking.CopyTo(globals.pdfPlaceSourceRecord);
        }
        // Cleared even when nothing was stored, so that a later opening does not pick up this
        // opener's record.
        globals.pdfPlaceSourceRecord = nullptr;
    }

private:
    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSPDFPlacePrefsDialogController, kPDFPlacePrefsDialogControllerImpl.Get())

class ORVSPDFPlacePrefsDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSPDFPlacePrefsDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, {{kPDFCropWidgetID, IID_ISTRINGLISTCONTROLDATA},
                                        {kPDFTransparentBackgroundWidgetID, IID_ITRISTATECONTROLDATA}})
    {
    }

protected:
    void Changed(ClassID, WidgetID, InterfaceID) override { ApplyEnabling(GetPanel()); }
};
CREATE_PMINTERFACE(ORVSPDFPlacePrefsDialogObserver, kPDFPlacePrefsDialogObserverImpl.Get())

}  // namespace
