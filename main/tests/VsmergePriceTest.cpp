// vsmerge price as a person runs it on a document file: each variable link takes the value of the record whose key
// field holds the link's key, the priced document is saved as the output (the input untouched) and the program
// says how many links changed; every mistake a user makes (a missing file, an unknown definition, a document
// without links, ...) is said with an exit status and nothing is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ProgramRun.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace VsmergePriceTestFile {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPricesDefinition =
    "\"Prices\" recordDefinition;\n\n"
    "\tTALVERNJNT signature;\n"
    "\t1:\"Item\", 2:\"Name\", 3:\"Price\" fieldName;\n"
    "\t\"Item\" keyField;\n"
    "\t1 fileType;\n"
    "\t44 fieldDelimiter;\n"
    "\t13 10 recordDelimiter;\n"
    "\tTRUE \"\\\"\" textQualifier;\n\n"
    "\t\"Name\" extractionRecord;\n\t\t\"Name\" field;\n\n"
    "\t\"Price\" extractionRecord;\n\t\t\"Price\" field;\n\n"
    // The same fields with no key field.
    "\"Unkeyed\" recordDefinition;\n\n"
    "\tTALVERNJNT signature;\n"
    "\t1:\"Item\", 2:\"Name\", 3:\"Price\" fieldName;\n"
    "\t1 fileType;\n"
    "\t44 fieldDelimiter;\n"
    "\t13 10 recordDelimiter;\n\n"
    "\t\"Price\" extractionRecord;\n\t\t\"Price\" field;\n";

constexpr const char* kPriceRecords = "Item,Name,Price\r\nT1,Tea,2.50\r\nC2,Coffee,3.75\r\nB3,Biscuits,1.20\r\n";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class VsmergePriceTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        if (HasFatalFailure()) return;
        WriteFile(PathOf("prices.ddf"), kPricesDefinition);
        WriteFile(PathOf("prices.csv"), kPriceRecords);
    }
    ProgramRun Run(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), VELDSPINNER_VSMERGE);
        return RunProgramKeepingErrorsApart(arguments, {{"XDG_CONFIG_HOME", (TempFolder() / "roaming").string()},
                                                        {"VELDSPINNER_APP_DIR", (TempFolder() / "app").string()}});
    }
    // A price list: "Tea: 0.00, Coffee: 0.00" with the prices linked by their item codes (keys), and a text frame
    // linked as a whole to the name of B3; the links are those of the mode (pricing links, or merge links).
    void WritePriceList(const std::string& path, const std::string& secondKey = "C2",
                        ProductMode mode = ProductMode::kPricing, const std::string& frameKey = "B3")
    {
        struct InMode {
            explicit InMode(ProductMode mode) { GetMergePrefsState().productMode = mode; }
            ~InMode() { GetMergePrefsState().productMode = ProductMode::kMerge; }
        } inMode(mode);
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 400, 100}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Tea: 0.00, Coffee: 0.00"), &story), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        TagLinkRun(story, 5, 4, MakeTextLink("Price", "T1"));
        TagLinkRun(story, 19, 4, MakeTextLink("Price", secondKey));
        const UIDRef box = b.Frame(b.Page(0), {36, 120, 400, 180}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef boxed;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("item"), &boxed), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(boxed, {box.GetUID()}), kSuccess);
        const VariableLinkInfo name = MakeTextLink("Name", frameKey);
        ASSERT_EQ(SetFrameLinkInfo(box, &name), 0);
        ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
        Files()->Close(b.Document());
    }
    // A document whose text has no links.
    void WritePlainDocument(const std::string& path)
    {
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 400, 100}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Tea: 2.00"), &story), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
        Files()->Close(b.Document());
    }
};

TEST_F(VsmergePriceTest, EachLinkTakesTheValueOfItsKeysRecordInTheOutputAndTheInputIsLeft)
{
    const std::string input = PathOf("list.indd"), output = PathOf("priced.indd");
    WritePriceList(input);
    ASSERT_FALSE(HasFatalFailure());
    const std::string inputBytes = ReadFile(input);

    const ProgramRun run = Run({"price", input, PathOf("prices.ddf"), "Prices", PathOf("prices.csv"), output});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("2 of 2 text links changed, 1 frame links priced, saved " + output), std::string::npos)
        << run.output;
    EXPECT_EQ(SortedStoryTexts(output), (std::vector<std::string>{"Biscuits\r", "Tea: 2.50, Coffee: 3.75\r"}));
    EXPECT_EQ(ReadFile(input), inputBytes);

    // Priced again, nothing changes: the links stay and find the same values.
    const std::string again = PathOf("again.indd");
    const ProgramRun second = Run({"price", output, PathOf("prices.ddf"), "Prices", PathOf("prices.csv"), again});
    ASSERT_EQ(second.exitCode, 0) << second.output << second.errors;
    EXPECT_NE(second.output.find("0 of 2 text links changed"), std::string::npos) << second.output;
    EXPECT_EQ(SortedStoryTexts(again), SortedStoryTexts(output));
}

// Every mistake is said on standard error with its exit status (2 for wrong arguments, else 1), and no output is
// written.
TEST_F(VsmergePriceTest, AUsersMistakesAreSaidAndWriteNothing)
{
    const std::string list = PathOf("list.indd"), plain = PathOf("plain.indd"), merge = PathOf("merge.indd"),
                      output = PathOf("priced.indd");
    WritePriceList(list);
    WritePlainDocument(plain);
    WritePriceList(merge, "C2", ProductMode::kMerge);
    WriteFile(PathOf("lf.csv"), "Item,Name,Price\nT1,Tea,2.50\n");
    WriteFile(PathOf("empty.csv"), "Item,Name,Price\r\n");
    ASSERT_FALSE(HasFatalFailure());
    const std::string ddf = PathOf("prices.ddf"), data = PathOf("prices.csv");
    struct Case {
        const char* why;
        std::vector<std::string> arguments;
        int exitCode;
        const char* said;
    };
    const Case kCases[] = {
        {"too few operands", {"price", list, ddf, "Prices", data}, 2,
         "price takes DOCUMENT DDF-FILE DEFINITION DATA-FILE OUTPUT"},
        {"the output is the document", {"price", list, ddf, "Prices", data, list}, 2, "would replace the document"},
        {"no such document", {"price", PathOf("none.indd"), ddf, "Prices", data, output}, 1, "the document cannot be read"},
        {"no such DDF file", {"price", list, PathOf("none.ddf"), "Prices", data, output}, 1, "the DDF file cannot be read"},
        {"no such data file", {"price", list, ddf, "Prices", PathOf("none.csv"), output}, 1,
         "the data file cannot be read"},
        {"an unknown definition", {"price", list, ddf, "Tariffs", data, output}, 1, "no definition \"Tariffs\""},
        {"a definition without a key field", {"price", list, ddf, "Unkeyed", data, output}, 1, "names no key field"},
        {"line ends the definition does not read", {"price", list, ddf, "Prices", PathOf("lf.csv"), output}, 1,
         "the data file's lines end with"},
        {"a data file without records", {"price", list, ddf, "Prices", PathOf("empty.csv"), output}, 1,
         "holds no records"},
        {"a document without links", {"price", plain, ddf, "Prices", data, output}, 1, "has no pricing links"},
        {"a document with merge links only", {"price", merge, ddf, "Prices", data, output}, 1, "has no pricing links"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const ProgramRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output << run.errors;
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(output));
    }
}

// A key that no record holds: the other links are priced and the output saved, the key is named and the exit
// status is 1.
TEST_F(VsmergePriceTest, AKeyTheDataLacksIsNamedAndTheRestIsPriced)
{
    const std::string input = PathOf("list.indd"), output = PathOf("priced.indd");
    WritePriceList(input, "X9");
    ASSERT_FALSE(HasFatalFailure());

    const ProgramRun run = Run({"price", input, PathOf("prices.ddf"), "Prices", PathOf("prices.csv"), output});
    EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
    EXPECT_NE(run.errors.find("no record has the key X9: its links found no data"), std::string::npos) << run.errors;
    EXPECT_NE(run.output.find("2 of 2 text links changed"), std::string::npos) << run.output;
    const std::vector<std::string> texts = SortedStoryTexts(output);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].rfind("Tea: 2.50, Coffee: ", 0), 0u) << texts[1];
    EXPECT_EQ(texts[1].find("0.00"), std::string::npos) << texts[1];

    // The key of a linked frame is looked up as well; two keys are named together.
    const std::string framed = PathOf("framed.indd"), framedOutput = PathOf("framed-priced.indd");
    WritePriceList(framed, "X9", ProductMode::kPricing, "Z7");
    ASSERT_FALSE(HasFatalFailure());
    const ProgramRun both = Run({"price", framed, PathOf("prices.ddf"), "Prices", PathOf("prices.csv"), framedOutput});
    EXPECT_EQ(both.exitCode, 1) << both.output << both.errors;
    EXPECT_NE(both.errors.find("no record has the keys X9, Z7: their links found no data"), std::string::npos)
        << both.errors;
    EXPECT_TRUE(fs::exists(framedOutput));
}

// The price run switches into pricing mode only while it works: the user's merge mode is kept, so that the next
// command makes merge links again.
TEST_F(VsmergePriceTest, TheUsersModeIsKept)
{
    const std::string input = PathOf("list.indd"), output = PathOf("priced.indd");
    WritePriceList(input);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Run({"price", input, PathOf("prices.ddf"), "Prices", PathOf("prices.csv"), output}).exitCode, 0);

    const std::string tagged = PathOf("tagged.indd"), linked = PathOf("linked.indd");
    {
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 400, 100}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Dear <!$1;Name: Ann>"), &story), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(tagged)), kSuccess);
        Files()->Close(b.Document());
    }
    const ProgramRun toLinks = Run({"tags-to-links", tagged, linked});
    ASSERT_EQ(toLinks.exitCode, 0) << toLinks.output << toLinks.errors;
    // A merge link: priced, the document has none.
    const ProgramRun again = Run({"price", linked, PathOf("prices.ddf"), "Prices", PathOf("prices.csv"), PathOf("priced2.indd")});
    EXPECT_EQ(again.exitCode, 1) << again.output << again.errors;
    EXPECT_NE(again.errors.find("has no pricing links"), std::string::npos) << again.errors;
}

}  // namespace

}  // namespace VsmergePriceTestFile
