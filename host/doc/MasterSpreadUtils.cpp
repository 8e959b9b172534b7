/*
 * Answers read-only questions about master spreads by following UIDs through the document
 * database. AppliesTo joins the page lookup to the walk along the based-on chain, so it also finds
 * masters that stand behind a page indirectly. CountPagesUsing compares direct assignments alone,
 * so a page following a master based on a listed one is not counted.
 */
#include "host/doc/MasterSpreadUtils.h"

#include <algorithm>

#include "host/doc/IDataBase.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"

namespace MasterSpreadUtils {

std::vector<UID> GetMasterSpreads(IDataBase* db)
{
    InterfacePtr<IMasterSpreadList> masters(LayoutUtils::GetDocumentRef(db), IID_IMASTERSPREADLIST);
    return masters ? masters->GetUIDs() : std::vector<UID>();
}

UID GetAppliedMaster(const UIDRef& page)
{
    InterfacePtr<IMasterPage> masterPage(page, IID_IMASTERPAGE);
    return masterPage ? masterPage->GetMasterSpreadUID() : kInvalidUID;
}

bool IsBasedOn(IDataBase* db, UID master, UID base)
{
    // The chain ends: a document file with a cycle does not open, and the commands refuse to make one; the count
    // of masters bounds the walk all the same.
    const size_t limit = GetMasterSpreads(db).size();
    InterfacePtr<IMasterSpread> current(db, master, IID_IMASTERSPREAD);
    // With A based on B and B based on C, asking whether A is based on C reads B at step 0 and C
    // at step 1, then returns true. The start itself is not compared, so in a chain without a
    // cycle a master is not based on itself.
    for (size_t step = 0; current && step <= limit; ++step) {
        const UID basedOn = current->GetBasedOn();
        if (basedOn == kInvalidUID) return false;
        if (basedOn == base) return true;
        current = InterfacePtr<IMasterSpread>(db, basedOn, IID_IMASTERSPREAD);
    }
    return false;
}

bool AppliesTo(IDataBase* db, UID master, UID page)
{
    const UID applied = GetAppliedMaster(UIDRef(db, page));
    return applied != kInvalidUID && (applied == master || IsBasedOn(db, applied, master));
}

int32_t CountPagesUsing(IDataBase* db, const std::vector<UID>& masters)
{
    InterfacePtr<IPageList> pages(LayoutUtils::GetDocumentRef(db), IID_IPAGELIST);
    if (!pages) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < pages->GetPageCount(); ++i) {
        const UID applied = GetAppliedMaster(UIDRef(db, pages->GetNthPageUID(i)));
        if (applied != kInvalidUID && std::find(masters.begin(), masters.end(), applied) != masters.end()) ++count;
    }
    return count;
}

}  // namespace MasterSpreadUtils
