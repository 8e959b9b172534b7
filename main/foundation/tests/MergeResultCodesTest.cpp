/*
 * Checks how merge result codes turn into texts and back, how crop options map to the host's
 * numbers, how record ranges are added to a list, and how the time stamp and the preflight range
 * are written out. The functions under test are free functions. Where one takes no argument for
 * its input, the test first writes it into the shared merge preferences, the engine globals or the
 * fixture's clock. The larger tests run over tables that hold the input beside the expected
 * outcome.
 */
#include "main/foundation/MergeResultCodes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/base/StringTables.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace MergeResultCodesTestFile {

namespace {

using MergeResultCodesTest = LumenfieldHostTest;

TEST_F(MergeResultCodesTest, CodesTextsAndStepNames)
{
    struct Case {
        MergeResult code;
        // The two flags vary independently: the three reports have a popup text but no step name,
        // kTest has only a step name, and 0x20008 has neither.
        bool hasPopup;
        bool hasStep;
    };
    const Case kCases[] = {
        {MergeResult::kBuildDocument, true, true},      {MergeResult::kMergeCurrentDocument, true, true},
        {MergeResult::kPreview, true, true},            {MergeResult::kProofLinks, true, true},
        {MergeResult::kLinkReport, true, false},        {MergeResult::kShortestLineTest, true, true},
        {MergeResult::kLongestLineTest, true, true},    {MergeResult::kPreflightReport, true, false},
        {MergeResult::kTest, false, true},              {MergeResult::kOversetTextReport, true, false},
        {MergeResultFromNumber(0x20008), false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(MergeResultNumber(c.code));
        // Starting from a non-empty string shows that a code without a popup text clears the
        // output rather than leaving it alone.
        PMString popup("left over");
        MergeResultsCodeToPopupText(c.code, popup);
        EXPECT_EQ(popup.IsEmpty(), !c.hasPopup);
        if (c.hasPopup) {
            PMString translated = popup;
            translated.Translate();
            EXPECT_FALSE(translated.IsEmpty());
            // The popup text leads back to its code.
            EXPECT_EQ(PopupTextToMergeResultsCode(translated), c.code);
        }
        PMString step("left over");
        GetMergeResultsStepName(c.code, step);
        EXPECT_EQ(step.IsEmpty(), !c.hasStep);
        // A code without a step name must leave the string empty and also not translatable.
        EXPECT_EQ(step.IsTranslatable(), c.hasStep);
    }
    // The step name of the test merge is no popup text; nor is a text that only differs in case.
    PMString testStep;
    GetMergeResultsStepName(MergeResult::kTest, testStep);
    testStep.Translate();
    EXPECT_EQ(PopupTextToMergeResultsCode(testStep), MergeResult::kUnknown);
    PMString preview = TranslateKey("0x1B9D00kORVSVeldspinnerMergeResultsPreviewPopupItemKey");
    preview.ToUpper();
    EXPECT_EQ(PopupTextToMergeResultsCode(preview), MergeResult::kUnknown);
}

TEST_F(MergeResultCodesTest, CropOptionsMapToTheHostsNumbers)
{
    // Indexed by the stored option: 2 becomes 7, 3 to 7 each become one less (3 gives 2, 7 gives
    // 6), and 0, 1, 8 and 9 give 0, as does a negative option.
    const int32_t kExpected[] = {0, 0, 7, 2, 3, 4, 5, 6, 0, 0};
    for (int32_t code = 0; code < 10; ++code) {
        GetMergePrefs().pdfCropOption.Set(code);
        EXPECT_EQ(MapCropOptionToHost(), kExpected[code]) << code;
    }
    GetMergePrefs().pdfCropOption.Set(-3);
    EXPECT_EQ(MapCropOptionToHost(), 0);
}

TEST_F(MergeResultCodesTest, RecordNumberRangesAppendOnlyAfterTheLastEntry)
{
    struct Case {
        int32_t from;
        int32_t to;
        int16_t result;
        std::vector<int32_t> after;
    };
    // The list ends in 3, so a range must start above 3. Starting at 3 returns 6 and starting at 2
    // returns 4, both with the list unchanged. A reversed range such as 7 to 6 adds nothing yet
    // returns 0, and 9 to 9 adds one entry, so gaps are allowed.
    const Case kCases[] = {
        {3, 5, 6, {1, 2, 3}},
        {2, 5, 4, {1, 2, 3}},
        {4, 5, 0, {1, 2, 3, 4, 5}},
        {7, 6, 0, {1, 2, 3}},
        {9, 9, 0, {1, 2, 3, 9}},
    };
    for (const Case& c : kCases) {
        std::vector<int32_t> numbers{1, 2, 3};
        EXPECT_EQ(AppendRecordNumberRange(&numbers, c.from, c.to), c.result) << c.from << "-" << c.to;
        EXPECT_EQ(numbers, c.after) << c.from << "-" << c.to;
    }
    std::vector<int32_t> empty;
    // An empty list has no last entry to compare with, so 5 to 7 goes in whole.
    EXPECT_EQ(AppendRecordNumberRange(&empty, 5, 7), 0);
    EXPECT_EQ(empty, (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(AppendRecordNumberRange(nullptr, 1, 2), 0);
    const size_t capacity = empty.capacity();
    // Clearing drops the entries but keeps the allocated storage.
    ClearIntVector(&empty);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.capacity(), capacity);
    ClearIntVector(nullptr);
}

TEST_F(MergeResultCodesTest, MillisecondTimeStampOfTheClock)
{
    Clock().SetUnixMilliseconds(1234567890123);
    char buffer[21] = {};
    // The result counts the digits without the terminating zero.
    EXPECT_EQ(FormatMillisecondTimeStamp(buffer), 13);
    EXPECT_STREQ(buffer, "1234567890123");
}

TEST_F(MergeResultCodesTest, PreflightRangeAsTextOrAsNumbers)
{
    GetEngineGlobals().preflightFirstRecord = 3;
    GetEngineGlobals().preflightLastRecord = 17;
    PMString text;
    GetPreflightRecordRangeText(text);
    EXPECT_EQ(text.GetUTF8String(), "3-17");
    MergePrefsRecord& prefs = GetMergePrefs();
    prefs.preflightRangeAsText = 1;
    const char* range = "1-5, 9";
    // The stored range is length-prefixed: byte 0 gets 6 and the characters start at byte 1,
    // without a terminator. With the flag set, the 3 and 17 in the engine globals no longer count.
    prefs.preflightRangeText[0] = static_cast<uint8_t>(std::strlen(range));
    std::memcpy(prefs.preflightRangeText + 1, range, std::strlen(range));
    GetPreflightRecordRangeText(text);
    EXPECT_EQ(text.GetUTF8String(), "1-5, 9");
}

}  // namespace

}  // namespace MergeResultCodesTestFile
