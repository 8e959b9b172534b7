// Data-file reading: splitting records and fields (delimiters, qualifiers, line ends, byte-order marks, limits),
// cutting field values out, the layout analysis, the scanner set-up with its detections and the check of a
// definition against its data file.
#include "main/datasource/DataFileReader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/base/StringTables.h"
#include "main/datasource/TextQualifierDetector.h"
#include "main/datasource/TranslationTables.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "common/foundation/FileLayer.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/TextEncodingDetector.h"

namespace DataFileReaderTestFile {

namespace fs = std::filesystem;

namespace {

ScannerSetup MakeSetup(const std::string& field, const std::string& qualifier, const std::string& record,
                   int32_t keyField, DataKind dataKind = DataKind::k8Bit)
{
    ScannerSetup setup{};
    Put(setup.fieldDelimiter, field);
    Put(setup.qualifier, qualifier);
    Put(setup.recordDelimiter, record);
    setup.keyField = keyField;
    setup.dataKind = dataKind;
    return setup;
}

// One record as "offset+length", "c" when it has content, the key in brackets, the field lengths and "/" the
// field delimiter length.
std::string Describe(const RecordEntry& entry)
{
    std::string out = std::to_string(entry.offset) + "+" + std::to_string(entry.length);
    if (entry.flags & kRecordHasContent) out += "c";
    out += "[" + std::string(reinterpret_cast<const char*>(entry.key + 1), entry.key[0]) + "]";
    for (size_t i = 0; i < entry.fieldLengths.size(); ++i) out += (i ? "," : "") + std::to_string(entry.fieldLengths[i]);
    return out + "/" + std::to_string(entry.fieldDelimiterLength);
}

// How a scan is asked for its records: one a call, or a batch a call.
enum class ScanBy { kRecord, kBatch };
// How the scanner has the bytes: reading them where they lie, or through the source's reads into its buffer.
enum class Bytes { kInPlace, kRead };

// Every record of the source as Describe gives it, records separated by a space.
std::string ScanSource(const ScannerSetup& setup, DataByteSource& source, int16_t* status = nullptr,
                       ByteClassifier classifier = BestByteClassifier(), int32_t* unclosed = nullptr,
                       ScanBy by = ScanBy::kRecord)
{
    RecordScanner scanner(setup, source, classifier);
    std::string out;
    RecordEntry entry;
    RecordBatch batch;
    int16_t result = 0;
    int32_t expectedNumber = 0;
    const auto add = [&] {
        EXPECT_EQ(entry.recordNumber, expectedNumber++);
        if (!out.empty()) out += " ";
        out += Describe(entry);
    };
    for (;;) {
        if (by == ScanBy::kBatch) {
            result = scanner.ScanRecords(batch, 0);
            EXPECT_EQ(batch.FirstNumber(), expectedNumber);
            EXPECT_LE(batch.Count(), RecordBatch::kCapacity);
            for (int32_t i = 0; i < batch.Count(); ++i) {
                batch.CopyTo(i, entry);
                add();
            }
            if (result != 0 || batch.Count() == 0) break;
        } else {
            bool got = false;
            result = scanner.ScanNextRecord(entry, &got, 0);
            if (result != 0 || !got) break;
            add();
        }
    }
    if (status) *status = result;
    if (unclosed) *unclosed = scanner.UnclosedQualifierRecord();
    return out;
}

// The same for bytes in memory.
std::string ScanAll(const ScannerSetup& setup, const std::string& data, int16_t* status = nullptr,
                    ByteClassifier classifier = BestByteClassifier(), int32_t* unclosed = nullptr,
                    ScanBy by = ScanBy::kRecord, Bytes bytes = Bytes::kInPlace)
{
    MemoryByteSource source(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int32_t>(data.size()),
                            bytes == Bytes::kInPlace);
    return ScanSource(setup, source, status, classifier, unclosed, by);
}

// The classifiers other than the plain one that this processor runs.
std::vector<ByteClassifier> FastClassifiers()
{
    std::vector<ByteClassifier> out;
    for (ByteClassifier c : {ByteClassifier::kSSE2, ByteClassifier::kAVX2})
        if (IsByteClassifierAvailable(c)) out.push_back(c);
    return out;
}

// Scans the data with the plain scanner a record at a time through the source's reads, and with every classifier
// a batch at a time and with each faster classifier a record at a time reading the bytes in place, and a batch
// at a time through reads, which must find the same records, the same status and the same unclosed qualifier.
void ExpectSameScanEveryWay(const ScannerSetup& setup, const std::string& data)
{
    int16_t plainStatus = -99;
    int32_t plainUnclosed = -99;
    const std::string plain =
        ScanAll(setup, data, &plainStatus, ByteClassifier::kPlain, &plainUnclosed, ScanBy::kRecord, Bytes::kRead);
    struct Way {
        ByteClassifier classifier;
        ScanBy by;
        Bytes bytes;
    };
    std::vector<Way> ways{{ByteClassifier::kPlain, ScanBy::kBatch, Bytes::kInPlace}};
    for (ByteClassifier classifier : FastClassifiers()) {
        ways.push_back({classifier, ScanBy::kRecord, Bytes::kInPlace});
        ways.push_back({classifier, ScanBy::kBatch, Bytes::kInPlace});
        ways.push_back({classifier, ScanBy::kBatch, Bytes::kRead});
    }
    for (const auto& [classifier, by, bytes] : ways) {
        const std::string way = std::string(ByteClassifierName(classifier)) + (by == ScanBy::kBatch ? " by batch" : "") +
                                (bytes == Bytes::kRead ? " read" : " in place");
        SCOPED_TRACE(way);
        int16_t status = -99;
        int32_t unclosed = -99;
        const std::string scanned = ScanAll(setup, data, &status, classifier, &unclosed, by, bytes);
        EXPECT_EQ(status, plainStatus);
        EXPECT_EQ(unclosed, plainUnclosed);
        if (scanned != plain) {
            // The first difference, rather than two texts of thousands of records.
            size_t at = 0;
            while (at < scanned.size() && at < plain.size() && scanned[at] == plain[at]) ++at;
            const size_t from = at > 80 ? at - 80 : 0;
            ADD_FAILURE() << "the scans differ at character " << at << ":\n  plain: " << plain.substr(from, 160)
                          << "\n  " << way << ": " << scanned.substr(from, 160);
        }
    }
}

TEST(RecordScanner, DelimitersQualifiersAndLineEnds)
{
    struct Case {
        const char* why;
        ScannerSetup setup;
        std::string data;
        std::string want;  // by hand from the splitting rules
    };
    const std::string bom = "\xEF\xBB\xBF";
    const Case kCases[] = {
        {"qualified field with comma and space: length 10, trailing CR LF gives an empty last record",
         MakeSetup(",", "\"", "\r\n", 0), "\"Oak, Elm\",42\r\n", "0+15c[Oak, Elm]10,2/1 15+0[]0/0"},
        {"doubled qualifiers give one qualifier in the key", MakeSetup(",", "\"", "\n", 0),
         "\"He said \"\"hi\"\"\",1", "0+18c[He said \"hi\"]16,1/1"},
        {"a qualifier never closed runs to the end of the file", MakeSetup(",", "\"", "\n", 1), "a,\"b\nc\nd",
         "0+8c[b\nc\nd]1,6/1"},
        {"delimiters inside the qualifier are content", MakeSetup(",", "\"", "\n", 0), "\"a,b\nc\",d\nx",
         "0+10c[a,b\nc]7,1/1 10+1c[x]1/0"},
        {"tab and CR", MakeSetup("\t", "", "\r", 1), "a\tb\rc\td", "0+4c[b]1,1/1 4+3c[d]1,1/1"},
        {"CR LF data read with CR: the LF starts the next record", MakeSetup(",", "", "\r", 0), "a\r\nb",
         "0+2c[a]1/0 2+2c[\nb]2/0"},
        {"LF", MakeSetup(";", "", "\n", 0), "k1;v\nk2;w\n", "0+5c[k1]2,1/1 5+5c[k2]2,1/1 10+0[]0/0"},
        {"space", MakeSetup(" ", "", "\n", 1), "a b c", "0+5c[b]1,1,1/1"},
        {"caret", MakeSetup("^", "", "\n", 2), "a^b^c", "0+5c[c]1,1,1/1"},
        {"custom two-byte delimiter, a half match is content", MakeSetup("||", "", "\n", 0), "a|b||c",
         "0+6c[a|b]3,1/2"},
        {"a delimiter cut by the end of the file is content", MakeSetup("||", "", "\r\n", 0), "ab|",
         "0+3c[ab|]3/0"},
        {"empty fields have no content", MakeSetup(",", "\"", "\n", 0), ",,\n", "0+3[]0,0,0/1 3+0[]0/0"},
        {"a field of two qualifiers has content and an empty key", MakeSetup(",", "\"", "\n", 0), "\"\",x",
         "0+4c[]2,1/1"},
        {"an empty file gives one empty record", MakeSetup(",", "\"", "\n", 0), "", "0+0[]0/0"},
        {"UTF-8 byte-order mark skipped for UTF-8 data", MakeSetup(",", "", "\n", 0, DataKind::kUTF8), bom + "x,y", "3+3c[x]1,1/1"},
        {"byte-order mark kept as content for 8-bit data", MakeSetup(",", "", "\n", 0, DataKind::k8Bit), bom + "x,y",
         "0+6c[" + bom + "x]4,1/1"},
        {"UTF-16 text is split byte by byte", MakeSetup(",", "", "\n", 0, DataKind::k8Bit), std::string("\xFF\xFE" "a\0,\0b\0", 8),
         "0+8c[" + std::string("\xFF\xFE" "a\0", 4) + "]4,3/1"},
        {"no key field: every key empty", MakeSetup(",", "", "\n", -1), "a,b", "0+3c[]1,1/1"},
        {"key field beyond the record's fields: empty key", MakeSetup(",", "", "\n", 5), "a,b", "0+3c[]1,1/1"},
        {"multi-byte qualifier, three in a row close the field", MakeSetup(",", "''", "\n", 0), "''a,b'''''',c",
         "0+13c[a,b'']11,1/1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        for (ScanBy by : {ScanBy::kRecord, ScanBy::kBatch}) {
            int16_t status = -99;
            EXPECT_EQ(ScanAll(c.setup, c.data, &status, BestByteClassifier(), nullptr, by), c.want);
            EXPECT_EQ(status, 0);
        }
    }
}

TEST(RecordScanner, TellsWhereAQualifierWasLeftOpen)
{
    struct Case {
        const char* why;
        std::string qualifier;
        std::string data;
        int32_t want;  // the record whose qualifier is never closed, -1 for none
    };
    const Case kCases[] = {
        {"closed qualifiers", "\"", "\"a\"\n\"b,c\"\n", -1},
        {"opened in the first record", "\"", "a,\"b\nc\nd", 0},
        {"opened in the second record", "\"", "x\ny,\"z\nw", 1},
        {"a doubled qualifier at the end leaves it open", "\"", "a\n\"b\"\"", 1},
        {"no qualifier in force: quotes are content", "", "a,\"b\nc", -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        MemoryByteSource source(reinterpret_cast<const uint8_t*>(c.data.data()), static_cast<int32_t>(c.data.size()));
        RecordScanner scanner(MakeSetup(",", c.qualifier.c_str(), "\n", 0), source);
        RecordEntry entry;
        bool got = true;
        while (got) ASSERT_EQ(scanner.ScanNextRecord(entry, &got, 0), 0);
        EXPECT_EQ(scanner.UnclosedQualifierRecord(), c.want);
    }
}

TEST(RecordScanner, ClassifiedScansFindWhatThePlainScanFinds)
{
    // Set-ups whose delimiters and qualifier differ, share first bytes, or run over several bytes.
    struct Setup {
        const char* why;
        ScannerSetup setup;
    };
    const Setup kSetups[] = {
        {"comma, quote, LF, key first", MakeSetup(",", "\"", "\n", 0)},
        {"comma, CR LF, no qualifier, key second", MakeSetup(",", "", "\r\n", 1)},
        {"tab, quote, CR, no key", MakeSetup("\t", "\"", "\r", -1)},
        {"two-byte delimiter and qualifier, CR LF", MakeSetup("||", "''", "\r\n", 2)},
        {"field delimiter CR with record delimiter CR LF", MakeSetup("\r", "", "\r\n", 0)},
        {"qualifier equal to the field delimiter", MakeSetup(",", ",", "\n", 0)},
        {"qualifier beginning the record delimiter", MakeSetup(",", "\r", "\r\n", 0)},
        {"NUL field delimiter (UTF-16 text read as bytes)", MakeSetup(std::string(1, '\0'), "", "\n", 1)},
        {"UTF-8 data: a byte-order mark is skipped", MakeSetup(";", "\"", "\n", 0, DataKind::kUTF8)},
    };
    const std::string bom = "\xEF\xBB\xBF";
    // Snippets placed so that their bytes straddle the edges of 16, 32 and 64 bytes and of the read buffer.
    const std::string kSnippets[] = {
        "a,b\nc,d\r\ne,f\rg",
        "\"x,\"\"y\"\"\nz\",w\n",
        "\"never closed,\n",
        "||a''b''||c\r\n''d|''|\r\n",
        ",,,,\n\n\r\n\r\r",
        std::string("\xFF\xFE" "a\0,\0b\0\n\0", 10),
        bom + "k,v\n",
        "\t\"q\tr\"\t\r\n",
    };
    std::vector<int32_t> offsets;
    for (int32_t edge : {0, 16, 32, 64, 128}) {
        for (int32_t d = -3; d <= 3; ++d)
            if (edge + d >= 0) offsets.push_back(edge + d);
    }
    // The read buffer's edge, and where the look-ahead stops the classified scan short of it.
    for (int32_t edge : {kScannerReadBufferSize - kMaxDelimiterLength, kScannerReadBufferSize,
                         kScannerReadBufferSize + kMaxDelimiterLength + 1}) {
        for (int32_t d : {-2, -1, 0, 1, 2}) offsets.push_back(edge + d);
    }
    for (const Setup& s : kSetups) {
        SCOPED_TRACE(s.why);
        for (const std::string& snippet : kSnippets) {
            for (int32_t offset : offsets) {
                SCOPED_TRACE("snippet at " + std::to_string(offset));
                // Short fields before the snippet, so that the delimiters before it are many and dense; further
                // back, long lines, so that the offsets near the read buffer's edge stay quick to check.
                std::string data;
                while (static_cast<int32_t>(data.size()) + 1024 + 512 <= offset) data += std::string(1021, 'x') + ",y\n";
                while (static_cast<int32_t>(data.size()) + 4 <= offset) data += "ab,c";
                data.resize(static_cast<size_t>(offset), 'x');
                ExpectSameScanEveryWay(s.setup, data + snippet + "t,u\n" + snippet);
            }
        }
    }
}

TEST(RecordScanner, ClassifiedScansMatchOnRandomText)
{
    // Text of a few bytes that are delimiters or qualifiers in some set-up, in runs long enough to cross the read
    // buffer several times, against set-ups drawn from the same bytes; every other round the text is mostly
    // letters, so that the scan keeps classifying after its first buffer.
    std::mt19937 random(2026);
    for (int round = 0; round < 60; ++round) {
        const std::string alphabet = round % 2 == 0 ? ",,,\"\r\n\n|'\tab" : ",,\"\r\n|'\t" + std::string(40, 'a');
        const size_t length = round % 4 == 0 ? 70'000 + random() % 40'000 : random() % 400;
        std::string data(length, 'a');
        for (char& c : data) c = alphabet[random() % alphabet.size()];
        const auto pick = [&](size_t most) {
            std::string text(1 + random() % most, 'a');
            for (char& c : text) c = alphabet[random() % 8];
            return text;
        };
        const std::string qualifier = random() % 3 == 0 ? "" : pick(2);
        const ScannerSetup setup = MakeSetup(pick(2), qualifier, pick(2), static_cast<int32_t>(random() % 4) - 1,
                                             DataKindFromNumber(static_cast<int16_t>(random() % 2)));
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectSameScanEveryWay(setup, data);
    }
}

TEST(RecordScanner, DenseQualifiersSwitchTheScanAndBackWithoutChangingIt)
{
    // Buffers of short quoted fields (dense qualifiers) are followed by buffers scanned a byte at a time; then
    // plain records are classified again, and a record runs across each change.
    std::string data;
    const auto add = [&](const std::string& record, size_t bytes) {
        const size_t until = data.size() + bytes;
        while (data.size() < until) data += record;
    };
    add("\"a\",\"b,c\",\"d\"\"e\"\r\n", 3 * static_cast<size_t>(kScannerReadBufferSize));
    add("key,value,other\r\n", 12 * static_cast<size_t>(kScannerReadBufferSize));
    add("\"q\",\"r\"\r\n", 2 * static_cast<size_t>(kScannerReadBufferSize));
    add("k,\"long quoted text, with a comma\",v\r\n", 4 * static_cast<size_t>(kScannerReadBufferSize));
    ExpectSameScanEveryWay(MakeSetup(",", "\"", "\r\n", 1), data);
}

TEST(RecordScanner, PlainRecordsOfEveryLengthHandOverWhereverTheyEnd)
{
    // Records of 0 to 140 bytes put their ends at every place of a 64-byte word and of the read buffer; among
    // them come records that the scan of plain records must leave to the record-at-a-time scan (a qualifier, a
    // CR alone, a field delimiter's first byte alone, too long a key, UTF-16 text, a word of nothing but
    // delimiters), so that the two hand over at every place.
    struct Setup {
        const char* why;
        ScannerSetup setup;
        std::string field;
        std::string record;
    };
    const Setup kSetups[] = {
        {"comma, CR LF, no qualifier, key first", MakeSetup(",", "", "\r\n", 0), ",", "\r\n"},
        {"comma, quote, LF, key third", MakeSetup(",", "\"", "\n", 2), ",", "\n"},
        {"tab, quote, CR, no key", MakeSetup("\t", "\"", "\r", -1), "\t", "\r"},
        {"semicolon, quote, CR LF, key second", MakeSetup(";", "\"", "\r\n", 1), ";", "\r\n"},
        {"two-byte field delimiter, LF", MakeSetup("||", "", "\n", 0), "||", "\n"},
        {"NUL field delimiter, CR LF", MakeSetup(std::string(1, '\0'), "", "\r\n", 1), std::string(1, '\0'), "\r\n"},
    };
    std::mt19937 random(121);
    for (const Setup& s : kSetups) {
        SCOPED_TRACE(s.why);
        std::string data;
        while (data.size() < static_cast<size_t>(kScannerReadBufferSize) * 2 + 5000) {
            std::string record;
            switch (random() % 16) {
            case 0: record = "\"q" + s.field + "r\"" + s.field + "x"; break;
            case 1: record = "a\rb" + s.field + "c"; break;
            case 2: record = "a|b" + s.field + "|"; break;
            case 3: record = std::string(80, 'k') + s.field + std::string(70, 'v') + s.field + "w"; break;
            case 4: record = std::string("\xFF\xFE" "a\0,\0b\0", 8); break;
            case 5:
                for (int f = 0; f < 70; ++f) record += s.field;
                break;
            default: {
                const size_t length = random() % 141;
                while (record.size() < length) {
                    if (!record.empty() && random() % 5 == 0) record += s.field;
                    else record += static_cast<char>('a' + random() % 26);
                }
                break;
            }
            }
            data += record + s.record;
        }
        ExpectSameScanEveryWay(s.setup, data);
        // The same with the last record left open, and cut inside its record delimiter.
        ExpectSameScanEveryWay(s.setup, data.substr(0, data.size() - 1));
    }
}

TEST(RecordScanner, LongFieldsAmongPlainRecords)
{
    // A quoted field with delimiters, line ends and doubled quotes inside, and unquoted fields, each of many words
    // of 64 bytes, in records the record-at-a-time scan takes; plain records between them.
    std::mt19937 random(8192);
    std::string quoted = "\"";
    while (quoted.size() < 20'000) {
        const uint32_t r = random() % 12;
        quoted += r == 0 ? "," : r == 1 ? "\r\n" : r == 2 ? "\"\"" : r == 3 ? "\n" : std::string(1, static_cast<char>('a' + r));
    }
    quoted += "\"";
    const std::string longText(20'000, 'x');
    std::string data;
    for (int round = 0; round < 3; ++round) {
        data += "k1," + quoted + ",v\r\n";
        for (int i = 0; i < 50; ++i) data += "p" + std::to_string(i) + ",q,r\r\n";
        data += "k2," + longText + ",\"q\"\r\n";
        data += longText + "," + longText + "\r\n";
    }
    for (int32_t keyField : {0, 1}) {
        SCOPED_TRACE("key field " + std::to_string(keyField));
        ExpectSameScanEveryWay(MakeSetup(",", "\"", "\r\n", keyField), data);
        ExpectSameScanEveryWay(MakeSetup(",", "", "\r\n", keyField), data);
    }
}

TEST(RecordScanner, ClassifiedScansStopAtTooManyFieldsAsThePlainScanDoes)
{
    // 1500 fields pass and 1501 stop with 67, whether the delimiters come within one record, after a qualified
    // field, or across the read buffer's edge.
    for (int32_t fields : {1500, 1501}) {
        struct Start {
            std::string text;
            int32_t fields;  // the fields it ends
        };
        for (const Start& start : {Start{"", 0}, Start{"\"q,q\",", 1}, Start{"x,y\nz\n", 0},
                                   Start{std::string(static_cast<size_t>(kScannerReadBufferSize - 700), 'x'), 0}}) {
            SCOPED_TRACE(std::to_string(fields) + " fields after " + std::to_string(start.text.size()) + " bytes");
            std::string record = start.text;
            for (int32_t f = 1 + start.fields; f < fields; ++f) record += "a,";
            record += "z\nnext\n";
            ExpectSameScanEveryWay(MakeSetup(",", "\"", "\n", 0), record);
            int16_t status = -1;
            ScanAll(MakeSetup(",", "\"", "\n", 0), record, &status);
            EXPECT_EQ(status, fields > kMaxRecordFields ? kDataFileStatusTooManyFields : 0);
        }
    }
}

TEST(RecordScanner, BatchesGiveKeysOfEveryLengthAndTheRecordsBeforeAFailure)
{
    // Keys of up to 64 bytes are kept whole and longer ones cut, in the first, a middle and the last field, across
    // many batches of whole records.
    for (int32_t keyField : {0, 1, 2}) {
        SCOPED_TRACE("key field " + std::to_string(keyField));
        std::string data;
        for (int round = 0; round < 40; ++round) {
            for (size_t length : {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 80}) {
                std::string fields[3] = {"a", "bc", "d"};
                fields[keyField] = std::string(length, static_cast<char>('k' + round % 8));
                data += fields[0] + "," + fields[1] + "," + fields[2] + "\r\n";
            }
        }
        const ScannerSetup setup = MakeSetup(",", "\"", "\r\n", keyField);
        ExpectSameScanEveryWay(setup, data);
        const std::string scanned = ScanAll(setup, data, nullptr, BestByteClassifier(), nullptr, ScanBy::kBatch);
        EXPECT_NE(scanned.find("[" + std::string(64, 'k') + "]"), std::string::npos);
        EXPECT_EQ(scanned.find(std::string(65, 'k') + "]"), std::string::npos);
    }

    // A record of too many fields answers 67 with the records before it in the batch, and so in the index build.
    std::string data = "k1,v\nk2,w\n" + std::string(kMaxRecordFields, ',') + "\nk3,x\n";
    for (ByteClassifier classifier : {ByteClassifier::kPlain, BestByteClassifier()}) {
        MemoryByteSource source(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int32_t>(data.size()));
        RecordScanner scanner(MakeSetup(",", "", "\n", 0), source, classifier);
        RecordBatch batch;
        EXPECT_EQ(scanner.ScanRecords(batch, 0), kDataFileStatusTooManyFields);
        ASSERT_EQ(batch.Count(), 2);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(batch.Key(1)), static_cast<size_t>(batch.KeyLength(1))), "k2");
        EXPECT_EQ(scanner.ScanRecords(batch, 0), kDataFileStatusReadError);
        EXPECT_EQ(batch.Count(), 0);
        EXPECT_EQ(scanner.ScanRecords(batch, 9), 9);
    }
}

TEST(RecordScanner, LimitsOfKeysFieldsAndBuffers)
{
    // A key field of 80 bytes gives a key of its first 64.
    EXPECT_EQ(ScanAll(MakeSetup(",", "", "\n", 1), "a," + std::string(80, 'k')),
              "0+82c[" + std::string(64, 'k') + "]1,80/1");

    // 1500 fields pass, 1501 stop the scan with 67.
    std::string fields1500(1499, ',');
    int16_t status = -1;
    const std::string scanned = ScanAll(MakeSetup(",", "", "\n", -1), fields1500, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(scanned.substr(0, 7), "0+1499[");
    ScanAll(MakeSetup(",", "", "\n", -1), fields1500 + ",", &status);
    EXPECT_EQ(status, kDataFileStatusTooManyFields);

    // Delimiters and qualifiers that straddle the read buffer's edge are still recognised.
    const int32_t edge = kScannerReadBufferSize;
    for (int32_t shift : {-2, -1, 0, 1}) {
        SCOPED_TRACE(shift);
        const std::string first(static_cast<size_t>(edge + shift - 1), 'x');
        const std::string data = first + "\"\r\n\"\"y";
        const int32_t firstLength = static_cast<int32_t>(first.size()) + 1 + 2;
        EXPECT_EQ(ScanAll(MakeSetup(",", "\"", "\r\n", -1), "\"" + data),
                  "0+" + std::to_string(firstLength + 1) + "c[]" + std::to_string(first.size() + 2) + "/0 " +
                      std::to_string(firstLength + 1) + "+3c[]3/0");
    }
}

TEST(RecordScanner, FailingSourceStopsWithReadStatus)
{
    class FailingSource final : public DataByteSource {
    public:
        int16_t Read(uint8_t* buffer, int32_t* count) override
        {
            if (calls++ > 0) return 5;
            std::memset(buffer, 'a', static_cast<size_t>(*count));
            return 0;
        }
        int calls = 0;
    } source;
    RecordScanner scanner(MakeSetup(",", "", "\n", 0), source);
    RecordEntry entry;
    bool got = true;
    EXPECT_EQ(scanner.ScanNextRecord(entry, &got, 0), kDataFileStatusReadError);
    EXPECT_FALSE(got);
    EXPECT_EQ(scanner.ScanNextRecord(entry, &got, 0), kDataFileStatusReadError);
    EXPECT_EQ(scanner.ScanNextRecord(entry, &got, 9), 9);
}

// Field values pass through the engine's translation tables: each test starts from identity tables.
class FieldValues : public LumenfieldFixture<::testing::Test> {};

TEST_F(FieldValues, ExtractFieldBytes)
{
    struct Case {
        const char* why;
        std::string field;
        bool qualifierOn;
        std::string qualifier;
        bool vtOn;
        std::string vt;
        std::string want;
    };
    const Case kCases[] = {
        {"the eight bytes between the qualifiers", "\"Oak, Elm\"", true, "\"", false, "", "Oak, Elm"},
        {"doubled qualifiers become one", "\"He said \"\"hi\"\"\"", true, "\"", false, "", "He said \"hi\""},
        {"a lone qualifier inside is dropped", "ab\"c", true, "\"", false, "", "abc"},
        {"qualifier off keeps every byte", "\"a\"", false, "\"", false, "", "\"a\""},
        {"a two-byte qualifier is not removed", "''a''", true, "''", false, "", "''a''"},
        {"vertical tab to CR for \\n", "a\vb", false, "", true, "\\n", "a\rb"},
        {"vertical tab to LF for \\r", "a\vb", false, "", true, "\\r", "a\nb"},
        {"vertical tab kept for any other text", "a\vb", false, "", true, "x", "a\vb"},
        {"vertical translation off", "a\vb", false, "", false, "\\n", "a\vb"},
        {"empty field", "", true, "\"", false, "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string out(c.field.size() + 1, '#');
        const std::string q = PString(c.qualifier);
        const std::string vt = PString(c.vt);
        const int32_t length =
            ExtractFieldBytes(reinterpret_cast<uint8_t*>(out.data()), reinterpret_cast<const uint8_t*>(c.field.data()),
                              c.qualifierOn, U(q), c.vtOn, U(vt), static_cast<int32_t>(c.field.size()));
        EXPECT_EQ(out.substr(0, static_cast<size_t>(length)), c.want);
    }
    // The import table applies last and may drop bytes.
    TranslationTable& table = GetTranslationTableState().importTable;
    table.keep[uint8_t{'a'}] = 0;
    table.map[uint8_t{'b'}] = 'B';
    Put(table.loadedName, "t");
    const std::string field = "\"abab\"";
    std::string out(field.size(), '#');
    const std::string q = PString("\"");
    const int32_t length = ExtractFieldBytes(reinterpret_cast<uint8_t*>(out.data()),
                                             reinterpret_cast<const uint8_t*>(field.data()), true, U(q), false,
                                             nullptr, static_cast<int32_t>(field.size()));
    EXPECT_EQ(out.substr(0, static_cast<size_t>(length)), "BB");
}

TEST_F(FieldValues, LocateFieldChecksTheRecord)
{
    const int32_t lengths[] = {3, 0, 5};
    struct Case {
        const char* why;
        int32_t field;
        int32_t recordLength;
        int32_t delimiter;
        bool ok;
        int32_t start;
        int32_t length;
    };
    const Case kCases[] = {
        {"first field", 0, 12, 1, true, 0, 3},
        {"after an empty field", 2, 12, 1, true, 5, 5},
        {"two-byte delimiter", 2, 14, 2, true, 7, 5},
        {"past the field count", 3, 12, 1, false, 0, 0},
        {"negative field", -1, 12, 1, false, 0, 0},
        {"lengths longer than the record (damaged index)", 2, 9, 1, false, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        int32_t start = -1;
        int32_t length = -1;
        EXPECT_EQ(LocateField(lengths, 3, c.delimiter, c.recordLength, c.field, &start, &length), c.ok);
        if (c.ok) {
            EXPECT_EQ(start, c.start);
            EXPECT_EQ(length, c.length);
        }
    }
    const int32_t negative[] = {-4, 2};
    int32_t start = 0;
    int32_t length = 0;
    EXPECT_FALSE(LocateField(negative, 2, 1, 10, 1, &start, &length));
}

class DataFileReaderTest : public DataFileTest {
protected:
    std::string Data(const std::string& bytes)
    {
        return WriteFileIn(TempFolder(), "data" + std::to_string(fCount++) + ".txt", bytes);
    }
    int fCount = 0;
};

TEST_F(DataFileReaderTest, LayoutAnalysis)
{
    struct Case {
        const char* why;
        std::string data;
        FileType fileType;
        std::optional<RecordDelimiter> wantRecord;
        std::optional<FileType> wantField;
        int32_t wantFields;
    };
    const Case kCases[] = {
        {"CR LF and comma, CR LF not counted as CR", "a,b,c\r\nd,e,f\r\n", FileType::kTab, RecordDelimiter::kCRLF, FileType::kComma, 3},
        {"a quoted tab is no delimiter", "\"a\tb\"\tc\nd\te\n", FileType::kComma, RecordDelimiter::kLF, FileType::kTab, 2},
        {"most fields per record wins", "a;b\rc;d;e;f\rg\r", FileType::kTab, RecordDelimiter::kCR, FileType::kSemicolon, 4},
        {"no record delimiter: total count plus one", "a^b^c", FileType::kTab, std::nullopt, FileType::kCaret, 3},
        {"the definition's own delimiter is tried first", "a,b;c\n", FileType::kSemicolon, RecordDelimiter::kLF,
         FileType::kSemicolon, 2},
        {"then tab before comma before semicolon", "a;b,c\n", FileType::kTab, RecordDelimiter::kLF, FileType::kComma, 2},
        {"most records wins; a tie goes to the earlier delimiter", "a\rb\nc\rd\n", FileType::kTab, RecordDelimiter::kCR, std::nullopt, 1},
        {"empty file", "", FileType::kComma, std::nullopt, std::nullopt, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DataFileLayout layout;
        ASSERT_EQ(AnalyseDataFileLayout(Data(c.data).c_str(), &layout, 0), 0);
        EXPECT_EQ(layout.recordDelimiter, c.wantRecord);
        std::optional<FileType> field = FileTypeFromNumber(-9);
        int32_t fields = -9;
        ChooseFieldDelimiter(layout, c.fileType, nullptr, &field, &fields);
        EXPECT_EQ(field, c.wantField);
        EXPECT_EQ(fields, c.wantFields);
    }
    // A custom delimiter that is one of the five is found as itself.
    DataFileLayout layout;
    ASSERT_EQ(AnalyseDataFileLayout(Data("a|b\nc^d^e\n").c_str(), &layout, 0), 0);
    std::optional<FileType> field;
    int32_t fields = -9;
    const std::string caret = PString("^");
    ChooseFieldDelimiter(layout, FileType::kCustom, U(caret), &field, &fields);
    EXPECT_EQ(field, FileType::kCustom);
    EXPECT_EQ(fields, 3);
    EXPECT_EQ(AnalyseDataFileLayout((TempFolder() / "missing").c_str(), &layout, 0), kFileLayerOpenError);
    EXPECT_EQ(AnalyseDataFileLayout("whatever", &layout, 7), 7);
}

TEST_F(DataFileReaderTest, PrepareScannerFromDefinition)
{
    AddField(1, "Id");
    AddField(2, "Name");
    Put(fDefinition->keyField, "name");  // found ignoring case
    ScannerSetup setup;
    DataKind kind = DataKindFromNumber(-1);
    uint8_t qualifier[65] = {};

    // No detection asked: the definition's settings as they are.
    fDefinition->textQualifierOn = 1;
    Put(fDefinition->textQualifier, "\"");
    ASSERT_EQ(PrepareRecordScanner(fDefinition.get(), "/no/such/file", &setup, &kind, qualifier, 0), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(setup.recordDelimiter + 1), setup.recordDelimiter[0]), "\r\n");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(setup.fieldDelimiter + 1), setup.fieldDelimiter[0]), ",");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(qualifier + 1), qualifier[0]), "\"");
    EXPECT_EQ(setup.keyField, 1);
    EXPECT_EQ(kind, DataKind::k8Bit);

    // Detections: record delimiter, UTF-8 with its mark, a single-quote qualifier.
    fDefinition->osType = RecordDelimiter::kDetect;
    fDefinition->dataType = DataType::kDetect;
    fDefinition->autoDetectTextQualifier = 1;
    const std::string path = Data("\xEF\xBB\xBF" "1,'Z\xC3\xBCrich'\n2,'Bern'\n");
    ASSERT_EQ(PrepareRecordScanner(fDefinition.get(), path.c_str(), &setup, &kind, qualifier, 0), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(setup.recordDelimiter + 1), setup.recordDelimiter[0]), "\n");
    EXPECT_EQ(kind, DataKind::kUTF8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(qualifier + 1), qualifier[0]), "'");
    DataFileByteSource source;
    ASSERT_EQ(source.Open(path.c_str(), 0), 0);
    RecordScanner scanner(setup, source);
    RecordEntry entry;
    bool got = false;
    ASSERT_EQ(scanner.ScanNextRecord(entry, &got, 0), 0);
    ASSERT_TRUE(got);
    EXPECT_EQ(entry.offset, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(entry.key + 1), entry.key[0]), "Z\xC3\xBCrich");

    // 8-bit data detected as such; no record delimiter at all falls back to CR.
    ASSERT_EQ(PrepareRecordScanner(fDefinition.get(), Data("a,\xE9").c_str(), &setup, &kind, qualifier, 0), 0);
    EXPECT_EQ(kind, DataKind::k8Bit);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(setup.recordDelimiter + 1), setup.recordDelimiter[0]), "\r");
    EXPECT_EQ(qualifier[0], 0);

    // Failures.
    EXPECT_EQ(PrepareRecordScanner(fDefinition.get(), "/no/such/file", &setup, &kind, qualifier, 0),
              kFileLayerOpenError);
    fDefinition->fileType = FileType::kCustom;
    EXPECT_EQ(PrepareRecordScanner(fDefinition.get(), path.c_str(), &setup, &kind, qualifier, 0),
              kDataFileStatusNoCustomDelimiter);
    EXPECT_EQ(PrepareRecordScanner(fDefinition.get(), path.c_str(), &setup, &kind, qualifier, 3), 3);
}

// Text of plain records "kN,vN,wN" (CR LF) of at least `bytes` bytes, and a short last record without a line end.
std::string PlainRecords(size_t bytes)
{
    std::string text;
    for (int n = 0; text.size() < bytes; ++n) text += "k" + std::to_string(n) + ",v" + std::to_string(n % 97) + ",w\r\n";
    return text + "last";
}

TEST_F(DataFileReaderTest, AFileScansAsItsBytesDoWhetherMappedOrRead)
{
    // Lengths around the windows the scanner reads in place and the rest it copies, and a file too small to have
    // a whole window: the records found from the file are those found from the same bytes read through a buffer.
    const ScannerSetup setup = MakeSetup(",", "\"", "\r\n", 0);
    const size_t window = static_cast<size_t>(kScannerReadBufferSize);
    for (size_t length : {size_t{1}, size_t{4095}, window - 1, window + 16, window + 17, 3 * window + 5000}) {
        SCOPED_TRACE(length);
        std::string text = PlainRecords(length);
        text.resize(length);
        const std::string path = Data(text);
        DataFileByteSource source;
        ASSERT_EQ(source.Open(path.c_str(), 0), 0);
        int16_t status = -1;
        const std::string fromFile = ScanSource(setup, source, &status, BestByteClassifier(), nullptr, ScanBy::kBatch);
        EXPECT_EQ(status, 0);
        int64_t mapped = 0;
        EXPECT_NE(source.BytesInPlace(&mapped), nullptr);
        EXPECT_EQ(mapped, static_cast<int64_t>(length));
        EXPECT_EQ(fromFile, ScanAll(setup, text, nullptr, ByteClassifier::kPlain, nullptr, ScanBy::kRecord, Bytes::kRead));
    }

    // An empty file has nothing to map and is read: one empty record.
    DataFileByteSource empty;
    ASSERT_EQ(empty.Open(Data("").c_str(), 0), 0);
    int64_t count = -1;
    EXPECT_EQ(empty.BytesInPlace(&count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ScanSource(setup, empty), "0+0[]0/0");

    // More files open at once than mappings are guarded: the files beyond them are read, and scan alike.
    const std::string text = PlainRecords(2 * window);
    const std::string path = Data(text);
    const std::string expected = ScanAll(setup, text, nullptr, ByteClassifier::kPlain, nullptr, ScanBy::kRecord, Bytes::kRead);
    std::vector<std::unique_ptr<DataFileByteSource>> sources;
    int read = 0;
    for (int i = 0; i < kGuardedMappingsMost + 16; ++i) {
        sources.push_back(std::make_unique<DataFileByteSource>());
        ASSERT_EQ(sources.back()->Open(path.c_str(), 0), 0);
        int64_t n = 0;
        if (!sources.back()->BytesInPlace(&n)) ++read;
    }
    EXPECT_GT(read, 0);
    for (auto& source : sources) EXPECT_EQ(ScanSource(setup, *source, nullptr, BestByteClassifier(), nullptr, ScanBy::kBatch), expected);
}

TEST_F(DataFileReaderTest, AFileCutShortWhileScannedEndsTheScanWithTheReadError)
{
    // An editor that rewrites the data file in place empties it first: the pages mapped past its new end read as
    // zeros instead of ending the process, and the scan answers the read error, however far it had come.
    const ScannerSetup setup = MakeSetup(",", "", "\r\n", 0);
    const std::string text = PlainRecords(8 * static_cast<size_t>(kScannerReadBufferSize));
    struct Case {
        const char* why;
        int batchesBefore;  // batches scanned before the file is cut
        size_t cutTo;
    };
    const Case kCases[] = {
        {"emptied before the scan", 0, 0},
        {"emptied during the scan", 20, 0},
        {"cut in the middle of a window", 20, static_cast<size_t>(3 * kScannerReadBufferSize + 100)},
        {"cut inside the last bytes", 20, text.size() - 50},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        for (ByteClassifier classifier : {ByteClassifier::kPlain, BestByteClassifier()}) {
            SCOPED_TRACE(ByteClassifierName(classifier));
            const std::string path = Data(text);
            DataFileByteSource source;
            ASSERT_EQ(source.Open(path.c_str(), 0), 0);
            RecordScanner scanner(setup, source, classifier);
            RecordBatch batch;
            int16_t status = 0;
            int records = 0;
            for (int b = 0; b < c.batchesBefore && status == 0; ++b) {
                status = scanner.ScanRecords(batch, 0);
                records += batch.Count();
            }
            ASSERT_EQ(status, 0);
            fs::resize_file(path, c.cutTo);
            do {
                status = scanner.ScanRecords(batch, 0);
                records += batch.Count();
            } while (status == 0 && batch.Count() > 0);
            EXPECT_EQ(status, kDataFileStatusReadError);
            EXPECT_FALSE(source.BytesInPlaceIntact(static_cast<int64_t>(text.size())));
            EXPECT_LT(records, 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')));
        }
    }

    // A file that is not cut scans whole and stays intact.
    DataFileByteSource whole;
    ASSERT_EQ(whole.Open(Data(text).c_str(), 0), 0);
    int16_t status = -1;
    ScanSource(setup, whole, &status, BestByteClassifier(), nullptr, ScanBy::kBatch);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(whole.BytesInPlaceIntact(static_cast<int64_t>(text.size())));
}

TEST_F(DataFileReaderTest, AMappingOfACutFileReadsZerosAndOthersStillFault)
{
    const std::string path = Data(std::string(5 * 4096, 'a'));
    const int descriptor = open(path.c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    {
        GuardedFileMapping mapping;
        ASSERT_TRUE(mapping.Map(descriptor, 5 * 4096));
        EXPECT_EQ(mapping.Bytes()[4 * 4096], 'a');
        fs::resize_file(path, 4096 + 10);
        const volatile uint8_t* bytes = mapping.Bytes();
        EXPECT_EQ(bytes[4096 + 9], 'a');  // still inside the file
        EXPECT_EQ(bytes[3 * 4096 + 7], 0);
        EXPECT_FALSE(mapping.Intact());
        EXPECT_EQ(bytes[2 * 4096], 0);
        EXPECT_EQ(bytes[4096], 'a');
    }
    // A mapping that is not guarded faults as it always did.
    fs::resize_file(path, 5 * 4096);
    EXPECT_DEATH(
        {
            void* raw = mmap(nullptr, 5 * 4096, PROT_READ, MAP_PRIVATE, descriptor, 0);
            fs::resize_file(path, 10);
            std::printf("%d\n", static_cast<const volatile uint8_t*>(raw)[3 * 4096]);
        },
        "");
    close(descriptor);
}

// A UTF-16 data file is read as its UTF-8 text by every reader of the data file, whatever the definition
// declares. The UTF-16 bytes are written by hand from the code points (ü U+00FC, € U+20AC, the surrogate pair
// D83D DE00 for U+1F600); the UTF-8 is the standard's encoding of the same code points.
TEST_F(DataFileReaderTest, AUTF16FileIsReadAsItsUTF8Text)
{
    struct Case {
        const char* why;
        std::string bytes;
        bool utf16;
        std::string utf8;
    };
    const Case kCases[] = {
        {"little-endian with its mark", std::string("\xFF\xFE" "1\0,\0Z\0\xFC\0\n\0", 12), true, "1,Z\xC3\xBC\n"},
        {"big-endian with its mark", std::string("\xFE\xFF\0" "1\0,\x20\xAC\0\n", 10), true, "1,\xE2\x82\xAC\n"},
        {"little-endian without a mark, found by its line ends",
         std::string("a\0,\0b\0\r\0\n\0c\0,\0d\0\r\0\n\0", 20), true, "a,b\r\nc,d\r\n"},
        {"a surrogate pair and an unpaired half", std::string("\xFF\xFE=\0\x3D\xD8\x00\xDE\x3D\xD8\n\0", 12), true,
         "=\xF0\x9F\x98\x80\xEF\xBF\xBD\n"},
        {"UTF-8 is not UTF-16", "1,Z\xC3\xBC\n", false, "1,Z\xC3\xBC\n"},
        {"8-bit text is not UTF-16", "1,Z\xFC\n", false, "1,Z\xFC\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = Data(c.bytes);
        EXPECT_EQ(IsUTF16DataFile(path.c_str()), c.utf16);
        std::string text = "left over";
        EXPECT_EQ(ReadUTF16DataFileAsUTF8(path.c_str(), &text), c.utf16 ? 0 : kDataFileStatusReadError);
        if (c.utf16) {
            EXPECT_EQ(text, c.utf8);
        }

        // The byte source gives the same text, in pieces of any size.
        DataFileByteSource source;
        ASSERT_EQ(source.Open(path.c_str(), 0), 0);
        EXPECT_EQ(source.IsTranscoded(), c.utf16);
        EXPECT_EQ(source.Length(), static_cast<int32_t>(c.utf8.size()));
        std::string read;
        for (;;) {
            uint8_t piece[3];
            int32_t count = sizeof piece;
            ASSERT_EQ(source.Read(piece, &count), 0);
            if (count == 0) break;
            read.append(reinterpret_cast<const char*>(piece), static_cast<size_t>(count));
        }
        EXPECT_EQ(read, c.utf8);

        // Its records are UTF-8 even when the definition declares 8-bit text.
        fDefinition->dataType = DataType::k8Bit;
        fDefinition->osType = RecordDelimiter::kDetect;
        ScannerSetup setup;
        DataKind kind = DataKindFromNumber(-1);
        ASSERT_EQ(PrepareRecordScanner(fDefinition.get(), path.c_str(), &setup, &kind, nullptr, 0), 0);
        EXPECT_EQ(kind, c.utf16 ? DataKind::kUTF8 : DataKind::k8Bit);
    }
    std::string text;
    EXPECT_EQ(ReadUTF16DataFileAsUTF8((TempFolder() / "missing").c_str(), &text), kFileLayerOpenError);
    EXPECT_FALSE(IsUTF16DataFile((TempFolder() / "missing").c_str()));
}

// Lines of filler ("abcd,efgh" and the line end) up to exactly `at` bytes, the last one cut short with 'z'.
std::string FillTo(size_t at, const std::string& lineEnd = "\n")
{
    std::string text;
    const std::string line = "abcd,efgh" + lineEnd;
    while (text.size() + line.size() <= at) text += line;
    text.append(at - text.size(), 'z');
    return text;
}

// The detections read the file in pieces; what lies past the first piece, or across a piece boundary, must
// count as it does in the whole text. Expected values by hand from the detection rules; each is also checked
// against the encoding sniffer, the qualifier search and the layout analysis run over the whole text at once.
TEST_F(DataFileReaderTest, DetectionsSeeTheWholeFileInPieces)
{
    const size_t piece = kDetectionPieceSize;
    ASSERT_GT(piece, 1000u);
    struct Case {
        const char* why;
        std::string data;
        DataKind wantKind;
        std::string wantQualifier;
        std::string wantRecordDelimiter;
    };
    const Case kCases[] = {
        {"a UTF-8 character only in the second piece", FillTo(piece + 500) + "x,Z\xC3\xBCrich\n", DataKind::kUTF8, "",
         "\n"},
        {"a byte that is not UTF-8 only in the second piece", "\xC3\xBC," + FillTo(piece + 10) + "\xE9\n",
         DataKind::k8Bit, "", "\n"},
        {"a three-byte character cut by the piece's end", FillTo(piece - 1) + "\xE2\x82\xAC\n", DataKind::kUTF8, "",
         "\n"},
        {"a two-byte character cut by the piece's end", FillTo(piece - 1) + "\xC3\xBC\n", DataKind::kUTF8, "", "\n"},
        {"a cut character whose next byte is not a continuation", FillTo(piece - 1) + "\xE2\x82" "A\n",
         DataKind::k8Bit, "", "\n"},
        // Inside the text EF BB BF is an ordinary character (U+FEFF), here at the start of the second piece.
        {"a mark character inside the text is a character", FillTo(piece) + "\xEF\xBB\xBFx\n", DataKind::kUTF8, "",
         "\n"},
        {"a mark character does not hide a later bad byte", FillTo(piece) + "\xEF\xBB\xBF\xE9\n", DataKind::k8Bit, "",
         "\n"},
        {"a mark at the start makes the file UTF-8 whatever follows", "\xEF\xBB\xBF" + FillTo(piece + 7) + "\xE9\n",
         DataKind::kUTF8, "", "\n"},
        {"single quotes only past the first piece", FillTo(piece + 3) + "\n1,'x'\n2,'y'\n", DataKind::k8Bit, "'",
         "\n"},
        {"double quotes close in the first piece, single quotes twice past it",
         "\"d\",e\n" + FillTo(piece + 20) + "\n'a','b'\n", DataKind::k8Bit, "'", "\n"},
        // The quote at the piece's last byte is followed by 'x' in the next piece: it closes nothing.
        {"a quote at the piece's end followed by a letter", FillTo(piece - 4) + "\n'a'x\n", DataKind::k8Bit, "", "\n"},
        // The quote at the piece's last byte is followed by a comma in the next piece: it closes the field.
        {"a quote at the piece's end followed by a delimiter", FillTo(piece - 4) + "\n'a',x\n", DataKind::k8Bit, "'",
         "\n"},
        {"CR LF cut by the piece's end", FillTo(piece - 1, "\r\n") + "\r\n" + FillTo(40, "\r\n"), DataKind::k8Bit, "",
         "\r\n"},
    };
    fDefinition->osType = RecordDelimiter::kDetect;
    fDefinition->dataType = DataType::kDetect;
    fDefinition->textQualifierOn = 1;
    fDefinition->autoDetectTextQualifier = 1;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ASSERT_GT(c.data.size(), piece);
        ScannerSetup setup;
        DataKind kind = DataKindFromNumber(-1);
        uint8_t qualifier[65] = {};
        ASSERT_EQ(PrepareRecordScanner(fDefinition.get(), Data(c.data).c_str(), &setup, &kind, qualifier, 0), 0);
        EXPECT_EQ(kind, c.wantKind);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(qualifier + 1), qualifier[0]), c.wantQualifier);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(setup.recordDelimiter + 1), setup.recordDelimiter[0]),
                  c.wantRecordDelimiter);

        // The same answers from the whole text at once.
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.data.data());
        const auto length = static_cast<int32_t>(c.data.size());
        const TextEncodingKind whole = DetectTextEncoding(nullptr, bytes, length);
        EXPECT_EQ(whole == kTextEncodingUTF8 || whole == kTextEncodingUTF8WithBOM, kind == DataKind::kUTF8);
        EXPECT_EQ(DetectTextQualifier(bytes, length, ','), c.wantQualifier.empty() ? 0 : c.wantQualifier[0]);
    }
}

TEST_F(DataFileReaderTest, VerificationAsksAboutEachDifference)
{
    AddField(1, "A");
    AddField(4, "D");
    fDefinition->osType = RecordDelimiter::kCR;
    const std::string path = Data("a,b\r\nc,d\r\n");  // CR LF, comma, two fields

    // The preference is off: no test at all.
    bool proceed = false;
    AcquireResult result = static_cast<AcquireResult>(-9);  // an answer none gives
    ASSERT_EQ(VerifyDefinitionAgainstDataFile(fDefinition.get(), path.c_str(), true, &proceed, &result, nullptr, 0), 0);
    EXPECT_TRUE(proceed);
    EXPECT_EQ(result, AcquireResult::kReady);

    GetMergePrefs().verifyDefinitionAgainstData = 1;
    // Going on past both questions.
    uint8_t log[256] = {};
    UI().ExpectAlert("records end with CR, but the data file's records end with CR LF", 1);
    UI().ExpectAlert("uses field 4, but the data file has only 2 fields", 1);
    ASSERT_EQ(VerifyDefinitionAgainstDataFile(fDefinition.get(), path.c_str(), true, &proceed, &result, log, 0), 0);
    UI().ExpectAllAnswered();
    EXPECT_TRUE(proceed);
    EXPECT_EQ(result, AcquireResult::kWentOn);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(log + 1), log[0]),
              "The record delimiter differs from the data file's. "
              "The data file has fewer fields than the definition uses. ");

    // Declining once: no further question, kDeclined, every note still written.
    log[0] = 0;
    fDefinition->fileType = FileType::kTab;
    UI().ExpectAlert("records end with CR", 2);
    ASSERT_EQ(VerifyDefinitionAgainstDataFile(fDefinition.get(), path.c_str(), true, &proceed, &result, log, 0), 0);
    UI().ExpectAllAnswered();
    EXPECT_FALSE(proceed);
    EXPECT_EQ(result, AcquireResult::kDeclined);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(log + 1), log[0]),
              "The record delimiter differs from the data file's. The field delimiter differs from the data file's. "
              "The data file has fewer fields than the definition uses. ");

    // Asking not allowed: kWentOn without a question. A matching definition: kReady.
    ASSERT_EQ(VerifyDefinitionAgainstDataFile(fDefinition.get(), path.c_str(), false, &proceed, &result, nullptr, 0), 0);
    EXPECT_EQ(result, AcquireResult::kWentOn);
    EXPECT_TRUE(proceed);
    fDefinition->osType = RecordDelimiter::kCRLF;
    fDefinition->fileType = FileType::kComma;
    fDefinition->fieldNames[1].fieldNumber = 2;
    ASSERT_EQ(VerifyDefinitionAgainstDataFile(fDefinition.get(), path.c_str(), true, &proceed, &result, nullptr, 0), 0);
    EXPECT_EQ(result, AcquireResult::kReady);
    // A data file of more than 1500 fields.
    UI().ExpectAlert("at most 1500 fields, but the data file has 1501", 1);
    ASSERT_EQ(VerifyDefinitionAgainstDataFile(fDefinition.get(), Data(std::string(1500, ',') + "\r\n").c_str(), true,
                                              &proceed, &result, nullptr, 0),
              0);
    UI().ExpectAllAnswered();
    EXPECT_EQ(result, AcquireResult::kWentOn);
}

}  // namespace

}  // namespace DataFileReaderTestFile
