// Control boxes: the kind a box's item data gives.
#include "main/document/ControlBoxes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"

namespace ControlBoxesTestFile {

namespace {

class ControlBoxesTest : public MainDocumentTest {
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

TEST_F(ControlBoxesTest, TheKindIsReadFromTheItemData)
{
    const UIDRef copies = Box(kCopiesControlBox);
    const UIDRef plain = fBuilder->Frame(fBuilder->Page(0), {10, 100, 200, 140});
    int32_t kind = -1;
    EXPECT_EQ(GetNumberingFrameKind(copies, &kind), 1);
    EXPECT_EQ(kind, kCopiesControlBox);
    kind = -1;
    EXPECT_EQ(GetNumberingFrameKind(plain, &kind), 0);
    EXPECT_EQ(kind, -1) << "no box: the kind is not written";
}

}  // namespace

}  // namespace ControlBoxesTestFile
