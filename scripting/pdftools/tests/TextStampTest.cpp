// Text stamping by JSON: the style words, the request with its defaults and wrong types, and the stamped file.
#include "scripting/pdftools/TextStamp.h"

#include <gtest/gtest.h>

#include "host/testing/ScratchFolder.h"
#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfFontCatalog.h"
#include "scripting/pdftools/PdfToolProgress.h"
#include "scripting/pdftools/PdfToolStatus.h"
#include "scripting/pdftools/StampRequest.h"
#include "scripting/pdftools/tests/PdfToolsTestSupport.h"

namespace TextStampTestFile {

namespace {

// Overlapping matches count too, because the search resumes one character after the start of the
// last match: "aa" is found twice in "aaa". The page operators looked for here cannot overlap
// themselves, so for them this is a plain count.
size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Text sheets laid over pages: each is one placed form of the page's full size.
size_t TextSheets(const std::string& path) { return Count(UncompressedBytes(path), "0 0 300 200 re W n\n/Fm"); }

}  // namespace

// Checks the packing in both directions. The weight sits from bit 20 up and the width step from
// bit 8 up, so 0x2BC00001 is 0x2BC, or 700, with bit 0 for the slant, and 0x600 is width step 6.
TEST(TextStampTest, StyleWordsMakeTheirBits)
{
    struct Case {
        const char* style;
        uint32_t bits;
    };
    // Several rows pin down words that contain other words: SemiBold must give 600 and not 700,
    // ExtraCondensed step 2 and not the 3 of Condensed, and DoubledUnderline must leave out the
    // 0x4 of a plain underline. A string without a weight word leaves the weight bits at zero.
    const Case kCases[] = {
        {"Bold Italic", 0x2BC00001},         // weight 700 (0x2BC) and the slant bit
        {"SemiBold", 0x25800000},            // semibold is found before bold
        {"oblique", 0x1},
        {"DoubledUnderline Strike", 0x28},
        {"underline", 0x4},
        {"ExtraCondensed", 0x200},
        {"Condensed", 0x300},
        {"Normal", 0x500},
        {"SemiExpanded", 0x600},
        {"UltraBlack", 0x3E800000},
        {"Regular Book", 0x19000000},
        {"Thin Light", 0x06400000 | 0x12C00000},  // two weights: both bits
        {"", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(StampStyleBits(c.style), c.bits);
    }
    const PdfFontStyle boldItalic = FontStyleFromBits(0x2BC00001);
    EXPECT_TRUE(boldItalic.italic);
    EXPECT_EQ(boldItalic.weight, 700);
    EXPECT_EQ(FontStyleFromBits(0x700).stretch, 7);
    // Thin is 0x064 and Light 0x12C; joined by OR they make 0x16C, which is 364 and no weight of
    // either word. Decoding answers 0 for it instead of passing on a weight nobody asked for.
    EXPECT_EQ(FontStyleFromBits(0x06400000 | 0x12C00000).weight, 0) << "no single weight";
}

// Separates two kinds of poor input: a missing or incomplete setting falls back to its default and
// the reading succeeds, while a setting of the wrong JSON type fails the whole request.
TEST(TextStampTest, RequestsTakeDefaultsAndRefuseWrongTypes)
{
    StampRequest request;
    ASSERT_EQ(ReadStampRequest(R"({"version":1,"text":[{"type":"text-single"}]})", request), kPdfToolOK);
    ASSERT_EQ(request.items.size(), 1u);
    // This reference points into the items of the first reading, so it must not be used once the
    // same request object is read into again below.
    const StampItem& item = request.items[0];
    EXPECT_EQ(item.value, "NO TEXT VALUE SPECIFIED!");
    EXPECT_EQ(item.page, 1);
    EXPECT_EQ(item.x, 72);
    EXPECT_EQ(item.y, 72);
    EXPECT_FALSE(item.setsFont);

    // The first item is incomplete in four ways at once: a point without y, a box without its
    // bottom, a misspelt alignment and a font without a size. The second item is its complete
    // counterpart. Finding that one at index 1 also shows that a new reading replaces the earlier
    // items and does not append to them.
    ASSERT_EQ(ReadStampRequest(R"({"version":1,"text":[{"type":"ftext-single","pos":{"x":5},
        "bBox":{"left":1,"right":2,"top":3},"align":"Center","fName":"Arial"},{"align":"center","fName":"A","fSize":9}]})",
                               request),
              kPdfToolOK);
    EXPECT_EQ(request.items[0].x, 72) << "a point needs both coordinates";
    EXPECT_EQ(request.items[0].left, 72) << "a box needs all four sides";
    EXPECT_EQ(request.items[0].align, 0) << "Center with a capital is no alignment";
    EXPECT_FALSE(request.items[0].setsFont) << "a name without a size sets no font";
    EXPECT_EQ(request.items[1].align, 1);
    EXPECT_TRUE(request.items[1].setsFont);

    // Types are checked even where the value would be dropped as incomplete: a box with only a
    // numeric left side is ignored, but one with only the text "a" there is an error. Whole
    // numbers are required for version and rotation, so 1.5 is refused in both.
    const char* const kWrong[] = {
        R"({"version":"1","text":[]})",        R"({"version":1,"text":{}})",
        R"({"version":1,"text":[5]})",          R"({"version":1,"text":[{"page":"2"}]})",
        R"({"version":1,"text":[{"pos":[1,2]}]})", R"({"version":1,"text":[{"pos":{"x":"1","y":2}}]})",
        R"({"version":1,"text":[{"bBox":{"left":"a"}}]})", R"({"version":1,"text":[{"value":5}]})",
        R"({"version":1,"text":[{"align":1}]})", R"({"version":1,"text":[{"rotation":1.5}]})",
        R"({"version":1,"text":[{"fSize":"12"}]})", R"({"version":1,"text":[{"fName":3}]})",
        R"({"version":1.5})",                   R"(["version",1])",
        "{\"version\":1,", "",
    };
    for (const char* json : kWrong) {
        SCOPED_TRACE(json);
        EXPECT_EQ(ReadStampRequest(json, request), kStampJsonInvalid);
    }
}

// Runs each request against the same two-page source and compares the status, whether an output
// appears and how many text sheets it holds. A status other than OK does not always mean that no
// file is written: a missing version or text still produces a copy.
TEST(TextStampTest, StatusesAndWhatIsWritten)
{
    ScratchFolder folder("pdftools");
    const std::string source = folder / "source.pdf";
    ASSERT_TRUE(WriteTestPdf(source, NumberedPdf(2, 300, 200)));
    const std::string original = FileBytes(source);
    struct Case {
        const char* why;
        const char* json;
        int16_t want;
        bool written;
        size_t sheets;
    };
    // The sheets column counts runs of items on the same page, not pages or items. A sheet is
    // closed when the page changes, so 2, 2, 1 gives two sheets, and 2, 1, 2 gives three although
    // only two pages are touched.
    const Case kCases[] = {
        {"one item with its defaults", R"({"version":1,"text":[{"type":"text-single"}]})", kPdfToolOK, true, 1},
        {"pages 2, 2, 1: page 2 opened once, then page 1",
         R"({"version":1,"text":[{"page":2,"type":"text-single"},{"page":2,"type":"text-single"},{"page":1,"type":"text-single"}]})",
         kPdfToolOK, true, 2},
        {"pages 2, 1, 2: three openings",
         R"({"version":1,"text":[{"page":2,"type":"text-single"},{"page":1,"type":"text-single"},{"page":2,"type":"text-single"}]})",
         kPdfToolOK, true, 3},
        {"version 2: written without text", R"({"version":2,"text":[{"type":"text-single"}]})", kPdfToolOK, true, 0},
        {"no version: written without text", R"({"text":[{"type":"text-single"}]})", kStampNoVersion, true, 0},
        {"no text: written without text", R"({"version":1})", kStampNoText, true, 0},
        {"items of no known type draw nothing", R"({"version":1,"text":[{"type":"box"},{}]})", kPdfToolOK, true, 0},
        {"not JSON: nothing written", R"({"version":1,"text":[)", kStampJsonInvalid, false, 0},
        {"a page the file does not have: nothing written", R"({"version":1,"text":[{"page":3,"type":"text-single"}]})",
         kStampJsonInvalid, false, 0},
        {"page 0: nothing written", R"({"version":1,"text":[{"page":0,"type":"text-single"}]})", kStampJsonInvalid, false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string out = folder / "out.pdf";
        // Without this, the output of an earlier row would still be there and the rows that expect
        // no file would fail. On the first row there is nothing to remove, which does no harm.
        std::remove(out.c_str());
        EXPECT_EQ(QVRModifyPDFFile(source, c.json, out, "", 1), c.want);
        EXPECT_EQ(std::filesystem::exists(out), c.written);
        if (c.written) {
            EXPECT_EQ(TextSheets(out), c.sheets);
        }
        // With a separate output path the source must stay byte for byte the same, whether the row
        // succeeds or fails.
        EXPECT_EQ(FileBytes(source), original);
    }
    EXPECT_EQ(QVRModifyPDFFile(folder / "none.pdf", R"({"version":1})", "", "", 0), kStampCannotOpen);
    // Without an output path the source itself is replaced.
    ASSERT_EQ(QVRModifyPDFFile(source, R"({"version":1,"text":[{"type":"text-single"}]})", "", "", 1), kPdfToolOK);
    // This replacement has to come after the table, since from here on the source no longer equals
    // the bytes kept in original.
    EXPECT_EQ(TextSheets(source), 1u);
}

TEST(TextStampTest, FontsCarryOverAndUnknownFontsBecomeArial)
{
    ScratchFolder folder("pdftools");
    const std::string source = folder / "source.pdf";
    ASSERT_TRUE(WriteTestPdf(source, NumberedPdf(2, 300, 200)));
    const std::string out = folder / "out.pdf";
    // The second item names no font and lies on another page, so it shows that the current font
    // outlives a page change. The third asks for an unknown font in bold, which tests the
    // replacement.
    ASSERT_EQ(QVRModifyPDFFile(source, R"({"version":1,"text":[
        {"page":1,"fName":"DejaVu Serif","fSize":10,"type":"text-single","value":"serif"},
        {"page":2,"type":"text-single","value":"still serif"},
        {"page":2,"fName":"Quuxotic Grotesk","fSize":10,"fStyle":"Bold","type":"text-single","value":"arial"}]})",
                               out, "", 1),
              kPdfToolOK);
    const std::string bytes = UncompressedBytes(out);
    EXPECT_GE(Count(bytes, "DejaVuSerif"), 2u) << "the serif font on page 1 and, carried over, on page 2";
    const std::string arial = PdfFontCatalog::ResolvedPostScriptName("Arial");
    // An empty name would be found in any text, and the search below would then pass without
    // proving anything.
    ASSERT_FALSE(arial.empty());
    EXPECT_NE(bytes.find(arial), std::string::npos) << "the unknown font is replaced by " << arial;
    EXPECT_EQ(bytes.find(arial + "-Bold"), std::string::npos) << "regular Arial, not the asked style";
}

TEST(TextStampTest, ProgressOnlyWithAMessage)
{
    ScratchFolder folder("pdftools");
    const std::string source = folder / "source.pdf";
    ASSERT_TRUE(WriteTestPdf(source, NumberedPdf(1, 300, 200)));
    std::string items;
    // The comma goes before every item but the first, as a leading or trailing one would make the
    // JSON invalid.
    for (int i = 0; i < 25; ++i) items += std::string(i > 0 ? "," : "") + R"({"type":"text-single","value":"x"})";
    const std::string json = R"({"version":1,"text":[)" + items + "]}";
    ProgressLog quiet;
    ASSERT_EQ(QVRModifyPDFFile(source, json, folder / "a.pdf", "", 0, &quiet), kPdfToolOK);
    EXPECT_TRUE(quiet.updates.empty());
    ProgressLog shown;
    ASSERT_EQ(QVRModifyPDFFile(source, json, folder / "b.pdf", "Stamping", 0, &shown), kPdfToolOK);
    // Guards front() and back() below, and leaves room for the opening 0, at least one step and
    // the closing -1.
    ASSERT_GE(shown.updates.size(), 3u);
    EXPECT_EQ(shown.updates.front(), (std::pair<std::string, int32_t>{"Stamping", 0}));
    EXPECT_EQ(shown.updates.back().second, -1) << "the display is closed";
    // Starts at 2, so the step from the opening 0 to the first real update is left unchecked, and
    // stops before the last entry, whose -1 would break the rising order. With exactly three
    // updates the loop has nothing to compare.
    for (size_t i = 2; i + 1 < shown.updates.size(); ++i)
        EXPECT_GE(shown.updates[i].second, shown.updates[i - 1].second + 10) << "steps of at least 10";
}

}  // namespace TextStampTestFile
