// The implementations of Plexifig's one-value data interfaces. The persistent forms record the old value for
// undo before a change and keep the value in the document: a file as its path, a master's name as the host's
// string, a frame as its UID in the object's own database.
#include "groupedpictures/PlexifigData.h"

#include "host/base/IPMStream.h"
#include "host/doc/IPMPersist.h"
#include "host/om/CPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

namespace {

// Holds one value in memory with no undo record. The value starts value-initialised, so a text
// index nobody has set reads 0, not kPXNotAnchored (-2); whoever fills a command must set such
// fields explicitly.
template <typename Interface, typename T>
class PXValueData : public CPMUnknown<Interface> {
public:
    explicit PXValueData(IPMUnknown* boss) : CPMUnknown<Interface>(boss) {}
    void Set(const T& value) override { fValue = value; }
    // The reference is to the field itself, so a later Set changes what the caller sees through
    // it; copy the value to keep the old one.
    const T& Get() const override { return fValue; }

protected:
    T fValue{};
};

// Each value's stored form.
void Transfer(IPMStream* stream, IDFile& file, IDataBase*)
{
    // One routine serves both directions: the string starts as the current path, which a write
    // stores and a read overwrites. The file is rebuilt only after a read.
    PMString path(file.GetPath().c_str(), PMString::kDontTranslateDuringCall);
    path.ReadWrite(stream);
    if (!stream->IsWriting()) file = IDFile(path.GetUTF8String());
}

void Transfer(IPMStream* stream, PMString& text, IDataBase*)
{
    text.ReadWrite(stream);
    text.SetTranslatable(false);
}

// Only the UID is stored, so a reference into another database would come back pointing into this
// one. An invalid UID becomes an empty UIDRef without a database; UID 261 becomes UIDRef(db, 261).
void Transfer(IPMStream* stream, UIDRef& ref, IDataBase* db)
{
    uint32_t uid = ref.GetUID();
    stream->XferUInt32(uid);
    if (!stream->IsWriting()) ref = uid == kInvalidUID ? UIDRef() : UIDRef(db, uid);
}

// kImpl must be the ID under which the class is registered below, because PreDirty is told that
// this implementation is changing.
template <typename Interface, typename T, uint32_t kImpl>
class PXValueDataPersist : public PXValueData<Interface, T> {
public:
    explicit PXValueDataPersist(IPMUnknown* boss) : PXValueData<Interface, T>(boss) {}
    void Set(const T& value) override
    {
        // Setting an equal value leaves the document undirtied and adds no undo record.
        if (value == this->fValue) return;
        InterfacePtr<IPMPersist> persist(this, IID_IPMPERSIST);
        // This has to precede the assignment: afterwards the recorded state would already be the
        // new value and undo would bring nothing back.
        if (persist) persist->PreDirty(ImplementationID(kImpl));
        this->fValue = value;
    }
    // Assigns the field directly instead of calling Set, so reading a value in does not mark it as
    // changed again.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        InterfacePtr<IPMPersist> persist(this, IID_IPMPERSIST);
        Transfer(stream, this->fValue, persist ? persist->GetDataBase() : nullptr);
    }
};

// The transient name clears the translatable flag on Set, since it never passes through Transfer,
// where the persistent form clears it.
class PXMasterNameData : public PXValueData<IPXMasterNameData, PMString> {
public:
    using PXValueData::PXValueData;
    void Set(const PMString& value) override
    {
        fValue = value;
        fValue.SetTranslatable(false);
    }
};

using PXFileData = PXValueData<IPXFileData, IDFile>;
using PXFileDataPersist = PXValueDataPersist<IPXFileData, IDFile, kPXFileDataPersistImpl.Get()>;
using PXMasterNameDataPersist = PXValueDataPersist<IPXMasterNameData, PMString, kPXMasterNameDataPersistImpl.Get()>;
using PXFrameRefData = PXValueData<IPXFrameRefData, UIDRef>;
using PXFrameRefDataPersist = PXValueDataPersist<IPXFrameRefData, UIDRef, kPXFrameRefDataPersistImpl.Get()>;
using PXPositionData = PXValueData<IPXPositionData, PXPosition>;
using PXHasPositionData = PXValueData<IPXHasPositionData, bool>;
using PXPlaceModeData = PXValueData<IPXPlaceModeData, int16_t>;
using PXFrameActionData = PXValueData<IPXFrameActionData, int16_t>;
using PXGroupWithFrameData = PXValueData<IPXGroupWithFrameData, uint8_t>;
using PXTextIndexData = PXValueData<IPXTextIndexData, int32_t>;
using PXReplaceCountData = PXValueData<IPXReplaceCountData, int32_t>;
using PXPageIndexData = PXValueData<IPXPageIndexData, int32_t>;

}  // namespace

CREATE_PMINTERFACE(PXFileData, kPXFileDataImpl.Get())
CREATE_PERSIST_PMINTERFACE(PXFileDataPersist, kPXFileDataPersistImpl.Get())
CREATE_PMINTERFACE(PXMasterNameData, kPXMasterNameDataImpl.Get())
CREATE_PERSIST_PMINTERFACE(PXMasterNameDataPersist, kPXMasterNameDataPersistImpl.Get())
CREATE_PMINTERFACE(PXFrameRefData, kPXFrameRefDataImpl.Get())
CREATE_PERSIST_PMINTERFACE(PXFrameRefDataPersist, kPXFrameRefDataPersistImpl.Get())
CREATE_PMINTERFACE(PXPositionData, kPXPositionDataImpl.Get())
CREATE_PMINTERFACE(PXHasPositionData, kPXHasPositionDataImpl.Get())
CREATE_PMINTERFACE(PXPlaceModeData, kPXPlaceModeDataImpl.Get())
CREATE_PMINTERFACE(PXFrameActionData, kPXFrameActionDataImpl.Get())
CREATE_PMINTERFACE(PXGroupWithFrameData, kPXGroupWithFrameDataImpl.Get())
CREATE_PMINTERFACE(PXTextIndexData, kPXTextIndexDataImpl.Get())
CREATE_PMINTERFACE(PXReplaceCountData, kPXReplaceCountDataImpl.Get())
CREATE_PMINTERFACE(PXPageIndexData, kPXPageIndexDataImpl.Get())
