// The PPML job document: Base64 lines, numbers and names, the comment block, reusable objects against inline ones,
// views of rotated own files, skipped documents and pages in comments that never nest, and escaping.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "driver/PPMLWriter.h"
#include "driver/tests/PPMLJobSample.h"
#include "host/testing/ScratchFolder.h"

namespace PPMLWriterTestFile {

using namespace PPMLJobSample;

// Writes the whole document into memory and returns it. A failing write is recorded but does not
// stop the caller, which then gets the bytes written so far. The offset is read after
// WriteDocument, when the placeholder's place is known.
std::string Write(const PPMLJobSettings& settings, const PPMLJobRunValues& run, const PPMLJobTables& tables,
                  uint64_t* outputTimeOffset = nullptr)
{
    StringByteSink sink;
    PPMLDocumentWriter writer(sink, settings, run, tables);
    EXPECT_EQ(writer.WriteDocument(), 0);
    if (outputTimeOffset) *outputTimeOffset = writer.OutputTimeOffset();
    return sink.Bytes();
}

// Counts occurrences that do not overlap, as the search goes on behind each hit. The text looked
// for must not be empty, or the search would never advance.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Gives the same bytes on each call: 3, 10, 17 and so on. As 7 is odd, the sequence passes through
// all 256 values before it repeats, so longer inputs contain zeros and bytes above 127.
std::string Bytes(size_t n)
{
    std::string bytes;
    for (size_t i = 0; i < n; ++i) bytes.push_back(static_cast<char>((i * 7 + 3) & 0xFF));
    return bytes;
}

// Feeds the same input in writes of different sizes and expects the same text, so a group of three
// bytes may begin in one write and end in another.
TEST(PPMLBase64Test, EncodesInLinesOfSixteenGroupsWhateverTheWrites)
{
    struct Case {
        const char* why;
        std::string input;
        std::string want;
    };
    // The short vectors are RFC 4648's own (section 10); the line layout of 48 and 49 bytes is the format's: 16
    // groups of 4 characters to a line, each line ended by a carriage return.
    const Case kCases[] = {
        {"nothing gives nothing", "", ""},
        {"one byte: two characters and ==", "f", "Zg==\r"},
        {"two bytes: three characters and =", "fo", "Zm8=\r"},
        {"three bytes: one group", "foo", "Zm9v\r"},
        {"six bytes: two groups", "foobar", "Zm9vYmFy\r"},
    };
    for (const Case& c : kCases) {
        // With writes of 5 bytes "foobar" arrives as "fooba" and "r", and with writes of 2 "foo"
        // arrives as "fo" and "o". At 1000 each input goes in at once.
        for (const size_t split : {size_t{1}, size_t{2}, size_t{5}, size_t{1000}}) {
            SCOPED_TRACE(std::string(c.why) + ", writes of " + std::to_string(split));
            StringByteSink out;
            Base64ByteSink encoder(out);
            for (size_t at = 0; at < c.input.size(); at += split) {
                ASSERT_EQ(encoder.Write(c.input.data() + at, std::min(split, c.input.size() - at)), 0);
            }
            // Only Finish can tell that a group of one or two bytes will get no more, so padding
            // and the end of a short last line depend on it. For empty input the loop makes no
            // write and Finish must add no line end.
            ASSERT_EQ(encoder.Finish(), 0);
            EXPECT_EQ(out.Bytes(), c.want);
        }
    }
}

// Tests the line boundary from both sides: 48 bytes are 16 groups, exactly one line, and one byte
// more starts the next.
TEST(PPMLBase64Test, FortyEightBytesMakeOneLineAndTheFortyNinthASecond)
{
    // 7 is no multiple of 3, so groups straddle the writes. 48 ends a write just where the line
    // ends, and for 49 bytes leaves the last byte to a write of its own.
    for (const size_t split : {size_t{1}, size_t{7}, size_t{48}, size_t{49}}) {
        SCOPED_TRACE(split);
        for (const size_t size : {size_t{48}, size_t{49}}) {
            const std::string input = Bytes(size);
            StringByteSink out;
            Base64ByteSink encoder(out);
            for (size_t at = 0; at < size; at += split) ASSERT_EQ(encoder.Write(input.data() + at, std::min(split, size - at)), 0);
            ASSERT_EQ(encoder.Finish(), 0);
            const std::string& text = out.Bytes();
            ASSERT_GE(text.size(), 65u);
            // Sixteen groups of 4 characters fill positions 0 to 63, so the line end stands at 64.
            EXPECT_EQ(text.find('\r'), 64u);
            if (size == 48) {
                // 64 characters and one carriage return. Finish must not end the full line a
                // second time.
                EXPECT_EQ(text.size(), 65u);
            } else {
                // The 49th byte alone: two characters, "==" and the last line's end.
                EXPECT_EQ(text.size(), 70u);
                // The second line starts at 65 with two characters, so the padding starts at 67
                // and the text ends at 70.
                EXPECT_EQ(text.substr(67), "==\r");
            }
        }
    }
}

// Uses the chunk function directly. The count is passed by reference and comes back as the number
// of bytes not yet encoded, which the caller has to put at the front of the next chunk.
TEST(PPMLBase64Test, AChunkLeavesItsTailAndItsLineCountForTheNext)
{
    const std::string input = Bytes(50);
    std::string out;
    // Holds the groups already on the current line. It has to be kept between the calls, or the
    // second chunk would count its line from zero and set the carriage return in the wrong place.
    int32_t groups = 0;
    size_t count = 47;  // 15 groups and two bytes left
    // False means that more input follows, so the two odd bytes are held back and not padded: 47
    // bytes are 15 groups, 45 bytes used, and 60 characters.
    ASSERT_TRUE(EncodeBase64Chunk(reinterpret_cast<const uint8_t*>(input.data()), count, groups, false, out));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(groups, 15);
    EXPECT_EQ(out.size(), 60u);
    // The next chunk starts with the two bytes left over; its first group ends the line.
    size_t rest = 50 - 45;
    // Starts at byte 45, the first one not encoded. The 5 bytes left give the sixteenth group,
    // which ends the line, and a padded group of two bytes. As this is the last chunk, nothing is
    // left over.
    ASSERT_TRUE(EncodeBase64Chunk(reinterpret_cast<const uint8_t*>(input.data() + 45), rest, groups, true, out));
    EXPECT_EQ(rest, 0u);
    EXPECT_EQ(out.substr(64, 1), "\r");
    StringByteSink whole;
    Base64ByteSink encoder(whole);
    ASSERT_EQ(encoder.Write(input), 0);
    ASSERT_EQ(encoder.Finish(), 0);
    // The output is appended to by both calls and must equal what the sink makes of all 50 bytes
    // in one write.
    EXPECT_EQ(out, whole.Bytes());
}

TEST(PPMLFormatTest, ClockDateNumbersAndNames)
{
    // The creation times of the format's examples.
    EXPECT_EQ(FormatClockTime(12, 5), "12:05 PM");
    // Hour 0 is written as 12 AM and hour 12 as 12 PM. The hour has no leading zero, while the
    // minute has two digits, as in 9:07.
    EXPECT_EQ(FormatClockTime(0, 30), "12:30 AM");
    EXPECT_EQ(FormatClockTime(9, 7), "9:07 AM");
    EXPECT_EQ(FormatClockTime(23, 59), "11:59 PM");
    // The fourth argument is the weekday, 6 for Saturday. The last one selects the form: 1 the
    // long date, 0 the numeric one and 2 the month and year.
    EXPECT_EQ(FormatLongDate(2026, 12, 19, 6, 1), "Saturday, December 19, 2026");
    EXPECT_EQ(FormatLongDate(2026, 12, 19, 6, 0), "12/19/2026");
    EXPECT_EQ(FormatLongDate(2026, 12, 19, 6, 2), "December 2026");

    struct Number {
        int32_t fixed;
        const char* want;
    };
    // The products are worked out in whole numbers and come out exact: 65536 * 17 / 2 is 557056,
    // which is 8.5 points. The expected texts have no trailing zeros, no exponent and no bare
    // decimal point.
    const Number kNumbers[] = {{612 * kFixed, "612"}, {kFixed * 17 / 2, "8.5"}, {-kFixed * 5 / 4, "-1.25"}, {0, "0"},
                               {1, "0.0000152587890625"}};  // 2^-16 written out
    for (const Number& n : kNumbers) EXPECT_EQ(FormatFixedPoints(n.fixed), n.want);

    struct Name {
        const char* label;
        const char* occurrence;
        const char* extension;
    };
    // The occurrence name loses the folder and a suffix of .eps, .pdf or .ps, but keeps others
    // such as .tif. The extension is returned with its dot and in the letters it had.
    const Name kNames[] = {
        {"/out/job_O1.eps", "job_O1", ".eps"},
        {"/out/job_O1.pdf", "job_O1", ".pdf"},
        {"/out/job.ps", "job", ".ps"},
        {"/out/photo.EPS", "photo.EPS", ".EPS"},  // only the small-letter suffixes go
        {"/out/photo.tif", "photo.tif", ".tif"},
        {"noextension", "noextension", ""},
    };
    for (const Name& n : kNames) {
        SCOPED_TRACE(n.label);
        EXPECT_EQ(OccurrenceName(n.label), n.occurrence);
        EXPECT_EQ(GetFileExtension(n.label), n.extension);
    }
    // The apostrophe stays as it is, which is enough for attribute values written between double
    // quotes.
    EXPECT_EQ(EscapeXML("a&b<c>\"d\"'"), "a&amp;b&lt;c&gt;&quot;d&quot;'");
    // XML 1.0 has no place for control characters or malformed UTF-8.
    EXPECT_EQ(EscapeXML("a\x01" "b\tc"), "a_b\tc");
    // A lone E9 byte is Latin text and not valid UTF-8, so it is replaced by U+FFFD, the three
    // bytes EF BF BD.
    EXPECT_EQ(EscapeXML("caf\xE9"), "caf\xEF\xBF\xBD");
}

// Gives each test its own settings, run values and tables to change before calling Write. There
// are two pages, each the only page of its document, and no marks: a test has to set the marks it
// wants to see.
class PPMLDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = Settings();
        run = PPMLJobSample::Run();
        // The arguments are the document, the page within it, and its first and last record.
        // Documents count from 0 here but from 1 in the labels written.
        tables.pages = {Page(0, 0, 1, 1), Page(1, 0, 2, 2)};
        WriteWholeFile(folder / "Letters_O1.eps", "%!PS-Adobe-3.0 EPSF-3.0\n");
        WriteWholeFile(folder / "Letters_O2.eps", "%!PS-Adobe-3.0 EPSF-3.0\n");
    }

    // A mark of each page showing the same object entry (made from the first).
    void SharedObject()
    {
        tables.objects.Add(ObjectEntry("/pics/logo.tif", folder / "Letters_O1.eps", {100, 100, 200, 150}));
        tables.marks = {{0, 0, folder / "Letters_O1.eps"}, {1, 0, folder / "Letters_O1.eps"}};
        // Assigning the marks does not count them, so the number of occurrences has to be set by
        // hand to agree with them. It must come after Add, which creates entry 0.
        tables.objects.Entry(0).occurrences = 2;
    }

    ScratchFolder folder{"ppmlwriter"};
    PPMLJobSettings settings;
    PPMLJobRunValues run;
    PPMLJobTables tables;
};

// Writes the same tables twice, first with the object shown by one mark, then by two, to show when
// a file moves from its mark into a shared definition.
TEST_F(PPMLDocumentTest, AnObjectOfOneMarkIsInlineAndOfTwoMarksReusable)
{
    tables.objects.Add(ObjectEntry("/pics/logo.tif", folder / "Letters_O1.eps", {100, 100, 200, 150}));
    tables.marks = {{0, 0, folder / "Letters_O1.eps"}, {1, -1, folder / "Letters_O2.eps"}};
    std::string text = Write(settings, run, tables);
    EXPECT_EQ(Count(text, "<REUSABLE_OBJECT>"), 0u);
    // Both marks have the size of the page with its bleed: 612 + 2 * 9 = 630 and 792 + 2 * 9 =
    // 810. The object's own bounds do not matter here, because its file is a copy and not the
    // item's own.
    EXPECT_EQ(Count(text, "<SOURCE Format=\"application/postscript\" Dimensions=\"630 810\">"), 2u);
    EXPECT_EQ(Count(text, "<EXTERNAL_DATA Src=\"Letters_O1.eps\"/>"), 1u);
    EXPECT_NE(text.find("%%Picture Objects (Count: 1)"), std::string::npos);

    tables.objects.Entry(0).occurrences = 2;
    // The second mark now refers to entry 0 and its file, in step with the count set above.
    tables.marks[1] = {1, 0, folder / "Letters_O1.eps"};
    text = Write(settings, run, tables);
    EXPECT_EQ(Count(text, "<REUSABLE_OBJECT>"), 1u);
    EXPECT_EQ(Count(text, "<OCCURRENCE Name=\"Letters_O1\" Scope=\"PPML\">"), 1u);
    EXPECT_EQ(Count(text, "<OCCURRENCE_REF Ref=\"Letters_O1\"/>"), 2u);
    // The file is named once, in the reusable object. Both marks refer to it by the occurrence
    // name, which is the file name without .eps.
    EXPECT_EQ(Count(text, "<EXTERNAL_DATA Src=\"Letters_O1.eps\"/>"), 1u);
}

// The first document has neither fonts nor booklets. The second adds both, and the settings
// carried over from the first stay in force.
TEST_F(PPMLDocumentTest, ResourcesCopiesBookletsAndTheDocumentLabels)
{
    SharedObject();
    // Only the second page gets a copy count, so the first document's label must be written
    // without a DocumentCopies attribute.
    tables.pages[1].copiesText = "3";
    std::string text = Write(settings, run, tables);
    // Without fonts both resource sections are left out altogether, not written empty.
    EXPECT_EQ(text.find("SUPPLIED_RESOURCES"), std::string::npos);
    EXPECT_EQ(text.find("REQUIRED_RESOURCES"), std::string::npos);
    EXPECT_NE(text.find("\n<DOCUMENT Label=\"Letters (Document 1 of 2, Records 1 to 1)\">\n"), std::string::npos);
    EXPECT_NE(text.find("\n<DOCUMENT Label=\"Letters (Document 2 of 2, Records 2 to 2)\" DocumentCopies=\"3\">\n"),
              std::string::npos);
    EXPECT_EQ(Count(text, "<JOB Label=\"Letters\">"), 1u);

    WriteWholeFile(folder / "Helvetica.pfa", "%!PS-AdobeFont-1.0: Helvetica\n");
    run.fonts = {{"Helvetica", folder / "Helvetica.pfa"}};
    settings.createBooklets = true;
    text = Write(settings, run, tables);
    EXPECT_NE(text.find("<SUPPLIED_RESOURCE Name=\"Helvetica\" ResourceName=\"Helvetica\" Type=\"Font\" "
                        "Format=\"application/postscript\">\n\t\t<EXTERNAL_DATA Src=\"Helvetica.pfa\"/>\n"),
              std::string::npos);
    EXPECT_NE(text.find("<SUPPLIED_RESOURCE_REF Name=\"Helvetica\"/>"), std::string::npos);
    EXPECT_NE(text.find("%%Fonts (Count: 1)\n%%\tHelvetica\n"), std::string::npos);
    // Each document in a JOB of its own, none around the whole file.
    EXPECT_EQ(Count(text, "<JOB Label=\"Letters\">"), 2u);
    EXPECT_EQ(Count(text, "</JOB>"), 2u);
    // The last document's JOB is closed directly before the end of the file, with no outer JOB in
    // between.
    EXPECT_NE(text.find("</JOB>\n</PPML>\n"), std::string::npos);
}

// A file that is the item's own is placed by the item's bounds, whereas a copy covers the page and
// its bleed. Quarter turns need a matrix. Other angles, such as 45 here, are written without one.
TEST_F(PPMLDocumentTest, OwnFilesArePlacedAtTheirItemAndTurnedWithIt)
{
    struct Case {
        double rotation;
        const char* dimensions;
        const char* view;
    };
    // A picture 200 by 100 points at (100, 300) on its page; the matrices are the format's for each turn.
    const Case kCases[] = {
        {0, "200 100", "<VIEW/>"},
        {90, "100 200", "<VIEW>\n\t\t\t\t<TRANSFORM Matrix=\"0 -1 1 0 0 100\"/>\n\t\t\t</VIEW>"},
        {270, "100 200", "<VIEW>\n\t\t\t\t<TRANSFORM Matrix=\"0 1 -1 0 200 0\"/>\n\t\t\t</VIEW>"},
        {180, "200 100", "<VIEW>\n\t\t\t\t<TRANSFORM Matrix=\"-1 0 0 -1 200 100\"/>\n\t\t\t</VIEW>"},
        {45, "200 100", "<VIEW/>"},
    };
    WriteWholeFile(folder / "photo.EPS.tif", "II*\0");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rotation);
        // Empties the table so that the entry added next is number 0 again, the one the mark
        // refers to.
        tables.objects.Clear();
        // Passing the same path twice makes this the item's own file. The bounds are left, top,
        // right and bottom, hence 200 wide and 100 high.
        PPMLObjectEntry entry = ObjectEntry(folder / "photo.EPS.tif", folder / "photo.EPS.tif", {100, 300, 300, 400});
        // The third transform value is the rotation in degrees.
        entry.transform[2] = c.rotation;
        tables.objects.Add(entry);
        tables.marks = {{0, 0, folder / "photo.EPS.tif"}};
        const std::string text = Write(settings, run, tables);
        // ".EPS" is found before ".tif": the object counts as PostScript.
        EXPECT_NE(text.find(std::string("<SOURCE Format=\"application/postscript\" Dimensions=\"") + c.dimensions + "\">"),
                  std::string::npos);
        // For 90 degrees the source is 100 by 200 and the matrix sends (x, y) to (y, 100 - x). Its
        // corner (100, 200) lands on (200, 0), so the turned picture fills 200 by 100 with no
        // negative coordinates. For 270 it goes to (200 - y, x), and the same corner lands on (0,
        // 100).
        EXPECT_NE(text.find(std::string("\t\t\t") + c.view + "\n\t\t\t<OBJECT Position=\"0 0\">"), std::string::npos);
        // x = left + bleed = 109; y = page height - bottom + bleed = 401 (the paper is the page and its bleed).
        EXPECT_NE(text.find("<MARK Position=\"109 401\">"), std::string::npos);
    }
}

// Space left over by the page and its bleed is shared equally between opposite sides. The odd
// height of 901 leaves 91 points, so the position needs a half.
TEST_F(PPMLDocumentTest, APageIsCentredOnLargerPaper)
{
    settings.paperWidth = 700 * kFixed;
    settings.paperHeight = 901 * kFixed;
    tables.marks = {{0, -1, folder / "Letters_O2.eps"}};
    const std::string text = Write(settings, run, tables);
    // (700 - 612 - 18) / 2 = 35; (901 - 792 - 18) / 2 = 45.5.
    EXPECT_NE(text.find("<MARK Position=\"35 45.5\">"), std::string::npos);
    // The trim box is the whole paper, not the page centred on it.
    EXPECT_NE(text.find("<PAGE_DESIGN TrimBox=\"0 0 700 901\"/>"), std::string::npos);
}

// The first document has empty report texts, the second 60 errors and one warning.
TEST_F(PPMLDocumentTest, ReportsKeepFiftyLinesAndSayWhenEmpty)
{
    tables.marks = {{0, -1, folder / "Letters_O2.eps"}};
    std::string text = Write(settings, run, tables);
    EXPECT_NE(text.find("%% Error Report\n%%\tNo Errors\n%%\n"), std::string::npos);
    EXPECT_NE(text.find("%% Warning Report\n%%\tNo Warnings\n%%\n"), std::string::npos);
    // Entries are ended by a carriage return in the run values. The writer splits them there and
    // puts each on a comment line with the document's own line end.
    for (int i = 1; i <= 60; ++i) run.errorText += "\tError " + std::to_string(i) + "\r";
    run.warningText = "\tPage 2, in job Letters was omitted.\r";
    text = Write(settings, run, tables);
    // Entry 50 is the last one written, followed by a line that tells of the rest. That line is
    // escaped like other text, so its quotation marks appear as entities.
    EXPECT_NE(text.find("%% \tError 50\n%% \tMore than 50 errors - Choose &quot;Save Report&quot; to view the full list\n%%\n"),
              std::string::npos);
    EXPECT_EQ(text.find("Error 51"), std::string::npos);
    EXPECT_NE(text.find("%% Warning Report\n%% \tPage 2, in job Letters was omitted.\n%%\n"), std::string::npos);
}

// Checks the comment block line by line, and that the offset handed back points at the line kept
// free for the output time.
TEST_F(PPMLDocumentTest, TheCommentBlockAndItsOutputTimePlaceholder)
{
    tables.marks = {{0, -1, folder / "Letters_O2.eps"}};
    run.sourceDocumentPath = "/docs/Spring.Letters v2.indd";
    // One of the two pages counts as skipped, which gives 2 processed, 1 output and 1 skipped, and
    // also the 1 in the job name line.
    run.pagesSkipped = 1;
    settings.destination = 2;
    settings.destinationFolder = "/srv/hot";
    uint64_t offset = 0;
    const std::string text = Write(settings, run, tables, &offset);
    // The line is 2 + 53 + 1 = 56 bytes. With a fixed width a time can be written over the blanks
    // without moving what follows.
    EXPECT_EQ(text.substr(offset, 56), "%%" + std::string(53, ' ') + "\n");
    // The 15 bytes before the offset are the heading with its line end, so the offset is the very
    // start of the blank line.
    EXPECT_EQ(text.substr(offset - 15, 15), "%% Output Time\n");
    const char* const kLines[] = {
        "%%Creator:\t\t\t\tBrindel v21.115\n",
        "%%CreationDate:\t\tSaturday, December 19, 2026, 9:07 AM\n",
        "%%Title:\t\t\tLetters_1-2.ppml\n",
        "%%Source Document:\t\tSpring-Letters_v2.indd\n",  // the name cleaned, its extension as it was
        "%%Records Processed:\tFrom 1 to 2\n",
        "%%Job Number:\t\t\t1 of 1\n",
        "%%Pages Processed:\t\t2\n%%Pages Output:\t\t1\n%%Pages Skipped:\t\t1\n",
        "%% PPML Job Name\n%%\tLetters_1-2.ppml, 1 pages\n",
        "%%\tPaper Selection: Letter, 630 pts X 810 pts\n",
        "%%\tPPML Destination: Prompt for Folder\n%%\tFolder: /srv/hot\n",
        ("%%\tSave A Backup Copy: No\n%%---------------------------------------------------------------------\n"
         "</PRIVATE_INFO>\n"),
    };
    // Each line is searched for by itself, so their order is not tested, and a failure prints the
    // line that was not found.
    for (const char* line : kLines) EXPECT_NE(text.find(line), std::string::npos) << line;
}

// XML allows neither a comment within a comment nor two hyphens in a row inside one. Both could
// occur here: a skipped page lies in a skipped document, and the job name has a double hyphen.
TEST_F(PPMLDocumentTest, SkippedDocumentsAndPagesAreCommentedWithoutNesting)
{
    settings.baseJobName = "Spring--Sale";  // a cleaned "Spring..Sale"
    tables.pages = {Page(0, 0, 1, 1), Page(0, 1, 1, 1), Page(1, 0, 2, 2), Page(1, 1, 2, 2)};
    // The flag is set on each page of the first document. Its second page is skipped as well,
    // which would open an inner comment if the writer did not leave that out.
    tables.pages[0].documentSkipped = tables.pages[1].documentSkipped = 1;
    tables.pages[1].pageSkipped = 1;
    tables.pages[3].pageSkipped = 1;
    tables.marks = {{0, -1, folder / "Letters_O2.eps"}, {1, -1, folder / "Letters_O2.eps"},
                    {2, -1, folder / "Letters_O2.eps"}, {3, -1, folder / "Letters_O2.eps"}};
    const std::string text = Write(settings, run, tables);
    // One comment around the first document (its skipped page needs none), one around the last page.
    EXPECT_EQ(Count(text, "<!--"), 2u);
    EXPECT_EQ(Count(text, "-->"), 2u);
    const size_t open = text.find("<!-- The following document");
    const size_t close = text.find("-->", open);
    // Also stops the test when the opening text was not found, since a search from npos finds
    // nothing either.
    ASSERT_NE(close, std::string::npos);
    // Leaves out the four characters of the opening mark, whose own hyphens would otherwise be
    // found by the next check.
    const std::string commented = text.substr(open + 4, close - open - 4);
    EXPECT_EQ(commented.find("--"), std::string::npos);
    EXPECT_NE(commented.find("Spring- -Sale (Document 1 of 2"), std::string::npos);
    EXPECT_NE(text.find("\n</DOCUMENT>\n-->\n"), std::string::npos);
    // Outside comments the name stands as it is.
    EXPECT_NE(text.find("<JOB Label=\"Spring--Sale\">"), std::string::npos);
    EXPECT_NE(text.find("\n\t<!-- The following page was skipped by Veldspinner due to an error condition\n\t<PAGE>"),
              std::string::npos);
}

// The same name goes into two attributes and the comment block, escaped in each. Its 300 letters
// are more than a label with a length byte could hold, and the UTF-8 bytes pass unchanged.
TEST_F(PPMLDocumentTest, NamesAreEscapedAndLinesHaveNoLengthLimit)
{
    settings.baseJobName = "R&D <\"Q4\"> " + std::string(300, 'x') + " \xC3\xA9t\xC3\xA9";  // UTF-8 "été"
    tables.marks = {{0, -1, folder / "Letters_O2.eps"}};
    const std::string text = Write(settings, run, tables);
    const std::string escaped = "R&amp;D &lt;&quot;Q4&quot;&gt; " + std::string(300, 'x') + " \xC3\xA9t\xC3\xA9";
    EXPECT_NE(text.find("<JOB Label=\"" + escaped + "\">\n"), std::string::npos);
    EXPECT_NE(text.find("<DOCUMENT Label=\"" + escaped + " (Document 1 of 2, Records 1 to 1)\">\n"), std::string::npos);
    EXPECT_NE(text.find("%%\tBase Job Name: " + escaped + "\n"), std::string::npos);
}

// Internal data puts the encoded file into the document. Its line ends belong to the encoding and
// do not change with the setting.
TEST_F(PPMLDocumentTest, LineEndsFollowTheSettingButBase64LinesEndInCarriageReturns)
{
    settings.elementType = PPMLElementData::kInternal;
    // 49 bytes are encoded as 70 characters: a full line of 65 and a last one of 5.
    WriteWholeFile(folder / "Letters_O3.eps", Bytes(49));
    tables.marks = {{0, -1, folder / "Letters_O3.eps"}};
    struct Case {
        PPMLLineEnd lineFeedType;
        const char* end;
    };
    for (const Case c : {Case{PPMLLineEnd::kCR, "\r"}, Case{PPMLLineEnd::kCRLF, "\r\n"},
                         Case{PPMLLineEnd::kLF, "\n"}}) {
        SCOPED_TRACE(c.end);
        settings.lineFeedType = c.lineFeedType;
        const std::string text = Write(settings, run, tables);
        const std::string head = std::string("<INTERNAL_DATA Label=\"Letters_O3.eps\" Encoding=\"Base64\">") + c.end;
        const size_t data = text.find(head);
        ASSERT_NE(data, std::string::npos);
        const std::string base64 = text.substr(data + head.size(), 70);
        // The line feed cases are the telling ones: with CRLF a line feed at 65 would move the
        // padding away from 67.
        EXPECT_EQ(base64.find('\r'), 64u);
        EXPECT_EQ(base64.substr(67), "==\r");
        // The closing tag's indentation follows the data at once. The last carriage return of the
        // encoding already ends the line, so the writer adds none.
        EXPECT_EQ(text.substr(data + head.size() + 70, 6), "\t\t\t\t\t<");
        EXPECT_NE(text.find(std::string("</PPML>") + c.end), std::string::npos);
    }
}

// The last number passed is the free memory in bytes, given by the test so that the limits can be
// tried without using memory up.
TEST(PPMLFileDataTest, CopiesBytesAndRefusesWhenMemoryIsShort)
{
    ScratchFolder folder("ppmldata");
    const std::string bytes = Bytes(300000);
    WriteWholeFile(folder / "big.eps", bytes);
    StringByteSink raw;
    EXPECT_EQ(CopyFileDataToOutput(raw, folder / "big.eps", false, 1 << 30), 0);
    EXPECT_EQ(raw.Bytes(), bytes);

    // Below 400,000 free bytes a quarter is under the floor of 100,000: nothing is copied.
    StringByteSink none;
    std::string alert;
    // A quarter of 399999 is 99999 in whole numbers, one below the floor. The alert text names
    // that quarter, the free memory and the size of the file.
    EXPECT_EQ(CopyFileDataToOutput(none, folder / "big.eps", true, 399999, &alert), kSinkOutOfMemory);
    EXPECT_TRUE(none.Bytes().empty());
    EXPECT_EQ(alert, "Error: There is not enough memory available to process the PPML job. Bytes requested:99999 "
                     "MaxBlock:399999Bytes to Write:300000");

    // With little memory the Base64 copy goes in chunks of a quarter of it and gives the same text.
    StringByteSink chunked, whole;
    // 400000 is the least that passes, with chunks of 100000 bytes. That is 33333 groups and one
    // byte, so tail and line position must carry over from chunk to chunk for the texts to agree.
    EXPECT_EQ(CopyFileDataToOutput(chunked, folder / "big.eps", true, 400000), 0);
    EXPECT_EQ(CopyFileDataToOutput(whole, folder / "big.eps", true, 1 << 30), 0);
    EXPECT_EQ(chunked.Bytes(), whole.Bytes());
    EXPECT_EQ(whole.Bytes().size(), 400000u + 400000u / 64);  // 100,000 groups, a line end every 16

    // Three quarters of 600000 are 450000, less than the 500000 wanted. A smaller wish is granted
    // as it is, but below 400000 free bytes the answer is 0 even for 1000.
    EXPECT_EQ(DataBufferSize(500000, 600000), 450000u);  // the limit: three quarters of what is free
    EXPECT_EQ(DataBufferSize(1000, 600000), 1000u);
    EXPECT_EQ(DataBufferSize(1000, 399999), 0u);
    StringByteSink missing;
    // A file that cannot be opened must give an error, but the test does not tie it to a
    // particular code.
    EXPECT_NE(CopyFileDataToOutput(missing, folder / "absent.eps", false, 1 << 30), 0);
}

}  // namespace PPMLWriterTestFile
