// Panels: the widgets that hold other widgets, and the static texts read from them.

#include "host/ui/WidgetSupport.h"

#include <algorithm>
#include <vector>

#include "host/om/CPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "host/om/HostImplementation.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IEditBoxAttributes.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/ITriStateControlData.h"
#include "host/ui/IWidgetParent.h"
#include "host/ui/WidgetTree.h"

namespace {

// Keeps an ordered list of child views, holding one reference on each, and keeps every child's
// parent link in step with that list. Adding takes the reference and points the child's
// IWidgetParent at this boss; removal by index undoes both, and the other removals and the
// destructor go through it. The free functions walk nested panels through the same interface to
// gather their visible texts, which a progress bar puts into its report.
class PanelControlData : public CPMUnknown<IPanelControlData> {
public:
    explicit PanelControlData(IPMUnknown* boss) : CPMUnknown(boss) {}
    ~PanelControlData() override { ReleaseAll(); }

    int32_t Length() const override { return static_cast<int32_t>(fChildren.size()); }
    IControlView* GetWidget(int32_t index) const override
    {
        // The pointer is handed out without an added reference, so it is only good while the child
        // stays in the panel or the caller adds its own.
        return index >= 0 && index < Length() ? fChildren[static_cast<size_t>(index)] : nullptr;
    }
    int32_t GetIndex(const IControlView* widget) const override
    {
        const auto found = std::find(fChildren.begin(), fChildren.end(), widget);
        return found == fChildren.end() ? -1 : static_cast<int32_t>(found - fChildren.begin());
    }
    // The depth counts levels: 1 looks at the direct children only, 2 at their children too. Each
    // child's subtree is searched before the next sibling, so a nested match under the first child
    // wins over a direct match further on.
    IControlView* FindWidget(WidgetID widgetID, int32_t depth) const override
    {
        if (depth < 1) return nullptr;
        for (IControlView* child : fChildren) {
            if (child->GetWidgetID() == widgetID) return child;
            InterfacePtr<IPanelControlData> panel(child, IID_IPANELCONTROLDATA);
            if (panel)
                if (IControlView* found = panel->FindWidget(widgetID, depth - 1)) return found;
        }
        return nullptr;
    }
    void AddWidget(IControlView* widget, int32_t at) override
    {
        if (!widget) return;
        widget->AddRef();
        // An index outside the list appends: with three children, -1 and 3 both put the widget
        // last, while 1 puts it before the second.
        if (at < 0 || at >= Length()) fChildren.push_back(widget);
        else fChildren.insert(fChildren.begin() + at, widget);
        InterfacePtr<IWidgetParent> parent(widget, IID_IWIDGETPARENT);
        if (parent) parent->SetParent(Boss());
    }
    void RemoveWidget(int32_t index) override
    {
        if (index < 0 || index >= Length()) return;
        IControlView* widget = fChildren[static_cast<size_t>(index)];
        // The entry goes first, so code reached from SetParent or Release already sees the panel
        // without this child.
        fChildren.erase(fChildren.begin() + index);
        InterfacePtr<IWidgetParent> parent(widget, IID_IWIDGETPARENT);
        if (parent) parent->SetParent(nullptr);
        // This must come last: it may be the final reference, and the parent link above still
        // needs the widget alive.
        widget->Release();
    }
    // A widget that is not a child gives index -1, which the indexed overload ignores.
    void RemoveWidget(IControlView* widget) override { RemoveWidget(GetIndex(widget)); }
    void ReleaseAll() override
    {
        while (!fChildren.empty()) RemoveWidget(Length() - 1);
    }

private:
    std::vector<IControlView*> fChildren;
};

void CollectStaticTexts(IPanelControlData* panel, std::vector<PMString>& texts)
{
    for (int32_t i = 0; panel && i < panel->Length(); ++i) {
        IControlView* widget = panel->GetWidget(i);
        // A hidden widget is skipped with everything inside it, even children that are themselves
        // visible.
        if (!widget->IsVisible()) continue;
        InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
        InterfacePtr<IEditBoxAttributes> edit(widget, IID_IEDITBOXATTRIBUTES);
        InterfacePtr<IBooleanControlData> button(widget, IID_IBOOLEANCONTROLDATA);
        InterfacePtr<ITriStateControlData> box(widget, IID_ITRISTATECONTROLDATA);
        // A text counts as static when its widget has none of the edit, boolean and tri-state
        // interfaces. A panel's own text comes before the texts of its children.
        if (text && !edit && !button && !box && !text->GetString().IsEmpty()) texts.push_back(text->GetString());
        InterfacePtr<IPanelControlData> inner(widget, IID_IPANELCONTROLDATA);
        if (inner) CollectStaticTexts(inner, texts);
    }
}

}  // namespace

void RegisterPanelWidgetImplementations(ObjectModel& model)
{
    RegisterHostImplementation<PanelControlData>(model, kPanelControlDataImpl);
}

// A null panel gives an empty list.
std::vector<PMString> GetStaticTexts(IPanelControlData* panel)
{
    std::vector<PMString> texts;
    CollectStaticTexts(panel, texts);
    return texts;
}
