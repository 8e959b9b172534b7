// Pasting the clipboard into a frame: the scrap's page item (copied from another document, which may be gone
// by then) becomes the frame's content at its top-left corner, with its swatch found by name, in one undo step
// named "Paste Into"; undo takes it out and redo puts it back. Scraps that the frame cannot take paste nothing.
#include <gtest/gtest.h>

#include <functional>

#include "main/document/tests/MainDocumentFixture.h"

#include "host/doc/Clipboard.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISwatch.h"
#include "host/om/InterfacePtr.h"
#include "main/document/FrameStoryOps.h"

namespace PasteClipboardTestFile {

namespace {

class PasteClipboardTest : public MainDocumentTest {
protected:
    static std::vector<UID> Children(const UIDRef& item)
    {
        InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
        return hierarchy ? hierarchy->GetChildren() : std::vector<UID>{};
    }
    static PMString FillName(const UIDRef& item)
    {
        InterfacePtr<IGraphicAttributes> attributes(item, IID_IGRAPHICATTRIBUTES);
        InterfacePtr<ISwatch> swatch(UIDRef(item.GetDataBase(), attributes ? attributes->GetFillSwatch() : kInvalidUID), IID_ISWATCH);
        return swatch ? swatch->GetName() : PMString("-");
    }
};

TEST_F(PasteClipboardTest, TheScrapItemBecomesTheFrameContentInOneUndoStep)
{
    InterfacePtr<IClipboardController> clipboard(ClipboardUtils::QueryClipboard());
    ASSERT_TRUE(clipboard);
    {
        DocumentBuilder source;
        const UIDRef rectangle = source.Frame(source.Page(0), PMRect{300, 300, 340, 320}, IGraphicFrameData::FrameType::kPath);
        const UIDRef teal = source.AddSwatch("Teal", 80, 0, 30, 0);
        InterfacePtr<IGraphicAttributes> attributes(rectangle, IID_IGRAPHICATTRIBUTES);
        ASSERT_TRUE(attributes);
        attributes->SetFillSwatch(teal.GetUID());
        ASSERT_EQ(clipboard->CopyItems(UIDList(rectangle)), kSuccess);
        // The document the item came from goes before the paste.
        ASSERT_EQ(Files()->Close(source.Document()), kSuccess);
    }
    EXPECT_EQ(clipboard->GetFlavor(), ScrapFlavor::kPageItemFlavor);

    DocumentBuilder b;
    EXPECT_EQ(b.Swatch("Teal").GetUID(), kInvalidUID);
    const UIDRef frame = b.Frame(b.Page(0), PMRect{36, 36, 136, 136});
    ASSERT_EQ(PasteClipboardIntoItem(frame), kSuccess);

    const std::vector<UID> children = Children(frame);
    ASSERT_EQ(children.size(), 1u);
    const UIDRef content(b.DB(), children[0]);
    EXPECT_EQ(FillName(content).GetUTF8String(), "Teal");  // made in this document by its name
    EXPECT_NE(b.Swatch("Teal").GetUID(), kInvalidUID);
    InterfacePtr<IGeometry> contentGeometry(content, IID_IGEOMETRY);
    InterfacePtr<IGeometry> frameGeometry(frame, IID_IGEOMETRY);
    const PMRect bounds = contentGeometry->GetInnerToParentMatrix().TransformBounds(contentGeometry->GetInnerBounds());
    EXPECT_DOUBLE_EQ(bounds.left, frameGeometry->GetInnerBounds().left);
    EXPECT_DOUBLE_EQ(bounds.top, frameGeometry->GetInnerBounds().top);
    EXPECT_DOUBLE_EQ(bounds.Width(), 40);
    EXPECT_DOUBLE_EQ(bounds.Height(), 20);

    ASSERT_FALSE(Processor()->GetUndoNames().empty());
    EXPECT_EQ(Processor()->GetUndoNames().back().GetUTF8String(), "Paste Into");
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_TRUE(Children(frame).empty());
    EXPECT_FALSE(b.DB()->IsValidUID(content.GetUID()));
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_EQ(Children(frame), children);

    // The scrap stays for the next paste: a second frame gets its own copy.
    const UIDRef second = b.Frame(b.Page(0), PMRect{200, 36, 300, 136});
    ASSERT_EQ(PasteClipboardIntoItem(second), kSuccess);
    ASSERT_EQ(Children(second).size(), 1u);
    EXPECT_NE(Children(second)[0], children[0]);
}

TEST_F(PasteClipboardTest, ScrapsTheFrameCannotTakePasteNothing)
{
    InterfacePtr<IClipboardController> clipboard(ClipboardUtils::QueryClipboard());
    ASSERT_TRUE(clipboard);
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), PMRect{36, 36, 136, 136});
    const UIDRef textFrame = b.Frame(b.Page(0), PMRect{200, 36, 300, 136}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef one = b.Frame(b.Page(0), PMRect{0, 300, 20, 320}, IGraphicFrameData::FrameType::kPath);
    const UIDRef two = b.Frame(b.Page(0), PMRect{40, 300, 60, 320}, IGraphicFrameData::FrameType::kPath);

    struct Case {
        const char* why;
        std::function<void()> fill;  // what the clipboard holds
        UIDRef target;
        ErrorCode want;
    };
    const Case cases[] = {
        {"an empty clipboard", [&] { clipboard->Clear(); }, frame, 1},
        {"a text", [&] { clipboard->CopyText(PMString("words")); }, frame, kSuccess},
        {"two items", [&] { ASSERT_EQ(clipboard->CopyItems(UIDList(b.DB(), {one.GetUID(), two.GetUID()})), kSuccess); }, frame,
         kSuccess},
        {"a text frame as target", [&] { ASSERT_EQ(clipboard->CopyItems(UIDList(one)), kSuccess); }, textFrame, kSuccess},
        {"no target", [&] { ASSERT_EQ(clipboard->CopyItems(UIDList(one)), kSuccess); }, UIDRef(), kSuccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.fill();
        const size_t steps = Processor()->GetUndoNames().size();
        EXPECT_EQ(PasteClipboardIntoItem(c.target), c.want);
        EXPECT_TRUE(Children(frame).empty());
        EXPECT_EQ(Processor()->GetUndoNames().size(), steps);
    }
    // What is not a page item never enters the scrap, and the scrap keeps what it held.
    ASSERT_EQ(clipboard->CopyItems(UIDList(one)), kSuccess);
    EXPECT_EQ(clipboard->CopyItems(UIDList(b.Page(0))), kInvalidCommandDataError);
    EXPECT_EQ(clipboard->CopyItems(UIDList(b.DB())), kInvalidCommandDataError);
    EXPECT_EQ(clipboard->GetScrapRoot().Length(), 1);
    EXPECT_TRUE(clipboard->IsScrapReady());
}

}  // namespace

}  // namespace PasteClipboardTestFile
