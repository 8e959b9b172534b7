// Embedded files: reading, replacing, removing and attaching, compressed or stored as they are.
#include "platform/pdfkit/PdfEmbeddedFiles.h"

#include <gtest/gtest.h>

#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/tests/support/PdfTestFiles.h"

namespace PdfEmbeddedFilesTestFile {

// Names, reads, removals and replacements run on one open document, which is then written to
// memory and opened again. The second half reads through the new PdfDocument, so it shows that the
// changes reached the written bytes and not just the open object.
TEST(PdfEmbeddedFilesTest, ReadsRemovesAndReplacesByName)
{
    TestPdf pdf = NumberedPdf(1);
    pdf.embeddedFiles = {{"QVRIMPOSITION", "{\"JSONID\":\"x\"}"}, {"notes.txt", "hello"}};
    PdfDocument document;
    ASSERT_EQ(document.OpenBuffer(MakeTestPdf(pdf)), PdfKitStatus::kOk);
    PdfEmbeddedFiles files(document);

    std::vector<std::string> names;
    ASSERT_EQ(files.Names(names), PdfKitStatus::kOk);
    EXPECT_EQ(names, (std::vector<std::string>{"QVRIMPOSITION", "notes.txt"}));
    std::string data;
    EXPECT_EQ(files.Read("QVRIMPOSITION", data), PdfKitStatus::kOk);
    EXPECT_EQ(data, "{\"JSONID\":\"x\"}");
    // The read before this one left the JSON text in data, so the emptiness checked next shows
    // that a failed Read clears its output instead of leaving the old bytes there.
    EXPECT_EQ(files.Read("qvrimposition", data), PdfKitStatus::kNotFound) << "names are compared exactly";
    EXPECT_TRUE(data.empty());

    ASSERT_EQ(files.Remove("notes.txt"), PdfKitStatus::kOk);
    EXPECT_EQ(files.Remove("notes.txt"), PdfKitStatus::kNotFound);
    // The name is still taken here. Attach accepts it and replaces the data, which is why the
    // reread document lists the name once and returns "second".
    ASSERT_EQ(files.Attach("QVRIMPOSITION", "second", false), PdfKitStatus::kOk);
    EXPECT_EQ(files.Attach("", "x", false), PdfKitStatus::kBadArgument);

    std::string written;
    ASSERT_EQ(document.WriteBuffer(written), PdfKitStatus::kOk);
    PdfDocument reread;
    ASSERT_EQ(reread.OpenBuffer(written), PdfKitStatus::kOk);
    PdfEmbeddedFiles rereadFiles(reread);
    ASSERT_EQ(rereadFiles.Names(names), PdfKitStatus::kOk);
    EXPECT_EQ(names, (std::vector<std::string>{"QVRIMPOSITION"})) << "the replaced file is there once";
    EXPECT_EQ(rereadFiles.Read("QVRIMPOSITION", data), PdfKitStatus::kOk);
    EXPECT_EQ(data, "second");
}

TEST(PdfEmbeddedFilesTest, CompressedAndStoredDataReadBackTheSame)
{
    std::string content;
    for (int i = 0; i < 2000; ++i) content += "line " + std::to_string(i) + " of the job data\n";
    // The zero byte is pushed by itself because appending it inside a literal would stop at the
    // terminator. It checks that the data is carried by length.
    content.push_back('\0');
    content += "\xff\xfe binary tail";
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "stored");
        PdfDocument document;
        ASSERT_EQ(document.OpenBuffer(MakeTestPdf(NumberedPdf(1))), PdfKitStatus::kOk);
        PdfEmbeddedFiles files(document);
        ASSERT_EQ(files.Attach("job.dat", content, compress), PdfKitStatus::kOk);
        std::string written;
        // The flag decides how the file is stored, whatever the writer does with the other streams.
        for (const PdfWriteOptions& options : {PdfWriteOptions{}, UncompressedWrite()}) {
            ASSERT_EQ(document.WriteBuffer(written, options), PdfKitStatus::kOk);
            // Both sides are bools: stored data (compress false) must show the marker in the file,
            // compressed data must not.
            EXPECT_EQ(written.find("line 1999 of the job data") != std::string::npos, !compress);
        }
        PdfDocument reread;
        // By now written holds the second pass, the one made with UncompressedWrite.
        ASSERT_EQ(reread.OpenBuffer(written), PdfKitStatus::kOk);
        std::string data;
        PdfEmbeddedFiles rereadFiles(reread);
        ASSERT_EQ(rereadFiles.Read("job.dat", data), PdfKitStatus::kOk);
        EXPECT_EQ(data, content);
    }
}

}  // namespace PdfEmbeddedFilesTestFile
