// Registration of the host's UI classes and implementations; Host::RegisterHostClasses calls RegisterUIClasses.
#pragma once

#include <span>

#include "host/om/PlugInResources.h"

class ObjectModel;

void RegisterUIClasses(ObjectModel& model);

// Parts of it, one per source file.
void RegisterWidgetImplementations(ObjectModel& model);
void RegisterDialogImplementations(ObjectModel& model);
void RegisterPaletteImplementations(ObjectModel& model);
void RegisterActionImplementations(ObjectModel& model);
void RegisterMenuImplementations(ObjectModel& model);
void RegisterChooserImplementations(ObjectModel& model);
void RegisterPreferencesDialog(ObjectModel& model);

// The host's own 'VIEW' resources (its Preferences dialog), found under kHostPluginID.
std::span<const ViewResource> HostViewResources();
