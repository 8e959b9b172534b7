/*
 * Holds the objects of a document in pages of slots indexed by UID, makes and deletes them, and
 * tells the interested parties what changed. A UID leads through Find to a slot, and the slot owns
 * one reference to the object's boss; the boss leads back through its IPMPersist, which is
 * attached to the database and UID. Edits come in through PreDirty or PreDirtyEdit, which note
 * followers and change counts and then turn to the active step, either the journal's or a
 * transaction's own. The class index, the overriding items and the default bytes are caches,
 * filled when first needed. An object must be in its slot before it is noted or recorded, because
 * those calls look it up by UID.
 */
#include "host/doc/Database.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "host/base/MemoryStream.h"

#include "host/doc/ErrorUtils.h"
#include "host/doc/IMasterOverride.h"
#include "host/doc/IPMPersist.h"
#include "host/doc/PersistentImpl.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"

namespace {

// The part of a boss that knows where the boss lives. It starts detached, with no database and no
// UID; Attach sets both together, and Attach with null detaches again. While detached, PreDirty
// does nothing. AttachObject and ReleaseAll cast whatever serves IID_IPMPERSIST to this class
// without a check, so a class that serves the interface must do it with this implementation.
class PMPersistImpl : public CPMUnknown<IPMPersist> {
public:
    explicit PMPersistImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
    UID GetUID() const override { return fUID; }
    IDataBase* GetDataBase() const override { return fDB; }
    void PreDirty(ImplementationID implementationID) override
    {
        if (fDB) fDB->PreDirty(fUID, implementationID);
    }
    void Attach(Database* db, UID uid)
    {
        fDB = db;
        fUID = uid;
    }

private:
    Database* fDB = nullptr;
    UID fUID = kInvalidUID;
};

constexpr UID kNoUID = kInvalidUID;

}  // namespace

void RegisterPersistImplementation(ObjectModel& model)
{
    RegisterHostImplementation<PMPersistImpl>(model, kPMPersistImpl);
}

// ---- Free functions of IDataBase.h

UIDRef GetUIDRef(const IPMUnknown* objectOfDocument)
{
    // An object that serves no IPMPersist gives a null UIDRef, and so a null database and an
    // invalid UID from the two functions below.
    InterfacePtr<IPMPersist> persist(objectOfDocument, IID_IPMPERSIST);
    return persist ? UIDRef(persist->GetDataBase(), persist->GetUID()) : UIDRef();
}

IDataBase* GetDataBase(const IPMUnknown* objectOfDocument) { return GetUIDRef(objectOfDocument).GetDataBase(); }
UID GetUID(const IPMUnknown* objectOfDocument) { return GetUIDRef(objectOfDocument).GetUID(); }

// ---- UIDRef and UIDList

const UIDRef UIDRef::gNull;

bool UIDRef::ExistsInDB() const { return fDB && fDB->IsValidUID(fUID); }

IPMUnknown* UIDRef::Instantiate(InterfaceID interfaceID) const
{
    return fDB ? fDB->Instantiate(fUID, interfaceID) : nullptr;
}

// Keeps the first occurrence of each UID and the order of the list: 5, 3, 5, 2 becomes 5, 3, 2.
void UIDList::RemoveDuplicates()
{
    std::vector<UID> kept;
    kept.reserve(fUIDs.size());
    std::unordered_map<UID, bool> seen;
    for (UID uid : fUIDs)
        if (seen.emplace(uid, true).second) kept.push_back(uid);
    fUIDs = std::move(kept);
}

// ---- Database

namespace {

// Each database counts its changes from a start of its own, so that no two databases of the session share a
// change count and a cache keyed by database and count never takes a new document for one that was closed.
std::atomic<uint64_t> gDatabasesMade{0};

// The first database starts at 1 << 32 and the second at 2 << 32, so their counts stay apart as
// long as one database counts fewer than 2^32 changes.
uint64_t NewChangeCountStart() { return (gDatabasesMade.fetch_add(1) + 1) << 32; }

}  // namespace

Database::Database(ObjectModel& model, ChangeJournal* journal)
    : fModel(model), fJournal(journal), fChangeCount(NewChangeCountStart())
{
}

Database::~Database()
{
    // Followers that outlive the database no longer follow it (nor leave its list when they go).
    for (ChangeFollower* follower : fFollowers) follower->fDatabase = nullptr;
    // The list is emptied before ReleaseAll, which notes a change of everything and must find no
    // follower to tell.
    fFollowers.clear();
    ReleaseAll();
}

// ---- ChangeFollower

ChangeFollower::~ChangeFollower()
{
    // A null fDatabase means the database went first, so there is no list left to leave.
    if (fDatabase) std::erase(fDatabase->fFollowers, this);
}

bool ChangeFollower::Follows(const IDataBase* db) const { return db != nullptr && fDatabase == db; }

void ChangeFollower::Note(UID uid)
{
    // An object edited many times in a row is kept once.
    if (fEverything || (!fChanged.empty() && fChanged.back() == uid)) return;
    // A full list gives way to one note that everything changed, which bounds the memory of a
    // follower that is rarely read.
    if (fChanged.size() >= kMaxKept) {
        NoteEverything();
        return;
    }
    fChanged.push_back(uid);
}

// Hands over what was gathered and starts afresh, so a second call straight after returns nothing
// changed. Note drops only immediate repeats, so 7, 3, 7 is still held as three entries; sorting
// and removing duplicates here returns 3, 7.
ChangeFollower::Changes ChangeFollower::Take()
{
    Changes changes;
    changes.everything = std::exchange(fEverything, false);
    changes.uids = std::exchange(fChanged, {});
    std::sort(changes.uids.begin(), changes.uids.end());
    changes.uids.erase(std::unique(changes.uids.begin(), changes.uids.end()), changes.uids.end());
    return changes;
}

// The caller owns the follower, while the database keeps a plain pointer to it. Whichever goes
// first unhooks itself from the other.
std::unique_ptr<ChangeFollower> Database::FollowChanges(std::vector<ClassID> classes)
{
    std::vector<uint32_t> numbers;
    for (const ClassID classID : classes) numbers.push_back(classID.Get());
    std::unique_ptr<ChangeFollower> follower(new ChangeFollower(this, std::move(numbers)));
    fFollowers.push_back(follower.get());
    return follower;
}

void Database::ReleaseAll()
{
    // Objects go in UID order; they refer to each other by UID only, so none keeps another alive.
    for (auto& page : fPages) {
        if (!page) continue;
        for (Entry& entry : *page) {
            if (!entry.boss) continue;
            // The slot is emptied before the boss is released, so a lookup made while the boss
            // goes away no longer finds it.
            IPMUnknown* boss = std::exchange(entry.boss, nullptr);
            InterfacePtr<IPMPersist> persist(boss, IID_IPMPERSIST);
            // Someone else may still hold the boss. Detaching it keeps its later PreDirty calls
            // from reaching a database that no longer holds it.
            if (persist) static_cast<PMPersistImpl*>(persist.get())->Attach(nullptr, kNoUID);
            // This reference is given up first so that the slot's own reference is the last one
            // the database holds.
            persist.reset();
            boss->Release();
        }
    }
    fPages.clear();
    fByClass.clear();
    fByClassStale = false;
    fCount = 0;
    NoteEverythingChanged();
}

// The high bits of the UID choose the page and the low bits the slot in it; with 8 page bits, UID
// 259 would be slot 3 of page 1. Returns null for the invalid UID, for a page never made and for a
// slot without a boss, so callers may use entry->boss unchecked.
const Database::Entry* Database::Find(UID uid) const
{
    const size_t page = uid >> kPageBits;
    if (uid == kInvalidUID || page >= fPages.size() || !fPages[page]) return nullptr;
    const Entry& entry = (*fPages[page])[uid & (kPageSize - 1)];
    return entry.boss ? &entry : nullptr;
}

// Makes the page if needed and returns the slot whether or not it is occupied. The UID is not
// checked here, and a large one grows the page table up to its page, so callers check it first.
// Growing the table moves only the pointers to pages, so slots keep their address.
Database::Entry* Database::Slot(UID uid)
{
    const size_t page = uid >> kPageBits;
    if (page >= fPages.size()) fPages.resize(page + 1);
    if (!fPages[page]) fPages[page] = std::make_unique<Page>();
    return &(*fPages[page])[uid & (kPageSize - 1)];
}

ClassID Database::GetClass(UID uid) const
{
    const Entry* entry = Find(uid);
    return entry ? entry->classID : ClassID();
}

IPMUnknown* Database::Instantiate(UID uid, InterfaceID interfaceID) const
{
    const Entry* entry = Find(uid);
    return entry ? entry->boss->QueryInterface(interfaceID) : nullptr;
}

// Lends the slot's pointer without adding a reference, unlike Instantiate, which goes through
// QueryInterface.
IPMUnknown* Database::GetObject(UID uid) const
{
    const Entry* entry = Find(uid);
    return entry ? entry->boss : nullptr;
}

IPMUnknown* Database::MakeObject(ClassID classID) const
{
    // Asking the model first avoids making a boss for a class that could not be attached to a UID.
    if (!fModel.FindImplementation(classID, IID_IPMPERSIST)) return nullptr;
    return BossOf(fModel.CreateObject(classID, IID_IPMPERSIST));
}

IPMUnknown* Database::MakeObject(ClassID classID, size_t partsRoom) const
{
    // A class that serves no IPMPersist answers nothing here too, after a boss made and gone at once.
    return BossOf(fModel.CreateObject(classID, IID_IPMPERSIST, partsRoom));
}

// Trades a reference to the persist interface for one to the boss. The boss is asked for before
// persist is released, since that may be the only reference keeping the object alive. The caller
// owns the result.
IPMUnknown* Database::BossOf(IPMUnknown* persist)
{
    if (!persist) return nullptr;
    IPMUnknown* boss = persist->QueryInterface(IID_IUNKNOWN);
    persist->Release();
    return boss;
}

void Database::AttachObject(IPMUnknown* boss, UID uid)
{
    InterfacePtr<IPMPersist> persist(boss, IID_IPMPERSIST);
    if (persist) static_cast<PMPersistImpl*>(persist.get())->Attach(this, uid);
}

UID Database::NewUID(ClassID classID)
{
    if (fNextUID > kMaxUID) return kInvalidUID;
    IPMUnknown* boss = MakeObject(classID);
    if (!boss) return kInvalidUID;
    // The number is taken only once the object exists, so a class that can't be made uses up no
    // UID. The slot takes over the reference that MakeObject returned.
    const UID uid = fNextUID++;
    Entry* slot = Slot(uid);
    slot->boss = boss;
    slot->classID = classID;
    ++fCount;
    Index(uid, classID);
    AttachObject(boss, uid);
    NoteLife(classID, true);
    NoteFollowed(uid, classID);
    // Reads the class back through the slot, so this must come after the slot is filled.
    NoteHierarchyChange(uid, kItemsCreated);
    if (JournalStep* step = ActiveStep()) step->RecordNew(*this, uid, classID, boss);
    NoteChange();
    return uid;
}

// Gathers the kinds of change as bits, and only while a step is active; changes made outside any
// step leave no mark.
void Database::NoteHierarchyChange(UID item, HierarchyChange change)
{
    if (ActiveStep() && IsPageItemClass(GetClass(item))) fHierarchyChanges |= change;
}

// The model is asked once for each class and the answer kept, as this runs for every object
// created within a step.
bool Database::IsPageItemClass(ClassID classID) const
{
    const auto found = fPageItemClasses.find(classID.Get());
    if (found != fPageItemClasses.end()) return found->second;
    const bool pageItem = fModel.FindImplementation(classID, IID_IPAGEITEMVISIBILITY).has_value();
    fPageItemClasses.emplace(classID.Get(), pageItem);
    return pageItem;
}

bool Database::DeleteUID(UID uid)
{
    const Entry* found = Find(uid);
    // The root object is never deleted this way.
    if (!found || uid == fRoot) return false;
    Entry* slot = Slot(uid);
    // Only the boss leaves the slot; classID stays behind and is still read by the calls below.
    IPMUnknown* boss = std::exchange(slot->boss, nullptr);
    --fCount;
    Unindex(uid, slot->classID);
    NoteLife(slot->classID, false);
    NoteFollowed(uid, slot->classID);
    if (JournalStep* step = ActiveStep()) step->RecordDelete(*this, uid, slot->classID, boss);
    NoteChange();
    // Released last, so that the step receives a living object and can take hold of it before the
    // slot's reference goes.
    boss->Release();
    return true;
}

// Returns a copy in ascending order, so the caller may create or delete objects while going
// through it.
std::vector<UID> Database::GetUIDsOfClass(ClassID classID) const
{
    if (fByClassStale) IndexAgain();
    const auto found = fByClass.find(classID.Get());
    if (found == fByClass.end()) return {};
    return std::vector<UID>(found->second.begin(), found->second.end());
}

void Database::IndexAgain() const
{
    fByClass.clear();
    for (size_t page = 0; page < fPages.size(); ++page) {
        if (!fPages[page]) continue;
        for (size_t i = 0; i < kPageSize; ++i) {
            const Entry& entry = (*fPages[page])[i];
            if (!entry.boss) continue;
            std::set<UID>& uids = fByClass[entry.classID.Get()];
            // Rebuilds the UID from page and slot, the reverse of Find. Pages and slots are walked
            // upwards, so each UID belongs at the end of its set and the hint saves a search.
            uids.emplace_hint(uids.end(), static_cast<UID>((page << kPageBits) | i));  // in ascending order
        }
    }
    fByClassStale = false;
}

std::vector<UID> Database::GetUIDs() const
{
    std::vector<UID> uids;
    uids.reserve(static_cast<size_t>(fCount));
    for (size_t page = 0; page < fPages.size(); ++page) {
        if (!fPages[page]) continue;
        for (size_t i = 0; i < kPageSize; ++i)
            if ((*fPages[page])[i].boss) uids.push_back(static_cast<UID>((page << kPageBits) | i));
    }
    return uids;
}

// The journal's current step goes before the transaction's own. Null means that changes are made
// without being recorded.
JournalStep* Database::ActiveStep() const
{
    if (fJournal && fJournal->CurrentStep()) return fJournal->CurrentStep();
    return fTransactionStep.get();
}

// Transactions nest by depth, and only the outermost opens a step. It opens none while the journal
// has a current step, because that one already records the changes.
void Database::BeginTransaction()
{
    if (fTransactionDepth++ == 0 && !(fJournal && fJournal->CurrentStep()))
        fTransactionStep = std::make_unique<JournalStep>();
}

// Only the call that brings the depth to zero drops the step, which keeps the changes made. A call
// without an open transaction is ignored.
void Database::EndTransaction()
{
    if (fTransactionDepth == 0) return;
    if (--fTransactionDepth == 0) fTransactionStep.reset();
}

void Database::AbortTransaction()
{
    if (fTransactionDepth == 0) return;
    // An abort ends all nested levels at once, so the EndTransaction calls still to come from
    // outer levels find depth zero and do nothing.
    fTransactionDepth = 0;
    // The step is moved out of the member before Undo, so ActiveStep no longer offers it and
    // undoing isn't recorded into the step being undone.
    if (auto step = std::move(fTransactionStep)) {
        step->Undo();
    } else {
        // Inside a command operation the operation's journal holds the changes: the operation is rolled back.
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
    }
}

void Database::PreDirty(UID uid, ImplementationID implementationID)
{
    const Entry* entry = Find(uid);
    if (!entry) return;
    NoteFollowed(uid, entry->classID);
    NoteChange();
    // The spread list notes where it changed itself (NoteSpreadListEdit).
    if (implementationID == kMasterSpreadListImpl) ++fPageStructureCount;
    if (JournalStep* step = ActiveStep()) step->RecordChange(*this, uid, implementationID);
}

// The variant for callers that record a small edit themselves. A step comes back only if it wants
// this edit; null means there is nothing to record, be it for an unknown UID, no active step or a
// step that declines. Followers and the change count are noted in any case where the UID is known.
JournalStep* Database::PreDirtyEdit(UID uid, ImplementationID implementationID)
{
    const Entry* entry = Find(uid);
    if (!entry) return nullptr;
    NoteFollowed(uid, entry->classID);
    NoteChange();
    JournalStep* step = ActiveStep();
    return step && step->WantsEdit(*this, uid, implementationID) ? step : nullptr;
}

// Keeps the lowest index touched: edits at 5, 3 and 7 leave 3. A negative index counts as 0, the
// start of the list.
void Database::NoteSpreadListEdit(int32_t index)
{
    fPageEdits.firstListIndex = std::min(fPageEdits.firstListIndex, static_cast<size_t>(std::max(index, 0)));
}

void Database::NoteSpreadPagesEdit(UID spread)
{
    // Edits of one spread come in runs (a spread made page by page): each spread is kept once a run.
    constexpr size_t kMaxEditedSpreads = 256;
    std::vector<UID>& spreads = fPageEdits.spreads;
    if (spread == kInvalidUID || (!spreads.empty() && spreads.back() == spread)) return;
    if (spreads.size() < kMaxEditedSpreads) {
        spreads.push_back(spread);
        return;
    }
    // Too many to follow one by one: the page list reads every spread again.
    fPageEdits = {};
    // Reached by the 257th entry. The gathered edits are dropped, and the raised count stands for
    // them.
    ++fPageStructureCount;
}

// The first call goes through every object and groups those with a master item by that item; later
// calls only look up. Items with no overriding items give an empty list.
std::vector<UID> Database::GetOverridingItems(UID masterItem) const
{
    if (!fOverridesIndexed) {
        fOverrides.clear();
        for (const UID uid : GetUIDs()) {
            InterfacePtr<IMasterOverride> overrideData(const_cast<Database*>(this), uid, IID_IMASTEROVERRIDE);
            if (overrideData && overrideData->GetMasterItemUID() != kInvalidUID) fOverrides[overrideData->GetMasterItemUID()].push_back(uid);
        }
        fOverridesIndexed = true;
    }
    const auto found = fOverrides.find(masterItem);
    return found == fOverrides.end() ? std::vector<UID>() : found->second;
}

void Database::NoteMasterItem(UID item, UID masterItem)
{
    // Before the index is built there is nothing to keep up to date, since building it reads the
    // master item from each object.
    if (!fOverridesIndexed || masterItem == kInvalidUID) return;
    std::vector<UID>& items = fOverrides[masterItem];
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
}

// Only ever raises the next number, so a UID already handed out is not given again.
void Database::SetNextUID(UID uid)
{
    if (uid > fNextUID) fNextUID = uid;
}

// Takes over the caller's reference in every case: the slot keeps it on success, and it is
// released when the UID is out of range or occupied. Nothing is recorded in a step.
bool Database::InsertLoaded(UID uid, ClassID classID, IPMUnknown* boss)
{
    if (!boss) return false;
    if (uid == kInvalidUID || uid > kMaxUID || Find(uid)) {
        boss->Release();
        return false;
    }
    Entry* slot = Slot(uid);
    slot->boss = boss;
    slot->classID = classID;
    ++fCount;
    // Loading marks the class index stale instead of updating it per object; the next
    // GetUIDsOfClass builds it once for all.
    fByClassStale = true;
    AttachObject(boss, uid);
    NoteLife(classID, false);
    NoteEverythingChanged();
    ForgetOverridingItems();
    // Loading UID 40 while the next is 12 makes the next 41, so new objects don't collide with
    // loaded ones.
    SetNextUID(uid + 1);
    return true;
}

IPMUnknown* Database::ImplementationObject(UID uid, ImplementationID implementationID, bool make) const
{
    const Entry* entry = Find(uid);
    if (!entry) return nullptr;
    return fModel.ImplementationObject(entry->boss, implementationID, make);
}

const std::vector<ImplementationID>& Database::PersistentImplementations(ClassID classID) const
{
    auto found = fPersistentByClass.find(classID);
    if (found == fPersistentByClass.end())
        found = fPersistentByClass.emplace(classID, fModel.PersistentImplementationsOf(classID)).first;
    return found->second;
}

const std::vector<Database::OpaqueData>* Database::GetOpaqueData(UID uid) const
{
    const auto found = fOpaque.find(uid);
    return found == fOpaque.end() ? nullptr : &found->second;
}

void Database::SetOpaqueData(UID uid, std::vector<OpaqueData> data)
{
    // An empty list is erased rather than stored, so GetOpaqueData answers null for it.
    if (data.empty()) fOpaque.erase(uid);
    else fOpaque[uid] = std::move(data);
}

std::vector<Database::OpaqueData> Database::GetPluginData(UID uid) const
{
    std::vector<OpaqueData> data;
    for (const ImplementationID implementation : PersistentImplementations(GetClass(uid))) {
        // The host's own parts are written by their fields, not as data.
        if (fModel.GetHostPart(implementation)) continue;
        // Asks without making the part: one that isn't there has nothing to write, and reading
        // should not add it to the object.
        IPMUnknown* object = ImplementationObject(uid, implementation, false);
        if (!object) continue;
        const ImplementationRegistration* registration = fModel.FindRegistration(implementation);
        if (!registration || !registration->readWrite) continue;
        MemoryStreamWrite stream;
        registration->readWrite(object, &stream, implementation);
        // Data equal to that of a fresh object is left out, as it tells nothing beyond the class.
        if (stream.GetBytes() == DefaultBytes(GetClass(uid), implementation)) continue;
        data.push_back({implementation, stream.GetBytes()});
    }
    if (const auto* opaque = GetOpaqueData(uid))
        for (const auto& kept : *opaque)
            if (std::none_of(data.begin(), data.end(), [&](const OpaqueData& d) { return d.implementationID == kept.implementationID; }))
                data.push_back(kept);
    // Kept blocks join only where no freshly written data has the same ID. Sorting by ID then
    // makes the order independent of which source a block came from.
    std::sort(data.begin(), data.end(), [](const OpaqueData& a, const OpaqueData& b) { return a.implementationID < b.implementationID; });
    return data;
}

const std::vector<uint8_t>& Database::DefaultBytes(ClassID classID, ImplementationID implementationID) const
{
    // Class in the upper half, implementation in the lower: class 2 with implementation 5 gives
    // 0x200000005. An empty result is cached as well, so a failed attempt isn't repeated.
    const uint64_t key = (uint64_t(classID.Get()) << 32) | implementationID.Get();
    auto found = fDefaultBytes.find(key);
    if (found != fDefaultBytes.end()) return found->second;
    std::vector<uint8_t> bytes;
    // A new boss of the class, outside every database, holds each implementation's defaults.
    InterfacePtr<IPMUnknown> boss(fModel.CreateObject(classID, IID_IUNKNOWN));
    IPMUnknown* object = boss ? fModel.ImplementationObject(boss, implementationID) : nullptr;
    const ImplementationRegistration* registration = fModel.FindRegistration(implementationID);
    if (object && registration && registration->readWrite) {
        MemoryStreamWrite stream;
        registration->readWrite(object, &stream, implementationID);
        bytes = stream.GetBytes();
    }
    return fDefaultBytes.emplace(key, std::move(bytes)).first->second;
}

// Puts an existing boss back under its former UID. Unlike NewUID it records nothing in the active
// step, and unlike InsertLoaded it adds a reference of its own, leaving the caller's alone. An
// occupied UID is left as it is.
void Database::Reinstate(UID uid, ClassID classID, IPMUnknown* boss)
{
    if (!boss || uid == kInvalidUID || Find(uid)) return;
    boss->AddRef();
    Entry* slot = Slot(uid);
    slot->boss = boss;
    slot->classID = classID;
    ++fCount;
    Index(uid, classID);
    AttachObject(boss, uid);
    NoteFollowed(uid, classID);
}

// The reverse of Reinstate: empties the slot and gives up its reference without recording a
// deletion. A caller that needs the boss afterwards must hold its own reference.
void Database::Withdraw(UID uid)
{
    if (!Find(uid)) return;
    Entry* slot = Slot(uid);
    IPMUnknown* boss = std::exchange(slot->boss, nullptr);
    --fCount;
    Unindex(uid, slot->classID);
    NoteFollowed(uid, slot->classID);
    boss->Release();
}

// Replaces the contents with those of the other database, which is left empty with UIDs starting
// at 1 again. The objects themselves are moved, not copied, so pointers to them stay good.
void Database::TakeContents(Database& other)
{
    ReleaseAll();
    fPages = std::move(other.fPages);
    other.fPages.clear();
    fByClass = std::move(other.fByClass);
    other.fByClass.clear();
    fByClassStale = std::exchange(other.fByClassStale, false);
    fCount = std::exchange(other.fCount, 0);
    fRoot = std::exchange(other.fRoot, kInvalidUID);
    fNextUID = std::exchange(other.fNextUID, 1);
    fOpaque = std::move(other.fOpaque);
    other.fOpaque.clear();
    fPersistentByClass.clear();
    // The moved objects still name the other database in their IPMPersist; without this their
    // PreDirty calls would go there.
    for (const UID uid : GetUIDs()) AttachObject(GetObject(uid), uid);
    ++fPageStructureCount;
    NoteEverythingChanged();
    other.NoteEverythingChanged();
    ForgetOverridingItems();
    // An open transaction recorded changes to the former contents, so its step is dropped without
    // being undone.
    fTransactionStep.reset();
    fTransactionDepth = 0;
    NoteChange();
}
