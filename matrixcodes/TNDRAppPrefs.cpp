#include "matrixcodes/TNDRAppPrefs.h"

#include <cstring>

#include "common/foundation/WorkspaceBytes.h"
#include "host/om/shell/PlugInShell.h"

void TNDRAppPrefs::SetBlock(Ptr block)
{
    MarkWorkspaceChanged(Boss());
    if (!block) {
        fBlock.reset();
        return;
    }
    const int32_t size = MemGetPtrSize(block);
    fBlock = std::string(block, static_cast<size_t>(size > 0 ? size : 0));
}

Ptr TNDRAppPrefs::GetBlock() const
{
    if (!fBlock) return nullptr;
    Ptr copy = MemNewPtr(static_cast<uint32_t>(fBlock->size()));
    if (copy && !fBlock->empty()) std::memcpy(copy, fBlock->data(), fBlock->size());
    return copy;
}

void TNDRAppPrefs::ReadWrite(IPMStream* stream, ImplementationID) { ReadWriteWorkspaceBytes(stream, fBlock); }

CREATE_PERSIST_PMINTERFACE(TNDRAppPrefs, kTNDRAppPrefsImpl.Get())
