#include "host/ui/UIRegistration.h"

void RegisterUIClasses(ObjectModel& model)
{
    RegisterWidgetImplementations(model);
    RegisterDialogImplementations(model);
    RegisterPaletteImplementations(model);
    RegisterActionImplementations(model);
    RegisterMenuImplementations(model);
    RegisterChooserImplementations(model);
    RegisterPreferencesDialog(model);
}
