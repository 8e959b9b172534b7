// The report settings come from the stored preferences: bytes written at their offsets in the file are read back
// as the matching setting, and neighbouring settings stay apart.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/foundation/MergePrefs.h"
#include "main/merge/DocumentPasses.h"
#include "main/reports/ReportSettings.h"

namespace ReportSettingsTestFile {

namespace {

// make_unique value-initialises the record, and the tests count on the untouched bytes being zero,
// so that a non-zero setting can come only from the bytes a test wrote.
std::unique_ptr<MergePrefsRecord> Zeroed() { return std::make_unique<MergePrefsRecord>(); }

// Offsets count from the first byte of the record. Nothing checks them against its size, so
// callers must stay inside it.
uint8_t* Bytes(MergePrefsRecord& record) { return reinterpret_cast<uint8_t*>(&record); }

// Stores the low byte first: 0x0203 puts 03 at the offset and 02 in the byte after it. The value
// goes through uint16_t so that a negative number shifts without its sign.
void PutInt16(MergePrefsRecord& record, size_t offset, int16_t value)
{
    Bytes(record)[offset] = static_cast<uint8_t>(static_cast<uint16_t>(value) & 0xFF);
    Bytes(record)[offset + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

// Writes a length byte and then the characters, with no terminator: " + " at 20606 becomes 3,
// followed by three characters from 20607 on. The text may have at most 255 bytes, because the
// length is narrowed to one byte while memcpy copies the full size.
void PutText(MergePrefsRecord& record, size_t offset, const std::string& text)
{
    Bytes(record)[offset] = static_cast<uint8_t>(text.size());
    std::memcpy(Bytes(record) + offset + 1, text.data(), text.size());
}

TEST(ReportSettingsFromStoredBytes, EachInt16IsReadFromItsOffset)
{
    struct Case {
        size_t offset;
        std::function<int16_t(const ReportSettings&)> setting;
    };
    // The casts and ReportFormatNumber turn the typed settings back into plain numbers, so one
    // comparison serves all five rows.
    const Case cases[] = {
        {20476, [](const ReportSettings& s) { return static_cast<int16_t>(s.contentFilter); }},  // kept as stored
        {20552, [](const ReportSettings& s) { return ReportFormatNumber(s.format); }},  // kept as stored
        {20566, [](const ReportSettings& s) { return static_cast<int16_t>(s.sortSetting); }},  // kept as stored
        {20602, [](const ReportSettings& s) { return s.sharedValues; }},
        {20878, [](const ReportSettings& s) { return s.batchKind; }},
    };
    for (const Case& c : cases) {
        auto record = Zeroed();
        // The two bytes differ, so a misplaced read shows: swapped bytes would give 0x0302,
        // reading one byte too early 0x0300, and one byte too late 0x0002.
        PutInt16(*record, c.offset, 0x0203);
        EXPECT_EQ(c.setting(ReadReportSettings(*record)), 0x0203) << c.offset;
    }
}

TEST(ReportSettingsFromStoredBytes, EachSwitchIsReadFromItsByteAndNoOther)
{
    struct Case {
        size_t offset;
        std::function<bool(const ReportSettings&)> setting;
    };
    std::vector<Case> cases = {
        {20470, [](const ReportSettings& s) { return s.mergeData; }},
        {20478, [](const ReportSettings& s) { return s.batchNamingOption; }},
        {20568, [](const ReportSettings& s) { return s.wholeValues; }},
        {20577, [](const ReportSettings& s) { return s.unassignedKeys; }},
        {20579, [](const ReportSettings& s) { return s.listWithoutColumns; }},
        {20580, [](const ReportSettings& s) { return s.upperCase; }},
        {20581, [](const ReportSettings& s) { return s.byteOrderMark; }},
        {20584, [](const ReportSettings& s) { return s.prefixMatchesFieldDataOnly; }},
        {20599, [](const ReportSettings& s) { return s.matchFieldData; }},
        {20600, [](const ReportSettings& s) { return s.includeLockedValues; }},
        {20601, [](const ReportSettings& s) { return s.matchAuxKeys; }},
        {20605, [](const ReportSettings& s) { return s.emptyCellShowsFieldNumber; }},
        {20862, [](const ReportSettings& s) { return s.batchRun; }},
    };
    // The column switches take one byte each from 20554 on, directly after the two-byte format at
    // 20552; column 3, for instance, is at 20557. The lambda must capture the column by value,
    // because it is called after this loop has ended.
    for (int column = 0; column < kReportColumnSwitchCount; ++column)
        cases.push_back({20554 + static_cast<size_t>(column),
                         [column](const ReportSettings& s) { return s.columns[static_cast<size_t>(column)]; }});
    for (const Case& c : cases) {
        // Each case starts from a fresh record, so that a switch set for an earlier case can't
        // hide or cause a failure here.
        auto record = Zeroed();
        Bytes(*record)[c.offset] = 1;
        const ReportSettings settings = ReadReportSettings(*record);
        EXPECT_TRUE(c.setting(settings)) << c.offset;
        for (const Case& other : cases) {
            // Rows are told apart by offset alone, so two rows given the same offset would not be
            // checked against each other.
            if (other.offset == c.offset) continue;
            EXPECT_FALSE(other.setting(settings)) << c.offset << " sets " << other.offset;
        }
        // These two-byte settings have switches as direct neighbours: the first column at 20554
        // follows the format, and wholeValues at 20568 follows the sort setting at 20566. Reading
        // the sort setting one byte late would turn that switch into 0x0100.
        EXPECT_EQ(ReportFormatNumber(settings.format), 0) << c.offset << " reaches the format";
        EXPECT_EQ(static_cast<int16_t>(settings.sortSetting), 0) << c.offset << " reaches the sort order";
    }
}

TEST(ReportSettingsFromStoredBytes, TextsAreReadFromTheirOffsetsAndTheNotesCountIsKeptInRange)
{
    auto record = Zeroed();
    // The texts all differ, so two markers read from each other's place would fail, as would a
    // text marker mixed up with its picture counterpart.
    PutText(*record, 20479, "Batch");
    PutText(*record, 41, "none");
    PutText(*record, 298, "no match");
    PutText(*record, 555, "bad");
    PutText(*record, 1583, "p none");
    PutText(*record, 1840, "p no match");
    PutText(*record, 2097, "p bad");
    PutText(*record, 2354, "p missing");
    PutText(*record, 20606, " + ");
    PutInt16(*record, 3136, 7);
    const ReportSettings settings = ReadReportSettings(*record);
    EXPECT_EQ(settings.batchDocumentName, "Batch");
    EXPECT_EQ(settings.textMarkers.noData, "none");
    EXPECT_EQ(settings.textMarkers.noMatch, "no match");
    EXPECT_EQ(settings.textMarkers.badTag, "bad");
    EXPECT_EQ(settings.pictureMarkers.noData, "p none");
    EXPECT_EQ(settings.pictureMarkers.noMatch, "p no match");
    EXPECT_EQ(settings.pictureMarkers.badTag, "p bad");
    EXPECT_EQ(settings.pictureMarkers.missingPicture, "p missing");
    EXPECT_EQ(settings.joinSeparator, " + ");
    // The stored 7 comes back as 3 and, below, the stored 0 as 1, which pins both ends of the
    // range from 1 to 3.
    EXPECT_EQ(settings.notesCount, 3);
    PutInt16(*record, 3136, 0);
    // The settings read earlier keep their values, so the changed record has to be read again.
    EXPECT_EQ(ReadReportSettings(*record).notesCount, 1);
}

// A length byte larger than its field holds reads only the field's bytes.
TEST(ReportSettingsFromStoredBytes, ALengthPastTheFieldIsCutToTheField)
{
    auto record = Zeroed();
    Bytes(*record)[20606] = 255;
    // Fills 20607 to 20861, the last byte before the batchRun switch at 20862. A length byte can't
    // exceed 255, so the separator is returned whole here.
    std::memset(Bytes(*record) + 20607, 'x', 255);
    EXPECT_EQ(ReadReportSettings(*record).joinSeparator, std::string(255, 'x'));
    Bytes(*record)[20479] = 200;
    // The name has room for 63 characters, 20480 to 20542, though its length byte claims 200. A
    // reader that trusted the length would return 200 bytes, the last 137 of them zero, and the
    // comparison would fail.
    std::memset(Bytes(*record) + 20480, 'n', 63);
    EXPECT_EQ(ReadReportSettings(*record).batchDocumentName, std::string(63, 'n'));
}

// The report's upper-case switch and the merge passes' order have a byte each: setting one leaves the other as it
// was.
TEST(ReportSettingsFromStoredBytes, UpperCaseAndThePassOrderAreReadFromBytesOfTheirOwn)
{
    struct Case {
        size_t offset;
        bool upperCase;
        int16_t framesFirst;
    };
    // The last row sets the byte just after the two-byte batchKind at 20878, and neither setting
    // may react to it. The other two rows each switch on one setting and expect the other to stay
    // off.
    const Case cases[] = {
        {20580, true, 0},
        {3144, false, 1},
        {20880, false, 0},
    };
    for (const Case& c : cases) {
        auto record = Zeroed();
        Bytes(*record)[c.offset] = 1;
        EXPECT_EQ(ReadReportSettings(*record).upperCase, c.upperCase) << c.offset;
        EXPECT_EQ(GetMergePassSwitches(*record).framesFirst, c.framesFirst) << c.offset;
    }
}

}  // namespace

}  // namespace ReportSettingsTestFile
