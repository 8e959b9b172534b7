#include "host/doc/ChangeJournal.h"

#include <algorithm>
#include <unordered_set>

#include "host/base/MemoryStream.h"
#include "host/doc/Database.h"
#include "host/om/HostIDs.h"
#include "host/om/ObjectModel.h"

namespace {

// The byte order of the journal's records of an implementation: the host's own implementations, whose bytes
// only the journal reads back, are kept in the machine's order (a story's text is then one copy); plug-ins'
// keep the streams' usual order, which their read-write operations may expect.
IPMStream::ByteOrder JournalByteOrder(const Database& db, ImplementationID implementationID)
{
    return db.GetObjectModel().OwnerOf(implementationID) == kHostPluginID ? IPMStream::ByteOrder::kLittleEndian
                                                                           : IPMStream::ByteOrder::kBigEndian;
}

// The implementation's data through its registration's read-write operation.
bool Snapshot(const Database& db, UID uid, ImplementationID implementationID, std::vector<uint8_t>& bytes, bool make)
{
    IPMUnknown* object = db.ImplementationObject(uid, implementationID, make);
    const ImplementationRegistration* registration = db.GetObjectModel().FindRegistration(implementationID);
    if (!object || !registration || !registration->readWrite) return false;
    // Written into a buffer kept from the record before, then copied at its size: a record does not grow its
    // buffer step by step, nor keep more room than its bytes.
    thread_local std::vector<uint8_t> scratch;
    MemoryStreamWrite stream(std::move(scratch));
    stream.SetByteOrder(JournalByteOrder(db, implementationID));
    registration->readWrite(object, &stream, implementationID);
    scratch = stream.TakeBytes();
    bytes.assign(scratch.begin(), scratch.end());
    return true;
}

void Restore(const Database& db, UID uid, ImplementationID implementationID, const std::vector<uint8_t>& bytes)
{
    IPMUnknown* object = db.ImplementationObject(uid, implementationID);
    const ImplementationRegistration* registration = db.GetObjectModel().FindRegistration(implementationID);
    if (!object || !registration || !registration->readWrite) return;
    MemoryStreamRead stream{std::span<const uint8_t>(bytes)};
    stream.SetByteOrder(JournalByteOrder(db, implementationID));
    registration->readWrite(object, &stream, implementationID);
}

}  // namespace

void JournalStep::RecordChange(Database& db, UID uid, ImplementationID implementationID)
{
    if (fCreated.count({&db, uid, 0})) return;
    if (implementationID.IsValid()) {
        RecordOne(db, uid, implementationID);
        return;
    }
    // The whole object: every persistent implementation made so far (one made later records itself when it
    // changes).
    for (const ImplementationID each : db.PersistentImplementations(db.GetClass(uid)))
        if (db.ImplementationObject(uid, each, false)) RecordOne(db, uid, each);
}

void JournalStep::RecordOne(Database& db, UID uid, ImplementationID implementationID)
{
    const Key key{&db, uid, implementationID.Get()};
    if (fKept[key].whole) return;
    // Edited before in this step: the copy is of the data as it was before the edits (or, when none can be
    // taken, of the data now, which undo puts back before it takes the edits back).
    if (fKept[key].editBytes > 0 && KeepWhole(key)) return;
    DataChange change{&db, uid, implementationID, {}, {}, false, nullptr};
    fKept[key].whole = true;
    if (!Snapshot(db, uid, implementationID, change.before, true)) return;
    fData.push_back(std::move(change));
}

bool JournalStep::WantsEdit(const Database& db, UID uid, ImplementationID implementationID) const
{
    if (fCreated.count({&db, uid, 0})) return false;
    const auto found = fKept.find({&db, uid, implementationID.Get()});
    return found == fKept.end() || !found->second.whole;
}

void JournalStep::RecordEdit(Database& db, UID uid, ImplementationID implementationID,
                             std::unique_ptr<JournalEdit> edit, size_t copyBytes)
{
    if (!edit || !WantsEdit(db, uid, implementationID)) return;
    const Key key{&db, uid, implementationID.Get()};
    Kept& kept = fKept[key];
    const size_t bytes = std::max<size_t>(edit->Bytes(), 1);
    // The edit is not made yet: the copy of the data as it was before the earlier edits covers it too.
    if (kept.editBytes + bytes > copyBytes && KeepWhole(key)) return;
    kept.editBytes += bytes;
    kept.copyBytes = copyBytes;
    fData.push_back({&db, uid, implementationID, {}, {}, false, std::move(edit)});
}

// Called before a change that the copy is to cover, or once every edit recorded is made: the edits are undone
// and done again on the implementation as it is. False, the edits kept, when there is no copy to take: the
// object went in the step (undo brings it back as it went, and its edits take it back from there) or its data
// cannot be read.
bool JournalStep::KeepWhole(const Key& key)
{
    Database& db = *const_cast<Database*>(key.db);
    const UID uid = key.uid;
    const ImplementationID implementationID(key.implementation);
    IPMUnknown* object = db.ImplementationObject(uid, implementationID, false);
    if (!object) return false;
    const auto isEdit = [&](const DataChange& change) {
        return change.edit && change.db == key.db && change.uid == uid && change.implementationID == implementationID;
    };
    // The edits undone, newest first, give the data as it was; done again, oldest first, the data as it is.
    DataChange whole{&db, uid, implementationID, {}, {}, false, nullptr};
    for (auto change = fData.rbegin(); change != fData.rend(); ++change)
        if (isEdit(*change)) change->edit->Swap(object);
    const bool copied = Snapshot(db, uid, implementationID, whole.before, false);
    for (DataChange& change : fData)
        if (isEdit(change)) change.edit->Swap(object);
    if (!copied) return false;
    std::erase_if(fData, isEdit);
    fData.push_back(std::move(whole));
    Kept& kept = fKept[key];
    kept.whole = true;
    kept.editBytes = 0;
    return true;
}

void JournalStep::RecordNew(Database& db, UID uid, ClassID classID, IPMUnknown* boss)
{
    fCreated.insert({&db, uid, 0});
    fLife.push_back({&db, uid, classID, InterfacePtr<IPMUnknown>(boss, IID_IUNKNOWN), true});
}

void JournalStep::RecordDelete(Database& db, UID uid, ClassID classID, IPMUnknown* boss)
{
    fLife.push_back({&db, uid, classID, InterfacePtr<IPMUnknown>(boss, IID_IUNKNOWN), false});
}

void JournalStep::Undo()
{
    // Objects deleted in the step come back first, as they were when they went, so that the changes before
    // their deletion are taken back from there; then the changes, newest first: each copy keeps the data as it
    // is now for redo before it puts the old data back, and each edit swaps its part back. Objects made in
    // the step go last.
    for (auto life = fLife.rbegin(); life != fLife.rend(); ++life)
        if (!life->created) life->db->Reinstate(life->uid, life->classID, life->boss.get());
    for (auto change = fData.rbegin(); change != fData.rend(); ++change) {
        if (change->edit) {
            if (IPMUnknown* object = change->db->ImplementationObject(change->uid, change->implementationID, false))
                change->edit->Swap(object);
            continue;
        }
        change->hasAfter = change->db->IsValidUID(change->uid) &&
                           Snapshot(*change->db, change->uid, change->implementationID, change->after, true);
        Restore(*change->db, change->uid, change->implementationID, change->before);
    }
    for (auto life = fLife.rbegin(); life != fLife.rend(); ++life)
        if (life->created) life->db->Withdraw(life->uid);
    NoteTouched();
}

void JournalStep::Redo()
{
    for (LifeChange& life : fLife)
        if (life.created) life.db->Reinstate(life.uid, life.classID, life.boss.get());
    for (const DataChange& change : fData) {
        if (change.edit) {
            if (IPMUnknown* object = change.db->ImplementationObject(change.uid, change.implementationID, false))
                change.edit->Swap(object);
        } else if (change.hasAfter) {
            Restore(*change.db, change.uid, change.implementationID, change.after);
        }
    }
    for (LifeChange& life : fLife)
        if (!life.created) life.db->Withdraw(life.uid);
    NoteTouched();
}

void JournalStep::NoteTouched()
{
    std::unordered_set<Database*> touched;
    for (const DataChange& change : fData) touched.insert(change.db);
    for (const LifeChange& life : fLife) touched.insert(life.db);
    for (Database* db : touched) {
        db->NoteChange();
        db->NotePageStructureChange();
        db->NoteEverythingChanged();
        db->ForgetOverridingItems();
    }
}

size_t JournalStep::Bytes() const
{
    size_t bytes = 0;
    for (const DataChange& change : fData)
        bytes += sizeof(change) + change.before.size() + change.after.size() + (change.edit ? change.edit->Bytes() : 0);
    return bytes + fLife.size() * sizeof(LifeChange);
}

bool JournalStep::Touches(const Database* db) const
{
    return std::any_of(fData.begin(), fData.end(), [&](const DataChange& c) { return c.db == db; }) ||
           std::any_of(fLife.begin(), fLife.end(), [&](const LifeChange& c) { return c.db == db; });
}

void JournalStep::Forget(const Database* db)
{
    std::erase_if(fData, [&](const DataChange& c) { return c.db == db; });
    std::erase_if(fLife, [&](const LifeChange& c) { return c.db == db; });
    std::erase_if(fKept, [&](const auto& kept) { return kept.first.db == db; });
    std::erase_if(fCreated, [&](const Key& k) { return k.db == db; });
}

void JournalStep::Absorb(JournalStep&& later)
{
    // An implementation this step keeps whole keeps this step's copy. Otherwise the later records follow this
    // step's own edits: edits join them, and a copy (of the data before the later step) comes after them, which
    // undo puts back before it takes this step's edits back.
    std::vector<Key> edited;
    for (DataChange& change : later.fData) {
        const Key key{change.db, change.uid, change.implementationID.Get()};
        if (fCreated.count({change.db, change.uid, 0})) continue;
        Kept& kept = fKept[key];
        if (kept.whole) continue;
        if (change.edit) {
            kept.editBytes += std::max<size_t>(change.edit->Bytes(), 1);
            kept.copyBytes = later.fKept[key].copyBytes;
            edited.push_back(key);
        } else {
            kept.whole = true;
        }
        fData.push_back(std::move(change));
    }
    for (LifeChange& life : later.fLife) {
        if (life.created) fCreated.insert({life.db, life.uid, 0});
        fLife.push_back(std::move(life));
    }
    later.fData.clear();
    later.fLife.clear();
    later.fKept.clear();
    later.fCreated.clear();
    // Edits gathered from many later steps make way for a copy as they would have in one.
    for (const Key& key : edited) {
        const Kept& kept = fKept[key];
        if (!kept.whole && kept.editBytes > kept.copyBytes) KeepWhole(key);
    }
}

void ChangeJournal::BeginStep()
{
    fNested.clear();
    fStep = std::make_unique<JournalStep>();
}

bool ChangeJournal::BeginNested()
{
    if (!fStep) return false;
    fNested.push_back(std::make_unique<JournalStep>());
    return true;
}

void ChangeJournal::EndNested()
{
    if (fNested.empty()) return;
    std::unique_ptr<JournalStep> inner = std::move(fNested.back());
    fNested.pop_back();
    JournalStep* outer = CurrentStep();
    if (outer) outer->Absorb(std::move(*inner));
}

std::unique_ptr<JournalStep> ChangeJournal::TakeNested()
{
    if (fNested.empty()) return nullptr;
    std::unique_ptr<JournalStep> inner = std::move(fNested.back());
    fNested.pop_back();
    return inner;
}

std::vector<JournalStep*> ChangeJournal::OpenSteps() const
{
    std::vector<JournalStep*> steps;
    if (fStep) steps.push_back(fStep.get());
    for (const auto& nested : fNested) steps.push_back(nested.get());
    return steps;
}

std::unique_ptr<JournalStep> ChangeJournal::EndStep()
{
    while (!fNested.empty()) EndNested();
    auto step = std::move(fStep);
    if (step && step->IsEmpty()) step.reset();
    return step;
}
