// Smart pointer over an interface of a boss: holds one reference and releases it when it goes out of scope.
#pragma once

#include <concepts>
#include <utility>

#include "host/om/IPMUnknown.h"

template <typename T>
class InterfacePtr {
public:
    InterfacePtr() = default;
    // Adopts a reference that the caller already holds (the answer of QueryInterface or CreateObject).
    explicit InterfacePtr(T* adopted) : fFace(adopted) {}
    // Queries the interface from any interface of a boss; null in, null out.
    InterfacePtr(const IPMUnknown* from, InterfaceID interfaceID)
        : fFace(from ? static_cast<T*>(from->QueryInterface(interfaceID)) : nullptr) {}
    explicit InterfacePtr(const IPMUnknown* from) : InterfacePtr(from, T::kDefaultIID) {}
    // Instantiates an object of a document through its reference (a UIDRef), or through its database and UID;
    // null for an invalid reference or an object that does not serve the interface.
    template <typename Ref>
        requires requires(const Ref& ref, InterfaceID id) { { ref.Instantiate(id) } -> std::convertible_to<IPMUnknown*>; }
    InterfacePtr(const Ref& ref, InterfaceID interfaceID) : fFace(static_cast<T*>(ref.Instantiate(interfaceID))) {}
    template <typename Ref>
        requires requires(const Ref& ref, InterfaceID id) { { ref.Instantiate(id) } -> std::convertible_to<IPMUnknown*>; }
    explicit InterfacePtr(const Ref& ref) : InterfacePtr(ref, T::kDefaultIID) {}
    template <typename DataBase, typename Id>
        requires requires(const DataBase* db, Id uid, InterfaceID id) { { db->Instantiate(uid, id) } -> std::convertible_to<IPMUnknown*>; }
    InterfacePtr(const DataBase* db, Id uid, InterfaceID interfaceID)
        : fFace(db ? static_cast<T*>(db->Instantiate(uid, interfaceID)) : nullptr) {}
    InterfacePtr(const InterfacePtr& other) : fFace(other.fFace) { if (fFace) fFace->AddRef(); }
    InterfacePtr(InterfacePtr&& other) noexcept : fFace(std::exchange(other.fFace, nullptr)) {}
    InterfacePtr& operator=(InterfacePtr other) noexcept { std::swap(fFace, other.fFace); return *this; }
    ~InterfacePtr() { if (fFace) fFace->Release(); }

    T* get() const { return fFace; }
    T* operator->() const { return fFace; }
    T& operator*() const { return *fFace; }
    explicit operator bool() const { return fFace != nullptr; }
    operator T*() const { return fFace; }
    // Hands the reference to the caller.
    T* forget() { return std::exchange(fFace, nullptr); }
    void reset(T* adopted = nullptr) { InterfacePtr(adopted).swap(*this); }
    void swap(InterfacePtr& other) noexcept { std::swap(fFace, other.fFace); }

private:
    T* fFace = nullptr;
};
