// References to the objects of a document. Every persistent object of a document has a UID, a number unique in
// its document's database and never given to another object of it, also after the object is deleted. A UIDRef
// names one object (database and UID); a UIDList names several objects of one database, in order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "host/base/IDs.h"

class IDataBase;
class IPMUnknown;

using UID = uint32_t;
constexpr UID kInvalidUID = 0;

class UIDRef {
public:
    UIDRef() = default;
    UIDRef(IDataBase* db, UID uid) : fDB(db), fUID(uid) {}

    IDataBase* GetDataBase() const { return fDB; }
    UID GetUID() const { return fUID; }
    // A database and a UID: the object may still have been deleted (see ExistsInDB).
    bool IsValid() const { return fDB != nullptr && fUID != kInvalidUID; }
    bool ExistsInDB() const;
    // The object's interface with a reference added, or nullptr (invalid reference, no such object, or an
    // object that does not serve the interface). InterfacePtr takes a UIDRef through this.
    IPMUnknown* Instantiate(InterfaceID interfaceID) const;

    bool operator==(const UIDRef&) const = default;
    static const UIDRef gNull;

private:
    IDataBase* fDB = nullptr;
    UID fUID = kInvalidUID;
};

class UIDList {
public:
    UIDList() = default;
    explicit UIDList(IDataBase* db) : fDB(db) {}
    explicit UIDList(const UIDRef& ref) : fDB(ref.GetDataBase()) { if (ref.GetUID() != kInvalidUID) fUIDs.push_back(ref.GetUID()); }
    UIDList(IDataBase* db, std::initializer_list<UID> uids) : fDB(db), fUIDs(uids) {}
    UIDList(IDataBase* db, std::vector<UID> uids) : fDB(db), fUIDs(std::move(uids)) {}

    IDataBase* GetDataBase() const { return fDB; }
    int32_t Length() const { return static_cast<int32_t>(fUIDs.size()); }
    bool IsEmpty() const { return fUIDs.empty(); }
    UID At(int32_t index) const { return fUIDs[static_cast<size_t>(index)]; }
    UID operator[](int32_t index) const { return At(index); }
    UIDRef GetRef(int32_t index) const { return UIDRef(fDB, At(index)); }
    // -1 when the UID is not in the list.
    int32_t Location(UID uid) const
    {
        const auto found = std::find(fUIDs.begin(), fUIDs.end(), uid);
        return found == fUIDs.end() ? -1 : static_cast<int32_t>(found - fUIDs.begin());
    }
    bool Contains(UID uid) const { return Location(uid) >= 0; }

    void Append(UID uid) { fUIDs.push_back(uid); }
    void Append(const UIDRef& ref) { if (ref.GetDataBase() == fDB) fUIDs.push_back(ref.GetUID()); }
    void Insert(UID uid, int32_t index) { fUIDs.insert(fUIDs.begin() + std::clamp<int32_t>(index, 0, Length()), uid); }
    void Remove(int32_t index) { fUIDs.erase(fUIDs.begin() + index); }
    void Clear() { fUIDs.clear(); }
    // Keeps the first occurrence of each UID.
    void RemoveDuplicates();

    const std::vector<UID>& UIDs() const { return fUIDs; }
    std::vector<UID>::const_iterator begin() const { return fUIDs.begin(); }
    std::vector<UID>::const_iterator end() const { return fUIDs.end(); }

    bool operator==(const UIDList&) const = default;

private:
    IDataBase* fDB = nullptr;
    std::vector<UID> fUIDs;
};
