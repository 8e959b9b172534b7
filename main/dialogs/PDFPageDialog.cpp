/*
 * Edits the PDF page import options of a single frame: page number, crop choice and two switches.
 * OpenPDFPageNumberDialog leaves the frame in DialogGlobals, from where both the controller and
 * the observer read it, so it has to stay the same while the dialog is open. The controller loads,
 * checks and stores the options, while the observer handles removal and keeps the Remove button in
 * step with what the frame holds.
 */
#include "main/dialogs/PDFPageDialog.h"

#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/document/DocumentMarks.h"
#include "main/document/PDFPageImportOptions.h"
#include "main/foundation/Alerts.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

// Whether the frame holds options of its own (either form).
bool FrameHasOptions(const UIDRef& frame)
{
    // The values are thrown away; the lookup is made for its result, where 0 means that options
    // were found. An invalid frame is ruled out before the lookup.
    int32_t page = 0, crop = 0;
    int16_t transparent = 0, omit = 0;
    return frame.IsValid() && GetPDFPageImportOptions(frame, page, crop, transparent, omit, nullptr) == 0;
}

void ApplyEnabling(IPanelControlData* panel)
{
    EnableWidget(panel, kPDFPageRemoveWidgetID, FrameHasOptions(GetDialogGlobals().pdfPageDialogFrame) ? 1 : 0);
}

class ORVSPDFPageDialogController : public CDialogController {
public:
    explicit ORVSPDFPageDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        int32_t page = 1, crop = 0;
        int16_t transparent = 0, omit = 0;
        // The defaults come back when the frame has none.
        GetPDFPageImportOptions(GetDialogGlobals().pdfPageDialogFrame, page, crop, transparent, omit, nullptr);
        SetFieldText(panel, kPDFPageNumberWidgetID, NumberText(page));
        // The crop value is the list's item index with no offset, and ApplyDialogFields stores
        // SelectedItem in the same form. Reordering the list's items would change the meaning of
        // options already stored.
        SelectItemOrFirst(panel, kPDFPageCropWidgetID, crop);
        SetCheckBoxFlag(panel, kPDFPageTransparentWidgetID, transparent);
        SetCheckBoxFlag(panel, kPDFPageOmitMissingWidgetID, omit);
        ApplyEnabling(panel);
    }

    // The page number box takes whole numbers from 1 to the largest page number only.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        // Only the range matters here, hence the null result. The invalid ID returned on success
        // tells the host that no field is at fault.
        if (ParseWholeNumber(GetFieldText(GetPanel(), kPDFPageNumberWidgetID), 1, kLargestPDFPageNumber, nullptr))
            return WidgetID();
        ShowErrorAlertByKey(kPDFPageNumberRangeKey);
        SelectDialogWidget(kPDFPageNumberWidgetID);
        return kPDFPageNumberWidgetID;
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        IPanelControlData* panel = GetPanel();
        int32_t page = 1;
        // Uses the same bounds as the validation, so text that passed there yields its number
        // here.
        ParseWholeNumber(GetFieldText(panel, kPDFPageNumberWidgetID), 1, kLargestPDFPageNumber, &page);
        const int32_t crop = SelectedItem(panel, kPDFPageCropWidgetID);
        const int16_t transparent = CheckBoxFlag(panel, kPDFPageTransparentWidgetID);
        const int16_t omit = CheckBoxFlag(panel, kPDFPageOmitMissingWidgetID);
        SetPDFPageImportOptions(GetDialogGlobals().pdfPageDialogFrame, page, &crop, &transparent, &omit);
    }
};
CREATE_PMINTERFACE(ORVSPDFPageDialogController, kPDFPageDialogControllerImpl.Get())

// Remove takes the options off the frame and closes the dialog without its OK handling, so that nothing is
// stored again after the removal.
class ORVSPDFPageDialogObserver : public AttachedDialogObserver {
public:
    // Only Remove has an action of its own. The crop list and the two check boxes are attached so
    // that a change to them checks again whether Remove should be enabled.
    explicit ORVSPDFPageDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, {{kPDFPageRemoveWidgetID, IID_IBOOLEANCONTROLDATA},
                                        {kPDFPageCropWidgetID, IID_ISTRINGLISTCONTROLDATA},
                                        {kPDFPageTransparentWidgetID, IID_ITRISTATECONTROLDATA},
                                        {kPDFPageOmitMissingWidgetID, IID_ITRISTATECONTROLDATA}})
    {
    }

protected:
    void Changed(ClassID change, WidgetID widget, InterfaceID) override
    {
        if (change == kTrueStateMessage && widget == kPDFPageRemoveWidgetID) {
            RemovePDFPageImportOptions(GetDialogGlobals().pdfPageDialogFrame);
            GetDialog()->Close();
            // Returns at once so that the enabling rules are not applied to the panel of a dialog
            // that has just been told to close.
            return;
        }
        ApplyEnabling(GetPanel());
    }
};
CREATE_PMINTERFACE(ORVSPDFPageDialogObserver, kPDFPageDialogObserverImpl.Get())

}  // namespace


bool OpenPDFPageNumberDialog(const UIDRef& frame)
{
    // Must be set before the dialog runs, because InitializeDialogFields already reads the frame
    // while the dialog opens.
    GetDialogGlobals().pdfPageDialogFrame = frame;
    return RunLumenfieldDialog(kPDFPageDialogRsrc);
}
