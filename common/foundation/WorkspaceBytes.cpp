#include "common/foundation/WorkspaceBytes.h"

#include <cstdint>
#include <cstring>

#include "host/base/IPMStream.h"
#include "host/base/StreamUtil.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"

void ReadWriteWorkspaceBytes(IPMStream* stream, std::optional<std::string>& bytes)
{
    if (!stream) return;
    int32_t length = bytes ? static_cast<int32_t>(bytes->size()) : -1;
    stream->XferInt32(length);
    if (stream->IsWriting()) {
        if (bytes && !bytes->empty()) stream->XferByte(reinterpret_cast<uint8_t*>(bytes->data()), bytes->size());
        return;
    }
    bytes.reset();
    if (!StreamUtil::Holds(stream, length)) return;
    std::string read(static_cast<size_t>(length), '\0');
    if (length > 0 && stream->XferByte(reinterpret_cast<uint8_t*>(read.data()), read.size()) != read.size()) return;
    bytes = std::move(read);
}

void MarkWorkspaceChanged(IPMUnknown* boss)
{
    InterfacePtr<IWorkspace> workspace(boss, IID_IWORKSPACE);
    if (workspace) workspace->SetModified();
}

void SetWorkspaceBytes(IPMUnknown* boss, std::optional<std::string>& bytes, Ptr block)
{
    MarkWorkspaceChanged(boss);
    if (!block) {
        bytes.reset();
        return;
    }
    const int32_t size = MemGetPtrSize(block);
    bytes = std::string(block, static_cast<size_t>(size > 0 ? size : 0));
}

Ptr CopyWorkspaceBytes(const std::optional<std::string>& bytes)
{
    if (!bytes) return nullptr;
    Ptr copy = MemNewPtr(static_cast<uint32_t>(bytes->size()));
    if (copy && !bytes->empty()) std::memcpy(copy, bytes->data(), bytes->size());
    return copy;
}
