// Reading and writing named embedded files of PDF files.
#include "scripting/pdftools/EmbeddedFileData.h"

#include <gtest/gtest.h>

#include "host/testing/ScratchFolder.h"
#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfEmbeddedFiles.h"
#include "scripting/pdftools/PdfToolStatus.h"
#include "scripting/pdftools/tests/PdfToolsTestSupport.h"

namespace EmbeddedFileDataTestFile {

// Writes the same name twice into the same PDF, then checks both the data read back and the list
// of names, since a second entry under that name could hide behind a correct read.
TEST(EmbeddedFileDataTest, SettingTwiceLeavesOneFileWithTheSecondData)
{
    ScratchFolder folder("pdftools");
    const std::string path = folder / "job.pdf";
    ASSERT_TRUE(WriteTestPdf(path, NumberedPdf(1)));
    ASSERT_EQ(QVRSetPDFEmbeddedFileData(path, "job.json", "{\"run\":1}", 0, ""), kPdfToolOK);
    ASSERT_EQ(QVRSetPDFEmbeddedFileData(path, "job.json", "{\"run\":2}", 1, ""), kPdfToolOK);
    // Writing over the source must leave no temporary file beside it.
    EXPECT_EQ(TemporaryNamesIn(std::filesystem::path(path).parent_path()), std::vector<std::string>{});
    std::string data;
    ASSERT_EQ(QVRGetPDFEmbeddedFileData(path, "job.json", data), kPdfToolOK);
    EXPECT_EQ(data, "{\"run\":2}");
    PdfDocument document;
    // Opening the file directly checks the names without going through the functions under test.
    ASSERT_EQ(document.Open(path), PdfKitStatus::kOk);
    std::vector<std::string> names;
    ASSERT_EQ(PdfEmbeddedFiles(document).Names(names), PdfKitStatus::kOk);
    EXPECT_EQ(names, (std::vector<std::string>{"job.json"}));
}

// Each kind of failure has its own status, and reading and writing report a file that cannot be
// opened with different ones.
TEST(EmbeddedFileDataTest, StatusesOfMissingFilesAndNames)
{
    ScratchFolder folder("pdftools");
    const std::string path = folder / "job.pdf";
    ASSERT_TRUE(WriteTestPdf(path, NumberedPdf(1)));
    const std::string original = FileBytes(path);
    // The string starts filled so that the check below proves a failed read empties it.
    std::string data = "left over";
    EXPECT_EQ(QVRGetPDFEmbeddedFileData(path, "absent", data), kEmbeddedFileNotFound);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(QVRGetPDFEmbeddedFileData(folder / "none.pdf", "x", data), kGetEmbeddedCannotOpen);
    EXPECT_EQ(QVRSetPDFEmbeddedFileData(folder / "none.pdf", "x", "y", 0, ""), kSetEmbeddedCannotOpen);
    // An empty name is refused even though the file itself can be opened.
    EXPECT_EQ(QVRSetPDFEmbeddedFileData(path, "", "y", 0, ""), kSetEmbeddedCannotAttach);
    // The bytes are compared after the failed calls, so even a rewrite with equal content but
    // another layout would be noticed.
    EXPECT_EQ(FileBytes(path), original);
    // To another file: the source stays as it was.
    ASSERT_EQ(QVRSetPDFEmbeddedFileData(path, "x", "y", 0, folder / "copy.pdf"), kPdfToolOK);
    EXPECT_EQ(FileBytes(path), original);
    ASSERT_EQ(QVRGetPDFEmbeddedFileData(folder / "copy.pdf", "x", data), kPdfToolOK);
    EXPECT_EQ(data, "y");
}

}  // namespace EmbeddedFileDataTestFile
