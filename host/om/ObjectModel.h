// The object model: the tables of boss classes, add-ins and registered implementations, and the making of
// bosses from them. Interfaces of a boss are looked up when first asked for, so add-ins made after a boss was
// created (a plug-in loaded later, a test double) are seen by it at the next query.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "host/om/IPMUnknown.h"
#include "host/om/ImplementationRegistration.h"
#include "host/om/PlugInResources.h"

class IPMStream;

// Answers kept by a 64-bit key other than zero, in an open-addressed table of a power-of-two size: the object
// model looks up an implementation for every interface asked for and every object made, and a table of the
// standard library spends a division and a node on each.
template <typename Value>
class AnswerTable {
public:
    const Value* Find(uint64_t key) const
    {
        if (fSlots.empty() || key == 0) return nullptr;
        for (size_t at = Start(key);; at = (at + 1) & (fSlots.size() - 1)) {
            const Slot& slot = fSlots[at];
            if (slot.key == key) return &slot.value;
            if (slot.key == 0) return nullptr;
        }
    }
    void Insert(uint64_t key, const Value& value)
    {
        if (key == 0) return;
        if ((fCount + 1) * 2 > fSlots.size()) Grow();
        Place(key, value);
    }
    void Clear()
    {
        fSlots.clear();
        fCount = 0;
    }

private:
    struct Slot {
        uint64_t key = 0;  // zero: empty
        Value value{};
    };
    size_t Start(uint64_t key) const
    {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (fSlots.size() - 1);
    }
    void Place(uint64_t key, const Value& value)
    {
        size_t at = Start(key);
        while (fSlots[at].key != 0 && fSlots[at].key != key) at = (at + 1) & (fSlots.size() - 1);
        if (fSlots[at].key == 0) ++fCount;
        fSlots[at] = {key, value};
    }
    void Grow()
    {
        std::vector<Slot> old = std::move(fSlots);
        fSlots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        fCount = 0;
        for (const Slot& slot : old)
            if (slot.key != 0) Place(slot.key, slot.value);
    }
    std::vector<Slot> fSlots;
    size_t fCount = 0;
};

class ObjectModel {
public:
    ObjectModel() = default;
    ObjectModel(const ObjectModel&) = delete;
    ObjectModel& operator=(const ObjectModel&) = delete;

    // Records an implementation; false when another registration already holds the ID.
    bool RegisterImplementation(PluginID owner, const ImplementationRegistration& registration);
    // Declares a class with its own interfaces; false when the class ID is taken.
    bool AddClass(PluginID owner, ClassID classID, ClassID parentID, std::span<const InterfaceEntry> interfaces);
    // Adds interfaces to an existing (or later) class. Where two add-ins serve one interface the earlier one
    // answers; an add-in made to stand in (the test kit's doubles) goes before all others.
    enum class AddInPlace { kAfterOthers, kBeforeOthers };
    void AddAddIn(PluginID owner, ClassID classID, std::span<const InterfaceEntry> interfaces,
                  AddInPlace place = AddInPlace::kAfterOthers);
    // Reads a plug-in's class, add-in and text adornment tables. Answers false (and adds nothing) when a class ID
    // is taken.
    bool AddResources(const PlugInResources& resources);
    // Forgets every class, add-in, text adornment and implementation that the plug-in brought.
    void RemovePlugIn(PluginID owner);

    // Makes a new boss of the class and answers its interface with one reference, or nullptr when the class is
    // unknown or does not serve the interface.
    // Its block holds room for the part that serves the interface and, with partsRoom, for that many bytes of
    // parts beside it (up to kMaxRoom in all; parts take the room in the order they are made): a caller that
    // knows which parts it is about to make (the document reader) sizes the block for them.
    IPMUnknown* CreateObject(ClassID classID, InterfaceID interfaceID) const;
    IPMUnknown* CreateObject(ClassID classID, InterfaceID interfaceID, size_t partsRoom) const;
    // The most bytes a boss holds in its own block for its parts; parts past them are made on their own.
    static constexpr uint32_t kMaxRoom = 4096;
    // The bytes a part of the implementation takes in its boss's block: its size rounded up to the alignment of
    // new, or 0 for a part always made on its own (no place operation, as a plug-in's, or aligned wider).
    static size_t RoomOf(const ImplementationRegistration& registration);

    std::optional<ImplementationID> FindImplementation(ClassID classID, InterfaceID interfaceID) const;
    const ImplementationRegistration* FindRegistration(ImplementationID implementationID) const;
    std::optional<PluginID> OwnerOf(ImplementationID implementationID) const;
    // The host's own part of an implementation object, for the host's persistent implementations: their
    // registration gives it, so that the document code reaches that part without a cast through the type system.
    // Null for every other implementation.
    using HostPartFunction = void* (*)(IPMUnknown* object);
    void SetHostPart(ImplementationID implementationID, HostPartFunction part);
    HostPartFunction GetHostPart(ImplementationID implementationID) const;
    bool HasClass(ClassID classID) const;
    // Every interface the class serves (its own, its parents', its add-ins'), the nearest declaration first.
    std::vector<InterfaceEntry> InterfacesOf(ClassID classID) const;
    // Classes that serve the interface, in declaration order.
    std::vector<ClassID> ClassesServing(InterfaceID interfaceID) const;
    // The text adornment classes declared for runs that carry an attribute of the class, in declaration order.
    std::vector<ClassID> TextAdornmentsOf(ClassID attributeClass) const;
    // Whether any plug-in declared a text adornment (the composer's runs need not be looked at otherwise).
    bool HasTextAdornments() const { return !fTextAdornments.empty(); }
    // Implementations a plug-in registered, in ascending ID order.
    std::vector<ImplementationID> ImplementationsOf(PluginID owner) const;
    ClassID ClassOf(const IPMUnknown* anyInterfaceOfBoss) const;
    // The object of the boss that the implementation makes (made now when it was not yet and make is set),
    // without a reference added; nullptr when the implementation is unknown, not made or cannot be made. The
    // boss need not serve it under any interface: callers (persistence) name implementations, not interfaces.
    IPMUnknown* ImplementationObject(const IPMUnknown* anyInterfaceOfBoss, ImplementationID implementationID,
                                     bool make = true) const;
    // The implementations of the class's interfaces that registered a read-write operation, each once, in the
    // order of InterfacesOf.
    std::vector<ImplementationID> PersistentImplementationsOf(ClassID classID) const;

    // Reads or writes the data of every persistent implementation of a boss: for each, its implementation
    // ID, the byte length of its data and the data. Unknown or damaged records are skipped when reading.
    bool ReadWriteBoss(IPMUnknown* boss, IPMStream& stream) const;

    // Bosses alive now; tests check that a run leaves none behind.
    int LiveBossCount() const { return fLiveBosses; }

private:
    friend class Boss;
    std::optional<ImplementationID> FindImplementationInTables(ClassID classID, InterfaceID interfaceID) const;
    struct ClassRecord {
        PluginID owner;
        ClassID parentID;
        std::vector<InterfaceEntry> interfaces;
        size_t order = 0;
    };
    struct AddInRecord {
        PluginID owner;
        ClassID classID;
        std::vector<InterfaceEntry> interfaces;
    };
    struct ImplementationRecord {
        PluginID owner;
        ImplementationRegistration registration;
        size_t room = 0;  // RoomOf(registration), learnt once
    };
    const ImplementationRecord* FindRecord(ImplementationID implementationID) const;

    std::unordered_map<ClassID, ClassRecord> fClasses;
    std::vector<AddInRecord> fAddIns;
    struct TextAdornmentRecord {
        PluginID owner;
        TextAdornmentDeclaration declaration;
    };
    std::vector<TextAdornmentRecord> fTextAdornments;
    std::unordered_map<ImplementationID, ImplementationRecord> fImplementations;  // looked up for every object made
    std::unordered_map<ImplementationID, HostPartFunction> fHostParts;  // looked up for every object saved or read
    size_t fNextOrder = 0;
    mutable int fLiveBosses = 0;
    // Answers of FindImplementation by (class, interface), 0 for none; forgotten whenever the tables change.
    mutable AnswerTable<uint32_t> fFound;
    // The records found by FindRecord, by implementation (the records of fImplementations never move while they
    // are kept); forgotten when a plug-in's go.
    mutable AnswerTable<const ImplementationRecord*> fRecordFound;
    // The bytes of room a new boss of the class gives the part that serves the interface, in its own block
    // (kNoClass for a class that is not declared); kept by (class, interface) and forgotten whenever the tables
    // or the registrations change.
    uint32_t RoomFor(ClassID classID, InterfaceID interfaceID) const;
    IPMUnknown* MakeBoss(ClassID classID, InterfaceID interfaceID, size_t room) const;
    static constexpr uint32_t kNoClass = ~uint32_t(0);
    mutable AnswerTable<uint32_t> fRoomFound;
    // Counts the changes of the tables, so that a boss knows whether the interface it answered last still
    // answers so.
    uint64_t fTableChanges = 0;
};
