#include "main/foundation/AppPrefs.h"

#include <cstring>

#include "host/base/IPMStream.h"
#include "common/bytes/LengthPrefixedBytes.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

void ORVSAppPrefs::MarkChanged() const
{
    InterfacePtr<IWorkspace> workspace(Boss(), IID_IWORKSPACE);
    if (workspace) workspace->SetModified();
}

void ORVSAppPrefs::SetA(int16_t value)
{
    if (value == fA) return;
    fA = value;
    MarkChanged();
}

void ORVSAppPrefs::SetB(uint16_t value)
{
    if (value == fB) return;
    fB = value;
    MarkChanged();
}

void ORVSAppPrefs::SetDataBlock(const void* data, int32_t size)
{
    const bool has = data != nullptr && size >= 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (has == fHasBlock && (!has || (fBlock.size() == static_cast<size_t>(size) &&
                                      (size == 0 || std::memcmp(fBlock.data(), bytes, fBlock.size()) == 0))))
        return;
    fHasBlock = has;
    if (has) fBlock.assign(bytes, bytes + size);
    else fBlock.clear();
    MarkChanged();
}

Ptr ORVSAppPrefs::GetDataBlock() const
{
    if (!fHasBlock) return nullptr;
    Ptr copy = MemNewPtr(static_cast<uint32_t>(fBlock.size()));
    if (copy && !fBlock.empty()) std::memcpy(copy, fBlock.data(), fBlock.size());
    return copy;
}

void ORVSAppPrefs::ReadWrite(IPMStream* stream, ImplementationID)
{
    if (!stream) return;
    stream->XferInt16(fA);
    stream->XferUInt16(fB);
    if (stream->IsWriting()) {
        LengthPrefixedBytes::Write(stream, fBlock.data(), fHasBlock ? static_cast<int32_t>(fBlock.size()) : -1);
        return;
    }
    auto read = LengthPrefixedBytes::Read(stream);
    fHasBlock = read.has_value();
    fBlock = read ? std::move(*read) : std::vector<uint8_t>();
}

CREATE_PERSIST_PMINTERFACE(ORVSAppPrefs, 0x1B9B0F)
