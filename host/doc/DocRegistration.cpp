#include "host/doc/DocRegistration.h"

void RegisterDocClasses(ObjectModel& model)
{
    RegisterCommandImplementations(model);
}
