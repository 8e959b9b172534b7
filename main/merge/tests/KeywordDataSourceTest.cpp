// The data-source keywords and the data-source texts of the dialogs against a real data file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/LinkValues.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/RecordRanges.h"
#include "main/merge/InlineLinkMarkers.h"
#include "main/merge/KeywordLinkValues.h"
#include "main/merge/LinkValueLookup.h"
#include "main/merge/VariableLinkInfo.h"

namespace KeywordDataSourceTestFile {

namespace {

// Runs the keyword and link value code against files written to a temporary folder. A test calls
// UseData first, which makes a definition current and remembers it, and then AddLink, which
// attaches links to that definition. Most of the lookups tested take no definition and go through
// the engine globals instead. Record indexes passed to the link value calls count from 0.
class KeywordDataSourceTest : public DefinitionSetTest {
protected:
    void SetUp() override
    {
        DefinitionSetTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        GetMergePrefs().verifyDefinitionAgainstData = 0;
        GetMergePrefs().buildRecordNumberSection = 1;
        // With this off, the first line of a data file counts as a record. One test turns it on to
        // see the count drop by one.
        GetMergePrefs().firstRecordHoldsFieldNames = 0;
    }
    void TearDown() override
    {
        // Name and pointer are cleared together and before the base class tears down, so the
        // globals no longer refer to this test's definition.
        GetEngineGlobals().currentDefinitionName[0] = 0;
        GetEngineGlobals().currentDefinition = nullptr;
        DefinitionSetTest::TearDown();
    }
    // The current definition, for comma-separated data with CR LF line ends in the named file of the test.
    std::string UseData(const std::string& name, const std::string& bytes)
    {
        // Also kept in fCurrent, because AddLink creates its links for that definition.
        RecordDefinition* definition = fCurrent = NewDefinition("Current");
        EXPECT_NE(definition, nullptr);
        if (!definition) return {};
        definition->osType = RecordDelimiter::kCRLF;
        definition->fileType = FileType::kComma;
        EXPECT_TRUE(InsertFieldName(definition, 1, P("Key").data()));
        Put(definition->keyField, "Key");
        const std::string path = WriteFileIn(TempFolder(), name, bytes);
        const std::string index = IndexFolder() + "/Current";
        // The definition's databasePath gets the path of this index file, not of the data file;
        // the data file's path is given to the index when it is created. The copy takes one byte
        // more than the length to include the terminator.
        EXPECT_EQ(CreateBlankIndexFile(index.c_str(), path.c_str(), 0), 0);
        std::memcpy(definition->databasePath, index.data(), index.size() + 1);
        // Done last, when the definition is already filled in and its index exists.
        SetCurrentRecordDefinition(P("Current").data());
        return path;
    }
    static void SetMarker(MarkerStringEntry& entry, bool enabled, const std::string& text)
    {
        entry.enabled = enabled ? 1 : 0;
        Put(entry.text, text);
    }
    // Evaluates a keyword from a link record that is zero except for its name. The value comes
    // back as a block with a separate length, and the caller has to dispose of it, so the bytes
    // are copied into a string first. No block gives an empty string.
    static std::string Keyword(const std::string& name)
    {
        ExtractionRecord link{};
        Put(link.name, name);
        Ptr data = nullptr;
        int32_t length = 0;
        int32_t record = 0;
        EXPECT_EQ(EvaluateKeywordLink(&link, &data, &length, &record, UIDRef(), UIDRef(), nullptr, 0), 0);
        std::string value(data ? data : "", static_cast<size_t>(length));
        if (data) MemDisposePtr(data);
        return value;
    }
    // Every link made here reads the "Key" field, the only one UseData defines. Tests then change
    // single settings on the returned record.
    ExtractionRecord* AddLink(const std::string& name)
    {
        bool outOfMemory = false;
        ExtractionRecord* link = InsertNewExtractionRecord(fSet, fCurrent, P(name).data(), &outOfMemory);
        EXPECT_NE(link, nullptr);
        if (link) Put(link->field, "Key");
        return link;
    }
    RecordDefinition* fCurrent = nullptr;
    // Converts a length-prefixed string: byte 0 is the count and the characters start at byte 1.
    static std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
};

TEST_F(KeywordDataSourceTest, NamesPathAndCountsOfTheCurrentDataFile)
{
    std::string records;
    for (int i = 0; i < 1234; ++i) records += "K" + std::to_string(i) + "\r\n";
    // The last record has no line end and must still be counted: 1,234 ended lines and this one
    // make 1,235.
    records += "last";
    const std::string path = UseData("_00042_addresses.csv", records);
    int32_t count = 0;
    AcquireResult result = AcquireResult::kReady;
    ASSERT_EQ(CountCurrentDataRecords(0, &count, &result, 0), 0);
    EXPECT_EQ(count, 1235);
    EXPECT_EQ(result, AcquireResult::kReady);

    uint8_t name[256] = {};
    GetDataSourceNamePString(name);
    EXPECT_EQ(Text(name), "_00042_addresses.csv");
    GetDataSourceBaseName(name);
    EXPECT_EQ(Text(name), "_00042_addresses");
    PMString full;
    EXPECT_EQ(GetDataFilePathOrNone(full).GetUTF8String(), path);

    char* dataPath = nullptr;
    // Starts as the one-character string "x", so the zero length checked below proves that the
    // call cleared it.
    uint8_t odbc[256] = {1, 'x'};
    bool current = false;
    ASSERT_EQ(GetDataSourcePaths(GetEngineGlobals().currentDefinition, &dataPath, odbc, nullptr, &current, 0), 0);
    ASSERT_NE(dataPath, nullptr);
    EXPECT_EQ(std::string(dataPath), path);
    EXPECT_EQ(odbc[0], 0);
    EXPECT_TRUE(current);
    // The path was handed over as a block of its own, so the test disposes of it.
    MemDisposePtr(dataPath);

    // The keywords strip the run's numbering prefix from the names; the path and count stand as they are.
    EXPECT_EQ(Keyword("_DataFileName"), "addresses.csv");
    EXPECT_EQ(Keyword("_DataFileBaseName"), "addresses");
    EXPECT_EQ(Keyword("_DataFilePath"), path);
    EXPECT_EQ(Keyword("_DataFileRecordCount"), "1,235");
    // The first line now holds field names, so one record fewer is reported: 1,234 instead of
    // 1,235.
    GetMergePrefs().firstRecordHoldsFieldNames = 1;
    EXPECT_EQ(Keyword("_DataFileRecordCount"), "1,234");

    DataSourceSession* session = nullptr;
    ASSERT_EQ(AcquireDataSource({.definition = GetEngineGlobals().currentDefinition, .noPrompt = true,
                                 .session = &session, .resultCode = &result}, 0), 0);
    ASSERT_NE(session, nullptr);
    int32_t toRun = 0;
    int32_t available = 0;
    ASSERT_EQ(GetRunRecordCounts(session, 10, &toRun, &available, 0), 0);
    // Starting at 10 leaves ten fewer than the file's 1,235 lines.
    EXPECT_EQ(available, 1225);
    EXPECT_EQ(toRun, 1225);
    // An explicit list limits what will run but not what is available: 5 against an unchanged
    // 1,225.
    GetRunRecordRange().list = {1, 2, 3, 4, 5};
    ASSERT_EQ(GetRunRecordCounts(session, 10, &toRun, &available, 0), 0);
    EXPECT_EQ(toRun, 5);
    EXPECT_EQ(available, 1225);
    // The last argument is an earlier error code. When it isn't 0 it comes straight back. The next
    // call shows that a null output pointer is accepted.
    EXPECT_EQ(GetRunRecordCounts(session, 10, &toRun, &available, 3), 3);
    EXPECT_EQ(GetRunRecordCounts(session, 10, nullptr, &available, 0), 0);
}

TEST_F(KeywordDataSourceTest, FormattedValuesAreFinishedAsTheMergePutsThem)
{
    // Four records, 0 to 3. Record 2 is an empty line and serves as the no-data case; record 3 has
    // no line end.
    UseData("zips.csv", "12345\r\n7\r\n\r\n98765");
    ExtractionRecord* plain = AddLink("Plain");
    ExtractionRecord* prefixed = AddLink("Prefixed");
    prefixed->prefixOn = 1;
    Put(prefixed->prefix, "ZIP ");
    ExtractionRecord* padded = AddLink("Padded");
    Put(padded->dataFunctionName, "_PadDataLeft");
    // The width to pad to. With "0" as the fill text, "7" becomes "000007".
    padded->dataFunctionValues[1] = 6;
    Put(padded->dataFunctionArgument, "0");
    ExtractionRecord* barcode = AddLink("Bars");
    // A POSTNET value gets a check digit that brings the digit sum to a multiple of 10, and a
    // frame bar at each end. For 12345 the sum is 15, so 5 is added and the result is "/123455/".
    Put(barcode->dataFormat, "_BARCODE_POSTNET");
    ASSERT_TRUE(plain && prefixed && padded && barcode);
    // Switches on the text that stands in for an empty value; the no-data rows below expect it.
    SetMarker(GetMergePrefs().textMarkers[kMarkerNoData], true, "[none]");

    struct Case {
        const char* link;
        int32_t record;
        int16_t code;
        const char* value;
    };
    // The code and the text are separate results. On the empty record "Prefixed" and "Padded" both
    // give "[none]", but the padded one reports 0 instead of the no-data code. "Gone" was never
    // added, so it gives the bad tag text.
    const Case kCases[] = {
        {"Plain", 0, 0, "12345"},
        {"Prefixed", 0, 0, "ZIP 12345"},
        {"Prefixed", 2, kLinkValueNoData, "[none]"},  // no data: no prefix
        {"Padded", 1, 0, "000007"},
        {"Padded", 2, 0, "[none]"},                   // the no-data text is at least six long already
        {"Bars", 0, 0, "/123455/"},
        {"Bars", 2, kLinkValueNoData, "[none]"},      // no data is not encoded
        {"Gone", 0, kLinkValueBadTag, "<bad tag>"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.link) + " " + std::to_string(c.record));
        VariableLinkInfo info;
        Put(info.linkName, c.link);
        int32_t record = c.record;
        Ptr bytes = nullptr;
        int32_t length = 0;
        // This and the code start at values no row expects, so the checks fail if the call leaves
        // either unset.
        int16_t utf8 = 7;
        int16_t code = 9;
        EXPECT_EQ(GetFormattedLinkValue(info, &record, &bytes, &length, &utf8, &code, UIDRef()), 0);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(utf8, 0);
        EXPECT_EQ(std::string(bytes ? bytes : "", static_cast<size_t>(length)), c.value);
        if (bytes) MemDisposePtr(bytes);
    }

    std::vector<RecordValueText> values;
    int16_t code = 9;
    // Each inner list is joined into one text per record. Two lists over three records give six
    // values, ordered by record and then by list: values[3] is record 1 of the second list, "7",
    // and values[4] is record 2 of the first.
    const std::vector<std::vector<PMString>> lists{{PMString("Prefixed"), PMString("Padded")}, {PMString("Plain")}};
    EXPECT_EQ(AppendRecordValueLists(lists, 0, 3, values, &code, 0), 0);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[0].recordIndex, 0);
    EXPECT_EQ(values[0].text.GetUTF8String(), "ZIP 12345012345");
    EXPECT_EQ(values[3].text.GetUTF8String(), "7");
    EXPECT_EQ(values[4].text.GetUTF8String(), "[none][none]");
    // A bad link ends the lists with its code.
    values.clear();
    // The call itself still returns 0 and reports the failure through code. The text gathered so
    // far is kept, including "<bad tag>", while the third link and the remaining records are not
    // reached.
    EXPECT_EQ(AppendRecordValueLists({{PMString("Plain"), PMString("Gone"), PMString("Plain")}}, 0, 3, values, &code, 0), 0);
    EXPECT_EQ(code, kLinkValueBadTag);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].text.GetUTF8String(), "12345<bad tag>");
}

TEST_F(KeywordDataSourceTest, InlineMarkersAreReplacedByTheirValues)
{
    UseData("zips.csv", "12345\r\n7\r\n\r\n98765");
    ExtractionRecord* zip = AddLink("Zip");
    ExtractionRecord* keep = AddLink("Keep");
    // The three links differ in what an empty value leaves behind: Zip gives the no-data text,
    // Keep leaves its marker standing and Drop removes it.
    keep->nodata = NoDataOption::kUseCopy;
    ExtractionRecord* drop = AddLink("Drop");
    drop->nodata = NoDataOption::kDelete;
    ASSERT_TRUE(zip && keep && drop);
    SetMarker(GetMergePrefs().textMarkers[kMarkerNoData], true, "[none]");
    GetMergePrefs().firstRecordHoldsFieldNames = 0;
    struct Case {
        const char* text;
        int32_t record;
        int16_t result;
        int32_t count;
        const char* after;
    };
    // "++" reads the next record and "--" the one before, but at record 0 "--" stays there. From
    // record 3 it reaches the empty record 2, and the result is still 0. Square brackets are plain
    // text. An escaped marker loses its backslashes and is counted, as are the unnamed "<$>" and
    // the unknown "<$Gone>", which both stay in the text. A bad tag does not stop later markers
    // from being expanded.
    const Case kCases[] = {
        {"ZIP <$Zip> and <$Zip++>", 0, 0, 2, "ZIP 12345 and 7"},
        {"<$Zip--> then <$Zip>", 0, 0, 2, "12345 then 12345"},
        {"<$Zip--> then <$Zip>", 3, 0, 2, "[none] then 98765"},
        {"<$Zip> [$Zip]", 1, 0, 1, "7 [$Zip]"},
        {"\\<$Zip\\> <$Zip>", 0, 0, 2, "<$Zip> 12345"},
        {"a<$Zip>b<$Keep>c<$Drop>d", 2, kLinkValueNoData, 3, "a[none]b<$Keep>cd"},
        {"<$Gone> <$Zip>", 0, kLinkValueBadTag, 2, "<$Gone> 12345"},
        {"<$> <$Zip>", 1, 0, 2, "<$> 7"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        PMString text(c.text);
        int32_t count = -1;
        EXPECT_EQ(ExpandInlineLinkMarkers(text, c.record, 1, &count, UIDRef()), c.result);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(text.GetUTF8String(), c.after);
    }
    // The block form replaces the block only when it expanded markers without a failure.
    const std::string source = "ZIP <$Zip>";
    // Exactly as long as the text, with no terminator, so the length is the only bound.
    Ptr block = MemNewPtr(static_cast<uint32_t>(source.size()));
    std::memcpy(block, source.data(), source.size());
    int32_t length = static_cast<int32_t>(source.size());
    // The block and its length are passed by address because the expanded text may be in another
    // block. The test disposes of whatever block the variable holds afterwards.
    EXPECT_EQ(ExpandInlineLinkMarkersInBlock(&block, &length, 3, UIDRef()), 0);
    EXPECT_EQ(std::string(block, static_cast<size_t>(length)), "ZIP 98765");
    MemDisposePtr(block);
    const std::string plain = "no markers";
    block = MemNewPtr(static_cast<uint32_t>(plain.size()));
    std::memcpy(block, plain.data(), plain.size());
    const Ptr before = block;
    length = static_cast<int32_t>(plain.size());
    EXPECT_EQ(ExpandInlineLinkMarkersInBlock(&block, &length, 0, UIDRef()), 0);
    // Without markers the pointer must be the same one, so the caller's block was neither replaced
    // nor disposed of.
    EXPECT_EQ(block, before);
    MemDisposePtr(block);
}

TEST_F(KeywordDataSourceTest, PictureSearchSettingsAreCopied)
{
    RecordDefinition* definition = NewDefinition("Pictures");
    ASSERT_NE(definition, nullptr);
    std::strcpy(definition->searchPath, "/srv/pictures");
    definition->subDirs = 1;
    definition->pictureSearchOn = 1;
    char* searchPath = nullptr;
    uint8_t subfolders = 0;
    uint8_t enabled = 0;
    ASSERT_EQ(GetPictureSearchSettings(definition, &searchPath, &subfolders, &enabled, 0), 0);
    ASSERT_NE(searchPath, nullptr);
    EXPECT_STREQ(searchPath, "/srv/pictures");
    EXPECT_EQ(subfolders, 1);
    EXPECT_EQ(enabled, 1);
    MemDisposePtr(searchPath);
    // Set back to null after disposal, so the last check can tell that a call given an earlier
    // error hands out no new path.
    searchPath = nullptr;
    EXPECT_EQ(GetPictureSearchSettings(definition, &searchPath, &subfolders, &enabled, 5), 5);
    EXPECT_EQ(searchPath, nullptr);
}

TEST_F(KeywordDataSourceTest, WithoutADataSourceTheTextsAreEmptyOrNone)
{
    // Holds "old" beforehand, so a call that simply did nothing would be noticed.
    uint8_t name[256] = {3, 'o', 'l', 'd'};
    GetDataSourceNamePString(name);
    EXPECT_EQ(name[0], 0);
    PMString path;
    EXPECT_EQ(GetDataFilePathOrNone(path).GetUTF8String(), "<none>");
    // UseData was not called, so there is no current definition. The keywords then give an empty
    // text and no error, as the helper expects 0 from the evaluation.
    EXPECT_EQ(Keyword("_DataFileName"), "");
    EXPECT_EQ(Keyword("_DataFileRecordCount"), "");
    int32_t count = 5;
    // The count is written even without a data source, turning the 5 into 0, and the result
    // pointer may be null.
    EXPECT_EQ(CountCurrentDataRecords(0, &count, nullptr, 0), 0);
    EXPECT_EQ(count, 0);
}

}  // namespace

}  // namespace KeywordDataSourceTestFile
