/*
 * Moves the encoder preferences between the session's record and a dialog. The controller fills
 * the widgets from its own heap copy of the record, and on apply reads them back into it before
 * replacing the session's record. While the dialog is open, the observer writes each MSI popup
 * choice into that same copy, which it reaches through the controller interface. Initialisation
 * and observer both end in ApplyMSICheckRule, which keeps the second MSI popup in line with the
 * first.
 */
#include "linearcodes/WXMPrefsDialog.h"

#include <cstring>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/SystemServices.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "linearcodes/Code39Encoder.h"
#include "linearcodes/LinearCodePrefs.h"

namespace {

// The popup item that shows a stored check code. The legacy Code 39 encoder takes any code other than 0 and 1
// as modulo 43, and the MSI encoder any code other than 1 and 2 as none, so a code from an odd file is shown as
// what the encoders make of it.
int32_t Code39ItemOf(int16_t mode) { return static_cast<int32_t>(Code39CheckOf(mode)); }
// A stored 5, for example, gives 0. Initialisation writes this back into the working copy, because
// ApplyMSICheckRule compares with kWXMCheckNone and would take a raw 5 for a chosen first check
// digit.
int32_t MSIItemOf(int16_t check) { return check == kWXMCheckModulo10 || check == kWXMCheckModulo11 ? check : 0; }

int16_t CheckBoxFlag(IPanelControlData* panel, WidgetID widgetID)
{
    return GetCheckBoxState(panel, widgetID) == kCheckBoxOn ? 1 : 0;
}

void SetCheckBoxFlag(IPanelControlData* panel, WidgetID widgetID, uint8_t flag)
{
    SetCheckBoxState(panel, widgetID, flag ? kCheckBoxOn : kCheckBoxOff);
}

// A popup's selected item as a stored code; an empty selection counts as the first item.
int16_t SelectedCode(IPanelControlData* panel, WidgetID widgetID)
{
    // The item position is itself the stored code, with no table between them, so reordering a
    // popup's items would change the meaning of preferences already saved.
    const int32_t index = GetSelectedListIndex(panel, widgetID);
    return static_cast<int16_t>(index < 0 ? 0 : index);
}

// Owns the working copy from construction to destruction. The observer only borrows the pointer
// and must not dispose of it.
class WXMPrefsDialogController : public CDialogController {
public:
    explicit WXMPrefsDialogController(IPMUnknown* boss) : CDialogController(boss)
    {
        fWorking = reinterpret_cast<LinearCodePrefsRecord*>(MemNewPtr(kLinearCodePrefsRecordSize));
        if (!fWorking) Beep();
    }
    ~WXMPrefsDialogController() override { MemDisposePtr(reinterpret_cast<Ptr>(fWorking)); }

    // The working copy, null when it could not be made (the dialog then shows and stores nothing).
    LinearCodePrefsRecord* WorkingCopy() const { return fWorking; }

    void InitializeDialogFields(IPMUnknown*) override
    {
        if (!fWorking) return;
        // The whole record is copied, not just the fields shown, so that those without a widget
        // here, such as utilityTypeIndex, keep their values when the copy goes back on apply.
        std::memcpy(fWorking, &GetLinearCodePrefsRecord(), kLinearCodePrefsRecordSize);
        IPanelControlData* panel = GetPanel();
        LinearCodePrefs& prefs = fWorking->prefs;
        // The MSI rule works on the codes the popups show.
        prefs.msiFirstCheck.Set(static_cast<int16_t>(MSIItemOf(prefs.msiFirstCheck.Get())));
        prefs.msiSecondCheck.Set(static_cast<int16_t>(MSIItemOf(prefs.msiSecondCheck.Get())));
        SelectListIndex(panel, kWXMCode39CheckModeWidgetID, Code39ItemOf(prefs.code39CheckMode.Get()));
        SelectListIndex(panel, kWXMMSIFirstCheckWidgetID, prefs.msiFirstCheck.Get());
        SelectListIndex(panel, kWXMMSISecondCheckWidgetID, prefs.msiSecondCheck.Get());
        SetCheckBoxFlag(panel, kWXMShowEncodeErrorsWidgetID, prefs.showEncodeErrors);
        SetCheckBoxFlag(panel, kWXMCode39UseAsteriskWidgetID, prefs.code39UseAsterisk);
        SetCheckBoxFlag(panel, kWXMI2of5CheckDigitWidgetID, prefs.i2of5CheckDigit);
        // Comes last because it may replace the second popup's selection made above, and it
        // decides whether that popup is enabled.
        ApplyMSICheckRule(*fWorking, panel);
    }

    // The host's own checks are all there is.
    WidgetID ValidateDialogFields(IPMUnknown*) override { return WidgetID(); }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        if (!fWorking) return;
        IPanelControlData* panel = GetPanel();
        LinearCodePrefs& prefs = fWorking->prefs;
        prefs.showEncodeErrors = static_cast<uint8_t>(CheckBoxFlag(panel, kWXMShowEncodeErrorsWidgetID));
        prefs.code39CheckMode.Set(SelectedCode(panel, kWXMCode39CheckModeWidgetID));
        prefs.code39UseAsterisk = static_cast<uint8_t>(CheckBoxFlag(panel, kWXMCode39UseAsteriskWidgetID));
        prefs.i2of5CheckDigit = static_cast<uint8_t>(CheckBoxFlag(panel, kWXMI2of5CheckDigitWidgetID));
        // The MSI rule is not run again here; these two lines rely on initialisation and the
        // observer having already applied it to the popups.
        prefs.msiFirstCheck.Set(SelectedCode(panel, kWXMMSIFirstCheckWidgetID));
        prefs.msiSecondCheck.Set(SelectedCode(panel, kWXMMSISecondCheckWidgetID));
        // The session's record has to be replaced before the write, since WriteLinearCodePrefs is
        // not handed the working copy.
        std::memcpy(&GetLinearCodePrefsRecord(), fWorking, kLinearCodePrefsRecordSize);
        WriteLinearCodePrefs();
    }

private:
    LinearCodePrefsRecord* fWorking = nullptr;
};
CREATE_PMINTERFACE(WXMPrefsDialogController, kWXMPrefsDialogControllerImpl.Get())

// Follows the two MSI popups; everything else is the controller's.
class WXMPrefsDialogObserver : public CDialogObserver {
public:
    explicit WXMPrefsDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kWXMMSIFirstCheckWidgetID, IID_ISTRINGLISTCONTROLDATA);
        AttachToWidget(kWXMMSISecondCheckWidgetID, IID_ISTRINGLISTCONTROLDATA);
    }
    // Has to name the same widgets and interfaces as AutoAttach, so that each attachment is
    // undone.
    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kWXMMSIFirstCheckWidgetID, IID_ISTRINGLISTCONTROLDATA);
        DetachFromWidget(kWXMMSISecondCheckWidgetID, IID_ISTRINGLISTCONTROLDATA);
    }
    void Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        if (theChange != kPopupChangeStateMessage) return;
        const WidgetID widget = WidgetOf(theSubject);
        if (widget != kWXMMSIFirstCheckWidgetID && widget != kWXMMSISecondCheckWidgetID) return;
        LinearCodePrefsRecord* working = WorkingCopy();
        if (!working) return;
        IPanelControlData* panel = GetPanel();
        // The new code is read from the popup itself; the message only tells that the selection
        // changed.
        const int16_t code = SelectedCode(panel, widget);
        if (widget == kWXMMSIFirstCheckWidgetID) working->prefs.msiFirstCheck.Set(code);
        else working->prefs.msiSecondCheck.Set(code);
        ApplyMSICheckRule(*working, panel);
    }

private:
    LinearCodePrefsRecord* WorkingCopy() const
    {
        // Controller and observer are separate implementations on one boss, so the observer asks
        // its own boss for the controller. The cast gives null for a controller of another class,
        // and Update then leaves record and popups alone.
        InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
        auto* own = dynamic_cast<WXMPrefsDialogController*>(controller.get());
        return own ? own->WorkingCopy() : nullptr;
    }
};
CREATE_PMINTERFACE(WXMPrefsDialogObserver, kWXMPrefsDialogObserverImpl.Get())

}  // namespace

void ApplyMSICheckRule(LinearCodePrefsRecord& record, IPanelControlData* panel)
{
    LinearCodePrefs& prefs = record.prefs;
    if (prefs.msiFirstCheck.Get() == kWXMCheckNone) {
        prefs.msiSecondCheck.Set(kWXMCheckNone);
        SelectListIndex(panel, kWXMMSISecondCheckWidgetID, 0);
        // An earlier pass with a first check digit may have made this item unavailable, so it is
        // restored before the popup is disabled. The code kWXMCheckModulo11 serves as the item's
        // position.
        EnableListItem(panel, kWXMMSISecondCheckWidgetID, kWXMCheckModulo11, true, false);
        EnableWidget(panel, kWXMMSISecondCheckWidgetID, 0);
        return;
    }
    EnableWidget(panel, kWXMMSISecondCheckWidgetID, 1);
    EnableListItem(panel, kWXMMSISecondCheckWidgetID, kWXMCheckModulo11, false, false);
    // Making the item unavailable does not change a choice already made. With modulo 10 first and
    // modulo 11 second, the second becomes none in record and popup; a second modulo 10 stays.
    if (prefs.msiSecondCheck.Get() == kWXMCheckModulo11) {
        prefs.msiSecondCheck.Set(kWXMCheckNone);
        SelectListIndex(panel, kWXMMSISecondCheckWidgetID, 0);
    }
}
