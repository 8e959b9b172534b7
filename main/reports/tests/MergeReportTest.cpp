// The merge report: the placeholder list against golden files (one document, a negative count, a batch), the
// status cells, the column switches, the unassigned keys, sequential access, the save dialog's cancel, and the
// report written beside its target so that a failed write leaves an older report as it was.
#include <gtest/gtest.h>

#include <memory>

#include "common/batch/BatchProcessor.h"
#include "host/testing/FileFaults.h"
#include "main/reports/MergeReport.h"
#include "main/reports/tests/ReportTestSupport.h"

namespace MergeReportTestFile {

namespace {

// Runs the merge report from recorded links to the bytes on disk. SetUp puts recognisable marker
// texts into the preferences; a test then switches columns on, records links with Document,
// AddText and AddFrame, opens the report, writes its sections and closes it. Only a successful
// close puts the report at its path, so files are read after it. Recorded links are shared state
// that lasts until ClearMergeReportDocuments, which is why tests that loop clear them each round.
// A derived fixture adds an indexed data file for the list of unused keys.
class MergeReportTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so it has to be tested here
        // before the preferences are touched.
        if (HasFatalFailure()) return;
        // A link status of -3, -2 or -1 selects marker 0, 1 or 2, which is the status plus 3. Text
        // and picture links have separate sets.
        SetText(Prefs().textMarkers[0].text, "<no data>");
        SetText(Prefs().textMarkers[1].text, "<no match>");
        SetText(Prefs().textMarkers[2].text, "<bad tag>");
        SetText(Prefs().pictureMarkers[0].text, "<no picture data>");
        SetText(Prefs().pictureMarkers[1].text, "<no picture match>");
        SetText(Prefs().pictureMarkers[2].text, "<bad picture tag>");
        // Pictures have a fourth marker, used for kMissingPictureCode; text links have no
        // counterpart.
        SetText(Prefs().pictureMarkers[3].text, "<missing picture>");
        SetByte(Prefs().reportWholeValueTexts, 0);
        UseDefinitionName("Mailing");
    }

    // The letter of the golden placeholder list: three text links and three picture links.
    static void RecordLetter()
    {
        // Opens the document that the following links belong to, so it comes first. Text and
        // picture links are mixed on purpose, because the report lists all text links before the
        // pictures.
        Document("Letter.indd");
        AddText(Link("Greeting").Key("k1").Value("Dear Ann").Previous("Dear").Change(LinkChangeKind::kChanged));
        // Here the missing picture is given by the secondary code while the status stays 0. Logo
        // below carries the same code as its status, so both ways are covered.
        AddFrame(Link("Photo").Key("k1").Value("/pictures/ann.jpg").Secondary(kMissingPictureCode));
        AddText(Link("City").Key("k2").Status(-3));
        AddFrame(Link("Logo").Key("k2").Value("logo.eps").Status(kMissingPictureCode).Change(LinkChangeKind::kChanged));
        AddText(Link("Name").Key("K3").Value("Holt").Status(-2).Change(LinkChangeKind::kDeleted).Locked(1).Page("2"));
        // Status 5 has no marker text, so its cell shows the number itself.
        AddFrame(Link("Map").Key("k3").Value("map.png").Status(5).Page("3"));
    }

    // Opens, writes and closes a report of one document and returns its bytes. A negative count
    // leaves out the rows, and an empty detail is passed as a null pointer. The checks are EXPECT
    // because the fatal ASSERT forms cannot be used in a function that returns a value.
    std::string Run(const std::string& path, int16_t count = 3, int16_t resultCode = 0, const std::string& detail = "")
    {
        EXPECT_EQ(Begin(path), 0);
        // The buffers made by P are temporaries that live until the end of this full expression,
        // so their data pointers hold for the call but must not be kept beyond it.
        EXPECT_EQ(WriteMergeReportDocument(count, resultCode, detail.empty() ? nullptr : P(detail).data(),
                                           P("Mailing").data(), P("Letter.indd").data()),
                  0);
        EXPECT_TRUE(CloseMergeReportFile());
        return ReadWholeFile(path);
    }

    // Holds the report and nothing else, so a list of its names shows whether a temporary file was
    // left behind.
    ScratchFolder fFolder{"merge-report"};
};

TEST_F(MergeReportTest, PlaceholderListOfOneDocument)
{
    Columns({kReportColumnKey, kReportColumnValue, kReportColumnLinkName, kReportColumnPage, kReportColumnChangeMark,
             kReportColumnStatus});
    // A fatal failure inside a helper returns only from the helper; this wrapper makes it end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(RecordLetter());
    const std::string report = Run(fFolder / "report.txt");
    EXPECT_TRUE(MatchesGolden(report, "placeholder-list.txt"));
    EXPECT_EQ(fFolder.Names(), std::vector<std::string>{"report.txt"}) << "no temporary file is left";
}

TEST_F(MergeReportTest, ANegativeCountWritesTheResultLinesButNoRows)
{
    Columns({kReportColumnKey, kReportColumnStatus});
    ASSERT_NO_FATAL_FAILURE(RecordLetter());
    // The count of -1 suppresses the rows, while the result code and its detail still go into the
    // report.
    const std::string report = Run(fFolder / "report.txt", -1, 131, "(Mailing)");
    EXPECT_TRUE(MatchesGolden(report, "negative-count.txt"));
}

TEST_F(MergeReportTest, BatchSectionsAreNumberedAndADocumentWithoutEntriesEndsAfterItsLine)
{
    SetByte(Prefs().batch.runInProgress, 1);
    Set(Prefs().mergePasses.batchReportOption, 0);
    // A text-only order, set against c.indd below, which records a picture link between its two
    // text links.
    SetPassOrder(Prefs(), PassOrder::kTextOnly);
    Columns({kReportColumnKey, kReportColumnDocument});
    BatchProcessor batch("0x1B9B00kORVS");
    for (const char* name : {"a.indd", "b.indd", "c.indd"}) ASSERT_TRUE(batch.AddBatchItem(IDFile((fFolder / name))));
    // The report state keeps a plain pointer to this local object, so the batch has to outlive the
    // writing of the sections.
    GetMergeReportState().batch = &batch;

    // The batch runs each document: its entries, its section, then its records are cleared.
    struct Sections : IBatchItemCallback {
        int32_t ProcessBatchItem(IDFile file, UIDRef, int16_t, int16_t*) override
        {
            const std::string name = file.GetName();
            // Every item opens a document, but b.indd adds no links to it; that is the document
            // without entries.
            Document(name);
            if (name == "a.indd") AddText(Link("L").Key("A1"));
            if (name == "c.indd") {
                AddText(Link("L").Key("C1"));
                AddFrame(Link("P").Key("C9"));
                AddText(Link("L").Key("C2"));
            }
            // The section is made from the recorded links, so it has to be written before they are
            // cleared. Clearing then keeps the links of a.indd out of the section of b.indd.
            const int16_t status = WriteMergeReportDocument(1, 0, nullptr, P("Mailing").data(), P(name).data());
            ClearMergeReportDocuments();
            return status;
        }
    };
    const std::string path = fFolder / "batch.txt";
    // The report is opened once, before the batch starts, and each item adds its section to the
    // same file.
    ASSERT_EQ(Begin(path), 0);
    ASSERT_EQ(batch.SetBatchOwner(0x1B9B00, PMString("Batch")), 0);
    ASSERT_EQ(batch.StartBatch(0x1B9B00, 0, 0, std::make_unique<Sections>()), 0);
    int16_t running = 1;
    // The limit of 100 steps ends the test even if the batch never reports that it has finished.
    for (int step = 0; running && step < 100; ++step) EXPECT_EQ(batch.StepBatch(0x1B9B00, &running), 0);
    int16_t cancelled = 0;
    batch.EndBatch(1, &cancelled);
    batch.ClearBatchOwner();
    ASSERT_TRUE(CloseMergeReportFile());
    EXPECT_TRUE(MatchesGolden(ReadWholeFile(path), "batch-sections.txt"));
}

// The status cell of each kind of entry.
TEST_F(MergeReportTest, StatusCells)
{
    struct Case {
        bool frame;
        int16_t status;
        int16_t secondary;
        uint8_t locked;
        const char* cell;
    };
    // A status with no marker is printed as a number, so 44 gives "44" and a picture's -7 gives
    // "-7". The missing-picture code has a marker only for frames and prints as 20000 for text. A
    // locked entry gets " | Locked" after whichever text was chosen.
    const Case cases[] = {
        {false, 0, 0, 0, "OK"},
        {false, 0, 0, 1, "OK | Locked"},
        {false, -3, 0, 0, "<no data>"},
        {false, -2, 0, 0, "<no match>"},
        {false, -1, 0, 1, "<bad tag> | Locked"},
        {false, kMissingPictureCode, 0, 0, "20000"},
        {false, 0, kMissingPictureCode, 0, "OK"},  // a text entry has no secondary code to look at
        {false, 44, 0, 0, "44"},
        {true, 0, 0, 0, "OK"},
        {true, 0, kMissingPictureCode, 0, "<missing picture>"},
        {true, kMissingPictureCode, 0, 1, "<missing picture> | Locked"},
        {true, -3, 0, 0, "<no picture data>"},
        {true, -2, 0, 0, "<no picture match>"},
        {true, -1, 0, 0, "<bad picture tag>"},
        {true, -7, 0, 0, "-7"},
    };
    Columns({kReportColumnStatus});
    Document("Letter.indd");
    for (const Case& c : cases) {
        const EntrySpec spec = Link("L").Status(c.status).Secondary(c.secondary).Locked(c.locked);
        c.frame ? AddFrame(spec) : AddText(spec);
    }
    std::string expected = "Status\r\n";
    // The expected table is built in two passes because the report places the picture links under
    // a heading of their own after the text links.
    for (const Case& c : cases)
        if (!c.frame) expected += std::string(c.cell) + "\r\n";
    expected += "\r\nPicture links\r\n\r\n";
    for (const Case& c : cases)
        if (c.frame) expected += std::string(c.cell) + "\r\n";
    const std::string report = Run(fFolder / "report.txt");
    // The comparison starts at the column header, so the report's opening lines do not affect this
    // test.
    const size_t table = report.find("Status\r\n");
    // Without this check a missing header would make substr throw instead of showing the report.
    ASSERT_NE(table, std::string::npos) << Visible(report);
    EXPECT_EQ(Visible(report.substr(table)), Visible(expected));
}

// Which columns appear, in which order, and how their cells are made.
TEST_F(MergeReportTest, ColumnsFollowTheirSwitches)
{
    struct Case {
        // The order given here has no effect: the last case names Status first, yet the header
        // expects Key, Document, Status.
        std::vector<int> columns;
        // The number of note columns: 1 gives "Notes", 3 gives "Notes", "Notes 2" and "Notes 3".
        int16_t notesCount;
        // Upper-casing changes the ASCII letters only, so "key" followed by the byte E9 becomes
        // "KEY" with that byte unchanged.
        bool upperCase;
        const char* header;
        const char* row;
    };
    const Case cases[] = {
        {{kReportColumnKey}, 1, false, "Key", "key\xE9"},
        {{kReportColumnKey}, 1, true, "Key", "KEY\xE9"},
        {{kReportColumnValue, kReportColumnPreviousValue}, 1, false, "Value\tPrevious Value", "new\told"},
        {{kReportColumnRule, kReportColumnSearchCriteria, kReportColumnStyleRecord},
         1,
         false,
         "Rule\tSearch Criteria\tStyle Record",
         "R\tSC\tST"},
        {{kReportColumnNotes}, 1, false, "Notes", "onetwo"},
        {{kReportColumnNotes}, 3, false, "Notes\tNotes 2\tNotes 3", "onetwo\tn2\tn3"},
        {{kReportColumnStatus, kReportColumnKey, kReportColumnDocument},
         2,
         false,
         "Key\tDocument\tStatus",
         "key\xE9\tLetter.indd\tOK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // Switches off the columns of the round before, which would otherwise stay on in the
        // shared preferences.
        Columns({});
        for (int column : c.columns) SetByte(Prefs().reportColumns[column], 1);
        Set(Prefs().notesFieldCount, c.notesCount);
        SetByte(Prefs().reportUpperCase, c.upperCase ? 1 : 0);
        SetPassOrder(Prefs(), PassOrder::kTextOnly);
        Document("Letter.indd");
        // Every round records the same link, so only the switches differ. The line break inside
        // the first note is expected to vanish, giving "onetwo", since it would split the row.
        AddText(Link("L")
                    .Key("key\xE9")
                    .Value("new")
                    .Previous("old")
                    .Criteria("SC")
                    .Style("ST")
                    .Rule("R")
                    .Note1("one\r\ntwo")
                    .Note2("n2")
                    .Note3("n3"));
        const std::string report = Run(fFolder / "columns.txt");
        const std::string table = std::string(c.header) + "\r\n" + c.row + "\r\n";
        // Compares only the end of the report. The min keeps the start position in range when the
        // report is shorter than the expected table.
        EXPECT_EQ(Visible(report.substr(report.size() - std::min(report.size(), table.size()))), Visible(table));
        ClearMergeReportDocuments();
    }
}

TEST_F(MergeReportTest, WithEveryColumnOffOnlyTheSectionLineIsWritten)
{
    Columns({});
    ASSERT_NO_FATAL_FAILURE(RecordLetter());
    const std::string report = Run(fFolder / "report.txt");
    EXPECT_EQ(report.substr(report.find("Document: ")), "Document: Letter.indd    DDF: Mailing\r\n");
    // All six links of the letter are still there after the report has been written and closed.
    EXPECT_EQ(GetLinkReportListState().entries.size(), 6u) << "the run clears the records, not the writer";
}

TEST_F(MergeReportTest, WithoutDataMergedBothPassesAreWrittenAndTheDefinitionIsNotNamed)
{
    // With this switch off, the text-only order set next is overridden and both kinds of link are
    // listed.
    SetByte(Prefs().firstBatchReportSwitch, 0);
    SetPassOrder(Prefs(), PassOrder::kTextOnly);
    Columns({kReportColumnLinkName});
    ASSERT_NO_FATAL_FAILURE(RecordLetter());
    const std::string report = Run(fFolder / "report.txt");
    EXPECT_NE(report.find("The report lists text and picture links.\r\n"), std::string::npos) << Visible(report);
    EXPECT_NE(report.find("Document: Letter.indd    DDF: (links examined, no data merged)\r\n"), std::string::npos);
    EXPECT_NE(report.find("City\r\nName\r\n\r\nPicture links\r\n\r\nPhoto\r\n"), std::string::npos) << Visible(report);
}

TEST_F(MergeReportTest, ByteOrderMarkAndPicturesOnly)
{
    SetByte(Prefs().reportByteOrderMark, 1);
    SetPassOrder(Prefs(), PassOrder::kFramesOnly);
    Columns({kReportColumnLinkName});
    ASSERT_NO_FATAL_FAILURE(RecordLetter());
    const std::string report = Run(fFolder / "report.txt");
    EXPECT_EQ(report.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(report.find("The report lists picture links only.\r\n"), std::string::npos);
    // With pictures alone the rows follow the column header directly, without the heading that
    // otherwise separates them from the text links.
    EXPECT_EQ(report.substr(report.find("Variable Link")), "Variable Link\r\nPhoto\r\nLogo\r\nMap\r\n")
        << Visible(report);
}

TEST_F(MergeReportTest, ACancelledSaveDialogWritesNothingAndStopsTheCollection)
{
    UI().ExpectChooserCancelled();
    int16_t cancelled = 0;
    // Cancelling is not an error: the status is 0 and only the flag tells the caller.
    EXPECT_EQ(BeginMergeReport(&cancelled), 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(GetLinkReportListState().options.collecting);
    // The later calls may still be made after a cancel. With no report open the section reports
    // success and writes nothing, and the close returns false because no file was put in place.
    EXPECT_EQ(WriteMergeReportDocument(1, 0, nullptr, nullptr, P("Letter.indd").data()), 0);
    EXPECT_FALSE(CloseMergeReportFile());
    EXPECT_TRUE(fFolder.Names().empty());
}

TEST_F(MergeReportTest, ARunThatWantsNoReportAsksNothing)
{
    GetMergeReportState().wanted = false;
    // Starts at 9 so that the 0 checked below must have been written by the call.
    int16_t cancelled = 9;
    EXPECT_EQ(BeginMergeReport(&cancelled), 0);
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(UI().FileChoosers().empty());
}

TEST_F(MergeReportTest, TheSaveDialogOffersATextFile)
{
    ASSERT_EQ(Begin(fFolder / "r.txt"), 0);
    ASSERT_EQ(UI().FileChoosers().size(), 1u);
    EXPECT_EQ(UI().FileChoosers()[0].title, "Save the Merge Report");
    EXPECT_EQ(UI().FileChoosers()[0].proposedName, "Merge Report.txt");
    EXPECT_EQ(UI().FileChoosers()[0].filters, std::vector<std::string>{"Text Filter"});
    EXPECT_EQ(GetMergeReportState().path, fFolder / "r.txt");
    EXPECT_TRUE(CloseMergeReportFile());
}

// Every write of the report failing in turn: the older report stays whole, or the new one is complete.
TEST_F(MergeReportTest, AFailedWriteLeavesTheOlderReportAsItWas)
{
    // The same columns as in the placeholder list test, since a complete report is compared with
    // the same golden file.
    Columns({kReportColumnKey, kReportColumnValue, kReportColumnLinkName, kReportColumnPage, kReportColumnChangeMark,
             kReportColumnStatus});
    const std::string path = fFolder / "report.txt";
    const std::string golden = Golden("placeholder-list.txt");
    int failures = 0;
    // For each operation the inner loop fails call 1, then call 2, and so on. If a run makes three
    // writes, rounds 1 to 3 fail one each; in round 4 nothing fires, the report is written whole
    // and the loop ends.
    for (const FileFaults::Op op :
         {FileFaults::Op::kOpen, FileFaults::Op::kWrite, FileFaults::Op::kSync, FileFaults::Op::kRename})
        for (int n = 1, fired = 1; fired && n < 50; ++n) {
            SCOPED_TRACE(testing::Message() << "operation " << static_cast<int>(op) << ", call " << n);
            // Written anew each round and before any fault is set, because a round without a
            // failure replaces the older report.
            WriteWholeFile(path, "the older report");
            ASSERT_NO_FATAL_FAILURE(RecordLetter());
            UI().ExpectFileChosen(path);
            int16_t status = 0;
            {
                // The faults apply only within this block, so reading the result back and
                // preparing the next round use working file operations.
                FileFaults faults;
                faults.FailCall(op, n);
                int16_t cancelled = 0;
                status = BeginMergeReport(&cancelled);
                // The section is written even when opening failed, as a caller might do; the line
                // after it keeps the first status that was not 0.
                const int16_t section =
                    WriteMergeReportDocument(3, 0, nullptr, P("Mailing").data(), P("Letter.indd").data());
                if (status == 0) status = section;
                const bool placed = CloseMergeReportFile();
                fired = faults.Fired();
                if (status != 0) {
                    EXPECT_FALSE(placed);
                }
            }
            const std::string now = ReadWholeFile(path);
            // A failure can show in two ways: as a status, or, when it happens only at the close,
            // as a file that is not the golden report although the status is 0.
            if (status != 0 || now != golden) {
                ++failures;
                EXPECT_EQ(now, "the older report");
                if (status != 0) {
                    EXPECT_TRUE(status == kReportStatusWriteFailed || status == kReportStatusCreateFailed) << status;
                }
            }
            EXPECT_EQ(fFolder.Names(), std::vector<std::string>{"report.txt"}) << "no temporary file is left";
            ClearMergeReportDocuments();
            // Reaching round 49 would mean that calls were still failing when the limit cut the
            // loop short.
            EXPECT_LT(n, 49) << "the loop ended before every call was failed once";
        }
    EXPECT_GE(failures, 4) << "each operation failed at least once";
}

// Rows are read in list order; a request before the cursor starts again from the first.
TEST_F(MergeReportTest, SequentialAccessToRowsAndDocuments)
{
    Set(Prefs().reportSortOrder, 1);
    ASSERT_EQ(Begin(fFolder / "r.txt"), 0);
    Document("First.indd");
    AddText(Link("A").Key("1"));
    // The name is changed between the two documents, so only the links of Second.indd carry
    // "Other".
    UseDefinitionName("Other");
    Document("Second.indd");
    AddText(Link("B").Key("2"));
    AddFrame(Link("C").Key("3"));
    int32_t count = 0;
    ASSERT_EQ(CountMergeReportEntries(&count, 0), 0);
    ASSERT_EQ(count, 3);
    // The reads jump forward past a row, step back by one, go on again and return to the start,
    // which covers both continuing from the cursor and starting over.
    const std::pair<int32_t, const char*> reads[] = {{0, "A"}, {2, "C"}, {1, "B"}, {2, "C"}, {0, "A"}};
    for (const auto& [index, name] : reads) {
        MergeReportRow row;
        int16_t found = 0;
        ASSERT_EQ(GetMergeReportRow(index, &row, &found, 0), 0);
        ASSERT_EQ(found, 1);
        EXPECT_EQ(row.entry.linkName, name);
        EXPECT_EQ(row.documentName, index == 0 ? "First.indd" : "Second.indd");
        EXPECT_EQ(row.definitionName, index == 0 ? "Mailing" : "Other");
    }
    // Index 3 lies just past the three rows. That is no error: the status is 0, found changes from
    // 9 to 0, and the row pointer may be null.
    int16_t found = 9;
    EXPECT_EQ(GetMergeReportRow(3, nullptr, &found, 0), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(GetMergeReportRow(0, nullptr, &found, 73), 73) << "a pending status is passed on";
    ASSERT_NE(GetDocumentLinkListAt(0), nullptr);
    EXPECT_EQ(GetDocumentLinkListAt(0)->documentName, "First.indd");
    EXPECT_EQ(GetDocumentLinkListAt(1)->documentName, "Second.indd");
    EXPECT_EQ(GetDocumentLinkListAt(2), nullptr);
    EXPECT_EQ(IsMergeReportCollecting(), 1);
    ClearMergeReportDocuments();
    // Clearing the documents also ends the collecting that Begin had started.
    EXPECT_EQ(IsMergeReportCollecting(), 0);
    EXPECT_EQ(GetDocumentLinkListAt(0), nullptr);
    // The open report does not depend on the records and can still be closed into place after they
    // are cleared.
    EXPECT_TRUE(CloseMergeReportFile());
}

// ---- Unassigned keys

class UnassignedKeysTest : public MergeReportTest {
protected:
    void SetUp() override
    {
        MergeReportTest::SetUp();
        if (HasFatalFailure()) return;
        SetByte(Prefs().reportUnassignedKeys, 1);
        // With every column off there are no rows, so the list of keys follows the section line.
        Columns({});
    }
    // A definition named Mailing over a data file of these keys (one record each, comma-delimited).
    void Define(const std::vector<std::string>& keys)
    {
        RecordDefinition* definition = NewDefinition("Mailing");
        ASSERT_NE(definition, nullptr);
        definition->osType = RecordDelimiter::kCRLF;
        definition->fileType = FileType::kComma;
        // Qualifiers are off and not detected either, so the lines of the data file are split at
        // the commas alone.
        definition->textQualifierOn = 0;
        definition->autoDetectTextQualifier = 0;
        // The field numbers follow the column order of the data: the key comes first, the value
        // second.
        ASSERT_TRUE(InsertFieldName(definition, 1, P("Key").data()));
        ASSERT_TRUE(InsertFieldName(definition, 2, P("Value").data()));
        Put(definition->keyField, "Key");
        std::string data;
        for (const std::string& key : keys) data += key + ",v\r\n";
        const std::string dataPath = WriteFileIn(TempFolder(), "keys.txt", data);
        const std::string index = IndexFolder() + "/Mailing";
        // The index is created from the data file before the definition is pointed at it, because
        // the keys are found through that index.
        ASSERT_EQ(CreateBlankIndexFile(index.c_str(), dataPath.c_str(), 0), 0);
        std::memcpy(definition->databasePath, index.data(), index.size());
    }
    // The keys listed after the title.
    std::string Listed(const std::string& report)
    {
        const std::string title = "Keys of the data file that no link used:\r\n\r\n";
        const size_t at = report.find(title);
        EXPECT_NE(at, std::string::npos) << Visible(report);
        // A missing title gives an empty string; adding the title's length to npos would wrap
        // round to a small offset.
        return at == std::string::npos ? std::string() : report.substr(at + title.size());
    }
    std::string RunWithKeys(LinkReportSortKind sortSetting, const std::vector<std::string>& usedKeys)
    {
        Set(Prefs().reportSortOrder, static_cast<int16_t>(sortSetting));
        const std::string path = fFolder / "keys-report.txt";
        EXPECT_EQ(Begin(path), 0);
        Document("Letter.indd");
        for (const std::string& key : usedKeys) AddText(Link("L").Key(key));
        EXPECT_EQ(WriteMergeReportDocument(1, 0, nullptr, P("Mailing").data(), P("Letter.indd").data()), 0);
        // Written after the section but before the records are cleared, since the used keys are
        // taken from them, and before the close, since it needs the open file.
        EXPECT_EQ(WriteUnassignedKeysSection(0), 0);
        ClearMergeReportDocuments();
        EXPECT_TRUE(CloseMergeReportFile());
        return Listed(ReadWholeFile(path));
    }
};

TEST_F(UnassignedKeysTest, KeySortedAndUnsortedEntriesListTheSameKeys)
{
    ASSERT_NO_FATAL_FAILURE(Define({"key", "apple", "berry", "cherry", "date", "elder"}));
    // The header record's key ("key") is a key of the data file too; entry keys match whatever their case.
    const std::vector<std::string> used = {"berry", "date", "date", "APPLE", "zebra"};
    // Of the six keys, "berry", "date" and "apple" are used. The second "date" takes away nothing
    // more, and "zebra", which the data file lacks, is ignored. That leaves cherry, elder and key.
    const std::string byKey = RunWithKeys(LinkReportSortKind::kByKey, used);
    const std::string unsorted = RunWithKeys(LinkReportSortKind::kProcessingOrder, used);
    EXPECT_EQ(Visible(byKey), Visible("cherry\r\nelder\r\nkey\r\n"));
    EXPECT_EQ(Visible(unsorted), Visible(byKey));
}

TEST_F(UnassignedKeysTest, EveryKeyUsedOrNoDocumentGivesTheNoneText)
{
    ASSERT_NO_FATAL_FAILURE(Define({"key", "a", "b"}));
    // Visible spells a carriage return as a backslash and an r and keeps the line feed, which is
    // why the expected text has a doubled backslash.
    EXPECT_EQ(Visible(RunWithKeys(LinkReportSortKind::kByKey, {"key", "a", "b"})), "<none>\\r\n");
    // The used keys come in another order than in the data file; without sorted entries each must
    // still be found.
    EXPECT_EQ(Visible(RunWithKeys(LinkReportSortKind::kProcessingOrder, {"b", "a", "key"})), "<none>\\r\n");
    // A document that recorded nothing: its records are gone by the time the list is written.
    Columns({kReportColumnKey});
    const std::string path = fFolder / "empty.txt";
    ASSERT_EQ(Begin(path), 0);
    // The document is opened but gets no links, so there are no used keys to compare with the data
    // file.
    Document("Letter.indd");
    EXPECT_EQ(WriteMergeReportDocument(1, 0, nullptr, P("Mailing").data(), P("Letter.indd").data()), 0);
    EXPECT_EQ(WriteUnassignedKeysSection(0), 0);
    EXPECT_TRUE(CloseMergeReportFile());
    EXPECT_EQ(Visible(Listed(ReadWholeFile(path))), "<none>\\r\n");
}

TEST_F(UnassignedKeysTest, NotAskedForOrNoReportOpenWritesNothing)
{
    SetByte(Prefs().reportUnassignedKeys, 0);
    ASSERT_EQ(Begin(fFolder / "r.txt"), 0);
    EXPECT_EQ(WriteUnassignedKeysSection(0), 0);
    // A pending status is passed on unchanged even when the section is switched off.
    EXPECT_EQ(WriteUnassignedKeysSection(55), 55);
    EXPECT_TRUE(CloseMergeReportFile());
    EXPECT_EQ(ReadWholeFile(fFolder / "r.txt").find("Keys of the data file"), std::string::npos);
    // Switched on again so that the closed file is the only reason left for writing nothing.
    SetByte(Prefs().reportUnassignedKeys, 1);
    EXPECT_EQ(WriteUnassignedKeysSection(0), 0) << "the file is closed";
}

}  // namespace

}  // namespace MergeReportTestFile
