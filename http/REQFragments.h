// REQ fragments: small text files that hold a request URL with placeholders. They live in the folder "HTTP" of
// the maker folder ("Talvern"), or, with the preferences flag useSourceFolders, in a subfolder of it named after
// the data source. A fragment's file name is its name, exactly as the user gave it; its content is the request
// text as bytes without header or terminator (trailing CR and LF are cut off when it is read).
//
// Names are file names: a name that is empty, longer than 255 bytes, "." or "..", begins with a dot, or holds
// '/' or a control character is refused (kHTTPResultBadFragmentName), whether it was typed or came over the
// bus. A data source's subfolder name is its source text with '/' and control characters made '_' (and "." or
// ".." made "_"), so that a source text cannot point outside the REQ folder.
//
// Texts handed back are blocks of the shared memory service, without terminator, with their lengths apart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/base/IDFile.h"

constexpr const char* kREQFolderName = "HTTP";
// Full paths of fragments are at most this long (UTF-8 bytes).
constexpr size_t kREQPathMaxLength = 1024;
// A fragment file larger than this is not read (read error).
constexpr int64_t kREQFragmentMaxSize = 1024 * 1024;

// Whether the name may name a fragment file.
bool IsValidREQFragmentName(std::string_view name);
// The subfolder name of a data source.
std::string REQSourceFolderName(std::string_view source);

// The folder of the source's fragments (the source is read only with useSourceFolders); MakeREQFolder also makes
// it when it is missing (listing and writing do so).
void GetREQFolder(const char* source, int32_t sourceLength, IDFile& folder);
void MakeREQFolder(const char* source, int32_t sourceLength, IDFile& folder);

// The fragment's text, from the cache or the file: a new block and its length; an empty name answers 0 and no
// text, a fragment file without text answers 0 and an empty block. Codes: -10036 or -10037 when no memory, the
// file layer's codes, kHTTPResultBadFragmentName.
int16_t ReadREQFragment(const char* source, int32_t sourceLength, const char* name, int32_t nameLength, Ptr* text,
                        int32_t* length);
// Writes exactly the text as the fragment (a new file renamed over the old one). Codes: -11 when the file can be
// neither made nor opened, -6 when the write fails, kHTTPResultBadFragmentName.
int16_t WriteREQFragment(const char* source, int32_t sourceLength, const char* name, int32_t nameLength,
                         const char* text, int32_t length);
// Deletes the fragment file (a missing file counts as deleted). Codes: -9, kHTTPResultBadFragmentName.
int16_t DeleteREQFragment(const char* source, int32_t sourceLength, const char* name, int32_t nameLength);

// The names of the source's fragments: the entries of the folder that are not folders and do not begin with
// '.', sorted without regard to case (byte by byte after lower-casing ASCII; at equal prefixes the shorter
// first).
std::vector<std::string> ListREQFragmentNames(const char* source, int32_t sourceLength);
// The name at the index as a new block with its length; index -1 when the index is past the end. -10021 when
// no memory.
int16_t ListREQFragment(const char* source, int32_t sourceLength, int32_t* index, Ptr* name, int32_t* length);

// Reads both fragments and joins them: the first text, one space when both are non-empty and the first does not
// end with one, then the second. An empty first name answers 0 and no text. Codes: -10041 or -10042 when a
// fragment cannot be read, -10038 when no memory.
int16_t JoinREQFragments(const char* source, int32_t sourceLength, const char* first, int32_t firstLength,
                         const char* second, int32_t secondLength, Ptr* text, int32_t* length);

// A block holding exactly the bytes (a block of size 0 for no bytes); null when no memory.
Ptr NewTextBlock(std::string_view bytes);
