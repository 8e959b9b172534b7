// Makers of the host's streams.
#pragma once

#include <cstdint>
#include <memory>

#include "host/base/IDFile.h"
#include "host/base/IPMStream.h"

class StreamUtil {
public:
    // A read stream over an existing file (big-endian until told otherwise); null when the file cannot be
    // opened or is a folder.
    static std::unique_ptr<IPMStream> CreateFileStreamRead(const IDFile& file);
    // A write stream whose bytes replace the file's when the stream is closed without failure (see
    // FileStream.h); null when the new file cannot be made in the file's folder.
    static std::unique_ptr<IPMStream> CreateFileStreamWrite(const IDFile& file);
    // Whether a readable stream in good state still holds length (>= 0) bytes after its position, so that a length
    // read from the stream is believed only as far as the stream reaches. A length beyond them is damage: the
    // stream is then put into the state onDamage. A stream not in good state holds nothing and is left as it is.
    static bool Holds(IPMStream* stream, int64_t length,
                      IPMStream::StreamState onDamage = IPMStream::StreamState::kFailure);
};
