// Symbol EPS files run through Ghostscript: the drawing, rendered at the file's bounding box, reads back
// through zxing-cpp, and the parameter dictionary's strings read back as the plug-in meant them. Skipped when
// Ghostscript is not installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"
#include "matrixcodes/SymbolEPS.h"
#include "matrixcodes/TindrelState.h"
#include "matrixcodes/tests/oracle/SymbolReader.h"
#include "matrixcodes/tests/SymbolTestParams.h"

namespace {

// Tries the folders of PATH in order and returns the path of the first "gs" that may be executed.
// An empty result means none was found, which SetUp turns into a skip.
std::string FindGhostscript()
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin";
    size_t start = 0;
    // The test is <= because the last folder ends at size(), so end + 1 passes it and stops the
    // loop. With "/a:/b", of size 5, start goes 0, 3, 6.
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / "gs";
        // An empty entry, as in "/a::/b", gives the bare name "gs" with no parent path. It is
        // passed over, so the current folder is not searched on its account.
        if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

class EPSGhostscriptOracle : public testing::Test {
protected:
    void SetUp() override
    {
        fGhostscript = FindGhostscript();
        if (fGhostscript.empty()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
        // ParameterStringsReadBack replays the marker draws from a reset state, so the state must
        // also be reset before the first file is written.
        GetTindrelState().Reset();
    }

    // Writes the record's EPS file; fails the test when it cannot.
    std::string Write(const SymbolParamsRecord& record, const std::string& name, int16_t want = kSymbolEPSOK)
    {
        const std::string path = fFolder / name;
        // EXPECT rather than ASSERT, which needs a function returning void. A wrong status is
        // recorded and the path still goes back to the caller.
        EXPECT_EQ(WriteSymbolEPS(record, IDFile(path)), want);
        return path;
    }

    // Renders the file at its bounding box.
    GreyImage Render(const std::string& eps, int resolution)
    {
        const std::string pgm = eps + ".pgm";
        // EPSCrop makes the page the bounding box, so the picture measures the box in points times
        // resolution / 72: 100 pt at 144 gives 200 pixels.
        const ProgramRun run = RunProgram({fGhostscript, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                                           "-sDEVICE=pgmraw", "-r" + std::to_string(resolution),
                                           "-sOutputFile=" + pgm, eps});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, "") << "Ghostscript ran the file without a complaint";
        return ReadPGM(pgm);
    }

    // The strings of the parameter dictionary as Ghostscript reads them, and its check value. The file is run
    // as plain PostScript (not encapsulated), so that its definitions are still there afterwards.
    std::vector<std::string> Strings(const std::string& eps, std::string& check)
    {
        // The program after -c prints each string as its length, a blank, its bytes and a line
        // end, then /A on its own line and the length of /Matrix. The length in front lets a
        // string hold blanks and line ends itself.
        const ProgramRun run = RunProgram(
            {fGhostscript, "-q", "-dSAFER", "-dNODISPLAY", "-dNOEPS", "-dBATCH", "-dNOPAUSE", eps, "-c",
             "markbirdParams /Strings get { dup length =only ( ) print print (\\n) print } forall "
             "markbirdParams /A get =only (\\n) print markbirdParams /Matrix get length =="});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::vector<std::string> strings;
        size_t at = 0;
        const std::string& out = run.output;
        while (at < out.size()) {
            const size_t blank = out.find_first_of(" \n", at);
            // In the line of /A the number is followed by a line end, not a blank, and that ends
            // the list of strings.
            if (blank == std::string::npos || out[blank] != ' ') break;
            const size_t length = std::stoul(out.substr(at, blank - at));
            strings.push_back(out.substr(blank + 1, length));
            // Steps over the blank, the string and its line end: for "3 abc\n" at 0 the blank is
            // at 1, and the next entry starts at 1 + 1 + 3 + 1 = 6.
            at = blank + 1 + length + 1;
        }
        const size_t lineEnd = out.find('\n', at);
        check = out.substr(at, lineEnd - at);
        EXPECT_EQ(out.substr(lineEnd + 1), "6\n") << "/Matrix is the six-number matrix";
        return strings;
    }

    std::string fGhostscript;
    ScratchFolder fFolder{"tindrel-gs"};
};

SymbolParamsRecord Record(int32_t symbology, const std::string& data) { return TestSymbolParams(symbology, data); }

TEST_F(EPSGhostscriptOracle, DrawingsReadBack)
{
    // A width of 0 leaves the page size unchecked; otherwise width and height are the pixels
    // expected at the resolution.
    struct Case { const char* why; SymbolParamsRecord record; int resolution; int width; int height; };
    std::vector<Case> cases;
    cases.push_back({"QR Code at its point size: 2 pt modules", Record(kSymbologyQRCode, "https://example.com/a?b=c"),
                     144, 0, 0});
    SymbolParamsRecord boxed = Record(kSymbologyQRCode, "Mrs. Jane Q. Public\r\n42 Harbour Street\r\nLEEDS LS1 4AB");
    boxed.sizeMode = kSizeKeepSize;
    boxed.symbolWidth = boxed.symbolHeight = 100 * kFixedOne;
    cases.push_back({"QR Code in the frame's box of 100 x 100 pt", boxed, 144, 200, 200});
    SymbolParamsRecord wide = Record(kSymbologyDataMatrix, "Data Matrix in a wide box");
    wide.sizeMode = kSizeFitPointSize;
    wide.symbolWidth = 90 * kFixedOne;
    wide.symbolHeight = 60 * kFixedOne;
    cases.push_back({"Data Matrix centred in a box of 90 x 60 pt", wide, 144, 180, 120});
    SymbolParamsRecord rectangle = Record(kSymbologyDataMatrix, "12345678");
    rectangle.dmSize = 27;
    cases.push_back({"Data Matrix 12 x 26 at its point size", rectangle, 144, 0, 0});
    SymbolParamsRecord pdf = Record(kSymbologyPDF417, "PDF417 drawn by Ghostscript");
    pdf.pointSize = 16 * kFixedOne;
    cases.push_back({"PDF417 at 16 pt", pdf, 144, 0, 0});
    SymbolParamsRecord tilde = Record(kSymbologyQRCode, "12345~m05");
    cases.push_back({"the drawing shows the prepared data", tilde, 144, 0, 0});

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.why);
        const std::string eps = Write(c.record, "symbol" + std::to_string(i) + ".eps");
        const GreyImage image = Render(eps, c.resolution);
        ASSERT_GT(image.width, 0);
        if (c.width) {
            EXPECT_EQ(image.width, c.width) << "the page is the frame's box";
            EXPECT_EQ(image.height, c.height);
        }
        // The page ends at the bounding box, so a margin is added to give the reader the light
        // border these symbologies call for.
        const ReadSymbol read = ReadImage(WithMargin(image, 40), c.record.symbology);
        ASSERT_TRUE(read.found) << read.error;
        const std::string data(SymbolTextField(c.record.data));
        // The record keeps the data as typed, so the check-digit case is the one whose symbol must
        // differ from its text field.
        EXPECT_EQ(read.bytes, data == "12345~m05" ? "123457" : data);
    }
}

TEST_F(EPSGhostscriptOracle, ParameterStringsReadBack)
{
    // PostScript reads a raw CR or CR LF inside a string as one LF and takes a backslash as the
    // start of an escape, so this data comes back unchanged only if such bytes are written as
    // escapes.
    SymbolParamsRecord qr = Record(kSymbologyQRCode, "a(b)c\\d \xc3\xa9 \r\n\r end\n");
    qr.qrCorrection = 2;
    qr.qrVersion = 7;
    qr.sizeMode = kSizeKeepSize;
    qr.symbolWidth = qr.symbolHeight = 100 * kFixedOne;
    SetSymbolTextField(qr.qrExtraParams, "/Foo (1)\r\n/Bar \\2");
    SymbolParamsRecord dm = Record(kSymbologyDataMatrix, "646D");
    dm.dmColumns = 1;
    dm.dmRows = 3;
    dm.dmEncoding = kDMEncodingHexInput;
    // Even at two letters per codeword this takes about 1,000 codewords, more than the 928 a
    // PDF417 symbol can have, so the file carries the error text.
    SymbolParamsRecord failed = Record(kSymbologyPDF417, std::string(2000, 'x'));
    const SymbolParamsRecord* records[] = {&qr, &dm, &failed};
    for (size_t i = 0; i < std::size(records); ++i) {
        SCOPED_TRACE(i);
        const SymbolParamsRecord& record = *records[i];
        const std::string eps = Write(record, "params" + std::to_string(i) + ".eps",
                                      &record == &failed ? kSymbolEPSNoSymbol : kSymbolEPSOK);
        std::string check;
        const std::vector<std::string> strings = Strings(eps, check);
        // The marker's bytes are the ones the state drew for this file.
        GetTindrelState().Reset();
        // Replays the draws up to this file's: the record at index 1 takes the second draw after a
        // reset. The loop also leaves the state where writing left it, so the next file gets the
        // third. This holds only while each write draws one marker, and the file must be written
        // before the reset.
        SymbolEPSMarker marker{};
        for (size_t k = 0; k <= i; ++k) marker = GetTindrelState().DrawMarkerBytes();
        const std::vector<std::string> want = SymbolEPSParameterStrings(record, marker);
        EXPECT_EQ(strings, want);
        EXPECT_EQ(check, std::to_string(SymbolEPSCheckValue(want)));
        if (&record == &failed) Render(eps, 72);  // the error text draws without a complaint
    }
}

}  // namespace
