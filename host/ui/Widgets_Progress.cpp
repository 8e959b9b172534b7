// Progress bars, which report to the UI driver while their dialog is open, and colour samples.

#include "host/ui/WidgetSupport.h"

#include <algorithm>

#include "host/base/UIDriver.h"
#include "host/om/CPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "host/om/HostImplementation.h"
#include "host/ui/IDialog.h"
#include "host/ui/IProgressBarControlData.h"
#include "host/ui/IRealNumberData.h"
#include "host/ui/IWidgetParent.h"
#include "host/ui/IWindow.h"
#include "host/ui/WidgetTree.h"

namespace {

// Holds a progress value inside a range, and in a second class a plain real number. Setting the
// progress stores the clamped value, then invalidates the widget if asked. With notification on,
// it next tells the observers and, if the dialog found above the bar is open, hands the UI driver
// a report of title, static texts, value and range.
class ProgressBarControlData : public CPMUnknown<IProgressBarControlData> {
public:
    explicit ProgressBarControlData(IPMUnknown* boss) : CPMUnknown(boss) {}
    void SetRange(int32_t minimum, int32_t maximum) override
    {
        fMinimum = minimum;
        // The maximum is never below the minimum, which std::clamp requires of its bounds.
        // SetRange(10, 5) gives the range 10 to 10 and so the value 10.
        fMaximum = std::max(minimum, maximum);
        // A value moved by the new range is neither invalidated nor announced; only SetValue does
        // that.
        fValue = std::clamp(fValue, fMinimum, fMaximum);
    }
    int32_t GetMinimum() const override { return fMinimum; }
    int32_t GetMaximum() const override { return fMaximum; }
    void SetValue(int32_t value, bool invalidate, bool notify) override
    {
        fValue = std::clamp(value, fMinimum, fMaximum);
        if (invalidate) InvalidateWidget(this);
        // Without notification the driver gets no report either, not just the observers.
        if (!notify) return;
        NotifyWidgetObservers(this, kProgressChangedMessage, IID_IPROGRESSBARCONTROLDATA);
        InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
        InterfacePtr<IDialog> dialog(parent ? static_cast<IDialog*>(parent->QueryParentFor(IID_IDIALOG)) : nullptr);
        if (!dialog || !dialog->IsOpen()) return;
        ProgressReport report;
        InterfacePtr<IWindow> window(dialog, IID_IWINDOW);
        if (window) report.title = window->GetTitle();
        // The texts are read after the observers have run, so a label that one of them changes for
        // this step is already in the report.
        report.texts = GetStaticTexts(dialog->GetDialogPanel());
        report.value = fValue;
        report.minimum = fMinimum;
        report.maximum = fMaximum;
        GetUIDriver().ShowProgress(report);
    }
    int32_t GetValue() const override { return fValue; }

private:
    int32_t fMinimum = 0;
    int32_t fMaximum = 100;
    int32_t fValue = 0;
};

// The colour value of a colour sample.
class RealNumberData : public CPMUnknown<IRealNumberData> {
public:
    explicit RealNumberData(IPMUnknown* boss) : CPMUnknown(boss) {}
    double GetRealNumber() const override { return fValue; }
    void SetRealNumber(double value) override { fValue = value; }

private:
    double fValue = 0;
};

}  // namespace

void RegisterProgressWidgetImplementations(ObjectModel& model)
{
    RegisterHostImplementation<ProgressBarControlData>(model, kProgressBarControlDataImpl);
    RegisterHostImplementation<RealNumberData>(model, kRealNumberDataImpl);
}
