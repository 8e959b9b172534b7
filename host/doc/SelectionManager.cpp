/*
 * Keeps the current selection as page items, a text range or a block of table cells, at most one
 * of the three at a time. Each selecting call clears the other kinds, stores the new one, attaches
 * one shared watcher to the followed objects and then tells the active observers. When a watched
 * object changes, the extensions name the suites concerned and the plain observers receive that
 * list. Stored references may outlive their objects, so each read first checks that the document
 * is open and the UID valid. Suites work on a fresh boss that gets a copy of the selection.
 */
#include "host/doc/ISelectionManager.h"

#include <algorithm>
#include <iterator>

#include "host/doc/DocRegistration.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/Command.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/om/IServices.h"
#include "host/om/ISubject.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/UnownedObserver.h"
#include "host/om/ObjectModel.h"
#include "host/om/Utils.h"

namespace {

// Optional hook that lists what to follow for a selected story or table. While it is null,
// Followed() uses just the story or table itself.
SelectionFollowedObjects gFollowedObjects = nullptr;

// Compares the pointer with the databases of the open documents and never dereferences it, so a
// pointer kept from a closed document may be passed. Null, or no session, counts as not open.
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
    // Public because QueryConcreteSuite fills it right after creating the boss. It is a copy, so
    // later selection changes do not reach it.
    UIDList fItems;
};

class TextTarget : public CPMUnknown<ITextTarget> {
public:
    explicit TextTarget(IPMUnknown* boss) : CPMUnknown(boss) {}
    UIDRef GetStory() const override { return fStory; }
    int32_t GetStart() const override { return fStart; }
    int32_t GetLength() const override { return fLength; }
    UIDRef fStory;
    int32_t fStart = 0;
    int32_t fLength = 0;
};

class TableTarget : public CPMUnknown<ITableTarget> {
public:
    explicit TableTarget(IPMUnknown* boss) : CPMUnknown(boss) {}
    UIDRef GetTable() const override { return fTable; }
    void GetCells(int32_t& row, int32_t& column, int32_t& rows, int32_t& columns) const override
    {
        row = fCells[0];
        column = fCells[1];
        rows = fCells[2];
        columns = fCells[3];
    }
    UIDRef fTable;
    // Row, column, number of rows, number of columns, in the same order as
    // SelectionManager::fCells, since QueryConcreteSuite copies the array as a whole.
    int32_t fCells[4] = {0, 0, 0, 0};
};

// The selection extensions that plug-ins announce, each with a reference.
std::vector<InterfacePtr<ISelectionExtension>> SelectionExtensions()
{
    // The list is built anew on each call, so Watch() and ItemChanged() work with the providers
    // registered at that moment. Without a registry it is empty.
    std::vector<InterfacePtr<ISelectionExtension>> extensions;
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
    const int count = registry ? registry->GetServiceProviderCount(kSelectionExtensionService) : 0;
    for (int i = 0; i < count; ++i) {
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kSelectionExtensionService, i));
        InterfacePtr<ISelectionExtension> extension(provider, IID_ISELECTIONEXTENSION);
        // A provider of this service that lacks the extension interface is skipped, so callers
        // need no null test.
        if (extension) extensions.push_back(std::move(extension));
    }
    return extensions;
}

class SelectionManager : public CPMUnknown<ISelectionManager> {
public:
    // The watcher only stores the reference here, so handing out *this before the other members
    // are built does no harm.
    explicit SelectionManager(IPMUnknown* boss) : CPMUnknown(boss), fWatcher(*this) {}
    // The selection goes with the session, when no command changes items any more: nothing to detach from.
    ~SelectionManager() override = default;

    void SelectItems(const UIDList& items, bool addToSelection) override
    {
        // Deselect() would empty fItems as well and leave nothing to add to.
        ClearTextAndCells();
        // A UIDList belongs to one database, so adding items of another document starts a new list
        // instead of mixing the two.
        if (!addToSelection || items.GetDataBase() != fItems.GetDataBase()) fItems = UIDList(items.GetDataBase());
        // Drops what is not a page item and what is already selected: with 5 and 7 selected,
        // adding 7 and 9 gives 5, 7, 9.
        for (const UID uid : items)
            if (LayoutUtils::IsPageItem(UIDRef(items.GetDataBase(), uid)) && !fItems.Contains(uid)) fItems.Append(uid);
        // Must follow the change of fItems, because Followed() reads the stored selection.
        // Observers are told last, when the new subjects are already attached.
        Watch();
        TellSelectionChanged();
    }
    void DeselectAll() override
    {
        Deselect();
        TellSelectionChanged();
    }
    Kind GetSelectionKind() const override
    {
        // A deleted story or table counts as no selection: fItems is empty while either is set, so
        // the answer then falls through to kNothing.
        if (TextAlive()) return Kind::kText;
        if (TableAlive()) return Kind::kTable;
        return GetLayoutSelection().IsEmpty() ? Kind::kNothing : Kind::kLayout;
    }
    void SelectText(const UIDRef& story, int32_t start, int32_t length) override
    {
        // Clears items and cells without telling anyone, so observers hear one change, not two.
        Deselect();
        fStory = story;
        fStart = start;
        fLength = length;
        Watch();
        TellSelectionChanged();
    }
    bool GetTextSelection(UIDRef& story, int32_t& start, int32_t& length) const override
    {
        // On false the three output arguments keep the values the caller gave them.
        if (!TextAlive()) return false;
        story = fStory;
        start = fStart;
        length = fLength;
        return true;
    }
    void SelectCells(const UIDRef& table, int32_t row, int32_t column, int32_t rows, int32_t columns) override
    {
        Deselect();
        fTable = table;
        fCells[0] = row;
        fCells[1] = column;
        fCells[2] = rows;
        fCells[3] = columns;
        Watch();
        TellSelectionChanged();
    }
    bool GetTableSelection(UIDRef& table, int32_t& row, int32_t& column, int32_t& rows, int32_t& columns) const override
    {
        if (!TableAlive()) return false;
        table = fTable;
        row = fCells[0];
        column = fCells[1];
        rows = fCells[2];
        columns = fCells[3];
        return true;
    }
    UIDList GetLayoutSelection() const override
    {
        // The database is asked only while its document is open.
        if (!IsOpen(fItems.GetDataBase())) return UIDList();
        // fItems itself is not pruned. With 5, 7 and 9 selected and 7 deleted, the answer is 5 and
        // 9; should 7 become valid again, it is selected again.
        UIDList alive(fItems.GetDataBase());
        for (const UID uid : fItems)
            if (fItems.GetDataBase()->IsValidUID(uid)) alive.Append(uid);
        return alive;
    }
    // Creates a suite boss for the live selection, copies the selection into its target and asks
    // that same boss for the suite. The result is null when nothing live is selected, the boss
    // cannot be created or it lacks the suite.
    IPMUnknown* QueryConcreteSuite(InterfaceID suite) const override
    {
        if (TextAlive()) {
            auto target = CreateObject2<ITextTarget>(kTextSuiteBoss);
            if (!target) return nullptr;
            // The cast holds only because kTextSuiteInterfaces binds this interface to TextTarget.
            // Registering another implementation there would break it; the table and layout
            // branches depend on their tables likewise.
            auto* text = static_cast<TextTarget*>(target.get());
            text->fStory = fStory;
            text->fStart = fStart;
            text->fLength = fLength;
            return target->QueryInterface(suite);
        }
        if (TableAlive()) {
            auto target = CreateObject2<ITableTarget>(kTableSuiteBoss);
            if (!target) return nullptr;
            auto* cells = static_cast<TableTarget*>(target.get());
            cells->fTable = fTable;
            std::copy(std::begin(fCells), std::end(fCells), std::begin(cells->fCells));
            return target->QueryInterface(suite);
        }
        const UIDList selection = GetLayoutSelection();
        if (selection.IsEmpty()) return nullptr;
        auto target = CreateObject2<ILayoutTarget>(kLayoutSuiteBoss);
        if (!target) return nullptr;
        // Takes the filtered list, not fItems, so a suite starts without deleted items.
        static_cast<LayoutTarget*>(target.get())->fItems = selection;
        return target->QueryInterface(suite);
    }
    // Does not look at the selection at all: the integrator boss is created even when nothing is
    // selected, and no target is filled.
    IPMUnknown* QueryAbstractSuite(InterfaceID suite) const override { return CreateObject(kIntegratorSuiteBoss, suite); }

    void AttachSelectionObserver(IObserver* observer) override
    {
        // A second attach of the same observer is ignored, so it hears each change once and one
        // detach is enough. The pointer is stored without a reference, so the observer has to
        // detach before it is destroyed.
        if (observer && std::find(fObservers.begin(), fObservers.end(), observer) == fObservers.end())
            fObservers.push_back(observer);
    }
    void DetachSelectionObserver(IObserver* observer) override
    {
        // Detaching an observer that is not in the list changes nothing.
        fObservers.erase(std::remove(fObservers.begin(), fObservers.end(), observer), fObservers.end());
    }
    void AttachActiveSelectionObserver(IObserver* observer) override
    {
        if (observer && std::find(fActiveObservers.begin(), fActiveObservers.end(), observer) == fActiveObservers.end())
            fActiveObservers.push_back(observer);
    }
    void DetachActiveSelectionObserver(IObserver* observer) override
    {
        fActiveObservers.erase(std::remove(fActiveObservers.begin(), fActiveObservers.end(), observer),
                               fActiveObservers.end());
    }

private:
    void Deselect()
    {
        fItems = UIDList();
        ClearTextAndCells();
        // Works from fWatched, not from the selection fields, so it may run after they are
        // cleared.
        Unwatch();
    }
    // An observer may detach itself (or another) while it hears the change.
    void TellSelectionChanged()
    {
        // Looping over a copy keeps the iteration valid when the list changes. The lookup in the
        // live list skips an observer detached earlier in this round, and one attached meanwhile
        // waits for the next change.
        const std::vector<IObserver*> observers = fActiveObservers;
        for (IObserver* observer : observers)
            if (std::find(fActiveObservers.begin(), fActiveObservers.end(), observer) != fActiveObservers.end())
                observer->Update(kSelectionChangedMessage, nullptr, IID_ISELECTIONMANAGER, nullptr);
    }
    // Hears the selected items' subjects for the extensions' protocols. It is no boss: the selection attaches it
    // by hand and detaches it before it goes.
    class ItemWatcher final : public UnownedObserver {
    public:
        explicit ItemWatcher(SelectionManager& owner) : fOwner(owner) {}
        void Update(ClassID change, ISubject* subject, InterfaceID protocol, void* changedBy) override
        {
            fOwner.ItemChanged(change, subject, protocol, changedBy);
        }

    private:
        // The watcher is a member of this owner, so the reference cannot outlive it.
        SelectionManager& fOwner;
    };
    // One entry per item and protocol: two items and three protocols make six. Detaching needs the
    // same pairs that were attached.
    struct Watched {
        UIDRef item;
        // Holds no reference and serves only for comparing addresses in ItemChanged(). Unwatch()
        // queries the subject again through the item, since this pointer may be dead by then.
        ISubject* subject = nullptr;
        InterfaceID protocol;
    };

    // The objects a selection follows: the selected page items; a selected story or table and what the text
    // layer names for it.
    std::vector<UIDRef> Followed() const
    {
        std::vector<UIDRef> objects;
        // Stays without a database when neither text nor cells are live, which leads to the page
        // items below.
        const UIDRef selected = TextAlive() ? fStory : TableAlive() ? fTable : UIDRef();
        if (selected.GetDataBase()) {
            objects = gFollowedObjects ? gFollowedObjects(selected) : std::vector<UIDRef>{selected};
        } else {
            const UIDList items = GetLayoutSelection();
            for (const UID uid : items) objects.emplace_back(items.GetDataBase(), uid);
        }
        return objects;
    }
    // Follows the subjects of the selected page items (or story, or table) for every protocol an extension names.
    void Watch()
    {
        // Detaching first keeps a repeated call from attaching the watcher twice to the same
        // subject.
        Unwatch();
        const std::vector<UIDRef> objects = Followed();
        if (objects.empty()) return;
        // The union of what the extensions ask for. Several may name the same protocol, and
        // attaching once for each would report one change several times.
        std::vector<InterfaceID> protocols;
        for (const InterfacePtr<ISelectionExtension>& extension : SelectionExtensions())
            for (const InterfaceID protocol : extension->GetObservedProtocols())
                if (std::find(protocols.begin(), protocols.end(), protocol) == protocols.end()) protocols.push_back(protocol);
        for (const UIDRef& item : objects) {
            // The hook may list an object twice. All protocols of an item are added in one go, so
            // one existing entry means it is done.
            if (std::any_of(fWatched.begin(), fWatched.end(), [&](const Watched& w) { return w.item == item; })) continue;
            InterfacePtr<ISubject> subject(item, IID_ISUBJECT);
            // Objects without a subject are left out and cannot report changes.
            if (!subject) continue;
            for (const InterfaceID protocol : protocols) {
                subject->AttachObserver(&fWatcher, protocol);
                fWatched.push_back({item, subject.get(), protocol});
            }
        }
    }
    // Detaches from the subjects of items that are still there (a closed document took its items along).
    void Unwatch()
    {
        for (const Watched& watched : fWatched) {
            // The order of the tests matters: IsValidUID() may be called on the database only
            // after IsOpen() has found it among the open documents.
            if (!IsOpen(watched.item.GetDataBase()) || !watched.item.GetDataBase()->IsValidUID(watched.item.GetUID()))
                continue;
            InterfacePtr<ISubject> subject(watched.item, IID_ISUBJECT);
            if (subject) subject->DetachObserver(&fWatcher, watched.protocol);
        }
        // Skipped entries are dropped as well, because their items are gone and there is nothing
        // left to detach from.
        fWatched.clear();
    }
    // A selected item's data changed: the extensions say which suites it concerns, the observers hear of them.
    // For these protocols the host's commands pass themselves as changedBy.
    void ItemChanged(ClassID message, ISubject* subject, InterfaceID protocol, void* changedBy)
    {
        const Kind kind = GetSelectionKind();
        const UIDRef selected = kind == Kind::kText ? fStory : kind == Kind::kTable ? fTable : UIDRef();
        // For text or cells the extensions get a list holding just the story or table, even if the
        // hook made the watcher follow further objects. Which object changed is told by
        // change.item.
        const UIDList selection = selected.GetDataBase() ? UIDList(selected) : GetLayoutSelection();
        if (selection.IsEmpty()) return;
        SelectionChange change{UIDRef(), message, protocol, static_cast<ICommand*>(changedBy), kind};
        // Finds the item by its subject's address. Several entries can match, one per protocol,
        // but they name the same item. Without a match change.item stays empty.
        for (const Watched& watched : fWatched)
            if (watched.subject == subject) change.item = watched.item;
        // One list passes through the extensions in turn, each adding to what the earlier ones
        // found. If it stays empty, no observer is called.
        std::vector<InterfaceID> changedSuites;
        for (const InterfacePtr<ISelectionExtension>& extension : SelectionExtensions())
            extension->SelectionAttributeChanged(changedSuites, selection, change);
        if (changedSuites.empty()) return;
        // An observer may detach itself while it hears the change.
        const std::vector<IObserver*> observers = fObservers;
        // Observers receive a pointer to the local list, valid only during Update(), so one that
        // needs the suites later has to copy them.
        for (IObserver* observer : observers)
            if (std::find(fObservers.begin(), fObservers.end(), observer) != fObservers.end())
                observer->Update(kSelectionAttributeChangedMessage, nullptr, IID_ISELECTIONMANAGER, &changedSuites);
    }

    // The story or table is asked only while its document is open.
    static bool Alive(const UIDRef& object)
    {
        return IsOpen(object.GetDataBase()) && object.GetDataBase()->IsValidUID(object.GetUID());
    }
    // A reference without a database stands for no text selection, and TableAlive() treats cells
    // the same way.
    bool TextAlive() const { return fStory.GetDataBase() && Alive(fStory); }
    bool TableAlive() const { return fTable.GetDataBase() && Alive(fTable); }
    void ClearTextAndCells()
    {
        // The range and cell numbers keep their old values. They are read only after TextAlive()
        // or TableAlive() has succeeded, and so after a new selection has overwritten them.
        fStory = UIDRef();
        fTable = UIDRef();
    }

    ItemWatcher fWatcher;
    std::vector<Watched> fWatched;
    // Told which suites are concerned when a watched object's data changes.
    std::vector<IObserver*> fObservers;
    // Told when the selection itself is replaced, extended or cleared.
    std::vector<IObserver*> fActiveObservers;
    // May still hold deleted items or the database of a closed document, so read it through
    // GetLayoutSelection().
    UIDList fItems;
    UIDRef fStory;
    int32_t fStart = 0;
    int32_t fLength = 0;
    UIDRef fTable;
    int32_t fCells[4] = {0, 0, 0, 0};
};

constexpr InterfaceEntry kSelectionManagerAddIns[] = {{IID_ISELECTIONMANAGER, kSelectionManagerImpl}};
constexpr InterfaceEntry kLayoutSuiteInterfaces[] = {{IID_ILAYOUTTARGET, kLayoutTargetImpl}};
constexpr InterfaceEntry kTextSuiteInterfaces[] = {{IID_ITEXTTARGET, kTextTargetImpl}};
constexpr InterfaceEntry kTableSuiteInterfaces[] = {{IID_ITABLETARGET, kTableTargetImpl}};

}  // namespace

// Takes effect at the next selecting call; objects already watched stay as they are. Null brings
// back the default.
void SetSelectionFollowedObjects(SelectionFollowedObjects objects) { gFollowedObjects = objects; }

void AddChangedSuite(std::vector<InterfaceID>& changedSuites, InterfaceID suite)
{
    // Needs a list already sorted by ID and keeps it sorted and free of duplicates. Adding 5 to 3,
    // 7 finds the place before 7 and gives 3, 5, 7; adding 5 again changes nothing.
    const auto at = std::lower_bound(changedSuites.begin(), changedSuites.end(), suite,
                                     [](InterfaceID a, InterfaceID b) { return a.Get() < b.Get(); });
    if (at == changedSuites.end() || *at != suite) changedSuites.insert(at, suite);
}

void RegisterSelectionImplementations(ObjectModel& model)
{
    // Each target implementation goes with the suite boss that carries it, and QueryConcreteSuite
    // relies on these pairs.
    RegisterHostImplementation<SelectionManager>(model, kSelectionManagerImpl);
    RegisterHostImplementation<LayoutTarget>(model, kLayoutTargetImpl);
    model.AddClass(kHostPluginID, kLayoutSuiteBoss, ClassID(), kLayoutSuiteInterfaces);
    RegisterHostImplementation<TextTarget>(model, kTextTargetImpl);
    RegisterHostImplementation<TableTarget>(model, kTableTargetImpl);
    model.AddClass(kHostPluginID, kTextSuiteBoss, ClassID(), kTextSuiteInterfaces);
    model.AddClass(kHostPluginID, kTableSuiteBoss, ClassID(), kTableSuiteInterfaces);
    // Registered with no interfaces of its own here.
    model.AddClass(kHostPluginID, kIntegratorSuiteBoss, ClassID(), {});
    // As an add-in of the session boss, the manager is reached through the session.
    model.AddAddIn(kHostPluginID, kSessionBoss, kSelectionManagerAddIns);
}
