// The merged-data export: a golden export of two documents, the handling of several values for one field, the
// cells of empty, locked and upper-cased fields, the delimiters, qualifiers and line ends of the definition, the
// record status texts, search criteria affixes and field data, and the export read back by the data-file engine.
#include <gtest/gtest.h>

#include "host/testing/FileFaults.h"
#include "main/datasource/RecordLookup.h"
#include "main/reports/MergedDataExport.h"
#include "main/reports/tests/MergedDataTestSupport.h"

namespace MergedDataExportTestFile {

namespace {

class MergedDataExportTest : public MergedDataTest {};

TEST_F(MergedDataExportTest, TwoDocumentsAgainstTheGoldenExport)
{
    ASSERT_NO_FATAL_FAILURE(RecordTwoDocuments());
    EXPECT_TRUE(MatchesGolden(Export(), "merged-data.csv"));
}

// Two values for the shared field City from one or two documents, by the joining setting.
TEST_F(MergedDataExportTest, SeveralValuesForOneField)
{
    struct Case {
        int16_t sharedValues;
        bool shared;
        bool sameDocument;
        const char* cell;
        const char* status;
    };
    const Case cases[] = {
        {2, true, false, "Oslo", "Multiple references to exclusive field (City)"},
        {2, true, true, "Oslo + Bergen", "Data merged to shared field (City)"},
        {3, true, false, "Oslo + Bergen", "Data merged to shared field (City)"},
        {1, true, true, "Oslo", "Multiple references to exclusive field (City)"},
        {3, false, true, "Oslo", "Multiple references to exclusive field (City)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sharedValues << (c.shared ? " shared" : "")
                                        << (c.sameDocument ? " same" : ""));
        Set(Prefs().sharedFieldValues, c.sharedValues);
        SetText(Prefs().reportJoinSeparator, " + ");
        fLinks["City"]->shared = c.shared ? 1 : 0;
        Document("a.indd");
        AddText(Link("City").Key("k1").Value("Oslo"));
        Document(c.sameDocument ? "a.indd" : "b.indd");
        AddText(Link("City").Key("k1").Value("Bergen"));
        const std::vector<std::string> row = Row(Export(), 2);
        ASSERT_EQ(row.size(), 8u);
        EXPECT_EQ(row[2], c.cell);
        EXPECT_EQ(row[7], c.status);
        ClearMergeReportDocuments();
    }
}

// Cells without a value, locked values and upper case.
TEST_F(MergedDataExportTest, EmptyLockedAndUpperCasedCells)
{
    struct Case {
        bool emptyShowsNumber;
        bool includeLocked;
        bool upperCase;
        std::vector<std::string> fields;  // Key, First, City, (4), Zip
    };
    const Case cases[] = {
        {false, false, false, {"k1", "", "Oslo", "", ""}},
        {true, false, false, {"k1", "2", "Oslo", "4", "5"}},
        {false, true, false, {"k1", "ann", "Oslo", "", ""}},
        {false, true, true, {"K1", "ANN", "OSLO", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.emptyShowsNumber << c.includeLocked << c.upperCase);
        SetByte(Prefs().reportFieldNumberInEmptyCells, c.emptyShowsNumber);
        SetByte(Prefs().reportValues.includeLockedLinks, c.includeLocked);
        SetByte(Prefs().reportUpperCase, c.upperCase);
        Document("a.indd");
        AddText(Link("First").Key("k1").Value("ann").Locked(1));
        AddText(Link("City").Key("k1").Value("Oslo"));
        std::vector<std::string> row = Row(Export(), 2);
        ASSERT_EQ(row.size(), 8u);
        row.resize(5);
        EXPECT_EQ(row, c.fields);
        ClearMergeReportDocuments();
    }
}

// The bytes of one row under each delimiter, qualifier, line end and CR/BEL translation of the definition.
TEST_F(MergedDataExportTest, DelimitersQualifiersAndLineEnds)
{
    struct Case {
        FileType fileType;
        const char* customDelimiter;
        const char* qualifier;  // empty: none
        RecordDelimiter osType;
        bool vtTranslation;
        const char* row;
    };
    const Case cases[] = {
        {FileType::kTab, "", "", RecordDelimiter::kCR, false, "k1\tO'a\"b\r,c\aq\t\t\t\t1\r"},
        {FileType::kComma, "", "\"", RecordDelimiter::kCRLF, false, "\"k1\",\"O'a\"\"b\r,c\aq\",\"\",\"\",\"\",\"1\"\r\n"},
        {FileType::kSpace, "", "'", RecordDelimiter::kLF, true, "'k1' 'O''a\"b\v,c\vq' '' '' '' '1'\n"},
        {FileType::kSemicolon, "", "", RecordDelimiter::kDetect, false, "k1;O'a\"b\r,c\aq;;;;1\r\n"},
        {FileType::kCaret, "", "", RecordDelimiter::kCRLF, false, "k1^O'a\"b\r,c\aq^^^^1\r\n"},
        {FileType::kCustom, "||", "\"\"", RecordDelimiter::kCRLF, false, "\"\"k1\"\"||\"\"O'a\"\"b\r,c\aq\"\"||\"\"\"\"||\"\"\"\"||\"\"\"\"||\"\"1\"\"\r\n"},
    };
    Columns({kReportColumnPage});
    for (const Case& c : cases) {
        SCOPED_TRACE(FileTypeNumber(c.fileType));
        fDefinition->fileType = c.fileType;
        Put(fDefinition->fDelimiter, c.customDelimiter);
        fDefinition->textQualifierOn = c.qualifier[0] != 0;
        Put(fDefinition->textQualifier, c.qualifier);
        fDefinition->osType = c.osType;
        fDefinition->vtTranslationOn = c.vtTranslation;
        Document("a.indd");
        AddText(Link("First").Key("k1").Value("O'a\"b\r,c\aq"));
        const std::string exported = Export();
        // The row follows the header line and the empty line.
        const std::string lineEnd = c.osType == RecordDelimiter::kCR ? "\r" : c.osType == RecordDelimiter::kLF ? "\n" : "\r\n";
        const size_t header = exported.find(lineEnd + lineEnd);
        ASSERT_NE(header, std::string::npos);
        const std::string rest = exported.substr(header + 2 * lineEnd.size());
        EXPECT_EQ(Visible(rest), Visible(std::string(c.row) + lineEnd + lineEnd));
        ClearMergeReportDocuments();
    }
}

// The header names every number up to the highest, with an empty cell where the table has no field, and the
// extra titles switched on.
TEST_F(MergedDataExportTest, HeaderLine)
{
    Columns({kReportColumnPage, kReportColumnDocument, kReportColumnStatus, kReportColumnNotes});
    Set(Prefs().notesFieldCount, 3);
    Document("a.indd");
    AddText(Link("First").Key("k1").Value("Ann").Note1("n1").Note2("b").Note3("c"));
    AddText(Link("City").Key("k1").Value("Oslo").Note1("m1").Note2("b"));
    const std::string exported = Export();
    EXPECT_EQ(Row(exported, 0), (std::vector<std::string>{"Key", "First", "City", "", "Zip", "Page(s)", "Document(s)",
                                                          "Record Status", "Notes", "Notes 1", "Notes 2"}));
    EXPECT_EQ(Row(exported, 1), (std::vector<std::string>{}));
    EXPECT_EQ(Row(exported, 2),
              (std::vector<std::string>{"k1", "Ann", "Oslo", "", "", "1", "a.indd", "", "m1, n1", "b", "c"}));
}

// Which entries land in one row: keys without regard to case unless the entry asks, aux keys, field data.
TEST_F(MergedDataExportTest, MatchingOfKeysAuxKeysAndFieldData)
{
    Columns({});
    // Case: a key that differs only in case joins the row, unless the entry compares keys exactly.
    Document("a.indd");
    AddText(Link("First").Key("K1").Value("Ann"));
    AddText(Link("City").Key("k1").Value("Oslo"));
    AddText(Link("Zip").Key("k1").Value("0150").KeyCase(1));
    std::string exported = Export();
    EXPECT_EQ(Row(exported, 2), (std::vector<std::string>{"K1", "Ann", "Oslo", "", ""}));
    EXPECT_EQ(Row(exported, 3), (std::vector<std::string>{"k1", "", "", "", "0150"}));
    ClearMergeReportDocuments();

    // Field data: with the switch on, an entry whose field data differ starts a row of its own.
    for (const bool matchFieldData : {false, true}) {
        SCOPED_TRACE(matchFieldData);
        SetByte(Prefs().reportExport.matchFieldData, matchFieldData);
        Document("a.indd");
        AddText(Link("First").Key("k1").Value("Ann").FieldData(LabelPairs({{"Zip", "0150"}})));
        AddText(Link("City").Key("k1").Value("Oslo").FieldData(LabelPairs({{"Zip", "9999"}})));
        exported = Export();
        if (matchFieldData) {
            EXPECT_EQ(Row(exported, 2), (std::vector<std::string>{"k1", "Ann", "", "", "0150"}));
            EXPECT_EQ(Row(exported, 3), (std::vector<std::string>{"k1", "", "Oslo", "", "9999"}));
        } else {
            EXPECT_EQ(Row(exported, 2), (std::vector<std::string>{"k1", "Ann", "Oslo", "", "0150"}));
            EXPECT_EQ(Row(exported, 3), (std::vector<std::string>{}));
        }
        ClearMergeReportDocuments();
    }
    SetByte(Prefs().reportExport.matchFieldData, 0);

    // Aux keys: matched only with their switch on.
    for (const bool matchAux : {false, true}) {
        SCOPED_TRACE(matchAux);
        SetByte(Prefs().reportValues.matchAuxKeys, matchAux);
        Document("a.indd");
        AddText(Link("First").Key("k1").Value("Ann").Aux(std::vector<std::string>{"k2"}));
        AddText(Link("City").Key("k2").Value("Oslo"));
        exported = Export();
        if (matchAux) {
            EXPECT_EQ(Row(exported, 2), (std::vector<std::string>{"k1", "Ann", "", "", ""}));
            EXPECT_EQ(Row(exported, 3), (std::vector<std::string>{"k2", "Ann", "Oslo", "", ""}));
        } else {
            EXPECT_EQ(Row(exported, 2), (std::vector<std::string>{"k1", "Ann", "", "", ""}));
            EXPECT_EQ(Row(exported, 3), (std::vector<std::string>{"k2", "", "Oslo", "", ""}));
        }
        ClearMergeReportDocuments();
    }
}

// Entries that compare field data over the shorter length: with the switch that makes them match on field data
// alone they join the row whose field data begin like theirs, whatever their key, and are never a row of their
// own (so an entry without such a partner is not exported, and the export still ends).
TEST_F(MergedDataExportTest, PrefixEntriesMatchOnFieldDataAlone)
{
    Columns({});
    SetByte(Prefs().reportMatch.prefixMatchesFieldDataOnly, 1);
    Document("a.indd");
    AddText(Link("First").Key("k1").Value("Ann").FieldData(LabelPairs({{"Zip", "0150"}})));
    AddText(Link("City").Key("other").Value("Oslo").Prefix(1).FieldData(LabelPairs({{"Zip", "0150"}}).substr(0, 6)));
    AddText(Link("Zip").Key("k9").Value("lonely").Prefix(1).FieldData(PString("Nothing")));
    const std::string exported = Export();
    EXPECT_EQ(Row(exported, 2), (std::vector<std::string>{"k1", "Ann", "Oslo", "", "0150"}));
    EXPECT_EQ(Row(exported, 3), (std::vector<std::string>{}));
    EXPECT_EQ(exported.find("lonely"), std::string::npos);
}

// Record status texts of missing links, fields, search criteria and label links.
TEST_F(MergedDataExportTest, RecordStatusNamesTheProblems)
{
    Columns({kReportColumnStatus});
    Document("a.indd");
    AddText(Link("First").Key("k1").Value("Ann").Criteria("Missing").FieldData(
        LabelPairs({{"Phantom", "v"}, {"City", "Oslo"}})));
    AddText(Link("Ghost").Key("k1").Value("x"));
    AddFrame(Link("No.Such").Key("k1").Value("p.png"));
    AddText(Link("Gone").Key("k1").Value("y"));
    const std::vector<std::string> row = Row(Export(), 2);
    ASSERT_EQ(row.size(), 6u);
    EXPECT_EQ(row[2], "Oslo") << "a label value goes to its link's field";
    EXPECT_EQ(row[5],
              "Bad text ER reference (Ghost.Gone)/Bad picture ER reference (No.Such)/Bad SC reference (Missing)/"
              "Bad label ER reference (Phantom)");
}

// The search criteria's prefix and suffix wrap the key; its sub-keys take the aux keys.
TEST_F(MergedDataExportTest, SearchCriteriaAffixesAndSubKeys)
{
    bool outOfMemory = false;
    SearchCriteria* criteria = InsertNewSearchCriteria(fSet, fDefinition, P("ByZip").data(), &outOfMemory);
    ASSERT_NE(criteria, nullptr);
    criteria->prefixOn = 1;
    Put(criteria->prefix, "<");
    criteria->suffixOn = 1;
    Put(criteria->suffix, ">");
    criteria->fieldSearches[0].enable = 1;
    Put(criteria->fieldSearches[0].fieldName, "Zip");
    Columns({});
    Document("a.indd");
    AddText(Link("First").Key("k1").Value("Ann").Criteria("ByZip").Aux(std::vector<std::string>{"0150"}));
    EXPECT_EQ(Row(Export(), 2), (std::vector<std::string>{"<k1>", "Ann", "", "", "0150"}));
}

TEST_F(MergedDataExportTest, NothingRecordedWritesNothing) { EXPECT_EQ(Export(), ""); }

TEST_F(MergedDataExportTest, AMissingRecordDefinitionEndsTheExport)
{
    UseDefinitionName("Unknown");
    Document("a.indd");
    AddText(Link("First").Key("k1").Value("Ann"));
    const std::string path = fFolder / "export.csv";
    ASSERT_EQ(Begin(path), 0);
    WriteWholeFile(path, "older export");
    EXPECT_EQ(WriteMergeReportDocument(1, 0, nullptr, P("Unknown").data(), P("a.indd").data()),
              kExportStatusNoDefinition);
    EXPECT_FALSE(CloseMergeReportFile());
    EXPECT_EQ(ReadWholeFile(path), "older export") << "a report whose export failed does not replace the older one";
}

// A write that fails during the export: status 133, and an older file of that name stays.
TEST_F(MergedDataExportTest, AFailedWriteKeepsTheOlderFile)
{
    const std::string path = fFolder / "export.csv";
    WriteWholeFile(path, "older export");
    ASSERT_NO_FATAL_FAILURE(RecordTwoDocuments());
    ASSERT_EQ(Begin(path), 0);
    int16_t status = 0;
    {
        FileFaults faults;
        faults.DiskFull(1, 10);
        status = WriteMergeReportDocument(1, 0, nullptr, P("Mailing").data(), P("a.indd").data());
        EXPECT_TRUE(faults.Fired());
    }
    EXPECT_EQ(status, kExportStatusWriteFailed);
    EXPECT_FALSE(CloseMergeReportFile());
    EXPECT_EQ(ReadWholeFile(path), "older export");
    EXPECT_EQ(fFolder.Names(), std::vector<std::string>{"export.csv"});
}

// The export is a data file of the definition: the data-file engine reads each record's values back by key.
TEST_F(MergedDataExportTest, TheDataFileEngineReadsTheExportBack)
{
    ASSERT_NO_FATAL_FAILURE(RecordTwoDocuments());
    Columns({});
    const std::string exported = Export();
    const std::string dataPath = WriteFileIn(TempFolder(), "readback.csv", exported);
    const std::string index = IndexFolder() + "/Mailing";
    ASSERT_EQ(CreateBlankIndexFile(index.c_str(), dataPath.c_str(), 0), 0);
    std::memcpy(fDefinition->databasePath, index.data(), index.size());
    DataSourceSession* session = nullptr;
    AcquireResult result = AcquireResult::kReady;
    ASSERT_EQ(AcquireDataSource({.definition = fDefinition, .noPrompt = true, .session = &session,
                                 .resultCode = &result}, 0), 0);
    ASSERT_NE(session, nullptr);
    struct Read {
        const char* key;
        const char* link;
        const char* value;
    };
    const Read reads[] = {
        {"k1", "First", "Ann"}, {"k1", "City", "Oslo, \"Centre\""}, {"k2", "First", "Bob"}, {"k2", "Zip", "0150"}};
    for (const Read& read : reads) {
        SCOPED_TRACE(std::string(read.key) + " " + read.link);
        std::vector<uint8_t> key = P(read.key);
        RecordRequest request;
        request.key = key.data();
        request.link = fLinks[read.link];
        Ptr bytes = nullptr;
        int32_t length = 0;
        int16_t code = 99;
        ASSERT_EQ(GetRecordFieldValue(session, &request, false, &bytes, &length, &code, 0), 0);
        EXPECT_EQ(code, kFieldValueFound);
        EXPECT_EQ(std::string(bytes ? bytes : "", static_cast<size_t>(std::max(length, 0))), read.value);
        MemDisposePtr(bytes);
    }
    CloseAllDataSources(0);
}

}  // namespace

}  // namespace MergedDataExportTestFile
