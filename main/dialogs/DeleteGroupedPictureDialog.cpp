/*
 * Asks whether a grouped picture may be deleted and carries the reply back through the shared
 * DialogGlobals. AskDeleteGroupedPicture presets the reply and runs the dialog; the controller
 * unticks the box, the observer stores the pressed button and the box, and the function then reads
 * both.
 */
#include "main/dialogs/DeleteGroupedPictureDialog.h"

#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"

namespace {

class ORVSDeletePxDialogController : public CDialogController {
public:
    explicit ORVSDeletePxDialogController(IPMUnknown* boss) : CDialogController(boss) {}
    void InitializeDialogFields(IPMUnknown*) override
    {
        SetCheckBoxFlag(GetPanel(), kDeleteGroupedPictureForAllWidgetID, 0);
    }
};
CREATE_PMINTERFACE(ORVSDeletePxDialogController, kDeleteGroupedPictureDialogControllerImpl.Get())

// Each of the two buttons answers and closes the dialog, keeping the check box.
class ORVSDeletePxDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSDeletePxDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, {{kDeleteGroupedPictureStopWidgetID, IID_IBOOLEANCONTROLDATA},
                                        {kDeleteGroupedPictureDeleteWidgetID, IID_IBOOLEANCONTROLDATA}})
    {
    }

protected:
    void Changed(ClassID theChange, WidgetID widget, InterfaceID) override
    {
        if (theChange != kTrueStateMessage) return;
        if (widget != kDeleteGroupedPictureStopWidgetID && widget != kDeleteGroupedPictureDeleteWidgetID) return;
        DialogGlobals& globals = GetDialogGlobals();
        // Both results are stored before Close, since the opener reads them once the dialog has
        // ended.
        globals.deleteGroupedPictureAnswer = widget == kDeleteGroupedPictureStopWidgetID ? 1 : 2;
        globals.deleteGroupedPictureForAll = CheckBoxFlag(GetPanel(), kDeleteGroupedPictureForAllWidgetID) != 0;
        GetDialog()->Close();
    }
};
CREATE_PMINTERFACE(ORVSDeletePxDialogObserver, kDeleteGroupedPictureDialogObserverImpl.Get())

}  // namespace

int16_t AskDeleteGroupedPicture(const UIDRef&, int16_t* applyToAll)
{
    DialogGlobals& globals = GetDialogGlobals();
    // The observer writes only on a button press, so without this preset a 1 from an earlier frame
    // would be returned again.
    globals.deleteGroupedPictureAnswer = 2;
    globals.deleteGroupedPictureForAll = false;
    RunLumenfieldDialog(kDeleteGroupedPictureDialogRsrc);
    // Writes 1 or leaves the target alone, so the caller must set it to 0 beforehand; null is
    // accepted.
    if (applyToAll && globals.deleteGroupedPictureForAll) *applyToAll = 1;
    return globals.deleteGroupedPictureAnswer;
}
