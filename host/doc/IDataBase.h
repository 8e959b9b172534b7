// The database of a document: every persistent object of the document under its UID. Objects are bosses of
// classes that serve IPMPersist; the database makes them, keeps them while the document is open, and hands their
// interfaces out through Instantiate (or InterfacePtr over a UIDRef).
//
// Changes. An implementation calls PreDirty (through IPMPersist) before it changes its persistent data. While
// the session's command processor runs an operation, the database records the data as it was in the operation's
// change journal, so that undo puts it back (and redo puts the new data back) at a cost that follows the number
// of objects changed. Outside an operation, changes made inside a transaction are recorded until the transaction
// ends; AbortTransaction takes them back. Every change marks the document modified.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/IDs.h"
#include "host/doc/UIDRef.h"

class IPMUnknown;

class IDataBase {
public:
    virtual ~IDataBase() = default;

    // The document object (kDocBoss) of the database.
    virtual UID GetRootUID() const = 0;
    virtual bool IsValidUID(UID uid) const = 0;
    // The class of the object, or an invalid class ID when there is none.
    virtual ClassID GetClass(UID uid) const = 0;
    // The object's interface with a reference added; nullptr for a UID without an object or an interface the
    // object does not serve.
    virtual IPMUnknown* Instantiate(UID uid, InterfaceID interfaceID) const = 0;
    // Makes a new object of the class (which must serve IPMPersist) under a new UID; kInvalidUID when the class
    // is unknown or not persistent.
    virtual UID NewUID(ClassID classID) = 0;
    // Takes the object out of the database; false when there is none. Undo brings it back under the same UID.
    virtual bool DeleteUID(UID uid) = 0;
    virtual int32_t CountUIDs() const = 0;
    // The UIDs of every object, ascending.
    virtual std::vector<UID> GetUIDs() const = 0;
    // The UIDs of the objects of exactly that class, ascending (kept as objects come and go: no walk over all).
    virtual std::vector<UID> GetUIDsOfClass(ClassID classID) const = 0;

    // Transactions group changes made outside commands. They nest; the outermost end keeps the changes.
    // AbortTransaction takes back every change since the outermost begin (inside a command operation it sets
    // the global error code instead, so that the whole operation is rolled back) and ends the transaction.
    virtual void BeginTransaction() = 0;
    virtual void EndTransaction() = 0;
    virtual void AbortTransaction() = 0;
    virtual int32_t GetTransactionDepth() const = 0;

    // Whether the document changed since it was opened, made or last saved.
    virtual bool IsModified() const = 0;
    virtual void SetModified(bool modified) = 0;
    // A count that grows with every change, undo and redo included, never the same in two databases of the
    // session: what caches of derived data compare.
    virtual uint64_t GetChangeCount() const = 0;

    // Called through IPMPersist before an implementation of the object changes: records the implementation's
    // data for undo (an invalid implementation ID: every persistent implementation of the object) and marks
    // the document modified.
    virtual void PreDirty(UID uid, ImplementationID implementationID) = 0;
};

// The reference, database and UID of an object of a document, from any of its interfaces; invalid (null,
// kInvalidUID) for an object that is not in a document.
UIDRef GetUIDRef(const IPMUnknown* objectOfDocument);
IDataBase* GetDataBase(const IPMUnknown* objectOfDocument);
UID GetUID(const IPMUnknown* objectOfDocument);
