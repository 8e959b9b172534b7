/*
 * Turns a source and a fragment name into a path and reads, writes, deletes, lists and joins the
 * files there. Reading, writing and deleting get their path from FragmentPath, which applies the
 * name and length rules, and the same path string is the key of the shared cache. Only reading
 * fills the cache; writing and deleting drop the entry before they touch the disk. Listing looks
 * at the folder itself, and joining is built on two reads. Blocks handed out through the Ptr
 * parameters belong to the caller.
 */
#include "http/REQFragments.h"

#include <algorithm>
#include <cstring>

#include "common/foundation/FileLayer.h"
#include "common/foundation/WorkingFolders.h"
#include "host/base/FileUtils.h"
#include "host/base/StreamUtil.h"
#include "http/HTTPResultCodes.h"
#include "http/NettickState.h"

namespace {

// A null pointer or a length of zero or less becomes an empty view, so a negative length never
// reaches the cast, where -1 would turn into a huge size.
std::string_view View(const char* text, int32_t length)
{
    return text && length > 0 ? std::string_view(text, static_cast<size_t>(length)) : std::string_view();
}

// The fragment's full path, or an empty string when the name is refused or the path is too long.
std::string FragmentPath(const char* source, int32_t sourceLength, std::string_view name, bool make)
{
    // The name is checked before any folder is touched, so a refused name does not leave a new
    // folder behind.
    if (!IsValidREQFragmentName(name)) return std::string();
    IDFile folder;
    if (make) MakeREQFolder(source, sourceLength, folder);
    else GetREQFolder(source, sourceLength, folder);
    std::string path = folder.Append(name).GetPath();
    // The limit applies to the full path, folders included: 1024 bytes pass, 1025 give the empty
    // string that callers report as a bad name.
    return path.size() <= kREQPathMaxLength ? path : std::string();
}

// The bytes of the file at the path, trailing CR and LF cut off; the file layer's code on failure.
int16_t ReadFileText(const std::string& path, std::string& text)
{
    int descriptor = -1;
    int16_t systemError = 0;
    int32_t size = 0;
    int16_t status = OpenFileAtPath(path.c_str(), 1, &descriptor, &systemError, 0);
    status = GetFileLength(descriptor, &size, &systemError, status);
    // The size is checked before the buffer is made, so an oversized file costs no memory:
    // 1,048,576 bytes are accepted, one more is a read error.
    if (status == 0 && (size < 0 || size > kREQFragmentMaxSize)) status = kFileLayerReadError;
    if (status == 0) {
        text.resize(static_cast<size_t>(size));
        int32_t count = size;
        status = ReadFileBytes(descriptor, text.data(), &count, &systemError, status);
        // The read may deliver fewer bytes than the file's length promised; only those delivered
        // are kept, and none after a failure.
        text.resize(status == 0 ? static_cast<size_t>(std::clamp(count, 0, size)) : 0);
    }
    CloseFileHandle(descriptor);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return status;
}

}  // namespace

bool IsValidREQFragmentName(std::string_view name)
{
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    // The cast matters where char is signed: the UTF-8 bytes of "é" (C3 A9) would otherwise be
    // negative, count as below 32 and be refused.
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || static_cast<unsigned char>(c) < 32; });
}

std::string REQSourceFolderName(std::string_view source)
{
    std::string name(source);
    for (char& c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 32) c = '_';
    // An empty source also becomes "_", so it has a subfolder of its own like other sources.
    // "db/main" has already become "db_main" in the loop.
    if (name.empty() || name == "." || name == "..") return std::string(1, '_');
    return name;
}

void GetREQFolder(const char* source, int32_t sourceLength, IDFile& folder)
{
    IDFile maker;
    GetMakerFolder(maker);
    folder = maker.Append(kREQFolderName);
    // The flag is read on each call, so changing it moves the lookup to another folder at once.
    // Cached texts cannot be mixed up by this, because their keys are full paths.
    if (GetNettickState().prefs.useSourceFolders) folder = folder.Append(REQSourceFolderName(View(source, sourceLength)));
}

void MakeREQFolder(const char* source, int32_t sourceLength, IDFile& folder)
{
    GetREQFolder(source, sourceLength, folder);
    // A folder that cannot be made is not reported here: the file operation that follows fails.
    if (!folder.IsFolder()) FileUtils::CreateFolder(folder, true);
}

Ptr NewTextBlock(std::string_view bytes)
{
    const Ptr block = MemNewPtr(static_cast<uint32_t>(bytes.size()));
    // An empty view may carry a null data pointer, which must not be passed to memcpy.
    if (block && !bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

int16_t ReadREQFragment(const char* source, int32_t sourceLength, const char* name, int32_t nameLength, Ptr* text,
                        int32_t* length)
{
    // The outputs are cleared first, so every early return leaves a null text and length 0.
    if (text) *text = nullptr;
    if (length) *length = 0;
    const std::string_view fragmentName = View(name, nameLength);
    // Success for an empty name is what lets JoinREQFragments work without a second fragment.
    if (fragmentName.empty()) return 0;
    const std::string path = FragmentPath(source, sourceLength, fragmentName, false);
    if (path.empty()) return kHTTPResultBadFragmentName;

    REQFragmentCache& cache = GetNettickState().fragments;
    std::string read;
    const std::string* found = cache.IsOn() ? cache.Find(path) : nullptr;
    if (!found) {
        const int16_t status = ReadFileText(path, read);
        if (status != 0) return status;
        if (cache.IsOn()) cache.Put(path, read);
        // The cache took a copy, so found points at the local text. The test after the allocation
        // relies on this address to tell a cached text from one just read.
        found = &read;
    }
    const Ptr copy = NewTextBlock(*found);
    if (!copy) return found != &read ? kHTTPResultNoMemoryForCopy : kHTTPResultNoMemoryForFragment;
    if (text) *text = copy;
    else MemDisposePtr(copy);
    if (length) *length = static_cast<int32_t>(found->size());
    return 0;
}

int16_t WriteREQFragment(const char* source, int32_t sourceLength, const char* name, int32_t nameLength,
                         const char* text, int32_t length)
{
    const std::string path = FragmentPath(source, sourceLength, View(name, nameLength), true);
    if (path.empty()) return kHTTPResultBadFragmentName;
    // Forgotten whether or not the write succeeds, so the next read takes what is really on the
    // disk.
    GetNettickState().fragments.Forget(path);
    auto stream = StreamUtil::CreateFileStreamWrite(IDFile(path));
    if (!stream) return kFileLayerCreateError;
    const std::string_view bytes = View(text, length);
    // A short transfer is noted as the stream's failure state, and the result is then taken from
    // Close alone. An empty text transfers 0 of 0 bytes and is no failure.
    if (stream->XferByte(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())), bytes.size()) != bytes.size())
        stream->SetStreamState(IPMStream::StreamState::kFailure);
    return stream->Close() ? 0 : kFileLayerWriteError;
}

int16_t DeleteREQFragment(const char* source, int32_t sourceLength, const char* name, int32_t nameLength)
{
    const std::string path = FragmentPath(source, sourceLength, View(name, nameLength), false);
    if (path.empty()) return kHTTPResultBadFragmentName;
    GetNettickState().fragments.Forget(path);
    int16_t systemError = 0;
    return DeleteFileAtPath(path.c_str(), &systemError, 0);
}

std::vector<std::string> ListREQFragmentNames(const char* source, int32_t sourceLength)
{
    IDFile folder;
    MakeREQFolder(source, sourceLength, folder);
    std::vector<IDFile> entries;
    std::vector<std::string> names;
    if (!FileUtils::ListFolder(folder, entries)) return names;
    for (const IDFile& entry : entries) {
        std::string name = entry.GetName();
        // Names with a leading dot are left out to match IsValidREQFragmentName, which would
        // refuse them.
        if (name.empty() || name.front() == '.' || entry.IsFolder()) continue;
        names.push_back(std::move(name));
    }
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        // Only A to Z are folded, and other bytes compare by unsigned value: "b", "A", "a1" come
        // out as "A", "a1", "b".
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
            return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y));
        });
    });
    return names;
}

int16_t ListREQFragment(const char* source, int32_t sourceLength, int32_t* index, Ptr* name, int32_t* length)
{
    if (name) *name = nullptr;
    if (length) *length = 0;
    if (!index) return 0;
    // The folder is listed anew on each call, so a file added or removed between calls can shift
    // the indexes. The caller advances the index itself; with three names, 0 to 2 give names and 3
    // gives -1 with result 0.
    const std::vector<std::string> names = ListREQFragmentNames(source, sourceLength);
    if (*index < 0 || static_cast<size_t>(*index) >= names.size()) {
        *index = -1;
        return 0;
    }
    const std::string& found = names[static_cast<size_t>(*index)];
    const Ptr block = NewTextBlock(found);
    if (!block) return kHTTPResultNoMemoryForName;
    if (name) *name = block;
    else MemDisposePtr(block);
    if (length) *length = static_cast<int32_t>(found.size());
    return 0;
}

int16_t JoinREQFragments(const char* source, int32_t sourceLength, const char* first, int32_t firstLength,
                         const char* second, int32_t secondLength, Ptr* text, int32_t* length)
{
    if (text) *text = nullptr;
    if (length) *length = 0;
    if (View(first, firstLength).empty()) return 0;
    Ptr firstText = nullptr;
    int32_t firstCount = 0;
    // Whatever the cause, lack of memory included, the caller learns only which of the two
    // fragments failed.
    if (ReadREQFragment(source, sourceLength, first, firstLength, &firstText, &firstCount) != 0)
        return kHTTPResultFirstFragmentUnreadable;
    Ptr secondText = nullptr;
    int32_t secondCount = 0;
    if (ReadREQFragment(source, sourceLength, second, secondLength, &secondText, &secondCount) != 0) {
        MemDisposePtr(firstText);
        return kHTTPResultSecondFragmentUnreadable;
    }
    // The count is tested first, so an empty first text is not indexed at -1.
    const bool space = firstCount > 0 && secondCount > 0 && firstText[firstCount - 1] != ' ';
    // For texts of 6 and 4 bytes with a space between them the total is 11: the space goes to
    // index 6 and the second text to 11 - 4 = 7.
    const int32_t total = firstCount + (space ? 1 : 0) + secondCount;
    const Ptr joined = MemNewPtr(static_cast<uint32_t>(total));
    if (joined) {
        if (firstCount > 0) std::memcpy(joined, firstText, static_cast<size_t>(firstCount));
        if (space) joined[firstCount] = ' ';
        if (secondCount > 0) std::memcpy(joined + total - secondCount, secondText, static_cast<size_t>(secondCount));
    }
    // Both inputs are released before the joined block is tested, so the no-memory return does not
    // leak them.
    MemDisposePtr(firstText);
    MemDisposePtr(secondText);
    if (!joined) return kHTTPResultNoMemoryForJoin;
    if (text) *text = joined;
    else MemDisposePtr(joined);
    if (length) *length = total;
    return 0;
}
