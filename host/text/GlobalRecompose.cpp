/*
 * Drops the kept composition of each story that TextUtils::GetStories lists for one document. The
 * interface is added in to the document boss, so the implementation finds its database through the
 * UIDRef of the object it sits on.
 */
#include "host/text/IGlobalRecompose.h"

#include "host/doc/IDataBase.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/om/ObjectModel.h"
#include "host/text/TextComposer.h"
#include "host/text/TextUtils.h"

namespace {

class GlobalRecompose : public CPMUnknown<IGlobalRecompose> {
public:
    explicit GlobalRecompose(IPMUnknown* boss) : CPMUnknown(boss) {}
    void RecomposeAllStories() override
    {
        IDataBase* db = ::GetUIDRef(this).GetDataBase();
        // Without a database there are no stories to visit, and the call does nothing.
        if (!db) return;
        for (const UID story : TextUtils::GetStories(db)) TextComposer::ForgetComposition(UIDRef(db, story));
    }
};

constexpr InterfaceEntry kDocumentAddIns[] = {{IID_IGLOBALRECOMPOSE, kGlobalRecomposeImpl}};

}  // namespace

void RegisterGlobalRecompose(ObjectModel& model)
{
    RegisterHostImplementation<GlobalRecompose>(model, kGlobalRecomposeImpl);
    model.AddAddIn(kHostPluginID, kDocBoss, kDocumentAddIns);
}
