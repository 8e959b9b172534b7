// PPML job files against outside tools: xmllint reads them as well-formed XML (never fetching the DOCTYPE's
// identifier) and validates them against a DTD written from the elements the job files use; every OCCURRENCE_REF
// names an OCCURRENCE; the Base64 objects, taken out by xmllint and decoded by coreutils' base64, are the bytes
// of their files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "driver/PPMLJobFile.h"
#include "driver/tests/PPMLJobSample.h"
#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace PPMLOracleTestFile {

namespace fs = std::filesystem;
using namespace PPMLJobSample;

const std::string kDTD = std::string(VELDSPINNER_SOURCE_DIR) + "/driver/tests/oracle/ppml-job.dtd";


// Content that can be computed again from size and seed. Without the i >> 8 term the pattern would
// repeat every 256 bytes; with it each block is shifted by one: for seed 3, byte 0 is 0 and byte
// 256 is (768 + 1) & 0xFF = 1.
std::string Bytes(size_t n, unsigned seed)
{
    std::string bytes;
    for (size_t i = 0; i < n; ++i) bytes.push_back(static_cast<char>((i * seed + (i >> 8)) & 0xFF));
    return bytes;
}

class PPMLOracleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = Settings();
        // Qualified because the base class ::testing::Test has a member Run of its own, which
        // would hide the namespace's function here.
        run = PPMLJobSample::Run();
        run.fonts = {{"Helvetica&Co", folder / "Helvetica.pfa"}};
        contents[folder / "Helvetica.pfa"] = "%!PS-AdobeFont-1.0: Helvetica\n" + Bytes(5000, 13);
        // Sizes that end a line exactly, leave one byte and leave two; one object larger than a read buffer.
        const size_t sizes[] = {48, 49, 50, (size_t{1} << 20) + 7};
        // The file names hold <, & and >, so they must be escaped in the job's XML. Seeds 3 to 6
        // give each file bytes of its own, so that one object's data cannot pass for another's.
        for (size_t i = 0; i < 4; ++i) {
            const std::string name = "Job <A&B>_O" + std::to_string(i + 1) + ".eps";
            contents[folder / name] = Bytes(sizes[i], static_cast<unsigned>(i + 3));
            objects.push_back(folder / name);
        }
        // Entries 0 and 1 share a document and the second is skipped alone; entry 2 is a document
        // skipped as a whole. That leaves two documents, the "of 2" in the label the layout test
        // expects.
        tables.pages = {Page(0, 0, 1, 1), Page(0, 1, 1, 1), Page(1, 0, 2, 2), Page(2, 0, 3, 3)};
        tables.pages[1].pageSkipped = 1;
        tables.pages[2].documentSkipped = 1;
        tables.pages[2].pageSkipped = 1;
        tables.pages[3].copiesText = "2";
        PPMLObjectEntry shared = ObjectEntry("/pics/logo.tif", objects[0], {100, 100, 200, 150});
        tables.objects.Add(shared);
        PPMLObjectEntry own = ObjectEntry(objects[3], objects[3], {50, 60, 250, 160});
        own.transform[2] = 90;
        tables.objects.Add(own);
        // Has to agree with the marks below: three of them, on page entries 0, 1 and 3, name
        // object entry 0.
        tables.objects.Entry(0).occurrences = 3;
        // Page entry, object entry, object file. An object entry of -1 marks an object used only
        // there, without a row in the object table.
        tables.marks = {{0, 0, objects[0]}, {0, 1, objects[3]}, {1, 0, objects[0]},
                        {2, -1, objects[1]}, {3, 0, objects[0]}, {3, -1, objects[2]}};
        // Quotes, an ampersand and UTF-8 letters have to survive escaping. The double hyphen
        // matters because XML forbids it inside a comment, and this job has a commented document.
        settings.baseJobName = "Spring--Sale & \"More\" \xC3\xA9t\xC3\xA9";
        settings.clipReusableObjects = true;
        settings.xeikonPrivateInfo = true;
    }

    // Writes the files again first: a job of internal data deletes the files of its marks without objects.
    std::string WriteJob()
    {
        for (const auto& [file, bytes] : contents) WriteWholeFile(file, bytes);
        PPMLJobSample::QuietJobServices services(3725);  // 1 hour, 2 minutes, 5 seconds after the job started
        PPMLJobFileValues values;
        values.outputFolder = folder.Path();
        values.jobStartSeconds = 0;
        const std::string path = folder / "Spring.ppml";
        // The writer works on a copy, so each job of a test starts from the tables as SetUp filled
        // them.
        PPMLJobTables copy = tables;
        const PPMLJobFileResult result = WritePPMLJobFile(path, settings, run, copy, values, services);
        // Not an ASSERT: those return without a value, which a function returning a string does
        // not allow.
        EXPECT_TRUE(result.written);
        return path;
    }

    // The DTD check sees parsed elements, while the searches after it run over the raw text and so
    // also cover what stands inside XML comments. Names and references are compared in their
    // escaped form on both sides.
    void ExpectValid(const std::string& path)
    {
        const ProgramRun lint = RunTool({"xmllint", "--noout", "--nonet", "--dtdvalid", kDTD, path});
        EXPECT_EQ(lint.exitCode, 0) << lint.output;
        const std::string text = ReadWholeFile(path);
        std::set<std::string> names;
        // A named object, since the iterator keeps a pointer to the expression and cannot take a
        // temporary.
        const std::regex occurrence("<OCCURRENCE Name=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), occurrence); it != std::sregex_iterator(); ++it) {
            names.insert((*it)[1]);
        }
        const std::regex ref("<OCCURRENCE_REF Ref=\"([^\"]*)\"");
        int refs = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), ref); it != std::sregex_iterator(); ++it, ++refs) {
            EXPECT_TRUE(names.count((*it)[1])) << (*it)[1];
        }
        // Keeps the loop above from passing on a job without any reference.
        EXPECT_GT(refs, 0);
        const std::regex format("<SOURCE Format=\"([^\"]*)\"");
        const std::set<std::string> formats = {"application/postscript", "application/pdf", "image/jpeg", "image/tif",
                                               "image/png"};
        for (auto it = std::sregex_iterator(text.begin(), text.end(), format); it != std::sregex_iterator(); ++it) {
            EXPECT_TRUE(formats.count((*it)[1])) << (*it)[1];
        }
    }

    ScratchFolder folder{"ppmloracle"};
    PPMLJobSettings settings;
    PPMLJobRunValues run;
    PPMLJobTables tables;
    std::vector<std::string> objects;
    // The bytes of each input file by path: WriteJob restores the files from here, and decoded
    // objects are compared with it.
    std::map<std::string, std::string> contents;
};

TEST_F(PPMLOracleTest, JobFilesAreWellFormedAndValidInEveryLayout)
{
    REQUIRE_TOOL("xmllint");
    struct Case {
        const char* why;
        bool booklets;
        PPMLElementData elementType;
        PPMLLineEnd lineFeedType;
    };
    const Case kCases[] = {
        {"one job, external data, CR LF", false, PPMLElementData::kExternal, PPMLLineEnd::kCRLF},
        {"booklets, internal data, LF", true, PPMLElementData::kInternal, PPMLLineEnd::kLF},
        {"one job, internal data, CR", false, PPMLElementData::kInternal, PPMLLineEnd::kCR},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        settings.createBooklets = c.booklets;
        settings.elementType = c.elementType;
        settings.lineFeedType = c.lineFeedType;
        const std::string path = WriteJob();
        ExpectValid(path);
        // The output time was patched in: "1 hours, 2 minutes, 5 seconds" in the words that are not localized.
        const ProgramRun info = RunTool({"xmllint", "--nonet", "--xpath", "string(/PPML/PRIVATE_INFO[1])", path});
        EXPECT_NE(info.output.find("%%\t1 hours, 2 minutes, 5 seconds"), std::string::npos) << info.output;
        // The path can match the first DOCUMENT under each parent; string() takes the first of
        // those in document order. xmllint resolves the entities, so the expected label is
        // unescaped.
        const ProgramRun label = RunTool({"xmllint", "--nonet", "--xpath", "string(//DOCUMENT[1]/@Label)", path});
        EXPECT_EQ(label.output, "Spring--Sale & \"More\" \xC3\xA9t\xC3\xA9 (Document 1 of 2, Records 1 to 1)\n");
    }
}

TEST_F(PPMLOracleTest, Base64ObjectsDecodeToTheirFiles)
{
    REQUIRE_TOOL("xmllint");
    REQUIRE_TOOL("base64");
    settings.elementType = PPMLElementData::kInternal;
    const std::string path = WriteJob();
    ExpectValid(path);
    std::vector<std::pair<std::string, std::string>> files = {{"Helvetica&Co", folder / "Helvetica.pfa"}};
    for (const std::string& object : objects) files.emplace_back(fs::path(object).filename().string(), object);
    // The second object is in the commented document: xmllint does not see it as an element.
    files.erase(files.begin() + 2);
    // After the erase of index 2 (the font is 0, the objects 1 to 4), the font and the first,
    // third and fourth objects remain.
    for (const auto& [label, file] : files) {
        SCOPED_TRACE(label);
        const std::string name = label == "Helvetica&Co" ? "Helvetica.pfa" : label;
        std::string quoted;
        for (const char ch : name) quoted += ch == '\'' ? std::string("&apos;") : std::string(1, ch);
        const std::string decoded = folder / "decoded.bin";
        // The job and output paths go in as $1 and $2, so the shell does not parse them; the word
        // "sh" before them fills $0. The exit code is that of base64, the last command of the
        // pipe: a label that matches nothing yields an empty file, which the comparison below
        // catches. --ignore-garbage skips characters outside the alphabet, such as carriage
        // returns.
        const ProgramRun decode = RunTool(
            {"sh", "-c",
             "xmllint --nonet --xpath \"string((//INTERNAL_DATA[@Label='" + quoted + "'])[1])\" \"$1\" | "
             "base64 -d --ignore-garbage > \"$2\"",
             "sh", path, decoded});
        ASSERT_EQ(decode.exitCode, 0) << decode.output;
        // Compared with the bytes in memory, as the job may have deleted the file itself.
        // EXPECT_TRUE keeps a failure from printing a megabyte of binary data.
        EXPECT_TRUE(ReadWholeFile(decoded) == contents.at(file));
    }
}

}  // namespace PPMLOracleTestFile
