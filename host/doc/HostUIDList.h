// The host's own list of objects of a document's database: items the host looks after itself, which plug-ins
// leave out when they dissolve or rearrange items. The list is empty unless the host puts items on it, and it is
// not kept in the file.
#pragma once

#include <vector>

#include "host/doc/UIDRef.h"

namespace HostUIDList {

// The list of the database; empty for no database.
const std::vector<UID>& Get(const IDataBase* db);
void Set(IDataBase* db, std::vector<UID> uids);
// Whether the object's UID is on its database's list.
bool Contains(const UIDRef& object);

}  // namespace HostUIDList
