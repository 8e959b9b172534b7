// The folder spool: printers are folders, jobs arrive whole under numbered names, names that are not plain folder
// names are no printers; and the spooler the environment installs.
#include "platform/os/Spooler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/testing/ScratchFolder.h"

namespace SpoolerTestFile {

namespace {

// Binary mode keeps the bytes as written; a file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts hidden entries as well, so a leftover temporary job file would show up in the total.
size_t EntriesIn(const std::filesystem::path& folder)
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// Each test gets its own fixture object with two printer folders and one ordinary file, which must
// not be listed as a printer.
class SpoolerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Root() / "Office Laser");
        std::filesystem::create_directories(Root() / "Proof");
        std::ofstream(Root() / "not-a-printer.txt") << "x";
    }
    std::filesystem::path Root() const { return folder.Path(); }
    ScratchFolder folder;
};

}  // namespace

TEST_F(SpoolerTest, PrintersAreTheSpoolsSubfoldersAndTheDefaultIsNamedByItsFile)
{
    FolderSpooler spooler(folder.Path());
    std::vector<std::string> names;
    ASSERT_TRUE(spooler.PrinterNames(names));
    // The order is fixed because the folder spooler sorts its names.
    EXPECT_EQ(names, (std::vector<std::string>{"Office Laser", "Proof"}));
    std::string name;
    // There is no default-printer file yet, so the answer is false until the next line writes one.
    EXPECT_FALSE(spooler.DefaultPrinterName(name));
    std::ofstream(Root() / "default-printer") << "Proof\n";
    ASSERT_TRUE(spooler.DefaultPrinterName(name));
    EXPECT_EQ(name, "Proof");

    FolderSpooler missing((Root() / "absent").string());
    EXPECT_FALSE(missing.PrinterNames(names));
}

TEST_F(SpoolerTest, NamesThatAreNotPlainFolderNamesAreNoPrinters)
{
    // The spool is rooted one level down, so that ".." and "../Proof" name folders that really
    // exist. They must be refused for their form, not because nothing is there.
    FolderSpooler spooler((Root() / "Proof").string());
    std::filesystem::create_directories(Root() / "Proof" / "inner");
    // The explicit length keeps the NUL inside the string; built from the bare literal it would
    // end at "in".
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("../Proof"),
                                    std::string("inner/.."), std::string("in\0ner", 7), std::string("absent")}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(spooler.HasPrinter(name));
        EXPECT_EQ(spooler.StartDocument(name, "job", true), nullptr);
    }
    // Shows that the refusals above come from the names and not from a spool that finds no
    // printers at all.
    EXPECT_TRUE(spooler.HasPrinter("inner"));
}

TEST_F(SpoolerTest, AnEndedDocumentArrivesWholeUnderTheNextNumber)
{
    FolderSpooler spooler(folder.Path());
    const std::filesystem::path printer = Root() / "Proof";
    for (int n = 1; n <= 2; ++n) {
        // The first job is raw and the second is not, which covers both format lines; the line
        // break in the name must come out as a space.
        auto document = spooler.StartDocument("Proof", "Job\nnumber " + std::to_string(n), n == 1);
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(document->Write("%!PS\n", 5));
        // Nothing under a job's name before the document ends.
        EXPECT_FALSE(std::filesystem::exists(printer / (std::to_string(n) + ".prn")));
        ASSERT_TRUE(document->Write("showpage\n", 9));
        ASSERT_TRUE(document->End());
    }
    EXPECT_EQ(ReadAll(printer / "1.prn"), "%!PS\nshowpage\n");
    EXPECT_EQ(ReadAll(printer / "1.info"), "name=Job number 1\nformat=raw\n");
    EXPECT_EQ(ReadAll(printer / "2.info"), "name=Job number 2\nformat=auto\n");
    // Two jobs with a .prn and a .info each make four, so no temporary file is left.
    EXPECT_EQ(EntriesIn(printer), 4u);
}

TEST_F(SpoolerTest, ADocumentDroppedWithoutEndLeavesNothing)
{
    FolderSpooler spooler(folder.Path());
    {
        // The inner block destroys the document before the folder is counted.
        auto document = spooler.StartDocument("Office Laser", "job", true);
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(document->Write("partial", 7));
    }
    EXPECT_EQ(EntriesIn(Root() / "Office Laser"), 0u);
}

TEST_F(SpoolerTest, TheEnvironmentChoosesTheFolderSpoolOrCUPS)
{
    const char* before = std::getenv("VELDSPINNER_SPOOL_FOLDER");
    // Copied at once, because the setenv below may invalidate the pointer from getenv; afterwards
    // that pointer only tells whether the variable was set.
    const std::string saved = before ? before : "";
    setenv("VELDSPINNER_SPOOL_FOLDER", folder.Path().c_str(), 1);
    InstallSpoolerFromEnvironment();
    // The cast gives null if the spooler in force is of another type, so it proves which kind was
    // installed.
    auto* spool = dynamic_cast<FolderSpooler*>(&GetSpooler());
    ASSERT_NE(spool, nullptr);
    EXPECT_EQ(spool->Folder(), folder.Path());
    unsetenv("VELDSPINNER_SPOOL_FOLDER");
    InstallSpoolerFromEnvironment();
    // Compares addresses, which works because CUPSSpooler answers the same object each time.
    EXPECT_EQ(&GetSpooler(), &CUPSSpooler());
    if (before) setenv("VELDSPINNER_SPOOL_FOLDER", saved.c_str(), 1);
}

}  // namespace SpoolerTestFile
