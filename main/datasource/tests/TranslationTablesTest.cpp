// Translation tables: the line syntax, loading by name with its cache, the bad-line report, applying, the
// table paths and the standard template.
#include "main/datasource/TranslationTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "host/base/StringTables.h"
#include "host/testing/FileFaults.h"
#include "host/testing/ScratchFolder.h"
#include "main/datasource/tests/DDFTestSupport.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "common/foundation/WorkingFolders.h"

namespace TranslationTablesTestFile {

namespace fs = std::filesystem;

namespace {

// Builds a length-prefixed string: "mac" becomes the byte 3 followed by m, a, c. The count has to
// fit in one byte, so text may hold at most 255 bytes.
std::string P(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }
// The pointer borrows the string's own buffer. In a call such as U(P("t")) the temporary lives
// until the full expression ends, which covers the call; storing the pointer beyond that would
// leave it dangling.
const uint8_t* U(const std::string& pstring) { return reinterpret_cast<const uint8_t*>(pstring.data()); }

// Takes the text by value because the table is applied in place. Deleted bytes shorten the length
// but not the string, so the result is cut to the length that comes back: "BANANA" with A deleted
// gives length 3 and "BNN".
std::string Apply(const TranslationTable& table, std::string text)
{
    int32_t length = static_cast<int32_t>(text.size());
    ApplyTranslationTable(table, reinterpret_cast<uint8_t*>(text.data()), &length);
    return text.substr(0, static_cast<size_t>(length));
}

// Serves the tests that load tables by name from the roaming folder. The tests of parsing and
// applying work on local tables and use plain TEST instead.
class TranslationTablesTest : public DDFTest {
protected:
    void SetUp() override
    {
        DDFTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before the set-up goes on.
        if (HasFatalFailure()) return;
        StringTables::Get().AddTable(kLumenfieldPluginID, LumenfieldPlugIn().GetResources().strings);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the string table goes first, while the base
        // fixture is still up.
        StringTables::Get().RemoveTable(kLumenfieldPluginID);
        DDFTest::TearDown();
    }
    // Gives the path without creating the folder; the template test depends on the folder being
    // absent at its start.
    fs::path Folder() const { return RoamingFolder() / "Talvern" / "Lumenfield" / "TransTable"; }
    void WriteTable(const std::string& name, const std::string& text)
    {
        WriteWholeFile(Folder() / name, text);
    }
};

// Each line is parsed into a fresh identity table and judged by its effect on a short input, so a
// case states what the line does and not how the table stores it.
TEST(TranslationTableLines, SyntaxOfValuesAndSeparators)
{
    struct Case {
        const char* why;
        std::string line;
        bool ok;
        std::string input;
        std::string want;  // the input after the line's mapping
    };
    // 65 is the letter A and $41 the same value. A value alone deletes its byte, and a pair maps
    // the first to the second, so "65\t97" turns "BANANA" into "BaNaNa". Refused lines leave input
    // and want empty because the loop stops before applying.
    const Case kCases[] = {
        {"a from value alone deletes the byte", "65", true, "BANANA", "BNN"},
        {"decimal to decimal", "65\t97", true, "BANANA", "BaNaNa"},
        {"hexadecimal and character forms", "$41\t<a>", true, "BANANA", "BaNaNa"},
        {"lower-case hexadecimal digits", "$4e\t$6E", true, "BANANA", "BAnAnA"},
        {"leading zeros up to three digits", "065\t066", true, "BANANA", "BBNBNB"},
        {"a tab with nothing after it deletes", "<N>\t", true, "BANANA", "BAAA"},
        {"the last tab separates: the from side holds a tab", "<\t>\t88", true, "a\tb", "aXb"},
        {"bytes after the closing bracket are ignored", "<A>xyz\t<b>", true, "BANANA", "BbNbNb"},
        {"leading blank is trimmed", " 65\t66", true, "BANANA", "BBNBNB"},
        {"a comment changes nothing", "; 65\t66", true, "BANANA", "BANANA"},
        {"an empty line changes nothing", "", true, "BANANA", "BANANA"},
        {"a space before the tab is an error", "65 \t66", false, "", ""},
        {"a space after the tab is an error", "65\t 66x", false, "", ""},
        {"a line of spaces only is an error", "   ", false, "", ""},
        {"a semicolon after a leading space is no comment", " ;65", false, "", ""},
        {"256 is out of range", "256\t1", false, "", ""},
        {"four digits are too many", "0065\t1", false, "", ""},
        {"one hexadecimal digit is too few", "$4\t1", false, "", ""},
        {"three hexadecimal digits are too many", "$411\t1", false, "", ""},
        {"a bad hexadecimal digit", "$4G\t1", false, "", ""},
        // Trimming takes the leading tab away: the line is the from value 66 alone, which deletes B.
        {"a leading tab is trimmed before the split", "\t66", true, "BANANA", "ANANA"},
        {"an unknown first byte", "A\t66", false, "", ""},
        {"a character form without its closing bracket", "<A\t66", false, "", ""},
        {"a decimal with a letter", "6A\t66", false, "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        TranslationTable table;
        table.Reset();
        table.loadedName[0] = 1;  // in force
        const bool ok = ParseTranslationTableLine(U(c.line), c.line.size(), table);
        EXPECT_EQ(ok, c.ok);
        // After a refused line the table's content is not checked here; the loading tests cover
        // the reset that follows a bad line.
        if (!c.ok) continue;
        EXPECT_EQ(Apply(table, c.input), c.want);
    }
}

// The parser answers 0 for success, or else the number of the first bad line, counted from 1.
TEST(TranslationTableLines, LineEndsAndNumbering)
{
    struct Case {
        const char* why;
        std::string text;
        int32_t badLine;
        std::string want;  // "ABC" after the table
    };
    const Case kCases[] = {
        {"CR LF lines, a bad value on line 3", "65\t97\r\n66\t98\r\n300\t1\r\n", 3, ""},
        {"CR lines with comments and empty lines counted", ";\r\r65\r999\r", 4, ""},
        {"LF lines", "65\t97\n66\t98\n", 0, "abC"},
        {"the last line needs no line end", "65\t97\n67", 0, "aB"},
        {"later lines win", "65\t97\n65\t100\n", 0, "dBC"},
        {"a deletion undone by a later mapping", "65\n65\t65\n", 0, "ABC"},
        {"a byte-order mark is part of the first line", "\xEF\xBB\xBF" "65\t97\n", 1, ""},
        {"a byte-order mark on an empty first line is an error too", "\xEF\xBB\xBF\n65\t97\n", 1, ""},
        {"empty text", "", 0, "ABC"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        TranslationTable table;
        table.Reset();
        EXPECT_EQ(ParseTranslationTableText(U(c.text), c.text.size(), table), c.badLine);
        // Parsing text sets no name, and a table without a name is not applied, so a name length
        // of 1 puts it in force for the check.
        table.loadedName[0] = 1;
        if (c.badLine == 0) {
            EXPECT_EQ(Apply(table, "ABC"), c.want);
        }
    }
}

TEST(TranslationTableLines, ApplyingWithoutATableOrToNothing)
{
    TranslationTable table;
    table.Reset();
    // A zero in keep marks the byte for deletion, so "ABA" becomes "B" once the table has a name.
    table.keep[uint8_t{'A'}] = 0;
    // No name: no table in force, nothing changes.
    EXPECT_EQ(Apply(table, "ABA"), "ABA");
    table.loadedName[0] = 1;
    EXPECT_EQ(Apply(table, "ABA"), "B");
    int32_t length = 0;
    uint8_t byte = 'A';
    // With length 0 there is nothing to map, even though the byte behind the pointer is an A that
    // this table would delete.
    ApplyTranslationTable(table, &byte, &length);
    EXPECT_EQ(length, 0);
}

TEST_F(TranslationTablesTest, LoadsAppliesAndCaches)
{
    // Mixes hexadecimal, character and decimal forms: a and b map to capitals, while c has no line
    // and stays as it is.
    WriteTable("upper", "; lower to upper\r\n$61\t<A>\r\n98\t66\r\n");
    EXPECT_EQ(LoadSecondTranslationTable(U(P("upper"))), kTransTableLoaded);
    std::string text = "abc";
    int32_t length = 3;
    ApplySecondTranslationTable(reinterpret_cast<uint8_t*>(text.data()), &length);
    EXPECT_EQ(text.substr(0, static_cast<size_t>(length)), "ABc");
    // The export table is separate and still empty.
    text = "abc";
    // The length is both input and output, so it is set again before each call.
    length = 3;
    ApplyFirstTranslationTable(reinterpret_cast<uint8_t*>(text.data()), &length);
    EXPECT_EQ(text, "abc");

    // Another name replaces the table.
    WriteTable("other", "99\t67\n");
    EXPECT_EQ(LoadSecondTranslationTable(U(P("other"))), kTransTableLoaded);
    text = "abc";
    length = 3;
    ApplySecondTranslationTable(reinterpret_cast<uint8_t*>(text.data()), &length);
    // The lower-case a and b show that the mappings of "upper" were dropped and not merged with
    // those of "other".
    EXPECT_EQ(text.substr(0, static_cast<size_t>(length)), "abC");
}

TEST_F(TranslationTablesTest, UnchangedTableIsNotParsedAgain)
{
    WriteTable("t", "65\t97\n");
    ASSERT_EQ(LoadFirstTranslationTable(U(P("t"))), kTransTableLoaded);
    // Tamper with the cached map: a second load of the unchanged file keeps the cached (tampered) table.
    GetTranslationTableState().exportTable.map[uint8_t{'B'}] = 'x';
    ASSERT_EQ(LoadFirstTranslationTable(U(P("t"))), kTransTableLoaded);
    // The file has no line for B, so a new parse would have put 'B' back; the 'x' survives only if
    // the cached table was kept.
    EXPECT_EQ(GetTranslationTableState().exportTable.map[uint8_t{'B'}], 'x');
    // A newer modification date makes the next load parse the file again.
    const fs::path file = Folder() / "t";
    // Moves the date by whole seconds, so the change shows even where the file system keeps coarse
    // times.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(10));
    ASSERT_EQ(LoadFirstTranslationTable(U(P("t"))), kTransTableLoaded);
    EXPECT_EQ(GetTranslationTableState().exportTable.map[uint8_t{'B'}], 'B');
    EXPECT_EQ(GetTranslationTableState().exportTable.map[uint8_t{'A'}], 'a');
}

TEST_F(TranslationTablesTest, BadLineIsReportedAsAFailureAndResetsTheTable)
{
    WriteTable("bad", "65\t97\r\n66\t98\r\n$4\t1\r\n");
    UI().ExpectAlert("\"bad\" has an error on line 3", 1);
    EXPECT_EQ(LoadSecondTranslationTable(U(P("bad"))), kTransTableBadLine);
    UI().ExpectAllAnswered();
    const TranslationTable& table = GetTranslationTableState().importTable;
    EXPECT_EQ(table.loadedName[0], 0);
    EXPECT_EQ(table.map[uint8_t{'A'}], 'A');
    // The name was forgotten, so the next load reads the file again and reports again.
    UI().ExpectAlert("line 3", 1);
    EXPECT_EQ(LoadSecondTranslationTable(U(P("bad"))), kTransTableBadLine);
    UI().ExpectAllAnswered();
}

TEST_F(TranslationTablesTest, MissingNamesAndUnsafeNames)
{
    struct Case {
        const char* why;
        std::string name;
        int16_t want;
    };
    const Case kCases[] = {
        {"no name: identity, success", "", kTransTableLoaded},
        {"a missing file", "nothing here", kTransTableMissing},
        {"a name that climbs out of the folder", "../../Config/x", kTransTableMissing},
        {"dot dot alone", "..", kTransTableMissing},
    };
    // A file where "../../Config/x" would lead must not be read.
    WriteWholeFile(RoamingFolder() / "Talvern" / "Config" / "x", "65\n");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(LoadSecondTranslationTable(U(P(c.name))), c.want);
        // The decoy file deletes A. A keep value of 1 therefore shows that it was not read, and
        // that a missing table leaves the identity in force.
        EXPECT_EQ(GetTranslationTableState().importTable.keep[uint8_t{'A'}], 1);
        // Asked again, the same answer at once.
        EXPECT_EQ(LoadSecondTranslationTable(U(P(c.name))), c.want);
    }
    // A null name counts as no name: success, as for the empty one.
    EXPECT_EQ(LoadSecondTranslationTable(nullptr), kTransTableLoaded);
}

TEST_F(TranslationTablesTest, UnreadableFileIsAReadError)
{
    // A folder in the place of the table: the path exists but has no file date, so the identity table is in
    // force without a read.
    fs::create_directories(Folder() / "folder");
    EXPECT_EQ(LoadSecondTranslationTable(U(P("folder"))), kTransTableLoaded);
    WriteTable("t", "65\n");
    struct Case {
        const char* why;
        FileFaults::Op op;
    };
    const Case kCases[] = {{"the open fails", FileFaults::Op::kOpen}, {"the read fails", FileFaults::Op::kRead}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Forgets the cached table. Without this the second case would find "t" loaded and
        // unchanged from the first, and the load would not reach the failing call.
        GetTranslationTableState().Reset();
        {
            // The inner block limits the fault to one load; the load after it runs against the
            // real file.
            FileFaults faults;
            faults.FailCall(c.op, 1);
            EXPECT_EQ(LoadSecondTranslationTable(U(P("t"))), kTransTableReadError);
            // Confirms that the planned failure took place, so the read error has the cause the
            // case names.
            EXPECT_TRUE(faults.Fired());
        }
        // With the name cleared, the next load cannot mistake the failed table for a cached one.
        EXPECT_EQ(GetTranslationTableState().importTable.loadedName[0], 0);
        EXPECT_EQ(GetTranslationTableState().importTable.keep[uint8_t{'A'}], 1);
        // Without the fault the next load reads the table.
        EXPECT_EQ(LoadSecondTranslationTable(U(P("t"))), kTransTableLoaded);
        EXPECT_EQ(GetTranslationTableState().importTable.keep[uint8_t{'A'}], 0);
    }
}

// The path comes back as a zero-ended string in a memory block that the caller frees. For a
// missing table that is still a block, holding an empty string, and the status is still 0.
TEST_F(TranslationTablesTest, FilePathRequest)
{
    WriteTable("mac", "65\n");
    char* path = nullptr;
    ASSERT_EQ(GetTranslationTableFilePath(U(P("mac")), &path, 0), 0);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), (Folder() / "mac").string());
    MemDisposePtr(path);
    path = nullptr;
    ASSERT_EQ(GetTranslationTableFilePath(U(P("none")), &path, 0), 0);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), "");
    MemDisposePtr(path);
    path = nullptr;
    // A non-zero incoming status is handed back unchanged, and the path pointer stays null, so
    // there is nothing to free.
    EXPECT_EQ(GetTranslationTableFilePath(U(P("mac")), &path, 7), 7);
    EXPECT_EQ(path, nullptr);
}

TEST_F(TranslationTablesTest, TemplateIsWrittenOnlyWhenTheFolderIsNew)
{
    ASSERT_FALSE(fs::exists(Folder()));
    ASSERT_EQ(WriteTranslationTableTemplate(0), 0);
    const fs::path file = Folder() / "Standard Template.txt";
    const std::string text = ReadWholeFile(file);
    // 18 comment lines, then 256 identity lines, each ending in CR LF.
    EXPECT_EQ(text.rfind(";\r\n; Veldspinner Translation Table\r\n; Standard Template\r\n;\r\n", 0), 0u);
    EXPECT_NE(text.find("; (Example: The letter 'A' may be entered as 65 (decimal), or $41 (hexadecimal).\r\n"),
              std::string::npos);
    EXPECT_NE(text.find(";\r\n0\t0\r\n1\t1\r\n"), std::string::npos);
    // Each of the last two lines takes 9 bytes (3 digits, a tab, 3 digits, CR LF), hence 18.
    EXPECT_EQ(text.substr(text.size() - 18), "254\t254\r\n255\t255\r\n");
    size_t lines = 0;
    // Steps past both bytes of each CR LF, so every line end is counted once.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 18u + 256u);
    // The template parses as the identity table.
    TranslationTable table;
    table.Reset();
    EXPECT_EQ(ParseTranslationTableText(U(text), text.size(), table), 0);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(table.map[b], b);

    // The folder exists now: nothing is written again, and a non-zero status passes through.
    fs::remove(file);
    EXPECT_EQ(WriteTranslationTableTemplate(0), 0);
    EXPECT_FALSE(fs::exists(file));
    // With the folder gone the template would be written again, so the status 5 is what holds it
    // back in the next call.
    fs::remove_all(Folder());
    EXPECT_EQ(WriteTranslationTableTemplate(5), 5);
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace

}  // namespace TranslationTablesTestFile
