// The change journal: what an undo step (or a transaction outside commands) changed in documents. While a step
// records, each implementation that is about to change for the first time in the step leaves its data as it
// was (through its read-write operation), and each object made or deleted leaves its boss. Undo puts the old
// data back, brings deleted objects back and takes made ones out; it first keeps the data as it is then, which
// redo puts back. Both cost what the step changed, whatever the size of the documents.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "host/base/IDs.h"
#include "host/doc/UIDRef.h"
#include "host/om/InterfacePtr.h"

class Database;
class IPMUnknown;

class JournalStep {
public:
    JournalStep() = default;
    JournalStep(const JournalStep&) = delete;
    JournalStep& operator=(const JournalStep&) = delete;

    // An implementation of an object about to change (an invalid implementation: every persistent one that is
    // made). Nothing is recorded for objects made in this step, nor twice for the same implementation.
    void RecordChange(Database& db, UID uid, ImplementationID implementationID);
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
    // The number of implementations and objects recorded.
    size_t Size() const { return fData.size() + fLife.size(); }
    // Takes in a step recorded after this one (a nested step that ended): this step keeps its own older record
    // of an implementation, and nothing of objects it made itself.
    void Absorb(JournalStep&& later);

private:
    struct DataChange {
        Database* db;
        UID uid;
        ImplementationID implementationID;
        std::vector<uint8_t> before;
        std::vector<uint8_t> after;
        bool hasAfter = false;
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
    void RecordOne(Database& db, UID uid, ImplementationID implementationID);
    void NoteTouched();

    std::vector<DataChange> fData;
    std::vector<LifeChange> fLife;
    std::unordered_set<Key, KeyHash> fSeen;     // (db, uid, implementation) recorded
    std::unordered_set<Key, KeyHash> fCreated;  // (db, uid, 0) made in this step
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
