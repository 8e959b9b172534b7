/*
 * Takes an optional byte string from a memory block, hands out copies of it and streams it in both
 * directions through one function. None and an empty block stay distinct: they are written as
 * length -1 and length 0.
 */
#include "common/foundation/WorkspaceBytes.h"

#include <cstdint>
#include <cstring>

#include "common/bytes/LengthPrefixedBytes.h"
#include "host/base/IPMStream.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"

void ReadWriteWorkspaceBytes(IPMStream* stream, std::optional<std::string>& bytes)
{
    if (!stream) return;
    if (stream->IsWriting()) {
        LengthPrefixedBytes::Write(stream, bytes ? reinterpret_cast<const uint8_t*>(bytes->data()) : nullptr,
                                   bytes ? static_cast<int32_t>(bytes->size()) : -1);
        return;
    }
    // Dropped before reading, so a failed read leaves none instead of the old bytes.
    bytes.reset();
    if (const auto read = LengthPrefixedBytes::Read(stream)) bytes = std::string(read->begin(), read->end());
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
    // A size of zero or less gives an empty string, not none; a negative size cast directly would
    // become a huge length.
    bytes = std::string(block, static_cast<size_t>(size > 0 ? size : 0));
}

Ptr CopyWorkspaceBytes(const std::optional<std::string>& bytes)
{
    if (!bytes) return nullptr;
    Ptr copy = MemNewPtr(static_cast<uint32_t>(bytes->size()));
    if (copy && !bytes->empty()) std::memcpy(copy, bytes->data(), bytes->size());
    return copy;
}
