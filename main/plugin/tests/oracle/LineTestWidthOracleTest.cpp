// The widths the line tests compare against Ghostscript's stringwidth of the same face at the same size: the
// host's measure of a text in a named face, and the line test's whole points in Helvetica at 9 points. The texts
// hold no kerning pair (the test checks that first: a kerned pair would make the whole narrower than its
// characters), since stringwidth sets the characters without kerning.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/text/ComposerFonts.h"
#include "host/text/TextMeasure.h"
#include "main/foundation/LineTestResults.h"

namespace LineTestWidthOracleTestFile {

namespace {

// Ghostscript's widths of the texts (no parentheses or backslashes) in the PostScript font at the size, in one
// run; empty when it failed (its output in *output).
std::vector<double> GhostscriptWidths(const std::string& font, double size, const std::vector<std::string>& texts,
                                      std::string& output)
{
    std::string program = "/" + font + " findfont " + std::to_string(size) + " scalefont setfont";
    for (const std::string& text : texts) program += " (" + text + ") stringwidth pop ==";
    program += " quit";
    const ProgramRun run = RunTool({"gs", "-dNODISPLAY", "-dSAFER", "-dBATCH", "-q", "-c", program});
    output = run.output;
    std::vector<double> widths;
    if (run.exitCode != 0) return widths;
    const char* at = run.output.c_str();
    for (char* end = nullptr;; at = end) {
        const double width = std::strtod(at, &end);
        if (end == at) break;
        widths.push_back(width);
    }
    if (widths.size() != texts.size()) widths.clear();
    return widths;
}

double HostWidth(const char* family, const char* style, double size, const std::string& text)
{
    return MeasureText(PMString(family), PMString(style), size, PMString(text)).width;
}

// The sum of the characters' widths measured one at a time: the text's width when no pair of it is kerned.
double UnkernedWidth(const char* family, const char* style, double size, const std::string& text)
{
    double sum = 0;
    for (char c : text) sum += HostWidth(family, style, size, std::string(1, c));
    return sum;
}

const std::vector<std::string> kTexts = {"Bo", "minimum", "0123456789", "1911 80331", "Bishop", "Cl 105",
                                         "Oslo", "Hill", "Mill", "Dublin", "lion", "Anna", "Main 12", "Bonn 53111",
                                         "Bus 7"};

TEST(LineTestWidthOracle, TheHostsWidthsAreGhostscriptsForTheSameFaceAndSize)
{
    REQUIRE_TOOL("gs");
    struct Face {
        const char* postscript;
        const char* family;
        const char* style;
    };
    const Face kFaces[] = {{"Helvetica", "Nimbus Sans", "Regular"}, {"Helvetica-Bold", "Nimbus Sans", "Bold"},
                           {"Times-Roman", "Nimbus Roman", "Regular"}};
    for (const Face& face : kFaces) {
        if (ComposerFonts::Shared().Resolve(PMString(face.family), PMString(face.style)).missing)
            GTEST_SKIP() << face.family << " " << face.style << " is not installed";
        for (double size : {9.0, 11.5, 24.0}) {
            std::string output;
            const std::vector<double> widths = GhostscriptWidths(face.postscript, size, kTexts, output);
            ASSERT_EQ(widths.size(), kTexts.size()) << output;
            for (size_t i = 0; i < kTexts.size(); ++i) {
                const std::string& text = kTexts[i];
                SCOPED_TRACE(std::string(face.postscript) + " " + std::to_string(size) + " \"" + text + "\"");
                const double ours = HostWidth(face.family, face.style, size, text);
                ASSERT_NEAR(ours, UnkernedWidth(face.family, face.style, size, text), 1e-6)
                    << "the text holds a kerning pair: choose another";
                const double theirs = widths[i];
                // Ghostscript keeps each character's width to about 1/200 of a point.
                EXPECT_NEAR(ours, theirs, 0.005 * static_cast<double>(text.size()) + 0.005);
            }
        }
    }
}

TEST(LineTestWidthOracle, TheLineTestsWholePointsAreGhostscriptsHelveticaAtNinePoints)
{
    REQUIRE_TOOL("gs");
    if (ComposerFonts::Shared().Resolve(PMString("Helvetica"), PMString()).face == nullptr)
        GTEST_SKIP() << "no font";
    int compared = 0;
    std::string output;
    const std::vector<double> widths = GhostscriptWidths("Helvetica", kLineTestFontSize, kTexts, output);
    ASSERT_EQ(widths.size(), kTexts.size()) << output;
    for (size_t i = 0; i < kTexts.size(); ++i) {
        const std::string& text = kTexts[i];
        SCOPED_TRACE(text);
        const double theirs = widths[i];
        // A width a hair from a whole point may fall either side in the two programs' arithmetic.
        if (std::fabs(theirs - std::round(theirs)) < 0.005 * static_cast<double>(text.size()) + 0.005) continue;
        EXPECT_EQ(MeasureTextWidth(text.data(), static_cast<int32_t>(text.size()), 0),
                  static_cast<int32_t>(std::floor(theirs)));
        ++compared;
    }
    EXPECT_GE(compared, 8);
}

}  // namespace

}  // namespace LineTestWidthOracleTestFile
