// Reading delimited data files: how a file splits into records and fields, what is kept of each record, how a
// field's value is cut out of its record, how a file's layout (record delimiter, field delimiter, qualifier,
// encoding) is detected, and how a record definition is checked against its data file before an index is built.
//
// Records are separated by a record delimiter (CR, CR LF or LF), fields by a field delimiter (tab, comma, space,
// semicolon, caret or a custom text of up to 64 bytes), and a field may be enclosed in a text qualifier, doubled
// inside the value. A first record of field names is an ordinary record (record 0). The scanner reads the file
// through a fixed buffer, so files far larger than memory are scanned in bounded pieces; it classifies each
// buffer's bytes many at a time (ByteClassifier.h) and jumps from one delimiter or qualifier to the next.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <cstring>
#include <vector>

#include "main/datasource/AcquireResult.h"
#include "main/datasource/ByteClassifier.h"
#include "main/datasource/DataStatus.h"
#include "main/datasource/GuardedMapping.h"
#include "main/datasource/RecordDefinition.h"

constexpr int32_t kMaxRecordFields = 1500;
constexpr int32_t kMaxRecordKeyLength = 64;
constexpr int32_t kMaxDelimiterLength = 64;
// Bytes the scanner reads at a time: from the system's file cache, large reads copy much faster than small ones.
constexpr int32_t kScannerReadBufferSize = 131072;
// Bytes read at a time by the detections of PrepareRecordScanner.
constexpr int32_t kDetectionPieceSize = 262144;

// The data kind the scanner uses, which an index header keeps (int16) and a data source answers: the encoding of
// the records as read.
enum class DataKind : int16_t {
    k8Bit = 0,  // the platform's single-byte text
    kUTF8 = 1,  // UTF-8 (a UTF-8 byte-order mark at the start is skipped)
};
// The kind of a stored number (an index header). Another number is kept as it is and answered unchanged; the
// scanner reads it as 8-bit text.
constexpr DataKind DataKindFromNumber(int16_t number) { return static_cast<DataKind>(number); }
constexpr int16_t DataKindNumber(DataKind kind) { return static_cast<int16_t>(kind); }

// Bit 0 of RecordEntry::flags: the record holds at least one data byte or qualifier.
constexpr uint32_t kRecordHasContent = 1;

// What the scanner needs, prepared from a definition. Texts are length-prefixed, at most 64 bytes.
struct ScannerSetup {
    uint8_t fieldDelimiter[kMaxDelimiterLength + 1];
    uint8_t qualifier[kMaxDelimiterLength + 1];  // empty: no qualifier
    uint8_t recordDelimiter[kMaxDelimiterLength + 1];
    int32_t keyField;  // 0-based position of the key field in a record, -1 when the definition has none
    DataKind dataKind;
};

// One record as the scanner found it. Lengths are raw bytes: a field's length includes its qualifiers and
// excludes the delimiters; the record's length includes the record delimiter that ends it.
struct RecordEntry {
    uint32_t flags = 0;
    int32_t offset = 0;        // from the start of the file
    int32_t length = 0;
    int32_t recordNumber = 0;  // 0 for the first record of the file
    uint8_t key[kMaxRecordKeyLength + 1] = {};  // length-prefixed: the key field's content, escaped qualifiers once
    int32_t fieldDelimiterLength = 0;           // bytes of the field delimiter, 0 while the record holds none
    std::vector<int32_t> fieldLengths;          // one per field: the field count is its size
};

// Records of the scanner many at a time (RecordScanner::ScanRecords), in arrays that the next scan into the same
// batch reuses. Record i (from 0) of a batch is record number FirstNumber() + i of the file; its field lengths and
// key stay where they are until the batch is scanned into again.
class RecordBatch {
public:
    // At most this many records in one batch.
    static constexpr int32_t kCapacity = 256;

    RecordBatch();
    int32_t Count() const { return fCount; }
    int32_t FirstNumber() const { return fFirstNumber; }
    uint32_t Flags(int32_t i) const { return fRecords[static_cast<size_t>(i)].flags; }
    int32_t Offset(int32_t i) const { return fRecords[static_cast<size_t>(i)].offset; }
    int32_t Length(int32_t i) const { return fRecords[static_cast<size_t>(i)].length; }
    int32_t FieldDelimiterLength(int32_t i) const { return fRecords[static_cast<size_t>(i)].fieldDelimiterLength; }
    int32_t FieldCount(int32_t i) const { return fRecords[static_cast<size_t>(i)].fieldCount; }
    const int32_t* FieldLengths(int32_t i) const
    {
        return fFieldLengths.data() + fRecords[static_cast<size_t>(i)].firstField;
    }
    // The key's bytes (KeyLength of them, at most 64): as RecordEntry::key has them, without the length byte.
    const uint8_t* Key(int32_t i) const { return fKeys.data() + fRecords[static_cast<size_t>(i)].keyAt; }
    int32_t KeyLength(int32_t i) const { return fRecords[static_cast<size_t>(i)].keyLength; }
    // Record i as ScanNextRecord gives it.
    void CopyTo(int32_t i, RecordEntry& entry) const;

private:
    friend class RecordScanner;
    struct Record {
        uint32_t flags;
        int32_t offset;
        int32_t length;
        int32_t fieldDelimiterLength;
        int32_t firstField;  // where its field lengths begin in fFieldLengths
        int32_t fieldCount;
        int32_t keyAt;  // where its key begins in fKeys
        int32_t keyLength;
    };
    // Empties the batch, whose first record will have the given number.
    void Clear(int32_t firstNumber);
    // Makes room for `more` field lengths after the fields used.
    void RoomForFields(int32_t more);
    void Add(const RecordEntry& entry);

    std::vector<Record> fRecords;
    std::vector<int32_t> fFieldLengths;
    // kCapacity keys of up to 64 bytes, and room for keys to be copied 16 bytes at a time.
    std::vector<uint8_t> fKeys;
    int32_t fCount = 0;
    int32_t fFirstNumber = 0;
    int32_t fFieldsUsed = 0;
    int32_t fKeysUsed = 0;
};

// A source of the data file's bytes.
class DataByteSource {
public:
    virtual ~DataByteSource() = default;
    // Fills up to *count bytes; *count receives the number read, 0 at the end. 0, or a status.
    virtual int16_t Read(uint8_t* buffer, int32_t* count) = 0;
    // All the source's bytes where they lie in memory, for a reader that reads them there instead of copying them
    // through Read (which it then never calls): null when the source has none there. *count receives their
    // number. They stay where they are while the source lives.
    virtual const uint8_t* BytesInPlace(int64_t* count)
    {
        *count = 0;
        return nullptr;
    }
    // Whether the bytes in place read so far, the first `through` of them, were all the source's own: false once
    // the file behind them was cut short while they were read (what lay past its new end read as zeros; see
    // GuardedMapping.h).
    virtual bool BytesInPlaceIntact(int64_t through) const
    {
        (void)through;
        return true;
    }
    // The reader no longer needs the bytes in place before `position`: a mapped file lets their pages go.
    virtual void ReleaseBytesInPlaceBefore(int64_t position) { (void)position; }
};

// A data file in UTF-16 (either byte order, with or without a byte-order mark, as the encoding sniffer finds
// it in the first kUTF16SniffBytes bytes) is read as its UTF-8 text everywhere: the byte source below, the
// detections, the index build and the session's data text all see the same UTF-8 bytes, so record offsets
// agree, and its records are UTF-8 whatever data type the definition declares.
constexpr int32_t kUTF16SniffBytes = 4096;
// True when the file at the path is UTF-16 text (false also when it cannot be read).
bool IsUTF16DataFile(const char* path);
// The UTF-8 text of the UTF-16 file at the path, without its byte-order mark (an unpaired surrogate becomes
// U+FFFD). 0; a file-layer status; kDataFileStatusReadError when the file is not UTF-16 or its UTF-8 text
// would not fit in 32 bits.
int16_t ReadUTF16DataFileAsUTF8(const char* path, std::string* text);

// The bytes of a data file, read through the file layer (the UTF-8 text of a UTF-16 file). Files whose length
// does not fit in 32 bits are refused by Open (the file layer's length status).
//
// A reader that asks for the bytes in place gets a mapping of the file's first Length() bytes (its length at
// Open), made at that first request: reading a mapped file costs no copy out of the system's file cache, which
// is about half the time of a full scan. A file that cannot be mapped (a pipe, a special file, an empty file, a
// mapping the system refuses) has no bytes in place and is read through Read. A mapped file that is cut short
// before the reader is done reads as zeros past its new end and BytesInPlaceIntact() answers false.
class DataFileByteSource final : public DataByteSource {
public:
    // With inPlace false the file is only read, never mapped.
    explicit DataFileByteSource(bool inPlace = true) : fInPlace(inPlace) {}
    ~DataFileByteSource() override;
    DataFileByteSource(const DataFileByteSource&) = delete;
    DataFileByteSource& operator=(const DataFileByteSource&) = delete;
    // With a non-zero status answers it. File-layer statuses pass through.
    int16_t Open(const char* path, int16_t status);
    int16_t Read(uint8_t* buffer, int32_t* count) override;
    const uint8_t* BytesInPlace(int64_t* count) override;
    bool BytesInPlaceIntact(int64_t through) const override;
    // The pages behind the reader go in steps of kMappedBytesHeld, so that at most about that many bytes of the
    // file before the reader stay mapped in the process.
    void ReleaseBytesInPlaceBefore(int64_t position) override;
    int32_t Length() const { return fLength; }
    // Whether the file is UTF-16 and its UTF-8 text is read.
    bool IsTranscoded() const { return fTranscoded; }

private:
    int fDescriptor = -1;
    int32_t fLength = 0;
    bool fTranscoded = false;
    std::string fText;  // the UTF-8 text of a UTF-16 file
    int32_t fPosition = 0;
    bool fInPlace;
    GuardedFileMapping fMapping;
    int64_t fReleased = 0;  // the mapped bytes before this were let go
};
// The most bytes of a mapped data file that stay mapped behind its reader.
constexpr int32_t kMappedBytesHeld = 524288;

// Bytes already in memory (the caller keeps them alive), read in place or, with inPlace false, only through
// Read.
class MemoryByteSource final : public DataByteSource {
public:
    MemoryByteSource(const uint8_t* bytes, int32_t length, bool inPlace = true)
        : fBytes(bytes), fLength(length > 0 ? length : 0), fInPlace(inPlace)
    {
    }
    int16_t Read(uint8_t* buffer, int32_t* count) override;
    const uint8_t* BytesInPlace(int64_t* count) override
    {
        *count = fInPlace ? fLength : 0;
        return fInPlace ? fBytes : nullptr;
    }

private:
    const uint8_t* fBytes;
    int32_t fLength;
    int32_t fPosition = 0;
    bool fInPlace;
};

// Splits a source into records, one call a record or a batch of records a call. The end of the source completes
// the record in progress, even an empty one, so a file ending with a record delimiter yields a last record of one
// empty field.
//
// With the plain classifier the scanner looks at the bytes one at a time. With any other it classifies each
// buffer it reads (which bytes begin a delimiter or the qualifier) and goes from one such byte to the next,
// taking one-byte field delimiters and one- or two-byte record delimiters outside a qualifier at once; inside
// a qualifier it goes from one qualifier byte to the next. Where qualifiers are dense it goes through the next
// buffers a byte at a time, then tries the classification again. A batch takes the records of a classified
// buffer that hold nothing but quick delimiters (no qualifier) in one loop, and the others one at a time.
// Every classifier, one record or a batch at a time, finds the same records.
class RecordScanner {
public:
    RecordScanner(const ScannerSetup& setup, DataByteSource& source,
                  ByteClassifier classifier = BestByteClassifier());
    // With a non-zero status answers it. Otherwise 0 with *got set and the next record in entry, or 0 with
    // *got false when every record was given; 67 for a record of more than 1500 fields, 16 when the source
    // fails or the file outgrows 32-bit offsets.
    int16_t ScanNextRecord(RecordEntry& entry, bool* got, int16_t status);
    // The next records, up to a batch's capacity, into batch: 0 with none when every record was given. A status
    // as ScanNextRecord answers it, with the records found before the one that failed in the batch.
    int16_t ScanRecords(RecordBatch& batch, int16_t status);
    // The number of the record in which a text qualifier was opened and never closed before the end of the file
    // (that record then runs to the end of the file); -1 while none was found.
    int32_t UnclosedQualifierRecord() const { return fUnclosedQualifierRecord; }

private:
    bool Fill(int32_t wanted);
    // Fill's part for bytes in place: the next window from the next unread byte.
    bool NextWindow();
    // Fill's part for bytes read through the source.
    bool ReadMore(int32_t wanted);
    // Ends the scan with the status (the read error when bytes in place turn out not to have been the source's).
    int16_t Failure(int16_t status);
    // Skips the UTF-8 byte-order mark on the first call. False when the source failed.
    bool Begin();
    // The classified scan of whole records at once, into the batch until it is full: each record from fStart
    // that holds nothing but quick field delimiters before its quick record delimiter (within the look-ahead).
    // Stops at the first record that is not so, which is left to the general scan.
    void ScanPlainRecords(RecordBatch& batch);
    template <bool kOthersEndRecords, bool kOneByteRecord>
    void PlainRecordsLoop(RecordBatch& batch);
    // Moves fNextField and fNextOther to the first marked bytes at or after fStart.
    void SkipMarkedBefore()
    {
        while (fMarkedAt.First()[fNextField] < fStart) ++fNextField;
        while (fMarkedAt.Others()[fNextOther] < fStart) ++fNextOther;
    }
    // Whether the length-prefixed text follows at fStart (all of it, within the bytes held).
    bool Matches(const uint8_t* text) const
    {
        const int32_t n = text[0];
        if (n == 0 || fEnd - fStart < n || fBytes[fStart] != text[1]) return false;
        return n == 1 || std::memcmp(fBytes + fStart + 1, text + 2, static_cast<size_t>(n - 1)) == 0;
    }

    ScannerSetup fSetup;
    bool fStartsText[256] = {};  // bytes that begin the qualifier or a delimiter
    DataByteSource& fSource;
    // The bytes held, [0, fEnd) of which fStart is the next unread: in fBuffer, or a window of the source's bytes
    // in place (fInPlace, fInPlaceLength bytes) while enough of them follow it for a key copy's slack, the last of
    // them copied into fBuffer.
    const uint8_t* fBytes = nullptr;
    const uint8_t* fInPlace = nullptr;
    int64_t fInPlaceLength = 0;
    std::vector<uint8_t> fBuffer;  // made at its first use
    // Classified scanning: the classifier, the bytes it looks for (those of fStartsText, the quick field
    // delimiter first), where they lie in the bytes held (the quick field delimiter kept apart when there is
    // one), and the first of each list at or after fStart as far as the scan has moved them.
    ByteClassifier fClassifier;
    bool fClassified;              // a classifier other than the plain one was asked for
    bool fClassifiedNow = false;   // the bytes held are classified
    int32_t fBuffersByteByByte = 0;  // buffers still to go through a byte at a time
    ChosenBytes fMarked;
    MarkedBytes fMarkedAt;
    int32_t fNextField = 0;
    int32_t fNextOther = 0;
    bool fNextMarkedExact = false;  // whether fNextField and fNextOther are known to be the first at fStart
    // Delimiters taken at once at a marked byte: the one-byte field delimiter (-1 when it cannot be taken so,
    // as when the qualifier or the record delimiter begins with the same byte), and the record delimiter of one
    // or two bytes (-1 when it cannot be taken so, as when the qualifier begins with its first byte).
    int16_t fQuickField = -1;
    int16_t fQuickRecord = -1;
    int16_t fQuickRecordSecond = -1;  // the record delimiter's second byte, -1 for a one-byte delimiter
    bool fQuickRecordSecondMarked = false;  // whether that second byte begins a delimiter or the qualifier too
    int32_t fStart = 0;  // next unread byte in the buffer
    int32_t fEnd = 0;    // end of the bytes in the buffer
    int64_t fConsumed = 0;  // where the buffer's first byte lies in the file: fStart is at fConsumed + fStart
    bool fSourceEnded = false;
    bool fFailed = false;
    bool fFinished = false;
    bool fStarted = false;
    int32_t fRecordNumber = 0;
    int32_t fUnclosedQualifierRecord = -1;
    RecordEntry fEntry;  // a record of a batch that the general scan finds
};

// Cuts a field's value out of its raw bytes into destination (room for length bytes): with a one-byte
// qualifier the opening qualifier is dropped, a doubled qualifier gives one and a lone one is dropped; with
// vtTranslation on, a vertical tab becomes CR for the text "\n" and LF for "\r" (any other text keeps it);
// then the import translation table applies. Answers the value's length.
int32_t ExtractFieldBytes(uint8_t* destination, const uint8_t* fieldBytes, bool qualifierOn,
                          const uint8_t* qualifier, bool vtTranslationOn, const uint8_t* vtTranslation,
                          int32_t length);

// The same cut made piece by piece, for values too long to copy whole: each piece of the raw bytes, in order, gives
// its part of the value (at most as many bytes as the piece, into a buffer that may be the piece itself). A doubled
// qualifier split between two pieces still gives one.
class FieldValueExtractor {
public:
    FieldValueExtractor(bool qualifierOn, const uint8_t* qualifier, bool vtTranslationOn, const uint8_t* vtTranslation);
    int32_t Extract(const uint8_t* piece, int32_t length, uint8_t* destination);
    // Whether Extract of the piece, as the first piece of a value, would copy its bytes unchanged: no qualifier
    // and no vertical tab it would change in it, and no import translation table loaded.
    bool KeepsBytes(const uint8_t* piece, int32_t length) const;

private:
    int fQualifier;  // the one-byte qualifier, or -1
    int fVerticalTab;  // what a vertical tab becomes, or -1
    bool fAtStart = true;
    bool fQualifierPending = false;  // the piece before ended in a qualifier not yet known to be doubled
};

// Where field `field` (0-based) of a record lies: its offset from the record's start and its length. False
// when the field does not exist or the lengths do not fit inside the record (a damaged index).
bool LocateField(const int32_t* fieldLengths, int32_t fieldCount, int32_t fieldDelimiterLength,
                 int32_t recordLength, int32_t field, int32_t* start, int32_t* length);

// ---- Layout analysis

// Counts of the analysis. Watched sequences, in this order: tab , space ; ^ (field delimiters), CR, CR LF, LF
// (record delimiters), and the double quote (the qualifier during the analysis).
struct DataFileLayout {
    static constexpr int kSequences = 9;
    int64_t occurrences[kSequences] = {};
    int64_t outsideQuotes[5] = {};  // field delimiters seen outside quotes
    int64_t records[3] = {};        // by record delimiter CR, CR LF, LF
    int64_t fewestPerRecord[3][5] = {};
    int64_t mostPerRecord[3][5] = {};
    std::optional<RecordDelimiter> recordDelimiter;  // CR, CR LF or LF with the most records, none when none occurs
};

// Feeds the analysis in pieces of any size.
class LayoutAnalyser {
public:
    void Feed(const uint8_t* bytes, int32_t length);
    // The counts and the chosen record delimiter.
    DataFileLayout Finish();

private:
    void Sequence(int index);
    DataFileLayout fLayout;
    int64_t fSinceRecordEnd[3][5] = {};
    bool fInsideQuotes = false;
    bool fPendingCR = false;
};

// Analyses the data file in bounded pieces, up to its size at the start. File-layer statuses pass through;
// 16 when a read fails.
int16_t AnalyseDataFileLayout(const char* path, DataFileLayout* layout, int16_t status);
// The field delimiter that the layout suggests for its record delimiter, tried in the order: the definition's
// own fileType, tab, comma, semicolon, caret, space, the custom text (which can occur only when it is one of
// the five). *fieldDelimiter is the fileType, none when none occurs outside quotes; *fieldCount is its most per
// record plus one (its total count plus one when it never stood between two record ends).
void ChooseFieldDelimiter(const DataFileLayout& layout, FileType fileType, const uint8_t* customDelimiter,
                          std::optional<FileType>* fieldDelimiter, int32_t* fieldCount);

// The field delimiter of a fileType: tab (also for an unknown number), comma, space, semicolon, caret.
char FieldDelimiterByte(FileType fileType);

// ---- Set-up and verification

// Fills the set-up from the definition; when the definition asks for a detection (osType or dataType kDetect, or an
// auto-detected qualifier) the data file is first read once in bounded pieces, which feed the encoding sniff,
// the qualifier search and the layout analysis; their answers are those over the whole text. *dataKind gets the data kind and
// qualifier (65 bytes) the qualifier in force. 96, 111, 16, file-layer statuses.
int16_t PrepareRecordScanner(const RecordDefinition* definition, const char* dataFilePath, ScannerSetup* setup,
                             DataKind* dataKind, uint8_t* qualifier, int16_t status);

// With the merge preference that verifies data files on, compares the definition's record delimiter, field
// delimiter and field numbers with what the data file shows, asking (when ask is set) whether to go on after
// each difference until the user declines once. *resultCode: kReady nothing differed, kWentOn, kDeclined
// (*proceed false). A note of each difference is appended to the message log (length-prefixed, 256 bytes)
// when one is given. With the preference off answers proceed at once.
int16_t VerifyDefinitionAgainstDataFile(const RecordDefinition* definition, const char* dataFilePath, bool ask,
                                        bool* proceed, AcquireResult* resultCode, uint8_t* messageLog, int16_t status);
