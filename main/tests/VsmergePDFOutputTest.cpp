// PDF output runs through `vsmerge output` with the plug-ins of the build, on what a user's own run brings: job
// names as people write them (a document name with a space, a name with a full stop or a slash), jobs sent to a
// printer of the system's spooler (a folder spool here), the files per page set of split mode 5 imposed by the
// imposition script of the maker folder, and the progress the run shows while it merges the records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace VsmergePDFOutputTestFile {

namespace fs = std::filesystem;

namespace {

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The letter's fields for four members.
void WriteMembers(const fs::path& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "FirstName,LastName,Street,City,Zip\n";
    for (int record = 1; record <= 4; ++record)
        out << "Name0" << record << ",Family" << record << "," << record << " Quay St,Town,Z" << record << "\n";
}

// Offsets in the driver's preferences file (Quorrel.prf, the record as the driver stores it, DriverPrefsValues.h):
// the PDF settings start at byte 556,648; in them the after-output action (int32, 3 = send to a printer) at 2,616,
// the printer's name (length-prefixed) at 2,876, whether the progress is hidden at 4,158 and the imposition
// template's path (zero-terminated) at 4,169.
constexpr std::streamoff kPDFSettingsOffset = 556648;
constexpr std::streamoff kDestinationOffset = kPDFSettingsOffset + 2616;
constexpr std::streamoff kPrinterNameOffset = kPDFSettingsOffset + 2876;
constexpr std::streamoff kImpositionTemplateOffset = kPDFSettingsOffset + 4169;
constexpr std::streamoff kHideProgressOffset = kPDFSettingsOffset + 4158;  // u8, 1: no progress shown

class VsmergePDFOutputTest : public ::testing::Test {
protected:
    VsmergePDFOutputTest() : fScratch("vsmerge-pdf-output")
    {
        fs::copy_file(Source("examples/documents/letter.indd"), Base() / "letter.indd");
        WriteMembers(Base() / "members.csv");
    }

    fs::path Base() const { return fScratch.Path(); }

    struct Output {
        ProgramRun run;
        fs::path folder;
        std::vector<std::string> files;  // what the output folder holds, sorted
        std::string report;
    };

    Output Run(const std::string& folderName, const std::string& document, const std::vector<std::string>& options,
               const std::string& reportName = "letter",
               const std::vector<std::pair<std::string, std::string>>& more = {})
    {
        Output result;
        result.folder = Base() / folderName;
        std::vector<std::string> arguments{VELDSPINNER_VSMERGE, "output"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(),
                         {(Base() / document).string(), (Base() / "members.csv").string(), "-o", result.folder.string()});
        std::vector<std::pair<std::string, std::string>> environment{
            {"XDG_CONFIG_HOME", (Base() / "roaming").string()}, {"VELDSPINNER_APP_DIR", (Base() / "app").string()}};
        environment.insert(environment.end(), more.begin(), more.end());
        result.run = RunProgramKeepingErrorsApart(arguments, environment);
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(result.folder, error))
            result.files.push_back(entry.path().filename().string());
        std::sort(result.files.begin(), result.files.end());
        result.report = ReadFile(result.folder / (reportName + "-report.txt"));
        return result;
    }

    static bool Holds(const std::vector<std::string>& files, const std::string& name)
    {
        return std::find(files.begin(), files.end(), name) != files.end();
    }

    // The driver's preferences file, written by a first run.
    fs::path Preferences() const
    {
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(Base() / "roaming", error))
            if (entry.path().filename() == "Quorrel.prf") return entry.path();
        return {};
    }
    void Patch(std::streamoff offset, const std::string& bytes) const
    {
        std::fstream out(Preferences(), std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(offset);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    ScratchFolder fScratch;
};

}  // namespace

// The job name is made a file name before it is checked: a space, a full stop and a slash become what the
// driver's character rules make of them, and the files go into the output folder itself.
TEST_F(VsmergePDFOutputTest, OrdinaryJobNamesNameTheJobFiles)
{
    fs::copy_file(Base() / "letter.indd", Base() / "my members.indd");
    struct Case {
        const char* why;
        const char* document;
        std::vector<std::string> options;
        const char* jobFile;  // by the character rules: space and "/" give "_", "." gives "-"
        const char* report;   // vsmerge's report beside the jobs, in the folder too
    };
    const Case kCases[] = {
        {"a plain name", "letter.indd", {"--name", "Mailing"}, "Mailing_1-4.pdf", "Mailing"},
        {"the document's name with a space", "my members.indd", {}, "my_members_1-4.pdf", "my members"},
        {"a name with a full stop", "letter.indd", {"--name", "Mail.Out"}, "Mail-Out_1-4.pdf", "Mail.Out"},
        {"a name with a slash and a full stop", "letter.indd", {"--name", "Mail/Out.v2"}, "Mail_Out-v2_1-4.pdf",
         "Mail_Out.v2"},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> options{"--quiet"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const Output output = Run("names" + std::to_string(n++), c.document, options, c.report);
        EXPECT_EQ(output.run.exitCode, 0) << output.run.errors;
        EXPECT_TRUE(Holds(output.files, c.jobFile)) << ::testing::PrintToString(output.files);
        EXPECT_NE(output.report.find("1 file(s) written"), std::string::npos) << output.report;
        EXPECT_EQ(ReadFile(output.folder / c.jobFile).compare(0, 5, "%PDF-"), 0);
    }
}

// With the after-output action "send to a printer", each delivered job file goes to the printer through the
// system's spooler (VELDSPINNER_SPOOL_FOLDER: each printer a folder, each job a file in it); a printer the spooler
// does not know leaves the job in its folder, and the run says so and fails.
TEST_F(VsmergePDFOutputTest, JobsGoToThePrinterOfThePreferences)
{
    const fs::path spool = Base() / "spool";
    fs::create_directories(spool / "Press");
    const std::vector<std::pair<std::string, std::string>> spooler{{"VELDSPINNER_SPOOL_FOLDER", spool.string()}};
    ASSERT_EQ(Run("first", "letter.indd", {"--quiet"}).run.exitCode, 0);
    ASSERT_FALSE(Preferences().empty()) << "the driver keeps its preferences in Quorrel.prf";
    Patch(kDestinationOffset, std::string("\x03\0\0\0", 4));
    struct Case {
        const char* printer;
        int exitCode;
        bool spooled;
    };
    const Case kCases[] = {{"Press", 0, true}, {"Absent", 1, false}};
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.printer);
        Patch(kPrinterNameOffset, std::string(1, static_cast<char>(std::string(c.printer).size())) + c.printer);
        const Output output = Run("printed" + std::to_string(n++), "letter.indd", {"--split", "2"}, "letter", spooler);
        EXPECT_EQ(output.run.exitCode, c.exitCode) << output.run.errors;
        // The job files are delivered to the folder either way.
        EXPECT_TRUE(Holds(output.files, "letter_1-2.pdf")) << ::testing::PrintToString(output.files);
        EXPECT_TRUE(Holds(output.files, "letter_3-4.pdf")) << ::testing::PrintToString(output.files);
        if (c.spooled) {
            // The spooler holds the two jobs, byte for byte, as documents it converts as it sees fit.
            EXPECT_EQ(ReadFile(spool / "Press" / "1.prn"), ReadFile(output.folder / "letter_1-2.pdf"));
            EXPECT_EQ(ReadFile(spool / "Press" / "2.prn"), ReadFile(output.folder / "letter_3-4.pdf"));
            EXPECT_NE(ReadFile(spool / "Press" / "1.info").find("format=auto"), std::string::npos);
            EXPECT_EQ(output.report.find("was not printed"), std::string::npos) << output.report;
        } else {
            EXPECT_NE(output.report.find("\"letter_1-2.pdf\" was not printed: the printer \"Absent\" did not take it."),
                      std::string::npos)
                << output.report;
        }
    }
}

// While the export of a job merges its records, the run's progress (shown once the preferences no longer hide
// it) says which records it outputs; vsmerge says each stage once.
TEST_F(VsmergePDFOutputTest, TheRunSaysTheRecordsItOutputs)
{
    ASSERT_EQ(Run("first", "letter.indd", {"--quiet"}).run.exitCode, 0);
    ASSERT_FALSE(Preferences().empty()) << "the driver keeps its preferences in Quorrel.prf";
    Patch(kHideProgressOffset, std::string(1, '\0'));
    const Output output = Run("progress", "letter.indd", {"--split", "2"});
    EXPECT_EQ(output.run.exitCode, 0) << output.run.errors;
    for (int record = 1; record <= 4; ++record)
        EXPECT_NE(output.run.errors.find("vsmerge: Outputting records " + std::to_string(record) + " to " +
                                         std::to_string(record) + "\n"),
                  std::string::npos)
            << output.run.errors;
}

// Split mode 5 cuts each job into a file per page set, and each of those files is imposed as a job file is: the
// imposition script of the maker folder (the example that reports files whose name holds "unimposable" as
// failed) is run on every one of them, and what it reports is in the run's report.
TEST_F(VsmergePDFOutputTest, EachFileOfASplitPerPageSetIsImposed)
{
    const fs::path options = Base() / "app" / "Plug-Ins" / "Talvern" / "Options" / "VDP";
    fs::create_directories(options);
    fs::copy_file(Source("examples/scripts/impose-report.jsx"), options / "QVR Strevan UI.jsx");
    ASSERT_EQ(Run("first", "letter.indd", {"--quiet"}).run.exitCode, 0);
    ASSERT_FALSE(Preferences().empty()) << "the driver keeps its preferences in Quorrel.prf";
    const std::string imposition = Source("examples/documents/harbour-stamp.pdf");
    Patch(kImpositionTemplateOffset, imposition + std::string(1, '\0'));
    struct Case {
        const char* name;
        int exitCode;
        int reported;  // the files the script reports as not imposed
    };
    const Case kCases[] = {{"imposed", 0, 0}, {"unimposable", 1, 4}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Output output = Run(c.name, "letter.indd", {"--quiet", "--split", "-1", "--name", c.name}, c.name);
        EXPECT_EQ(output.run.exitCode, c.exitCode) << output.run.errors;
        size_t reported = 0;
        for (size_t at = output.report.find("The template has no room for " + std::string(c.name));
             at != std::string::npos; at = output.report.find("The template has no room for", at + 1))
            ++reported;
        EXPECT_EQ(reported, static_cast<size_t>(c.reported)) << output.report;
        size_t pdfs = 0;
        for (const std::string& file : output.files) pdfs += file.size() > 4 && file.substr(file.size() - 4) == ".pdf";
        EXPECT_EQ(pdfs, 4u) << "a file for each record: " << ::testing::PrintToString(output.files);
    }
}

}  // namespace VsmergePDFOutputTestFile
