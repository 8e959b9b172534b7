// The change journal: what an undo step (or a transaction outside commands) changed in documents. While a step
// records, each implementation that is about to change for the first time in the step leaves its data as it
// was (through its read-write operation), and each object made or deleted leaves its boss. Undo puts the old
// data back, brings deleted objects back and takes made ones out; it first keeps the data as it is then, which
// redo puts back. Both cost what the step changed, whatever the size of the documents.
//
// An implementation whose data is large next to its usual change (a story, edited a few characters at a time)
// records each change as an edit instead: what the changed range held, which undo swaps back in. Once an
// implementation's edits in a step hold more than a copy of its data would, they make way for that copy, so
// that a step never keeps more than the copy it used to.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/base/IDs.h"
#include "host/doc/UIDRef.h"
#include "host/om/InterfacePtr.h"

class Database;
class IPMUnknown;

// One change of an implementation, recorded by the implementation itself: the part of its data that the change
// replaced. Swap exchanges what the edit holds with what that part of the implementation holds now, so that
// the first swap undoes the change (the edit then holds the changed part) and the next one does it again.
class JournalEdit {
public:
    virtual ~JournalEdit() = default;
    virtual void Swap(IPMUnknown* implementation) = 0;
    // The bytes the edit holds, about.
    virtual size_t Bytes() const = 0;
};

class JournalStep {
public:
    JournalStep() = default;
    JournalStep(const JournalStep&) = delete;
    JournalStep& operator=(const JournalStep&) = delete;

    // An implementation of an object about to change (an invalid implementation: every persistent one that is
    // made). Nothing is recorded for objects made in this step, nor twice for the same implementation.
    void RecordChange(Database& db, UID uid, ImplementationID implementationID);
    // Whether a change of the implementation is to be recorded as an edit (not when the object was made in this
    // step or its implementation's data is kept whole already).
    bool WantsEdit(const Database& db, UID uid, ImplementationID implementationID) const;
    // Records the edit of the implementation, about to be made; copyBytes is about what a copy of the
    // implementation's data takes, which the edits of one implementation in a step do not outgrow.
    void RecordEdit(Database& db, UID uid, ImplementationID implementationID, std::unique_ptr<JournalEdit> edit,
                    size_t copyBytes);
    // A new object, held by the step from now on.
    void RecordNew(Database& db, UID uid, ClassID classID, IPMUnknown* boss);
    // An object taken out of its database, held by the step from now on.
    void RecordDelete(Database& db, UID uid, ClassID classID, IPMUnknown* boss);

    void Undo();
    void Redo();
    bool IsEmpty() const { return fData.empty() && fLife.empty(); }
    bool Touches(const Database* db) const;
    // Drops every record of the database (a document that closes).
    void Forget(const Database* db);
    // The number of records: implementations kept whole, edits and objects.
    size_t Size() const { return fData.size() + fLife.size(); }
    // About the bytes the records hold (copies and edits).
    size_t Bytes() const;
    // Takes in a step recorded after this one (a nested step that ended): this step keeps its own older record
    // of an implementation, and nothing of objects it made itself.
    void Absorb(JournalStep&& later);

private:
    // The data of an implementation as it was before the step (before) and as undo found it (after), or one
    // edit of it (edit).
    struct DataChange {
        Database* db;
        UID uid;
        ImplementationID implementationID;
        std::vector<uint8_t> before;
        std::vector<uint8_t> after;
        bool hasAfter = false;
        std::unique_ptr<JournalEdit> edit;
    };
    struct LifeChange {
        Database* db;
        UID uid;
        ClassID classID;
        InterfacePtr<IPMUnknown> boss;
        bool created;
    };
    struct Key {
        const Database* db;
        UID uid;
        uint32_t implementation;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const noexcept
        {
            return std::hash<const void*>{}(key.db) ^ (size_t(key.uid) * 0x9E3779B97F4A7C15ull) ^ key.implementation;
        }
    };
    // What the step keeps of an implementation: its data whole, or edits of editBytes, which make way for a
    // copy of its data once they hold more than copyBytes (what the implementation said a copy takes).
    struct Kept {
        bool whole = false;
        size_t editBytes = 0;
        size_t copyBytes = 0;
    };
    void RecordOne(Database& db, UID uid, ImplementationID implementationID);
    // Replaces the implementation's edits by a copy of its data as it was before them; false when it cannot.
    bool KeepWhole(const Key& key);
    void NoteTouched();

    std::vector<DataChange> fData;  // in the order they were recorded
    std::vector<LifeChange> fLife;
    std::unordered_map<Key, Kept, KeyHash> fKept;  // (db, uid, implementation) recorded
    std::unordered_set<Key, KeyHash> fCreated;     // (db, uid, 0) made in this step
};

// The session's journal: the step of the open command operation, when there is one, and the nested steps opened
// inside it (one per inner command sequence), innermost last. Changes go to the innermost step.
class ChangeJournal {
public:
    void BeginStep();
    // The recorded step (nested steps still open folded into it), or null when it changed nothing.
    std::unique_ptr<JournalStep> EndStep();
    JournalStep* CurrentStep() const { return fNested.empty() ? fStep.get() : fNested.back().get(); }

    // A nested step inside the open step; false when no step is open.
    bool BeginNested();
    // Folds the innermost nested step into the step around it.
    void EndNested();
    // Takes the innermost nested step out (for its caller to undo), or null when none is open.
    std::unique_ptr<JournalStep> TakeNested();
    size_t NestedDepth() const { return fNested.size(); }
    // Every step open now, outermost first (for a database that closes).
    std::vector<JournalStep*> OpenSteps() const;

private:
    std::unique_ptr<JournalStep> fStep;
    std::vector<std::unique_ptr<JournalStep>> fNested;
};

// The running session's journal (kept by its command processor); nullptr without a running host.
ChangeJournal* GetSessionChangeJournal();
// Drops the database from the session's undo history: every step that changed it goes, so that nothing
// refers to a closed document. The command processor implements it.
void ForgetDatabaseInSessionHistory(const Database* db);
