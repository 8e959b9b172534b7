/*
 * Opens, refreshes and closes the run's progress dialogs and passes a press of Cancel on to the
 * run. Callers go through UpdateProgressDialog, which looks up the level's dialog, opens it at
 * value 0, holds back refreshes smaller than the step and closes it on a negative value. Dialog
 * pointers, last values and the cancel flag's address sit in the shared run state, which is where
 * the observer finds the flag. A level has to be opened with 0 before higher values show anything.
 */
#include "driver/DriverProgressDialog.h"

#include "driver/DriverState.h"
#include "driver/QuorrelPlugIn.h"
#include "common/foundation/PStringUtils.h"
#include "host/base/PMString.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IProgressBarControlData.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/IWindow.h"

namespace {

DriverProgressValues& ProgressValues() { return GetDriverState().run.progress; }

// The level indexes the dialog, last value, resource and offset arrays, so it is checked before
// they are touched.
bool ValidProgressLevel(int32_t level) { return level >= 0 && level < kDriverProgressLevels; }

IControlView* ProgressWidget(IDialog& dialog, WidgetID widgetID)
{
    IPanelControlData* panel = dialog.GetDialogPanel();
    return panel ? panel->FindWidget(widgetID) : nullptr;
}

// The level's message, Cancel button and bar, redrawn at once: the run works on the main thread without
// events in between.
void ShowProgressLevel(IDialog& dialog, const PMString& message, int32_t value, bool cancelEnabled)
{
    if (IControlView* button = ProgressWidget(dialog, kDriverProgressCancelWidgetID)) button->Enable(cancelEnabled);
    if (IControlView* text = ProgressWidget(dialog, kDriverProgressMessageWidgetID)) {
        InterfacePtr<ITextControlData> data(text, IID_ITEXTCONTROLDATA);
        // The message is const, so a copy is marked as not translatable; the host then shows the
        // text as it stands instead of looking it up as a string key.
        PMString shown(message);
        shown.SetTranslatable(false);
        if (data) data->SetString(shown);
    }
    if (IControlView* barView = ProgressWidget(dialog, kDriverProgressBarWidgetID)) {
        InterfacePtr<IProgressBarControlData> bar(barView, IID_IPROGRESSBARCONTROLDATA);
        if (bar) {
            bar->SetRange(0, 100);
            // Cut to 100 for the bar alone; the step logic goes on with the caller's own value.
            bar->SetValue(value > 100 ? 100 : value, true, true);
        }
        barView->ForceRedraw();
    }
    InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
    if (window) window->ForceRedraw();
}

// Expects a level already checked. Answers null when there is no dialog manager, the dialog cannot
// be made or it does not come up open.
IDialog* OpenProgressLevel(int32_t level)
{
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    if (!manager) return nullptr;
    InterfacePtr<IDialog> made(manager->CreateNewDialog(
        RsrcSpec{"", kQuorrelPluginID, kViewRsrcType, kDriverProgressRsrc[level]}, IDialog::kModeless));
    if (!made) return nullptr;
    made->Open(nullptr, false);
    if (!made->IsOpen()) return nullptr;
    if (InterfacePtr<IWindow> window(made.get(), IID_IWINDOW); window) {
        // The offset is subtracted: level 1's -200 adds 200 to y, and level 0 stays where it is.
        PMPoint where = window->GetPosition();
        where.y -= kDriverProgressVerticalOffset[level];
        window->SetPosition(where);
    }
    return made.get();  // the dialog manager keeps it while it is open
}

// OK and Return never close a progress level: the run closes it.
class VSPDProgressDialogController : public CDialogController {
public:
    explicit VSPDProgressDialogController(IPMUnknown* boss) : CDialogController(boss) {}
    WidgetID ValidateDialogFields(IPMUnknown*) override { return kOKButtonWidgetID; }
    // The empty body leaves cancelling to the observer below; the dialog stays up until a negative
    // value closes it.
    void UserCancelled() override {}
};

// A press of Cancel raises bit 0 of the run's cancel flag, the other bits kept.
class VSPDProgressDialogObserver : public CDialogObserver {
public:
    explicit VSPDProgressDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kDriverProgressCancelWidgetID, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override
    {
        // Mirrors AutoAttach in reverse: the own widget is released first, then the base class
        // detaches.
        DetachFromWidget(kDriverProgressCancelWidgetID, IID_IBOOLEANCONTROLDATA);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        if (change != kTrueStateMessage || WidgetOf(subject) != kDriverProgressCancelWidgetID) return;
        uint8_t* flag = ProgressValues().cancelFlag;
        // The address is compared with the run's flag again before writing, so a stored pointer to
        // anything else is ignored.
        if (flag && flag == &GetDriverState().run.cancelFlag) *flag |= 1;
    }
};

}  // namespace

CREATE_PMINTERFACE(VSPDProgressDialogController, kVSPDProgressDialogControllerImpl.Get())
CREATE_PMINTERFACE(VSPDProgressDialogObserver, kVSPDProgressDialogObserverImpl.Get())

IDialog* GetOpenDriverProgressDialog(int32_t level)
{
    if (!ValidProgressLevel(level)) return nullptr;
    // A reference, so that clearing it below also clears the stored pointer.
    IDialog*& opened = ProgressValues().dialog[level];
    if (!opened) return nullptr;
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    const int32_t count = manager ? manager->GetOpenDialogCount() : 0;
    // The stored pointer holds no reference and may outlive its dialog. It is therefore only
    // compared with the open dialogs, and not used before one matches. Without a manager the count
    // is 0 and the level counts as closed.
    for (int32_t n = 0; n < count; ++n)
        if (manager->GetNthOpenDialog(n) == opened) return opened;
    opened = nullptr;
    return nullptr;
}

int16_t UpdateProgressDialog(int32_t level, const PMString& message, int32_t value, int32_t step, uint8_t show,
                             uint8_t cancelEnabled, uint8_t* cancelFlag, int16_t result)
{
    if (show == 0) return 0;
    DriverProgressValues& progress = ProgressValues();
    // Only the run's own flag outlives this call; any other address is forgotten.
    progress.cancelFlag = cancelFlag == &GetDriverState().run.cancelFlag ? cancelFlag : nullptr;
    if (!ValidProgressLevel(level)) return result;
    IDialog* dialog = GetOpenDriverProgressDialog(level);
    int32_t& lastValue = progress.lastValue[level];

    if (value < 0) {
        if (dialog) dialog->Close();
        progress.dialog[level] = nullptr;
        return result;
    }
    bool justOpened = false;
    if (value == 0 && !dialog) {
        lastValue = 0;
        dialog = OpenProgressLevel(level);
        progress.dialog[level] = dialog;
        if (!dialog) return result;
        justOpened = true;
    }
    if (!dialog) return result;
    // With a step of 5 and a last value of 10, 14 is skipped and 15 is shown. A level just opened
    // is drawn whatever the step.
    if (!justOpened && value - lastValue < step) return result;
    // Rounding down keeps refreshes on multiples of the step: 13 with step 5 stores 10, so the
    // next one comes at 15 and not at 18. The test also keeps a step of 0 out of the remainder.
    if (step > 0) lastValue = value - value % step;
    ShowProgressLevel(*dialog, message, value, cancelEnabled != 0);
    return result;
}

int16_t UpdateProgressDialogPString(int32_t level, const uint8_t* message, int32_t value, int32_t step, uint8_t show,
                                    uint8_t cancelEnabled, uint8_t* cancelFlag, int16_t result)
{
    PMString text;
    if (message) MakePMStringFromPString(text, message, false);
    return UpdateProgressDialog(level, text, value, step, show, cancelEnabled, cancelFlag, result);
}
