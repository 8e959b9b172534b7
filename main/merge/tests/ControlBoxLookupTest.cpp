// The control boxes a run looks for before it starts: the file-name and copies boxes of a document, refused when
// one kind is there twice, questioned when the first box lies on the pasteboard, and not looked for at all while
// consecutive numbering is off.
#include "main/merge/ControlBoxLookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "main/document/ControlBoxes.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"

namespace ControlBoxLookupTestFile {

namespace {

class ControlBoxLookupTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        if (HasFatalFailure()) return;
        ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
        fBuilder = std::make_unique<DocumentBuilder>();
    }
    // A frame at the top of page 0 (or left of it, on the pasteboard), made a control box of the kind.
    UIDRef Box(int32_t kind, bool onPasteboard = false, double top = 10)
    {
        const PMRect bounds = onPasteboard ? PMRect{-400, top, -300, top + 40} : PMRect{10, top, 200, top + 40};
        const UIDRef frame = fBuilder->Frame(fBuilder->Page(0), bounds, IGraphicFrameData::FrameType::kTextFrame);
        Ptr data = MemNewPtr(sizeof kind);
        std::memcpy(data, &kind, sizeof kind);
        EXPECT_EQ(WriteItemFrameTagDataEntry(frame, kControlBoxKey, data, sizeof kind, ProductMode::kMerge), 1);
        return frame;
    }
    std::unique_ptr<DocumentBuilder> fBuilder;
};

TEST_F(ControlBoxLookupTest, TheFileNameAndCopiesBoxesAreFoundOnThePages)
{
    const UIDRef fileName = Box(kFileNameControlBox);
    const UIDRef copies = Box(kCopiesControlBox, false, 60);
    Box(3, false, 110);  // a PostScript box, which may be there more than once
    Box(3, false, 160);
    int16_t cancelled = 7;
    UIDRef foundName;
    UIDRef foundCopies;
    EXPECT_EQ(FindNumberingFrames(GetMergePrefs(), fBuilder->Document(), &cancelled, &foundName, &foundCopies), 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(foundName, fileName);
    EXPECT_EQ(foundCopies, copies);
}

TEST_F(ControlBoxLookupTest, NothingIsLookedForWithoutBoxesOrWithConsecutiveNumberingOff)
{
    int16_t cancelled = 7;
    UIDRef found;
    EXPECT_EQ(FindNumberingFrames(GetMergePrefs(), fBuilder->Document(), &cancelled, nullptr, &found), 0);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(found.IsValid());

    Box(kCopiesControlBox);
    Box(kCopiesControlBox, false, 60);
    GetMergePrefs().outputRun.consecutiveNumbering = 0;
    EXPECT_EQ(FindNumberingFrames(GetMergePrefs(), fBuilder->Document(), &cancelled, nullptr, &found), 0);
    EXPECT_EQ(cancelled, 0) << "two copies boxes go unnoticed while numbering is off";
    EXPECT_FALSE(found.IsValid());

    // The switch is the one of the preferences handed in: on there, the two boxes are found (and refused).
    auto handed = std::make_unique<MergePrefsRecord>(GetMergePrefs());
    handed->outputRun.consecutiveNumbering = 1;
    UI().ExpectAlert("more than one", 1);
    (void)FindNumberingFrames(*handed, fBuilder->Document(), &cancelled, nullptr, &found);
    EXPECT_EQ(cancelled, 1) << "two copies boxes end the run while the handed preferences number";
}

TEST_F(ControlBoxLookupTest, TwoBoxesOfAUniqueKindCancelTheRun)
{
    struct Case {
        const char* why;
        std::vector<int32_t> kinds;
    };
    const Case kCases[] = {
        {"two copies boxes", {kCopiesControlBox, kFileNameControlBox, kCopiesControlBox}},
        {"two file-name boxes", {kFileNameControlBox, kFileNameControlBox}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fBuilder = std::make_unique<DocumentBuilder>();
        double top = 10;
        for (int32_t kind : c.kinds) Box(kind, false, top += 50);
        int16_t cancelled = 0;
        UIDRef copies;
        UI().ExpectAlert("more than one", 1);
        EXPECT_EQ(FindNumberingFrames(GetMergePrefs(), fBuilder->Document(), &cancelled, nullptr, &copies), 0);
        EXPECT_EQ(cancelled, 1);
        EXPECT_FALSE(copies.IsValid()) << "nothing is handed out";
    }
}

TEST_F(ControlBoxLookupTest, ABoxOnThePasteboardIsQuestioned)
{
    struct Case {
        const char* why;
        int button;
        int16_t cancelled;
    };
    const Case kCases[] = {
        {"the user goes on", 1, 0},
        {"the user stops", 2, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fBuilder = std::make_unique<DocumentBuilder>();
        const UIDRef fileName = Box(kFileNameControlBox, true);
        int16_t cancelled = 7;
        UIDRef found;
        UI().ExpectAlert("pasteboard", c.button);
        EXPECT_EQ(FindNumberingFrames(GetMergePrefs(), fBuilder->Document(), &cancelled, &found, nullptr), 0);
        EXPECT_EQ(cancelled, c.cancelled);
        EXPECT_EQ(found, fileName) << "the box is handed out before the question";
    }
}

}  // namespace

}  // namespace ControlBoxLookupTestFile
