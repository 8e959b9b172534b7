// What `vsmerge output` runs from and names: it works on a copy of its own beside the user's document, yet the
// job files name the user's document (a PDF's document information /Title and XMP dc:title, as pdfinfo reads
// them; a PPML job's "Source Document"); and a data file rewritten between two runs, within the second its index
// was written, is read as it is now, not through the index of its former bytes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace VsmergeSourceDocumentTestFile {

namespace fs = std::filesystem;

namespace {

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The value of a "Key:" line of pdfinfo's answer, without the spaces that align it.
std::string InfoValue(const std::string& info, const std::string& key)
{
    const std::string line = key + ":";
    size_t start = info.rfind(line, 0) == 0 ? 0 : info.find("\n" + line);
    if (start == std::string::npos) return "(no " + key + ")";
    if (start != 0) ++start;
    size_t value = start + line.size();
    while (value < info.size() && info[value] == ' ') ++value;
    return info.substr(value, info.find('\n', value) - value);
}

// The text of a comment line of a PPML job ("%%Key:" up to the line's end, its tabs left out).
std::string CommentValue(const std::string& job, const std::string& key)
{
    const size_t at = job.find("%%" + key + ":");
    if (at == std::string::npos) return "(no " + key + ")";
    size_t value = at + key.size() + 3;
    while (value < job.size() && job[value] == '\t') ++value;
    return job.substr(value, job.find_first_of("\r\n", value) - value);
}

std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& extension)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void SetModificationTime(const fs::path& path, time_t seconds, long nanoseconds)
{
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path << ": " << std::strerror(errno);
}

class VsmergeSourceDocumentTest : public ::testing::Test {
protected:
    VsmergeSourceDocumentTest() : fScratch("vsmerge-source-document")
    {
        fs::copy_file(Source("examples/documents/letter.indd"), Base() / "letter.indd");
        fs::create_directories(Base() / "app");
    }

    fs::path Base() const { return fScratch.Path(); }

    // The letter's fields, one record per family name given.
    void WriteMembers(const std::vector<std::string>& families, const std::string& name = "members.csv") const
    {
        std::ofstream out(Base() / name, std::ios::binary);
        out << "FirstName,LastName,Street,City,Zip\n";
        int record = 0;
        for (const std::string& family : families) {
            ++record;
            out << "Name0" << record << "," << family << "," << record << " Quay St,Town,Z" << record << "\n";
        }
    }

    ProgramRun Output(const std::string& folder, const std::vector<std::string>& options,
                      const std::string& data = "members.csv") const
    {
        std::vector<std::string> arguments{VELDSPINNER_VSMERGE, "--plugins", VELDSPINNER_PLUGIN_DIR, "output",
                                           "--quiet"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {(Base() / "letter.indd").string(), (Base() / data).string(), "-o",
                                           (Base() / folder).string()});
        return RunProgramKeepingErrorsApart(
            arguments, {{"XDG_CONFIG_HOME", (Base() / "roaming").string()}, {"VELDSPINNER_APP_DIR", (Base() / "app").string()}});
    }

    // The index files the runs made of the data file (kept in the index-files folder of the settings): each
    // starts with its format's tag and names its data file at byte 256.
    std::vector<fs::path> IndexFilesOf(const std::string& data) const
    {
        std::vector<fs::path> files;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(Base() / "roaming", error)) {
            if (!entry.is_regular_file()) continue;
            const std::string head = ReadFile(entry.path()).substr(0, 1280);
            if (head.size() == 1280 && head.compare(0, 4, std::string("\x03r15", 4)) == 0 &&
                head.c_str() + 256 == (Base() / data).string()) {
                files.push_back(entry.path());
            }
        }
        return files;
    }

    ScratchFolder fScratch;
};

}  // namespace

TEST_F(VsmergeSourceDocumentTest, APDFJobIsTitledWithTheUsersDocument)
{
    REQUIRE_TOOL("pdfinfo");
    WriteMembers({"Family1", "Family2"});
    struct Case {
        const char* why;
        std::vector<std::string> options;
        bool metadata;  // a PDF/VT job carries XMP metadata, a plain PDF none
    };
    const Case kCases[] = {{"a plain PDF job", {}, false}, {"a PDF/VT job", {"--vt"}, true}};
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string folder = "pdf" + std::to_string(n++);
        const ProgramRun run = Output(folder, c.options);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const std::vector<fs::path> jobs = FilesIn(Base() / folder, ".pdf");
        ASSERT_EQ(jobs.size(), 1u) << run.errors;
        EXPECT_EQ(InfoValue(RunTool({"pdfinfo", jobs[0].string()}).output, "Title"), "letter.indd");
        if (c.metadata) {
            const std::string metadata = RunTool({"pdfinfo", "-meta", jobs[0].string()}).output;
            EXPECT_NE(metadata.find("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">letter.indd</rdf:li>"),
                      std::string::npos)
                << metadata;
        }
    }
    // The copy the runs worked on is gone again.
    for (const auto& entry : fs::directory_iterator(Base()))
        EXPECT_NE(entry.path().filename().string().rfind(".vsmerge-", 0), 0u) << entry.path();
}

TEST_F(VsmergeSourceDocumentTest, APPMLJobNamesTheUsersDocumentAsItsSource)
{
    WriteMembers({"Family1", "Family2"});
    const ProgramRun run = Output("ppml", {"--ppml"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<fs::path> jobs = FilesIn(Base() / "ppml", ".ppml");
    ASSERT_EQ(jobs.size(), 1u) << run.errors;
    EXPECT_EQ(CommentValue(ReadFile(jobs[0]), "Source Document"), "letter.indd");
}

// A data file's date counts whole seconds. A user who rewrites the data file within the second its index was
// written (a script that writes the file and runs at once, twice) keeps that date: the next run reads the records
// as they are now. The dates are set here to the moments of such a pair of runs, the rewrite after the index.
TEST_F(VsmergeSourceDocumentTest, ADataFileRewrittenInTheSecondOfItsIndexIsReadAnew)
{
    REQUIRE_TOOL("pdftotext");
    const time_t second = std::time(nullptr) - 60;
    struct Case {
        const char* why;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    const Case kCases[] = {
        {"the new file is shorter", {"Longfamilyname1", "Longfamilyname2"}, {"Short1", "Short2"}},
        {"the new file is longer", {"Short1", "Short2"}, {"Longfamilyname1", "Longfamilyname2"}},
        {"the same length", {"Aaaaaa1", "Bbbbbb2"}, {"Cccccc1", "Dddddd2"}},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string tag = std::to_string(n++);
        const std::string data = "members" + tag + ".csv";
        WriteMembers(c.before, data);
        SetModificationTime(Base() / data, second, 100000000);
        const ProgramRun first = Output("first" + tag, {}, data);
        ASSERT_EQ(first.exitCode, 0) << first.errors;
        const std::vector<fs::path> indexes = IndexFilesOf(data);
        ASSERT_FALSE(indexes.empty());
        // The indexes written half a second after the data file, the data file rewritten after them.
        WriteMembers(c.after, data);
        for (const fs::path& index : indexes) SetModificationTime(index, second, 500000000);
        SetModificationTime(Base() / data, second, 700000000);

        const ProgramRun secondRun = Output("second" + tag, {}, data);
        EXPECT_EQ(secondRun.exitCode, 0) << secondRun.errors;
        const std::vector<fs::path> jobs = FilesIn(Base() / ("second" + tag), ".pdf");
        ASSERT_EQ(jobs.size(), 1u) << secondRun.errors;
        const std::string text = RunTool({"pdftotext", jobs[0].string(), "-"}).output;
        for (const std::string& family : c.after) EXPECT_NE(text.find(family), std::string::npos) << text;
        for (const std::string& family : c.before) EXPECT_EQ(text.find(family), std::string::npos) << text;
    }
}

}  // namespace VsmergeSourceDocumentTestFile
