#include "host/doc/ISelectionManager.h"

#include "host/doc/DocRegistration.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/om/Utils.h"

namespace {

bool IsOpen(IDataBase* db)
{
    ISession* session = GetExecutionContextSession();
    if (!session || !db) return false;
    InterfacePtr<IApplication> application(session->QueryApplication());
    InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
    for (int32_t i = 0; documents && i < documents->GetDocCount(); ++i)
        if (GetDataBase(documents->GetNthDoc(i)) == db) return true;
    return false;
}

class LayoutTarget : public CPMUnknown<ILayoutTarget> {
public:
    explicit LayoutTarget(IPMUnknown* boss) : CPMUnknown(boss) {}
    UIDList GetUIDList() const override { return fItems; }
    UIDList fItems;
};

class SelectionManager : public CPMUnknown<ISelectionManager> {
public:
    explicit SelectionManager(IPMUnknown* boss) : CPMUnknown(boss) {}

    void SelectItems(const UIDList& items, bool addToSelection) override
    {
        if (!addToSelection || items.GetDataBase() != fItems.GetDataBase()) fItems = UIDList(items.GetDataBase());
        for (const UID uid : items)
            if (LayoutUtils::IsPageItem(UIDRef(items.GetDataBase(), uid)) && !fItems.Contains(uid)) fItems.Append(uid);
    }
    void DeselectAll() override { fItems = UIDList(); }
    UIDList GetLayoutSelection() const override
    {
        // The database is asked only while its document is open.
        if (!IsOpen(fItems.GetDataBase())) return UIDList();
        UIDList alive(fItems.GetDataBase());
        for (const UID uid : fItems)
            if (fItems.GetDataBase()->IsValidUID(uid)) alive.Append(uid);
        return alive;
    }
    IPMUnknown* QueryConcreteSuite(InterfaceID suite) const override
    {
        const UIDList selection = GetLayoutSelection();
        if (selection.IsEmpty()) return nullptr;
        auto target = CreateObject2<ILayoutTarget>(kLayoutSuiteBoss);
        if (!target) return nullptr;
        static_cast<LayoutTarget*>(target.get())->fItems = selection;
        return target->QueryInterface(suite);
    }
    IPMUnknown* QueryAbstractSuite(InterfaceID suite) const override { return CreateObject(kIntegratorSuiteBoss, suite); }

private:
    UIDList fItems;
};

constexpr InterfaceEntry kSessionAddIns[] = {{IID_ISELECTIONMANAGER, kSelectionManagerImpl}};
constexpr InterfaceEntry kLayoutSuiteInterfaces[] = {{IID_ILAYOUTTARGET, kLayoutTargetImpl}};

}  // namespace

void RegisterSelectionImplementations(ObjectModel& model)
{
    RegisterHostImplementation<SelectionManager>(model, kSelectionManagerImpl);
    RegisterHostImplementation<LayoutTarget>(model, kLayoutTargetImpl);
    model.AddClass(kHostPluginID, kLayoutSuiteBoss, ClassID(), kLayoutSuiteInterfaces);
    model.AddClass(kHostPluginID, kIntegratorSuiteBoss, ClassID(), {});
    model.AddAddIn(kHostPluginID, kSessionBoss, kSessionAddIns);
}
