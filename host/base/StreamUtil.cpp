/*
 * Opens file streams and checks lengths against what a stream still holds.
 */
#include "host/base/StreamUtil.h"

#include "host/base/FileStream.h"

std::unique_ptr<IPMStream> StreamUtil::CreateFileStreamRead(const IDFile& file)
{
    return FileStreamRead::Open(file);
}

std::unique_ptr<IPMStream> StreamUtil::CreateFileStreamWrite(const IDFile& file)
{
    return FileStreamWrite::Open(file);
}

bool StreamUtil::Holds(IPMStream* stream, int64_t length, IPMStream::StreamState onDamage)
{
    if (!stream || length < 0 || stream->GetStreamState() != IPMStream::StreamState::kGood) return false;
    const int64_t at = stream->GetPosition();
    const int64_t end = stream->Seek(0, IPMStream::SeekFrom::kEnd);
    // The position is put back before the lengths are compared, so the caller can read on.
    // Subtracting avoids the overflow that at + length could cause.
    if (at < 0 || end < at || stream->Seek(at, IPMStream::SeekFrom::kStart) != at || length > end - at) {
        stream->SetStreamState(onDamage);
        return false;
    }
    return true;
}
