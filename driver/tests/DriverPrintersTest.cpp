// The driver's printers: the default printer's name, the dialogs' printer list and sending a job file to a printer
// through the spooler in force (the folder spool here), which the driver's start-up installs.
#include "driver/DriverPrinters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/foundation/MemoryLayer.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/testing/FileFaults.h"
#include "platform/os/Spooler.h"

namespace DriverPrintersTestFile {

namespace {

// Reads in binary so that the result can be compared byte for byte. A file that cannot be opened
// gives an empty string, just as an empty file does, so a check against "" alone does not show
// that the file exists.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds a length-prefixed string in a zero-filled block of 256 bytes: "Proof" becomes the byte 5
// followed by its five letters. The length must fit one byte, so the text may have at most 255
// characters. The vector lives until the end of the full expression, which is why P(...).data()
// can be passed straight into a call.
std::vector<uint8_t> P(const std::string& text)
{
    std::vector<uint8_t> bytes(256, 0);
    bytes[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
    return bytes;
}

// A spooler that answers a fixed list and default.
class ListedSpooler : public Spooler {
public:
    std::vector<std::string> printers;
    std::string defaultName;
    bool listable = true;
    // An empty defaultName stands for a spooler without a default printer: the name comes back
    // empty and the answer is false.
    bool DefaultPrinterName(std::string& name) override
    {
        name = defaultName;
        return !name.empty();
    }
    // The names are filled in even when the answer is false, so a caller that ignores the answer
    // would still find a printer in the list.
    bool PrinterNames(std::vector<std::string>& names) override
    {
        names = printers;
        return listable;
    }
    bool HasPrinter(const std::string&) override { return false; }
    std::unique_ptr<SpoolDocument> StartDocument(const std::string&, const std::string&, bool) override
    {
        return nullptr;
    }
};

class DriverPrintersTest : public QuorrelFixture {
protected:
    // The driver's start-up installs the folder spool the environment names.
    void ConfigureHost(HostOptions& options) override
    {
        // Everything from here to setenv has to happen before the driver starts, because the
        // start-up reads the variable once the host is configured.
        QuorrelFixture::ConfigureHost(options);
        spool = TempFolder() / "spool";
        // A printer of the folder spool is a subfolder of it, so these two folders make "Proof"
        // and "Office" known printers.
        std::filesystem::create_directories(spool / "Proof");
        std::filesystem::create_directories(spool / "Office");
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // that getenv returned. The separate flag tells a variable that was unset from one that
        // was set to an empty value.
        const char* before = std::getenv("VELDSPINNER_SPOOL_FOLDER");
        hadBefore = before != nullptr;
        if (before) saved = before;
        setenv("VELDSPINNER_SPOOL_FOLDER", spool.c_str(), 1);
    }
    void TearDown() override
    {
        // The base tears down while the variable still names the test's spool; the variable is put
        // back after that.
        QuorrelFixture::TearDown();
        if (hadBefore)
            setenv("VELDSPINNER_SPOOL_FOLDER", saved.c_str(), 1);
        else
            unsetenv("VELDSPINNER_SPOOL_FOLDER");
        // Has to follow the restored variable: it reads the environment again, so that later tests
        // do not keep a spooler on this test's temporary folder.
        InstallSpoolerFromEnvironment();
    }
    // A job file in a path block as the run keeps it.
    Ptr JobFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = (TempFolder() / name).string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test hands its path on.
        std::ofstream(path, std::ios::binary) << bytes;
        // The block is cleared and one byte longer than the path, and that last zero byte ends the
        // string, since the copy below leaves it out.
        Ptr block = MemNewPtrClear(static_cast<uint32_t>(path.size() + 1));
        std::memcpy(block, path.c_str(), path.size());
        // Remembered so that the test can dispose of the blocks in a loop at its end; TearDown
        // does not do it.
        blocks.push_back(block);
        return block;
    }
    ~DriverPrintersTest() override = default;

    std::filesystem::path spool;
    bool hadBefore = false;
    std::string saved;
    std::vector<Ptr> blocks;
};

}  // namespace

TEST_F(DriverPrintersTest, TheStartUpInstallsTheSpoolTheEnvironmentNames)
{
    // The cast checks the kind of spooler as well as its folder.
    auto* folder = dynamic_cast<FolderSpooler*>(&GetSpooler());
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Folder(), spool.string());
}

TEST_F(DriverPrintersTest, TheDefaultPrinterNameFitsOrAnswersTheSizeItNeeds)
{
    char buffer[8] = {};
    uint32_t size = sizeof buffer;
    EXPECT_EQ(GetDefaultPrinterName(buffer, &size), 0);  // no default printer
    // The file in the spool's root names the default printer. It is written after start-up, so the
    // next call succeeds only if the name is looked up at the time of the call.
    std::ofstream(spool / "default-printer") << "Proof";
    EXPECT_EQ(GetDefaultPrinterName(buffer, &size), 1);
    EXPECT_STREQ(buffer, "Proof");
    EXPECT_EQ(size, 6u);
    // The size counts the terminating zero: "Proof" needs 6 bytes, so 5 is one too few. The call
    // then answers 0 and puts the needed 6 into size, from which a caller can allocate and ask
    // again.
    size = 5;
    EXPECT_EQ(GetDefaultPrinterName(buffer, &size), 0);
    EXPECT_EQ(size, 6u);
}

TEST_F(DriverPrintersTest, ThePrinterListAnswersTheDefaultsPosition)
{
    ListedSpooler listed;
    // The spooler in force is now a local object, so the previous one has to be put back before
    // this function ends.
    Spooler* previous = SetSpooler(&listed);
    struct Case {
        const char* name;
        std::vector<std::string> printers;
        std::string defaultName;
        bool listable;
        int32_t expected;
    };
    const std::string longName(300, 'L');
    // The expected value is a position counted from zero, or -1 when there is none to select: B in
    // A, B, C gives 1. With A, B, B the first match wins, again 1. The name of 300 characters
    // makes the lookup go through the answer that the buffer is too small.
    const Case kCases[] = {
        {"default second", {"A", "B", "C"}, "B", true, 1},
        {"no default", {"A", "B"}, "", true, -1},
        {"default not listed", {"A", "B"}, "Z", true, -1},
        {"a default longer than the first buffer", {"A", longName}, longName, true, 1},
        {"no printers", {}, "A", true, -1},
        {"cannot be listed", {"A"}, "A", false, -1},
        {"the first of equal names", {"A", "B", "B"}, "B", true, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        listed.printers = c.printers;
        listed.defaultName = c.defaultName;
        listed.listable = c.listable;
        // No panel is passed, so the returned position is what gets checked, not a filled widget.
        EXPECT_EQ(FillPrinterList(nullptr, WidgetID(1)), c.expected);
    }
    SetSpooler(previous);
}

TEST_F(DriverPrintersTest, AJobFileIsSpooledWholeUnderItsJobName)
{
    std::string bytes;
    // The lines add up to 48890 bytes: 30000 for the fixed six characters of each line and 18890
    // for the digits.
    for (int i = 0; i < 5000; ++i) bytes += "line " + std::to_string(i) + "\n";  // several chunks
    Ptr file = JobFile("job-0001.ps", bytes);
    // The last argument chooses the format written to the .info file: true gives "raw", and false,
    // further down, gives "auto".
    EXPECT_EQ(SendFileToPrinter(&file, P("Monthly statements").data(), P("Proof").data(), true), 0);
    EXPECT_EQ(ReadAll(spool / "Proof" / "1.prn"), bytes);
    EXPECT_EQ(ReadAll(spool / "Proof" / "1.info"), "name=Monthly statements\nformat=raw\n");

    // Without a job name the file's name is the document's; an empty file is an empty job.
    Ptr empty = JobFile("empty.ps", "");
    // The job is number 1 again although one was already sent to Proof, so jobs are numbered per
    // printer.
    EXPECT_EQ(SendFileToPrinter(&empty, nullptr, P("Office").data(), false), 0);
    EXPECT_EQ(ReadAll(spool / "Office" / "1.prn"), "");
    EXPECT_EQ(ReadAll(spool / "Office" / "1.info"), "name=empty.ps\nformat=auto\n");
    for (Ptr block : blocks) MemDisposePtr(block);
}

TEST_F(DriverPrintersTest, AJobThatCannotBeSpooledWholeFailsAndLeavesNoJob)
{
    Ptr file = JobFile("job.ps", std::string(40000, 'x'));
    Ptr missing = JobFile("placeholder", "");
    const std::string absent = (TempFolder() / "absent.ps").string();
    // This path block is built by hand because JobFile would create the file, and here it must not
    // exist.
    Ptr absentBlock = MemNewPtrClear(static_cast<uint32_t>(absent.size() + 1));
    std::memcpy(absentBlock, absent.c_str(), absent.size());
    blocks.push_back(absentBlock);
    (void)missing;

    // A printer the spooler does not know, also one whose name reaches outside the spool.
    EXPECT_EQ(SendFileToPrinter(&file, nullptr, P("Nowhere").data(), true), 1);
    // The path leads back to the existing Proof folder, so the refusal must come from the form of
    // the name and not from a missing folder.
    EXPECT_EQ(SendFileToPrinter(&file, nullptr, P("../spool/Proof").data(), true), 1);
    // A file that cannot be opened.
    EXPECT_EQ(SendFileToPrinter(&absentBlock, nullptr, P("Proof").data(), true), 1);
    {
        // A read error after the first chunk: the job was cut short.
        FileFaults faults;
        // The second read fails, so the job has already been started and has to be withdrawn. The
        // 40000 bytes are enough to need that second read.
        faults.FailCall(FileFaults::Op::kRead, 2);
        EXPECT_EQ(SendFileToPrinter(&file, nullptr, P("Proof").data(), true), 1);
        // Shows that the failure came from the injected read error and not from something earlier.
        EXPECT_TRUE(faults.Fired());
    }
    // Neither a .prn nor an .info file may remain from the attempts above.
    EXPECT_TRUE(std::filesystem::is_empty(spool / "Proof"));
    for (Ptr block : blocks) MemDisposePtr(block);
}

TEST_F(DriverPrintersTest, TheResetAtStartUpLeavesAFreshRun)
{
    // Each field gets a value that differs from its reset value, so a field the reset skips shows
    // up below. The checks read through this same reference, so the reset has to work on the state
    // in place.
    DriverState& state = GetDriverState();
    state.run.state = kJobExportNextJob;
    state.run.resumeState = kJobFinishJob;
    state.run.percentComplete = 40;
    state.jobFiles.baseJobName[0] = 3;
    state.shell.makerFolderInPlugIns = true;
    ResetDriverGlobals();
    EXPECT_EQ(state.run.state, kJobIdle);
    EXPECT_EQ(state.run.resumeState, kJobIdle);
    EXPECT_EQ(state.run.percentComplete, 0);
    EXPECT_EQ(state.jobFiles.baseJobName[0], 0);
    EXPECT_FALSE(state.shell.makerFolderInPlugIns);
}

}  // namespace DriverPrintersTestFile
