// The page tools on files: joining and deleting pages, their counts and statuses, document-part modes, and the
// result written through a temporary file that never leaves the input half-replaced.
#include "scripting/pdftools/PageTools.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "host/testing/FileFaults.h"
#include "host/testing/ScratchFolder.h"
#include "host/testing/TestUIDriver.h"
#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfDocumentParts.h"
#include "scripting/pdftools/PdfToolStatus.h"
#include "scripting/pdftools/tests/PdfToolsTestSupport.h"

namespace PageToolsTestFile {

namespace {

// The labels of the pages, read back from the file's uncompressed content ("Page-3" ...).
std::vector<std::string> Labels(const std::string& path)
{
    // The file is written again with uncompressed streams first, because a label inside a
    // compressed stream could not be found by a text search.
    const std::string bytes = UncompressedBytes(path);
    std::vector<std::string> labels;
    // Each search starts one byte after the last hit, so labels come out in the order of the
    // bytes, repeats included. With "(Page-3)" at offset 100 the closing parenthesis is at 107,
    // and six bytes from 101 give "Page-3".
    for (size_t at = bytes.find("(Page-"); at != std::string::npos; at = bytes.find("(Page-", at + 1))
        labels.push_back(bytes.substr(at + 1, bytes.find(')', at) - at - 1));
    return labels;
}

// EXPECT is used because the fatal ASSERT macros need a function that returns void. The flag
// starts false, so a call that sets nothing counts as having no document parts.
bool HasParts(const std::string& path)
{
    PdfDocument document;
    EXPECT_EQ(document.Open(path), PdfKitStatus::kOk);
    bool has = false;
    PdfDocumentParts(document).HasRoot(has);
    return has;
}

}  // namespace

TEST(PageToolsTest, DeleteByRangeAnswersTheCountsAndKeepsTheOtherPages)
{
    ScratchFolder folder("pdftools");
    const std::string path = folder / "six.pdf";
    ASSERT_TRUE(WriteTestPdf(path, NumberedPdf(6, 200, 200)));
    // The range holds a space and the word "last", which stands for page 6 here. It is a variable
    // because the tool writes its normalised form back into it.
    std::string range = "2, 4-last";
    int32_t before = 0;
    int32_t after = 0;
    // The empty output path makes the tool replace the input. Pages 2, 4, 5 and 6 go, so the
    // counts are 6 before and 2 after.
    ASSERT_EQ(QVRDeletePDFFilePages(path, range, 0, 1, 0, "", &before, &after), kPdfToolOK);
    EXPECT_EQ(range, "2,4-6") << "the range text is normalised in place";
    EXPECT_EQ(before, 6);
    EXPECT_EQ(after, 2);
    // The labels were written before the deletion and keep their old numbers, so they show which
    // pages stayed and not just how many.
    EXPECT_EQ(Labels(path), (std::vector<std::string>{"Page-1", "Page-3"}));
}

TEST(PageToolsTest, RangeErrorsGiveTheirStatusesAndLeaveTheFile)
{
    ScratchFolder folder("pdftools");
    const std::string path = folder / "six.pdf";
    ASSERT_TRUE(WriteTestPdf(path, NumberedPdf(6, 200, 200)));
    // The bytes are kept, not the page count, so that even a rewrite with the same pages would be
    // noticed.
    const std::string original = FileBytes(path);
    struct Case {
        const char* range;
        int16_t want;
    };
    // The table also fixes which error wins. "4,2" is an order error though its pages are single,
    // while "1-3,3" is a duplicate because 3 already lies in the first part. A lone "-" has no
    // numbers at all, but "-3" and "3-" lack one end. The end 9999999999 does not fit in 32 bits
    // and must be reported as a page that does not exist, not wrapped into a valid number.
    const Case kCases[] = {
        {"3-1", kDeletePageRangeOrder},       {"1-3,3", kDeletePageRangeDuplicatePages},
        {"4,2", kDeletePageRangeOrder},       {"0", kDeletePageRangePageZero},
        {"0-2", kDeletePageRangePageZero},    {"a", kDeletePageRangeInvalidCharacters},
        {"-3", kDeletePageRangeIncompleteSequence}, {"3-", kDeletePageRangeIncompleteSequence},
        {"1-2-3", kDeletePageRangeIncompleteSequence}, {"-", kDeletePageRangeNoPageNumbers},
        {"", kDeletePageRangeEmpty},          {",,,", kDeletePageRangeEmpty},
        {"7", kDeletePageDoesNotExist},       {"2,5-9999999999", kDeletePageDoesNotExist},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.range);
        // A fresh string for each case, since the tool takes the range by reference and may
        // rewrite it.
        std::string range = c.range;
        EXPECT_EQ(QVRDeletePDFFilePages(path, range, 0, 0, 0, ""), c.want);
        // All cases share one file, so this check also guarantees the next case its six pages.
        EXPECT_EQ(FileBytes(path), original);
    }
}

TEST(PageToolsTest, DeleteShowsAlertsWhenAsked)
{
    ScratchFolder folder("pdftools");
    const std::string path = folder / "six.pdf";
    ASSERT_TRUE(WriteTestPdf(path, NumberedPdf(6, 200, 200)));
    TestUIDriver ui;
    // The expected alerts are registered before the calls that raise them, one for the missing
    // page 7 and one for the empty range.
    ui.ExpectAlert("PageRangePageDoesNotExistErrorMsgKey", 1);
    ui.ExpectAlert("PageRangeEmptyErrorMsgKey", 1);
    std::string range = "7";
    // The fifth argument is 1 here and 0 in the other deletions, which turns the alerts on. The
    // returned status is the same as without them.
    EXPECT_EQ(QVRDeletePDFFilePages(path, range, 0, 0, 1, ""), kDeletePageDoesNotExist);
    range = "";
    EXPECT_EQ(QVRDeletePDFFilePages(path, range, 0, 0, 1, ""), kDeletePageRangeEmpty);
    ui.ExpectAllAnswered();
}

TEST(PageToolsTest, JoinReplacesTheFirstFileAndReportsTheCounts)
{
    ScratchFolder folder("pdftools");
    const std::string first = folder / "a.pdf";
    const std::string second = folder / "b.pdf";
    ASSERT_TRUE(WriteTestPdf(first, NumberedPdf(2, 200, 200)));
    ASSERT_TRUE(WriteTestPdf(second, NumberedPdf(3, 200, 200)));
    int32_t a = 0, b = 0, total = 0;
    // With an empty output path the joined pages go back into the first file, and the second is
    // just read.
    ASSERT_EQ(QVRConcatenatePDFFiles(first, second, 0, 0, "", &a, &b, &total), kPdfToolOK);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(total, 5);
    // Both inputs number their labels from 1, so the restart at "Page-1" after "Page-2" shows that
    // the second file's pages follow the first's, in order.
    EXPECT_EQ(Labels(first), (std::vector<std::string>{"Page-1", "Page-2", "Page-1", "Page-2", "Page-3"}));
    // The temporary file lies in the folder of the file it replaces, so that is the folder
    // searched for leftovers.
    EXPECT_EQ(TemporaryNamesIn(std::filesystem::path(first).parent_path()), std::vector<std::string>{});
}

TEST(PageToolsTest, FilesAndLinksUnderTheOutputsTemporaryNameAreLeftAlone)
{
    // A folder others can write: they put a file and a link where a writer with a fixed temporary name would
    // write. Joining into the output (and into the first file, in place) twice never touches either.
    ScratchFolder folder("pdftools");
    const std::string first = folder / "a.pdf";
    const std::string second = folder / "b.pdf";
    const std::string output = folder / "out.pdf";
    const std::string victim = folder / "victim";
    ASSERT_TRUE(WriteTestPdf(first, NumberedPdf(2, 200, 200)));
    ASSERT_TRUE(WriteTestPdf(second, NumberedPdf(1, 200, 200)));
    WriteWholeFile(victim, "another user's file");
    WriteWholeFile(output + ".tmp", "someone's data");
    // The link leads to the victim, so a writer that opened "a.pdf.tmp" for writing would follow
    // it and overwrite a file elsewhere. The plain file at "out.pdf.tmp" covers the simpler case
    // of a name already taken.
    ASSERT_EQ(::symlink(victim.c_str(), (first + ".tmp").c_str()), 0);
    // The order inside the loop decides the counts below. The first run writes 2 + 1 = 3 pages to
    // the output and then 3 into the first file; the second run starts from those 3 and gives 4 in
    // both.
    for (int run = 0; run < 2; ++run) {
        int32_t a = 0, b = 0, total = 0;
        ASSERT_EQ(QVRConcatenatePDFFiles(first, second, 0, 0, output, &a, &b, &total), kPdfToolOK);
        ASSERT_EQ(QVRConcatenatePDFFiles(first, second, 0, 0, "", &a, &b, &total), kPdfToolOK);
    }
    EXPECT_EQ(Labels(output).size(), 4u);
    EXPECT_EQ(Labels(first).size(), 4u);
    EXPECT_EQ(ReadWholeFile(output + ".tmp"), "someone's data");
    EXPECT_TRUE(std::filesystem::is_symlink(first + ".tmp"));
    EXPECT_EQ(ReadWholeFile(victim), "another user's file");
    // The whole listing is compared, so a temporary file left under some other name would show up
    // too.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.pdf", "a.pdf.tmp", "b.pdf", "out.pdf", "out.pdf.tmp", "victim"}));
}

TEST(PageToolsTest, JoinStatusesForFilesThatCannotBeUsed)
{
    ScratchFolder folder("pdftools");
    const std::string good = folder / "good.pdf";
    const std::string text = folder / "text.pdf";
    const std::string empty = folder / "empty.pdf";
    ASSERT_TRUE(WriteTestPdf(good, NumberedPdf(2)));
    ASSERT_TRUE(WriteTestFile(text, "not a PDF at all"));
    // A default TestPdf has no pages, so this file opens as a PDF but has nothing to join, unlike
    // the text file, which cannot be opened as one.
    ASSERT_TRUE(WriteTestPdf(empty, TestPdf{}));
    struct Case {
        const char* why;
        std::vector<std::string> files;
        int32_t mode;
        int16_t want;
    };
    // A later file that cannot be opened gives the status of the second, whatever its position,
    // and a list of one file gives it as well. In mode 2 the first file is examined for document
    // parts before the join, so the same damaged file gives the status of that check and not
    // kConcatCannotOpenFirst.
    const Case kCases[] = {
        {"a missing first file", {folder / "none.pdf", good}, 0, kConcatCannotOpenFirst},
        {"a damaged second file", {good, text}, 0, kConcatCannotOpenSecond},
        {"a third file that cannot be opened", {good, good, text}, 0, kConcatCannotOpenSecond},
        {"a first file without pages", {empty, good}, 0, kConcatNoPagesFromFirst},
        {"a second file without pages", {good, empty}, 0, kConcatNoPagesFromSecond},
        {"the document-part check cannot open the first file", {text, good}, 2, kConcatPartsCannotOpen},
        {"one file is no join", {good}, 0, kConcatCannotOpenSecond},
    };
    const std::string original = FileBytes(good);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ConcatenatePDFFiles(c.files, c.mode, 0, folder / "out.pdf"), c.want);
        // A failed join must not leave an output, not even when the first files were good and the
        // third was not. The cases share the path, so a leftover would also spoil those that
        // follow.
        EXPECT_FALSE(std::filesystem::exists(folder / "out.pdf"));
        EXPECT_EQ(FileBytes(good), original);
    }
}

TEST(PageToolsTest, DocumentPartModes)
{
    ScratchFolder folder("pdftools");
    const std::string plain = folder / "plain.pdf";
    const std::string parts = folder / "parts.pdf";
    ASSERT_TRUE(WriteTestPdf(plain, NumberedPdf(2)));
    TestPdf withParts = NumberedPdf(3);
    withParts.documentParts = true;
    ASSERT_TRUE(WriteTestPdf(parts, withParts));
    struct Case {
        const char* why;
        std::string first;
        int32_t mode;
        bool want;
    };
    // Mode 0 drops even the structure the first file has, mode 1 adds one where there was none,
    // and mode 2 follows the first file.
    const Case kCases[] = {
        {"mode 0 writes none", parts, 0, false},
        {"mode 1 writes them", plain, 1, true},
        {"mode 2 without a root in the first file", plain, 2, false},
        {"mode 2 with a root in the first file", parts, 2, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string out = folder / "joined.pdf";
        // The second file is plain in each case, so in mode 2 the result depends on the first file
        // alone.
        ASSERT_EQ(ConcatenatePDFFiles({c.first, plain}, c.mode, 0, out), kPdfToolOK);
        EXPECT_EQ(HasParts(out), c.want);
        std::string range = "1";
        const std::string trimmed = folder / "trimmed.pdf";
        // The deletion takes the same modes as the join. It writes to its own output, so the
        // inputs keep their pages and their structure for the later cases.
        ASSERT_EQ(QVRDeletePDFFilePages(c.first, range, c.mode, 0, 0, trimmed), kPdfToolOK);
        EXPECT_EQ(HasParts(trimmed), c.want) << "the old structure never survives a deletion";
    }
}

TEST(PageToolsTest, AFailedReplacementLeavesTheInputByteForByte)
{
    ScratchFolder folder("pdftools");
    const std::string path = folder / "six.pdf";
    ASSERT_TRUE(WriteTestPdf(path, NumberedPdf(6, 200, 200)));
    const std::string original = FileBytes(path);
    struct Case {
        const char* why;
        FileFaults::Op op;
        int n;
        int16_t want;
    };
    // Open 1 reads the input, open 2 creates the temporary file.
    const Case kCases[] = {
        {"the temporary file cannot be created", FileFaults::Op::kOpen, 2, kPageToolCannotCreateOutput},
        {"a write fails", FileFaults::Op::kWrite, 1, kPageToolCannotWriteOutput},
        {"the flush fails", FileFaults::Op::kSync, 1, kPageToolCannotWriteOutput},
        {"the rename over the input fails", FileFaults::Op::kRename, 1, kPageToolCannotWriteOutput},
    };
    // Failing to create the temporary file has its own status; a failed write, flush or rename
    // shares another, since by then the output exists.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string range = "2-3";
        int16_t status = 0;
        {
            // The block ends the faults before the checks below open files themselves; a
            // persistent failure of open would otherwise hit those reads too. The status is
            // declared outside so that it outlives the block.
            FileFaults faults;
            faults.FailCall(c.op, c.n, FileFaults::Persistence::kPersistent);
            status = QVRDeletePDFFilePages(path, range, 0, 0, 0, "");
            // If the chosen call was not reached, the case would prove nothing about that step, so
            // the fault must have fired.
            EXPECT_TRUE(faults.Fired());
        }
        EXPECT_EQ(status, c.want);
        EXPECT_EQ(FileBytes(path), original);
        EXPECT_EQ(TemporaryNamesIn(std::filesystem::path(path).parent_path()), std::vector<std::string>{}) << "no temporary file is left behind";
    }
    // Every write of the result failing in turn: the input is the old file or the whole new one.
    std::string range = "2";
    int16_t status = 0;
    // The first function runs the deletion for one trial and the second checks it, depending on
    // whether a write failed during that trial.
    RunFaultLoop(
        FileFaults::Op::kWrite, FileFaults::Persistence::kTransient,
        [&] {
            // The input and the range are set anew for each trial, because a deletion that
            // succeeds replaces the one and may rewrite the other.
            ASSERT_TRUE(WriteTestFile(path, original));
            range = "2";
            status = QVRDeletePDFFilePages(path, range, 0, 0, 0, "");
        },
        [&](const FaultTrial& trial) {
            if (trial.fired) {
                EXPECT_EQ(status, kPageToolCannotWriteOutput);
                EXPECT_EQ(FileBytes(path), original);
            } else {
                // No write failed in this trial, so the deletion ran to its end: page 2 of 6 is
                // gone and 5 labels remain.
                EXPECT_EQ(status, kPdfToolOK);
                EXPECT_EQ(Labels(path).size(), 5u);
            }
        });
}

TEST(PageToolsTest, PathsBeyondThePathBuffersAreRefused)
{
    ScratchFolder folder("pdftools");
    const std::string good = folder / "good.pdf";
    ASSERT_TRUE(WriteTestPdf(good, NumberedPdf(2)));
    // The file name alone has 2104 characters. The same path is refused with a different status
    // depending on its part: as the output of a join it cannot be created, as the input of a
    // deletion it cannot be opened.
    const std::string longName = folder.Path() + "/" + std::string(2100, 'x') + ".pdf";
    EXPECT_EQ(QVRConcatenatePDFFiles(good, good, 0, 0, longName), kPageToolCannotCreateOutput);
    std::string range = "1";
    EXPECT_EQ(QVRDeletePDFFilePages(longName, range, 0, 0, 0, ""), kDeleteCannotOpen);
}

}  // namespace PageToolsTestFile
