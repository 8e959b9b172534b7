// The font sample frame: its own layer, a new last spread and a 144-point frame at the spread's origin on that
// layer; a document that has the layer already gets nothing.
#include "main/jobs/FontSampleFrame.h"

#include <gtest/gtest.h>

#include <string>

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

// The new spread has as many pages as the document's last spread.
TEST_F(FontSampleFrameTest, TheNewSpreadHasThePagesOfTheLastSpread)
{
    struct Case {
        int32_t pageCount, pagesPerSpread;
        int32_t expectedPages;  // the pages of the setup's last spread
    };
    const Case kCases[] = {{1, 1, 1}, {4, 2, 2}, {5, 3, 2}, {3, 3, 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.pageCount) + " pages, " + std::to_string(c.pagesPerSpread) + " a spread");
        DocumentSetup setup;
        setup.pageCount = c.pageCount;
        setup.pagesPerSpread = c.pagesPerSpread;
        DocumentBuilder b(setup);
        UIDRef spread, frame;
        ASSERT_EQ(CreateFontSampleFrame(b.Document(), &spread, &frame), 0);
        InterfacePtr<ISpread> made(spread, IID_ISPREAD);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetNumPages(), c.expectedPages);
        EXPECT_TRUE(frame.IsValid());
    }
    // The append alone also answers the last spread after it, which is the new one.
    DocumentBuilder b;
    UIDRef spread, last;
    ASSERT_EQ(AppendSpreadAtEnd(b.Document(), &spread, &last), 0);
    EXPECT_EQ(last, spread);
    EXPECT_EQ(AppendSpreadAtEnd(b.Document(), nullptr, &last), 1) << "no spread out";
    EXPECT_EQ(AppendSpreadAtEnd(UIDRef(), &spread, nullptr), 1) << "no document";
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
