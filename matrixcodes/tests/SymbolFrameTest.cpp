// Symbol frames: the record kept with a frame (stored form, save and reopen, removal), the symbol set into the
// frame as text in the symbol font (its letters read back as the symbol's modules), the sizing rules, and the
// module selectors that work on frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "common/frametag/IFrameTagData.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/base/IDFile.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ScratchFolder.h"
#include "host/testing/StateFixture.h"
#include "host/text/ComposerFonts.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "host/text/TextUtils.h"
#include "matrixcodes/StoredSymbolParams.h"
#include "matrixcodes/SymbolEncoding.h"
#include "matrixcodes/SymbolFontText.h"
#include "matrixcodes/SymbolFrameData.h"
#include "matrixcodes/SymbolFramePlacement.h"
#include "matrixcodes/TindrelModule.h"
#include "matrixcodes/TindrelPlugIn.h"
#include "matrixcodes/TindrelState.h"
#include "matrixcodes/tests/SymbolTestParams.h"
#include "matrixcodes/tests/TindrelDocumentFixture.h"

namespace SymbolFrameTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

class SymbolFrameTest : public TindrelDocumentFixture {};

// The modules that the letters of a placed QR Code or Data Matrix text stand for: line L covers rows 4L to
// 4L+3, letter c of it column c, the letter 'P' - value with value 8t + 4u + 2v + w.
ModuleMatrix ModulesOfLetters(const std::string& text, int32_t rows)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1) lines.push_back(text.substr(start, lf - start));
    lines.push_back(text.substr(start));
    ModuleMatrix matrix(rows, static_cast<int32_t>(lines.front().size()));
    for (size_t l = 0; l < lines.size(); ++l) {
        for (size_t c = 0; c < lines[l].size(); ++c) {
            const int value = 'P' - lines[l][c];
            EXPECT_TRUE(value >= 0 && value <= 15) << "letter " << lines[l][c];
            for (int bit = 0; bit < 4; ++bit) {
                const int32_t row = static_cast<int32_t>(4 * l) + bit;
                if (row < rows && c < static_cast<size_t>(matrix.columns)) matrix.Set(row, static_cast<int32_t>(c), (value >> (3 - bit)) & 1);
            }
        }
    }
    return matrix;
}

std::string StoryText(const UIDRef& frame)
{
    return GetFrameStoryText(frame);
}

TEST_F(SymbolFrameTest, RecordIsStoredOnceAndReadsBack)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b);
    EXPECT_FALSE(HasSymbolParams(frame));
    EXPECT_EQ(ReadSymbolParams(frame, nullptr, nullptr), 1);

    // Another plug-in-of-the-family key in the same block stays, and moves in front when the record is rewritten.
    Ptr other = MemNewPtr(3);
    std::memcpy(other, "xyz", 3);
    ASSERT_EQ(SetSymbolFrameTagDataEntry(1, frame, 0x41424344, other, 3), 1);

    SymbolParamsRecord record = TestSymbolParams(kSymbologyPDF417, "Rue de l'\xC3\x89glise 4");
    record.pdfColumns = 7;
    record.alignment = 2;
    record.lineEndMode = 3;
    ASSERT_EQ(WriteSymbolParams(frame, record), 0);
    record.pdfRows = 11;
    ASSERT_EQ(WriteSymbolParams(frame, record), 0);
    EXPECT_TRUE(HasSymbolParams(frame));
    InterfacePtr<IPageItemAdornmentList> adornments(frame, IID_IPAGEITEMADORNMENTLIST);
    ASSERT_TRUE(adornments);
    EXPECT_EQ(adornments->GetAdornments(), std::vector<ClassID>{kTNDRSymbolAdornmentBoss}) << "added once";

    Ptr stored = nullptr;
    int32_t length = 0;
    ASSERT_TRUE(GetSymbolFrameTagDataEntry(1, frame, kSymbolFrameDataKey, &stored, &length));
    ASSERT_EQ(length, 10332);
    EXPECT_EQ(std::string(stored, 4), std::string("\0\0\0\4", 4));
    MemDisposePtr(stored);

    SymbolParamsRecord read;
    int32_t version = 0;
    ASSERT_EQ(ReadSymbolParams(frame, &read, &version), 0);
    EXPECT_EQ(version, 4);
    EXPECT_EQ(EncodeStoredSymbolParams(read), EncodeStoredSymbolParams(record));

    // The block: the other entry first, then one 'AQMk' entry.
    InterfacePtr<IFrameTagData> data(frame, IID_ITNDRFRAMETAGDATA);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetString1().GetUTF8String(), "Tindrel");
    const std::vector<uint8_t> block(data->GetData(), data->GetData() + data->GetDataLength());
    // Header of 8 bytes, then {length, key, data} entries.
    ASSERT_GE(block.size(), 8u + 8 + 3 + 8 + 10332);
    EXPECT_EQ(std::string(block.begin() + 12, block.begin() + 16), "ABCD");
    EXPECT_EQ(std::string(block.begin() + 8 + 8 + 3 + 4, block.begin() + 8 + 8 + 3 + 8), "AQMk");
    EXPECT_EQ(block.size(), 8u + 8 + 3 + 8 + 10332);

    // Removal leaves the text and the other entry.
    const std::string text = StoryText(frame);
    RemoveSymbol(frame);
    EXPECT_FALSE(HasSymbolParams(frame));
    EXPECT_FALSE(adornments->HasAdornment(kTNDRSymbolAdornmentBoss));
    EXPECT_TRUE(GetSymbolFrameTagDataEntry(1, frame, 0x41424344, nullptr, nullptr));
    EXPECT_EQ(StoryText(frame), text);
}

TEST_F(SymbolFrameTest, RecordSurvivesSaveAndReopen)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b);
    SymbolParamsRecord record = TestSymbolParams(kSymbologyDataMatrix, "Holt, 12 Mill Lane");
    record.dmSize = 9;
    record.sizeMode = kSizeExplicit;
    record.pointSize = 12 * kFixedOne;
    ASSERT_EQ(WriteSymbolParams(frame, record), 0);
    // The document's own store keeps its entries too.
    Ptr documentEntry = MemNewPtr(4);
    std::memcpy(documentEntry, "doc!", 4);
    ASSERT_EQ(SetSymbolFrameTagDataEntry(0, b.Document(), 0x41514D6C, documentEntry, 4), 1);
    const std::string path = PathOf("symbols.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);

    const UIDRef reopened = Open(path);
    const UIDRef again(reopened.GetDataBase(), frame.GetUID());
    SymbolParamsRecord read;
    ASSERT_EQ(ReadSymbolParams(again, &read, nullptr), 0);
    EXPECT_EQ(EncodeStoredSymbolParams(read), EncodeStoredSymbolParams(record));
    Ptr documentCopy = nullptr;
    int32_t length = 0;
    ASSERT_TRUE(GetSymbolFrameTagDataEntry(0, reopened, 0x41514D6C, &documentCopy, &length));
    EXPECT_EQ(std::string(documentCopy, static_cast<size_t>(length)), "doc!");
    MemDisposePtr(documentCopy);
}

TEST_F(SymbolFrameTest, EncodedSymbolIsPlacedAsSymbolFontTextOfItsModules)
{
    if (!SymbolFontShipped()) GTEST_SKIP() << "the symbol font was not built";
    struct Case {
        int32_t symbology;
        const char* data;
    };
    const Case cases[] = {{kSymbologyQRCode, "https://example.org/?id=4711"}, {kSymbologyDataMatrix, "Holt 12 Mill Lane"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        DocumentBuilder b;
        const UIDRef frame = TextFrame(b);
        SymbolParamsRecord record = TestSymbolParams(c.symbology);
        record.sizeMode = kSizeScaleToFrame;
        ASSERT_EQ(EncodeAndPlace2DSymbol(c.data, &record, frame, true, true, false, nullptr), 0);

        SymbolParamsRecord expected = record;
        const SymbolBuild build = BuildSymbol(c.data, expected);
        ASSERT_FALSE(build.failed);
        const std::string placed = StoryText(frame);
        EXPECT_EQ(placed, SymbolTextForFrame(build.text));
        EXPECT_EQ(ModulesOfLetters(placed, build.matrix.rows), build.matrix);

        // In the symbol font, leading equal to the size, sized to the 100 x 100 pt frame by the tighter side.
        const UIDRef story = GetFrameStory(frame);
        const AttributeList attributes = TextUtils::EffectiveAttributes(story, 0);
        EXPECT_EQ(TextAttributes::Value(attributes, kTextAttrFontFamily).value_or(PMString()).GetUTF8String(), kSymbolFontFamily);
        double size = 0;
        ASSERT_EQ(GetTextPointSize(story, 0, &size), 0);
        EXPECT_DOUBLE_EQ(size, SymbolSizeToFit(100, 100, placed, c.symbology));
        EXPECT_EQ(TextAttributes::Value(attributes, kTextAttrLeading), TextAttributes::Value(attributes, kTextAttrPointSize));
        EXPECT_EQ(TextAttributes::Value(attributes, kTextAttrAlignment).value_or(PMString()).GetUTF8String(), "1");
        // The composer sets it in the font itself, not in a fallback.
        EXPECT_TRUE(TextComposer::GetMissingFonts(b.DB()).empty());

        // The data was stored with the frame.
        PMString data;
        const UIDRef* frameArgument = &frame;
        EXPECT_EQ(Send(MatrixSymbolSelector::kReadSymbolDataText, ReadSymbolDataTextRequest{frameArgument, &data}), 0);
        EXPECT_EQ(data.GetUTF8String(), c.data);
    }
}

// Size mode 0 grows the symbol from 8 pt a point at a time and settles one step below the first size at which
// it oversets or breaks a line by itself.
TEST_F(SymbolFrameTest, FitPointSizeSettlesBelowTheFirstSizeThatDoesNotFit)
{
    if (!SymbolFontShipped()) GTEST_SKIP() << "the symbol font was not built";
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, "x", 120, 90);
    SymbolParamsRecord record = TestSymbolParams(kSymbologyQRCode);
    record.sizeMode = kSizeFitPointSize;
    ASSERT_EQ(EncodeAndPlace2DSymbol("fit me", &record, frame, true, false, false, nullptr), 0);
    const UIDRef story = GetFrameStory(frame);
    const int32_t length = static_cast<int32_t>(GetFrameStoryText(frame).size());
    double size = 0;
    ASSERT_EQ(GetTextPointSize(story, 0, &size), 0);
    EXPECT_GT(size, 8);
    EXPECT_EQ(size, std::floor(size));
    bool overset = true;
    bool wrapped = true;
    ASSERT_EQ(CheckOverset(story, &overset), 0);
    ASSERT_EQ(CheckSymbolTextWrapped(story, &wrapped), 0);
    EXPECT_FALSE(overset);
    EXPECT_FALSE(wrapped);
    ASSERT_EQ(SetTextPointSize(story, 0, length, size + 1), 0);
    ASSERT_EQ(CheckOverset(story, &overset), 0);
    ASSERT_EQ(CheckSymbolTextWrapped(story, &wrapped), 0);
    EXPECT_TRUE(overset || wrapped);

    // Text too large for the frame at any size above 1 pt: the fit fails.
    ASSERT_EQ(SetTextPointSize(story, 0, length, 3), 0);
    const UIDRef tiny = TextFrame(b, "x", 2, 2);
    ASSERT_EQ(EncodeAndPlace2DSymbol("fit me", &record, tiny, true, false, false, nullptr), 0);
    EXPECT_EQ(FitPointSizeToFrame(GetFrameStory(tiny), 0, length), 1);
}

// Data of which no symbol can be made: the error text stands in the frame in the default font, and the
// caller hears of the failure; with a stop flag the user is asked whether to go on.
TEST_F(SymbolFrameTest, DataWithoutSymbolPlacesTheErrorText)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b);
    SymbolParamsRecord record = TestSymbolParams(kSymbologyDataMatrix, "x");
    record.sizeMode = kSizeFixed8pt;
    ASSERT_EQ(WriteSymbolParams(frame, record), 0);
    const std::string data;
    EXPECT_EQ(EncodeTextIntoSymbolFrame(frame, data, true, false, false, nullptr), 1);
    EXPECT_EQ(GetFrameStoryText(frame), " ***No ASCII Data***");
    EXPECT_EQ(TextAttributes::Value(TextUtils::EffectiveAttributes(GetFrameStory(frame), 0), kTextAttrFontFamily),
              PMString(ComposerFonts::kDefaultFamily));

    // Asked, the user stops the run: the flag is set and nothing changes.
    TextCmdUtils::ReplaceText(GetFrameStory(frame), 0, GetFrameStoryText(frame).size(), PMString("kept"));
    int16_t stop = 0;
    UI().ExpectAlert("No symbol can be made", 2);
    EXPECT_EQ(EncodeTextIntoSymbolFrame(frame, data, true, false, true, &stop), 1);
    UI().ExpectAllAnswered();
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(GetFrameStoryText(frame), "kept");
}

TEST_F(SymbolFrameTest, SizingRules)
{
    // A QR Code text of 21 characters per line and 6 lines in 100 x 100 pt: 19.04 by width, 16.66 by height.
    std::string qr;
    for (int line = 0; line < 6; ++line) qr += (line ? "\n" : "") + std::string(21, 'A');
    EXPECT_DOUBLE_EQ(SymbolSizeToFit(100, 100, qr, kSymbologyQRCode), 16.66);
    EXPECT_DOUBLE_EQ(SymbolSizeToFit(100, 200, qr, kSymbologyQRCode), 19.04);
    // PDF417: a character is 0.112 of the size wide.
    EXPECT_DOUBLE_EQ(SymbolSizeToFit(100, 200, std::string(50, '7'), kSymbologyPDF417), 17.85);

    // Size to match: QR 21 per line at 16 pt replaced by 25 per line; PDF417 10 per line at 20 pt by QR 21.
    EXPECT_NEAR(SymbolSizeToMatch(std::string(25, 'A') + "\nA", kSymbologyQRCode, 21, 16, kSymbologyQRCode), 13.44, 1e-9);
    EXPECT_NEAR(SymbolSizeToMatch(std::string(21, 'A'), kSymbologyQRCode, 10, 20, kSymbologyPDF417), 4.2666667, 1e-6);
    EXPECT_NEAR(SymbolSizeToMatch(std::string(20, '0'), kSymbologyPDF417, 21, 16, kSymbologyQRCode), 37.5, 1e-9);
}

TEST_F(SymbolFrameTest, PositionCodes)
{
    using VJ = IMultiColumnTextFrame::VerticalJustification;
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b);
    const UIDRef story = GetFrameStory(frame);
    InterfacePtr<IMultiColumnTextFrame> options(b.DB(), TextUtils::ColumnHolderOf(b.DB(), frame.GetUID()),
                                                IID_IMULTICOLUMNTEXTFRAME);
    ASSERT_TRUE(options);
    struct Case {
        uint32_t code;
        const char* alignment;
        VJ justification;
    };
    // Row by row from the top left: the row is the frame's vertical justification, the column the alignment;
    // any other code centres both.
    const Case cases[] = {{0, "0", VJ::kTop},    {4, "1", VJ::kCenter}, {5, "2", VJ::kCenter}, {7, "1", VJ::kBottom},
                          {12, "1", VJ::kCenter}, {2, "2", VJ::kTop},    {6, "0", VJ::kBottom}, {3, "0", VJ::kCenter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(SetParagraphAlignment(story, 0, 3, c.code), 0);
        ASSERT_EQ(SetVerticalJustification(frame, c.code), 0);
        EXPECT_EQ(TextAttributes::Value(TextUtils::EffectiveAttributes(story, 0), kTextAttrAlignment).value_or(PMString()).GetUTF8String(),
                  c.alignment);
        EXPECT_EQ(options->GetVerticalJustification(), c.justification);
        // 9 leaves both as they are.
        ASSERT_EQ(SetParagraphAlignment(story, 0, 3, 9), 0);
        ASSERT_EQ(SetVerticalJustification(frame, 9), 0);
        EXPECT_EQ(TextAttributes::Value(TextUtils::EffectiveAttributes(story, 0), kTextAttrAlignment).value_or(PMString()).GetUTF8String(),
                  c.alignment);
        EXPECT_EQ(options->GetVerticalJustification(), c.justification);
    }
    // A frame that holds no text is left alone.
    const UIDRef graphic = b.Frame(b.Page(0), {200, 200, 300, 300});
    EXPECT_EQ(SetVerticalJustification(graphic, 4), 1);
}

// Placing a symbol takes the frame's text out of the document's paragraph style and clears the spacing that
// would pull its columns of modules apart, and puts the symbol where its position code says, in the frame too.
TEST_F(SymbolFrameTest, PlacingTakesTheRootStyleResetsSpacingAndPositionsTheSymbol)
{
    using VJ = IMultiColumnTextFrame::VerticalJustification;
    struct Case {
        const char* why;
        bool encode;
        uint32_t alignment;
        VJ justification;  // expected after placing; the frame starts centred
    };
    const Case cases[] = {
        {"a symbol at the bottom right", true, 8, VJ::kBottom},
        {"a symbol at the top left", true, 0, VJ::kTop},
        {"position 9 leaves the frame as it was", true, 9, VJ::kCenter},
        {"text placed unencoded, as the merge does, only loses the style", false, 8, VJ::kCenter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef frame = TextFrame(b, "styled text", 150, 150);
        const UIDRef story = GetFrameStory(frame);
        UIDRef body;
        ASSERT_EQ(TextCmdUtils::NewStyle(b.Document(), ITextStyle::Kind::kParagraph, PMString("Body"), kInvalidUID,
                                         {{kTextAttrSpaceBefore, PMString("30")}, {kTextAttrAlignment, PMString("2")}}, &body),
                  kSuccess);
        ASSERT_EQ(TextCmdUtils::ApplyParagraphStyle(story, 0, 11, body.GetUID()), kSuccess);
        ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, 11, {{kTextAttrTracking, PMString("80")},
                                                                        {kTextAttrKerning, PMString("-40")}}),
                  kSuccess);
        ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, 11, {{kTextAttrGridAlignment, PMString("1")}}), kSuccess);
        ASSERT_EQ(SetVerticalJustification(frame, 4), 0);
        ASSERT_EQ(GetParagraphStyleName(story, 0).GetUTF8String(), "Body");

        SymbolParamsRecord record = TestSymbolParams(kSymbologyQRCode);
        record.sizeMode = kSizeFixed8pt;
        record.alignment = c.alignment;
        ASSERT_EQ(EncodeAndPlace2DSymbol("ABC123", &record, frame, c.encode, false, false, nullptr), 0);

        EXPECT_EQ(GetParagraphStyleName(story, 0), TextUtils::RootStyleName(ITextStyle::Kind::kParagraph));
        const AttributeList attributes = TextUtils::EffectiveAttributes(story, 0);
        EXPECT_FALSE(TextAttributes::Value(attributes, kTextAttrSpaceBefore).has_value()) << "the style's spacing is gone";
        InterfacePtr<IMultiColumnTextFrame> options(b.DB(), TextUtils::ColumnHolderOf(b.DB(), frame.GetUID()),
                                                    IID_IMULTICOLUMNTEXTFRAME);
        EXPECT_EQ(options->GetVerticalJustification(), c.justification);
        const auto value = [&](ClassID attribute) {
            return TextAttributes::Value(attributes, attribute).value_or(PMString("none")).GetUTF8String();
        };
        if (c.encode) {
            EXPECT_EQ(value(kTextAttrTracking), "0");
            EXPECT_EQ(value(kTextAttrKerning), "0");
            // The grid alignment is a paragraph attribute: it is set on the paragraph strand.
            InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
            const std::vector<TextRun> paragraphs = model->GetParagraphRuns();
            ASSERT_FALSE(paragraphs.empty());
            EXPECT_EQ(TextAttributes::Value(paragraphs.front().attributes, kTextAttrGridAlignment).value_or(PMString()).GetUTF8String(), "0");
        } else {
            EXPECT_EQ(value(kTextAttrTracking), "80") << "unencoded text keeps its spacing";
        }
        // The composer places the lines by the frame's justification: a symbol at the bottom ends there.
        const std::vector<ComposedLine> lines = TextComposer::GetLines(frame);
        ASSERT_FALSE(lines.empty());
        const double bottom = lines.back().baseline + lines.back().descent;
        switch (c.justification) {
        case VJ::kBottom: EXPECT_NEAR(bottom, 150, 1e-6); break;
        case VJ::kTop: EXPECT_NEAR(lines.front().top, 0, 1e-6); break;
        case VJ::kCenter: EXPECT_NEAR(lines.front().top, 150 - bottom, 1e-6); break;
        case VJ::kJustify: break;
        }
    }
}

TEST_F(SymbolFrameTest, StoryTextRanges)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, "abcdef");
    EXPECT_EQ(GetFrameStoryText(frame, 0, 0), "abcdef");
    EXPECT_EQ(GetFrameStoryText(frame, 2, 3), "cde");
    EXPECT_EQ(GetFrameStoryText(frame, 2, 100), "cdef");
    EXPECT_EQ(GetFrameStoryText(frame, 40, 2), "ab");
    const UIDRef graphic = b.Frame(b.Page(0), {200, 200, 300, 300});
    EXPECT_FALSE(GetFrameStory(graphic).IsValid());
    EXPECT_EQ(GetFrameStoryText(graphic), "");
}

TEST_F(SymbolFrameTest, ExportRequestOfSymbolFrame)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b);
    const UIDRef* frameArgument = &frame;
    uint8_t exportFlag = 0;
    uint8_t storeFlag = 0;
    uint8_t isSymbol = 7;
    uint8_t matchMode = 7;
    IDFile eps;
    int32_t version = -5;

    // Not a symbol frame: 0, slot 5 cleared, the file and version untouched.
    EXPECT_EQ(Send(MatrixSymbolSelector::kExportSymbolFrameEPS,
                   ExportSymbolFrameEPSRequest{frameArgument, &exportFlag, &storeFlag, nullptr, nullptr, &isSymbol,
                                               &eps, &version, &matchMode}),
              0);
    EXPECT_EQ(isSymbol, 0);
    EXPECT_EQ(matchMode, 0);
    EXPECT_EQ(version, -5);

    ASSERT_EQ(WriteSymbolParams(frame, TestSymbolParams(kSymbologyQRCode, "old data")), 0);
    // Both flags clear: only the answers; the record stays.
    EXPECT_EQ(Send(MatrixSymbolSelector::kExportSymbolFrameEPS,
                   ExportSymbolFrameEPSRequest{frameArgument, &exportFlag, &storeFlag, nullptr, nullptr, &isSymbol,
                                               &eps, &version, &matchMode}),
              0);
    EXPECT_EQ(isSymbol, 1);
    EXPECT_EQ(matchMode, 1);  // the default size mode matches the previous symbol
    EXPECT_EQ(version, 4);
    EXPECT_TRUE(eps.GetPath().empty());
    PMString data;
    ASSERT_EQ(Send(MatrixSymbolSelector::kReadSymbolDataText, ReadSymbolDataTextRequest{frameArgument, &data}), 0);
    EXPECT_EQ(data.GetUTF8String(), "old data");

    // Store with a text of 5,000 bytes: 4,095 are kept.
    const std::string longText(5000, 'x');
    uint32_t length = 5000;
    storeFlag = 1;
    EXPECT_EQ(Send(MatrixSymbolSelector::kExportSymbolFrameEPS,
                   ExportSymbolFrameEPSRequest{frameArgument, &exportFlag, &storeFlag, longText.data(), &length,
                                               &isSymbol, &eps, &version, &matchMode}),
              0);
    ASSERT_EQ(Send(MatrixSymbolSelector::kReadSymbolDataText, ReadSymbolDataTextRequest{frameArgument, &data}), 0);
    EXPECT_EQ(data.GetUTF8String(), std::string(4095, 'x'));

    // Export with new data: an EPS file in the temporary folder, the record stored with the data.
    const std::string text = "Holt";
    length = 4;
    exportFlag = 1;
    EXPECT_EQ(Send(MatrixSymbolSelector::kExportSymbolFrameEPS,
                   ExportSymbolFrameEPSRequest{frameArgument, &exportFlag, &storeFlag, text.data(), &length, &isSymbol,
                                               &eps, &version, &matchMode}),
              0);
    ASSERT_FALSE(eps.GetPath().empty());
    EXPECT_TRUE(eps.Exists());
    EXPECT_EQ(ReadWholeFile(eps.GetPath()).rfind("%!PS-Adobe", 0), 0u);
    ASSERT_EQ(Send(MatrixSymbolSelector::kReadSymbolDataText, ReadSymbolDataTextRequest{frameArgument, &data}), 0);
    EXPECT_EQ(data.GetUTF8String(), "Holt");

    // Data that makes no symbol is answered as done all the same: the file is written (it draws the error text,
    // as the frame would show it) and handed back, and the data is stored.
    SymbolParamsRecord version1 = TestSymbolParams(kSymbologyQRCode, "old data");
    version1.qrVersion = 1;
    ASSERT_EQ(WriteSymbolParams(frame, version1), 0);
    struct NoSymbol {
        const char* why;
        std::string data;
        const char* drawn;
    };
    const NoSymbol noSymbols[] = {
        {"no data at all", "", "No ASCII Data"},
        // A version 1 QR Code at level Q holds 16 alphanumeric characters (ISO/IEC 18004, table 7).
        {"more than the forced version holds", std::string(17, '7'), "Bad QR Code"},
    };
    for (const NoSymbol& c : noSymbols) {
        SCOPED_TRACE(c.why);
        eps = IDFile();
        length = static_cast<uint32_t>(c.data.size());
        EXPECT_EQ(Send(MatrixSymbolSelector::kExportSymbolFrameEPS,
                       ExportSymbolFrameEPSRequest{frameArgument, &exportFlag, &storeFlag, c.data.data(), &length,
                                                   &isSymbol, &eps, &version, &matchMode}),
                  0);
        ASSERT_FALSE(eps.GetPath().empty());
        EXPECT_NE(ReadWholeFile(eps.GetPath()).find(c.drawn), std::string::npos);
        ASSERT_EQ(Send(MatrixSymbolSelector::kReadSymbolDataText, ReadSymbolDataTextRequest{frameArgument, &data}), 0);
        EXPECT_EQ(data.GetUTF8String(), c.data);
    }
}

TEST_F(SymbolFrameTest, FrameSelectorsOverTheBus)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, "before");
    const UIDRef* frameArgument = &frame;

    // 1338 without a record: -1, the string untouched.
    PMString data("unchanged");
    EXPECT_EQ(Send(MatrixSymbolSelector::kReadSymbolDataText, ReadSymbolDataTextRequest{frameArgument, &data}), -1);
    EXPECT_EQ(data.GetUTF8String(), "unchanged");
    EXPECT_EQ(Send(MatrixSymbolSelector::kReadSymbolDataText, ReadSymbolDataTextRequest{frameArgument}), -1);

    // 1334 without a length: -1 and nothing placed; on a frame without a record: 1.
    const std::string text = "Rue de l'\xC3\x89glise";
    const int32_t length = static_cast<int32_t>(text.size());
    EXPECT_EQ(Send(MatrixSymbolSelector::kEncodeTextIntoSymbolFrame,
                   EncodeTextIntoSymbolFrameRequest{frameArgument, text.data()}),
              -1);
    EXPECT_EQ(Send(MatrixSymbolSelector::kEncodeTextIntoSymbolFrame,
                   EncodeTextIntoSymbolFrameRequest{frameArgument, text.data(), &length}),
              1);
    EXPECT_EQ(StoryText(frame), "before");

    // As the main plug-in sends it (no encoding, no store, errors reported): the UTF-8 text as it stands, in
    // the default font.
    ASSERT_EQ(WriteSymbolParams(frame, TestSymbolParams(kSymbologyQRCode, "x")), 0);
    const uint8_t off = 0;
    const uint8_t on = 1;
    // The default size mode matches the previous symbol, which a text without line ends cannot give: a warning.
    UI().ExpectAlert("cannot be matched", 1);
    EXPECT_EQ(Send(MatrixSymbolSelector::kEncodeTextIntoSymbolFrame,
                   EncodeTextIntoSymbolFrameRequest{frameArgument, text.data(), &length, &off, &off, &on, nullptr}),
              0);
    UI().ExpectAllAnswered();
    EXPECT_EQ(StoryText(frame), text);
    const UIDRef story = GetFrameStory(frame);
    EXPECT_EQ(TextAttributes::Value(TextUtils::EffectiveAttributes(story, 0), kTextAttrFontFamily).value_or(PMString()).GetUTF8String(),
              ComposerFonts::kDefaultFamily);
    ASSERT_EQ(Send(MatrixSymbolSelector::kReadSymbolDataText, ReadSymbolDataTextRequest{frameArgument, &data}), 0);
    EXPECT_EQ(data.GetUTF8String(), "x");  // nothing stored

    // The encode and store flags apart, each in its own variable: only the store flag keeps the new data, only
    // the encode flag turns the text into the symbol's modules.
    struct FlagCase {
        const char* what;
        uint8_t encode;
        uint8_t store;
        bool textAsGiven;
        std::string stored;
    };
    const FlagCase kFlagCases[] = {
        {"stored, not encoded", 0, 1, true, text},
        {"encoded, not stored", 1, 0, false, "x"},
    };
    for (const FlagCase& c : kFlagCases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(WriteSymbolParams(frame, TestSymbolParams(kSymbologyQRCode, "x")), 0);
        UI().ExpectAlert("cannot be matched", 1);
        EXPECT_EQ(Send(MatrixSymbolSelector::kEncodeTextIntoSymbolFrame,
                       EncodeTextIntoSymbolFrameRequest{.frame = frameArgument,
                                                        .text = text.data(),
                                                        .length = &length,
                                                        .encode = &c.encode,
                                                        .store = &c.store,
                                                        .reportErrors = &on}),
                  0);
        UI().ExpectAllAnswered();
        EXPECT_EQ(StoryText(frame) == text, c.textAsGiven);
        ASSERT_EQ(Send(MatrixSymbolSelector::kReadSymbolDataText, ReadSymbolDataTextRequest{frameArgument, &data}), 0);
        EXPECT_EQ(data.GetUTF8String(), c.stored);
    }

    // 1335: plain text at 12 pt; an empty text answers 1.
    PMString plain("Plain words");
    EXPECT_EQ(Send(MatrixSymbolSelector::kPlacePlainTextInFrame, PlacePlainTextInFrameRequest{frameArgument, &plain}),
              0);
    EXPECT_EQ(StoryText(frame), "Plain words");
    double size = 0;
    ASSERT_EQ(GetTextPointSize(story, 0, &size), 0);
    EXPECT_DOUBLE_EQ(size, 12);
    PMString empty;
    EXPECT_EQ(Send(MatrixSymbolSelector::kPlacePlainTextInFrame, PlacePlainTextInFrameRequest{frameArgument, &empty}),
              1);

    // 1333 removes the record, the text stays.
    EXPECT_EQ(Send(MatrixSymbolSelector::kRemoveSymbol, SymbolFrameRequest{frameArgument}), 0);
    EXPECT_FALSE(HasSymbolParams(frame));
    EXPECT_EQ(StoryText(frame), "Plain words");

    constexpr int32_t kSelectorOutsideTheTable = 1339;  // the one after the symbol plug-in's last
    EXPECT_EQ(Send(kSelectorOutsideTheTable), -1018);
}

TEST_F(SymbolFrameTest, FontCheckAnswers)
{
    if (!SymbolFontShipped()) GTEST_SKIP() << "the symbol font was not built";
    int16_t fontState = 1;
    int16_t copyState = 1;
    EXPECT_EQ(Send(MatrixSymbolSelector::kCheckSymbolFont, CheckSymbolFontRequest{nullptr, &fontState, &copyState}), 0);
    EXPECT_EQ(fontState, 0);
    EXPECT_EQ(copyState, -6085);

    DocumentBuilder b;
    const std::string path = PathOf("fonts.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    InterfacePtr<IPMUnknown> document(b.Document(), IID_IDOCUMENT);
    const std::filesystem::path folder = TempFolder() / "Document Fonts";
    std::filesystem::create_directories(folder);
    for (const auto& [bytes, want] : {std::pair{9999, -6086}, std::pair{10000, 0}}) {
        WriteWholeFile(folder / "QVRTindrel-Regular.otf", std::string(static_cast<size_t>(bytes), 'f'));
        EXPECT_EQ(
            Send(MatrixSymbolSelector::kCheckSymbolFont, CheckSymbolFontRequest{document.get(), &fontState, &copyState}),
            0);
        EXPECT_EQ(copyState, want) << bytes;
        EXPECT_EQ(fontState, 0);
    }
}

}  // namespace

}  // namespace SymbolFrameTestFile
