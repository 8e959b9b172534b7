/*
 * Keeps each preference block as an optional byte string and moves it through the shared
 * workspace-bytes helpers. The document setters hand their assignment to Changing, which brackets
 * it with a transaction and dirties the object first. ReadWrite takes one path for both
 * directions, so the order of its calls is the stream form.
 */
#include "driver/VSPDPrefsData.h"

#include "common/foundation/WorkspaceBytes.h"
#include "host/base/IPMStream.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IPMPersist.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

void VSPDAppPrefs::SetData(Ptr block) { SetWorkspaceBytes(Boss(), fData, block); }

Ptr VSPDAppPrefs::GetData() const { return CopyWorkspaceBytes(fData); }

void VSPDAppPrefs::ReadWrite(IPMStream* stream, ImplementationID) { ReadWriteWorkspaceBytes(stream, fData); }

CREATE_PERSIST_PMINTERFACE(VSPDAppPrefs, kVSPDAppPrefsImpl.Get())

template <typename Change>
void VSPDDocPrefs::Changing(Change&& change)
{
    InterfacePtr<IPMPersist> persist(this, IID_IPMPERSIST);
    IDataBase* db = persist ? persist->GetDataBase() : nullptr;
    // Without a persist interface or database the change is still made, only with no transaction
    // around it.
    if (db) db->BeginTransaction();
    // Must come before change(), while the object still has its old value, and inside the
    // transaction.
    if (persist) persist->PreDirty(kVSPDDocPrefsImpl);
    change();
    if (db) db->EndTransaction();
}

void VSPDDocPrefs::SetFirstValue(int16_t value)
{
    if (value != fFirst) Changing([&] { fFirst = value; });
}

void VSPDDocPrefs::SetSecondValue(int16_t value)
{
    // fSecond starts at 1, so setting 1 on a new object opens no transaction.
    if (value != fSecond) Changing([&] { fSecond = value; });
}

Ptr VSPDDocPrefs::GetData() const { return CopyWorkspaceBytes(fData); }

void VSPDDocPrefs::SetData(Ptr block)
{
    // Unlike the two number setters this compares nothing: storing equal bytes, or null over no
    // block, still dirties the document.
    Changing([&] {
        if (block == nullptr) {
            fData.reset();
            return;
        }
        const int32_t size = MemGetPtrSize(block);
        // A size of zero or less keeps an empty block, which is not the same as none. The explicit
        // length also keeps zero bytes inside the block.
        fData = std::string(block, static_cast<size_t>(size > 0 ? size : 0));
    });
}

void VSPDDocPrefs::ReadWrite(IPMStream* stream, ImplementationID)
{
    // The order here must match saved documents: first value, second value, then the block.
    stream->XferInt16(fFirst);
    stream->XferInt16(fSecond);
    ReadWriteWorkspaceBytes(stream, fData);
}

CREATE_PERSIST_PMINTERFACE(VSPDDocPrefs, kVSPDDocPrefsImpl.Get())
