/*
 * Gets a document's fonts out as separate files by way of a sample page. CollectFontsOnFontBox
 * sets a sample of each font not yet listed and answers the page, ExportFontBoxEPS writes that
 * page as EPS and answers its path, and ExtractFontResources cuts each font resource out of such a
 * file. The caller runs these steps in that order and hands the results on. Extraction works on
 * one descriptor, whose file position carries over between the helpers, and on one buffer that
 * serves both search and copy. The entries it appends are released with FreeFontResourceList.
 */
#include "main/document/FontBoxEps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "common/foundation/FileLayer.h"
#include "host/base/FileStream.h"
#include "host/base/FileSystem.h"
#include "host/base/IDFile.h"
#include "host/doc/IPageList.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentExport.h"
#include "host/output/DocumentFonts.h"
#include "host/output/SessionEPSExport.h"
#include "main/document/SmallDocumentOps.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/ProgressDialog.h"

namespace {

// The first byte is the pattern's length, 22, and includes the trailing space, so the font name
// starts right after the match.
constexpr char kBeginFont[] = "\x16%%BeginResource: font ";
// The leading 0x0D is the length 13, not a carriage return to be searched for.
constexpr char kEndResource[] = "\x0D%%EndResource";
// Used twice in TakeSearchBuffer: as the floor of the halving, and as the memory that must still
// be free after the allocation.
constexpr int32_t kSmallestBuffer = 100000;
// Keeps the buffer of a tiny file longer than either marker, which FindPatternInFile requires.
constexpr int32_t kMarkerRoom = 4096;
constexpr int32_t kProgressMessage = 218;

const uint8_t* Pattern(const char* lengthPrefixed) { return reinterpret_cast<const uint8_t*>(lengthPrefixed); }

// The search buffer from the memory service: the size the file needs, halved while the service refuses, never
// below 100,000 bytes unless the file needs less; null when memory is short.
uint8_t* TakeSearchBuffer(int64_t fileLength, int32_t& size)
{
    const int32_t available = GetAvailablePhysicalMemory();
    size = FontBoxSearchBufferSize(available, fileLength);
    // For a file of 250,000 bytes and ample memory the tries are 250,000 and 125,000; 62,500 is
    // below the floor and ends the loop. A file of 5,000 bytes has a floor of 5,000 and gets one
    // try. The test for size above 0 ends the loop when the size function answers 0, since the
    // floor is then 0 too.
    const int32_t floor = std::min(size, kSmallestBuffer);
    while (size > 0 && size >= floor) {
        if (Ptr block = MemNewPtrClear(static_cast<uint32_t>(size))) {
            // A block that was granted is still given back when it leaves too little memory for
            // the rest of the work, and a smaller one is tried.
            if (GetAvailablePhysicalMemory() >= kSmallestBuffer) return reinterpret_cast<uint8_t*>(block);
            MemDisposePtr(block);
        }
        size /= 2;
    }
    size = 0;
    return nullptr;
}

// Does nothing without a message buffer. The text is fetched again on each call because the font
// name is then substituted into that same buffer.
void Progress(uint8_t* message, const char* fontName, int64_t offset, int64_t length)
{
    if (!message) return;
    GetMessageString(message, kProgressMessage);
    uint8_t name[256] = {};
    const size_t n = std::min<size_t>(std::strlen(fontName), 255);
    // The name is passed with its length in the first byte, hence the limit of 255.
    name[0] = static_cast<uint8_t>(n);
    std::memcpy(name + 1, fontName, n);
    SubstituteMessageParams(message, nullptr, name, nullptr);
    // Never below 1: offset 300 of 40,000 would give 0 and is shown as 1. An unknown length shows
    // 100.
    const int16_t percent = static_cast<int16_t>(length > 0 ? std::clamp<int64_t>(offset * 100 / length, 1, 100) : 100);
    // Only an open progress display is updated; the caller decides whether one is shown.
    UpdateMergeProgressDialog(message, percent, 1, 0, 0, 0);
}

// Answers -1 when the file cannot be examined; the extraction then takes no buffer and fails.
int64_t FileLength(int descriptor)
{
    struct stat info {};
    return GetFileSystem().FileStat(descriptor, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

}  // namespace

// The name is cut to 59 bytes, which leaves room for the ending and the terminator in 64. Bytes
// that could act as path separators, control bytes and a leading dot become underscores:
// ".Foo/Bar" gives "_Foo_Bar.pfa". Bytes from 0x80 up stay as they are. The clearing at the start
// supplies the terminator that strcat looks for.
void MakeFontResourceFileName(const char* fontName, char (&fileName)[64])
{
    std::memset(fileName, 0, sizeof fileName);
    constexpr size_t kNameRoom = sizeof fileName - 1 - 4;  // room before ".pfa" and the terminator
    const size_t length = std::min(std::strlen(fontName), kNameRoom);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(fontName[i]);
        const bool unsafe = c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || (i == 0 && c == '.');
        fileName[i] = unsafe ? '_' : static_cast<char>(c);
    }
    // An empty font name still gives a usable file name, "_.pfa".
    if (length == 0) fileName[0] = '_';
    std::strcat(fileName, ".pfa");
}

// At most three quarters of the available memory is asked for, and nothing below 400,000 bytes.
// With 1,000,000 available, a file of 2,000,000 gets 750,000 and a file of 200 gets 4,096. The
// result fits 32 bits because it stays below availableMemory.
int32_t FontBoxSearchBufferSize(int32_t availableMemory, int64_t fileLength)
{
    if (availableMemory < 400000) return 0;
    const int64_t most = static_cast<int64_t>(availableMemory) / 4 * 3;
    const int64_t needed = std::max<int64_t>(fileLength, kMarkerRoom);
    return static_cast<int32_t>(std::min(needed, most));
}

// Searches from the descriptor's current position and answers the absolute offset of the pattern's
// first byte, or -1 for no match and for a failure alike. Afterwards the position is at the end of
// the last chunk read, not at the match, so callers must seek before they read on.
int64_t FindPatternInFile(int descriptor, const uint8_t* pattern, uint8_t* buffer, int32_t bufferSize)
{
    const int32_t patternLength = pattern ? pattern[0] : 0;
    // The buffer must be longer than the pattern: each round steps back by the pattern's length,
    // and with an equal size the loop would read the same bytes forever.
    if (patternLength == 0 || !buffer || bufferSize <= patternLength) return -1;
    FileSystem& fs = GetFileSystem();
    for (;;) {
        const off_t position = fs.Seek(descriptor, 0, SEEK_CUR);
        if (position < 0) return -1;
        ssize_t got = 0;
        do {
            got = fs.Read(descriptor, buffer, static_cast<size_t>(bufferSize));
        } while (got < 0 && errno == EINTR);
        if (got <= 0) return -1;
        const uint8_t* found = std::search(buffer, buffer + got, pattern + 1, pattern + 1 + patternLength);
        // With a buffer of 4,096 and a pattern of 22, the second chunk starts at 4,074; a match 10
        // bytes into it is answered as 4,084.
        if (found != buffer + got) return static_cast<int64_t>(position) + (found - buffer);
        // A chunk that is not full is taken as the end of the file.
        if (got < bufferSize) return -1;
        // A pattern cut by the chunk's end starts within its last bytes: read on from there.
        if (fs.Seek(descriptor, -static_cast<off_t>(patternLength), SEEK_CUR) < 0) return -1;
    }
}

// Copies the bytes from start up to but not including end. The source descriptor's position moves,
// and a buffer passed in is overwritten. Bad arguments and a failed allocation answer -1; the
// later failures answer file layer codes.
int32_t CopyFileRange(int sourceDescriptor, const char* targetPath, uint8_t* buffer, int32_t bufferSize, int64_t start,
                      int64_t end)
{
    if (start < 0 || end < 0 || start >= end || !targetPath) return -1;
    std::unique_ptr<uint8_t[]> own;
    if (!buffer || bufferSize <= 0) {
        // Without a usable buffer from the caller, one of at most 1 MiB is made, or smaller when
        // the range is shorter.
        bufferSize = static_cast<int32_t>(std::min<int64_t>(end - start, 1 << 20));
        own.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bufferSize)]);
        if (!own) return -1;
        buffer = own.get();
    }
    // The new file is complete before it takes the target's name: a font file of the same name is replaced,
    // never reused, and a failure leaves it as it was.
    std::unique_ptr<FileStreamWrite> target = FileStreamWrite::Open(IDFile(targetPath));
    if (!target) return kFileLayerCreateError;
    FileSystem& fs = GetFileSystem();
    if (fs.Seek(sourceDescriptor, static_cast<off_t>(start), SEEK_SET) < 0) return kFileLayerSeekError;
    for (int64_t left = end - start; left > 0;) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(left, bufferSize));
        const ssize_t got = fs.Read(sourceDescriptor, buffer, want);
        // An interrupted read moved no bytes, so the same piece is asked for again.
        if (got < 0 && errno == EINTR) continue;
        // Reaching the end of the file before the range is complete counts as a read error too.
        if (got <= 0) {
            // A failed stream is discarded when it closes: the target stays as it was.
            target->SetStreamState(IPMStream::StreamState::kFailure);
            return kFileLayerReadError;
        }
        target->XferByte(buffer, static_cast<size_t>(got));
        // The transfer's result is not looked at; a failed write shows in the stream's state.
        if (target->GetStreamState() == IPMStream::StreamState::kFailure) return kFileLayerWriteError;
        left -= got;
    }
    // Success depends on Close as well, since only then does the file take its name.
    return target->Close() ? 0 : kFileLayerWriteError;
}

int32_t ExtractFontResources(const char* epsPath, const char* outputFolder, uint8_t* progressMessage,
                             FontResourceEntry** head, bool deleteSource, int32_t* count)
{
    // Missing arguments, and below a path that is not a regular file, answer 0 with the list and
    // the count untouched.
    if (!epsPath || !head) return 0;
    FileSystem& fs = GetFileSystem();
    struct stat info {};
    if (fs.Stat(epsPath, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    std::string folder = outputFolder && *outputFolder ? outputFolder : IDFile(epsPath).GetParent().GetPath();
    if (!folder.empty() && folder.back() != '/') folder += '/';

    // New entries go behind those already in the list, so one list can gather the fonts of several
    // files.
    FontResourceEntry** tail = head;
    while (*tail) tail = &(*tail)->next;

    int32_t result = 0;
    int32_t found = 0;
    const int descriptor = fs.Open(epsPath, O_RDONLY | O_CLOEXEC, 0);
    if (descriptor < 0) {
        result = kFileLayerOpenError;
    } else {
        const int64_t length = FileLength(descriptor);
        int32_t bufferSize = 0;
        uint8_t* buffer = length < 0 ? nullptr : TakeSearchBuffer(length, bufferSize);
        if (!buffer) {
            // This is the only way to -1 here: the length was unknown or no buffer could be had.
            result = -1;
        } else {
            const int32_t beginLength = Pattern(kBeginFont)[0];
            for (;;) {
                const int64_t begin = FindPatternInFile(descriptor, Pattern(kBeginFont), buffer, bufferSize);
                if (begin < 0) break;
                // The name: the bytes after the marker up to the first control byte, at most 255 of them.
                uint8_t line[256] = {};
                ssize_t got = -1;
                // The search left the position behind its chunk. A marker found at 5,000 puts the
                // name at 5,022.
                if (fs.Seek(descriptor, static_cast<off_t>(begin + beginLength), SEEK_SET) >= 0)
                    got = fs.Read(descriptor, line, 255);
                size_t nameLength = 0;
                while (got > 0 && nameLength < static_cast<size_t>(got) && line[nameLength] >= 32) ++nameLength;
                const std::string name(reinterpret_cast<const char*>(line), nameLength);
                Progress(progressMessage, name.c_str(), begin, length);

                auto* entry = reinterpret_cast<FontResourceEntry*>(MemNewPtrClear(sizeof(FontResourceEntry)));
                if (!entry) break;
                // The block comes cleared, so a name cut to leave one byte free is still
                // terminated.
                std::memcpy(entry->fontName, name.data(), std::min(name.size(), sizeof entry->fontName - 1));
                MakeFontResourceFileName(entry->fontName, entry->fileName);
                // Set in advance; the failures below change it, and the entry stays in the list to
                // show which font failed.
                entry->status = kFontResourceExtracted;
                *tail = entry;
                tail = &entry->next;
                // Counts the fonts found, including one whose copy fails afterwards.
                ++found;

                // Reading the name moved the position, and the end marker must be searched from
                // this font's own beginning.
                if (fs.Seek(descriptor, static_cast<off_t>(begin), SEEK_SET) < 0) {
                    entry->status = kFontResourceFailed;
                    break;
                }
                const int64_t end = FindPatternInFile(descriptor, Pattern(kEndResource), buffer, bufferSize);
                if (end < 0) {
                    // The search read the file to its end: no further font can follow.
                    entry->status = kFontResourceFailed;
                    break;
                }
                const std::string target = folder + entry->fileName;
                // The copy starts with the begin marker and stops just before the end marker. The
                // search buffer can be reused because both offsets are already known.
                const int32_t copied = CopyFileRange(descriptor, target.c_str(), buffer, bufferSize, begin, end);
                if (copied != 0) {
                    entry->status = kFontResourceFailed;
                    result = copied;
                    break;
                }
                // The next search starts at this font's end marker, so the font's data is not
                // searched again.
                if (fs.Seek(descriptor, static_cast<off_t>(end), SEEK_SET) < 0) break;
                Progress(progressMessage, name.c_str(), end, length);
            }
            MemDisposePtr(reinterpret_cast<Ptr>(buffer));
        }
        fs.Close(descriptor);
    }
    // Added to the caller's value rather than stored, so counts sum up over several files.
    if (result != -1 && count) *count += found;
    // The source is deleted whether or not the extraction succeeded, after its descriptor was
    // closed. A delete error does not replace an earlier one.
    if (deleteSource && fs.Unlink(epsPath) != 0 && result == 0) result = kFileLayerDeleteError;
    return result;
}

// The link is read before its entry is released. An empty list is fine, and the entries must come
// from the memory service.
void FreeFontResourceList(FontResourceEntry* head)
{
    while (head) {
        FontResourceEntry* next = head->next;
        MemDisposePtr(reinterpret_cast<Ptr>(head));
        head = next;
    }
}

ErrorCode ExportFontBoxEPS(const UIDRef& document, UID fontBoxPage, Ptr* path)
{
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    // The export wants a page index, so the UID is looked up first; a page outside the document's
    // list answers 1.
    const int32_t index = pages ? pages->GetPageIndex(fontBoxPage) : -1;
    if (index < 0) return 1;
    IDFile folder;
    if (!GetProductWorkFolder(folder, "TempFiles")) return 1;
    // The name is fixed, so each export uses the same path, and the caller must be done with one
    // file before the next export.
    const std::string target = folder.Append("VSfontbox.eps").GetPath();
    // The host's EPS export with the session's EPS preferences asks nothing; with their fonts embedded, each font
    // lies between its "%%BeginResource: font" and "%%EndResource" lines.
    const ErrorCode code = ExportEPSWithSessionPreferences(document, index, target);
    if (code != kSuccess) return code;
    // The caller gets a block of its own from the memory service; its extra cleared byte ends the
    // string.
    if (path) {
        *path = MemNewPtrClear(static_cast<uint32_t>(target.size() + 1));
        if (!*path) return 1;
        std::memcpy(*path, target.c_str(), target.size());
    }
    return kSuccess;
}

// ---- Collecting the fonts on the font box

int16_t IsFontListed(const FontListEntry& entry)
{
    // The list belongs to the font box state and is not emptied here, so a font from an earlier
    // collection still counts as listed.
    const std::vector<FontListEntry>& fonts = GetFontBoxState().fonts;
    return std::find(fonts.begin(), fonts.end(), entry) != fonts.end() ? 1 : 0;
}

namespace {

constexpr int32_t kCollectProgressMessage = 217;

// The font box as the collection makes it: its page and frame, and where the next sample goes.
struct FontBox {
    UIDRef page;
    UIDRef frame;
    int32_t position = 0;
};

// Sets the entry's sample (making the font box first when there is none yet) and collects the entry.
ErrorCode AddToFontBox(const UIDRef& document, FontBox& box, const FontListEntry& entry, const PMString& sampleStyle,
                       int32_t& added)
{
    FontBoxState& state = GetFontBoxState();
    // The box is made with the first font that needs it; when every font is already listed, the
    // document gets no new page.
    if (!box.frame.IsValid()) {
        if (const ErrorCode code = state.createFontBox(document, box.page, box.frame); code != kSuccess) return code;
    }
    if (const ErrorCode code = state.addFontSample(box.frame, box.position, entry.fontUID, sampleStyle); code != kSuccess)
        return code;
    // Listed only after its sample was set, so a font that failed can be tried again by a later
    // collection.
    state.fonts.push_back(entry);
    ++added;
    return kSuccess;
}

}  // namespace

ErrorCode CollectFontsOnFontBox(const UIDRef& document, UID* fontBoxPage, int32_t* fontsAdded)
{
    // Both results are reset before anything can fail. The page stays kInvalidUID when no box was
    // made.
    if (fontBoxPage) *fontBoxPage = kInvalidUID;
    if (fontsAdded) *fontsAdded = 0;
    uint8_t message[256] = {};
    GetMessageString(message, kCollectProgressMessage);
    DocumentFontList list;
    const FontBoxState& state = GetFontBoxState();
    // The two font box functions must be installed in the state beforehand; otherwise the answer
    // is 1.
    if (!GetDocumentFontList(document, list) || !state.createFontBox || !state.addFontSample) return 1;

    const size_t total = list.fonts.size() + list.placedFonts.size();
    size_t done = 0;
    int16_t shown = 0;
    auto advance = [&]() {
        ++done;
        // The division is sound because this runs only from within the loops, where total is at
        // least 1. Updates come in steps of 10 points or more: with 30 fonts, after the third
        // (10), the sixth (20) and so on.
        const int16_t percent = static_cast<int16_t>(done * 100 / total);
        if (percent - shown < 10) return;
        shown = percent;
        UpdateMergeProgressDialog(message, percent, 1, 0, 0, 0);
    };

    FontBox box;
    int32_t added = 0;
    ErrorCode result = kSuccess;
    for (const DocumentFontListEntry& font : list.fonts) {
        const FontListEntry entry{font.fontUID, PMString(font.fontName.c_str()), PMString(font.styleName.c_str())};
        if (!IsFontListed(entry)) result = AddToFontBox(document, box, entry, entry.styleName, added);
        if (result != kSuccess) break;
        advance();
    }
    for (size_t i = 0; result == kSuccess && i < list.placedFonts.size(); ++i) {
        const PlacedFontEntry& font = list.placedFonts[i];
        // Missing fonts cannot be sampled but still count towards the progress, which would
        // otherwise stop short of 100.
        if (font.state == DocumentFontState::kMissing) {
            advance();
            continue;
        }
        HostFontManager::Font found;
        // Leaves result at success, so the caller carries on with the samples already set.
        if (!HostFontManager::FindFont(font.name, found)) break;  // the fonts so far are exported
        // The empty style is part of the entry's identity only; the style for the sample is passed
        // separately below.
        const FontListEntry entry{HostFontManager::GetFontUID(found.family), PMString(font.name.c_str()), PMString("")};
        // The sample is set in the font as the manager names it: its family's UID and its own style.
        if (!IsFontListed(entry)) result = AddToFontBox(document, box, entry, PMString(found.style.c_str()), added);
        if (result == kSuccess) advance();
    }
    // Written after a failure too, so the caller learns of samples already set and of a page
    // already made.
    if (fontsAdded) *fontsAdded = added;
    if (fontBoxPage && box.page.IsValid()) *fontBoxPage = box.page.GetUID();
    return result;
}
