#include "http/HTTPAppPrefs.h"

#include <cstring>

#include "host/base/IPMStream.h"
#include "host/base/StreamUtil.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

void HTTPAppPrefs::SetData(Ptr data)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    if (data) fData.assign(bytes, bytes + MemGetPtrSize(data));
    else fData.clear();
    fHasData = data != nullptr;
    // The change is kept with the workspace when the session ends.
    InterfacePtr<IWorkspace> workspace(Boss(), IID_IWORKSPACE);
    if (workspace) workspace->SetModified();
}

Ptr HTTPAppPrefs::GetDataCopy() const
{
    if (!fHasData) return nullptr;
    Ptr copy = MemNewPtr(static_cast<uint32_t>(fData.size()));
    if (copy && !fData.empty()) std::memcpy(copy, fData.data(), fData.size());
    return copy;
}

void HTTPAppPrefs::ReadWrite(IPMStream* stream, ImplementationID)
{
    if (!stream) return;
    int32_t size = fHasData ? static_cast<int32_t>(fData.size()) : -1;
    stream->XferInt32(size);
    if (stream->IsWriting()) {
        if (!fData.empty()) stream->XferByte(fData.data(), fData.size());
        return;
    }
    fHasData = false;
    fData.clear();
    if (!StreamUtil::Holds(stream, size)) return;
    fData.resize(static_cast<size_t>(size));
    if (size > 0 && stream->XferByte(fData.data(), fData.size()) != fData.size()) {
        fData.clear();
        return;
    }
    fHasData = true;
}

CREATE_PERSIST_PMINTERFACE(HTTPAppPrefs, kHTTPAppPrefsImpl.Get())
