// Laying out the widgets of a dialog or panel after it was made: resizing a widget so that its children follow
// their frame bindings, showing, hiding, enabling and disabling groups of widgets named by ID or by a range of
// IDs, and the faces of a dialog that shows one of several layouts of the same widgets.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "host/base/IDs.h"
#include "host/ui/PMRect.h"

class IControlView;
class IPanelControlData;

// ---- Resizing

// Gives the widget the frame and moves its children by their frame bindings, their own children following in
// turn: a side bound to the parent's side moves as far as that side moved; a child bound to the right but not
// the left (or the bottom but not the top) keeps its size and moves with that side; one bound to both sides
// stretches. Without a binding a child keeps its place relative to the parent's top-left corner (children's
// frames are in their parent's coordinates, so moving a whole widget moves nothing inside it).
void ResizeWidget(IControlView* widget, const PMRect& frame);
// The same, keeping the widget's top-left corner: only its right-bottom corner moves, to (left + width,
// top + height).
void ResizeWidgetTo(IControlView* widget, double width, double height);

// ---- Groups

// The widgets whose IDs lie from first to last, both included.
struct WidgetIDRange {
    WidgetID first;
    WidgetID last;
    bool Contains(WidgetID id) const { return id.Get() >= first.Get() && id.Get() <= last.Get(); }
};

// Shows or hides, enables or disables every widget of the panel (at any depth) whose ID is listed or lies in
// the range. A widget that is listed but missing is skipped. Answers how many widgets changed state.
int32_t ShowWidgets(IPanelControlData* panel, std::initializer_list<WidgetID> widgets, bool show);
int32_t EnableWidgets(IPanelControlData* panel, std::initializer_list<WidgetID> widgets, bool enable);
int32_t ShowWidgetRange(IPanelControlData* panel, WidgetIDRange range, bool show);
int32_t EnableWidgetRange(IPanelControlData* panel, WidgetIDRange range, bool enable);
// Shows and enables together, or hides and disables together: a group that only one mode of a dialog offers.
void OfferWidgets(IPanelControlData* panel, std::initializer_list<WidgetID> widgets, bool offer);
void OfferWidgetRange(IPanelControlData* panel, WidgetIDRange range, bool offer);

// ---- Faces

// One widget of a dialog with faces: the faces that show it (bit n for face n) and, where it moves from face to
// face, its frame in each face (an empty frame keeps the widget where it is).
constexpr int kMaxDialogFaces = 4;
struct FaceWidget {
    WidgetID widgetID;
    uint32_t faces = 0;
    PMRect frames[kMaxDialogFaces] = {};
};
// The size of the dialog in each face.
struct DialogFaceSizes {
    double width[kMaxDialogFaces] = {};
    double height[kMaxDialogFaces] = {};
};

// Lays the dialog (its top widget, a panel) out for the face: the dialog is resized to the face's size (when one
// is given) with its children following their bindings; then each listed widget of another face is hidden and
// disabled, and each widget of this face is shown and enabled (the dialog's own rules disable what they disable
// afterwards) and takes its frame of this face when one is given. Widgets that are not listed are left alone.
// Answers false when the face is outside 0 to kMaxDialogFaces - 1 (nothing is changed).
bool ApplyDialogFace(IControlView* dialog, std::span<const FaceWidget> widgets, const DialogFaceSizes& sizes, int face);
