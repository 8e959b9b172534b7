// The stored form of a symbol's options: version 4 written and read back, older versions, and entries that are
// not records.
#include "matrixcodes/StoredSymbolParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "matrixcodes/SymbolParamsCodec.h"
#include "matrixcodes/tests/SymbolTestParams.h"

namespace StoredSymbolParamsTestFile {

namespace {

using Bytes = std::vector<uint8_t>;

// An entry of an older version: the version, then the fields without the line-end mode.
Bytes OlderEntry(int32_t version, const SymbolParamsRecord& record)
{
    // The buffer must have room for every field, because the line-end mode is written too and only
    // dropped afterwards.
    Bytes fields(kSymbolParamsFieldBytes);
    WriteSymbolParamsFields(record, fields.data(), FieldByteOrder::kBigEndian);
    Bytes entry(fields.size(), 0);  // four bytes of version, the fields less the last four
    // The version is a big-endian four-byte number, so a small value belongs in the fourth byte
    // and the other three stay zero.
    entry[3] = static_cast<uint8_t>(version);
    // This works only while the line-end mode is the last field written. A field added behind it
    // would be cut off in its place.
    std::copy(fields.begin(), fields.end() - 4, entry.begin() + 4);
    return entry;
}

TEST(StoredSymbolParams, VersionFourRoundTrip)
{
    SymbolParamsRecord record = TestSymbolParams(kSymbologyDataMatrix, "caf\xc3\xa9");
    record.lineEndMode = 2;
    record.dmSize = 25;
    const Bytes stored = EncodeStoredSymbolParams(record);
    ASSERT_EQ(stored.size(), 10332u);
    // Both numbers take four bytes with the highest first, so the 4 and the 1 are in the last byte
    // of each group.
    EXPECT_EQ((Bytes(stored.begin(), stored.begin() + 8)), (Bytes{0, 0, 0, 4, 0, 0, 0, 1})) << "version, symbology";
    EXPECT_EQ(stored[10331], 2) << "the line-end mode last";

    SymbolParamsRecord read;
    int32_t version = 0;
    ASSERT_TRUE(DecodeStoredSymbolParams(stored.data(), stored.size(), &read, &version));
    EXPECT_EQ(version, 4);
    // This compares the whole record, including what lies behind the end of each text, so the
    // decoder has to fill every byte.
    EXPECT_EQ(std::memcmp(&read, &record, sizeof read), 0);
}

TEST(StoredSymbolParams, OlderAndNewerVersions)
{
    SymbolParamsRecord record = TestSymbolParams(kSymbologyQRCode, "M\xfc" "ller");  // Windows-1252 u umlaut
    // The value is not zero on purpose: the older entries lose it and must read back as 0, while
    // the newer entry below must still give 3.
    record.lineEndMode = 3;
    struct Case { const char* why; int32_t version; std::string data; };
    const Case kCases[] = {
        {"version 3: the data as it is, no line-end mode", 3, "M\xfc" "ller"},
        {"version 2: the data converted from the code page", 2, "M\xc3\xbcller"},
        {"version 1 as version 2", 1, "M\xc3\xbcller"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Bytes entry = OlderEntry(c.version, record);
        ASSERT_EQ(entry.size(), 10328u);
        SymbolParamsRecord read;
        int32_t version = 0;
        ASSERT_TRUE(DecodeStoredSymbolParams(entry.data(), entry.size(), &read, &version));
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(SymbolTextField(read.data), c.data);
        EXPECT_EQ(read.lineEndMode, 0);
        EXPECT_EQ(read.alignment, 4u);
    }
    Bytes newer = EncodeStoredSymbolParams(record);
    // Only the number changes and the layout stays that of version 4. The decoder must report the
    // 7 it found, not the 4 it reads it as.
    newer[3] = 7;
    int32_t version = 0;
    SymbolParamsRecord read;
    ASSERT_TRUE(DecodeStoredSymbolParams(newer.data(), newer.size(), &read, &version)) << "above 4 reads as 4";
    EXPECT_EQ(version, 7);
    EXPECT_EQ(read.lineEndMode, 3);
}

TEST(StoredSymbolParams, ConversionKeepsWholeCharacters)
{
    // 4,095 bytes of "e acute" in the code page become 8,190 bytes of UTF-8: cut to 4,094, never inside a letter.
    SymbolParamsRecord record = TestSymbolParams(kSymbologyQRCode, std::string(4095, '\xe9'));
    const Bytes entry = OlderEntry(2, record);
    SymbolParamsRecord read;
    // The version output is optional, and a null pointer there does not make the call fail.
    ASSERT_TRUE(DecodeStoredSymbolParams(entry.data(), entry.size(), &read, nullptr));
    const std::string_view data = SymbolTextField(read.data);
    // 4,094 bytes are 2,047 letters of two bytes. One byte more would be a lone 0xC3, the first
    // half of the next letter.
    EXPECT_EQ(data.size(), 4094u);
    EXPECT_EQ(data.substr(0, 4), "\xc3\xa9\xc3\xa9");
    EXPECT_EQ(data.substr(data.size() - 2), "\xc3\xa9");
}

TEST(StoredSymbolParams, EntriesThatAreNotRecords)
{
    const Bytes whole = EncodeStoredSymbolParams(TestSymbolParams(kSymbologyPDF417, "x"));
    struct Case { const char* why; Bytes bytes; };
    Bytes version0 = whole;
    version0[3] = 0;
    Bytes negative = whole;
    // The first byte holds the sign bit of the big-endian number, so the version becomes
    // 0x80000004, which is negative. The length is still that of a whole entry, so only the
    // version can cause the refusal.
    negative[0] = 0x80;
    const Case kCases[] = {
        {"version 4 one byte short", Bytes(whole.begin(), whole.end() - 1)},
        {"version 3 one byte short", Bytes(10327, 0)},
        {"version 0", version0},
        {"a negative version", negative},
        {"no version", Bytes{0, 0, 4}},
        {"nothing", Bytes{}},
    };
    // Each case is copied, because the next step may change its bytes.
    for (Case c : kCases) {
        SCOPED_TRACE(c.why);
        // The entry one byte short of version 3 was built from zeros, and its length of 10,327 is
        // unique in the table. Without this step it would be refused for version 0 and the length
        // check would go untested.
        if (c.bytes.size() == 10327) c.bytes[3] = 3;
        SymbolParamsRecord read = TestSymbolParams(kSymbologyQRCode, "untouched");
        // The odd start value and the text "untouched" show that a refused entry leaves both
        // outputs as they were.
        int32_t version = -99;
        EXPECT_FALSE(DecodeStoredSymbolParams(c.bytes.data(), c.bytes.size(), &read, &version));
        EXPECT_EQ(SymbolTextField(read.data), "untouched");
        EXPECT_EQ(version, -99);
    }
    // The length is right for version 4, so the null data pointer itself must be refused before a
    // byte is read.
    EXPECT_FALSE(DecodeStoredSymbolParams(nullptr, 10332, nullptr, nullptr));
}

}  // namespace

}  // namespace StoredSymbolParamsTestFile
