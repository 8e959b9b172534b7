// The program's document commands: dump prints the test kit's dump of a document, save writes it again
// (byte for byte the same for a file this host wrote), export draws it into the format its output's extension
// names, and a file that is no document, an unknown format or a page the document lacks is refused with its
// reason.
#include "host/app/HostCommands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <utility>

#include "host/base/IDFile.h"
#include "host/doc/IDocFileHandler.h"
#include "host/output/place/PlaceUtils.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/PlaceTestFiles.h"

namespace DocumentCommandsTestFile {

namespace {

// Runs the document commands inside the test process and checks the status they return, what they
// print on their two streams and which files they leave behind. The streams are temporary files
// handed to the command; Printed reads one back from its start, so it returns everything printed
// on it so far, not just the last command's part. In these tests 0 is success, 1 a file that could
// not be read, written or fully drawn, and 2 an argument that does not fit, such as a page, a
// frame or an extension. Page counts, object numbers and phrases in the expectations come from the
// example document and change with it.
class DocumentCommandsTest : public DocumentFixture {
protected:
    // What a command printed on a stream.
    static std::string Printed(std::FILE* stream)
    {
        // A stream that was just written must be flushed or repositioned before it is read.
        std::fflush(stream);
        std::rewind(stream);
        std::string text;
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
        // The loop has read up to the end of the file. That is what allows a command to write to
        // the same stream again without a seek, and its output then follows the old.
        return text;
    }
};

// The tests only read this file. Saving without an output path writes over the input, so that is
// tried on a copy.
const std::string kExample = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/documents/postcard.indd";

TEST_F(DocumentCommandsTest, DumpPrintsTheDocumentAndSaveWritesItAgainUnchanged)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_EQ(DumpDocumentFile(GetHost(), kExample, out, err), 0) << Printed(err);
    const std::string dump = Printed(out);
    // The example carries the main plug-in's document data, as the shipped plug-ins save it.
    EXPECT_EQ(dump.substr(0, dump.find('\n')),
              "document \"postcard.indd\" pages 2 spreads 2 masters 1 layers 2 swatches 5 workspace-data 0x1B9BA5(2812)");
    EXPECT_NE(dump.find("fill \"Harbour Blue\"@20"), std::string::npos) << dump;

    const std::string copy = PathOf("postcard.indd");
    ASSERT_EQ(SaveDocumentFile(GetHost(), kExample, copy, out, err), 0) << Printed(err);
    EXPECT_EQ(ReadText(copy), ReadText(kExample));
    // An empty output path saves the document over itself. The input is now the copy written just
    // before, so this also shows that a second round changes nothing.
    ASSERT_EQ(SaveDocumentFile(GetHost(), copy, "", out, err), 0) << Printed(err);
    EXPECT_EQ(ReadText(copy), ReadText(kExample));
    std::fclose(out);
    std::fclose(err);
}

// A dump that cannot be written (a full disk) is a failure with the system's reason, not a success.
TEST_F(DocumentCommandsTest, ADumpThatCannotBeWrittenFailsWithItsReason)
{
    // This device opens normally and fails each write for lack of space. As stdio buffers its
    // output, the error may not show until the stream is flushed, so the command has to find it
    // before it returns its status.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "this system has no /dev/full";
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(DumpDocumentFile(GetHost(), kExample, full, err), 1);
    EXPECT_NE(Printed(err).find("the dump could not be written: No space left on device"), std::string::npos) << Printed(err);
    std::fclose(full);
    std::fclose(err);
}

TEST_F(DocumentCommandsTest, AFileThatIsNoDocumentIsRefusedWithItsReason)
{
    const std::string path = PathOf("notes.indd");
    // The extension is that of a document, so the refusal must come from the content.
    WriteText(path, "shopping list: bread, milk\n");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(DumpDocumentFile(GetHost(), path, out, err), 1);
    EXPECT_EQ(SaveDocumentFile(GetHost(), path, PathOf("saved.indd"), out, err), 1);
    EXPECT_EQ(Printed(out), "");
    // Both commands printed on this stream; the search is met by the message of either.
    EXPECT_NE(Printed(err).find("notes.indd: the file is not JSON"), std::string::npos);
    // The refused save must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(PathOf("saved.indd")));
    std::fclose(out);
    std::fclose(err);
}

TEST_F(DocumentCommandsTest, TheExtensionChoosesTheFormat)
{
    // The example's placed picture and PDF page are linked by paths from the repository's folder, where the demo
    // runs: there every placed item is drawn, and an export that leaves one out fails.
    struct WorkingFolder {
        // The folder is noted when the object is created, so it has to exist before the change
        // below. Its destructor goes back even when an ASSERT leaves the test early; otherwise
        // later tests would run in the wrong folder.
        std::filesystem::path before = std::filesystem::current_path();
        ~WorkingFolder() { std::filesystem::current_path(before); }
    } restore;
    std::filesystem::current_path(VELDSPINNER_SOURCE_DIR);
    // An empty page means the whole document for PDF and PostScript, 2 pages here, but a single
    // page for PNG. The name card.PS shows that the case of the extension does not matter.
    struct Case {
        const char* file;
        const char* page;
        const char* printed;
        std::string head;  // how the written file begins
    } cases[] = {
        {"card.pdf", "", "2 pages", "%PDF-1.5"},
        {"card.PS", "", "2 pages", "%!PS-Adobe-3.0\n"},
        {"card.eps", "2", "1 page", "%!PS-Adobe-3.0 EPSF-3.0"},
        {"card.png", "", "1 page", "\x89PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // New streams for each case, because the whole printed text is compared and an old line
        // would break the match.
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const std::string path = PathOf(c.file);
        ASSERT_EQ(ExportDocumentFile(GetHost(), kExample, path, c.page, out, err), 0) << Printed(err);
        EXPECT_EQ(Printed(out), "exported " + path + ": " + c.printed + "\n");
        // Only as many bytes as the expected beginning has are compared: 4 for the PNG, 8 for the
        // PDF.
        EXPECT_EQ(ReadText(path).substr(0, c.head.size()), c.head);
        std::fclose(out);
        std::fclose(err);
    }
}

TEST_F(DocumentCommandsTest, UnknownFormatsPagesAndFilesAreRefused)
{
    const std::string notes = PathOf("notes.indd");
    WriteText(notes, "not a document");
    struct Case {
        std::string document, output, page;
        // 2 when the arguments are at fault, 1 when a file is. Pages count from 1, so "0" is
        // refused as no page number, as is "1x" with its trailing letter, whereas "3" is a number
        // but lies beyond the 2 pages.
        int status;
        const char* said;
    } cases[] = {
        {kExample, PathOf("card.svg"), "", 2, "the output must end in .pdf, .ps, .eps or .png"},
        {kExample, PathOf("card.png"), "3", 2, "has 2 pages, not 3"},
        {kExample, PathOf("card.png"), "0", 2, "'0' is not a page number"},
        {kExample, PathOf("card.png"), "1x", 2, "'1x' is not a page number"},
        {notes, PathOf("card.pdf"), "", 1, "the file is not JSON"},
        {kExample, PathOf("no/such/folder/card.pdf"), "", 1, "could not be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output + " " + c.page);
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(ExportDocumentFile(GetHost(), c.document, c.output, c.page, out, err), c.status);
        EXPECT_NE(Printed(err).find(c.said), std::string::npos) << Printed(err);
        EXPECT_EQ(Printed(out), "");
        // Several cases share card.png, so a refused export that still wrote it would fail the
        // later ones too.
        EXPECT_FALSE(std::filesystem::exists(c.output));
        std::fclose(out);
        std::fclose(err);
    }
}

TEST_F(DocumentCommandsTest, AnExportThatLeavesPlacedContentOutNamesItAndFails)
{
    // A document with a picture and an EPS file placed, saved; then the picture goes away or is damaged, and the
    // EPS file is damaged. Every format is written without them, says which, and answers 1.
    const std::string picture = PathOf("harbour.png");
    const std::string eps = PathOf("mark.eps");
    PlaceTestFiles::WritePNG(picture, 40, 40);
    PlaceTestFiles::WriteEPS(eps, 40, 40);
    const std::string document = PathOf("placed.indd");
    {
        // The builder lives in a block of its own, so the document is saved, closed and gone
        // before the commands open the file from disk.
        DocumentBuilder builder;
        ASSERT_TRUE(builder.IsValid());
        // The two frames stand side by side, each 40 wide and 40 high: the picture from 100 to
        // 140, the EPS file from 200 to 240.
        for (const auto& [file, left] : {std::pair{picture, 100.0}, std::pair{eps, 200.0}}) {
            std::string message;
            ASSERT_EQ(PlaceUtils::ImportIntoPlaceGun(builder.DB(), file, 0, 0, &message), kSuccess) << message;
            UIDRef content;
            ASSERT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(builder.Frame(builder.Page(0), {left, 40, left + 40, 80}),
                                                           &content),
                      kSuccess);
            // The place gun is emptied after each file, so the next import starts with nothing
            // loaded.
            PlaceUtils::ClearPlaceGun(builder.DB());
        }
        ASSERT_EQ(Files()->SaveAs(builder.Document(), IDFile(document)), kSuccess);
        Files()->Close(builder.Document());
    }
    {
        // Drawn whole while the files are there.
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        // This export has to succeed first: it shows that the failures below come from the damaged
        // or missing files and not from the document.
        EXPECT_EQ(ExportDocumentFile(GetHost(), document, PathOf("whole.pdf"), "", out, err), 0) << Printed(err);
        std::fclose(out);
        std::fclose(err);
    }
    // The EPS file stays damaged for all the cases below; only the state of the picture changes.
    WriteText(eps, "not an EPS file at all\n");
    struct Case {
        const char* why;
        const char* output;
        bool pictureGone;  // else damaged
    };
    const Case kCases[] = {
        {"PDF, the picture gone", "out.pdf", true},
        {"PNG, the picture damaged", "out.png", false},
        {"PostScript, the picture gone", "out.ps", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Each case sets the picture's state itself: it is removed, then written again with
        // unusable content, then removed once more. The cases therefore do not depend on their
        // order.
        if (c.pictureGone) std::filesystem::remove(picture);
        else WriteText(picture, "not a picture at all");
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const std::string output = PathOf(c.output);
        EXPECT_EQ(ExportDocumentFile(GetHost(), document, output, "", out, err), 1);
        const std::string said = Printed(err);
        EXPECT_NE(said.find("harbour.png"), std::string::npos) << said;
        EXPECT_NE(said.find("mark.eps"), std::string::npos) << said;
        // Two times: once for the picture and once for the EPS file.
        EXPECT_NE(said.find(output + " lacks placed content that could not be drawn (2 times"), std::string::npos) << said;
        // Unlike a refused export, this one keeps its output; only the status and the messages
        // tell that it is incomplete.
        EXPECT_TRUE(std::filesystem::exists(output));
        std::fclose(out);
        std::fclose(err);
    }
}

}  // namespace

namespace {

TEST_F(DocumentCommandsTest, ImportedTextRunsThroughTheFrameInPlaceOfItsStory)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    struct Case {
        const char* why;
        const char* frame;  // as the dump numbers it
        std::string text;
        const char* format;
        std::string composed;  // the dump's composition of the frame's column holder
    };
    // The numbers follow from the text. "Ada Holt" is 8 characters and its line end counts as one,
    // so the first line is 0+9; "Port Alder" adds 10, which gives last 19. "Short note." is 11
    // characters. Frame 37 appears in the dump through its column holder, 38, while the second
    // case names the holder, 31, directly.
    const Case kCases[] = {
        {"Tagged Text into the address frame", "37", "<ASCII-WIN>\r\n<cf:DejaVu Sans><cs:12>Ada Holt\r\n<cs:9>Port Alder",
         "InDesign Tagged Text", "  frame 38 lines 2 last 19\n    line 0+9 column 0 baseline 11.14 x 0.00 \"Ada Holt\\r\"\n"},
        {"plain text into the two-column frame, named by its column holder", "31", "Short note.", "Text Import Filter",
         "  frame 31 lines 1 last 11\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string text = PathOf("import.txt");
        const std::string saved = PathOf("imported.indd");
        WriteText(text, c.text);
        // The result goes to a new file, so both cases start from the unchanged example.
        ASSERT_EQ(ImportTextIntoFrame(GetHost(), kExample, c.frame, text, saved, out, err), 0) << Printed(err);
        EXPECT_NE(Printed(out).find(std::string("(") + c.format + ", "), std::string::npos) << Printed(out);
        ASSERT_EQ(DumpDocumentFile(GetHost(), saved, out, err), 0) << Printed(err);
        // This also holds the import's own line, printed on the same stream before the dump, so
        // the checks search the text rather than compare it whole.
        const std::string dump = Printed(out);
        EXPECT_NE(dump.find(c.composed), std::string::npos) << dump;
        // The story that ran there before is gone; the other stories stay.
        EXPECT_EQ(dump.find("Greetings from the ") != std::string::npos, true);
        // The phrase to be gone depends on the frame: the address for 37, the longer story for 31.
        EXPECT_EQ(dump.find(std::string(c.frame) == "37" ? "12 Quay Street" : "The boats came in"), std::string::npos) << dump;
        std::fclose(out);
        std::fclose(err);
        // The next case needs empty streams: its check that the old story is gone would otherwise
        // search the first case's dump as well, where the other stories were kept. The last pair
        // opened here serves the refusals below.
        out = std::tmpfile();
        err = std::tmpfile();
    }

    struct Refused {
        const char* why;
        const char* frame;
        bool textExists;
        int status;
        const char* said;
    };
    // Numbers of other objects, unknown numbers and plain words are all answered alike, with
    // status 2 and the argument as it was given. An unreadable text file is status 1.
    const Refused kRefused[] = {
        {"a graphic frame", "26", true, 2, "26 is not a text frame"},
        {"no such object", "9999", true, 2, "9999 is not a text frame"},
        {"not a number", "frame", true, 2, "frame is not a text frame"},
        {"a page", "15", true, 2, "15 is not a text frame"},
        {"a text file that is not there", "37", false, 1, "cannot read"},
    };
    for (const Refused& r : kRefused) {
        SCOPED_TRACE(r.why);
        // import.txt is still there from the cases above, while missing.txt is never written.
        const std::string text = PathOf(r.textExists ? "import.txt" : "missing.txt");
        const std::string saved = PathOf("refused.indd");
        EXPECT_EQ(ImportTextIntoFrame(GetHost(), kExample, r.frame, text, saved, out, err), r.status);
        // The error stream is not renewed in this loop, but each message looked for is different,
        // so an earlier one cannot stand in for it.
        EXPECT_NE(Printed(err).find(r.said), std::string::npos) << Printed(err);
        EXPECT_FALSE(std::filesystem::exists(saved));
    }
    std::fclose(out);
    std::fclose(err);
}

TEST_F(DocumentCommandsTest, TextReadIntoANewDocumentRunsInItsOneFrame)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const std::string text = PathOf("note.txt"), saved = PathOf("note.indd");
    // 29 characters in all: 21 up to and including the comma, one for the line break and 7 for
    // "thanks.". The part in angle brackets counts in full because it is kept as typed.
    WriteText(text, "Dear <!$1;Name: Ann>,\nthanks.");
    ASSERT_EQ(ImportTextIntoNewDocument(GetHost(), text, saved, out, err), 0) << Printed(err);
    EXPECT_NE(Printed(out).find("(Text Import Filter, 29 characters)"), std::string::npos) << Printed(out);
    ASSERT_EQ(DumpDocumentFile(GetHost(), saved, out, err), 0) << Printed(err);
    const std::string dump = Printed(out);
    // One page with one text frame whose story is the file's text, typed markup and all.
    EXPECT_NE(dump.find("Dear <!$1;Name: Ann>,"), std::string::npos) << dump;
    // The line break makes the second line, and the last line ends at 29, so all of the text fits
    // into the frame.
    EXPECT_NE(dump.find("lines 2 last 29"), std::string::npos) << dump;

    // The streams still hold the output of the successful import, so only the error text and the
    // absent file are checked.
    EXPECT_EQ(ImportTextIntoNewDocument(GetHost(), PathOf("missing.txt"), PathOf("refused.indd"), out, err), 1);
    EXPECT_NE(Printed(err).find("cannot read"), std::string::npos) << Printed(err);
    EXPECT_FALSE(std::filesystem::exists(PathOf("refused.indd")));
    std::fclose(out);
    std::fclose(err);
}

}  // namespace

}  // namespace DocumentCommandsTestFile
