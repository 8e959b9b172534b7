// The showcase job (examples/showcase) built by vsmerge as a person runs it, nothing doubled: every plug-in of the
// build's folder loaded, every record of members.csv merged into a page set of the two-page members.indd and
// exported to PDF. Outside tools then read the PDF back, record by record:
//   - pdftotext: each record's values on its pages (body text, address, keyword links, the text on the path, the
//     first-on link), the note box only where the record has a note (the frame rule), and the statement page's
//     banner of the member's plan on every page set (the page rule);
//   - zxing-cpp (Python module of the distribution): the QR Code of each letter decodes to the record's card text,
//     its Code 128 (the linear bar-code companion's letters set in its bar font) to the member number;
//   - pdfimages -list: one image on each letter page (the portrait of its picture link), and on the statement page
//     none: a statement is a placed PDF page, and a record without one loses the frame (the frame rule).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace ShowcaseOracleTestFile {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

using Record = std::map<std::string, std::string>;

// The records of a comma-separated file with double-quote qualifiers and a first line of field names.
std::vector<Record> ReadRecords(const std::string& text)
{
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false, fieldStarted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"' && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
            fieldStarted = false;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            rows.back().push_back(field);
            field.clear();
            fieldStarted = false;
            rows.emplace_back();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !rows.back().empty()) rows.back().push_back(field);
    if (rows.back().empty()) rows.pop_back();
    std::vector<Record> records;
    for (size_t r = 1; r < rows.size(); ++r) {
        Record record;
        for (size_t f = 0; f < rows[0].size() && f < rows[r].size(); ++f) record[rows[0][f]] = rows[r][f];
        records.push_back(record);
    }
    return records;
}

// The text of every page of the PDF, as pdftotext reads it (pages end with a form feed).
std::vector<std::string> PageTexts(const fs::path& pdf)
{
    const ProgramRun run = RunTool({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"});
    std::vector<std::string> pages;
    if (run.exitCode != 0) return pages;
    // The composer sets ligatures; their text is read back as its letters.
    std::string text = run.output;
    for (const auto& [ligature, letters] : {std::pair<std::string, std::string>{"\xEF\xAC\x83", "ffi"},
                                            {"\xEF\xAC\x84", "ffl"}, {"\xEF\xAC\x80", "ff"},
                                            {"\xEF\xAC\x81", "fi"}, {"\xEF\xAC\x82", "fl"}})
        for (size_t at = text.find(ligature); at != std::string::npos; at = text.find(ligature, at))
            text.replace(at, ligature.size(), letters);
    std::string page;
    for (const char c : text) {
        if (c == '\f') {
            pages.push_back(page);
            page.clear();
        } else {
            page += c;
        }
    }
    return pages;
}

// The number of images drawn on each page (1-based), as pdfimages -list lists them.
std::map<int, int> ImagesPerPage(const fs::path& pdf)
{
    std::map<int, int> images;
    const ProgramRun run = RunTool({"pdfimages", "-list", pdf.string()});
    std::istringstream lines(run.output);
    std::string line;
    int row = 0;
    while (std::getline(lines, line)) {
        if (++row <= 2) continue;  // the heading and its rule
        std::istringstream fields(line);
        int page = 0, number = 0;
        std::string type;
        if (fields >> page >> number >> type && type == "image") ++images[page];
    }
    return images;
}

// The distribution's Python with zxing-cpp's module, or empty: the module is installed for the system's Python.
std::string PythonWithZxing()
{
    for (const std::string& python : {std::string("/usr/bin/python3"), ToolPath("python3")}) {
        if (python.empty() || !fs::exists(python)) continue;
        const ProgramRun probe = RunProgram({python, "-c", "import zxingcpp, numpy"});
        if (probe.exitCode == 0) return python;
    }
    return {};
}

// Decodes the symbols of each grey-scale PGM file named on the command line with zxing-cpp; one line per file:
// the file's name, a tab, and the texts of the symbols found with their formats (format:text, tab-separated).
constexpr const char* kDecoder = R"(
import sys, numpy, zxingcpp
for name in sys.argv[1:]:
    with open(name, 'rb') as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    pixels = numpy.frombuffer(fields[4][-width * height:], dtype=numpy.uint8).reshape(height, width)
    found = ['%s:%s' % (r.format.name, r.text) for r in zxingcpp.read_barcodes(pixels)]
    sys.stdout.buffer.write(('\t'.join([name] + found) + '\n').encode('utf-8'))
)";

// The symbols found on each page (1-based) of the PDF, in the page's area left, top, width, height (points).
std::map<int, std::vector<std::string>> SymbolsPerPage(const std::string& python, const fs::path& pdf,
                                                       const fs::path& folder, int left, int top, int width, int height)
{
    std::map<int, std::vector<std::string>> symbols;
    const int dpi = 150;
    const auto px = [&](int points) { return std::to_string(points * dpi / 72); };
    fs::create_directories(folder);
    const ProgramRun render = RunTool({"pdftoppm", "-gray", "-r", std::to_string(dpi), "-x", px(left), "-y", px(top),
                                       "-W", px(width), "-H", px(height), pdf.string(), (folder / "page").string()});
    if (render.exitCode != 0) return symbols;
    std::vector<std::string> arguments{python, "-c", kDecoder};
    std::map<std::string, int> pageOf;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string stem = entry.path().stem().string();  // page-007
        pageOf[entry.path().string()] = std::stoi(stem.substr(stem.rfind('-') + 1));
        arguments.push_back(entry.path().string());
    }
    const ProgramRun decode = RunProgramKeepingErrorsApart(arguments);
    std::istringstream lines(decode.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> parts;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) parts.push_back(cell);
        if (parts.empty() || !pageOf.count(parts[0])) continue;
        symbols[pageOf[parts[0]]].assign(parts.begin() + 1, parts.end());
    }
    return symbols;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ShowcaseOracleTest, EveryRecordOfTheShowcaseIsOnItsPagesWithItsPictureSymbolsAndRules)
{
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdfimages");
    REQUIRE_TOOL("pdftoppm");
    const std::string python = PythonWithZxing();
    if (python.empty()) GTEST_SKIP() << "zxing-cpp's Python module is not installed (Debian: python3-zxing-cpp)";

    ScratchFolder scratch("showcase-oracle");
    const fs::path folder = scratch.Path();
    const fs::path built = folder / "members-built.indd";
    const fs::path pdf = folder / "members.pdf";
    const std::vector<Record> records = ReadRecords(ReadFile(Source("examples/showcase/members.csv")));
    ASSERT_GE(records.size(), 200u);

    const ProgramRun run = RunProgramKeepingErrorsApart(
        {VELDSPINNER_VSMERGE, "build", "--quiet", "--pdf", pdf.string(), Source("examples/showcase/members.indd"),
         Source("examples/showcase/members.ddf"), "Members", Source("examples/showcase/members.csv"), "all",
         built.string()},
        {{"XDG_CONFIG_HOME", (folder / "roaming").string()}, {"VELDSPINNER_APP_DIR", (folder / "app").string()}});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;

    const std::vector<std::string> pages = PageTexts(pdf);
    ASSERT_EQ(pages.size(), 2 * records.size()) << "a page set of two pages for every record";
    const std::map<int, int> images = ImagesPerPage(pdf);
    // The QR Code's frame stands at 432, 390 on the letter, 108 points wide; a long text makes a symbol that
    // reaches past it, so the area read is the letter's right side around it.
    const std::map<int, std::vector<std::string>> symbols =
        SymbolsPerPage(python, pdf, folder / "symbols", 396, 354, 216, 216);
    // The member number's Code 128 stands at 72, 400 on the letter, set in the bar font; the area read keeps a
    // quiet zone on either side and stops short of the QR Code.
    const std::map<int, std::vector<std::string>> barcodes =
        SymbolsPerPage(python, pdf, folder / "barcodes", 36, 392, 360, 40);

    int notes = 0, statements = 0, gold = 0;
    for (size_t n = 0; n < records.size(); ++n) {
        const Record& r = records[n];
        const int letter = static_cast<int>(2 * n + 1), statement = letter + 1;
        SCOPED_TRACE("record " + std::to_string(n + 1) + " (" + r.at("MemberNo") + ")");
        const std::string& one = pages[letter - 1];
        const std::string& two = pages[statement - 1];

        // Text links in the address, the body and on the path; keyword links; the first-on link.
        for (const char* field : {"FirstName", "LastName", "Street", "MemberNo", "Plan", "Since"})
            EXPECT_TRUE(Has(one, r.at(field))) << field << " " << r.at(field) << " in:\n" << one;
        EXPECT_TRUE(Has(one, "Dear " + r.at("FirstName") + ",")) << one;
        EXPECT_TRUE(Has(one, "Record " + std::to_string(n + 1) + ", page " + std::to_string(letter))) << one;
        EXPECT_TRUE(Has(one, "Prepared for member " + r.at("LastName"))) << one;
        if (!r.at("City").empty()) {
            EXPECT_TRUE(Has(one, "Harbour pass for " + r.at("City"))) << one;
            EXPECT_TRUE(Has(one, r.at("City") + (r.at("Zip").empty() ? "" : " " + r.at("Zip")))) << one;
        }
        EXPECT_FALSE(Has(one, "<<")) << "no placeholder is left: " << one;
        EXPECT_TRUE(Has(two, "Statement for " + r.at("FirstName") + " " + r.at("LastName"))) << two;
        EXPECT_TRUE(Has(two, "page " + std::to_string(statement))) << two;
        // Text links in the cells of the statement page's table.
        EXPECT_TRUE(Has(two, "Membership plan")) << two;
        EXPECT_TRUE(Has(two, r.at("Plan") + " member")) << two;
        EXPECT_TRUE(Has(two, "Since " + r.at("Since"))) << two;
        EXPECT_FALSE(Has(two, "<<")) << two;

        // The frame rule: the note box only with a note, the statement frame only with a statement.
        const bool hasNote = !r.at("Note").empty(), hasStatement = !r.at("Statement").empty();
        notes += hasNote;
        statements += hasStatement;
        EXPECT_EQ(Has(two, "Note: "), hasNote) << two;
        if (hasNote) {
            EXPECT_TRUE(Has(two, r.at("Note"))) << two;
        }
        const bool spring = Has(r.at("Statement"), "spring"), autumn = Has(r.at("Statement"), "autumn");
        EXPECT_EQ(Has(two, "Spring statement"), spring) << two;
        EXPECT_EQ(Has(two, "Autumn statement"), autumn) << two;
        EXPECT_EQ(spring || autumn, hasStatement) << r.at("Statement");
        EXPECT_FALSE(Has(two, "no data")) << "an empty picture link's frame is deleted, not marked: " << two;

        // The page rule: the statement page takes the parent page of the member's plan, on every page set.
        const bool isGold = r.at("Plan") == "Gold";
        gold += isGold;
        EXPECT_EQ(Has(two, "GOLD MEMBER STATEMENT"), isGold) << two;
        EXPECT_EQ(Has(two, "STANDARD MEMBER STATEMENT"), !isGold) << two;
        EXPECT_TRUE(Has(one, "Members' letter")) << "the letter keeps its own parent page: " << one;

        // One image per picture link: the portrait on the letter; none on the statement page.
        EXPECT_EQ(images.count(letter) ? images.at(letter) : 0, 1);
        EXPECT_EQ(images.count(statement) ? images.at(statement) : 0, 0);

        // The QR Code decodes to the record's card text.
        const auto found = symbols.find(letter);
        ASSERT_NE(found, symbols.end()) << "page " << letter << " was not rendered";
        ASSERT_EQ(found->second.size(), 1u) << "one symbol on the letter";
        EXPECT_EQ(found->second[0], "QRCode:" + r.at("Card"));
        // The Code 128 decodes to the member number.
        const auto bars = barcodes.find(letter);
        ASSERT_NE(bars, barcodes.end()) << "page " << letter << " was not rendered";
        EXPECT_EQ(bars->second, std::vector<std::string>{"Code128:" + r.at("MemberNo")});
    }
    // The data exercises both sides of each rule.
    EXPECT_GT(notes, 0);
    EXPECT_LT(notes, static_cast<int>(records.size()));
    EXPECT_GT(statements, 0);
    EXPECT_LT(statements, static_cast<int>(records.size()));
    EXPECT_GT(gold, 0);
    EXPECT_LT(gold, static_cast<int>(records.size()));
}

}  // namespace

}  // namespace ShowcaseOracleTestFile
