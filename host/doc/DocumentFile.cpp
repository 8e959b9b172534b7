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

bool ParseHex(std::string_view text, uint32_t& value)
{
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    const auto result = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The host's own parts among the persistent implementations of each class, in their order, with the function that
// reaches each part's fields; found once for each class a file holds, not for each object.
class HostParts {
public:
    explicit HostParts(const Database& db) : fDB(db) {}

    struct Part {
        ImplementationID implementation;
        ObjectModel::HostPartFunction fields;
        // What a part that holds its defaults writes, once asked for: its member's text, or nothing when the
        // file leaves such a part out.
        bool defaultKnown = false;
        bool defaultOmitted = false;
        const char* defaultName = nullptr;
        std::string defaultText;
    };
    std::vector<Part>& Of(ClassID classID)
    {
        auto found = fParts.find(classID);
        if (found != fParts.end()) return found->second;
        std::vector<Part> parts;
        for (const ImplementationID implementation : fDB.PersistentImplementations(classID))
            if (const auto fields = fDB.GetObjectModel().GetHostPart(implementation)) parts.push_back({implementation, fields, false, false, nullptr, {}});
        return fParts.emplace(classID, std::move(parts)).first->second;
    }
    // The part of an object, made when it was not yet (make) or null then; plug-ins' implementations are never
    // made here just to be asked.
    HostPersistentData* Get(IPMUnknown* boss, const Part& part, bool make = true) const
    {
        IPMUnknown* object = fDB.GetObjectModel().ImplementationObject(boss, part.implementation, make);
        return object ? static_cast<HostPersistentData*>(part.fields(object)) : nullptr;
    }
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
    std::unordered_map<ClassID, std::vector<Part>> fParts;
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
        IPMUnknown* boss = fDB.MakeObject(classID);
        if (!boss)
            return Fail(Where(uid) + "class " + HexNumber(classNumber) + " is not a persistent class of the host or of a loaded plug-in");
        if (!fDB.InsertLoaded(uid, classID, boss)) return Fail(Where(uid) + "the object could not be kept");
        fContext.SetObject(uid);

        for (const HostParts::Part& part : fHostParts.Of(classID)) {
            HostPersistentData* host = fHostParts.Get(boss, part);
            if (!host) continue;
            // A missing part reads as an empty one, so that the implementation's own checks see it: a part whose
            // defaults are not a whole object (a table without cells) is refused rather than written back unreadable.
            const JsonValue member = object.Get(host->JsonName(), next);
            if (member.IsPresent() && !member.IsObject())
                return Fail(Where(uid) + host->JsonName() + " is not an object");
            host->ReadJson(member, fContext);
            if (fContext.Failed()) return Fail(fContext.GetError());
        }
        return ReadPluginData(uid, object.Get("data", next), fDB.PersistentImplementations(classID));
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

        // Every object of the tree is reached once from the spreads, and its parent is set on the way: the file
        // keeps children only, so every parent is none before the walk, and one that is set marks an object
        // reached. A spread is marked by itself as its parent until every spread has been walked.
        std::vector<UID> roots = spreads->GetUIDs();
        roots.insert(roots.end(), masters->GetUIDs().begin(), masters->GetUIDs().end());
        for (const UID spread : roots)
            if (!Walk(spread, layers.get())) return false;
        for (const UID uid : fDB.GetUIDs()) {
            InterfacePtr<IHierarchy> hierarchy(&fDB, uid, IID_IHIERARCHY);
            if (!hierarchy) continue;
            const bool reached = hierarchy->GetParentUID() != kInvalidUID;
            if (!reached && !IsSpreadClass(uid))
                return Fail(Where(uid) + "it is in no spread of the document, or its parents form a cycle");
            if (IsSpreadClass(uid) && !reached) return Fail(Where(uid) + "the spread is in neither spread list of the document");
        }
        for (const UID spread : roots) InterfacePtr<IHierarchy>(&fDB, spread, IID_IHIERARCHY)->SetParentUID(kInvalidUID);
        return CheckReferences();
    }

    // Depth first from a spread, without recursion, setting each child's parent.
    bool Walk(UID spread, ILayerList* layers)
    {
        InterfacePtr<IHierarchy> root(&fDB, spread, IID_IHIERARCHY);
        if (root->GetParentUID() != kInvalidUID) return Fail(Where(spread) + "the spread is listed twice");
        root->SetParentUID(spread);
        struct Frame {
            UID uid;
            const IHierarchy* hierarchy;  // held by the database while it is read
            size_t next;
            int depth;
        };
        std::vector<Frame> stack{{spread, root.get(), 0, 0}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const auto& children = frame.hierarchy->GetChildren();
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
            if (childHierarchy->GetParentUID() != kInvalidUID)
                return Fail(Where(child) + "it is the child of two objects, or of its own descendant");
            childHierarchy->SetParentUID(parent);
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
                return Fail(Where(child) + "an object of class " + HexNumber(fDB.GetClass(child).Get()) +
                            " cannot stand under one of class " + HexNumber(fDB.GetClass(parent).Get()));
            stack.push_back({child, childHierarchy.get(), 0, depth});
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
    HostParts fHostParts{fDB};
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
        for (HostParts::Part& part : hostParts.Of(classID)) {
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
