// The font sample frame: its own layer, a new last spread and a 144-point frame at the spread's origin on that
// layer; a document that has the layer already gets nothing.
#include "main/jobs/FontSampleFrame.h"

#include <gtest/gtest.h>

#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/document/tests/DocumentOpsTestSupport.h"
#include "main/jobs/FontBox.h"
#include "main/jobs/MergeLayers.h"

namespace FontSampleFrameTestFile {

namespace {

class FontSampleFrameTest : public DocumentOpsTest {
protected:
    static int32_t Spreads(const UIDRef& document)
    {
        InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
        return spreads->Count();
    }
};

TEST_F(FontSampleFrameTest, TheFrameStandsOnItsLayerOnANewLastSpread)
{
    DocumentBuilder b;
    const UIDRef document = b.Document();
    const int32_t before = Spreads(document);
    UIDRef spread, frame;
    ASSERT_EQ(CreateFontSampleFrame(document, &spread, &frame), 0);
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    ASSERT_EQ(spreads->Count(), before + 1);
    EXPECT_EQ(spreads->GetNthUID(before), spread.GetUID());
    ASSERT_TRUE(frame.IsValid());
    const PMRect bounds = TransformUtils::GetSpreadBounds(frame);
    EXPECT_DOUBLE_EQ(bounds.left, 0);
    EXPECT_DOUBLE_EQ(bounds.top, 0);
    EXPECT_DOUBLE_EQ(bounds.Width(), kFontBoxSize);
    EXPECT_DOUBLE_EQ(bounds.Height(), kFontBoxSize);
    // Its parent is the new spread's layer of "VS_Font_Layer".
    const UIDRef layer = b.Layer(kFontBoxLayerName);
    ASSERT_TRUE(layer.IsValid());
    InterfacePtr<ISpread> spreadData(spread, IID_ISPREAD);
    InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
    EXPECT_EQ(hierarchy->GetParentUID(), spreadData->GetSpreadLayerFor(layer.GetUID()));
}

TEST_F(FontSampleFrameTest, WithoutTheFrameOutOnlyTheSpreadIsMade)
{
    DocumentBuilder b;
    const int32_t before = Spreads(b.Document());
    UIDRef spread;
    ASSERT_EQ(CreateFontSampleFrame(b.Document(), &spread, nullptr), 0);
    EXPECT_TRUE(spread.IsValid());
    EXPECT_EQ(Spreads(b.Document()), before + 1);
}

TEST_F(FontSampleFrameTest, ADocumentWithTheLayerGetsNoSpreadAndNoFrame)
{
    DocumentBuilder b;
    b.AddLayer(kFontBoxLayerName);
    const int32_t before = Spreads(b.Document());
    UIDRef spread, frame;
    EXPECT_EQ(CreateFontSampleFrame(b.Document(), &spread, &frame), 1);
    EXPECT_EQ(Spreads(b.Document()), before);
    EXPECT_FALSE(spread.IsValid());
    EXPECT_FALSE(frame.IsValid());
    // The font box built on it answers the same and makes nothing either.
    UIDRef page, textFrame;
    EXPECT_EQ(CreateFontBox(b.Document(), page, textFrame), 1);
    EXPECT_EQ(Spreads(b.Document()), before);
}

TEST_F(FontSampleFrameTest, NoDocumentMakesNothing)
{
    UIDRef spread, frame;
    EXPECT_EQ(CreateFontSampleFrame(UIDRef(), &spread, &frame), 1);
    EXPECT_FALSE(spread.IsValid());
}

}  // namespace

}  // namespace FontSampleFrameTestFile
