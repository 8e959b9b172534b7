#include "main/foundation/LinkValues.h"

void GetDataSourceName(PMString& name, PMString* fullPath)
{
    name.Clear();
    if (fullPath) fullPath->Clear();
    // No data-source sessions yet: there is never a current data source to name.
}
