// Lumenfield's resources: its boss classes, add-ins and string tables. Classes and keys are added here as
// the implementations that serve them arrive.
#include "main/foundation/LumenfieldPlugIn.h"

const PlugInResources kLumenfieldResources{kLumenfieldPluginID, "Lumenfield", "5.12", {}, {}, {}};
