// The title of the PDF job files of an output run, as outside tools read it: `vsmerge output` runs on a copy of
// the user's document beside it and the driver exports from a working copy of its own, yet the document
// information's /Title (pdfinfo) and the XMP metadata's dc:title (pdfinfo -meta) name the user's document, as a
// plain export of that document does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace OutputJobTitleOracleTestFile {

namespace fs = std::filesystem;

namespace {

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

// The value of a "Key:" line of pdfinfo's answer, without the spaces that align it.
std::string InfoValue(const std::string& info, const std::string& key)
{
    const size_t at = info.find("\n" + key + ":");
    const size_t start = at == std::string::npos ? (info.rfind(key + ":", 0) == 0 ? 0 : std::string::npos) : at + 1;
    if (start == std::string::npos) return "(no " + key + ")";
    size_t value = start + key.size() + 1;
    while (value < info.size() && info[value] == ' ') ++value;
    return info.substr(value, info.find('\n', value) - value);
}

// The text of the XMP's dc:title (its first rdf:li).
std::string XmpTitle(const std::string& xmp)
{
    const size_t title = xmp.find("<dc:title>");
    if (title == std::string::npos) return "(no dc:title)";
    const size_t li = xmp.find("<rdf:li", title);
    const size_t start = xmp.find('>', li) + 1;
    return xmp.substr(start, xmp.find("</rdf:li>", start) - start);
}

}  // namespace

TEST(OutputJobTitleOracleTest, APDFJobFileIsTitledWithTheUsersDocument)
{
    REQUIRE_TOOL("pdfinfo");
    ScratchFolder scratch("output-job-title-oracle");
    const fs::path base = scratch.Path();
    fs::copy_file(Source("examples/documents/letter.indd"), base / "letter.indd");
    {
        std::ofstream out(base / "members.csv", std::ios::binary);
        out << "FirstName,LastName,Street,City,Zip\nAda,One,1 Quay St,Town,Z1\nBea,Two,2 Quay St,Town,Z2\n";
    }
    const std::vector<std::pair<std::string, std::string>> environment{
        {"XDG_CONFIG_HOME", (base / "roaming").string()}, {"VELDSPINNER_APP_DIR", (base / "app").string()}};
    // A plain run, and a PDF/VT run, whose job metadata brings the XMP packet.
    const auto output = [&](const std::string& folder, std::vector<std::string> options) {
        std::vector<std::string> arguments{VELDSPINNER_VSMERGE, "output", "--quiet", "--split", "0"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {(base / "letter.indd").string(), (base / "members.csv").string(), "-o",
                                           (base / folder).string()});
        const ProgramRun run = RunProgramKeepingErrorsApart(arguments, environment);
        EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
        return base / folder / "letter_1-2.pdf";
    };
    const fs::path job = output("plain-run", {});
    const fs::path vtJob = output("vt-run", {"--vt"});
    ASSERT_TRUE(fs::is_regular_file(job));
    ASSERT_TRUE(fs::is_regular_file(vtJob));

    // What a plain export of the document is titled: the document's name.
    const fs::path plain = base / "plain.pdf";
    const ProgramRun exported = RunProgramKeepingErrorsApart(
        {VELDSPINNER_PROGRAM, "export", (base / "letter.indd").string(), plain.string()}, environment);
    ASSERT_EQ(exported.exitCode, 0) << exported.output << exported.errors;
    const std::string plainTitle = InfoValue(RunTool({"pdfinfo", plain.string()}).output, "Title");
    ASSERT_EQ(plainTitle, "letter.indd");

    EXPECT_EQ(InfoValue(RunTool({"pdfinfo", job.string()}).output, "Title"), plainTitle);
    EXPECT_EQ(InfoValue(RunTool({"pdfinfo", vtJob.string()}).output, "Title"), plainTitle);
    EXPECT_EQ(XmpTitle(RunTool({"pdfinfo", "-meta", vtJob.string()}).output), plainTitle);
}

}  // namespace OutputJobTitleOracleTestFile
