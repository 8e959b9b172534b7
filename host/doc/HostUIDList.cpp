/*
 * Keeps no list itself: each call goes to the Database behind the pointer, and the static casts
 * require that every IDataBase passed in is one.
 */
#include "host/doc/HostUIDList.h"

#include <algorithm>

#include "host/doc/Database.h"

namespace HostUIDList {

const std::vector<UID>& Get(const IDataBase* db)
{
    // Static, so that the reference returned for a null database outlives the call.
    static const std::vector<UID> kNone;
    return db ? static_cast<const Database*>(db)->GetHostUIDList() : kNone;
}

void Set(IDataBase* db, std::vector<UID> uids)
{
    if (db) static_cast<Database*>(db)->SetHostUIDList(std::move(uids));
}

bool Contains(const UIDRef& object)
{
    if (object.GetUID() == kInvalidUID) return false;
    const std::vector<UID>& listed = Get(object.GetDataBase());
    return std::find(listed.begin(), listed.end(), object.GetUID()) != listed.end();
}

}  // namespace HostUIDList
