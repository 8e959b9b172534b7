/*
 * Wraps POSIX file calls and converts between PMString and fixed-size byte buffers. The file
 * routines take a result from the caller and hand it back on success, while the system's error
 * travels separately; the folder test is built from the create and delete routines and passes 0 as
 * that result. Both buffer writers share one cutting helper, so neither splits a UTF-8 character.
 */
#include "scripting/ScriptingUtilities.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "common/foundation/WorkingFolders.h"

int16_t CreateFileAtUTF8Path(const char* path, int& error, int16_t defaultResult)
{
    // A non-zero default stands for an earlier failure and passes through; error is not written on
    // this path.
    if (defaultResult != 0) return defaultResult;
    const int descriptor = path ? ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1;
    if (descriptor < 0) {
        error = path ? errno : EINVAL;
        return kCreateFileFailed;
    }
    ::close(descriptor);
    error = 0;
    return defaultResult;
}

int16_t DeleteFileAtUTF8Path(const char* path, int& error, int16_t defaultResult)
{
    if (!path) {
        error = EINVAL;
        return kDeleteFileFailed;
    }
    if (::unlink(path) == 0) {
        error = 0;
        return defaultResult;
    }
    // The result does not tell a missing file from a deleted one; only error does.
    if (errno == ENOENT) {
        error = kFileWasMissing;
        return defaultResult;
    }
    error = errno;
    return kDeleteFileFailed;
}

int16_t RenameFileAtUTF8Path(const char* oldPath, const char* newPath, int& status, int16_t defaultResult)
{
    // A null path skips the system call and counts as a failed rename.
    status = (oldPath && newPath) ? std::rename(oldPath, newPath) : -1;
    return status == 0 ? defaultResult : kRenameFileFailed;
}

bool CanWriteToFolder(const char* folder, int& error)
{
    const std::string testFile = AppendPathComponentUTF8(folder ? folder : "", kWriteTestFileName);
    int deleteError = 0;
    DeleteFileAtUTF8Path(testFile.c_str(), deleteError, 0);
    // A missing test file is the usual case and must not end the test.
    if (deleteError != 0 && deleteError != kFileWasMissing) {
        error = deleteError;
        return false;
    }
    int createError = 0;
    CreateFileAtUTF8Path(testFile.c_str(), createError, 0);
    int ignored = 0;
    if (createError == 0) DeleteFileAtUTF8Path(testFile.c_str(), ignored, 0);
    // The closing delete has its own error variable, so it cannot hide the creation's outcome.
    error = createError;
    return createError == 0;
}

std::string AppendPathComponentUTF8(std::string_view path, std::string_view component)
{
    std::string joined(path);
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += component;
    return joined;
}

namespace {

// The longest prefix of at most limit bytes that ends at the end of a whole UTF-8 character.
size_t WholeCharacterPrefix(std::string_view utf8, size_t limit)
{
    if (utf8.size() <= limit) return utf8.size();
    // The byte at cut is the first one left out, readable because the text is longer than limit.
    // For "aé" (61 C3 A9) and limit 2, A9 is a continuation byte, so cut drops to 1 and only "a"
    // stays.
    size_t cut = limit;
    // Step back over continuation bytes to the lead byte of the character the limit falls in.
    while (cut > 0 && (static_cast<uint8_t>(utf8[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

int16_t PMStringToPascalUTF8(const PMString& text, uint8_t* buffer, int32_t bufferSize)
{
    if (!buffer || bufferSize < 1) return -1;
    const std::string utf8 = text.GetUTF8String();
    // One byte is kept for the length, which itself cannot exceed 255: a buffer of 300 gives 255,
    // a buffer of 1 gives 0.
    const size_t limit = std::min<size_t>(static_cast<size_t>(bufferSize - 1), 255);
    const size_t length = WholeCharacterPrefix(utf8, limit);
    buffer[0] = static_cast<uint8_t>(length);
    std::memcpy(buffer + 1, utf8.data(), length);
    return length == utf8.size() ? 0 : -1;
}

bool CopyPMStringToUTF8Buffer(const PMString& text, char* buffer, int32_t bufferSize)
{
    if (!buffer || bufferSize < 1) return false;
    const std::string utf8 = text.GetUTF8String();
    const size_t length = WholeCharacterPrefix(utf8, static_cast<size_t>(bufferSize - 1));
    std::memcpy(buffer, utf8.data(), length);
    buffer[length] = '\0';
    return length == utf8.size();
}

PMString PascalUTF8ToPMString(const uint8_t* pstring)
{
    PMString text;
    if (pstring) text.SetCString(std::string_view(reinterpret_cast<const char*>(pstring + 1), pstring[0]));
    return text;
}

int16_t EqualPascalStringsNoCase(const uint8_t* a, const uint8_t* b)
{
    if (!a || !b || a[0] != b[0]) return -1;
    // The index is an int because an 8-bit counter would wrap at 255 and never pass a full-length
    // string.
    for (int i = 1; i <= a[0]; ++i) {
        uint8_t x = a[i];
        uint8_t y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<uint8_t>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<uint8_t>(y - 'A' + 'a');
        if (x != y) return -1;
    }
    return 0;
}
