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
