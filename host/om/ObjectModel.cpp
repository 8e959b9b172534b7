#include "host/om/ObjectModel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "host/base/IPMStream.h"
#include "host/base/MemoryStream.h"
#include "host/om/HostIDs.h"

namespace {

// The room of an implementation object within its boss's block: its size, rounded up to the alignment of new.
constexpr size_t kRoomAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr size_t AlignedRoom(size_t size) { return (size + kRoomAlignment - 1) & ~(kRoomAlignment - 1); }

// The implementations made in a boss's room go by their destructor alone: their bytes go with the boss.
void DestroyInRoom(IPMUnknown* object) { std::destroy_at(object); }

}  // namespace

// One object of the model: the implementations of its interfaces, made on first query, and the reference
// count they share. A boss and its first parts lie in one block: room for the part it is made for, and for
// the parts its maker says it is about to make, follows the boss; the parts that do not fit (or that plug-ins
// make) are made on their own.
class Boss final : public IPMUnknown {
public:
    static Boss* Make(const ObjectModel& model, ClassID classID, size_t room)
    {
        void* block = ::operator new(AlignedRoom(sizeof(Boss)) + room);
        return ::new (block) Boss(model, classID, room);
    }
    // The block of the boss and its room, as Make took it.
    static void operator delete(void* block) { ::operator delete(block); }

    ~Boss() override
    {
        // Implementations go in the reverse of the order they were made.
        for (auto it = fMore.rbegin(); it != fMore.rend(); ++it) it->destroy(it->object);
        for (size_t i = fInlineCount; i-- > 0;) fInline[i].destroy(fInline[i].object);
        --fModel.fLiveBosses;
    }

    IPMUnknown* QueryInterface(InterfaceID interfaceID) const override
    {
        if (interfaceID == IID_IUNKNOWN) {
            AddRef();
            return const_cast<Boss*>(this);
        }
        // Callers ask one object for the same few interfaces again and again (a story for its text model): the
        // two interfaces answered last are answered without looking them up, while the tables stay as they were.
        if (fLastTableChanges == fModel.fTableChanges) {
            for (const Answered& answered : fLast)
                if (answered.object && answered.interfaceID == interfaceID) {
                    AddRef();
                    return answered.object;
                }
        } else {
            fLast = {};
            fLastTableChanges = fModel.fTableChanges;
        }
        const auto implementationID = fModel.FindImplementation(fClassID, interfaceID);
        if (!implementationID) return nullptr;
        IPMUnknown* object = ObjectFor(*implementationID);
        if (!object) return nullptr;
        fLast[1] = fLast[0];
        fLast[0] = {interfaceID, object};
        AddRef();
        return object;
    }
    void AddRef() const override { ++fReferences; }
    void Release() const override
    {
        if (--fReferences == 0) delete this;
    }

    ClassID GetClassID() const { return fClassID; }

    // The object already made for the implementation, or nullptr.
    IPMUnknown* MadeObject(ImplementationID implementationID) const
    {
        for (size_t i = 0; i < fInlineCount; ++i)
            if (fInline[i].implementationID == implementationID) return fInline[i].object;
        if (fInlineCount < kInline) return nullptr;  // fMore holds none yet
        for (const auto& made : fMore)
            if (made.implementationID == implementationID) return made.object;
        return nullptr;
    }

    IPMUnknown* ObjectFor(ImplementationID implementationID) const
    {
        if (IPMUnknown* made = MadeObject(implementationID)) return made;
        const auto* record = fModel.FindRecord(implementationID);
        const ImplementationRegistration* registration = record ? &record->registration : nullptr;
        if (!registration || !registration->create) return nullptr;
        // The destroy operation is kept with the object: its registration may be gone by the time the boss
        // goes (an add-in whose plug-in was removed while the boss lived).
        IPMUnknown* object = nullptr;
        DestroyImplementationProc destroy = registration->destroy;
        const size_t size = record->room;
        if (size > 0 && size <= fRoom - fRoomUsed) {
            // The room is taken before the object is made: its constructor may ask the boss for other parts.
            char* const room = RoomStart() + fRoomUsed;
            fRoomUsed += size;
            object = registration->place(room, const_cast<Boss*>(this));
            destroy = &DestroyInRoom;
        } else {
            object = registration->create(const_cast<Boss*>(this));
        }
        if (!object) return nullptr;
        const Made made{implementationID, object, destroy};
        if (fInlineCount < kInline) fInline[fInlineCount++] = made;
        else fMore.push_back(made);
        return object;
    }

private:
    Boss(const ObjectModel& model, ClassID classID, size_t room) : fModel(model), fClassID(classID), fRoom(room)
    {
        ++fModel.fLiveBosses;
    }
    char* RoomStart() const { return reinterpret_cast<char*>(const_cast<Boss*>(this)) + AlignedRoom(sizeof(Boss)); }
    struct Made {
        ImplementationID implementationID;
        IPMUnknown* object;
        DestroyImplementationProc destroy;
    };
    const ObjectModel& fModel;
    ClassID fClassID;
    mutable int fReferences = 1;
    // The bytes of room after the boss, and how many of them its parts took.
    const size_t fRoom;
    mutable size_t fRoomUsed = 0;
    // The implementations made, in the order they were made: most bosses hold a few, kept in the boss itself
    // rather than in a block of their own; the others follow in fMore.
    static constexpr size_t kInline = 8;
    mutable Made fInline[kInline];
    mutable size_t fInlineCount = 0;
    mutable std::vector<Made> fMore;
    // The interfaces answered last and their objects, newest first (see QueryInterface).
    struct Answered {
        InterfaceID interfaceID;
        IPMUnknown* object = nullptr;
    };
    mutable std::array<Answered, 2> fLast{};
    mutable uint64_t fLastTableChanges = 0;
};

bool ObjectModel::RegisterImplementation(PluginID owner, const ImplementationRegistration& registration)
{
    if (!registration.implementationID.IsValid() || !registration.create || !registration.destroy) return false;
    if (fImplementations.count(registration.implementationID)) return false;
    ImplementationRegistration copy = registration;
    copy.next = nullptr;
    fRoomFound.Clear();
    fImplementations.emplace(registration.implementationID, ImplementationRecord{owner, copy, RoomOf(copy)});
    return true;
}

bool ObjectModel::AddClass(PluginID owner, ClassID classID, ClassID parentID, std::span<const InterfaceEntry> interfaces)
{
    if (!classID.IsValid() || fClasses.count(classID)) return false;
    fFound.Clear();
    fRoomFound.Clear();
    ++fTableChanges;
    fClasses.emplace(classID, ClassRecord{owner, parentID, {interfaces.begin(), interfaces.end()}, fNextOrder++});
    return true;
}

void ObjectModel::AddAddIn(PluginID owner, ClassID classID, std::span<const InterfaceEntry> interfaces,
                           AddInPlace place)
{
    fFound.Clear();
    fRoomFound.Clear();
    ++fTableChanges;
    AddInRecord record{owner, classID, {interfaces.begin(), interfaces.end()}};
    if (place == AddInPlace::kBeforeOthers) fAddIns.insert(fAddIns.begin(), std::move(record));
    else fAddIns.push_back(std::move(record));
}

bool ObjectModel::AddResources(const PlugInResources& resources)
{
    for (const auto& declaration : resources.classes)
        if (fClasses.count(declaration.classID)) return false;
    for (const auto& declaration : resources.classes)
        AddClass(resources.pluginID, declaration.classID, declaration.parentID, declaration.interfaces);
    for (const auto& addIn : resources.addIns) AddAddIn(resources.pluginID, addIn.classID, addIn.interfaces);
    for (const auto& adornment : resources.textAdornments) fTextAdornments.push_back({resources.pluginID, adornment});
    return true;
}

std::vector<ClassID> ObjectModel::TextAdornmentsOf(ClassID attributeClass) const
{
    std::vector<ClassID> classes;
    for (const TextAdornmentRecord& record : fTextAdornments)
        if (record.declaration.attributeClass == attributeClass) classes.push_back(record.declaration.adornmentClass);
    return classes;
}

void ObjectModel::RemovePlugIn(PluginID owner)
{
    fFound.Clear();
    fRoomFound.Clear();
    ++fTableChanges;
    std::erase_if(fClasses, [&](const auto& entry) { return entry.second.owner == owner; });
    std::erase_if(fAddIns, [&](const AddInRecord& record) { return record.owner == owner; });
    std::erase_if(fTextAdornments, [&](const TextAdornmentRecord& record) { return record.owner == owner; });
    fRecordFound.Clear();
    std::erase_if(fImplementations, [&](const auto& entry) { return entry.second.owner == owner; });
    if (owner == kHostPluginID) fHostParts.clear();
}

IPMUnknown* ObjectModel::CreateObject(ClassID classID, InterfaceID interfaceID) const
{
    return CreateObject(classID, interfaceID, 0);
}

IPMUnknown* ObjectModel::CreateObject(ClassID classID, InterfaceID interfaceID, size_t partsRoom) const
{
    const uint32_t asked = RoomFor(classID, interfaceID);
    return asked == kNoClass ? nullptr : MakeBoss(classID, interfaceID, std::min<size_t>(asked + partsRoom, kMaxRoom));
}

IPMUnknown* ObjectModel::MakeBoss(ClassID classID, InterfaceID interfaceID, size_t room) const
{
    auto* boss = Boss::Make(*this, classID, room);
    IPMUnknown* answer = boss->QueryInterface(interfaceID);
    boss->Release();  // the answer, when there is one, holds the only reference
    return answer;
}

size_t ObjectModel::RoomOf(const ImplementationRegistration& registration)
{
    const int size = registration.place && registration.sizeOf ? registration.sizeOf() : 0;
    return size > 0 ? AlignedRoom(static_cast<size_t>(size)) : 0;
}

uint32_t ObjectModel::RoomFor(ClassID classID, InterfaceID interfaceID) const
{
    const uint64_t key = (uint64_t(classID.Get()) << 32) | interfaceID.Get();
    if (const uint32_t* known = fRoomFound.Find(key)) return *known;
    uint32_t room = kNoClass;
    if (HasClass(classID)) {
        const auto asked = FindImplementation(classID, interfaceID);
        const ImplementationRecord* record = asked ? FindRecord(*asked) : nullptr;
        room = record ? static_cast<uint32_t>(std::min<size_t>(record->room, kMaxRoom)) : 0;
    }
    fRoomFound.Insert(key, room);
    return room;
}

std::optional<ImplementationID> ObjectModel::FindImplementation(ClassID classID, InterfaceID interfaceID) const
{
    const uint64_t key = (uint64_t(classID.Get()) << 32) | interfaceID.Get();
    if (const uint32_t* found = fFound.Find(key)) {
        if (*found == 0) return std::nullopt;
        return ImplementationID(*found);
    }
    const auto answer = FindImplementationInTables(classID, interfaceID);
    fFound.Insert(key, answer ? answer->Get() : 0);
    return answer;
}

std::optional<ImplementationID> ObjectModel::FindImplementationInTables(ClassID classID, InterfaceID interfaceID) const
{
    // A class's own interfaces and add-ins come before those it inherits; the depth guard stops a cycle of
    // parents that damaged resources could declare.
    ClassID current = classID;
    for (int depth = 0; current.IsValid() && depth < 64; ++depth) {
        const auto found = fClasses.find(current);
        if (found != fClasses.end()) {
            for (const auto& entry : found->second.interfaces)
                if (entry.interfaceID == interfaceID) return entry.implementationID;
        }
        for (const auto& addIn : fAddIns) {
            if (addIn.classID != current) continue;
            for (const auto& entry : addIn.interfaces)
                if (entry.interfaceID == interfaceID) return entry.implementationID;
        }
        if (found == fClasses.end()) break;
        current = found->second.parentID;
    }
    return std::nullopt;
}

const ImplementationRegistration* ObjectModel::FindRegistration(ImplementationID implementationID) const
{
    const ImplementationRecord* record = FindRecord(implementationID);
    return record ? &record->registration : nullptr;
}

const ObjectModel::ImplementationRecord* ObjectModel::FindRecord(ImplementationID implementationID) const
{
    if (const auto* const* kept = fRecordFound.Find(implementationID.Get())) return *kept;
    const auto found = fImplementations.find(implementationID);
    if (found == fImplementations.end()) return nullptr;
    fRecordFound.Insert(implementationID.Get(), &found->second);
    return &found->second;
}

std::optional<PluginID> ObjectModel::OwnerOf(ImplementationID implementationID) const
{
    const auto found = fImplementations.find(implementationID);
    if (found == fImplementations.end()) return std::nullopt;
    return found->second.owner;
}

void ObjectModel::SetHostPart(ImplementationID implementationID, HostPartFunction part)
{
    const auto found = fImplementations.find(implementationID);
    if (found != fImplementations.end() && found->second.owner == kHostPluginID) fHostParts[implementationID] = part;
}

ObjectModel::HostPartFunction ObjectModel::GetHostPart(ImplementationID implementationID) const
{
    const auto found = fHostParts.find(implementationID);
    return found == fHostParts.end() ? nullptr : found->second;
}

bool ObjectModel::HasClass(ClassID classID) const { return fClasses.count(classID) != 0; }

std::vector<InterfaceEntry> ObjectModel::InterfacesOf(ClassID classID) const
{
    std::vector<InterfaceEntry> result;
    std::set<InterfaceID> seen;
    auto take = [&](const std::vector<InterfaceEntry>& entries) {
        for (const auto& entry : entries)
            if (seen.insert(entry.interfaceID).second) result.push_back(entry);
    };
    ClassID current = classID;
    for (int depth = 0; current.IsValid() && depth < 64; ++depth) {
        const auto found = fClasses.find(current);
        if (found != fClasses.end()) take(found->second.interfaces);
        for (const auto& addIn : fAddIns)
            if (addIn.classID == current) take(addIn.interfaces);
        if (found == fClasses.end()) break;
        current = found->second.parentID;
    }
    return result;
}

std::vector<ClassID> ObjectModel::ClassesServing(InterfaceID interfaceID) const
{
    std::vector<std::pair<size_t, ClassID>> ordered;
    for (const auto& [classID, record] : fClasses)
        if (FindImplementation(classID, interfaceID)) ordered.emplace_back(record.order, classID);
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ClassID> result;
    for (const auto& entry : ordered) result.push_back(entry.second);
    return result;
}

std::vector<ImplementationID> ObjectModel::ImplementationsOf(PluginID owner) const
{
    std::vector<ImplementationID> result;
    for (const auto& [implementationID, record] : fImplementations)
        if (record.owner == owner) result.push_back(implementationID);
    std::sort(result.begin(), result.end());
    return result;
}

ClassID ObjectModel::ClassOf(const IPMUnknown* anyInterfaceOfBoss) const
{
    if (!anyInterfaceOfBoss) return ClassID();
    IPMUnknown* boss = anyInterfaceOfBoss->QueryInterface(IID_IUNKNOWN);
    if (!boss) return ClassID();
    const ClassID classID = static_cast<Boss*>(boss)->GetClassID();
    boss->Release();
    return classID;
}

IPMUnknown* ObjectModel::ImplementationObject(const IPMUnknown* anyInterfaceOfBoss, ImplementationID implementationID,
                                              bool make) const
{
    IPMUnknown* unknown = anyInterfaceOfBoss ? anyInterfaceOfBoss->QueryInterface(IID_IUNKNOWN) : nullptr;
    if (!unknown) return nullptr;
    auto* boss = static_cast<Boss*>(unknown);
    IPMUnknown* object = make ? boss->ObjectFor(implementationID) : boss->MadeObject(implementationID);
    unknown->Release();
    return object;
}

std::vector<ImplementationID> ObjectModel::PersistentImplementationsOf(ClassID classID) const
{
    std::vector<ImplementationID> persistent;
    for (const auto& entry : InterfacesOf(classID)) {
        const auto* registration = FindRegistration(entry.implementationID);
        if (registration && registration->readWrite &&
            std::find(persistent.begin(), persistent.end(), entry.implementationID) == persistent.end())
            persistent.push_back(entry.implementationID);
    }
    return persistent;
}

bool ObjectModel::ReadWriteBoss(IPMUnknown* anyInterfaceOfBoss, IPMStream& stream) const
{
    IPMUnknown* unknown = anyInterfaceOfBoss ? anyInterfaceOfBoss->QueryInterface(IID_IUNKNOWN) : nullptr;
    if (!unknown) return false;
    auto* boss = static_cast<Boss*>(unknown);
    const std::vector<ImplementationID> persistent = PersistentImplementationsOf(boss->GetClassID());
    bool good = true;
    if (stream.IsWriting()) {
        int32_t count = static_cast<int32_t>(persistent.size());
        stream.XferInt32(count);
        for (const auto implementationID : persistent) {
            IPMUnknown* object = boss->ObjectFor(implementationID);
            uint32_t id = implementationID.Get();
            stream.XferUInt32(id);
            // Length first: write a placeholder, the data, then come back for the length.
            const int64_t lengthAt = stream.GetPosition();
            int32_t length = 0;
            stream.XferInt32(length);
            if (object) FindRegistration(implementationID)->readWrite(object, &stream, implementationID);
            const int64_t end = stream.GetPosition();
            length = static_cast<int32_t>(end - lengthAt - 4);
            if (stream.Seek(lengthAt, IPMStream::SeekFrom::kStart) < 0) { good = false; break; }
            stream.XferInt32(length);
            stream.Seek(end, IPMStream::SeekFrom::kStart);
        }
        good = good && stream.GetStreamState() == IPMStream::StreamState::kGood;
    } else {
        // The end of the data bounds every length read from it.
        const int64_t begin = stream.GetPosition();
        const int64_t end = stream.Seek(0, IPMStream::SeekFrom::kEnd);
        if (begin < 0 || end < begin || stream.Seek(begin, IPMStream::SeekFrom::kStart) != begin) {
            unknown->Release();
            return false;
        }
        int32_t count = 0;
        stream.XferInt32(count);
        int32_t records = 0;
        for (; records < count && stream.GetStreamState() == IPMStream::StreamState::kGood; ++records) {
            uint32_t id = 0;
            int32_t length = 0;
            stream.XferUInt32(id);
            stream.XferInt32(length);
            if (stream.GetStreamState() != IPMStream::StreamState::kGood || length < 0 ||
                length > end - stream.GetPosition()) {
                good = false;
                break;
            }
            // A record is read whole before its object sees it, so that a length past the end of the data is
            // found here and an object never reads into the next record.
            std::vector<uint8_t> bytes(static_cast<size_t>(length));
            if (stream.XferByte(bytes.data(), bytes.size()) != bytes.size()) { good = false; break; }
            const ImplementationID implementationID(id);
            if (std::find(persistent.begin(), persistent.end(), implementationID) == persistent.end()) continue;
            if (IPMUnknown* object = boss->ObjectFor(implementationID)) {
                MemoryStreamRead record(std::move(bytes));
                record.SetByteOrder(stream.GetByteOrder());
                FindRegistration(implementationID)->readWrite(object, &record, implementationID);
            }
        }
        good = good && records == count && count >= 0 && stream.GetStreamState() != IPMStream::StreamState::kFailure;
    }
    unknown->Release();
    return good;
}
