#include "main/datasource/DataFileReader.h"

#include <vector>

#include <sys/stat.h>

#include "host/base/FileSystem.h"
#include "host/base/PMString.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "main/datasource/TextQualifierDetector.h"
#include "main/datasource/TranslationTables.h"
#include "main/foundation/Alerts.h"
#include "common/foundation/FileLayer.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/TextEncodingDetector.h"

char FieldDelimiterByte(FileType fileType)
{
    switch (fileType) {
    case FileType::kComma: return ',';
    case FileType::kSpace: return ' ';
    case FileType::kSemicolon: return ';';
    case FileType::kCaret: return '^';
    default: return '\t';
    }
}

namespace {

constexpr uint8_t kBOM[3] = {0xEF, 0xBB, 0xBF};
// The scanner's reads start on a boundary of this many bytes (see RecordScanner::Fill).
constexpr int32_t kReadAlignment = 64;
// A buffer with more than one marked byte other than the quick field delimiter in this many bytes is dense: the
// scanner goes through the next kBuffersByteByByte buffers a byte at a time (see RecordScanner::Fill).
constexpr int32_t kDenseMarkSpacing = 16;
constexpr int32_t kBuffersByteByByte = 2;  // about a quarter of a megabyte
// The scanner's buffer: a read's bytes after those kept, and room to align the read.
constexpr int32_t kScannerBufferBytes = kScannerReadBufferSize + kMaxDelimiterLength + 1 + kReadAlignment;
// Bytes past the buffer and past the keys of a batch that a key copy may read or write (it copies 16 at a time).
constexpr int32_t kKeyCopySlack = 16;

void SetText(uint8_t* slot, const void* bytes, size_t count)
{
    count = std::min<size_t>(count, kMaxDelimiterLength);
    slot[0] = static_cast<uint8_t>(count);
    if (count > 0) std::memcpy(slot + 1, bytes, count);
}

void SetRecordDelimiter(uint8_t* slot, RecordDelimiter osType)
{
    if (osType == RecordDelimiter::kCRLF) SetText(slot, "\r\n", 2);
    else if (osType == RecordDelimiter::kLF) SetText(slot, "\n", 1);
    else SetText(slot, "\r", 1);
}

// The 0-based position of the key field: the number that keyField has in the field table, less one.
int32_t KeyFieldPosition(const RecordDefinition* definition)
{
    if (definition->keyField[0] == 0) return -1;
    for (int32_t i = 0; i < kMaxFieldNames; ++i) {
        const FieldNameEntry& entry = definition->fieldNames[i];
        if (entry.name[0] == 0) break;
        if (EqualPStringsNoCase(entry.name, definition->keyField) == 0) return entry.fieldNumber - 1;
    }
    return -1;
}

// A block of the memory service that frees itself.
class PieceBlock {
public:
    explicit PieceBlock(int32_t size) : fBlock(MemNewPtr(static_cast<uint32_t>(size))) {}
    ~PieceBlock() { MemDisposePtr(fBlock); }
    PieceBlock(const PieceBlock&) = delete;
    PieceBlock& operator=(const PieceBlock&) = delete;
    uint8_t* data() const { return reinterpret_cast<uint8_t*>(fBlock); }

private:
    Ptr fBlock;
};

// Appends up to `count` bytes to a record's key (length-prefixed), which keeps its first 64. Keys are mostly
// short: up to 16 bytes are copied in two overlapping pieces, without a call.
[[gnu::always_inline]] inline void AppendToKey(uint8_t* key, const uint8_t* bytes, int32_t count)
{
    const int32_t n = std::min(kMaxRecordKeyLength - key[0], count);
    if (n <= 0) return;
    uint8_t* to = key + 1 + key[0];
    if (n >= 8 && n <= 16) {
        std::memcpy(to, bytes, 8);
        std::memcpy(to + n - 8, bytes + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, bytes, 4);
        std::memcpy(to + n - 4, bytes + n - 4, 4);
    } else if (n < 4) {
        to[0] = bytes[0];
        to[n / 2] = bytes[n / 2];
        to[n - 1] = bytes[n - 1];
    } else {
        std::memcpy(to, bytes, static_cast<size_t>(n));
    }
    key[0] = static_cast<uint8_t>(key[0] + n);
}

// Copies a key of `count` bytes (at most 64), reading and writing up to 16 bytes whatever the count.
[[gnu::always_inline]] inline void CopyKey(uint8_t* to, const uint8_t* from, int32_t count)
{
    std::memcpy(to, from, kKeyCopySlack);
    if (count > kKeyCopySlack) std::memcpy(to + kKeyCopySlack, from + kKeyCopySlack, static_cast<size_t>(count - kKeyCopySlack));
}

// Ends `count` fields (at least one) at the field delimiters at positions at[0..count) of the buffer, the first
// field having begun `carried` bytes before `start`: their lengths go to out, and the bytes of the one numbered
// keyIndex among them (none when it is outside) to the key.
[[gnu::always_inline]] inline void EndFieldsAt(const uint8_t* buffer, int32_t start, int32_t carried,
                                               const int32_t* at, int32_t count, int32_t keyIndex, int32_t* out,
                                               uint8_t* key)
{
    out[0] = carried + at[0] - start;
    GapsBetween(at, count, out + 1);
    if (keyIndex >= 0 && keyIndex < count) {
        const int32_t keyStart = keyIndex == 0 ? start : at[keyIndex - 1] + 1;
        if (at[keyIndex] > keyStart) AppendToKey(key, buffer + keyStart, at[keyIndex] - keyStart);
    }
}

// Bytes of the UTF-8 sequence that a lead byte begins (1 for any byte that begins none).
int32_t SequenceLength(uint8_t lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// Whether a text that arrives in pieces is UTF-8 by the encoding sniffer's measure (UTF-8 with or without a
// byte-order mark), with the sniffer's answer over the whole text. The start of the text is classified as the
// sniffer classifies it (a UTF-8 mark makes the text UTF-8, a UTF-16 mark makes it not); then every piece must
// walk as UTF-8 and at least one must hold a multi-byte character. A character cut by a piece's end is carried
// into the next piece, so the sniffer always sees whole characters; only the text's own end may cut one, as
// it may for the sniffer. The first piece must hold the text's first three bytes (or all of a shorter text).
class UTF8Sniff {
public:
    void Feed(const uint8_t* bytes, int32_t length)
    {
        if (fDecided || length <= 0) return;
        int32_t at = 0;
        if (fFirst) {
            fFirst = false;
            const TextEncodingKind kind = DetectTextEncoding(nullptr, bytes, std::min<int32_t>(length, 3));
            if (kind == kTextEncodingUTF8WithBOM) return Decide(true);
            if (kind == kTextEncodingUTF16LEWithBOM || kind == kTextEncodingUTF16BEWithBOM) return Decide(false);
        }
        if (fCarried > 0) {
            const int32_t wanted = SequenceLength(fCarry[0]) - fCarried;
            const int32_t take = std::min(wanted, length);
            std::memcpy(fCarry + fCarried, bytes, static_cast<size_t>(take));
            fCarried += take;
            at = take;
            if (take < wanted) return;  // the piece ended inside the character again
            Classify(fCarry, fCarried);
            fCarried = 0;
            if (fDecided) return;
        }
        // Cut the rest before a character that the piece's end cuts off, and carry it.
        int32_t end = length;
        for (int32_t k = 1; k <= 3 && length - k >= at; ++k) {
            const uint8_t b = bytes[length - k];
            if (b >= 0x80 && b <= 0xBF) continue;
            if (SequenceLength(b) > k) end = length - k;
            break;
        }
        Classify(bytes + at, end - at);
        if (fDecided) return;
        fCarried = length - end;
        if (fCarried > 0) std::memcpy(fCarry, bytes + end, static_cast<size_t>(fCarried));
    }
    bool Finish()
    {
        if (!fDecided && fCarried > 0) Classify(fCarry, fCarried);  // the text's end may cut a character
        fCarried = 0;
        return fDecided ? fAnswer : fMultiByte;
    }

private:
    void Decide(bool answer)
    {
        fDecided = true;
        fAnswer = answer;
    }
    // A stretch of whole characters inside the text: ASCII, UTF-8 with multi-byte characters, or not UTF-8.
    void Classify(const uint8_t* bytes, int32_t length)
    {
        // Inside the text the byte-order mark is an ordinary character, which the sniffer would take for a mark.
        while (length >= 3 && std::memcmp(bytes, kBOM, 3) == 0) {
            fMultiByte = true;
            bytes += 3;
            length -= 3;
        }
        if (length <= 0) return;
        const TextEncodingKind kind = DetectTextEncoding(nullptr, bytes, length);
        if (kind == kTextEncodingUTF8) fMultiByte = true;
        else if (kind != kTextEncodingASCII) Decide(false);
    }

    bool fFirst = true;
    bool fDecided = false;
    bool fAnswer = false;
    bool fMultiByte = false;
    uint8_t fCarry[4] = {};
    int32_t fCarried = 0;
};

const uint8_t* RecordDelimiterName(uint8_t* buffer, std::optional<RecordDelimiter> osType)
{
    const int32_t n = osType == RecordDelimiter::kCR     ? 40
                      : osType == RecordDelimiter::kCRLF ? 41
                      : osType == RecordDelimiter::kLF   ? 42
                                                         : 43;
    GetMessageString(buffer, n);
    return buffer;
}

const uint8_t* FieldDelimiterName(uint8_t* buffer, std::optional<FileType> found, const uint8_t* custom)
{
    if (!found) {
        GetMessageString(buffer, 50);
        return buffer;
    }
    switch (*found) {
    case FileType::kComma: GetMessageString(buffer, 46); break;
    case FileType::kSpace: GetMessageString(buffer, 47); break;
    case FileType::kSemicolon: GetMessageString(buffer, 49); break;
    case FileType::kCaret: GetMessageString(buffer, 48); break;
    case FileType::kCustom: CopyPString(buffer, custom); break;
    default: GetMessageString(buffer, 45); break;
    }
    return buffer;
}

FileType NormalisedFileType(FileType fileType)
{
    return fileType >= FileType::kTab && fileType <= FileType::kCustom ? fileType : FileType::kTab;
}

void NumberText(uint8_t* buffer, int64_t number)
{
    const std::string text = std::to_string(number);
    CStringToPString(buffer, text.c_str());
}

}  // namespace

// ---- Sources

namespace {

// The encoding the sniffer finds in the first bytes of an open file (the file is read from its start).
TextEncodingKind SniffOpenFile(int descriptor, int32_t length)
{
    std::vector<uint8_t> head(static_cast<size_t>(std::clamp<int32_t>(length, 0, kUTF16SniffBytes)));
    int32_t count = static_cast<int32_t>(head.size());
    if (count == 0 || ReadFileBytes(descriptor, head.data(), &count, nullptr, 0) != 0) return kTextEncodingASCII;
    return DetectTextEncoding(nullptr, head.data(), count);
}

bool IsUTF16Kind(TextEncodingKind kind)
{
    return kind == kTextEncodingUTF16LEWithBOM || kind == kTextEncodingUTF16LE || kind == kTextEncodingUTF16BEWithBOM ||
           kind == kTextEncodingUTF16BE;
}

}  // namespace

bool IsUTF16DataFile(const char* path)
{
    int descriptor = -1;
    int32_t length = 0;
    if (OpenFileAtPath(path, 1, &descriptor, nullptr, 0) != 0) return false;
    const bool utf16 =
        GetFileLength(descriptor, &length, nullptr, 0) == 0 && IsUTF16Kind(SniffOpenFile(descriptor, length));
    CloseFileHandle(descriptor);
    return utf16;
}

int16_t ReadUTF16DataFileAsUTF8(const char* path, std::string* text)
{
    text->clear();
    int descriptor = -1;
    int16_t status = OpenFileAtPath(path, 1, &descriptor, nullptr, 0);
    int32_t length = 0;
    status = GetFileLength(descriptor, &length, nullptr, status);
    if (status != 0) {
        CloseFileHandle(descriptor);
        return status;
    }
    const TextEncodingKind kind = SniffOpenFile(descriptor, length);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    int32_t count = length;
    status = IsUTF16Kind(kind) ? 0 : kDataFileStatusReadError;
    if (status == 0 && SeekFile(descriptor, 0, 0, nullptr, 0) != 0) status = kDataFileStatusReadError;
    if (status == 0 && length > 0 &&
        (ReadFileBytes(descriptor, bytes.data(), &count, nullptr, 0) != 0 || count != length))
        status = kDataFileStatusReadError;
    CloseFileHandle(descriptor);
    if (status != 0) return status;
    const bool bigEndian = kind == kTextEncodingUTF16BEWithBOM || kind == kTextEncodingUTF16BE;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int first = bytes[i], second = bytes[i + 1];
        units.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second : first | (second << 8)));
    }
    // The byte-order mark says how the file is encoded; it is no part of the text.
    const size_t skip = !units.empty() && units[0] == 0xFEFF ? 1 : 0;
    *text = UTF16ToUTF8(std::u16string_view(units).substr(skip));
    if (text->size() > static_cast<size_t>(INT32_MAX)) {
        text->clear();
        return kDataFileStatusReadError;
    }
    return 0;
}

DataFileByteSource::~DataFileByteSource()
{
    CloseFileHandle(fDescriptor);
}

int16_t DataFileByteSource::Open(const char* path, int16_t status)
{
    if (status != 0) return status;
    status = OpenFileAtPath(path, 1, &fDescriptor, nullptr, status);
    status = GetFileLength(fDescriptor, &fLength, nullptr, status);
    if (status != 0) return status;
    if (!IsUTF16Kind(SniffOpenFile(fDescriptor, fLength)))
        return SeekFile(fDescriptor, 0, 0, nullptr, 0) == 0 ? 0 : kDataFileStatusReadError;
    // A UTF-16 file is read as its UTF-8 text.
    CloseFileHandle(fDescriptor);
    fDescriptor = -1;
    status = ReadUTF16DataFileAsUTF8(path, &fText);
    if (status != 0) return status;
    fTranscoded = true;
    fLength = static_cast<int32_t>(fText.size());
    fPosition = 0;
    return 0;
}

int16_t DataFileByteSource::Read(uint8_t* buffer, int32_t* count)
{
    if (fTranscoded) {
        const int32_t n = std::min(*count, fLength - fPosition);
        if (n > 0) std::memcpy(buffer, fText.data() + fPosition, static_cast<size_t>(n));
        fPosition += n > 0 ? n : 0;
        *count = n > 0 ? n : 0;
        return 0;
    }
    if (fDescriptor < 0) {
        *count = 0;
        return kDataFileStatusReadError;
    }
    return ReadFileBytes(fDescriptor, buffer, count, nullptr, 0) == 0 ? 0 : kDataFileStatusReadError;
}

const uint8_t* DataFileByteSource::BytesInPlace(int64_t* count)
{
    *count = 0;
    if (fTranscoded) {
        *count = fLength;
        return reinterpret_cast<const uint8_t*>(fText.data());
    }
    if (!fInPlace || fDescriptor < 0 || fLength <= 0) return nullptr;
    if (!fMapping.Bytes()) {
        // Only a plain file is mapped: a pipe or a special file is read.
        struct stat info {};
        if (GetFileSystem().FileStat(fDescriptor, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
        if (!fMapping.Map(fDescriptor, static_cast<size_t>(fLength))) return nullptr;
    }
    *count = fLength;
    return fMapping.Bytes();
}

bool DataFileByteSource::BytesInPlaceIntact(int64_t through) const
{
    if (fTranscoded) return true;
    if (!fMapping.Intact()) return false;
    // A file cut inside the last page of its mapping raises no fault: the page's bytes past the new end read as
    // zeros. Read through to the end, the bytes were the file's when it still has its length.
    struct stat info {};
    return through < fLength || (GetFileSystem().FileStat(fDescriptor, &info) == 0 && info.st_size >= fLength);
}

void DataFileByteSource::ReleaseBytesInPlaceBefore(int64_t position)
{
    const int64_t until = position / kMappedBytesHeld * kMappedBytesHeld;
    if (!fMapping.Bytes() || until <= fReleased) return;
    fMapping.Release(static_cast<size_t>(fReleased), static_cast<size_t>(until));
    fReleased = until;
}

int16_t MemoryByteSource::Read(uint8_t* buffer, int32_t* count)
{
    const int32_t n = std::min(*count, fLength - fPosition);
    if (n > 0) std::memcpy(buffer, fBytes + fPosition, static_cast<size_t>(n));
    fPosition += n > 0 ? n : 0;
    *count = n > 0 ? n : 0;
    return 0;
}

// ---- Batches

RecordBatch::RecordBatch()
    : fRecords(static_cast<size_t>(kCapacity)),
      fFieldLengths(static_cast<size_t>(kCapacity) * 16),
      fKeys(static_cast<size_t>(kCapacity) * kMaxRecordKeyLength + kKeyCopySlack)
{
}

void RecordBatch::Clear(int32_t firstNumber)
{
    fCount = 0;
    fFirstNumber = firstNumber;
    fFieldsUsed = 0;
    fKeysUsed = 0;
}

void RecordBatch::RoomForFields(int32_t more)
{
    const size_t wanted = static_cast<size_t>(fFieldsUsed) + static_cast<size_t>(more);
    if (wanted > fFieldLengths.size()) fFieldLengths.resize(std::max(wanted, 2 * fFieldLengths.size()));
}

void RecordBatch::Add(const RecordEntry& entry)
{
    const auto fields = static_cast<int32_t>(entry.fieldLengths.size());
    RoomForFields(fields);
    const int32_t keyLength = std::min<int32_t>(entry.key[0], kMaxRecordKeyLength);
    fRecords[static_cast<size_t>(fCount++)] = {entry.flags,  entry.offset, entry.length, entry.fieldDelimiterLength,
                                               fFieldsUsed, fields,       fKeysUsed,    keyLength};
    std::copy(entry.fieldLengths.begin(), entry.fieldLengths.end(), fFieldLengths.begin() + fFieldsUsed);
    std::memcpy(fKeys.data() + fKeysUsed, entry.key + 1, static_cast<size_t>(keyLength));
    fFieldsUsed += fields;
    fKeysUsed += keyLength;
}

void RecordBatch::CopyTo(int32_t i, RecordEntry& entry) const
{
    const Record& record = fRecords[static_cast<size_t>(i)];
    entry.flags = record.flags;
    entry.offset = record.offset;
    entry.length = record.length;
    entry.recordNumber = fFirstNumber + i;
    entry.key[0] = static_cast<uint8_t>(record.keyLength);
    std::memcpy(entry.key + 1, fKeys.data() + record.keyAt, static_cast<size_t>(record.keyLength));
    entry.fieldDelimiterLength = record.fieldDelimiterLength;
    const int32_t* fields = fFieldLengths.data() + record.firstField;
    entry.fieldLengths.assign(fields, fields + record.fieldCount);
}

// ---- Scanner

RecordScanner::RecordScanner(const ScannerSetup& setup, DataByteSource& source, ByteClassifier classifier)
    : fSetup(setup),
      fSource(source),
      fClassifier(classifier),
      fClassified(classifier != ByteClassifier::kPlain),
      fMarkedAt(fClassified ? kScannerBufferBytes : 0)
{
    // Texts longer than a slot can hold are cut, so a damaged set-up never reads past its slot.
    fSetup.fieldDelimiter[0] = std::min<uint8_t>(fSetup.fieldDelimiter[0], kMaxDelimiterLength);
    fSetup.qualifier[0] = std::min<uint8_t>(fSetup.qualifier[0], kMaxDelimiterLength);
    fSetup.recordDelimiter[0] = std::min<uint8_t>(fSetup.recordDelimiter[0], kMaxDelimiterLength);
    const uint8_t* qualifier = fSetup.qualifier;
    const uint8_t* record = fSetup.recordDelimiter;
    const uint8_t* field = fSetup.fieldDelimiter;
    // A marked byte is taken as a delimiter at once only where the general order of the checks (qualifier, then
    // record delimiter, then field delimiter) could not answer otherwise.
    const auto beginsQualifier = [&](uint8_t b) { return qualifier[0] > 0 && qualifier[1] == b; };
    if ((record[0] == 1 || record[0] == 2) && !beginsQualifier(record[1])) {
        fQuickRecord = record[1];
        fQuickRecordSecond = record[0] == 2 ? record[2] : -1;
    }
    if (field[0] == 1 && !beginsQualifier(field[1]) && !(record[0] > 0 && record[1] == field[1]))
        fQuickField = field[1];
    for (const uint8_t* text : {field, qualifier, record}) {
        if (text[0] == 0 || fStartsText[text[1]]) continue;
        fStartsText[text[1]] = true;
        fMarked.bytes[fMarked.count++] = text[1];
    }
    fQuickRecordSecondMarked = fQuickRecordSecond >= 0 && fStartsText[fQuickRecordSecond];
}

// Makes at least `wanted` bytes available from fStart unless the source has ended. False when the source failed.
bool RecordScanner::Fill(int32_t wanted)
{
    if (fEnd - fStart >= wanted || fSourceEnded) return true;
    if (!(fInPlace ? NextWindow() : ReadMore(wanted))) return false;
    if (fClassified) {
        fClassifiedNow = fBuffersByteByByte == 0;
        if (!fClassifiedNow) {
            --fBuffersByteByByte;
            return true;
        }
        FindMarkedBytes(fClassifier, fMarked, fQuickField >= 0, fBytes, fEnd, fMarkedAt);
        fNextField = 0;
        fNextOther = 0;
        SkipMarkedBefore();  // marked bytes left before the kept ones
        fNextMarkedExact = true;
        // Where qualifiers (or other delimiters that take a step each) are dense, the classification costs more
        // than it saves: the next buffers are scanned a byte at a time, then it is tried again.
        if (fMarkedAt.OtherCount() > fEnd / kDenseMarkSpacing) fBuffersByteByByte = kBuffersByteByByte;
    }
    return true;
}

int16_t RecordScanner::Failure(int16_t status)
{
    fFailed = true;
    // Bytes in place that were not the file's (it was cut short meanwhile) can look like anything: the scan failed
    // because the file could not be read whole.
    if (fInPlace && !fSource.BytesInPlaceIntact(fConsumed + fStart)) return kDataFileStatusReadError;
    return status;
}

bool RecordScanner::NextWindow()
{
    // A window is as long as a read would be, and is read in place while the bytes after it hold a key copy's
    // slack; the rest of the bytes (at most a window and the slack) are copied into the buffer, whose slack is its
    // own. Either way the window starts at the next unread byte, so the bytes kept are in it.
    const int64_t at = fConsumed + fStart;
    const int64_t rest = fInPlaceLength - at;
    fSource.ReleaseBytesInPlaceBefore(at);
    fConsumed = at;
    fStart = 0;
    if (rest > int64_t{kScannerReadBufferSize} + kKeyCopySlack) {
        fBytes = fInPlace + at;
        fEnd = kScannerReadBufferSize;
    } else {
        fBuffer.resize(static_cast<size_t>(rest) + kKeyCopySlack);
        if (rest > 0) std::memcpy(fBuffer.data(), fInPlace + at, static_cast<size_t>(rest));
        fBytes = fBuffer.data();
        fEnd = static_cast<int32_t>(rest);
        fSourceEnded = true;
    }
    // The bytes read in place so far, the copied rest among them, must have been the source's own: a mapped file
    // cut short meanwhile read as zeros past its new end.
    return fSource.BytesInPlaceIntact(fConsumed + fEnd);
}

bool RecordScanner::ReadMore(int32_t wanted)
{
    if (fBuffer.empty()) fBuffer.resize(static_cast<size_t>(kScannerBufferBytes) + kKeyCopySlack);
    // The bytes kept (fewer than the look-ahead) move to the buffer's front, placed so that the read after them
    // starts on a 64-byte boundary: copying from the system's file cache is much slower into some unaligned
    // addresses.
    const int32_t kept = fEnd - fStart;
    const auto readAt = reinterpret_cast<uintptr_t>(fBuffer.data()) + static_cast<uintptr_t>(kept);
    const auto pad = static_cast<int32_t>((kReadAlignment - readAt % kReadAlignment) % kReadAlignment);
    if (kept > 0) std::memmove(fBuffer.data() + pad, fBytes + fStart, static_cast<size_t>(kept));
    fBytes = fBuffer.data();
    fConsumed += fStart - pad;
    fStart = pad;
    fEnd = pad + kept;
    while (fEnd - fStart < wanted && !fSourceEnded) {
        int32_t count = kScannerBufferBytes - fEnd;
        if (fSource.Read(fBuffer.data() + fEnd, &count) != 0) return false;
        if (count <= 0) fSourceEnded = true;
        else fEnd += count;
    }
    return true;
}

bool RecordScanner::Begin()
{
    if (fStarted) return true;
    fStarted = true;
    fInPlace = fSource.BytesInPlace(&fInPlaceLength);
    if (!fInPlace) fInPlaceLength = 0;
    if (!Fill(3)) return false;
    if (fSetup.dataKind == DataKind::kUTF8 && fEnd - fStart >= 3 && std::memcmp(fBytes + fStart, kBOM, 3) == 0) {
        fStart += 3;
        fNextMarkedExact = false;
    }
    return true;
}

void RecordScanner::ScanPlainRecords(RecordBatch& batch)
{
    if (!fClassifiedNow || fQuickRecord < 0 || fFinished || fFailed || fStart >= fEnd ||
        (fEnd - fStart < kMaxDelimiterLength && !fSourceEnded))
        return;
    if (!fNextMarkedExact) SkipMarkedBefore();
    // The loop is built for the common set-ups apart, so that what they leave out costs nothing: without a
    // qualifier (and with a quick field delimiter, or none but the record delimiter) the only other marked byte is
    // the record delimiter's first, and every other marked byte ends a record; a one-byte record delimiter has no
    // second byte to check.
    const bool othersEndRecords =
        fMarked.count == (fQuickField >= 0 ? 2 : 1) && fMarked.bytes[fMarked.count - 1] == fQuickRecord;
    if (fQuickRecordSecond < 0) {
        if (othersEndRecords) PlainRecordsLoop<true, true>(batch);
        else PlainRecordsLoop<false, true>(batch);
    } else {
        if (othersEndRecords) PlainRecordsLoop<true, false>(batch);
        else PlainRecordsLoop<false, false>(batch);
    }
}

template <bool kOthersEndRecords, bool kOneByteRecord>
void RecordScanner::PlainRecordsLoop(RecordBatch& batch)
{
    const int32_t lookAhead = kMaxDelimiterLength;
    // Everything the loop reads or writes is held here: its stores into the arrays would otherwise make the
    // compiler read the members again after each one.
    const int32_t bytesHeld = fEnd;
    const int32_t limit = fSourceEnded ? bytesHeld : bytesHeld - lookAhead + 1;
    const int64_t consumed = fConsumed;
    const int64_t lastNext = INT32_MAX - consumed;  // records must end where their offsets still fit in 32 bits
    const uint8_t* const buffer = fBytes;
    const int32_t* const first = fMarkedAt.First();
    const int32_t* const others = fMarkedAt.Others();
    const int32_t* const firstBefore = fMarkedAt.FirstBefore();
    const auto quickRecord = static_cast<uint8_t>(fQuickRecord);
    const int32_t quickRecordSecond = fQuickRecordSecond;
    const bool quickRecordSecondMarked = fQuickRecordSecondMarked;
    const int32_t keyField = fSetup.keyField;
    RecordBatch::Record* const records = batch.fRecords.data();
    int32_t* fields = batch.fFieldLengths.data();
    auto fieldRoom = static_cast<int32_t>(batch.fFieldLengths.size());
    uint8_t* const keys = batch.fKeys.data();
    int32_t fieldsUsed = batch.fFieldsUsed;
    int32_t keysUsed = batch.fKeysUsed;
    int32_t start = fStart;
    int32_t nextField = fNextField;
    int32_t nextOther = fNextOther;
    int32_t count = batch.fCount;
    while (count < RecordBatch::kCapacity) {
        const int32_t end = others[nextOther];
        if (end >= limit || (!kOthersEndRecords && buffer[end] != quickRecord)) break;
        int32_t next = end + 1;  // where the next record starts
        if (!kOneByteRecord) {
            if (end + 1 >= bytesHeld || buffer[end + 1] != quickRecordSecond) break;
            next = end + 2;
        }
        const int32_t fieldsBefore = firstBefore[nextOther];
        const int32_t delimiters = fieldsBefore - nextField;
        if (delimiters + 1 > kMaxRecordFields || next > lastNext) break;

        // The record holds no qualifier and nothing but quick field delimiters between start and its end.
        if (fieldsUsed + delimiters + 1 > fieldRoom) {
            batch.fFieldsUsed = fieldsUsed;
            batch.RoomForFields(delimiters + 1);
            fields = batch.fFieldLengths.data();
            fieldRoom = static_cast<int32_t>(batch.fFieldLengths.size());
        }
        int32_t* const out = fields + fieldsUsed;
        const int32_t* const at = first + nextField;
        int32_t lastStart = start;  // where the last field starts: it runs to the record delimiter
        if (delimiters > 0) {
            out[0] = at[0] - start;
            GapsBetween(at, delimiters, out + 1);
            lastStart = at[delimiters - 1] + 1;
        }
        out[delimiters] = end - lastStart;
        int32_t keyLength = 0;
        if (keyField >= 0 && keyField <= delimiters) {
            const int32_t keyStart = keyField == 0 ? start : at[keyField - 1] + 1;
            const int32_t keyEnd = keyField == delimiters ? end : at[keyField];
            keyLength = std::min(keyEnd - keyStart, kMaxRecordKeyLength);
            CopyKey(keys + keysUsed, buffer + keyStart, keyLength);
        }
        records[count++] = {
            end - start > delimiters ? kRecordHasContent : 0,  // more than the delimiters
            static_cast<int32_t>(consumed + start),
            next - start,
            delimiters > 0 ? 1 : 0,
            fieldsUsed,
            delimiters + 1,
            keysUsed,
            keyLength};
        fieldsUsed += delimiters + 1;
        keysUsed += keyLength;
        start = next;
        nextField = fieldsBefore;
        ++nextOther;
        if (quickRecordSecondMarked) {
            // The record delimiter's second byte is marked too: the next marked bytes are those after it.
            while (first[nextField] < start) ++nextField;
            while (others[nextOther] < start) ++nextOther;
        }
    }
    fRecordNumber += count - batch.fCount;
    batch.fCount = count;
    batch.fFieldsUsed = fieldsUsed;
    batch.fKeysUsed = keysUsed;
    fStart = start;
    fNextField = nextField;
    fNextOther = nextOther;
    fNextMarkedExact = true;
}

int16_t RecordScanner::ScanRecords(RecordBatch& batch, int16_t status)
{
    batch.Clear(fRecordNumber);
    if (status != 0) return status;
    while (batch.fCount < RecordBatch::kCapacity) {
        ScanPlainRecords(batch);
        if (batch.fCount == RecordBatch::kCapacity) break;
        bool got = false;
        status = ScanNextRecord(fEntry, &got, 0);
        if (status != 0) return status;
        if (!got) break;
        batch.Add(fEntry);
    }
    return 0;
}

int16_t RecordScanner::ScanNextRecord(RecordEntry& entry, bool* got, int16_t status)
{
    *got = false;
    if (status != 0) return status;
    if (fFailed) return kDataFileStatusReadError;
    if (fFinished) return 0;
    const int32_t fillTo = kScannerReadBufferSize;
    if (!Begin()) return fFailed = true, kDataFileStatusReadError;

    entry.flags = 0;
    entry.offset = 0;
    entry.length = 0;
    entry.recordNumber = fRecordNumber;
    entry.key[0] = 0;
    entry.fieldDelimiterLength = 0;

    const int64_t recordStart = fConsumed + fStart;
    const uint8_t* qualifier = fSetup.qualifier;
    const uint8_t* recordDelimiter = fSetup.recordDelimiter;
    const uint8_t* fieldDelimiter = fSetup.fieldDelimiter;
    const int32_t keyField = fSetup.keyField;
    // The field lengths go straight into the entry's vector, which keeps the size of the last record's until the
    // record is complete (records of a file mostly have the same number of fields): it grows when this record
    // has more, and is cut to this record's count at its end.
    std::vector<int32_t>& lengths = entry.fieldLengths;
    const auto makeRoom = [&](int32_t fields) {
        if (lengths.size() < static_cast<size_t>(fields)) lengths.resize(static_cast<size_t>(fields));
    };
    // Every step at a byte that begins a delimiter or the qualifier has this many bytes ahead of it (unless the
    // source has ended), so that a delimiter or qualifier is matched whole.
    const int32_t lookAhead = kMaxDelimiterLength;
    bool inside = false;
    int32_t field = 0;
    int32_t fieldLength = 0;
    int32_t qualifierRun = 0;  // qualifiers in a row, not counting one that opens the field

    // Field content: `count` bytes (at least one) from fStart.
    auto takeContent = [&](int32_t count) {
        if (field == keyField) AppendToKey(entry.key, fBytes + fStart, count);
        fStart += count;
        fieldLength += count;
        qualifierRun = 0;
        entry.flags |= kRecordHasContent;
    };
    auto endField = [&]() -> bool {
        if (field >= kMaxRecordFields) return false;
        makeRoom(field + 1);
        lengths[static_cast<size_t>(field++)] = fieldLength;
        fieldLength = 0;
        qualifierRun = 0;
        return true;
    };
    // The step at a byte that begins a delimiter or the qualifier: the qualifier, the record delimiter and the
    // field delimiter are tried in this order (delimiters only outside the qualifier); else the byte is content.
    enum class Step { kGoOn, kRecordEnded, kTooManyFields };
    auto markedStep = [&]() -> Step {
        if (Matches(qualifier)) {
            const int32_t n = qualifier[0];
            if (fieldLength > 0) {
                ++qualifierRun;
                if (qualifierRun % 2 == 0 && field == keyField) AppendToKey(entry.key, qualifier + 1, n);
            }
            fieldLength += n;
            entry.flags |= kRecordHasContent;
            inside = !inside;
            fStart += n;
            return Step::kGoOn;
        }
        if (!inside && Matches(recordDelimiter)) {
            fStart += recordDelimiter[0];
            return Step::kRecordEnded;
        }
        if (!inside && Matches(fieldDelimiter)) {
            fStart += fieldDelimiter[0];
            entry.fieldDelimiterLength = fieldDelimiter[0];
            return endField() ? Step::kGoOn : Step::kTooManyFields;
        }
        takeContent(1);
        return Step::kGoOn;
    };

    for (;;) {
        if (fEnd - fStart < lookAhead && !fSourceEnded) {
            if (!Fill(std::max(lookAhead, fillTo))) return fFailed = true, kDataFileStatusReadError;
        }
        if (fStart >= fEnd) {  // the end of the file completes the record in progress
            fFinished = true;
            break;
        }
        if (fClassifiedNow && !inside) {
            // The quick field delimiters before the next other marked byte (or before the look-ahead's limit)
            // end their fields at once; the other marked byte is then the record's end or the general step's.
            SkipMarkedBefore();
            const uint8_t* const buffer = fBytes;
            const int32_t* const fieldAt = fMarkedAt.First();
            const int32_t limit = fSourceEnded ? fEnd : fEnd - lookAhead + 1;
            const int32_t other = fMarkedAt.Others()[fNextOther];
            const bool otherInReach = other < limit;
            int32_t last = fNextField;  // one past the last field delimiter taken now
            if (otherInReach) last = fMarkedAt.FirstBefore()[fNextOther];
            else while (fieldAt[last] < limit) ++last;
            const int32_t count = last - fNextField;
            if (count > 0) {
                if (field + count > kMaxRecordFields) return Failure(kDataFileStatusTooManyFields);
                const int32_t* const at = fieldAt + fNextField;
                makeRoom(field + count);
                EndFieldsAt(buffer, fStart, fieldLength, at, count, keyField < 0 ? -1 : keyField - field,
                            lengths.data() + field, entry.key);
                const int32_t end = at[count - 1] + 1;
                if (end - fStart > count) entry.flags |= kRecordHasContent;  // more than the delimiters
                field += count;
                fieldLength = 0;
                qualifierRun = 0;
                entry.fieldDelimiterLength = 1;
                fStart = end;
                fNextField = last;
            }
            if (!otherInReach) {
                // The content runs to the next marked byte, or to the end of the bytes held.
                const int32_t to = std::min({fieldAt[fNextField], other, fEnd});
                if (to > fStart) takeContent(to - fStart);
                continue;
            }
            if (other > fStart) takeContent(other - fStart);
            if (buffer[other] == fQuickRecord) {
                if (fQuickRecordSecond < 0) {
                    fStart = other + 1;
                    break;
                }
                if (other + 1 < fEnd && buffer[other + 1] == fQuickRecordSecond) {
                    fStart = other + 2;
                    break;
                }
            }
        } else if (!fStartsText[fBytes[fStart]]) {
            // A run of bytes none of which begins a qualifier or a delimiter: field content, taken at once.
            int32_t to = fStart + 1;
            if (fClassifiedNow) {
                // Inside the qualifier only its first byte can end the run: the next marked byte that is one.
                const int32_t* const others = fMarkedAt.Others();
                while (others[fNextOther] < to ||
                       (others[fNextOther] < fEnd && fBytes[others[fNextOther]] != qualifier[1]))
                    ++fNextOther;
                to = std::min(others[fNextOther], fEnd);
            } else {
                while (to < fEnd && !fStartsText[fBytes[to]]) ++to;
            }
            takeContent(to - fStart);
            continue;
        }
        const Step step = markedStep();
        if (step == Step::kRecordEnded) break;
        if (step == Step::kTooManyFields) return Failure(kDataFileStatusTooManyFields);
    }
    fNextMarkedExact = false;  // the loop above moved fStart its own way
    if (inside && fUnclosedQualifierRecord < 0) fUnclosedQualifierRecord = fRecordNumber;
    if (!endField()) return Failure(kDataFileStatusTooManyFields);
    lengths.resize(static_cast<size_t>(field));
    const int64_t recordEnd = fConsumed + fStart;
    if (recordEnd > INT32_MAX) return fFailed = true, kDataFileStatusReadError;
    entry.offset = static_cast<int32_t>(recordStart);
    entry.length = static_cast<int32_t>(recordEnd - recordStart);
    ++fRecordNumber;
    *got = true;
    return 0;
}

// ---- Field values

FieldValueExtractor::FieldValueExtractor(bool qualifierOn, const uint8_t* qualifier, bool vtTranslationOn,
                                         const uint8_t* vtTranslation)
    : fQualifier(qualifierOn && qualifier != nullptr && qualifier[0] == 1 ? qualifier[1] : -1),
      fVerticalTab(-1)
{
    if (vtTranslationOn && vtTranslation != nullptr && vtTranslation[0] == 2 && vtTranslation[1] == '\\' &&
        (vtTranslation[2] == 'n' || vtTranslation[2] == 'r')) {
        fVerticalTab = vtTranslation[2] == 'n' ? 13 : 10;
    }
}

int32_t FieldValueExtractor::Extract(const uint8_t* piece, int32_t length, uint8_t* destination)
{
    if (destination == nullptr || piece == nullptr || length <= 0) return 0;
    int32_t out = 0;
    if (fQualifier >= 0) {
        const auto q = static_cast<uint8_t>(fQualifier);
        for (int32_t i = 0; i < length; ++i) {
            const uint8_t c = piece[i];
            if (std::exchange(fAtStart, false) && c == q) continue;  // the opening qualifier
            if (std::exchange(fQualifierPending, false)) {
                if (c == q) {
                    destination[out++] = q;  // a doubled qualifier stands for one
                    continue;
                }
                // the qualifier before was a lone one: it is dropped
            }
            if (c == q) {
                fQualifierPending = true;
            } else {
                destination[out++] = c;
            }
        }
    } else {
        std::memmove(destination, piece, static_cast<size_t>(length));
        out = length;
    }
    if (fVerticalTab >= 0) {
        for (int32_t i = 0; i < out; ++i)
            if (destination[i] == 11) destination[i] = static_cast<uint8_t>(fVerticalTab);
    }
    ApplySecondTranslationTable(destination, &out);
    return out;
}

bool FieldValueExtractor::KeepsBytes(const uint8_t* piece, int32_t length) const
{
    if (piece == nullptr || length <= 0) return false;
    const auto size = static_cast<size_t>(length);
    if (fQualifier >= 0 && std::memchr(piece, fQualifier, size) != nullptr) return false;
    if (fVerticalTab >= 0 && std::memchr(piece, 11, size) != nullptr) return false;
    return !SecondTranslationTableLoaded();
}

int32_t ExtractFieldBytes(uint8_t* destination, const uint8_t* fieldBytes, bool qualifierOn,
                          const uint8_t* qualifier, bool vtTranslationOn, const uint8_t* vtTranslation,
                          int32_t length)
{
    FieldValueExtractor extractor(qualifierOn, qualifier, vtTranslationOn, vtTranslation);
    return extractor.Extract(fieldBytes, length, destination);
}

bool LocateField(const int32_t* fieldLengths, int32_t fieldCount, int32_t fieldDelimiterLength,
                 int32_t recordLength, int32_t field, int32_t* start, int32_t* length)
{
    if (fieldLengths == nullptr || field < 0 || field >= fieldCount || fieldDelimiterLength < 0 || recordLength < 0)
        return false;
    int64_t offset = 0;
    for (int32_t i = 0; i < field; ++i) {
        if (fieldLengths[i] < 0) return false;
        offset += static_cast<int64_t>(fieldLengths[i]) + fieldDelimiterLength;
        if (offset > recordLength) return false;
    }
    if (fieldLengths[field] < 0 || offset + fieldLengths[field] > recordLength) return false;
    *start = static_cast<int32_t>(offset);
    *length = fieldLengths[field];
    return true;
}

// ---- Layout analysis

namespace {
enum : int { kSeqTab, kSeqComma, kSeqSpace, kSeqSemicolon, kSeqCaret, kSeqCR, kSeqCRLF, kSeqLF, kSeqQuote };
}

void LayoutAnalyser::Sequence(int index)
{
    ++fLayout.occurrences[index];
    if (index == kSeqQuote) {
        fInsideQuotes = !fInsideQuotes;
        return;
    }
    if (fInsideQuotes) return;
    if (index <= kSeqCaret) {
        ++fLayout.outsideQuotes[index];
        for (auto& counts : fSinceRecordEnd) ++counts[index];
        return;
    }
    const int r = index - kSeqCR;
    const bool first = fLayout.records[r] == 0;
    ++fLayout.records[r];
    for (int f = 0; f < 5; ++f) {
        const int64_t n = fSinceRecordEnd[r][f];
        if (first || n < fLayout.fewestPerRecord[r][f]) fLayout.fewestPerRecord[r][f] = n;
        if (first || n > fLayout.mostPerRecord[r][f]) fLayout.mostPerRecord[r][f] = n;
        fSinceRecordEnd[r][f] = 0;
    }
}

void LayoutAnalyser::Feed(const uint8_t* bytes, int32_t length)
{
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t b = bytes[i];
        if (fPendingCR) {
            fPendingCR = false;
            if (b == '\n') {
                Sequence(kSeqCRLF);
                continue;
            }
            Sequence(kSeqCR);
        }
        switch (b) {
        case '\t': Sequence(kSeqTab); break;
        case ',': Sequence(kSeqComma); break;
        case ' ': Sequence(kSeqSpace); break;
        case ';': Sequence(kSeqSemicolon); break;
        case '^': Sequence(kSeqCaret); break;
        case '\r': fPendingCR = true; break;
        case '\n': Sequence(kSeqLF); break;
        case '"': Sequence(kSeqQuote); break;
        default: break;
        }
    }
}

DataFileLayout LayoutAnalyser::Finish()
{
    if (fPendingCR) {
        fPendingCR = false;
        Sequence(kSeqCR);
    }
    fLayout.recordDelimiter = std::nullopt;
    int64_t best = 0;
    for (int r = 0; r < 3; ++r) {
        if (fLayout.records[r] > best) {
            best = fLayout.records[r];
            fLayout.recordDelimiter = RecordDelimiterFromNumber(static_cast<int16_t>(r));
        }
    }
    return fLayout;
}

int16_t AnalyseDataFileLayout(const char* path, DataFileLayout* layout, int16_t status)
{
    if (status != 0) return status;
    DataFileByteSource source;
    status = source.Open(path, status);
    if (status != 0) return status;
    LayoutAnalyser analyser;
    std::vector<uint8_t> chunk(kScannerReadBufferSize);
    int32_t left = source.Length();
    while (left > 0) {
        int32_t count = std::min<int32_t>(left, kScannerReadBufferSize);
        if (source.Read(chunk.data(), &count) != 0) return kDataFileStatusReadError;
        if (count <= 0) break;
        analyser.Feed(chunk.data(), count);
        left -= count;
    }
    *layout = analyser.Finish();
    return 0;
}

void ChooseFieldDelimiter(const DataFileLayout& layout, FileType fileType, const uint8_t* customDelimiter,
                          std::optional<FileType>* fieldDelimiter, int32_t* fieldCount)
{
    // The custom text stands for one of the five watched delimiters, or for none.
    int customIndex = -1;
    if (customDelimiter != nullptr && customDelimiter[0] == 1) {
        const char c = static_cast<char>(customDelimiter[1]);
        for (int f = 0; f < 5; ++f)
            if (FieldDelimiterByte(FileTypeFromNumber(static_cast<int16_t>(f))) == c) customIndex = f;
    }
    auto indexOf = [&](FileType type) {
        return type == FileType::kCustom ? customIndex : FileTypeNumber(NormalisedFileType(type));
    };
    const FileType order[] = {NormalisedFileType(fileType), FileType::kTab, FileType::kComma, FileType::kSemicolon,
                             FileType::kCaret, FileType::kSpace, FileType::kCustom};
    *fieldDelimiter = std::nullopt;
    *fieldCount = 1;
    for (FileType type : order) {
        const int f = indexOf(type);
        if (f < 0 || layout.outsideQuotes[f] == 0) continue;
        *fieldDelimiter = type;
        const int r = layout.recordDelimiter ? RecordDelimiterNumber(*layout.recordDelimiter) : -1;
        const int64_t most = r >= 0 && layout.records[r] > 0 ? layout.mostPerRecord[r][f] : 0;
        const int64_t count = (most > 0 ? most : layout.outsideQuotes[f]) + 1;
        *fieldCount = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
        return;
    }
}

// ---- Set-up and verification

int16_t PrepareRecordScanner(const RecordDefinition* definition, const char* dataFilePath, ScannerSetup* setup,
                             DataKind* dataKind, uint8_t* qualifier, int16_t status)
{
    if (status != 0) return status;
    std::memset(setup, 0, sizeof *setup);
    if (definition->fileType == FileType::kCustom) {
        if (definition->fDelimiter[0] == 0) return kDataFileStatusNoCustomDelimiter;
        SetText(setup->fieldDelimiter, definition->fDelimiter + 1,
                std::min<size_t>(definition->fDelimiter[0], kNameSlotSize - 1));
    } else {
        const char c = FieldDelimiterByte(definition->fileType);
        SetText(setup->fieldDelimiter, &c, 1);
    }
    SetRecordDelimiter(setup->recordDelimiter, definition->osType);
    const bool detectQualifier = definition->textQualifierOn && definition->autoDetectTextQualifier;
    if (definition->textQualifierOn && !detectQualifier)
        SetText(setup->qualifier, definition->textQualifier + 1,
                std::min<size_t>(definition->textQualifier[0], kNameSlotSize - 1));
    setup->keyField = KeyFieldPosition(definition);
    setup->dataKind = definition->dataType == DataType::kUTF8 ? DataKind::kUTF8 : DataKind::k8Bit;

    if (definition->osType == RecordDelimiter::kDetect || definition->dataType == DataType::kDetect || detectQualifier) {
        // One pass over the file in bounded pieces feeds the encoding sniff, the qualifier search and the layout
        // analysis; each gives the answer it would give over the whole text at once.
        DataFileByteSource source;
        status = source.Open(dataFilePath, status);
        if (status != 0) return status;
        const int32_t fileLength = source.Length();
        const int32_t pieceSize = std::clamp<int32_t>(fileLength, 1, kDetectionPieceSize);
        PieceBlock piece(pieceSize);
        if (!piece.data()) return kDataFileStatusAnalysisNoMemory;
        UTF8Sniff sniff;
        TextQualifierSearch search(fileLength, setup->fieldDelimiter[0] > 0 ? setup->fieldDelimiter[1] : 0);
        LayoutAnalyser analyser;
        int32_t left = fileLength;
        bool first = true;
        while (left > 0) {
            int32_t count = std::min<int32_t>(left, pieceSize);
            if (source.Read(piece.data(), &count) != 0) return kDataFileStatusReadError;
            if (count <= 0) break;
            const uint8_t* bytes = piece.data();
            sniff.Feed(bytes, count);
            if (detectQualifier) search.Feed(bytes, count);
            // A UTF-8 byte-order mark is left out of the analysis; the sniff takes a file that starts with one
            // for UTF-8 whatever follows.
            const int32_t skip = first && count >= 3 && std::memcmp(bytes, kBOM, 3) == 0 ? 3 : 0;
            analyser.Feed(bytes + skip, count - skip);
            first = false;
            left -= count;
        }
        const bool utf8 = sniff.Finish();
        if (detectQualifier) {
            const uint8_t q = static_cast<uint8_t>(search.Finish());
            SetText(setup->qualifier, &q, q != 0 ? 1 : 0);
        }
        const DataFileLayout layout = analyser.Finish();
        if (definition->osType == RecordDelimiter::kDetect)
            SetRecordDelimiter(setup->recordDelimiter, layout.recordDelimiter.value_or(RecordDelimiter::kCR));
        if (definition->dataType == DataType::kDetect) setup->dataKind = utf8 ? DataKind::kUTF8 : DataKind::k8Bit;
    }
    // A UTF-16 file is read as UTF-8 text, whatever the definition declares.
    if (IsUTF16DataFile(dataFilePath)) setup->dataKind = DataKind::kUTF8;
    if (dataKind) *dataKind = setup->dataKind;
    if (qualifier) std::memcpy(qualifier, setup->qualifier, sizeof setup->qualifier);
    return 0;
}

int16_t VerifyDefinitionAgainstDataFile(const RecordDefinition* definition, const char* dataFilePath, bool ask,
                                        bool* proceed, AcquireResult* resultCode, uint8_t* messageLog, int16_t status)
{
    *proceed = true;
    *resultCode = AcquireResult::kReady;
    if (status != 0) return status;
    if (!GetMergePrefs().verifyDefinitionAgainstData) return 0;

    DataFileLayout layout;
    status = AnalyseDataFileLayout(dataFilePath, &layout, status);
    if (status != 0) return status;
    std::optional<FileType> detectedFieldDelimiter;
    int32_t detectedFields = 1;
    ChooseFieldDelimiter(layout, definition->fileType, definition->fDelimiter, &detectedFieldDelimiter,
                         &detectedFields);

    bool differed = false;
    bool declined = false;
    auto difference = [&](int32_t question, const uint8_t* a, const uint8_t* b, int32_t note) {
        differed = true;
        if (ask && !declined) {
            uint8_t message[kPStringBufferSize];
            GetMessageString(message, question);
            if (!AskYesNoWithParams(message, a, b, nullptr, true, kAlertQuestionIcon)) declined = true;
        }
        if (messageLog) {
            uint8_t text[kPStringBufferSize];
            GetMessageString(text, note);
            AppendPString(messageLog, text);
        }
    };

    uint8_t a[kPStringBufferSize];
    uint8_t b[kPStringBufferSize];
    if (definition->osType != RecordDelimiter::kDetect && definition->osType != layout.recordDelimiter) {
        difference(39, RecordDelimiterName(a, definition->osType), RecordDelimiterName(b, layout.recordDelimiter), 53);
    }
    if (NormalisedFileType(definition->fileType) != detectedFieldDelimiter) {
        difference(44, FieldDelimiterName(a, NormalisedFileType(definition->fileType), definition->fDelimiter),
                   FieldDelimiterName(b, detectedFieldDelimiter, definition->fDelimiter), 54);
    }
    if (detectedFields > kMaxRecordFields) {
        NumberText(a, kMaxRecordFields);
        NumberText(b, detectedFields);
        difference(52, a, b, 55);
    }
    int32_t highest = 0;
    for (int32_t i = 0; i < kMaxFieldNames; ++i) {
        const FieldNameEntry& entry = definition->fieldNames[i];
        if (entry.fieldNumber == 0 || entry.name[0] == 0) break;
        highest = std::max<int32_t>(highest, entry.fieldNumber);
    }
    if (detectedFields < highest) {
        NumberText(a, highest);
        NumberText(b, detectedFields);
        difference(51, a, b, 56);
    }
    if (differed) *resultCode = declined ? AcquireResult::kDeclined : AcquireResult::kWentOn;
    *proceed = !declined;
    return 0;
}
