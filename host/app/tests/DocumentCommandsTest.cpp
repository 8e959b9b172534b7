// The program's document commands: dump prints the test kit's dump of a document, save writes it again
// (byte for byte the same for a file this host wrote), and a file that is no document is refused with its
// reason.
#include "host/app/HostCommands.h"

#include <gtest/gtest.h>

#include <cstdio>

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
    EXPECT_EQ(dump.substr(0, dump.find('\n')), "document \"postcard.indd\" pages 2 spreads 2 masters 1 layers 2 swatches 5");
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

}  // namespace
