// Walking a tree of widgets: a widget, then the children of its panel, depth first in order.
#pragma once

#include <functional>
#include <vector>

#include "host/base/PMString.h"

class IPMUnknown;
class IPanelControlData;

// Calls visit for the top widget and every widget below it (list rows are not part of the tree).
void VisitWidgetTree(IPMUnknown* top, const std::function<void(IPMUnknown* widget)>& visit);

// The texts a person reads in a panel and the panels below it: the texts of shown widgets that are neither
// edited nor pressed (static texts), in widget order.
std::vector<PMString> GetStaticTexts(IPanelControlData* panel);
