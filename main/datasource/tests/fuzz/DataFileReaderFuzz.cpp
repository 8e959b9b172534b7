// Fuzz target of the data-file scanner and the layout analysis. The first bytes choose the set-up (field
// delimiter, qualifier, record delimiter, key field, data kind); the rest is the data. Every record found must
// lie inside the data, follow the one before it, and have fields that fit inside it; the fastest classifier of
// this processor, a record at a time and a batch at a time, reading the bytes in place or through its buffer,
// must find the same records as the plain scanner.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "main/datasource/DataFileReader.h"

namespace {

void Require(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "DataFileReaderFuzz: %s\n", what);
    std::abort();
}

void PutText(uint8_t* slot, const uint8_t* bytes, size_t count)
{
    slot[0] = static_cast<uint8_t>(count);
    if (count > 0) std::memcpy(slot + 1, bytes, count);
}

bool SameRecord(const RecordEntry& a, const RecordEntry& b)
{
    return a.flags == b.flags && a.offset == b.offset && a.length == b.length && a.recordNumber == b.recordNumber &&
           a.key[0] == b.key[0] && std::memcmp(a.key + 1, b.key + 1, a.key[0]) == 0 &&
           a.fieldDelimiterLength == b.fieldDelimiterLength && a.fieldLengths == b.fieldLengths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > (1u << 20)) return 0;
    // Set-up: byte 0 picks the lengths (bits 0-1 field delimiter 1-4 bytes, bits 2-3 qualifier 0-3 bytes,
    // bits 4-5 record delimiter 1-3 bytes, bit 6 UTF-8, bit 7 the batch scan's reads), byte 1 the key field, then
    // the delimiter bytes.
    const uint8_t shape = data[0];
    const size_t fieldLength = (shape & 3) + 1;
    const size_t qualifierLength = (shape >> 2) & 3;
    const size_t recordLength = ((shape >> 4) & 3) % 3 + 1;
    const size_t head = 2 + fieldLength + qualifierLength + recordLength;
    if (size < head) return 0;
    ScannerSetup setup{};
    const uint8_t* at = data + 2;
    PutText(setup.fieldDelimiter, at, fieldLength);
    at += fieldLength;
    PutText(setup.qualifier, at, qualifierLength);
    at += qualifierLength;
    PutText(setup.recordDelimiter, at, recordLength);
    setup.keyField = static_cast<int32_t>(data[1] % 8) - 1;
    setup.dataKind = (shape & 0x40) ? DataKind::kUTF8 : DataKind::k8Bit;

    const uint8_t* text = data + head;
    const int32_t length = static_cast<int32_t>(size - head);
    // The plain scan reads the bytes through its buffer, the classified one in place, and the batch scan either
    // way (bit 7 of the set-up byte).
    MemoryByteSource source(text, length, false);
    RecordScanner scanner(setup, source, ByteClassifier::kPlain);
    MemoryByteSource fastSource(text, length);
    RecordScanner fastScanner(setup, fastSource, BestByteClassifier());
    MemoryByteSource batchSource(text, length, (shape & 0x80) == 0);
    RecordScanner batchScanner(setup, batchSource, BestByteClassifier());
    RecordBatch batch;
    int32_t inBatch = 0;          // the next record of the batch to compare
    int16_t batchStatus = 0;      // what the scan of the batch answered, for after its records
    bool batchScanned = false;
    RecordEntry entry;
    RecordEntry fastEntry;
    RecordEntry batchEntry;
    int64_t expectedOffset = -1;
    for (int32_t n = 0;; ++n) {
        bool got = false;
        const int16_t status = scanner.ScanNextRecord(entry, &got, 0);
        bool fastGot = false;
        const int16_t fastStatus = fastScanner.ScanNextRecord(fastEntry, &fastGot, 0);
        Require(fastStatus == status && fastGot == got, "the classified scan answered otherwise");
        if (inBatch == batch.Count() && (!batchScanned || batchStatus == 0)) {
            batchStatus = batchScanner.ScanRecords(batch, 0);
            batchScanned = true;
            inBatch = 0;
            Require(batch.Count() <= RecordBatch::kCapacity, "a batch over its capacity");
            Require(batch.FirstNumber() == n, "a batch that does not follow the one before it");
        }
        const bool batchGot = inBatch < batch.Count();
        Require(batchGot == got, "the batch scan found another number of records");
        if (!batchGot) Require(batchStatus == status, "the batch scan answered otherwise");
        if (status != 0) {
            Require(status == kDataFileStatusTooManyFields, "an unexpected status");
            break;
        }
        if (!got) break;
        Require(SameRecord(entry, fastEntry), "the classified scan found another record");
        batch.CopyTo(inBatch++, batchEntry);
        Require(SameRecord(entry, batchEntry), "the batch scan found another record");
        Require(entry.recordNumber == n, "record numbers out of order");
        if (expectedOffset >= 0) Require(entry.offset == expectedOffset, "a gap between records");
        Require(entry.offset >= 0 && entry.length >= 0 && entry.offset + static_cast<int64_t>(entry.length) <= length,
                "a record outside the data");
        Require(entry.key[0] <= kMaxRecordKeyLength, "a key longer than 64 bytes");
        const int32_t count = static_cast<int32_t>(entry.fieldLengths.size());
        Require(count >= 1 && count <= kMaxRecordFields, "a bad field count");
        for (int32_t f = 0; f < count; ++f) {
            int32_t start = 0;
            int32_t fieldBytes = 0;
            Require(LocateField(entry.fieldLengths.data(), count, entry.fieldDelimiterLength, entry.length, f, &start,
                                &fieldBytes),
                    "a field that does not fit its record");
            uint8_t value[1 << 10];
            if (fieldBytes <= static_cast<int32_t>(sizeof value)) {
                const int32_t got = ExtractFieldBytes(value, text + entry.offset + start, true, setup.qualifier, true,
                                                      reinterpret_cast<const uint8_t*>("\x02\\n"), fieldBytes);
                Require(got >= 0 && got <= fieldBytes, "a value longer than its field");
            }
        }
        expectedOffset = entry.offset + static_cast<int64_t>(entry.length);
        Require(n < length + 2, "more records than bytes");
    }

    Require(fastScanner.UnclosedQualifierRecord() == scanner.UnclosedQualifierRecord() &&
                batchScanner.UnclosedQualifierRecord() == scanner.UnclosedQualifierRecord(),
            "the classified scan found another unclosed qualifier");

    LayoutAnalyser analyser;
    analyser.Feed(text, length / 2);
    analyser.Feed(text + length / 2, length - length / 2);
    const DataFileLayout layout = analyser.Finish();
    std::optional<FileType> fieldDelimiter;
    int32_t fields = 0;
    ChooseFieldDelimiter(layout, FileTypeFromNumber(static_cast<int16_t>(data[1] % 7)), setup.fieldDelimiter, &fieldDelimiter, &fields);
    Require(fields >= 1, "fewer than one field");
    Require(!fieldDelimiter || (*fieldDelimiter >= FileType::kTab && *fieldDelimiter <= FileType::kCustom), "an unknown field delimiter");
    return 0;
}
