// Makers of the host's streams.
#pragma once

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
};
