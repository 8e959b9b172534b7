#include "host/doc/DocumentFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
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

std::string Hex(uint32_t value)
{
    // "0x" and the upper-case digits, as printf's %X writes them.
    char text[16] = {'0', 'x'};
    char* const end = std::to_chars(text + 2, text + sizeof text, value, 16).ptr;
    for (char* at = text + 2; at != end; ++at)
        if (*at >= 'a' && *at <= 'f') *at = static_cast<char>(*at - 'a' + 'A');
    return std::string(text, end);
}

bool ParseHex(std::string_view text, uint32_t& value)
{
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    const auto result = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The host's own part of an object for a persistent implementation the host registered (made when it was not
// yet); nullptr for plug-ins' implementations, which are never made here just to be asked.
HostPersistentData* HostPart(const Database& db, UID uid, ImplementationID implementation)
{
    const ObjectModel::HostPartFunction part = db.GetObjectModel().GetHostPart(implementation);
    IPMUnknown* object = part ? db.ImplementationObject(uid, implementation) : nullptr;
    return object ? static_cast<HostPersistentData*>(part(object)) : nullptr;
}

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
        const JsonValue version = root.Get("version");
        if (!version.IsInt32() || version.GetInt32() < 1)
            return Fail("the document's version is missing or not a number");
        if (version.GetInt32() > DocumentFile::kVersion)
            return Fail("the document was written by a newer version (format " + std::to_string(version.GetInt32()) + ")");
        const JsonValue objects = root.Get("objects");
        if (!objects.IsArray()) return Fail("the document has no list of objects");
        if (objects.Size() > DocumentFile::kMaxObjects) return Fail("the document holds more objects than a document may");
        for (size_t i = 0; i < objects.Size(); ++i)
            if (!ReadObject(objects.At(i), i)) return false;
        const JsonValue rootUID = root.Get("root");
        const JsonValue nextUID = root.Get("nextUID");
        const bool rootGood = rootUID.IsUint32();
        const bool nextGood = nextUID.IsUint32();
        const UID rootNumber = rootUID.GetUint32();
        const uint32_t nextNumber = nextUID.GetUint32();
        // Every object is made: the parsed file goes before the checks of the whole, which look at the objects.
        json.Clear();

        if (!rootGood || fDB.GetClass(rootNumber) != kDocBoss) return Fail("the document's root is not a document object");
        fDB.SetRootUID(rootNumber);
        if (!nextGood || nextNumber > Database::kMaxUID + 1)
            return Fail("the document's next UID is missing or out of range");
        fDB.SetNextUID(nextNumber);

        for (const auto& reference : fContext.References())
            if (!fDB.IsValidUID(reference.to))
                return Fail("object " + std::to_string(reference.from) + ": " + reference.field + " names UID " +
                            std::to_string(reference.to) + ", which the document does not hold");
        return CheckStructure();
    }

private:
    bool Fail(std::string message)
    {
        if (fError.empty()) fError = std::move(message);
        return false;
    }
    std::string Where(UID uid) const { return "object " + std::to_string(uid) + ": "; }

    bool ReadObject(JsonValue object, size_t index)
    {
        if (!object.IsObject()) return Fail("entry " + std::to_string(index) + " of the objects is not an object");
        const JsonValue uidValue = object.Get("uid");
        if (!uidValue.IsUint32() || uidValue.GetUint32() == kInvalidUID || uidValue.GetUint32() > Database::kMaxUID)
            return Fail("entry " + std::to_string(index) + " of the objects has no valid UID");
        const UID uid = uidValue.GetUint32();
        if (fDB.IsValidUID(uid)) return Fail(Where(uid) + "the UID appears twice");
        if (const std::string field = fCheckDuplicates ? DuplicateField(object) : std::string(); !field.empty())
            return Fail(Where(uid) + "the field \"" + field + "\" appears twice");
        uint32_t classNumber = 0;
        if (!ParseHex(object.Get("class").GetString(), classNumber)) return Fail(Where(uid) + "no valid class");
        const ClassID classID(classNumber);
        IPMUnknown* boss = fDB.MakeObject(classID);
        if (!boss)
            return Fail(Where(uid) + "class " + Hex(classNumber) + " is not a persistent class of the host or of a loaded plug-in");
        if (!fDB.InsertLoaded(uid, classID, boss)) return Fail(Where(uid) + "the object could not be kept");
        fContext.SetObject(uid);

        const auto& persistent = fDB.PersistentImplementations(classID);
        for (const ImplementationID implementation : persistent) {
            HostPersistentData* host = HostPart(fDB, uid, implementation);
            if (!host) continue;
            // A missing part reads as an empty one, so that the implementation's own checks see it: a part whose
            // defaults are not a whole object (a table without cells) is refused rather than written back unreadable.
            const JsonValue member = object.Get(host->JsonName());
            if (member.IsPresent() && !member.IsObject())
                return Fail(Where(uid) + host->JsonName() + " is not an object");
            host->ReadJson(member, fContext);
            if (fContext.Failed()) return Fail(fContext.GetError());
        }
        return ReadPluginData(uid, object.Get("data"), persistent);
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
            const std::string name = Hex(implementationNumber);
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
    bool IsSpreadClass(UID uid) const { return IsClass(uid, kSpreadBoss) || IsClass(uid, kMasterPagesBoss); }
    bool IsPageItemClass(UID uid) const
    {
        IPMUnknown* boss = fDB.GetObject(uid);
        if (!boss) return false;
        InterfacePtr<IHierarchy> hierarchy(boss, IID_IHIERARCHY);
        const ClassID classID = fDB.GetClass(uid);
        return hierarchy && !IsSpreadClass(uid) && classID != kPageBoss && classID != kSpreadLayerBoss &&
               classID != kMultiColumnItemBoss && classID != kFrameItemBoss;
    }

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
    bool ChildFits(UID parent, UID child, bool pagesLayer) const
    {
        const ClassID parentClass = fDB.GetClass(parent);
        const ClassID childClass = fDB.GetClass(child);
        if (IsSpreadClass(parent)) return childClass == kSpreadLayerBoss;
        if (parentClass == kSpreadLayerBoss) return pagesLayer ? childClass == kPageBoss : IsPageItemClass(child);
        if (parentClass == kPageBoss || parentClass == kFrameItemBoss) return false;
        if (parentClass == kMultiColumnItemBoss) return childClass == kFrameItemBoss;
        if (IsPageItemClass(parent)) return IsPageItemClass(child) || childClass == kMultiColumnItemBoss;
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

        // Every object of the tree is reached once from the spreads; parents are set on the way.
        std::unordered_map<UID, UID> parents;
        parents.reserve(static_cast<size_t>(fDB.CountUIDs()));  // most objects stand in the tree
        std::vector<UID> roots = spreads->GetUIDs();
        roots.insert(roots.end(), masters->GetUIDs().begin(), masters->GetUIDs().end());
        for (const UID spread : roots)
            if (!Walk(spread, parents, layers.get())) return false;
        for (const UID uid : fDB.GetUIDs()) {
            InterfacePtr<IHierarchy> hierarchy(&fDB, uid, IID_IHIERARCHY);
            if (!hierarchy) continue;
            if (!parents.count(uid) && !IsSpreadClass(uid))
                return Fail(Where(uid) + "it is in no spread of the document, or its parents form a cycle");
            if (IsSpreadClass(uid) && !parents.count(uid))
                return Fail(Where(uid) + "the spread is in neither spread list of the document");
        }
        for (const auto& [child, parent] : parents) {
            InterfacePtr<IHierarchy> hierarchy(&fDB, child, IID_IHIERARCHY);
            hierarchy->SetParentUID(parent == child ? kInvalidUID : parent);
        }
        return CheckReferences();
    }

    // Depth first from a spread, without recursion. A spread is its own parent in the map.
    bool Walk(UID spread, std::unordered_map<UID, UID>& parents, ILayerList* layers)
    {
        if (!parents.emplace(spread, spread).second) return Fail(Where(spread) + "the spread is listed twice");
        struct Frame {
            UID uid;
            size_t next;
            int depth;
        };
        std::vector<Frame> stack{{spread, 0, 0}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            InterfacePtr<IHierarchy> hierarchy(&fDB, frame.uid, IID_IHIERARCHY);
            const auto& children = hierarchy->GetChildren();
            if (frame.next >= children.size()) {
                stack.pop_back();
                continue;
            }
            const size_t index = frame.next++;
            const UID parent = frame.uid;
            const int depth = frame.depth + 1;
            const UID child = children[index];
            if (depth > DocumentFile::kMaxDepth) return Fail(Where(child) + "the tree is deeper than a document may be");
            InterfacePtr<IHierarchy> childHierarchy(&fDB, child, IID_IHIERARCHY);
            if (!childHierarchy) return Fail(Where(parent) + "child " + std::to_string(child) + " cannot stand in the tree");
            if (!parents.emplace(child, parent).second)
                return Fail(Where(child) + "it is the child of two objects, or of its own descendant");
            bool pagesLayer = false;
            if (IsSpreadClass(parent)) {
                InterfacePtr<ISpreadLayer> spreadLayer(&fDB, child, IID_ISPREADLAYER);
                const UID layer = spreadLayer ? spreadLayer->GetDocumentLayerUID() : kInvalidUID;
                if ((index == 0) != (layer == kInvalidUID))
                    return Fail(Where(parent) + "a spread's first layer, and only it, holds the pages");
                if (layer != kInvalidUID && layers->IndexOf(layer) < 0)
                    return Fail(Where(child) + "the spread layer stands for a layer the document does not list");
            } else if (IsClass(parent, kSpreadLayerBoss)) {
                InterfacePtr<ISpreadLayer> spreadLayer(&fDB, parent, IID_ISPREADLAYER);
                pagesLayer = spreadLayer && spreadLayer->IsPagesLayer();
            }
            if (!ChildFits(parent, child, pagesLayer))
                return Fail(Where(child) + "an object of class " + Hex(fDB.GetClass(child).Get()) +
                            " cannot stand under one of class " + Hex(fDB.GetClass(parent).Get()));
            stack.push_back({child, 0, depth});
        }
        return true;
    }

    bool CheckReferences()
    {
        InterfacePtr<IMasterSpreadList> masters(&fDB, fDB.GetRootUID(), IID_IMASTERSPREADLIST);
        for (const UID uid : fDB.GetUIDs()) {
            if (InterfacePtr<IGraphicAttributes> graphic(&fDB, uid, IID_IGRAPHICATTRIBUTES); graphic) {
                for (const UID swatch : {graphic->GetFillSwatch(), graphic->GetStrokeSwatch()})
                    if (swatch != kInvalidUID && !IsSwatch(swatch)) return Fail(Where(uid) + "its colour is not a swatch");
            }
            if (InterfacePtr<IMasterPage> masterPage(&fDB, uid, IID_IMASTERPAGE); masterPage) {
                const UID master = masterPage->GetMasterSpreadUID();
                if (master != kInvalidUID && masters->IndexOf(master) < 0)
                    return Fail(Where(uid) + "the page follows a master spread the document does not list");
            }
            if (InterfacePtr<IMasterSpread> masterSpread(&fDB, uid, IID_IMASTERSPREAD); masterSpread) {
                // Based-on chains end.
                UID basedOn = masterSpread->GetBasedOn();
                for (size_t steps = 0; basedOn != kInvalidUID; ++steps) {
                    if (masters->IndexOf(basedOn) < 0) return Fail(Where(uid) + "it is based on something that is no master spread");
                    if (steps > masters->GetUIDs().size()) return Fail(Where(uid) + "master spreads are based on each other in a cycle");
                    InterfacePtr<IMasterSpread> next(&fDB, basedOn, IID_IMASTERSPREAD);
                    basedOn = next ? next->GetBasedOn() : kInvalidUID;
                }
            }
            if (InterfacePtr<ITextOnPathData> path(&fDB, uid, IID_ITEXTONPATHDATA); path) {
                const UID frame = path->GetPathTextFrame();
                InterfacePtr<ITextFrameColumn> column(&fDB, frame, IID_ITEXTFRAMECOLUMN);
                if (frame != kInvalidUID && (!IsClass(frame, kTOPFrameItemBoss) || !column))
                    return Fail(Where(uid) + "its text on a path is no path text object");
                if (column && column->GetSplineUID() != uid)
                    return Fail(Where(uid) + "its path text object belongs to another spline");
            }
            if (InterfacePtr<ITextFrameColumn> column(&fDB, uid, IID_ITEXTFRAMECOLUMN); column) {
                if (!IsClass(column->GetStoryUID(), kTextStoryBoss)) return Fail(Where(uid) + "the path text runs no story");
            }
            if (InterfacePtr<IMasterOverride> overrideData(&fDB, uid, IID_IMASTEROVERRIDE); overrideData) {
                const UID master = overrideData->GetMasterItemUID();
                if (master != kInvalidUID && !IsPageItemClass(master)) return Fail(Where(uid) + "it overrides something that is no page item");
            }
        }
        return true;
    }

    Database& fDB;
    std::string& fError;
    DocumentReadContext fContext;
    bool fCheckDuplicates = true;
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
    const auto flush = [&writer, &sink](size_t atLeast) {
        if (writer.GetLength() < atLeast) return true;
        const bool taken = sink(std::string_view(writer.GetText(), writer.GetLength()));
        writer.Clear();
        return taken;
    };
    writer.Raw(kFileOpening);
    writer.Raw(",\"version\":" + std::to_string(kVersion) + ",\"nextUID\":" + std::to_string(db.GetNextUID()) +
               ",\"root\":" + std::to_string(db.GetRootUID()) + ",\"objects\":[\n");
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
        writer.String(Hex(classID.Get()));
        for (const ImplementationID implementation : db.PersistentImplementations(classID)) {
            HostPersistentData* host = HostPart(db, uid, implementation);
            if (!host || host->OmittedFromFile()) continue;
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
                writer.String(Hex(entry.implementationID.Get()));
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
