// The frame-tag data family: the transient data object, its persistent twin on page items, and the undoable
// set-data command. Every plug-in of the family compiles these under its own IDs, given as a traits type:
//
//   struct ScriptingFrameTagFamily {
//       static constexpr InterfaceID kDataInterface{0x12D803};          // IFrameTagData
//       static constexpr InterfaceID kDocumentBlobInterface{0x12D802};  // IFrameTagDocumentBlob on the workspace
//       static constexpr ClassID kSetDataCommand{0x12D804};
//       static constexpr ImplementationID kDataImpl{0x12D80A}, kPersistImpl{0x12D80B}, kCommandImpl{0x12D80C};
//       static constexpr const char* kWriterName = "Ombrel";
//       static constexpr const char* kCommandNameKey = "0x12d800kQVRScriptingFrameTagSetDataCmdKey";
//   };
//   REGISTER_FRAME_TAG_DATA_FAMILY(ScriptingFrameTagFamily)
//
// and declares in its resources the command class (ICommand: kCommandImpl, the data interface: kDataImpl) and
// an add-in of the data interface (kPersistImpl) to the page items that carry its data (kPageItemBoss).
#pragma once

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "common/bytes/LengthPrefixedBytes.h"
#include "common/frametag/FrameTagDataBlock.h"
#include "common/frametag/IFrameTagData.h"
#include "host/base/IPMStream.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/IPMPersist.h"
#include "host/om/CPMUnknown.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

namespace frametag {

// A document-preferences object of a family on the document's workspace: the document's block as bytes,
// stored as a length (-1: no block) and the bytes, the length never trusted beyond the bytes there. A plug-in
// registers it under an implementation ID of its own (kImpl) with CREATE_PERSIST_PMINTERFACE.
template <uint32_t kImpl>
class FrameTagDocumentBlob : public CPMUnknown<IFrameTagDocumentBlob> {
public:
    explicit FrameTagDocumentBlob(IPMUnknown* boss) : CPMUnknown(boss) {}
    Ptr CopyBlob() const override
    {
        if (fBytes.empty()) return nullptr;
        Ptr copy = MemNewPtr(static_cast<uint32_t>(fBytes.size()));
        if (copy) std::memcpy(copy, fBytes.data(), fBytes.size());
        return copy;
    }
    void SetBlob(Ptr block) override
    {
        InterfacePtr<IPMPersist> persist(this, IID_IPMPERSIST);
        IDataBase* db = persist ? persist->GetDataBase() : nullptr;
        if (db) db->BeginTransaction();
        if (persist) persist->PreDirty(ImplementationID(kImpl));
        if (block)
            fBytes.assign(block, block + MemGetPtrSize(block));
        else
            fBytes.clear();
        if (db) db->EndTransaction();
    }
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        if (stream->IsWriting()) {
            LengthPrefixedBytes::Write(stream, fBytes.data(), fBytes.empty() ? -1 : static_cast<int32_t>(fBytes.size()));
            return;
        }
        auto read = LengthPrefixedBytes::Read(stream, IPMStream::StreamState::kEndOfStream);
        fBytes = read ? std::move(*read) : std::vector<uint8_t>();
    }

private:
    std::vector<uint8_t> fBytes;
};

// The document-preferences object of the plug-ins whose store holds two int16 values before the block (0 and 1
// by default; nothing of the plug-in reads them, documents carry them unchanged). Stream: int16, int16, int32
// length (-1: none), the bytes.
template <uint32_t kImpl>
class FrameTagDocumentPrefs : public FrameTagDocumentBlob<kImpl> {
public:
    using FrameTagDocumentBlob<kImpl>::FrameTagDocumentBlob;
    void ReadWrite(IPMStream* stream, ImplementationID impl)
    {
        stream->XferInt16(fFirst);
        stream->XferInt16(fSecond);
        FrameTagDocumentBlob<kImpl>::ReadWrite(stream, impl);
    }

private:
    int16_t fFirst = 0;
    int16_t fSecond = 1;
};

// The fields of both objects and what they share.
template <typename Family>
class FrameTagDataBase : public CPMUnknown<IFrameTagData> {
public:
    explicit FrameTagDataBase(IPMUnknown* boss) : CPMUnknown(boss) {}
    ~FrameTagDataBase() override
    {
        if (fBlock) MemDisposePtr(fBlock);
    }

    const PMString& GetName() const override { return fName; }
    const PMString& GetString1() const override { return fStrings[0]; }
    const PMString& GetString2() const override { return fStrings[1]; }
    const PMString& GetString3() const override { return fStrings[2]; }
    const PMString& GetString4() const override { return fStrings[3]; }
    const PMString& GetDescription() override
    {
        fDescription = PMString("<");
        for (int i = 0; i < 4; ++i) {
            if (i > 0) fDescription.Append(std::string_view("_"));
            fDescription.Append(fStrings[i]);
        }
        fDescription.Append(std::string_view(">"));
        fDescription.SetTranslatable(false);
        return fDescription;
    }
    const int32_t& GetType() const override { return fType; }
    int32_t GetDataLength() const override { return fLength; }
    Ptr GetData() const override { return fBlock; }
    Ptr CopyData() const override
    {
        if (!fBlock) return nullptr;
        const int32_t size = MemGetPtrSize(fBlock);
        Ptr copy = MemNewPtr(static_cast<uint32_t>(size));
        if (copy) std::memcpy(copy, fBlock, static_cast<size_t>(size));
        return copy;
    }

protected:
    void StoreString(int index, const PMString& text)
    {
        fStrings[index] = text;
        fStrings[index].SetTranslatable(false);
    }
    void StoreAll(const PMString& s1, const PMString& s2, const PMString& s3, const PMString& s4, int32_t type, Ptr block)
    {
        StoreString(0, s1);
        StoreString(1, s2);
        StoreString(2, s3);
        StoreString(3, s4);
        fType = type;
        StoreBlock(block);
    }
    void StoreBlock(Ptr block)
    {
        if (fBlock && fBlock != block) MemDisposePtr(fBlock);
        fBlock = block;
        fLength = block ? MemGetPtrSize(block) : 0;
    }

    PMString fName;
    int32_t fType = 0;
    PMString fStrings[4];
    int32_t fLength = 0;
    Ptr fBlock = nullptr;
    PMString fDescription;
};

// The transient object: what the set-data command carries. Its setters store without checks.
template <typename Family>
class FrameTagData : public FrameTagDataBase<Family> {
public:
    explicit FrameTagData(IPMUnknown* boss) : FrameTagDataBase<Family>(boss) {}
    void SetName(const PMString& name) override
    {
        this->fName = name;
        this->fName.SetTranslatable(false);
    }
    void SetString1(const PMString& text) override { this->StoreString(0, text); }
    void SetString2(const PMString& text) override { this->StoreString(1, text); }
    void SetString3(const PMString& text) override { this->StoreString(2, text); }
    void SetString4(const PMString& text) override { this->StoreString(3, text); }
    void SetType(const int32_t& type) override { this->fType = type; }
    void SetData(Ptr block) override { this->StoreBlock(block); }
    void SetAll(const PMString& s1, const PMString& s2, const PMString& s3, const PMString& s4, const int32_t& type,
                Ptr block) override
    {
        this->StoreAll(s1, s2, s3, s4, type, block);
    }
};

// The persistent object on page items. Each setter leaves an equal value alone; a change is preceded by the
// object's pre-dirty call, which records the data for undo and marks the document changed.
template <typename Family>
class FrameTagDataPersist : public FrameTagDataBase<Family> {
public:
    explicit FrameTagDataPersist(IPMUnknown* boss) : FrameTagDataBase<Family>(boss) {}
    void SetName(const PMString& name) override
    {
        if (name == this->fName) return;
        PreDirty();
        this->fName = name;
        this->fName.SetTranslatable(false);
    }
    void SetString1(const PMString& text) override { SetString(0, text); }
    void SetString2(const PMString& text) override { SetString(1, text); }
    void SetString3(const PMString& text) override { SetString(2, text); }
    void SetString4(const PMString& text) override { SetString(3, text); }
    void SetType(const int32_t& type) override
    {
        if (type == this->fType) return;
        PreDirty();
        this->fType = type;
    }
    void SetData(Ptr block) override
    {
        PreDirty();
        this->StoreBlock(block);
    }
    void SetAll(const PMString& s1, const PMString& s2, const PMString& s3, const PMString& s4, const int32_t& type,
                Ptr block) override
    {
        if (s1 == this->fStrings[0] && s2 == this->fStrings[1] && s3 == this->fStrings[2] && s4 == this->fStrings[3] &&
            type == this->fType && block == this->fBlock)
            return;
        PreDirty();
        this->StoreAll(s1, s2, s3, s4, type, block);
    }

    // The stored form, in the stream's byte order: type (int32), the four texts (each in the host string's
    // stream form), the block's length (int32) and its bytes. The name is not kept. A length that is negative or
    // larger than what the stream still holds is damage: the object then holds no block.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        stream->XferInt32(this->fType);
        for (PMString& text : this->fStrings) text.ReadWrite(stream);
        if (stream->IsWriting()) {
            LengthPrefixedBytes::Write(stream, reinterpret_cast<const uint8_t*>(this->fBlock), this->fLength);
            return;
        }
        this->StoreBlock(nullptr);
        const auto read = LengthPrefixedBytes::Read(stream, IPMStream::StreamState::kEndOfStream);
        if (!read || read->empty()) return;
        Ptr block = MemNewPtr(static_cast<uint32_t>(read->size()));
        if (!block) return;
        std::memcpy(block, read->data(), read->size());
        this->StoreBlock(block);
    }

private:
    void SetString(int index, const PMString& text)
    {
        if (text == this->fStrings[index]) return;
        PreDirty();
        this->StoreString(index, text);
    }
    void PreDirty()
    {
        InterfacePtr<IPMPersist> persist(this, IID_IPMPERSIST);
        if (persist) persist->PreDirty(Family::kPersistImpl);
    }
};

// The interface under which the set-data command serves its own data: the family's data interface, unless the
// family names another (kCommandDataInterface), as a plug-in does whose commands of several families share one.
template <typename Family>
constexpr InterfaceID CommandDataInterfaceOf()
{
    if constexpr (requires { Family::kCommandDataInterface; })
        return Family::kCommandDataInterface;
    else
        return Family::kDataInterface;
}

// The set-data command: the item list's page items each take the command's own data (a copy of its block each).
// A family whose items carry a name that callers set through the command (kRenamesWithNameOnlyData) treats data
// that holds nothing but a name (no texts, type 0, no block; no writer's data looks so, as every writer puts its
// name into String1) as a rename: the items take the name and keep their data.
// A family that marks its items in the layout view names its adornment class (kAdornment) and the block entry
// that calls for it (kAdornedEntryKey): the command then adds or removes the adornment with the data, in the same
// undoable step, so that an item carries it exactly while its block holds that entry.
template <typename Family>
class FrameTagSetDataCmd : public Command {
public:
    explicit FrameTagSetDataCmd(IPMUnknown* boss) : Command(boss, PMString(Family::kCommandNameKey)) {}

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IFrameTagData> data(this, CommandDataInterfaceOf<Family>());
        if (fItems.IsEmpty() || !data) return kFailure;
        bool rename = false;
        if constexpr (requires { Family::kRenamesWithNameOnlyData; })
            rename = data->GetString1().IsEmpty() && data->GetString2().IsEmpty() && data->GetString3().IsEmpty() &&
                     data->GetString4().IsEmpty() && data->GetType() == 0 && !data->GetData();
        // The name is not part of the stored form, so undo cannot take a rename back: a rename that cannot reach
        // every item names none.
        if (rename)
            for (const UID uid : fItems) {
                InterfacePtr<IFrameTagData> item(fItems.GetDataBase(), uid, Family::kDataInterface);
                if (!item) return kFailure;
            }
        for (const UID uid : fItems) {
            InterfacePtr<IFrameTagData> item(fItems.GetDataBase(), uid, Family::kDataInterface);
            if (!item) return kFailure;
            if (rename) {
                item->SetName(data->GetName());
                continue;
            }
            Ptr copy = data->CopyData();
            if (data->GetData() && !copy) return kFailure;
            if constexpr (requires { Family::kAdornment; }) {
                const bool adorned = FindFrameTagDataEntry(data->GetData(), Family::kAdornedEntryKey, nullptr, nullptr) == 1;
                InterfacePtr<IPageItemAdornmentList> adornments(fItems.GetDataBase(), uid, IID_IPAGEITEMADORNMENTLIST);
                if (adornments && adornments->HasAdornment(Family::kAdornment) != adorned) {
                    if (adorned)
                        adornments->AddAdornment(Family::kAdornment);
                    else
                        adornments->RemoveAdornment(Family::kAdornment);
                }
            }
            item->SetAll(data->GetString1(), data->GetString2(), data->GetString3(), data->GetString4(), data->GetType(), copy);
        }
        return kSuccess;
    }
    // The first item's observers hear of the change: the command's class under the data interface's protocol.
    void DoNotify() override
    {
        if (fItems.IsEmpty()) return;
        InterfacePtr<IFrameTagData> item(fItems.GetDataBase(), fItems[0], Family::kDataInterface);
        InterfacePtr<ISubject> subject(fItems.GetDataBase(), fItems[0], IID_ISUBJECT);
        if (item && subject)
            subject->Change(Family::kSetDataCommand, Family::kDataInterface, static_cast<ICommand*>(this));
    }
};

}  // namespace frametag

// Registers the family's three implementations in the plug-in's list (see above).
#define REGISTER_FRAME_TAG_DATA_FAMILY(Family)                                                                   \
    namespace {                                                                                                  \
    using Family##Data = frametag::FrameTagData<Family>;                                                         \
    using Family##Persist = frametag::FrameTagDataPersist<Family>;                                               \
    using Family##SetDataCmd = frametag::FrameTagSetDataCmd<Family>;                                             \
    }                                                                                                            \
    CREATE_PMINTERFACE(Family##Data, Family::kDataImpl.Get())                                                    \
    CREATE_PERSIST_PMINTERFACE(Family##Persist, Family::kPersistImpl.Get())                                      \
    CREATE_PMINTERFACE(Family##SetDataCmd, Family::kCommandImpl.Get())
