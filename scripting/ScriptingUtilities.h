// Small routines of Ombrel's shell, script methods and module service: files addressed by UTF-8 paths, the
// folder write test, path joining, and the length-prefixed texts of request records. Nothing here throws: text
// that is not well-formed UTF-8 gives a status or replacement characters, never an exception.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/PMString.h"

// Results of the file routines (each returns its default result unchanged on success).
constexpr int16_t kCreateFileFailed = -11;
constexpr int16_t kDeleteFileFailed = -9;
constexpr int16_t kRenameFileFailed = -10;
// The error a delete reports for a file that was not there.
constexpr int kFileWasMissing = 2;

// Creates or truncates the file (read and write, permissions read and write) and closes it at once, when the
// default result is 0; error = 0, or errno with the result kCreateFileFailed. With a non-zero default nothing
// happens.
int16_t CreateFileAtUTF8Path(const char* path, int& error, int16_t defaultResult);
// Removes the file: error 0; a missing file is not a failure (error kFileWasMissing, the result unchanged); any
// other failure: error = errno, result kDeleteFileFailed.
int16_t DeleteFileAtUTF8Path(const char* path, int& error, int16_t defaultResult);
// Renames; status = 0 or -1 as the system answered; result kRenameFileFailed when it failed.
int16_t RenameFileAtUTF8Path(const char* oldPath, const char* newPath, int& status, int16_t defaultResult);
// Whether "QVRTestFile.txt" can be created in the folder: any file of that name is deleted first, then the file
// is made and deleted again. error receives the creation's error, or the error of the step that stopped.
bool CanWriteToFolder(const char* folder, int& error);

// The path with "/" and the component appended ("/" only when the path is not empty and does not end with it).
std::string AppendPathComponentUTF8(std::string_view path, std::string_view component);

// The text's UTF-8 bytes as a length-prefixed string of at most bufferSize - 1 (and 255) bytes, cut at the end
// of a whole character. 0, or -1 when the text had to be cut. Nothing is written to a buffer smaller than 1.
int16_t PMStringToPascalUTF8(const PMString& text, uint8_t* buffer, int32_t bufferSize);
// The text's UTF-8 bytes into the buffer, always zero-terminated (cut at the end of a whole character when
// needed); false when the text was cut or the buffer is empty.
bool CopyPMStringToUTF8Buffer(const PMString& text, char* buffer, int32_t bufferSize);
// The length-prefixed string's bytes read as UTF-8 (ill-formed sequences become U+FFFD).
PMString PascalUTF8ToPMString(const uint8_t* pstring);
// 0 when both length-prefixed strings have equal lengths and equal characters, the ASCII letters A to Z
// folded to lower case; -1 otherwise.
int16_t EqualPascalStringsNoCase(const uint8_t* a, const uint8_t* b);
