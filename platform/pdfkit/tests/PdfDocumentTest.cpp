// The kit's document: opening good and damaged files, page boxes and rotation, adding, copying and deleting
// pages, the version code, and the write path under injected file faults.
#include "platform/pdfkit/PdfDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "host/testing/FileFaults.h"
#include "host/testing/ScratchFolder.h"
#include "platform/pdfkit/PdfDocumentParts.h"
#include "platform/pdfkit/tests/support/PdfTestFiles.h"

namespace PdfDocumentTestFile {

namespace {

// Pages told apart by their widths: page i (from 1) is 100 + i points wide.
TestPdf WidthNumberedPdf(int32_t count)
{
    TestPdf pdf;
    for (int32_t i = 1; i <= count; ++i) {
        TestPage page;
        // Widths start at 101, so a list of widths reads as a list of source pages: 101, 103, 105
        // are pages 1, 3 and 5.
        page.width = 100 + i;
        page.height = 300;
        // The label differs from page to page too, so that a test can search written bytes for the
        // content of one page, such as "(W4) Tj".
        page.label = "W" + std::to_string(i);
        page.labelX = 10;
        page.labelY = 150;
        pdf.pages.push_back(page);
    }
    return pdf;
}

// Reads the widths in page order, so one comparison covers the number of pages, which they are and
// their order. A document without pages gives an empty list. Fractions are cut off, which is
// harmless for the whole widths used here.
std::vector<int32_t> PageWidths(const PdfDocument& document)
{
    std::vector<int32_t> widths;
    for (int32_t p = 1; p <= document.PageCount(); ++p) {
        PdfRect media;
        EXPECT_EQ(document.GetPageBox(p, PdfBox::kMedia, media), PdfKitStatus::kOk);
        widths.push_back(static_cast<int32_t>(media.Width()));
    }
    return widths;
}

}  // namespace

TEST(PdfDocumentTest, OpenReportsUnreadableAndDamagedFiles)
{
    ScratchFolder folder("pdfkit");
    const std::string good = MakeTestPdf(NumberedPdf(3));
    struct Case {
        const char* why;
        std::string bytes;  // written to the file unless the file is to be missing
        bool missing;
        PdfKitStatus want;
    };
    const Case kCases[] = {
        {"a good file opens", good, false, PdfKitStatus::kOk},
        {"a missing file cannot be read", "", true, PdfKitStatus::kCannotOpen},
        {"an empty file is no PDF", "", false, PdfKitStatus::kDamaged},
        {"plain text is no PDF", "name,street\nHolt,1 Main St\n", false, PdfKitStatus::kDamaged},
        {"a header without objects is no PDF", "%PDF-1.7\n%%EOF\n", false, PdfKitStatus::kDamaged},
        {"a file cut off after its first objects is no PDF", good.substr(0, 60), false, PdfKitStatus::kDamaged},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder / "in.pdf";
        // The cases share one path, so the file of the case before must go; otherwise the
        // missing-file case would find the good file and open it.
        std::remove(path.c_str());
        if (!c.missing) {
            ASSERT_TRUE(WriteTestFile(path, c.bytes));
        }
        PdfDocument document;
        EXPECT_EQ(document.Open(path), c.want);
        // Checked for the failures as well: a file that was refused must not leave the document
        // open.
        EXPECT_EQ(document.IsOpen(), c.want == PdfKitStatus::kOk);
        if (c.want == PdfKitStatus::kOk) {
            EXPECT_EQ(document.PageCount(), 3);
        } else {
            // A caller gets a reason along with the status, for a missing file as for a damaged
            // one.
            EXPECT_FALSE(document.LastError().empty());
        }
    }
}

TEST(PdfDocumentTest, BoxesAreThePagesOwnOrInheritedWhereTheFormatSaysSo)
{
    TestPdf pdf = NumberedPdf(2, 612, 792);
    pdf.pages[0].trim = PdfRect{20, 30, 592, 762};
    pdf.pages[0].crop = PdfRect{600, 780, 10, 10};  // stored upside down: read normalised
    pdf.pages[1].rotate = 90;
    pdf.inheritedMediaBox = true;
    PdfDocument document;
    ASSERT_EQ(document.OpenBuffer(MakeTestPdf(pdf)), PdfKitStatus::kOk);

    struct Case {
        const char* why;
        int32_t page;
        PdfBox kind;
        PdfKitStatus want;
        PdfRect box;
    };
    // A box that the page lacks is answered with kNoBox and not filled in from another box,
    // although the media box is there for both pages. The cast value 5 lies just past the last
    // kind and must be refused as an argument, not reported as a missing box.
    const Case kCases[] = {
        {"the media box comes from the page tree", 1, PdfBox::kMedia, PdfKitStatus::kOk, {0, 0, 612, 792}},
        {"the page's own trim box", 1, PdfBox::kTrim, PdfKitStatus::kOk, {20, 30, 592, 762}},
        {"a crop box given upside down", 1, PdfBox::kCrop, PdfKitStatus::kOk, {10, 10, 600, 780}},
        {"no bleed box is defined", 1, PdfBox::kBleed, PdfKitStatus::kNoBox, {}},
        {"no art box is defined", 2, PdfBox::kArt, PdfKitStatus::kNoBox, {}},
        {"no crop box on the second page", 2, PdfBox::kCrop, PdfKitStatus::kNoBox, {}},
        {"page 0 does not exist", 0, PdfBox::kMedia, PdfKitStatus::kNoSuchPage, {}},
        {"page 3 does not exist", 3, PdfBox::kMedia, PdfKitStatus::kNoSuchPage, {}},
        {"a box kind outside the five", 1, static_cast<PdfBox>(5), PdfKitStatus::kBadArgument, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PdfRect box;
        EXPECT_EQ(document.GetPageBox(c.page, c.kind, box), c.want);
        if (c.want == PdfKitStatus::kOk) {
            EXPECT_EQ(box, c.box);
        }
    }
    // Starts at -1, a value neither page has, so the 0 expected for the first page must have been
    // written by the call.
    int32_t rotation = -1;
    EXPECT_EQ(document.GetPageRotation(1, rotation), PdfKitStatus::kOk);
    EXPECT_EQ(rotation, 0);
    EXPECT_EQ(document.GetPageRotation(2, rotation), PdfKitStatus::kOk);
    EXPECT_EQ(rotation, 90);

    // The second page has no bleed box in the source. The box is read back from the written bytes
    // by another document, which shows that it reached the file and not just the object in memory.
    ASSERT_EQ(document.SetPageBox(2, PdfBox::kBleed, {1, 2, 3, 4}), PdfKitStatus::kOk);
    std::string written;
    ASSERT_EQ(document.WriteBuffer(written), PdfKitStatus::kOk);
    PdfDocument reread;
    ASSERT_EQ(reread.OpenBuffer(written), PdfKitStatus::kOk);
    PdfRect bleed;
    EXPECT_EQ(reread.GetPageBox(2, PdfBox::kBleed, bleed), PdfKitStatus::kOk);
    EXPECT_EQ(bleed, (PdfRect{1, 2, 3, 4}));
}

TEST(PdfDocumentTest, DeletePagesKeepsTheOthersInOrderAndRefusesBadNumbersWhole)
{
    struct Case {
        const char* why;
        std::vector<int32_t> doomed;
        PdfKitStatus want;
        std::vector<int32_t> widths;
    };
    // The numbers refer to the pages as they were before the call: {6, 2, 4} leaves 101, 103, 105.
    // Were 2 deleted first and the rest renumbered, page 4 would be the one 105 wide. A list with
    // one bad number is refused whole: in {2, 7} page 2 exists and still stays.
    const Case kCases[] = {
        {"every other page, given in any order", {6, 2, 4}, PdfKitStatus::kOk, {101, 103, 105}},
        {"the first and the last page", {1, 6}, PdfKitStatus::kOk, {102, 103, 104, 105}},
        {"nothing", {}, PdfKitStatus::kOk, {101, 102, 103, 104, 105, 106}},
        {"every page", {1, 2, 3, 4, 5, 6}, PdfKitStatus::kOk, {}},
        {"a page past the end deletes nothing", {2, 7}, PdfKitStatus::kNoSuchPage, {101, 102, 103, 104, 105, 106}},
        {"page 0 deletes nothing", {0}, PdfKitStatus::kNoSuchPage, {101, 102, 103, 104, 105, 106}},
        {"a page named twice deletes nothing", {3, 3}, PdfKitStatus::kNoSuchPage, {101, 102, 103, 104, 105, 106}},
    };
    const std::string bytes = MakeTestPdf(WidthNumberedPdf(6));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Opened anew for each case, since deleting changes the document.
        PdfDocument document;
        ASSERT_EQ(document.OpenBuffer(bytes), PdfKitStatus::kOk);
        EXPECT_EQ(document.DeletePages(c.doomed), c.want);
        // Written and read back after refused calls too, so that a deletion done halfway would
        // show in the widths.
        std::string written;
        ASSERT_EQ(document.WriteBuffer(written), PdfKitStatus::kOk);
        PdfDocument reread;
        ASSERT_EQ(reread.OpenBuffer(written), PdfKitStatus::kOk);
        EXPECT_EQ(PageWidths(reread), c.widths);
    }
}

TEST(PdfDocumentTest, AppendPagesCopiesEveryPageOfEachSourceInTurn)
{
    PdfDocument joined;
    ASSERT_EQ(joined.CreateNew(), PdfKitStatus::kOk);
    {
        // The inner scope ends the life of both sources before the joined document is written.
        PdfDocument first;
        PdfDocument second;
        ASSERT_EQ(first.OpenBuffer(MakeTestPdf(WidthNumberedPdf(2))), PdfKitStatus::kOk);
        TestPdf other = WidthNumberedPdf(5);
        // With the first two pages gone the second source begins at 103, so the joined widths run
        // from 101 to 105 without a gap or repeat, and a swapped or doubled source would show.
        other.pages.erase(other.pages.begin(), other.pages.begin() + 2);  // 103, 104, 105
        other.inheritedMediaBox = false;
        ASSERT_EQ(second.OpenBuffer(MakeTestPdf(other)), PdfKitStatus::kOk);
        ASSERT_EQ(joined.AppendPages(first), PdfKitStatus::kOk);
        ASSERT_EQ(joined.AppendPages(second), PdfKitStatus::kOk);
        // The document cannot be its own source. The five widths read back below also show that
        // the refused call added nothing.
        EXPECT_EQ(joined.AppendPages(joined), PdfKitStatus::kBadArgument);
    }
    // The sources are gone; the joined document still reads their data when it is written.
    std::string written;
    ASSERT_EQ(joined.WriteBuffer(written, UncompressedWrite()), PdfKitStatus::kOk);
    PdfDocument reread;
    ASSERT_EQ(reread.OpenBuffer(written), PdfKitStatus::kOk);
    EXPECT_EQ(PageWidths(reread), (std::vector<int32_t>{101, 102, 103, 104, 105}));
    EXPECT_NE(written.find("(W4) Tj"), std::string::npos) << "content of the copied pages is kept";
}

TEST(PdfDocumentTest, CopyPageCopiesOnePageAndSharesWhatThePagesShare)
{
    PdfDocument source;
    ASSERT_EQ(source.OpenBuffer(MakeTestPdf(WidthNumberedPdf(4))), PdfKitStatus::kOk);
    PdfDocument copy;
    int32_t page = 0;
    // The target must be open as well as the source; here CreateNew has not been called yet.
    EXPECT_EQ(copy.CopyPage(source, 1, &page), PdfKitStatus::kNotOpen);
    ASSERT_EQ(copy.CreateNew(), PdfKitStatus::kOk);
    struct Case {
        int32_t sourcePage;
        PdfKitStatus want;
        int32_t wantPage;  // its number in the copy when copied
    };
    // The page number returned is the one in the copy and counts successful copies: source pages 3
    // and 1 become 1 and 2, the two refused numbers use up none, and page 3 copied again becomes
    // 3.
    const Case kCases[] = {{3, PdfKitStatus::kOk, 1}, {1, PdfKitStatus::kOk, 2}, {0, PdfKitStatus::kNoSuchPage, 0},
                           {5, PdfKitStatus::kNoSuchPage, 0}, {3, PdfKitStatus::kOk, 3}};
    for (const Case& c : kCases) {
        // Reset so that the 0 expected of a refused copy means the call left it alone, and not
        // that it kept the number of the case before.
        page = 0;
        EXPECT_EQ(copy.CopyPage(source, c.sourcePage, &page), c.want) << "page " << c.sourcePage;
        EXPECT_EQ(page, c.wantPage) << "page " << c.sourcePage;
    }
    EXPECT_EQ(copy.CopyPage(copy, 1), PdfKitStatus::kBadArgument);
    source.Close();  // the copy reads the source's data when it is written
    std::string written;
    // Uncompressed, so that the page labels and font entries can be found as plain text.
    ASSERT_EQ(copy.WriteBuffer(written, UncompressedWrite()), PdfKitStatus::kOk);
    PdfDocument reread;
    ASSERT_EQ(reread.OpenBuffer(written), PdfKitStatus::kOk);
    EXPECT_EQ(PageWidths(reread), (std::vector<int32_t>{103, 101, 103}));
    EXPECT_NE(written.find("(W3) Tj"), std::string::npos);
    EXPECT_EQ(written.find("(W2) Tj"), std::string::npos) << "pages not asked for are not copied";
    // The one font of the source's pages is copied once for all three pages.
    size_t fonts = 0;
    // Each font dictionary names its font once under /BaseFont, so counting the key counts the
    // fonts. Three copied pages with a font each would give 3.
    for (size_t at = written.find("/BaseFont"); at != std::string::npos; at = written.find("/BaseFont", at + 1)) ++fonts;
    EXPECT_EQ(fonts, 1u);

    // A size the page inherits from its page tree goes along with the copied page.
    TestPdf inherited = WidthNumberedPdf(2);
    inherited.inheritedMediaBox = true;
    PdfDocument tree, single;
    ASSERT_EQ(tree.OpenBuffer(MakeTestPdf(inherited)), PdfKitStatus::kOk);
    ASSERT_EQ(single.CreateNew(), PdfKitStatus::kOk);
    ASSERT_EQ(single.CopyPage(tree, 2), PdfKitStatus::kOk);
    ASSERT_EQ(single.WriteBuffer(written), PdfKitStatus::kOk);
    ASSERT_EQ(reread.OpenBuffer(written), PdfKitStatus::kOk);
    // Page 2 is copied, yet the width expected is 101, that of page 1: with inheritedMediaBox the
    // size stands in the page tree and holds for both pages. The copy has another tree, so the
    // size must have been carried over with the page.
    EXPECT_EQ(PageWidths(reread), (std::vector<int32_t>{101}));
}

TEST(PdfDocumentTest, ImportCatalogObjectsTakesDocumentWideEntriesButNoPages)
{
    TestPdf pdf = NumberedPdf(3);
    pdf.outputIntentProfile = "PROFILE-BYTES";
    pdf.xmpMetadata = "<x:xmpmeta>pdfvtid</x:xmpmeta>";
    pdf.pageLayout = true;
    pdf.documentParts = true;  // leads to every page: must stay behind
    // Embedded files belong to the whole document as well, but they are not among the entries
    // taken over, as the search for /EmbeddedFiles below checks.
    pdf.embeddedFiles = {{"QVRVDPINFO", "{}"}};
    PdfDocument source;
    ASSERT_EQ(source.OpenBuffer(MakeTestPdf(pdf)), PdfKitStatus::kOk);
    PdfDocument copy;
    ASSERT_EQ(copy.CreateNew(), PdfKitStatus::kOk);
    ASSERT_EQ(copy.ImportCatalogObjects(source), PdfKitStatus::kOk);
    // One page is copied after the import, so that the result has exactly one page of its own and
    // a page brought in by the catalogue would stand out.
    ASSERT_EQ(copy.CopyPage(source, 2), PdfKitStatus::kOk);
    EXPECT_EQ(copy.ImportCatalogObjects(copy), PdfKitStatus::kBadArgument);
    std::string written;
    ASSERT_EQ(copy.WriteBuffer(written, UncompressedWrite()), PdfKitStatus::kOk);
    EXPECT_NE(written.find("/OutputIntents"), std::string::npos);
    EXPECT_NE(written.find("PROFILE-BYTES"), std::string::npos) << "the profile stream comes along";
    EXPECT_NE(written.find("pdfvtid"), std::string::npos);
    EXPECT_NE(written.find("/PageLayout /TwoColumnLeft"), std::string::npos);
    EXPECT_EQ(written.find("/DPart"), std::string::npos) << "no part of the source's part tree comes along";
    EXPECT_EQ(written.find("/EmbeddedFiles"), std::string::npos);
    PdfDocument reread;
    ASSERT_EQ(reread.OpenBuffer(written), PdfKitStatus::kOk);
    EXPECT_EQ(reread.PageCount(), 1) << "the catalogue brought no pages along";
    // PageCount sees the page tree alone. A page dragged in through a reference from some
    // catalogue entry would not be counted there, but its text would be in the file.
    EXPECT_EQ(written.find("(Page-1)"), std::string::npos) << "no other page's content came along as objects";
    EXPECT_NE(written.find("(Page-2)"), std::string::npos);
    // Without such entries nothing is added and nothing fails.
    PdfDocument plain, target;
    ASSERT_EQ(plain.OpenBuffer(MakeTestPdf(NumberedPdf(1))), PdfKitStatus::kOk);
    ASSERT_EQ(target.CreateNew(), PdfKitStatus::kOk);
    EXPECT_EQ(target.ImportCatalogObjects(plain), PdfKitStatus::kOk);
}

TEST(PdfDocumentTest, NewPagesHaveTheirSizeAndBadSizesAreRefused)
{
    PdfDocument document;
    // Adding a page needs an open document; a good size does not help before CreateNew.
    EXPECT_EQ(document.AddPage(100, 100), PdfKitStatus::kNotOpen);
    ASSERT_EQ(document.CreateNew(), PdfKitStatus::kOk);
    int32_t page = 0;
    ASSERT_EQ(document.AddPage(842, 595, &page), PdfKitStatus::kOk);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(document.AddPage(0, 100), PdfKitStatus::kBadArgument);
    EXPECT_EQ(document.AddPage(100, -1), PdfKitStatus::kBadArgument);
    // Still one page: the two refused sizes, a zero width and a negative height, have added none.
    EXPECT_EQ(document.PageCount(), 1);
    PdfRect media;
    ASSERT_EQ(document.GetPageBox(1, PdfBox::kMedia, media), PdfKitStatus::kOk);
    EXPECT_EQ(media, (PdfRect{0, 0, 842, 595}));
}

TEST(PdfDocumentTest, BoxesAreWrittenWithFourDecimalsAndNoTrailingZeros)
{
    PdfDocument document;
    ASSERT_EQ(document.CreateNew(), PdfKitStatus::kOk);
    ASSERT_EQ(document.AddPage(100, 100), PdfKitStatus::kOk);
    struct Case {
        PdfRect box;
        const char* text;
    };
    // Values are rounded to four decimals and then lose trailing zeros: 841.88976 becomes 841.8898
    // and 99.99996 becomes 100. A small negative value keeps its sign, so -0.00001 becomes -0.
    // Large numbers are written out in full, without an exponent, which PDF numbers do not allow.
    const Case cases[] = {
        {{0, 0, 595, 842}, "[ 0 0 595 842 ]"},
        {{0.5, 12.25, 595.125, 841.88976}, "[ 0.5 12.25 595.125 841.8898 ]"},
        {{0.00004, 0.00005, 0.00015, 1e7}, "[ 0 0.0001 0.0001 10000000 ]"},  // the nearest of the binary value
        {{-20.5, -0.00001, 99.99996, 1234.5}, "[ -20.5 -0 100 1234.5 ]"},
        // Whole numbers, the largest below 2^53 and those above, and a negative zero.
        {{-0.0, -12, 9007199254740991.0, 9007199254740992.0}, "[ -0 -12 9007199254740991 9007199254740992 ]"},
        {{1e20, -1e16, 3, 842}, "[ 100000000000000000000 -10000000000000000 3 842 ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The cases overwrite the same box of the same page. The corners are written in the order
        // given, even in the last case, where the first x is larger than the second.
        ASSERT_EQ(document.SetPageBox(1, PdfBox::kTrim, c.box), PdfKitStatus::kOk);
        std::string written;
        ASSERT_EQ(document.WriteBuffer(written, UncompressedWrite()), PdfKitStatus::kOk);
        EXPECT_NE(written.find(std::string("/TrimBox ") + c.text), std::string::npos);
    }
}

TEST(PdfDocumentTest, VersionCodeCarriesTheVersionAndTheDocumentPartBit)
{
    TestPdf plain = NumberedPdf(1);
    plain.version = "1.4";
    TestPdf parts = NumberedPdf(2);
    parts.version = "1.6";
    parts.documentParts = true;
    PdfDocument a;
    PdfDocument b;
    ASSERT_EQ(a.OpenBuffer(MakeTestPdf(plain)), PdfKitStatus::kOk);
    ASSERT_EQ(b.OpenBuffer(MakeTestPdf(parts)), PdfKitStatus::kOk);
    // The major version is in the high byte and the minor one in the low byte: 1.4 gives 0x0104.
    EXPECT_EQ(a.VersionCode(), 0x0104);
    EXPECT_EQ(a.Version(), "1.4");
    // The document-part bit is added on top of the version, so code that compares versions has to
    // mask it out first.
    EXPECT_EQ(b.VersionCode(), 0x0106 | PdfDocument::kVersionHasDocumentParts);
}

TEST(PdfDocumentTest, WritingTheSameDocumentTwiceGivesTheSameBytes)
{
    PdfDocument document;
    ASSERT_EQ(document.OpenBuffer(MakeTestPdf(NumberedPdf(3))), PdfKitStatus::kOk);
    // A changed entry makes sure that the document is written with an edit of its own, and gives a
    // text to look for in the result.
    ASSERT_EQ(document.SetInfoEntry("Producer", "QVR Imposer"), PdfKitStatus::kOk);
    std::string once, twice;
    ASSERT_EQ(document.WriteBuffer(once), PdfKitStatus::kOk);
    ASSERT_EQ(document.WriteBuffer(twice), PdfKitStatus::kOk);
    // Equal bytes mean that neither the time nor a random value enters the file, and that writing
    // leaves the document as it was.
    EXPECT_EQ(once, twice);
    EXPECT_NE(once.find("QVR Imposer"), std::string::npos);
}

// The two elements of the last "/ID [<...><...>]" of the bytes; empty when there is none.
std::pair<std::string, std::string> FileIdentifier(const std::string& bytes)
{
    // The last match is taken, as an updated file can have an older trailer further up. The 6 is
    // the length of "/ID [<": in "/ID [<aa><bb>]" the first element starts at 6, "><" is at 8 and
    // ">]" at 12, which gives "aa" and "bb".
    const size_t at = bytes.rfind("/ID [<");
    if (at == std::string::npos) return {};
    const size_t end = bytes.find(">]", at);
    const size_t middle = bytes.find("><", at);
    // A "><" found behind the closing ">]" belongs to something else, so the array does not have
    // two elements.
    if (end == std::string::npos || middle == std::string::npos || middle > end) return {};
    return {bytes.substr(at + 6, middle - at - 6), bytes.substr(middle + 2, end - middle - 2)};
}

bool IsDigestText(const std::string& text)
{
    // 32 lower-case hexadecimal digits, the text of a 16-byte digest; upper-case digits do not
    // pass.
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(PdfDocumentTest, TheFileIdentifierIsMadeFromTheWrittenBytes)
{
    ScratchFolder folder("pdfkit");
    // Has 32 digits and would pass IsDigestText, so its absence from the written file has to be
    // checked separately.
    const std::string placeholder = "31415926535897932384626433832795";
    struct Case {
        const char* why;
        int32_t pages;
        bool objectStreams;
    };
    // Large documents leave the file stage in many pieces before the trailer; the buffer holds them all at once.
    const Case kCases[] = {
        {"a small file", 2, false},
        {"a file written in many pieces", 3000, false},
        {"packed into object streams, the identifier in the cross-reference stream", 3000, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PdfDocument document;
        ASSERT_EQ(document.CreateNew(), PdfKitStatus::kOk);
        for (int32_t p = 0; p < c.pages; ++p) ASSERT_EQ(document.AddPage(100 + p, 200), PdfKitStatus::kOk);
        PdfWriteOptions options;
        options.objectStreams = c.objectStreams;
        std::string inMemory;
        ASSERT_EQ(document.WriteBuffer(inMemory, options), PdfKitStatus::kOk);
        ASSERT_EQ(document.WriteFile(folder / "out.pdf", options), PdfKitStatus::kOk);
        const std::string onDisk = ReadTestFile(folder / "out.pdf");
        // Makes sure that the case is as large as it claims: the file must be over 196,608 bytes,
        // or it would not test writing in pieces. Object streams pack the pages more tightly, so
        // that case is left out.
        if (c.pages > 1000 && !c.objectStreams) {
            ASSERT_GT(onDisk.size(), 3u * 64 * 1024);
        }
        // Compared as a whole, so a byte lost or doubled between two pieces would show, as would
        // an identifier computed differently for the file.
        EXPECT_EQ(onDisk, inMemory) << "the file and the buffer are written alike";

        // This works for the packed case too: the identifier is then in the dictionary of the
        // cross-reference stream, which stays plain text although the stream's data is compressed.
        const auto [first, second] = FileIdentifier(onDisk);
        EXPECT_TRUE(IsDigestText(second)) << second;
        EXPECT_NE(second, placeholder);
        EXPECT_EQ(first, second) << "a new document has no identifier of its own";

        // One more page: another file, another identifier.
        ASSERT_EQ(document.AddPage(50, 50), PdfKitStatus::kOk);
        std::string changed;
        ASSERT_EQ(document.WriteBuffer(changed, options), PdfKitStatus::kOk);
        EXPECT_TRUE(IsDigestText(FileIdentifier(changed).second));
        EXPECT_NE(FileIdentifier(changed).second, second);
    }
    {
        SCOPED_TRACE("a document with an identifier of its own keeps its first element");
        const std::string source = MakeTestPdf(NumberedPdf(2));
        // The first element names the document across its revisions and has to stay; the second
        // stands for these bytes and has to change with them.
        const auto [own, ignored] = FileIdentifier(source);
        ASSERT_TRUE(IsDigestText(own)) << "the test file has an identifier";
        PdfDocument document;
        ASSERT_EQ(document.OpenBuffer(source), PdfKitStatus::kOk);
        // A change to the content, so that the written file differs from the source and a second
        // element equal to the old one would be wrong.
        ASSERT_EQ(document.SetInfoEntry("Producer", "QVR Imposer"), PdfKitStatus::kOk);
        std::string written;
        ASSERT_EQ(document.WriteBuffer(written), PdfKitStatus::kOk);
        const auto [first, second] = FileIdentifier(written);
        EXPECT_EQ(first, own);
        EXPECT_TRUE(IsDigestText(second));
        EXPECT_NE(second, own);
        EXPECT_NE(second, placeholder);
    }
}

TEST(PdfDocumentTest, WriteFileReportsEveryInjectedFault)
{
    ScratchFolder folder("pdfkit");
    PdfDocument document;
    ASSERT_EQ(document.OpenBuffer(MakeTestPdf(NumberedPdf(40))), PdfKitStatus::kOk);
    std::string expected;
    // Taken before any fault is set, as the measure for the file written at the end.
    ASSERT_EQ(document.WriteBuffer(expected), PdfKitStatus::kOk);
    const std::string path = folder / "out.pdf";

    struct Case {
        const char* why;
        FileFaults::Op op;
        PdfKitStatus want;
    };
    // A file that cannot be created has a status of its own. Failures after that are reported as
    // kCannotWrite, including those of the flush and the close, which come when all data has
    // already been handed over.
    const Case kCases[] = {
        {"the file cannot be created", FileFaults::Op::kOpen, PdfKitStatus::kCannotCreate},
        {"the flush to the disk fails", FileFaults::Op::kSync, PdfKitStatus::kCannotWrite},
        {"closing fails", FileFaults::Op::kClose, PdfKitStatus::kCannotWrite},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        FileFaults faults;
        faults.FailCall(c.op, 1);
        EXPECT_EQ(document.WriteFile(path), c.want);
        // Shows that the write path reached the failing call; without this check a status that
        // came about in another way could pass.
        EXPECT_TRUE(faults.Fired());
    }
    {
        SCOPED_TRACE("the disk fills up");
        FileFaults faults;
        faults.DiskFull(1, 100);
        EXPECT_EQ(document.WriteFile(path), PdfKitStatus::kCannotWrite);
    }
    // Any one write failing fails the whole file; once no fault fires, the file holds the document.
    PdfKitStatus status = PdfKitStatus::kOk;
    // Each trial writes the same document again after an earlier failure, so the loop also shows
    // that a failed write does not spoil the document for the next one.
    const int trials = RunFaultLoop(
        FileFaults::Op::kWrite, FileFaults::Persistence::kTransient, [&] { status = document.WriteFile(path); },
        [&](const FaultTrial& trial) {
            EXPECT_EQ(status, trial.fired ? PdfKitStatus::kCannotWrite : PdfKitStatus::kOk) << "trial " << trial.n;
            if (!trial.fired) {
                // A correct status is not enough here: the file must match the buffer byte for
                // byte, with nothing left over from the failed trials.
                EXPECT_EQ(ReadTestFile(path), expected);
            }
        });
    // With a single trial no write would have failed, and the checks above would have proved
    // nothing about faults.
    EXPECT_GT(trials, 1);
}

TEST(PdfDocumentTest, DocumentPartsCoverPagesAndCanBeRemoved)
{
    PdfDocument document;
    ASSERT_EQ(document.OpenBuffer(MakeTestPdf(NumberedPdf(4))), PdfKitStatus::kOk);
    PdfDocumentParts parts(document);
    // Starts as true so that the false expected next must come from the call.
    bool has = true;
    ASSERT_EQ(parts.HasRoot(has), PdfKitStatus::kOk);
    EXPECT_FALSE(has);
    int32_t node = 0;
    EXPECT_EQ(parts.AddNode(-1, -1, -1, node), PdfKitStatus::kNotFound) << "no root yet";
    // With three level names, 3 is past the last index, which is 2; 1 is accepted.
    EXPECT_EQ(parts.CreateRoot({"Root", "Record", "Page"}, 3), PdfKitStatus::kBadArgument);
    ASSERT_EQ(parts.CreateRoot({"Root", "Record", "Page"}, 1), PdfKitStatus::kOk);
    int32_t record = -1;
    // A parent of -1 stands for the root, and -1 for both pages makes a node without pages, which
    // can have children. Nodes are numbered from 0 in the order they are added.
    ASSERT_EQ(parts.AddNode(-1, -1, -1, record), PdfKitStatus::kOk);
    EXPECT_EQ(record, 0);
    EXPECT_EQ(parts.AddNode(record, 1, 2, node), PdfKitStatus::kOk);
    EXPECT_EQ(node, 1);
    EXPECT_EQ(parts.AddNode(node, 3, 3, node), PdfKitStatus::kBadArgument) << "a leaf has no children";
    // The document has four pages, so 3 to 5 runs past the end. The next call has its range
    // backwards and gets the same answer, although pages 2 and 3 both exist.
    EXPECT_EQ(parts.AddNode(record, 3, 5, node), PdfKitStatus::kNoSuchPage);
    EXPECT_EQ(parts.AddNode(record, 3, 2, node), PdfKitStatus::kNoSuchPage);
    EXPECT_EQ(parts.AddNode(7, 1, 1, node), PdfKitStatus::kBadArgument);

    std::string written;
    ASSERT_EQ(document.WriteBuffer(written, UncompressedWrite()), PdfKitStatus::kOk);
    PdfDocument reread;
    ASSERT_EQ(reread.OpenBuffer(written), PdfKitStatus::kOk);
    // Works on the document read back, so the root it finds comes from the file and not from what
    // the first object remembers.
    PdfDocumentParts reread_parts(reread);
    ASSERT_EQ(reread_parts.HasRoot(has), PdfKitStatus::kOk);
    EXPECT_TRUE(has);
    ASSERT_EQ(reread_parts.Remove(), PdfKitStatus::kOk);
    ASSERT_EQ(reread.WriteBuffer(written, UncompressedWrite()), PdfKitStatus::kOk);
    // The search also hits longer keys that begin this way, such as /DPartRoot, so neither the
    // catalogue's entry nor a page's link to its part may be left.
    EXPECT_EQ(written.find("/DPart"), std::string::npos);
}

}  // namespace PdfDocumentTestFile
