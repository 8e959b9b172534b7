// Private to the widget sources (Widgets.cpp and Widgets_<family>.cpp): the helpers every widget family uses and
// the registration of each family's implementations, which RegisterWidgetImplementations calls.
#pragma once

#include "host/base/IDs.h"

class IPMUnknown;
class ObjectModel;

// Tells the observers attached to the widget's subject under protocol about a change.
void NotifyWidgetObservers(const IPMUnknown* self, ClassID message, InterfaceID protocol);
// Marks the widget's control view for drawing again.
void InvalidateWidget(const IPMUnknown* self);

void RegisterPanelWidgetImplementations(ObjectModel& model);     // Widgets_Panels.cpp
void RegisterTextWidgetImplementations(ObjectModel& model);      // Widgets_Text.cpp
void RegisterButtonWidgetImplementations(ObjectModel& model);    // Widgets_Buttons.cpp
void RegisterListWidgetImplementations(ObjectModel& model);      // Widgets_Lists.cpp
void RegisterTreeViewWidgetImplementations(ObjectModel& model);  // Widgets_TreeViews.cpp
void RegisterProgressWidgetImplementations(ObjectModel& model);  // Widgets_Progress.cpp
