// The fields of SymbolParamsRecord as bytes in both byte orders.
#include "matrixcodes/SymbolParamsCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace SymbolParamsCodecTestFile {

namespace {

// Checks the conversion of a symbol record to and from its byte form: a round trip in both byte
// orders, the place of chosen fields, and the ending of unterminated text. The first two tests
// share DistinctRecord, which starts from the defaults and then overwrites fields with
// recognisable values, among them a negative number, a two-byte character and non-zero padding.
// The third test skips the writer and feeds the reader raw bytes.
SymbolParamsRecord DistinctRecord()
{
    SymbolParamsRecord r;
    SetDefaultSymbolParams(r);
    r.symbology = 2;
    r.sizeMode = 6;
    r.symbolWidth = 0x00640000;
    r.symbolHeight = 0x00500000;
    r.pointSize = -0x00010000;
    SetSymbolTextField(r.data, "data \xc3\xa9");
    r.qrFormat = 1;
    r.qrCorrection = 3;
    r.qrVersion = 40;
    r.qrMicroVersion = 4;
    SetSymbolTextField(r.qrExtraParams, "/Q");
    r.qrEncoding = 2;
    r.dmEncoding = 5;
    r.dmColumns = 11;
    r.dmRows = 12;
    SetSymbolTextField(r.dmExtraParams, "/D");
    r.dmSize = 30;
    SetSymbolTextField(r.pdfExtraParams, "/P");
    r.pdfEncoding = 1;
    r.pdfCorrection = 8;
    r.pdfTruncated = 1;
    r.pdfRows = 90;
    r.pdfColumns = 30;
    r.tildeProcessing = 1;
    r.padding[0] = r.padding[1] = 0xAA;
    r.alignment = 9;
    r.lineEndMode = 3;
    return r;
}

TEST(SymbolParamsCodec, BothByteOrdersRoundTrip)
{
    const SymbolParamsRecord record = DistinctRecord();
    for (const FieldByteOrder order : {FieldByteOrder::kLittleEndian, FieldByteOrder::kBigEndian}) {
        // The non-zero fill makes a byte the writer skips visible; the padding at 10318 and 10319
        // must turn from 0xEE to 0.
        std::vector<uint8_t> bytes(kSymbolParamsFieldBytes, 0xEE);
        WriteSymbolParamsFields(record, bytes.data(), order);
        SymbolParamsRecord read;
        // A reader that leaves a field untouched keeps 0x55 there, and the comparison fails.
        std::memset(&read, 0x55, sizeof read);
        ReadSymbolParamsFields(bytes.data(), read, order);
        SymbolParamsRecord want = record;
        want.padding[0] = want.padding[1] = 0;  // written and read as zero
        EXPECT_EQ(std::memcmp(&read, &want, sizeof read), 0);
        EXPECT_EQ(bytes[10318], 0);
        EXPECT_EQ(bytes[10319], 0);
    }
}

TEST(SymbolParamsCodec, OffsetsAndOrder)
{
    // Offsets of the record's table (in-memory form): symbology 0, pointSize 16, data 20, qrFormat 4116,
    // tildeProcessing 10316, alignment 10320, lineEndMode 10324.
    const SymbolParamsRecord record = DistinctRecord();
    std::vector<uint8_t> big(kSymbolParamsFieldBytes);
    std::vector<uint8_t> little(kSymbolParamsFieldBytes);
    WriteSymbolParamsFields(record, big.data(), FieldByteOrder::kBigEndian);
    WriteSymbolParamsFields(record, little.data(), FieldByteOrder::kLittleEndian);
    EXPECT_EQ((std::vector<uint8_t>(big.begin(), big.begin() + 4)), (std::vector<uint8_t>{0, 0, 0, 2}));
    EXPECT_EQ((std::vector<uint8_t>(little.begin(), little.begin() + 4)), (std::vector<uint8_t>{2, 0, 0, 0}));
    // -0x00010000 is 0xFFFF0000 in two's complement, so the bytes come out as FF FF 00 00.
    EXPECT_EQ((std::vector<uint8_t>(big.begin() + 16, big.begin() + 20)), (std::vector<uint8_t>{0xFF, 0xFF, 0, 0}));
    // Text is not turned round by the byte order: five ASCII bytes and the two of the accented
    // letter fill 20 to 26.
    EXPECT_EQ(std::string(big.begin() + 20, big.begin() + 27), "data \xc3\xa9");
    EXPECT_EQ(big[4116 + 3], 1);
    EXPECT_EQ((std::vector<uint8_t>(big.begin() + 10316, big.begin() + 10318)), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(big[10320 + 3], 9);
    EXPECT_EQ(big[10324 + 3], 3);
    EXPECT_EQ(little[10324], 3);
    // The little-endian bytes are the record's own memory on this (little-endian) machine.
    SymbolParamsRecord zeroPadding = record;
    // The record carries 0xAA in its padding while the writer emits zeros, so only a copy with
    // cleared padding can match.
    zeroPadding.padding[0] = zeroPadding.padding[1] = 0;
    EXPECT_EQ(std::memcmp(little.data(), &zeroPadding, sizeof zeroPadding), 0);
}

TEST(SymbolParamsCodec, TextFieldsWithoutTerminatorAreEnded)
{
    // No input byte is zero, so a text can only end because the reader puts a terminator in the
    // field's last byte.
    std::vector<uint8_t> bytes(kSymbolParamsFieldBytes, 'A');
    SymbolParamsRecord read;
    ReadSymbolParamsFields(bytes.data(), read, FieldByteOrder::kBigEndian);
    EXPECT_EQ(SymbolTextField(read.data).size(), sizeof read.data - 1);
    EXPECT_EQ(SymbolTextField(read.qrExtraParams).size(), sizeof read.qrExtraParams - 1);
    EXPECT_EQ(SymbolTextField(read.dmExtraParams).size(), sizeof read.dmExtraParams - 1);
    EXPECT_EQ(SymbolTextField(read.pdfExtraParams).size(), sizeof read.pdfExtraParams - 1);
    // Four bytes of 'A' (0x41) give the same number in either order.
    EXPECT_EQ(read.symbology, 0x41414141);
}

}  // namespace

}  // namespace SymbolParamsCodecTestFile
