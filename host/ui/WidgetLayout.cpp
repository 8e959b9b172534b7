/*
 * Changes widget trees that already exist, by resizing, by switching groups on and off and by
 * laying out dialog faces. A resize compares the old and new size of a widget, moves its bound
 * children by the difference and recurses into them, so a branch whose size does not change is
 * left early. The group functions share one depth-first walk that takes a test on the ID and a
 * change to apply, and counts the widgets whose state really changed. Faces build on the resizing:
 * the dialog is resized first, and the frames given for the face then override what the bindings
 * produced.
 */
#include "host/ui/WidgetLayout.h"

#include <functional>

#include "host/om/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"

namespace {

// The child's frame after its parent grew by dx and dy.
PMRect FollowParent(PMRect frame, uint32_t binding, double dx, double dy)
{
    const bool left = (binding & kBindLeft) != 0;
    const bool right = (binding & kBindRight) != 0;
    const bool top = (binding & kBindTop) != 0;
    const bool bottom = (binding & kBindBottom) != 0;
    // With dx = 20, a child from 10 to 60 bound to the right alone goes to 30 to 80, and one bound
    // to both sides stretches to 10 to 80. Bound to the left alone, it stays at 10 to 60.
    if (right) {
        frame.right += dx;
        if (!left) frame.left += dx;
    }
    if (bottom) {
        frame.bottom += dy;
        if (!top) frame.top += dy;
    }
    return frame;
}

// Calls visit for every widget below the panel, depth first in order.
void VisitPanel(IPanelControlData* panel, const std::function<void(IControlView*)>& visit)
{
    // The null test also ends the recursion: a child without panel data passes a null panel down.
    // Children of hidden or disabled panels are visited like the rest.
    for (int32_t i = 0; panel && i < panel->Length(); ++i) {
        IControlView* child = panel->GetWidget(i);
        visit(child);
        InterfacePtr<IPanelControlData> inner(child, IID_IPANELCONTROLDATA);
        VisitPanel(inner.get(), visit);
    }
}

int32_t ForWidgets(IPanelControlData* panel, const std::function<bool(WidgetID)>& chosen,
                   const std::function<bool(IControlView*)>& change)
{
    int32_t changed = 0;
    VisitPanel(panel, [&](IControlView* widget) {
        // The change runs for chosen widgets alone and answers whether it did anything. If several
        // widgets carry the same ID, all of them are changed and counted.
        if (chosen(widget->GetWidgetID()) && change(widget)) ++changed;
    });
    return changed;
}

bool Listed(std::initializer_list<WidgetID> widgets, WidgetID id)
{
    for (WidgetID listed : widgets)
        if (listed == id) return true;
    return false;
}

bool SetShown(IControlView* widget, bool show)
{
    // Leaving early keeps widgets already in the wanted state out of the count and untouched.
    if (widget->IsVisible() == show) return false;
    widget->Show(show);
    return true;
}

bool SetEnabled(IControlView* widget, bool enable)
{
    if (widget->IsEnabled() == enable) return false;
    widget->Enable(enable);
    return true;
}

// Both sides must be without extent: a frame 0 wide and 20 high still counts as given and is
// applied.
bool IsEmpty(const PMRect& frame) { return frame.Width() <= 0 && frame.Height() <= 0; }

}  // namespace

void ResizeWidget(IControlView* widget, const PMRect& frame)
{
    if (!widget) return;
    // A copy taken before SetFrame, as the growth below is the new size less this one.
    const PMRect old = widget->GetFrame();
    widget->SetFrame(frame);
    const double dx = frame.Width() - old.Width();
    const double dy = frame.Height() - old.Height();
    // A pure move ends here, since the children's frames are relative to this widget.
    if (dx == 0 && dy == 0) return;
    InterfacePtr<IPanelControlData> panel(widget, IID_IPANELCONTROLDATA);
    for (int32_t i = 0; panel && i < panel->Length(); ++i) {
        IControlView* child = panel->GetWidget(i);
        const uint32_t binding = child->GetFrameBinding();
        if (binding == kBindNone) continue;
        // A child bound to the left and top alone gets its old frame back, and the call ends at
        // the size test without going deeper.
        ResizeWidget(child, FollowParent(child->GetFrame(), binding, dx, dy));
    }
}

void ResizeWidgetTo(IControlView* widget, double width, double height)
{
    if (!widget) return;
    PMRect frame = widget->GetFrame();
    frame.right = frame.left + width;
    frame.bottom = frame.top + height;
    ResizeWidget(widget, frame);
}

int32_t ShowWidgets(IPanelControlData* panel, std::initializer_list<WidgetID> widgets, bool show)
{
    return ForWidgets(panel, [&](WidgetID id) { return Listed(widgets, id); },
                      [&](IControlView* widget) { return SetShown(widget, show); });
}

int32_t EnableWidgets(IPanelControlData* panel, std::initializer_list<WidgetID> widgets, bool enable)
{
    return ForWidgets(panel, [&](WidgetID id) { return Listed(widgets, id); },
                      [&](IControlView* widget) { return SetEnabled(widget, enable); });
}

int32_t ShowWidgetRange(IPanelControlData* panel, WidgetIDRange range, bool show)
{
    return ForWidgets(panel, [&](WidgetID id) { return range.Contains(id); },
                      [&](IControlView* widget) { return SetShown(widget, show); });
}

int32_t EnableWidgetRange(IPanelControlData* panel, WidgetIDRange range, bool enable)
{
    return ForWidgets(panel, [&](WidgetID id) { return range.Contains(id); },
                      [&](IControlView* widget) { return SetEnabled(widget, enable); });
}

void OfferWidgets(IPanelControlData* panel, std::initializer_list<WidgetID> widgets, bool offer)
{
    // Two separate walks, so a widget that is already shown but disabled is still enabled by the
    // second.
    ShowWidgets(panel, widgets, offer);
    EnableWidgets(panel, widgets, offer);
}

void OfferWidgetRange(IPanelControlData* panel, WidgetIDRange range, bool offer)
{
    ShowWidgetRange(panel, range, offer);
    EnableWidgetRange(panel, range, offer);
}

bool ApplyDialogFace(IControlView* dialog, std::span<const FaceWidget> widgets, const DialogFaceSizes& sizes, int face)
{
    // The face is checked before it is used as an array index and as a shift count.
    if (!dialog || face < 0 || face >= kMaxDialogFaces) return false;
    // The size first, so that the frames a face gives are where its widgets end.
    if (sizes.width[face] > 0 && sizes.height[face] > 0) ResizeWidgetTo(dialog, sizes.width[face], sizes.height[face]);
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    // Face 2 has the bit 4, so an entry whose faces are 5 (bits 0 and 2) is shown in faces 0 and 2
    // and hidden in the others.
    const uint32_t bit = 1u << face;
    for (const FaceWidget& entry : widgets) {
        IControlView* widget = panel ? panel->FindWidget(entry.widgetID) : nullptr;
        if (!widget) continue;
        const bool shown = (entry.faces & bit) != 0;
        widget->Show(shown);
        widget->Enable(shown);
        // Replaces the frame the bindings gave when the dialog was resized, and moves the widget's
        // own children along. A hidden widget takes no frame from the table and keeps the one the
        // bindings left it.
        if (shown && !IsEmpty(entry.frames[face])) ResizeWidget(widget, entry.frames[face]);
    }
    return true;
}
