// Questions about master spreads: which master a page follows, which masters are based on which, and how many
// pages a set of masters stands behind.
#pragma once

#include <vector>

#include "host/doc/UIDRef.h"

namespace MasterSpreadUtils {

// The document's master spreads in order.
std::vector<UID> GetMasterSpreads(IDataBase* db);
// The master spread that the page follows, kInvalidUID for none.
UID GetAppliedMaster(const UIDRef& page);
// Whether the master spread is based on the other, directly or through the masters it is based on.
bool IsBasedOn(IDataBase* db, UID master, UID base);
// Whether the master spread stands behind the page: the page follows it, or follows a master based on it.
bool AppliesTo(IDataBase* db, UID master, UID page);
// The number of document pages that follow one of the master spreads directly.
int32_t CountPagesUsing(IDataBase* db, const std::vector<UID>& masters);

}  // namespace MasterSpreadUtils
