/*
 * Answers the request-mode questions from the one shared state and appends texts to the job log
 * file whose path that state keeps, opening and closing the file anew for each text.
 */
#include "main/foundation/RequestMode.h"

#include <cerrno>

#include "common/foundation/FileLayer.h"

bool RequestInProgress()
{
    return GetRequestModeState().requestInProgress;
}

bool ShowPromptsWhenScripted()
{
    return GetRequestModeState().showPromptsWhenScripted;
}

void SetJobLogFilePath(const char* path)
{
    GetRequestModeState().jobLogFilePath = path ? path : "";
}

int16_t AppendToJobLogFile(const uint8_t* bytes, int32_t length)
{
    const std::string& path = GetRequestModeState().jobLogFilePath;
    if (path.empty()) return 0;
    // A null pointer counts as an empty text whatever length came with it, so only the line end is
    // written.
    if (!bytes || length < 0) length = 0;

    int16_t systemError = 0;
    // A log file that already exists is no failure of the creation.
    if (CreateEmptyFile(path.c_str(), 0, 0, &systemError, 0) != 0 && systemError != EEXIST) return -1;
    int descriptor = -1;
    if (OpenFileAtPath(path.c_str(), 2, &descriptor, &systemError, 0) != 0) return -1;

    FileLayerStatus status = SeekFile(descriptor, 2, 0, &systemError, 0);
    int32_t count = length;
    if (count > 0) status = WriteFileBytes(descriptor, bytes, &count, &systemError, status);
    // The length is tested first, so an empty text never reads the byte before the buffer.
    const bool endsLine = length > 0 && (bytes[length - 1] == '\r' || bytes[length - 1] == '\n');
    if (!endsLine) {
        int32_t lineEndCount = 2;
        status = WriteFileBytes(descriptor, "\r\n", &lineEndCount, &systemError, status);
    }
    CloseFileHandle(descriptor);
    return 0;
}
