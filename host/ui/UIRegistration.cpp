/*
 * Registers the host's UI classes by passing one object model to each part's registration function
 * in turn.
 */
#include "host/ui/UIRegistration.h"

#include "host/ui/ToolUtils.h"

void RegisterUIClasses(ObjectModel& model)
{
    RegisterWidgetImplementations(model);
    RegisterDialogImplementations(model);
    RegisterPaletteImplementations(model);
    RegisterActionImplementations(model);
    RegisterMenuImplementations(model);
    RegisterToolImplementations(model);
    RegisterChooserImplementations(model);
    RegisterPreferencesDialog(model);
}
