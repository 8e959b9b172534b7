// Link values and what dialogs show of the current data source.
//
// For now only the data-source name is here, and it always answers "no data source": data-source sessions do
// not exist yet. The name and path of the current definition's data file (or its ODBC or HTTP source) come
// with them.
#pragma once

#include "host/base/PMString.h"

// Clears the name (and the full path, when asked for) and fills them from the current record definition's
// data source; both stay empty when there is no definition or data source.
void GetDataSourceName(PMString& name, PMString* fullPath);
