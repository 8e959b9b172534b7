// What a person does in a dialog or panel, for the UI drivers: type into an edit box, set a check box, choose
// an item, a row or a tree node, click a widget, switch the panel of a selectable dialog. Each acts as the
// user would (only on widgets that are shown and enabled, with the observers told) and answers an empty
// string when done, else what kept it from being done.
#pragma once

#include <string>

#include "host/base/PMString.h"
#include "host/base/IDs.h"
#include "host/ui/ITreeViewController.h"
#include "host/ui/ITriStateControlData.h"

class IPanelControlData;
class IControlView;

namespace UserActions {

// Replaces the text of an edit box; typing stops at the edit box's maximum number of characters.
std::string TypeText(IPanelControlData* panel, WidgetID widgetID, const PMString& text);
// Selects the characters start ... end - 1 of an edit box, as dragging over them or placing the caret (start
// equal to end) would; positions past the text are taken as its end.
std::string SelectText(IPanelControlData* panel, WidgetID widgetID, int32_t start, int32_t end);
// Sets a check box to off or on (a user cannot choose mixed) when it is not so already.
std::string SetCheckBox(IPanelControlData* panel, WidgetID widgetID, ITriStateControlData::TriState state);
// Chooses the drop-down item that shows the text, or the item at the index; a disabled item cannot be chosen.
std::string ChooseItem(IPanelControlData* panel, WidgetID widgetID, const PMString& shownText);
std::string ChooseItemAt(IPanelControlData* panel, WidgetID widgetID, int32_t index);
// Chooses a list-box row (alone, or added to the selection of a multiple-selection list).
std::string ChooseRow(IPanelControlData* panel, WidgetID widgetID, int32_t index, bool add = false);
// Drags the row `from` of a list box whose rows can be dragged (IListBoxDropTarget) and drops it before row
// dropBefore (0 ... the row count, the count being below the last row).
std::string DragRow(IPanelControlData* panel, WidgetID widgetID, int32_t from, int32_t dropBefore);
std::string ChooseTreeNode(IPanelControlData* panel, WidgetID widgetID, const ITreeViewController::NodePath& path);
// Clicks a widget (buttons press, check boxes toggle, radio buttons select).
std::string Click(IPanelControlData* panel, WidgetID widgetID);
// Shows another panel of a selectable dialog's switcher.
std::string SelectPanel(IPanelControlData* panel, WidgetID switcherID, WidgetID panelWidgetID);

// Whether the user can reach the widget: it and every panel above it are shown and enabled.
bool IsReachable(IControlView* widget);

}  // namespace UserActions
