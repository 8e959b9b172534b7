// vsmerge remove-link-info and search-replace as a person runs them on the showcase document: the links come out
// of the text and the frames (the dump shows no data tag and no link data), or the links of one name take another
// in text and frames; the user's preferences are not changed; wrong arguments are said.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "common/frametag/FrameTagDataAccess.h"
#include "host/doc/IDocFileHandler.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ProgramRun.h"

namespace VsmergeLinkRewriteTestFile {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// The data tags of the merge mode in the dump's runs, and the sizes of the item-data blocks of the merge plug-in.
constexpr const char* kMergeTag = "0xC3906=\"";
// The merge plug-in's item data, whose keys the dump lists with the frame-tag data's describer.
constexpr ImplementationID kMergeItemData{0x1B9BA1};
std::vector<int> LinkDataSizes(const std::string& dump)
{
    std::vector<int> sizes;
    const std::regex block("0x1B9BA1\\((\\d+)\\)");
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), block); it != std::sregex_iterator(); ++it)
        sizes.push_back(std::stoi((*it)[1].str()));
    return sizes;
}

class VsmergeLinkRewriteTest : public DocumentFixture {
protected:
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"XDG_CONFIG_HOME", (TempFolder() / "roaming").string()},
                {"VELDSPINNER_APP_DIR", (TempFolder() / "app").string()}};
    }
    ProgramRun Vsmerge(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), VELDSPINNER_VSMERGE);
        return RunProgramKeepingErrorsApart(arguments, Environment());
    }
    std::string ProgramDump(const std::string& document) const
    {
        const ProgramRun run = RunProgramKeepingErrorsApart({VELDSPINNER_PROGRAM, "dump", document}, Environment());
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        return run.output;
    }
    std::string Showcase() const
    {
        const std::string copy = PathOf("members.indd");
        fs::copy_file(std::string(VELDSPINNER_SOURCE_DIR) + "/examples/showcase/members.indd", copy,
                      fs::copy_options::overwrite_existing);
        return copy;
    }
};

TEST_F(VsmergeLinkRewriteTest, RemoveLinkInfoLeavesNoLinkDataInTheShowcase)
{
    const std::string input = Showcase(), output = PathOf("plain.indd");
    const std::string before = ProgramDump(input);
    const int tags = Count(before, kMergeTag);
    ASSERT_GT(tags, 10) << "the showcase's text links";
    const std::vector<int> blocks = LinkDataSizes(before);
    {
        const UIDRef showcase = Open(input, false);
        DocumentDumpOptions withKeys;
        withKeys.describers[kMergeItemData] = DescribeFrameTagData;
        const std::string keys = Dump(showcase, withKeys);
        Files()->Close(showcase);
        ASSERT_NE(keys.find("AQMp"), std::string::npos) << "the showcase's frame links";
    }
    const std::string inputBytes = ReadFile(input);

    const ProgramRun run = Vsmerge({"remove-link-info", input, output});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("removed, saved " + output), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(input), inputBytes) << "with an output the document itself is not changed";

    const std::string after = ProgramDump(output);
    EXPECT_EQ(Count(after, kMergeTag), 0) << after;
    // The item data the program keeps for other purposes stays; no item keeps a variable link ('AQMp').
    const UIDRef plain = Open(output, false);
    DocumentDumpOptions withKeys;
    withKeys.describers[kMergeItemData] = DescribeFrameTagData;
    const std::string keys = Dump(plain, withKeys);
    Files()->Close(plain);
    EXPECT_EQ(keys.find("AQMp"), std::string::npos) << keys;
    EXPECT_EQ(LinkDataSizes(after).size(), blocks.size()) << keys;
    // The text is all still there: the runs' text is the same once the tags are gone.
    EXPECT_EQ(Count(after, "<<FirstName>>"), Count(before, "<<FirstName>>"));
    EXPECT_EQ(Count(after, "Dear "), Count(before, "Dear "));

    // Nothing left to remove: said, and the file stays as it was.
    const std::string plainBytes = ReadFile(output);
    const ProgramRun again = Vsmerge({"remove-link-info", output});
    ASSERT_EQ(again.exitCode, 0) << again.output << again.errors;
    EXPECT_NE(again.output.find("0 text links and 0 item links removed"), std::string::npos) << again.output;
    EXPECT_EQ(ReadFile(output), plainBytes);
}

TEST_F(VsmergeLinkRewriteTest, SearchReplaceRenamesTheLinksOfOneNameAndKeepsThePreferences)
{
    const std::string input = Showcase();
    const std::string before = ProgramDump(input);
    // The link name "FirstName" is in the tags' data as its hex bytes: 09 46697273744E616D65.
    const std::string firstName = "0946697273744E616D65", givenName = "09476976656E4E616D65";
    const int firstNames = Count(before, firstName);
    ASSERT_GT(firstNames, 1);
    ASSERT_EQ(Count(before, givenName), 0);
    const fs::path preferences = TempFolder() / "roaming";
    const auto preferenceFiles = [&] {
        std::vector<std::string> files;
        if (fs::exists(preferences))
            for (const auto& entry : fs::recursive_directory_iterator(preferences))
                if (entry.is_regular_file() && entry.path().filename() == "Lumenfield.prf")
                    files.push_back(entry.path().string() + ":" + ReadFile(entry.path()));
        return files;
    };
    // A first run writes the preferences file; the rewrite must leave it as it is.
    ASSERT_EQ(Vsmerge({"search-replace", input, "NoSuchLink", "Other", PathOf("scratch.indd")}).exitCode, 0);
    const std::vector<std::string> prefsBefore = preferenceFiles();
    ASSERT_EQ(prefsBefore.size(), 1u) << "the preferences file the program keeps";

    const ProgramRun run = Vsmerge({"search-replace", input, "firstname", "GivenName"});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find(std::to_string(firstNames) + " links renamed, saved " + input), std::string::npos)
        << run.output;
    const std::string after = ProgramDump(input);
    EXPECT_EQ(Count(after, firstName), 0);
    EXPECT_EQ(Count(after, givenName), firstNames);
    EXPECT_EQ(Count(after, kMergeTag), Count(before, kMergeTag)) << "no link lost";
    EXPECT_EQ(preferenceFiles(), prefsBefore);
}

TEST_F(VsmergeLinkRewriteTest, WrongArgumentsAreSaid)
{
    const std::string input = Showcase();
    const std::string inputBytes = ReadFile(input);
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* said;  // on standard error, or standard output for the command's own refusals
    };
    const Case kCases[] = {
        {{"remove-link-info"}, 2, "remove-link-info takes DOCUMENT [OUTPUT]"},
        {{"search-replace", input}, 2, "search-replace takes DOCUMENT SEARCH REPLACE [OUTPUT]"},
        {{"search-replace", input, "a"}, 2, "search-replace takes DOCUMENT SEARCH REPLACE [OUTPUT]"},
        {{"search-replace", input, "", "x"}, 1, "SEARCH is empty"},
        {{"search-replace", input, "FirstName", "", PathOf("out.indd")}, 1, "an empty REPLACE removes links only"},
        {{"search-replace", input, "FirstName", "*"}, 1, "REPLACE cannot be \"*\""},
        {{"search-replace", input, std::string(64, 'x'), "y"}, 1, "at most 63 bytes"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.said);
        const ProgramRun run = Vsmerge(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output << run.errors;
        EXPECT_NE((run.errors + run.output).find(c.said), std::string::npos) << run.output << run.errors;
    }
    EXPECT_EQ(ReadFile(input), inputBytes) << "a refused command leaves the document alone";
}

}  // namespace

}  // namespace VsmergeLinkRewriteTestFile
