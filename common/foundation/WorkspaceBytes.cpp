#include "common/foundation/WorkspaceBytes.h"

#include <cstdint>

#include "host/base/IPMStream.h"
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
    if (stream->GetStreamState() != IPMStream::StreamState::kGood || length < 0) return;
    // The length read is believed only as far as the stream reaches.
    const int64_t here = stream->GetPosition();
    const int64_t end = stream->Seek(0, IPMStream::SeekFrom::kEnd);
    if (here < 0 || end < here || stream->Seek(here, IPMStream::SeekFrom::kStart) != here || length > end - here) {
        stream->SetStreamState(IPMStream::StreamState::kFailure);
        return;
    }
    std::string read(static_cast<size_t>(length), '\0');
    if (length > 0 && stream->XferByte(reinterpret_cast<uint8_t*>(read.data()), read.size()) != read.size()) return;
    bytes = std::move(read);
}

void MarkWorkspaceChanged(IPMUnknown* boss)
{
    InterfacePtr<IWorkspace> workspace(boss, IID_IWORKSPACE);
    if (workspace) workspace->SetModified();
}
