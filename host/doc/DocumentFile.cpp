#include "host/doc/DocumentFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "host/base/MemoryStream.h"
#include "host/doc/Base64.h"
#include "host/doc/Database.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMasterOverride.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ITextOnPath.h"
#include "host/doc/PersistentImpl.h"
#include "host/om/ObjectModel.h"

namespace {

bool ParseHex(std::string_view text, uint32_t& value)
{
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    const auto result = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// What the checks of the whole ask of each object: its class, the parent the walk of the tree gives it, and its
// interfaces that the checks look at. Filled as each object is read, from the parts just made, so that the
// checks run over these records in UID order instead of asking every object for each interface again; an
// interface that no part of the object serves is asked for when a check first needs it, as before.
class ObjectFacts {
public:
    enum Facet : uint8_t { kHierarchy, kSpreadLayer, kGraphic, kMasterPage, kMasterSpread, kTextOnPath, kColumn, kOverride, kFacets };
    static constexpr InterfaceID kInterfaces[kFacets] = {IID_IHIERARCHY,   IID_ISPREADLAYER,      IID_IGRAPHICATTRIBUTES,
                                                         IID_IMASTERPAGE,  IID_IMASTERSPREAD,     IID_ITEXTONPATHDATA,
                                                         IID_ITEXTFRAMECOLUMN, IID_IMASTEROVERRIDE};

    ClassID classID;           // invalid for a UID that holds no object
    UID parent = kInvalidUID;  // the walk of the tree sets it as it sets the object's own
    IPMUnknown* boss = nullptr;

    // The interface of the object (null when its class does not serve it), asked of the object the first time.
    template <typename Interface>
    Interface* Get(Facet facet)
    {
        if (!(fKnown & (1u << facet))) {
            InterfacePtr<IPMUnknown> face(boss, kInterfaces[facet]);
            Set(facet, face.get());
        }
        return static_cast<Interface*>(fFaces[facet]);
    }
    void Set(Facet facet, IPMUnknown* face)
    {
        fFaces[facet] = face;  // the boss holds it while the database holds the boss
        fKnown |= static_cast<uint8_t>(1u << facet);
    }
    // The same face for each facet of the set (one bit each).
    void SetEach(uint8_t facets, IPMUnknown* face)
    {
        for (unsigned bits = facets; bits != 0; bits &= bits - 1) fFaces[std::countr_zero(bits)] = face;
        fKnown |= facets;
    }

private:
    IPMUnknown* fFaces[kFacets] = {};
    uint8_t fKnown = 0;  // the facets found or asked for
};

// The facts of the objects, one record an object in the order they were read, found by UID through pages of
// record numbers as the database keeps its objects, so that UIDs may be sparse: a page costs a quarter of the
// database's own for the same UIDs.
class FactsTable {
public:
    // The facts of the object under the UID, made empty when there are none yet; they stay where they are while
    // others are made.
    ObjectFacts& Make(UID uid)
    {
        const size_t page = uid >> kPageBits;
        if (page >= fPages.size()) fPages.resize(page + 1);
        if (!fPages[page]) fPages[page] = std::make_unique<Page>();
        uint32_t& number = (*fPages[page])[uid & (kPageSize - 1)];
        if (number == 0) {
            fFacts.emplace_back();
            number = static_cast<uint32_t>(fFacts.size());
        }
        return fFacts[number - 1];
    }
    // The facts of the object under the UID, or null when there is none.
    ObjectFacts* Find(UID uid)
    {
        const size_t page = uid >> kPageBits;
        if (uid == kInvalidUID || page >= fPages.size() || !fPages[page]) return nullptr;
        const uint32_t number = (*fPages[page])[uid & (kPageSize - 1)];
        return number != 0 && fFacts[number - 1].classID.IsValid() ? &fFacts[number - 1] : nullptr;
    }
    // Each object's UID and facts in ascending UID order, as the database lists its objects.
    template <typename Visit>
    bool Each(Visit visit)
    {
        for (size_t page = 0; page < fPages.size(); ++page) {
            if (!fPages[page]) continue;
            for (size_t i = 0; i < kPageSize; ++i) {
                const uint32_t number = (*fPages[page])[i];
                if (number == 0 || !fFacts[number - 1].classID.IsValid()) continue;
                if (!visit(static_cast<UID>((page << kPageBits) | i), fFacts[number - 1])) return false;
            }
        }
        return true;
    }
    void Clear()
    {
        fPages.clear();
        fFacts.clear();
    }

private:
    static constexpr size_t kPageBits = 12;
    static constexpr size_t kPageSize = size_t(1) << kPageBits;
    using Page = std::array<uint32_t, kPageSize>;  // the number of each UID's record, 0 for none
    std::vector<std::unique_ptr<Page>> fPages;
    std::deque<ObjectFacts> fFacts;
};

// The host's own parts among the persistent implementations of each class, in their order, with the function that
// reaches each part's fields; found once for each class a file holds, not for each object.
class HostParts {
public:
    explicit HostParts(const Database& db) : fDB(db) {}

    struct Part {
        ImplementationID implementation;
        ObjectModel::HostPartFunction fields;
        size_t room = 0;  // what the part takes in its boss's block (ObjectModel::RoomOf)
        uint8_t facets = 0;  // the interfaces of ObjectFacts that the class finds in this part, one bit each
        // What a part that holds its defaults writes, once asked for: its member's text, or nothing when the
        // file leaves such a part out.
        bool defaultKnown = false;
        bool defaultOmitted = false;
        const char* defaultName = nullptr;
        std::string defaultText;
        // What the reader learnt of the part, once asked for (LearnReading): its member's name, and whether an
        // object whose member is missing, or holds just what the part holds by default, may leave the part
        // unmade: a part made later holds its defaults, which is what reading that member would give it.
        bool readingKnown = false;
        const char* name = nullptr;  // null when the part cannot be made
        bool unmadeWhenMissing = false;
        bool unmadeWhenDefault = false;
        std::string defaultsRead;                      // its defaults as the writer writes them
        std::shared_ptr<const JsonDocument> defaults;  // the same, parsed
        IPMUnknown* defaultObject = nullptr;           // a part holding them, for the checks of the whole
    };
    struct Class {
        std::vector<Part> parts;
        uint8_t unserved = 0;  // the interfaces of ObjectFacts that the class does not serve, one bit each
        // The members the reader looks for in an object of the class, once every part is learnt: each part's
        // name in turn (none for a part that cannot be made) after "uid" and "class", then "data"; distinct
        // when no two are the same.
        bool membersKnown = false;
        bool membersDistinct = false;
        std::vector<std::string_view> members;
        std::vector<size_t> places;  // where each was found in the class's object read last (objects alike)
    };
    Class& Of(ClassID classID)
    {
        if (fLast && fLastID == classID) return *fLast;
        auto found = fParts.find(classID);
        if (found == fParts.end()) {
            const ObjectModel& model = fDB.GetObjectModel();
            Class made;
            for (const ImplementationID implementation : fDB.PersistentImplementations(classID))
                if (const auto fields = model.GetHostPart(implementation)) {
                    Part part;
                    part.implementation = implementation;
                    part.fields = fields;
                    const ImplementationRegistration* registration = model.FindRegistration(implementation);
                    part.room = registration ? ObjectModel::RoomOf(*registration) : 0;
                    made.parts.push_back(std::move(part));
                }
            for (uint8_t facet = 0; facet < ObjectFacts::kFacets; ++facet) {
                const auto implementation = model.FindImplementation(classID, ObjectFacts::kInterfaces[facet]);
                if (!implementation) made.unserved |= static_cast<uint8_t>(1u << facet);
                for (Part& part : made.parts)
                    if (implementation && part.implementation == *implementation) part.facets |= static_cast<uint8_t>(1u << facet);
            }
            found = fParts.emplace(classID, std::move(made)).first;
        }
        fLastID = classID;
        fLast = &found->second;
        return found->second;
    }
    // The part of an object, made when it was not yet (make) or null then; plug-ins' implementations are never
    // made here just to be asked.
    HostPersistentData* Get(IPMUnknown* boss, const Part& part, bool make = true) const
    {
        return Fields(fDB.GetObjectModel().ImplementationObject(boss, part.implementation, make), part);
    }
    static HostPersistentData* Fields(IPMUnknown* object, const Part& part)
    {
        return object ? static_cast<HostPersistentData*>(part.fields(object)) : nullptr;
    }
    // Learns how the reader reads the part, from new bosses of the class outside every database: its member's
    // name, and whether reading a missing member, or the member the part writes while it holds its defaults,
    // leaves a new part as it was (the same text written, nothing failed, no UID referred to). Parts that the
    // checks of the whole change (a hierarchy, whose parent the walk sets) are always made.
    void LearnReading(ClassID classID, Part& part)
    {
        part.readingKnown = true;
        const ObjectModel& model = fDB.GetObjectModel();
        InterfacePtr<IPMUnknown> boss(model.CreateObject(classID, IID_IUNKNOWN));
        HostPersistentData* fresh = boss ? Get(boss.get(), part) : nullptr;
        if (!fresh) return;
        part.name = fresh->JsonName();
        if (part.facets & (1u << ObjectFacts::kHierarchy)) return;
        JsonWriter writer;
        fresh->WriteJson(writer);
        const std::string defaults(writer.GetText(), writer.GetLength());
        const auto readsAsDefaults = [&](JsonValue member) {
            InterfacePtr<IPMUnknown> other(model.CreateObject(classID, IID_IUNKNOWN));
            HostPersistentData* read = other ? Get(other.get(), part) : nullptr;
            if (!read) return false;
            DocumentReadContext context;
            read->ReadJson(member, context);
            JsonWriter again;
            read->WriteJson(again);
            return !context.Failed() && context.References().empty() &&
                   std::string_view(again.GetText(), again.GetLength()) == defaults;
        };
        part.unmadeWhenMissing = readsAsDefaults(JsonValue());
        auto parsed = std::make_shared<JsonDocument>();
        if (parsed->Parse(defaults) && parsed->Root().IsObject() && readsAsDefaults(parsed->Root())) {
            part.unmadeWhenDefault = true;
            part.defaultsRead = defaults;
            part.defaults = std::move(parsed);
        }
        if (!part.unmadeWhenMissing && !part.unmadeWhenDefault) return;
        part.defaultObject = model.ImplementationObject(boss.get(), part.implementation, false);
        fDefaultBosses.push_back(std::move(boss));
    }

    // Learns how the reader reads every part of the class, and the members it looks for in its objects.
    void LearnMembers(ClassID classID, Class& made)
    {
        made.membersKnown = true;
        made.members.assign({kUIDMember, kClassMember});
        for (Part& part : made.parts) {
            if (!part.readingKnown) LearnReading(classID, part);
            made.members.push_back(part.name ? std::string_view(part.name) : std::string_view());
        }
        made.members.push_back(kDataMember);
        std::vector<std::string_view> sorted;
        for (const std::string_view name : made.members)
            if (name.data()) sorted.push_back(name);
        std::sort(sorted.begin(), sorted.end());
        made.membersDistinct = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
        made.places.assign(made.members.size(), JsonValue::kNoPlace);
    }
    // The members every object has, before its parts' (found again with them, so that they are passed at the
    // first comparison), and the member of its plug-ins' data, after them.
    static constexpr std::string_view kUIDMember = "uid", kClassMember = "class", kDataMember = "data";
    static constexpr size_t kFirstPartMember = 2;

    // Learns what the part writes while it holds its defaults, from a new boss of the class outside every
    // database (as the database learns the defaults of plug-ins' data): a part an object has not made yet holds
    // its defaults, and is written so without being made.
    void LearnDefault(ClassID classID, Part& part) const
    {
        part.defaultKnown = true;
        part.defaultOmitted = true;
        InterfacePtr<IPMUnknown> boss(fDB.GetObjectModel().CreateObject(classID, IID_IUNKNOWN));
        HostPersistentData* host = boss ? Get(boss.get(), part) : nullptr;
        if (!host || host->OmittedFromFile()) return;
        JsonWriter writer;
        host->WriteJson(writer);
        part.defaultOmitted = false;
        part.defaultName = host->JsonName();
        part.defaultText.assign(writer.GetText(), writer.GetLength());
    }

private:
    const Database& fDB;
    std::unordered_map<ClassID, Class> fParts;  // its elements never move
    std::vector<InterfacePtr<IPMUnknown>> fDefaultBosses;  // holding the default objects of parts
    ClassID fLastID;                            // files hold runs of one class: the last one asked for
    Class* fLast = nullptr;
};

// ---- Reading

// The first member name that an object within the value (the value itself included) has twice, with the path of
// members and list places that leads to it ("hierarchy.children", "cells[3].story"); empty when there is none.
// With a root name, only that member of the value (and what it holds) is looked at, and the root's other
// members are taken as known to differ. The walk keeps its own stack: deep nesting cannot exhaust the call stack.
std::string DuplicateField(JsonValue value, std::string_view rootName = {})
{
    struct Frame {
        JsonValue value;
        size_t next = 0;         // the next member or element to visit
        std::string_view label;  // the member name that led here (empty for a list place)
        size_t place = 0;        // the list place that led here
    };
    std::vector<Frame> stack;
    std::vector<std::string_view> names;
    auto pathTo = [&stack](std::string_view last) {
        std::string path;
        for (size_t i = 1; i < stack.size(); ++i) {
            if (!stack[i].label.empty()) path += (path.empty() ? "" : ".") + std::string(stack[i].label);
            else path += "[" + std::to_string(stack[i].place) + "]";
        }
        return path + (path.empty() ? "" : ".") + std::string(last);
    };
    auto checkObject = [&names](JsonValue object) -> std::string_view {
        names.clear();
        for (size_t i = 0; i < object.MemberCount(); ++i) names.push_back(object.MemberName(i));
        std::sort(names.begin(), names.end());
        const auto twice = std::adjacent_find(names.begin(), names.end());
        return twice == names.end() ? std::string_view() : *twice;
    };
    if (!rootName.empty()) {
        size_t count = 0;
        for (size_t i = 0; i < value.MemberCount(); ++i) count += value.MemberName(i) == rootName;
        if (count > 1) return std::string(rootName);
        stack.push_back({value, value.MemberCount(), {}, 0});
        stack.push_back({value.Get(rootName), 0, rootName, 0});
    } else {
        stack.push_back({value, 0, {}, 0});
    }
    if (stack.back().value.IsObject())
        if (const std::string_view twice = checkObject(stack.back().value); !twice.empty()) return pathTo(twice);
    while (stack.size() > (rootName.empty() ? 0u : 1u)) {
        Frame& frame = stack.back();
        const bool object = frame.value.IsObject();
        const size_t count = object ? frame.value.MemberCount() : frame.value.Size();
        if (frame.next >= count) {
            stack.pop_back();
            continue;
        }
        const size_t at = frame.next++;
        const JsonValue child = object ? frame.value.MemberValue(at) : frame.value.At(at);
        if (!child.IsObject() && !child.IsArray()) continue;
        stack.push_back({child, 0, object ? frame.value.MemberName(at) : std::string_view(), at});
        if (child.IsObject())
            if (const std::string_view twice = checkObject(child); !twice.empty()) return pathTo(twice);
    }
    return {};
}

class Reader {
public:
    Reader(Database& db, std::string& error) : fDB(db), fError(error) {}

    bool Read(std::string text)
    {
        if (text.size() > DocumentFile::kMaxFileSize) return Fail("the file is larger than a document may be");
        // Most files are read as they are parsed: each object is made as soon as its text is read, while that
        // text is still at hand. A file that is not read so (bad text above all, a field given twice, any
        // failure on the way) is read again from the start and whole, which says what is wrong and where.
        if (ReadAsParsed(text)) return Finish();
        Restart();
        return ReadWhole(std::move(text));
    }

private:
    // The root's checks before its objects (that it is a document of a version this host reads), false for
    // a root that fails them with the message for it.
    bool CheckRoot(JsonValue root)
    {
        const JsonValue version = root.Get("version");
        if (!version.IsInt32() || version.GetInt32() < 1)
            return Fail("the document's version is missing or not a number");
        if (version.GetInt32() > DocumentFile::kVersion)
            return Fail("the document was written by a newer version (format " + std::to_string(version.GetInt32()) + ")");
        return true;
    }

    bool ReadAsParsed(std::string& text)
    {
        fCheckDuplicates = false;  // a file with a field given twice is not read so
        JsonDocument json;
        const bool parsed = json.ParseEach(text, "objects", [this](JsonValue object, size_t index) {
            return index < DocumentFile::kMaxObjects && ReadObject(object, index);
        });
        if (!parsed) return false;
        const JsonValue root = json.Root();
        if (json.HasDuplicateNames() || root.Get("format").GetString() != DocumentFile::kFormatName ||
            !root.Get("objects").IsArray() || !CheckRoot(root)) {
            text = json.GiveBackText();
            return false;
        }
        NoteRoot(root);
        return true;
    }

    // Forgets what a reading that did not go through made.
    void Restart()
    {
        fError.clear();
        fContext = DocumentReadContext();
        fFacts.Clear();
        Database empty(fDB.GetObjectModel());
        fDB.TakeContents(empty);
    }

    bool ReadWhole(std::string text)
    {
        JsonDocument json;
        if (!json.Parse(std::move(text)))
            return Fail("the file is not JSON (" + json.GetError() + " at byte " + std::to_string(json.GetErrorOffset()) + ")");
        const JsonValue root = json.Root();
        if (!root.IsObject() || root.Get("format").GetString() != DocumentFile::kFormatName)
            return Fail("the file is not a Veldspinner document");
        // A field given twice is damage: which of the two was meant cannot be known. The parse tells whether
        // there is one anywhere; only then are the objects searched for where it is.
        fCheckDuplicates = json.HasDuplicateNames();
        for (size_t i = 0; fCheckDuplicates && i < root.MemberCount(); ++i) {
            if (root.MemberName(i) == "objects") continue;  // each object is checked with its UID below
            if (const std::string field = DuplicateField(root, root.MemberName(i)); !field.empty())
                return Fail("the document's field \"" + field + "\" appears twice");
        }
        if (!CheckRoot(root)) return false;
        const JsonValue objects = root.Get("objects");
        if (!objects.IsArray()) return Fail("the document has no list of objects");
        if (objects.Size() > DocumentFile::kMaxObjects) return Fail("the document holds more objects than a document may");
        for (size_t i = 0; i < objects.Size(); ++i)
            if (!ReadObject(objects.At(i), i)) return false;
        NoteRoot(root);
        // Every object is made: the parsed file goes before the checks of the whole, which look at the objects.
        json.Clear();
        return Finish();
    }

    // What the root says of the document's root object and next UID, kept for the checks of the whole.
    void NoteRoot(JsonValue root)
    {
        const JsonValue rootUID = root.Get("root");
        const JsonValue nextUID = root.Get("nextUID");
        fRootGood = rootUID.IsUint32();
        fNextGood = nextUID.IsUint32();
        fRootNumber = rootUID.GetUint32();
        fNextNumber = nextUID.GetUint32();
    }

    // The checks of the whole, once every object is made.
    bool Finish()
    {
        if (!fRootGood || fDB.GetClass(fRootNumber) != kDocBoss) return Fail("the document's root is not a document object");
        fDB.SetRootUID(fRootNumber);
        if (!fNextGood || fNextNumber > Database::kMaxUID + 1)
            return Fail("the document's next UID is missing or out of range");
        fDB.SetNextUID(fNextNumber);

        for (const auto& reference : fContext.References())
            if (!fDB.IsValidUID(reference.to))
                return Fail("object " + std::to_string(reference.from) + ": " + reference.field + " names UID " +
                            std::to_string(reference.to) + ", which the document does not hold");
        return CheckStructure();
    }

    bool Fail(std::string message)
    {
        if (fError.empty()) fError = std::move(message);
        return false;
    }
    std::string Where(UID uid) const { return "object " + std::to_string(uid) + ": "; }

    bool ReadObject(JsonValue object, size_t index)
    {
        if (!object.IsObject()) return Fail("entry " + std::to_string(index) + " of the objects is not an object");
        size_t next = 0;  // members are looked for in the order the writer writes them
        const JsonValue uidValue = object.Get("uid", next);
        if (!uidValue.IsUint32() || uidValue.GetUint32() == kInvalidUID || uidValue.GetUint32() > Database::kMaxUID)
            return Fail("entry " + std::to_string(index) + " of the objects has no valid UID");
        const UID uid = uidValue.GetUint32();
        if (fDB.IsValidUID(uid)) return Fail(Where(uid) + "the UID appears twice");
        if (const std::string field = fCheckDuplicates ? DuplicateField(object) : std::string(); !field.empty())
            return Fail(Where(uid) + "the field \"" + field + "\" appears twice");
        uint32_t classNumber = 0;
        if (!ParseHex(object.Get("class", next).GetString(), classNumber)) return Fail(Where(uid) + "no valid class");
        const ClassID classID(classNumber);
        const auto notPersistent = [&] {
            return Fail(Where(uid) + "class " + HexNumber(classNumber) + " is not a persistent class of the host or of a loaded plug-in");
        };
        if (!fDB.GetObjectModel().FindImplementation(classID, IID_IPMPERSIST)) return notPersistent();

        HostParts::Class& parts = fHostParts.Of(classID);
        // The members of the parts and the plug-ins' data, found in one walk over the object's members (each
        // where Get finds it) when the names differ, as the parts of a class do.
        if (!parts.membersKnown) fHostParts.LearnMembers(classID, parts);
        const size_t memberCount = parts.members.size();
        fMembers.resize(memberCount);
        if (parts.membersDistinct) object.GetMembers(parts.members.data(), memberCount, fMembers.data(), parts.places.data());
        for (size_t i = HostParts::kFirstPartMember; i < memberCount && !parts.membersDistinct; ++i)
            fMembers[i] = parts.members[i].data() ? object.Get(parts.members[i], next) : JsonValue();
        // Which parts are made, known before the object is: its block holds room for just those. A part that
        // would read as it is made is left to be made when it is first asked for; the checks of the whole read a
        // part of the same defaults instead. A missing part reads as an empty one, so that the implementation's
        // own checks see it: a part whose defaults are not a whole object (a table without cells) is refused
        // rather than written back unreadable. The first member of the wrong kind ends the look: reading fails
        // there, after the parts before it are read.
        size_t partsRoom = 0;
        size_t wrongKind = parts.parts.size();
        fPartsMade.resize(parts.parts.size());
        for (size_t p = 0; p < parts.parts.size(); ++p) {
            const HostParts::Part& part = parts.parts[p];
            fPartsMade[p] = PartMade::kCannot;
            if (!part.name) continue;
            const JsonValue member = fMembers[HostParts::kFirstPartMember + p];
            const bool present = member.IsPresent();
            if (present && !member.IsObject()) {
                wrongKind = p;
                break;
            }
            const bool unmade = present ? part.unmadeWhenDefault && HoldsDefaults(member, part) : part.unmadeWhenMissing;
            fPartsMade[p] = unmade ? PartMade::kLater : PartMade::kNow;
            if (!unmade) partsRoom += part.room;
        }

        IPMUnknown* boss = fDB.MakeObject(classID, partsRoom);
        if (!boss) return notPersistent();
        if (!fDB.InsertLoaded(uid, classID, boss)) return Fail(Where(uid) + "the object could not be kept");
        fContext.SetObject(uid);
        ObjectFacts& facts = fFacts.Make(uid);
        facts.classID = classID;
        facts.boss = boss;
        facts.SetEach(parts.unserved, nullptr);
        for (size_t p = 0; p < wrongKind; ++p) {
            const HostParts::Part& part = parts.parts[p];
            if (fPartsMade[p] == PartMade::kCannot) continue;
            if (fPartsMade[p] == PartMade::kLater) {
                facts.SetEach(part.facets, part.defaultObject);
                continue;
            }
            IPMUnknown* const made = fDB.GetObjectModel().ImplementationObject(boss, part.implementation);
            HostPersistentData* host = HostParts::Fields(made, part);
            if (!host) continue;
            facts.SetEach(part.facets, made);
            host->ReadJson(fMembers[HostParts::kFirstPartMember + p], fContext);
            if (fContext.Failed()) return Fail(fContext.GetError());
        }
        if (wrongKind < parts.parts.size()) return Fail(Where(uid) + parts.parts[wrongKind].name + " is not an object");
        const JsonValue data = fMembers[memberCount - 1];
        return !data.IsPresent() || ReadPluginData(uid, data, fDB.PersistentImplementations(classID));
    }

    // Whether a part's member holds just the part's defaults: its text is theirs, or (when the reader did not
    // keep the member's text) its values are.
    static bool HoldsDefaults(JsonValue member, const HostParts::Part& part)
    {
        const std::string_view text = member.SourceText();
        return text.empty() ? member.SameAs(part.defaults->Root()) : text == part.defaultsRead;
    }

    bool ReadPluginData(UID uid, JsonValue data, const std::vector<ImplementationID>& persistent)
    {
        if (!data.IsPresent()) return true;
        if (!data.IsArray()) return Fail(Where(uid) + "data is not a list");
        std::vector<Database::OpaqueData> opaque;
        std::unordered_set<uint32_t> seen;
        for (size_t i = 0; i < data.Size(); ++i) {
            const JsonValue entry = data.At(i);
            uint32_t implementationNumber = 0;
            if (!entry.IsObject() || !ParseHex(entry.Get("impl").GetString(), implementationNumber))
                return Fail(Where(uid) + "data entry " + std::to_string(i) + " names no implementation");
            const std::string name = HexNumber(implementationNumber);
            if (!seen.insert(implementationNumber).second) return Fail(Where(uid) + "data of " + name + " appears twice");
            const JsonValue size = entry.Get("size");
            std::vector<uint8_t> bytes;
            if (!size.IsUint32() || !Base64::Decode(entry.Get("base64").GetString(), bytes))
                return Fail(Where(uid) + "data of " + name + " is not base64 with its size");
            if (bytes.size() != size.GetUint32())
                return Fail(Where(uid) + "data of " + name + " holds " + std::to_string(bytes.size()) +
                            " bytes where its size says " + std::to_string(size.GetUint32()));
            const ImplementationID implementation(implementationNumber);
            IPMUnknown* object = std::find(persistent.begin(), persistent.end(), implementation) != persistent.end()
                                     ? fDB.ImplementationObject(uid, implementation)
                                     : nullptr;
            if (HostPersistentPart(fDB.GetObjectModel(), object, implementation)) return Fail(Where(uid) + "data of " + name + " belongs to the host's own fields");
            const ImplementationRegistration* registration = fDB.GetObjectModel().FindRegistration(implementation);
            if (object && registration && registration->readWrite) {
                MemoryStreamRead stream(std::move(bytes));
                registration->readWrite(object, &stream, implementation);
            } else {
                opaque.push_back({implementation, std::move(bytes)});
            }
        }
        fDB.SetOpaqueData(uid, std::move(opaque));
        return true;
    }

    // ---- Structure

    // The class of the object a UID names, for messages and checks.
    bool IsClass(UID uid, ClassID classID) const { return fDB.GetClass(uid) == classID; }
    bool IsSpreadClass(ClassID classID) const { return classID == kSpreadBoss || classID == kMasterPagesBoss; }
    bool IsPageItemClass(ObjectFacts* facts)
    {
        if (!facts) return false;
        const ClassID classID = facts->classID;
        return facts->Get<IHierarchy>(ObjectFacts::kHierarchy) && !IsSpreadClass(classID) && classID != kPageBoss &&
               classID != kSpreadLayerBoss && classID != kMultiColumnItemBoss && classID != kFrameItemBoss;
    }
    bool IsPageItemClass(UID uid) { return IsPageItemClass(fFacts.Find(uid)); }

    bool CheckList(const std::vector<UID>& uids, const char* what, bool (Reader::*test)(UID) const)
    {
        std::unordered_set<UID> seen;
        for (const UID uid : uids) {
            if (!(this->*test)(uid)) return Fail(std::string("the document's ") + what + " list names UID " + std::to_string(uid) + ", which is not one");
            if (!seen.insert(uid).second) return Fail(std::string("the document's ") + what + " list names UID " + std::to_string(uid) + " twice");
        }
        return true;
    }
    bool IsSpread(UID uid) const { return IsClass(uid, kSpreadBoss); }
    bool IsMaster(UID uid) const { return IsClass(uid, kMasterPagesBoss); }
    bool IsLayer(UID uid) const { return IsClass(uid, kDocumentLayerBoss); }
    bool IsSwatch(UID uid) const { return IsClass(uid, kSwatchBoss); }

    // Whether a child of this class may stand under a parent of that class.
    bool ChildFits(ObjectFacts& parent, ObjectFacts& child, bool pagesLayer)
    {
        const ClassID parentClass = parent.classID;
        const ClassID childClass = child.classID;
        if (IsSpreadClass(parentClass)) return childClass == kSpreadLayerBoss;
        if (parentClass == kSpreadLayerBoss) return pagesLayer ? childClass == kPageBoss : IsPageItemClass(&child);
        if (parentClass == kPageBoss || parentClass == kFrameItemBoss) return false;
        if (parentClass == kMultiColumnItemBoss) return childClass == kFrameItemBoss;
        if (IsPageItemClass(&parent)) return IsPageItemClass(&child) || childClass == kMultiColumnItemBoss;
        return false;
    }

    bool CheckStructure()
    {
        const UID rootUID = fDB.GetRootUID();
        InterfacePtr<IDocument> document(&fDB, rootUID, IID_IDOCUMENT);
        InterfacePtr<ISpreadList> spreads(&fDB, rootUID, IID_ISPREADLIST);
        InterfacePtr<IMasterSpreadList> masters(&fDB, rootUID, IID_IMASTERSPREADLIST);
        InterfacePtr<ILayerList> layers(&fDB, rootUID, IID_ILAYERLIST);
        InterfacePtr<ISwatchList> swatches(&fDB, rootUID, IID_ISWATCHLIST);
        if (!document || !spreads || !masters || !layers || !swatches) return Fail("the document object is incomplete");
        if (!IsClass(document->GetDocWorkspace(), kDocWorkspaceBoss)) return Fail("the document has no workspace");
        if (!CheckList(spreads->GetUIDs(), "spread", &Reader::IsSpread) ||
            !CheckList(masters->GetUIDs(), "master spread", &Reader::IsMaster) ||
            !CheckList(layers->GetUIDs(), "layer", &Reader::IsLayer) ||
            !CheckList(swatches->GetUIDs(), "swatch", &Reader::IsSwatch))
            return false;
        if (layers->GetActiveLayerUID() != kInvalidUID && layers->IndexOf(layers->GetActiveLayerUID()) < 0)
            return Fail("the document's active layer is not in its layer list");

        // Every object of the tree is reached once from the spreads, and its parent is set on the way: the file
        // keeps children only, so every parent is none before the walk, and one that is set marks an object
        // reached. A spread is marked by itself as its parent until every spread has been walked.
        std::vector<UID> roots = spreads->GetUIDs();
        roots.insert(roots.end(), masters->GetUIDs().begin(), masters->GetUIDs().end());
        for (const UID spread : roots)
            if (!Walk(spread, layers.get())) return false;
        const bool allReached = fFacts.Each([this](UID uid, ObjectFacts& facts) {
            if (!facts.Get<IHierarchy>(ObjectFacts::kHierarchy)) return true;
            const bool reached = facts.parent != kInvalidUID;
            if (!reached && !IsSpreadClass(facts.classID))
                return Fail(Where(uid) + "it is in no spread of the document, or its parents form a cycle");
            if (IsSpreadClass(facts.classID) && !reached) return Fail(Where(uid) + "the spread is in neither spread list of the document");
            return true;
        });
        if (!allReached) return false;
        for (const UID spread : roots) {
            ObjectFacts* facts = fFacts.Find(spread);
            facts->parent = kInvalidUID;
            facts->Get<IHierarchy>(ObjectFacts::kHierarchy)->SetParentUID(kInvalidUID);
        }
        return CheckReferences(masters.get());
    }

    // Sets the parent of a child the walk reached, in its hierarchy and in its facts.
    static void SetParent(ObjectFacts& child, IHierarchy* hierarchy, UID parent)
    {
        child.parent = parent;
        hierarchy->SetParentUID(parent);
    }

    // Depth first from a spread, without recursion, setting each child's parent.
    bool Walk(UID spread, ILayerList* layers)
    {
        ObjectFacts* rootFacts = fFacts.Find(spread);
        IHierarchy* const root = rootFacts ? rootFacts->Get<IHierarchy>(ObjectFacts::kHierarchy) : nullptr;
        if (!root) return Fail(Where(spread) + "the spread cannot stand in the tree");
        if (rootFacts->parent != kInvalidUID) return Fail(Where(spread) + "the spread is listed twice");
        SetParent(*rootFacts, root, spread);
        struct Frame {
            UID uid;
            ObjectFacts* facts;
            const IHierarchy* hierarchy;  // held by the database while it is read
            size_t next;
            int depth;
        };
        std::vector<Frame> stack{{spread, rootFacts, root, 0, 0}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const auto& children = frame.hierarchy->GetChildren();
            if (frame.next >= children.size()) {
                stack.pop_back();
                continue;
            }
            const size_t index = frame.next++;
            const UID parent = frame.uid;
            ObjectFacts& parentFacts = *frame.facts;
            const int depth = frame.depth + 1;
            const UID child = children[index];
            if (depth > DocumentFile::kMaxDepth) return Fail(Where(child) + "the tree is deeper than a document may be");
            ObjectFacts* childFacts = fFacts.Find(child);
            IHierarchy* const childHierarchy = childFacts ? childFacts->Get<IHierarchy>(ObjectFacts::kHierarchy) : nullptr;
            if (!childHierarchy) return Fail(Where(parent) + "child " + std::to_string(child) + " cannot stand in the tree");
            if (childFacts->parent != kInvalidUID)
                return Fail(Where(child) + "it is the child of two objects, or of its own descendant");
            SetParent(*childFacts, childHierarchy, parent);
            bool pagesLayer = false;
            if (IsSpreadClass(parentFacts.classID)) {
                ISpreadLayer* const spreadLayer = childFacts->Get<ISpreadLayer>(ObjectFacts::kSpreadLayer);
                const UID layer = spreadLayer ? spreadLayer->GetDocumentLayerUID() : kInvalidUID;
                if ((index == 0) != (layer == kInvalidUID))
                    return Fail(Where(parent) + "a spread's first layer, and only it, holds the pages");
                if (layer != kInvalidUID && layers->IndexOf(layer) < 0)
                    return Fail(Where(child) + "the spread layer stands for a layer the document does not list");
            } else if (parentFacts.classID == kSpreadLayerBoss) {
                ISpreadLayer* const spreadLayer = parentFacts.Get<ISpreadLayer>(ObjectFacts::kSpreadLayer);
                pagesLayer = spreadLayer && spreadLayer->IsPagesLayer();
            }
            if (!ChildFits(parentFacts, *childFacts, pagesLayer))
                return Fail(Where(child) + "an object of class " + HexNumber(childFacts->classID.Get()) +
                            " cannot stand under one of class " + HexNumber(parentFacts.classID.Get()));
            stack.push_back({child, childFacts, childHierarchy, 0, depth});
        }
        return true;
    }

    bool CheckReferences(IMasterSpreadList* masters)
    {
        return fFacts.Each([this, masters](UID uid, ObjectFacts& facts) {
            if (IGraphicAttributes* graphic = facts.Get<IGraphicAttributes>(ObjectFacts::kGraphic)) {
                for (const UID swatch : {graphic->GetFillSwatch(), graphic->GetStrokeSwatch()})
                    if (swatch != kInvalidUID && !IsSwatch(swatch)) return Fail(Where(uid) + "its colour is not a swatch");
            }
            if (IMasterPage* masterPage = facts.Get<IMasterPage>(ObjectFacts::kMasterPage)) {
                const UID master = masterPage->GetMasterSpreadUID();
                if (master != kInvalidUID && masters->IndexOf(master) < 0)
                    return Fail(Where(uid) + "the page follows a master spread the document does not list");
            }
            if (IMasterSpread* masterSpread = facts.Get<IMasterSpread>(ObjectFacts::kMasterSpread)) {
                // Based-on chains end.
                UID basedOn = masterSpread->GetBasedOn();
                for (size_t steps = 0; basedOn != kInvalidUID; ++steps) {
                    if (masters->IndexOf(basedOn) < 0) return Fail(Where(uid) + "it is based on something that is no master spread");
                    if (steps > masters->GetUIDs().size()) return Fail(Where(uid) + "master spreads are based on each other in a cycle");
                    ObjectFacts* next = fFacts.Find(basedOn);
                    IMasterSpread* const nextSpread = next ? next->Get<IMasterSpread>(ObjectFacts::kMasterSpread) : nullptr;
                    basedOn = nextSpread ? nextSpread->GetBasedOn() : kInvalidUID;
                }
            }
            if (ITextOnPathData* path = facts.Get<ITextOnPathData>(ObjectFacts::kTextOnPath)) {
                const UID frame = path->GetPathTextFrame();
                ObjectFacts* frameFacts = fFacts.Find(frame);
                ITextFrameColumn* const column = frameFacts ? frameFacts->Get<ITextFrameColumn>(ObjectFacts::kColumn) : nullptr;
                if (frame != kInvalidUID && (!IsClass(frame, kTOPFrameItemBoss) || !column))
                    return Fail(Where(uid) + "its text on a path is no path text object");
                if (column && column->GetSplineUID() != uid)
                    return Fail(Where(uid) + "its path text object belongs to another spline");
            }
            if (ITextFrameColumn* column = facts.Get<ITextFrameColumn>(ObjectFacts::kColumn)) {
                if (!IsClass(column->GetStoryUID(), kTextStoryBoss)) return Fail(Where(uid) + "the path text runs no story");
            }
            if (IMasterOverride* overrideData = facts.Get<IMasterOverride>(ObjectFacts::kOverride)) {
                const UID master = overrideData->GetMasterItemUID();
                if (master != kInvalidUID && !IsPageItemClass(master)) return Fail(Where(uid) + "it overrides something that is no page item");
            }
            return true;
        });
    }

    Database& fDB;
    std::string& fError;
    DocumentReadContext fContext;
    HostParts fHostParts{fDB};
    FactsTable fFacts;
    std::vector<JsonValue> fMembers;  // the members ReadObject found of the object it reads
    // What ReadObject does with each part of the object it reads: none made (the part cannot be), made and read
    // now, or left to be made when first asked for.
    enum class PartMade : uint8_t { kCannot, kNow, kLater };
    std::vector<PartMade> fPartsMade;
    bool fCheckDuplicates = true;
    bool fRootGood = false;
    bool fNextGood = false;
    UID fRootNumber = kInvalidUID;
    uint32_t fNextNumber = 0;
};

}  // namespace

namespace DocumentFile {

std::string GetSignature() { return std::string(kFileOpening.substr(kSignatureOffset, kSignatureLength)); }

bool HasSignature(std::string_view fileStart)
{
    return fileStart.size() >= kSignatureOffset + kSignatureLength &&
           fileStart.substr(kSignatureOffset, kSignatureLength) == kFileOpening.substr(kSignatureOffset, kSignatureLength);
}

std::string Write(const Database& db)
{
    std::string text;
    Write(db, [&text](std::string_view piece) {
        text.append(piece);
        return true;
    });
    return text;
}

bool Write(const Database& db, const std::function<bool(std::string_view)>& sink)
{
    JsonWriter writer;
    // The text goes to the sink in pieces of about kWritePiece bytes: room for one piece at once rather than a
    // text copied as it doubles.
    writer.Reserve(kWritePiece + kWritePiece / 4);
    const auto flush = [&writer, &sink](size_t atLeast) {
        if (writer.GetLength() < atLeast) return true;
        const bool taken = sink(std::string_view(writer.GetText(), writer.GetLength()));
        writer.Clear();
        return taken;
    };
    writer.Raw(kFileOpening);
    writer.Raw(",\"version\":" + std::to_string(kVersion) + ",\"nextUID\":" + std::to_string(db.GetNextUID()) +
               ",\"root\":" + std::to_string(db.GetRootUID()) + ",\"objects\":[\n");
    HostParts hostParts(db);
    bool first = true;
    for (const UID uid : db.GetUIDs()) {
        if (!first) writer.Raw(",\n");
        first = false;
        const ClassID classID = db.GetClass(uid);
        writer.BeginValue();
        writer.StartObject();
        writer.Key("uid");
        writer.Uint(uid);
        writer.Key("class");
        writer.String(HexNumber(classID.Get()));
        IPMUnknown* const boss = db.GetObject(uid);
        for (HostParts::Part& part : hostParts.Of(classID).parts) {
            HostPersistentData* host = hostParts.Get(boss, part, false);
            if (!host) {
                if (!part.defaultKnown) hostParts.LearnDefault(classID, part);
                if (part.defaultOmitted) continue;
                writer.Key(part.defaultName);
                writer.RawValue(part.defaultText);
                continue;
            }
            if (host->OmittedFromFile()) continue;
            writer.Key(host->JsonName());
            host->WriteJson(writer);
        }
        const auto data = db.GetPluginData(uid);
        if (!data.empty()) {
            writer.Key("data");
            writer.StartArray();
            for (const auto& entry : data) {
                writer.StartObject();
                writer.Key("impl");
                writer.String(HexNumber(entry.implementationID.Get()));
                writer.Key("size");
                writer.Uint(entry.bytes.size());
                writer.Key("base64");
                writer.String(Base64::Encode(entry.bytes));
                writer.EndObject();
            }
            writer.EndArray();
        }
        writer.EndObject();
        if (!flush(kWritePiece)) return false;
    }
    writer.Raw("\n]}\n");
    return flush(0);
}

bool Read(std::string text, Database& db, std::string& error)
{
    error.clear();
    bool good = false;
    try {
        good = Reader(db, error).Read(std::move(text));
    } catch (const std::exception& failure) {
        error = std::string("the document could not be read: ") + failure.what();
        good = false;
    }
    if (!good) {
        Database empty(db.GetObjectModel());
        db.TakeContents(empty);
        db.SetModified(false);
        return false;
    }
    db.SetModified(false);
    return true;
}

}  // namespace DocumentFile
