// The host's database of one document (see IDataBase). Objects are kept made, in a table by UID; the table is
// paged, so that a document's UIDs may be sparse without costing memory for the gaps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <set>
#include <vector>

#include "host/doc/ChangeJournal.h"
#include "host/doc/IDataBase.h"
#include "host/om/HostIDs.h"

class ObjectModel;
class Database;

// Which objects of some classes were made, changed or deleted since its owner last took them, so that an index
// derived from those objects is brought up to date object by object instead of being made again from the whole
// database. A follower made by Database::FollowChanges starts by asking for everything (the owner reads the whole
// database once); it asks for everything again when the database changed in ways it does not follow object by
// object (objects read from a file or taken over, a change undone or redone) or when more objects changed than it
// keeps (then reading everything costs no more than following them).
class ChangeFollower {
public:
    ~ChangeFollower();
    ChangeFollower(const ChangeFollower&) = delete;
    ChangeFollower& operator=(const ChangeFollower&) = delete;

    struct Changes {
        bool everything = false;  // read every object of the classes; uids is empty then
        std::vector<UID> uids;    // ascending, each once; an object no longer in the database was deleted
    };
    // What changed since the last take (or since the follower was made), and starts over.
    Changes Take();
    // Whether it still follows that database: false once the database went (a database made later at the same
    // address is another one).
    bool Follows(const IDataBase* db) const;

    // More changed objects than this are not kept: the owner reads everything instead.
    static constexpr size_t kMaxKept = size_t(1) << 16;

private:
    friend class Database;
    ChangeFollower(Database* db, std::vector<uint32_t> classes) : fDatabase(db), fClasses(std::move(classes)) {}
    bool FollowsClass(uint32_t classID) const
    {
        for (const uint32_t followed : fClasses)
            if (followed == classID) return true;
        return false;
    }
    void Note(UID uid);
    void NoteEverything()
    {
        fEverything = true;
        std::vector<UID>().swap(fChanged);
    }

    Database* fDatabase;
    std::vector<uint32_t> fClasses;
    bool fEverything = true;
    std::vector<UID> fChanged;
};

class Database final : public IDataBase {
public:
    // UIDs lie below this bound, so that a damaged file cannot make the table large.
    static constexpr UID kMaxUID = (UID(1) << 26) - 1;

    // The database records into the journal's open step while there is one (null: never; documents being
    // built or read have none until they are complete).
    explicit Database(ObjectModel& model, ChangeJournal* journal = nullptr);
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    UID GetRootUID() const override { return fRoot; }
    bool IsValidUID(UID uid) const override { return Find(uid) != nullptr; }
    ClassID GetClass(UID uid) const override;
    IPMUnknown* Instantiate(UID uid, InterfaceID interfaceID) const override;
    UID NewUID(ClassID classID) override;
    bool DeleteUID(UID uid) override;
    int32_t CountUIDs() const override { return fCount; }
    std::vector<UID> GetUIDs() const override;
    std::vector<UID> GetUIDsOfClass(ClassID classID) const override;
    void BeginTransaction() override;
    void EndTransaction() override;
    void AbortTransaction() override;
    int32_t GetTransactionDepth() const override { return fTransactionDepth; }
    bool IsModified() const override { return fModified; }
    void SetModified(bool modified) override { fModified = modified; }
    uint64_t GetChangeCount() const override { return fChangeCount; }
    void PreDirty(UID uid, ImplementationID implementationID) override;
    // Before a change that the implementation records as an edit of its own (JournalEdit): what PreDirty does
    // for the followers and the modified mark, and the step that wants the edit (JournalStep::RecordEdit), or
    // null when none does: then nothing is recorded.
    JournalStep* PreDirtyEdit(UID uid, ImplementationID implementationID);

    // ---- The host's side.
    ObjectModel& GetObjectModel() const { return fModel; }
    void SetJournal(ChangeJournal* journal) { fJournal = journal; }
    void SetRootUID(UID uid) { fRoot = uid; }
    UID GetNextUID() const { return fNextUID; }
    // Raises the next UID to give (never lowers it).
    void SetNextUID(UID uid);
    // The host's own list of objects of the database (see HostUIDList.h); not kept in the file.
    const std::vector<UID>& GetHostUIDList() const { return fHostUIDList; }
    void SetHostUIDList(std::vector<UID> uids) { fHostUIDList = std::move(uids); }

    // A new boss of a persistent class, not yet in the database, with one reference for the caller. With
    // partsRoom, its block holds that many bytes for the parts about to be made (ObjectModel::CreateObject).
    IPMUnknown* MakeObject(ClassID classID) const;
    IPMUnknown* MakeObject(ClassID classID, size_t partsRoom) const;
    // Puts an object read from a file under its UID; takes over the caller's reference. False (reference
    // released) when the UID is invalid, too large or taken.
    bool InsertLoaded(UID uid, ClassID classID, IPMUnknown* boss);
    // The object's boss without a reference added; nullptr when there is none.
    IPMUnknown* GetObject(UID uid) const;
    // The object of an implementation of the object (made when make is set); nullptr when none.
    IPMUnknown* ImplementationObject(UID uid, ImplementationID implementationID, bool make = true) const;
    // The persistent implementations of the class, each once.
    const std::vector<ImplementationID>& PersistentImplementations(ClassID classID) const;

    // Data of implementations that no loaded plug-in registers: kept from the file to be written back.
    struct OpaqueData {
        ImplementationID implementationID;
        std::vector<uint8_t> bytes;
    };
    const std::vector<OpaqueData>* GetOpaqueData(UID uid) const;
    void SetOpaqueData(UID uid, std::vector<OpaqueData> data);
    // The plug-in data of the object, ordered by implementation: the bytes of each plug-in implementation that
    // was made and holds other data than a new one does (data nobody set stays out, so that undoing a change
    // leaves the object as it was), and the kept data of implementations that no plug-in registers.
    std::vector<OpaqueData> GetPluginData(UID uid) const;

    // The journal's operations: an object back under its UID (a reference is added), or out of the table
    // without being recorded (its reference is released).
    void Reinstate(UID uid, ClassID classID, IPMUnknown* boss);
    void Withdraw(UID uid);
    // Counts a change and marks the document modified.
    void NoteChange()
    {
        ++fChangeCount;
        fModified = true;
    }
    // A count that grows whenever pages or spreads may have come, gone or changed order in a way the page list
    // does not follow edit by edit (pages and spreads deleted or read, the master spread list changed, any undo
    // or redo): what the page list compares, so that it is not read again for every change of a page item.
    uint64_t GetPageStructureCount() const { return fPageStructureCount; }
    void NotePageStructureChange() { ++fPageStructureCount; }
    // The edits the page list follows without reading every spread again: the first index of the spread list
    // where spreads were inserted or removed, and the spreads whose pages' layer gained or lost pages (or whose
    // layers changed). The page list takes them when asked; it reads again only the spreads from the first one
    // edited. Past a number of edited spreads the edits count as a change of the structure instead.
    struct PageEdits {
        size_t firstListIndex = SIZE_MAX;
        std::vector<UID> spreads;
    };
    void NoteSpreadListEdit(int32_t index);
    void NoteSpreadPagesEdit(UID spread);
    bool HasPageEdits() const { return fPageEdits.firstListIndex != SIZE_MAX || !fPageEdits.spreads.empty(); }
    PageEdits TakePageEdits() { return std::exchange(fPageEdits, {}); }
    // What commands did to page-item trees, kept from the edits a command makes (outside commands nothing is
    // kept) until the command processor tells the document's observers, once the command is done.
    enum HierarchyChange : uint32_t { kItemsCreated = 1, kItemsInserted = 2, kItemsRemoved = 4 };
    void NoteHierarchyChange(UID item, HierarchyChange change);
    uint32_t TakeHierarchyChanges() { return std::exchange(fHierarchyChanges, 0u); }
    // Whether objects of the class are page items (the class serves IPageItemVisibility).
    bool IsPageItemClass(ClassID classID) const;

    // One slot for what an area above derives from the database's objects and keeps with it, so that the index
    // goes when the database goes (the text area keeps there which story shows each frame, where each item is
    // anchored, which path runs each story and which cell each cell story is). The index follows the objects it
    // was made from through a ChangeFollower.
    struct DerivedIndex {
        virtual ~DerivedIndex() = default;
    };
    DerivedIndex* GetDerivedIndex() const { return fDerivedIndex.get(); }
    DerivedIndex& SetDerivedIndex(std::unique_ptr<DerivedIndex> index) const
    {
        fDerivedIndex = std::move(index);
        return *fDerivedIndex;
    }

    // The items that override the master item (see IMasterOverride), so that deleting master items does not
    // look at every object of the document. Made from every object when first asked, and again after objects
    // were read or taken over or a change undone or redone; in between, the master-override data notes each
    // item whose master item is set (NoteMasterItem). The list may also name items that are gone or override
    // something else by now: callers check each.
    std::vector<UID> GetOverridingItems(UID masterItem) const;
    void NoteMasterItem(UID item, UID masterItem);
    void ForgetOverridingItems()
    {
        fOverridesIndexed = false;
        fOverrides.clear();
    }

    // A follower of the objects of the classes (see ChangeFollower), for as long as the caller keeps it.
    std::unique_ptr<ChangeFollower> FollowChanges(std::vector<ClassID> classes);
    // The object's data changed without PreDirty (copied into it, read from a stream): its followers are told.
    void NoteObjectChanged(UID uid)
    {
        if (const Entry* entry = fFollowers.empty() ? nullptr : Find(uid)) NoteFollowed(uid, entry->classID);
    }
    // Every follower reads everything again.
    void NoteEverythingChanged()
    {
        for (ChangeFollower* follower : fFollowers) follower->NoteEverything();
    }

    // Takes every object of the other database (which is left empty), and its next UID, root and opaque data;
    // the objects now answer this database. The objects held before are released.
    void TakeContents(Database& other);

private:
    // The boss of a new object's IPMPersist part, the part's reference handed over to it.
    static IPMUnknown* BossOf(IPMUnknown* persist);
    struct Entry {
        IPMUnknown* boss = nullptr;
        ClassID classID;
    };
    static constexpr size_t kPageBits = 12;
    static constexpr size_t kPageSize = size_t(1) << kPageBits;
    using Page = std::array<Entry, kPageSize>;

    const Entry* Find(UID uid) const;
    // An object made (made) or deleted or read. A new page or spread is in no spread yet: it changes the page
    // list when it is added to one, which notes the edit.
    void NoteLife(ClassID classID, bool made)
    {
        if (!made && (classID == kPageBoss || classID == kSpreadBoss || classID == kMasterPagesBoss)) ++fPageStructureCount;
    }
    Entry* Slot(UID uid);  // made when missing
    // The index of the objects by class: an object is entered when it comes into the database and taken out when
    // it leaves. Objects read from a file are not entered one by one: the index is made from the table when it is
    // first asked for after them.
    void Index(UID uid, ClassID classID)
    {
        if (!fByClassStale) fByClass[classID.Get()].insert(uid);
    }
    void Unindex(UID uid, ClassID classID)
    {
        if (fByClassStale) return;
        const auto found = fByClass.find(classID.Get());
        if (found != fByClass.end()) found->second.erase(uid);
    }
    void IndexAgain() const;
    JournalStep* ActiveStep() const;
    void NoteFollowed(UID uid, ClassID classID)
    {
        for (ChangeFollower* follower : fFollowers)
            if (follower->FollowsClass(classID.Get())) follower->Note(uid);
    }
    friend class ChangeFollower;
    void ReleaseAll();
    void AttachObject(IPMUnknown* boss, UID uid);

    ObjectModel& fModel;
    ChangeJournal* fJournal;
    std::vector<std::unique_ptr<Page>> fPages;
    mutable std::unordered_map<uint32_t, std::set<UID>> fByClass;
    mutable bool fByClassStale = false;  // objects came that fByClass does not hold yet
    int32_t fCount = 0;
    UID fRoot = kInvalidUID;
    UID fNextUID = 1;
    bool fModified = false;
    uint64_t fChangeCount = 0;
    uint64_t fPageStructureCount = 0;
    PageEdits fPageEdits;
    mutable bool fOverridesIndexed = false;
    mutable std::unordered_map<UID, std::vector<UID>> fOverrides;  // master item -> items overriding it
    uint32_t fHierarchyChanges = 0;
    mutable std::unordered_map<uint32_t, bool> fPageItemClasses;
    mutable std::unique_ptr<DerivedIndex> fDerivedIndex;
    int32_t fTransactionDepth = 0;
    std::unique_ptr<JournalStep> fTransactionStep;
    std::unordered_map<UID, std::vector<OpaqueData>> fOpaque;
    std::vector<UID> fHostUIDList;
    std::vector<ChangeFollower*> fFollowers;
    mutable std::unordered_map<ClassID, std::vector<ImplementationID>> fPersistentByClass;
    // The bytes of a new implementation object, by class and implementation.
    const std::vector<uint8_t>& DefaultBytes(ClassID classID, ImplementationID implementationID) const;
    mutable std::unordered_map<uint64_t, std::vector<uint8_t>> fDefaultBytes;
};
