// The program's document commands: dump prints the test kit's dump of a document, save writes it again
// (byte for byte the same for a file this host wrote), export draws it into the format its output's extension
// names, and a file that is no document, an unknown format or a page the document lacks is refused with its
// reason.
#include "host/app/HostCommands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "host/testing/DocumentBuilder.h"

namespace {

class DocumentCommandsTest : public DocumentFixture {
protected:
    // What a command printed on a stream.
    static std::string Printed(std::FILE* stream)
    {
        std::fflush(stream);
        std::rewind(stream);
        std::string text;
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
        return text;
    }
};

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
    ASSERT_EQ(SaveDocumentFile(GetHost(), copy, "", out, err), 0) << Printed(err);
    EXPECT_EQ(ReadText(copy), ReadText(kExample));
    std::fclose(out);
    std::fclose(err);
}

TEST_F(DocumentCommandsTest, AFileThatIsNoDocumentIsRefusedWithItsReason)
{
    const std::string path = PathOf("notes.indd");
    WriteText(path, "shopping list: bread, milk\n");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(DumpDocumentFile(GetHost(), path, out, err), 1);
    EXPECT_EQ(SaveDocumentFile(GetHost(), path, PathOf("saved.indd"), out, err), 1);
    EXPECT_EQ(Printed(out), "");
    EXPECT_NE(Printed(err).find("notes.indd: the file is not JSON"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(PathOf("saved.indd")));
    std::fclose(out);
    std::fclose(err);
}

TEST_F(DocumentCommandsTest, TheExtensionChoosesTheFormat)
{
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
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const std::string path = PathOf(c.file);
        ASSERT_EQ(ExportDocumentFile(GetHost(), kExample, path, c.page, out, err), 0) << Printed(err);
        EXPECT_EQ(Printed(out), "exported " + path + ": " + c.printed + "\n");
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
        EXPECT_FALSE(std::filesystem::exists(c.output));
        std::fclose(out);
        std::fclose(err);
    }
}

}  // namespace
