// The host's own persistent implementations and the forms their data takes. Each implementation lists its
// fields once, in a template Xfer(archive) that names every field:
//
//     template <typename Archive> void Xfer(Archive& a) { a("name", fName); a.Ref("basedOn", fBasedOn); }
//
// and that one list serves three archives: the stream (undo journal, copies of items, the read-write operation
// of its registration), the document file's JSON writer, and its JSON reader, which checks each value's kind
// and notes the UIDs that the file refers to so that the reader can check that they exist. Plug-ins' persistent
// implementations use their registration's read-write operation instead, and the document file keeps their
// bytes as base64.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/base/IPMStream.h"
#include "host/base/PMMatrix.h"
#include "host/base/PMRect.h"
#include "host/base/PMString.h"
#include "host/doc/IPMPersist.h"
#include "host/doc/JsonText.h"
#include "host/doc/UIDRef.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/om/InterfacePtr.h"

// What the document file's reader learns while objects read their fields: the first error, and every UID that
// a field refers to.
class DocumentReadContext {
public:
    // Keeps the first failure: later ones are usually its consequences.
    void Fail(std::string message)
    {
        if (fError.empty()) fError = std::move(message);
    }
    bool Failed() const { return !fError.empty(); }
    const std::string& GetError() const { return fError; }
    // The object being read, for messages.
    void SetObject(UID uid) { fObject = uid; }
    UID GetObject() const { return fObject; }
    void NoteReference(UID to, const char* field)
    {
        if (to != kInvalidUID) fReferences.push_back({fObject, to, field});
    }
    struct Reference {
        UID from;
        UID to;
        const char* field;
    };
    const std::vector<Reference>& References() const { return fReferences; }

private:
    std::string fError;
    UID fObject = kInvalidUID;
    std::vector<Reference> fReferences;
};

// The stream form: fields in order, in the stream's byte order. A read never allocates more than the bytes that
// arrive.
struct StreamArchive {
    static constexpr bool kJson = false;
    IPMStream& stream;

    void operator()(const char*, int32_t& value) { stream.XferInt32(value); }
    void operator()(const char*, uint32_t& value) { stream.XferUInt32(value); }
    void operator()(const char*, bool& value) { stream.XferBool(value); }
    void operator()(const char*, double& value) { stream.XferReal(value); }
    void operator()(const char*, PMString& value) { value.ReadWrite(&stream); }
    void operator()(const char*, ClassID& value)
    {
        uint32_t id = value.Get();
        stream.XferUInt32(id);
        value = ClassID(id);
    }
    void operator()(const char*, PMRect& value)
    {
        for (double* side : {&value.left, &value.top, &value.right, &value.bottom}) stream.XferReal(*side);
    }
    void operator()(const char*, PMMatrix& value)
    {
        for (double* entry : {&value.a, &value.b, &value.c, &value.d, &value.tx, &value.ty}) stream.XferReal(*entry);
    }
    void operator()(const char*, std::vector<double>& values) { XferVector(values, [&](double& v) { stream.XferReal(v); }); }
    void operator()(const char*, std::vector<int32_t>& values) { XferVector(values, [&](int32_t& v) { stream.XferInt32(v); }); }
    void operator()(const char*, std::vector<PMString>& values) { XferVector(values, [&](PMString& v) { v.ReadWrite(&stream); }); }
    void Ref(const char*, UID& uid) { stream.XferUInt32(uid); }
    void Refs(const char*, std::vector<UID>& uids) { XferVector(uids, [&](UID& v) { stream.XferUInt32(v); }); }

private:
    template <typename T, typename F>
    void XferVector(std::vector<T>& values, F xfer)
    {
        int32_t count = static_cast<int32_t>(values.size());
        stream.XferInt32(count);
        if (stream.IsWriting()) {
            for (T& value : values) xfer(value);
            return;
        }
        values.clear();
        values.reserve(static_cast<size_t>(std::clamp(count, 0, 1024)));
        for (int32_t i = 0; i < count && stream.GetStreamState() == IPMStream::StreamState::kGood; ++i) {
            T value{};
            xfer(value);
            if (stream.GetStreamState() != IPMStream::StreamState::kGood) break;
            values.push_back(std::move(value));
        }
    }
};

// A class or implementation number as the document file writes it: "0x" and upper-case hexadecimal digits.
std::string HexNumber(uint32_t value);

// The document file's form: one JSON member per field. Class IDs are hexadecimal texts ("0x6201"), rectangles
// [left, top, right, bottom], matrices [a, b, c, d, tx, ty].
struct JsonWriteArchive {
    static constexpr bool kJson = true;
    JsonWriter& writer;

    void operator()(const char* name, int32_t& value) { writer.Key(name); writer.Int(value); }
    void operator()(const char* name, uint32_t& value) { writer.Key(name); writer.Uint(value); }
    void operator()(const char* name, bool& value) { writer.Key(name); writer.Bool(value); }
    void operator()(const char* name, double& value) { writer.Key(name); writer.Double(value); }
    void operator()(const char* name, PMString& value) { writer.Key(name); writer.String(value.GetUTF8String()); }
    void operator()(const char* name, ClassID& value);
    void operator()(const char* name, PMRect& value) { Doubles(name, {value.left, value.top, value.right, value.bottom}); }
    void operator()(const char* name, PMMatrix& value) { Doubles(name, {value.a, value.b, value.c, value.d, value.tx, value.ty}); }
    void operator()(const char* name, std::vector<double>& values);
    void operator()(const char* name, std::vector<int32_t>& values);
    void operator()(const char* name, std::vector<PMString>& values);
    void Ref(const char* name, UID& uid) { writer.Key(name); writer.Uint(uid); }
    void Refs(const char* name, std::vector<UID>& uids);

private:
    void Doubles(const char* name, std::initializer_list<double> values);
};

// Reads the members that are present (a missing member keeps the implementation's default); a member of the
// wrong kind fails the read with a message that names the object, the implementation and the field.
struct JsonReadArchive {
    static constexpr bool kJson = true;
    JsonValue object;
    DocumentReadContext& context;
    const char* part;
    // The place of the member after the one read last: fields are asked for in the order the writer wrote them.
    size_t next = 0;

    void operator()(const char* name, int32_t& value);
    void operator()(const char* name, uint32_t& value);
    void operator()(const char* name, bool& value);
    void operator()(const char* name, double& value);
    void operator()(const char* name, PMString& value);
    void operator()(const char* name, ClassID& value);
    void operator()(const char* name, PMRect& value);
    void operator()(const char* name, PMMatrix& value);
    void operator()(const char* name, std::vector<double>& values);
    void operator()(const char* name, std::vector<int32_t>& values);
    void operator()(const char* name, std::vector<PMString>& values);
    void Ref(const char* name, UID& uid);
    void Refs(const char* name, std::vector<UID>& uids);

    // The member of the object for a field.
    JsonValue Member(const char* name) { return object.Get(name, next); }

private:
    void Bad(const char* name, const char* expected);
    bool Doubles(const char* name, JsonValue value, double* out, size_t count);
};

// The three forms of a host persistent implementation, as the database and the document file reach them.
class HostPersistentData {
public:
    virtual ~HostPersistentData() = default;
    // The member of the object's JSON that holds this implementation's fields.
    virtual const char* JsonName() const = 0;
    virtual void ReadWriteStream(IPMStream& stream) = 0;
    virtual void WriteJson(JsonWriter& writer) = 0;
    virtual void ReadJson(JsonValue value, DocumentReadContext& context) = 0;
    // True when the document file leaves this implementation out: one whose fields all hold their defaults may
    // say so (a file without its member reads back as the defaults), so that files of documents that never set
    // it stay as they were before it existed.
    virtual bool OmittedFromFile() const { return false; }
};

// Base of the host's persistent implementations. Self declares kImplementationID, kJsonName and Xfer.
template <typename Interface, typename Self>
class CPersistentImpl : public CPMUnknown<Interface>, public HostPersistentData {
public:
    explicit CPersistentImpl(IPMUnknown* boss) : CPMUnknown<Interface>(boss) {}

    const char* JsonName() const override { return Self::kJsonName; }
    void ReadWriteStream(IPMStream& stream) override
    {
        StreamArchive archive{stream};
        static_cast<Self*>(this)->Xfer(archive);
    }
    void WriteJson(JsonWriter& writer) override
    {
        JsonWriteArchive archive{writer};
        writer.StartObject();
        static_cast<Self*>(this)->Xfer(archive);
        writer.EndObject();
    }
    void ReadJson(JsonValue value, DocumentReadContext& context) override
    {
        JsonReadArchive archive{value, context, Self::kJsonName};
        static_cast<Self*>(this)->Xfer(archive);
    }

protected:
    // Before a change of the fields: records them for undo and marks the document modified.
    void PreDirty() const
    {
        InterfacePtr<IPMPersist> persist(this, IID_IPMPERSIST);
        if (persist) persist->PreDirty(Self::kImplementationID);
    }
    // The database and UID of the object this implementation belongs to.
    UIDRef Ref() const
    {
        InterfacePtr<IPMPersist> persist(this, IID_IPMPERSIST);
        return persist ? UIDRef(persist->GetDataBase(), persist->GetUID()) : UIDRef();
    }
    // Sets a field, marking the object dirty first, when the value changes.
    template <typename T, typename U>
    void SetField(T& field, const U& value)
    {
        if (field == value) return;
        PreDirty();
        field = value;
    }
};

// Registers a host persistent implementation with its read-write operation.
template <typename T>
void RegisterPersistentHostImplementation(ObjectModel& model)
{
    ImplementationRegistration registration;
    registration.implementationID = T::kImplementationID;
    registration.create = [](IPMUnknown* boss) -> IPMUnknown* { return new (std::nothrow) T(boss); };
    registration.destroy = [](IPMUnknown* object) { delete object; };
    registration.sizeOf = [] { return static_cast<int>(sizeof(T)); };
    registration.place = PlaceImplementationOf<T>();
    registration.readWrite = [](IPMUnknown* object, IPMStream* stream, ImplementationID) {
        static_cast<T*>(object)->ReadWriteStream(*stream);
    };
    model.RegisterImplementation(kHostPluginID, registration);
    model.SetHostPart(T::kImplementationID, [](IPMUnknown* object) -> void* {
        return static_cast<HostPersistentData*>(static_cast<T*>(object));
    });
}

// The host's own part of an implementation object (null for plug-ins' implementations and for objects of none).
inline HostPersistentData* HostPersistentPart(const ObjectModel& model, IPMUnknown* object,
                                              ImplementationID implementationID)
{
    const ObjectModel::HostPartFunction part = object ? model.GetHostPart(implementationID) : nullptr;
    return part ? static_cast<HostPersistentData*>(part(object)) : nullptr;
}
