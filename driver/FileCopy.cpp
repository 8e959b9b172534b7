// The file copy of finished job files and its buffer.
#include <cstring>
#include <string>

#include "common/foundation/FileLayer.h"
#include "driver/RunChecks.h"
#include "host/base/CAlert.h"
#include "host/base/FileSystem.h"

namespace {

void ReportNotEnoughMemory(int32_t available, int32_t minimum, int32_t useable)
{
    std::string text = "Error: There is not enough memory available to process the PPML job. Bytes Available:";
    text += std::to_string(available) + " Minimum:" + std::to_string(minimum) + " Useable:" + std::to_string(useable);
    PMString message(text.c_str(), PMString::kDontTranslateDuringCall);
    message.SetTranslatable(false);
    CAlert::ErrorAlert(message);
}

}  // namespace

Ptr AllocateCopyBuffer(int32_t* size)
{
    // A fixed buffer, not a share of the free memory: the copy needs no more than this to run at full speed,
    // and taking memory by what is free now starves the rest of the run.
    int32_t tried = kCopyBufferSize;
    while (tried >= kMinimumCopyBufferSize) {
        if (Ptr block = MemNewPtr(static_cast<uint32_t>(tried))) {
            if (size) *size = tried;
            return block;
        }
        tried /= 2;
    }
    if (size) *size = 0;
    ReportNotEnoughMemory(GetAvailablePhysicalMemory(), kMinimumCopyBufferSize, tried);
    return nullptr;
}

int16_t CopyFileByPath(PathHandle source, PathHandle destination, bool* sameFile, Ptr buffer, int32_t bufferSize)
{
    if (sameFile) *sameFile = false;
    if (!source || !*source || !**source || !destination || !*destination || !**destination) return -1;
    if (std::strcmp(*source, *destination) == 0) {
        if (sameFile) *sameFile = true;
        return -1;
    }

    // The source first: a source that cannot be read leaves the destination as it was.
    int sourceFile = -1;
    int16_t systemError = 0;
    FileLayerStatus status = OpenFileAtPath(*source, 1, &sourceFile, &systemError, kFileLayerNoError);
    if (status != kFileLayerNoError) return status;

    Ptr ownBuffer = nullptr;
    if (!buffer || bufferSize <= 0) {
        ownBuffer = AllocateCopyBuffer(&bufferSize);
        buffer = ownBuffer;
    }
    if (!buffer) {
        CloseFileHandle(sourceFile);
        return -1;
    }

    // The copy is written to a new file beside the destination and renamed over it once complete.
    ReplacementFile copy;
    if (!copy.Open(*destination)) {
        status = kFileLayerCreateError;
    } else {
        for (;;) {
            int32_t count = bufferSize;
            status = ReadFileBytes(sourceFile, buffer, &count, &systemError, kFileLayerNoError);
            if (status != kFileLayerNoError) break;
            if (count > 0 && !copy.Write(buffer, static_cast<size_t>(count))) {
                status = kFileLayerWriteError;
                break;
            }
            if (count < bufferSize) break;  // the end of the source
        }
        if (status == kFileLayerNoError && !copy.Commit()) status = kFileLayerWriteError;
    }
    copy.Discard();
    if (ownBuffer) MemDisposePtr(ownBuffer);
    CloseFileHandle(sourceFile);
    return status;
}
