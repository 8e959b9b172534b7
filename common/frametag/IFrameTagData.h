// A frame-tag data object: a frame-tag data block (FrameTagDataBlock.h) with four texts, a type and a name.
// Each plug-in of the family serves it under an interface ID of its own (the scripting plug-in's 0x12D803); the
// persistent object on page items and the transient one of the set-data command serve the same operations.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "host/om/IPMUnknown.h"

class IFrameTagData : public IPMUnknown {
public:
    virtual void SetName(const PMString& name) = 0;
    virtual const PMString& GetName() const = 0;
    virtual const PMString& GetString1() const = 0;
    virtual void SetString1(const PMString& text) = 0;
    virtual const PMString& GetString2() const = 0;
    virtual void SetString2(const PMString& text) = 0;
    virtual const PMString& GetString3() const = 0;
    virtual void SetString3(const PMString& text) = 0;
    virtual const PMString& GetString4() const = 0;
    virtual void SetString4(const PMString& text) = 0;
    // "<" String1 "_" String2 "_" String3 "_" String4 ">", made again on each call.
    virtual const PMString& GetDescription() = 0;
    virtual void SetType(const int32_t& type) = 0;
    virtual const int32_t& GetType() const = 0;
    // The size of the held block, 0 when none is held.
    virtual int32_t GetDataLength() const = 0;
    // The held block, still owned by the object (none: nullptr).
    virtual Ptr GetData() const = 0;
    // A new copy of the held block of its exact size, owned by the caller; nullptr when none is held or memory
    // runs out.
    virtual Ptr CopyData() const = 0;
    // Takes the block over (it may be none); the block held before is freed unless it is the same.
    virtual void SetData(Ptr block) = 0;
    // Sets the four texts, the type and the block (taken over as SetData does).
    virtual void SetAll(const PMString& string1, const PMString& string2, const PMString& string3,
                        const PMString& string4, const int32_t& type, Ptr block) = 0;
};

// What a plug-in's document-preferences object on the document's workspace serves for the family's document
// blocks (the scripting plug-in's under 0x12D802).
class IFrameTagDocumentBlob : public IPMUnknown {
public:
    // A new copy of the document's block of exactly its length (caller frees); nullptr when there is none.
    virtual Ptr CopyBlob() const = 0;
    // Keeps a copy of the block (none: no block), inside a database transaction, marking the object dirty.
    virtual void SetBlob(Ptr block) = 0;
};
