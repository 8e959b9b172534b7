// vsmerge build reads the data in the encoding the definition declares or the detection finds: the same names
// written as UTF-8, UTF-16 (either byte order) and Windows-1252 build PDFs whose text, as pdftotext reads it,
// is the same and spells each name right (no "ZoÃ«" from UTF-8 bytes taken for single-byte text).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace DataEncodingOracleTestFile {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The records, in UTF-8: "Zoë", "Šárka" (Š is 0x8A in Windows-1252 and has no place in Latin-1) and "François".
const char* const kRecordsUTF8 = "FirstName,LastName,Street,City,Zip\r\n"
                                 "Zo\xC3\xAB,Marsh,12 Quay St,Leeds,LS1 4AP\r\n"
                                 "\xC5\xA0\xC3\xA1rka,Holt,3 Mill Lane,York,YO1 7HH\r\n"
                                 "Fran\xC3\xA7ois,Neill,9 Bridge Rd,Cork,T12\r\n";
const char* const kNames[] = {"Zo\xC3\xAB", "\xC5\xA0\xC3\xA1rka", "Fran\xC3\xA7ois"};

// The same text in Windows-1252 (each of its characters has a byte there; hand-converted from the table of
// the code page: ë 0xEB, Š 0x8A, á 0xE1, ç 0xE7).
std::string Windows1252()
{
    return "FirstName,LastName,Street,City,Zip\r\n"
           "Zo\xEB,Marsh,12 Quay St,Leeds,LS1 4AP\r\n"
           "\x8A\xE1rka,Holt,3 Mill Lane,York,YO1 7HH\r\n"
           "Fran\xE7ois,Neill,9 Bridge Rd,Cork,T12\r\n";
}

// The UTF-8 text as UTF-16 in the byte order asked for, with a byte-order mark when asked.
std::string UTF16(bool bigEndian, bool mark)
{
    std::u16string units;
    const std::string utf8 = kRecordsUTF8;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            units.push_back(c);
            ++i;
        } else {  // every character of the records fits in two bytes of UTF-8
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            units.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (next & 0x3F)));
            i += 2;
        }
    }
    if (mark) units.insert(units.begin(), u'\xFEFF');
    std::string bytes;
    for (char16_t u : units) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

class DataEncodingOracleTest : public ::testing::Test {
protected:
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"XDG_CONFIG_HOME", fScratch / "roaming"}, {"VELDSPINNER_APP_DIR", fScratch / "app"}};
    }
    static std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }
    fs::path Scratch(const std::string& name) const { return fs::path(fScratch.Path()) / name; }
    // The example definition "Mailing" with the data type given (0 single-byte, 1 UTF-8, 2 detect).
    fs::path WriteDefinition(const std::string& name, int dataType) const
    {
        std::string text = ReadFile(Source("examples/ddf/mailing.ddf"));
        const std::string signature = "TALVERNJNT signature;\n";
        const size_t at = text.find(signature);
        if (at == std::string::npos) return {};
        text.insert(at + signature.size(), "\t" + std::to_string(dataType) + " dataType;\n");
        const fs::path ddf = Scratch(name);
        std::ofstream(ddf, std::ios::binary) << text;
        return ddf;
    }
    // The text of the whole PDF as pdftotext reads it (UTF-8).
    static std::string PdfText(const fs::path& pdf)
    {
        const ProgramRun run = RunTool({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"});
        return run.exitCode == 0 ? run.output : "(pdftotext failed: " + run.output + ")";
    }

    ScratchFolder fScratch{"data-encoding-oracle"};
};

TEST_F(DataEncodingOracleTest, TheSameNamesInEveryEncodingBuildTheSameText)
{
    REQUIRE_TOOL("pdftotext");
    struct Case {
        const char* why;
        std::string data;
        int dataType;
    };
    const Case kCases[] = {
        {"UTF-8, declared UTF-8", kRecordsUTF8, 1},
        {"UTF-8, detected", kRecordsUTF8, 2},
        {"UTF-16 little-endian with its mark, detected", UTF16(false, true), 2},
        {"UTF-16 big-endian with its mark, declared single-byte: UTF-16 is read whatever is declared",
         UTF16(true, true), 0},
        {"Windows-1252, declared single-byte", Windows1252(), 0},
        {"Windows-1252, detected", Windows1252(), 2},
    };
    std::string first;
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ++n;
        const fs::path data = Scratch("names" + std::to_string(n) + ".csv");
        std::ofstream(data, std::ios::binary) << c.data;
        const fs::path ddf = WriteDefinition("mailing" + std::to_string(n) + ".ddf", c.dataType);
        ASSERT_FALSE(ddf.empty());
        const fs::path out = Scratch("letters" + std::to_string(n) + ".indd");
        const fs::path pdf = Scratch("letters" + std::to_string(n) + ".pdf");
        const ProgramRun run = RunProgramKeepingErrorsApart(
            {VELDSPINNER_VSMERGE, "build", "--quiet", "--pdf", pdf.string(), Source("examples/documents/letter.indd"),
             ddf.string(), "Mailing", data.string(), "all", out.string()},
            Environment());
        ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
        const std::string text = PdfText(pdf);
        for (const char* name : kNames) EXPECT_NE(text.find(std::string("Dear ") + name), std::string::npos) << text;
        EXPECT_EQ(text.find("\xC3\x83"), std::string::npos) << "UTF-8 bytes read as single-byte text: " << text;
        if (first.empty()) first = text;
        else EXPECT_EQ(text, first) << "the text of every encoding is the same";
    }
}

}  // namespace

}  // namespace DataEncodingOracleTestFile
