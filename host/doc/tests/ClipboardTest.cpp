// The clipboard: copied page items live in the scrap's own database, so the document they came from may change
// or close; the paste command copies them into a target of any document, finding their swatches there by name
// (made once when missing), moved by the offsets; undo and redo give back exactly the document before and after.
#include "host/doc/Clipboard.h"

#include <gtest/gtest.h>

#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ISwatch.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"

namespace ClipboardTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// The helpers work through interfaces and swatch names because a swatch has one UID in the scrap
// and another in each document. A name can be compared across databases, a UID cannot.
class ClipboardTest : public DocumentFixture {
protected:
    // ASSERT_TRUE returns from the function it stands in, so here it leaves Fill and not the
    // calling test. It also needs a void function, so a helper that answers a value cannot use it.
    static void Fill(const UIDRef& item, const UIDRef& swatch)
    {
        InterfacePtr<IGraphicAttributes> attributes(item, IID_IGRAPHICATTRIBUTES);
        ASSERT_TRUE(attributes);
        attributes->SetFillSwatch(swatch.GetUID());
    }
    static std::string FillName(IDataBase* db, UID item)
    {
        // The item and its swatch are looked up in the same database, since a UID means nothing
        // outside its own. When the item has no attributes, kInvalidUID makes an invalid
        // reference, the swatch pointer stays null and the answer is "-" instead of a crash.
        InterfacePtr<IGraphicAttributes> attributes(db, item, IID_IGRAPHICATTRIBUTES);
        InterfacePtr<ISwatch> swatch(UIDRef(db, attributes ? attributes->GetFillSwatch() : kInvalidUID), IID_ISWATCH);
        return swatch ? swatch->GetName().GetUTF8String() : "-";
    }
    static int32_t SwatchesNamed(const DocumentBuilder& b, const char* name)
    {
        InterfacePtr<ISwatchList> swatches(b.Document(), IID_ISWATCHLIST);
        // Counts through the whole list and does not stop at the first match, so a paste that made
        // a second swatch of the same name shows up as 2.
        int32_t count = 0;
        for (int32_t i = 0; i < swatches->Count(); ++i) {
            InterfacePtr<ISwatch> swatch(UIDRef(b.DB(), swatches->GetNthUID(i)), IID_ISWATCH);
            if (swatch && swatch->GetName() == PMString(name)) ++count;
        }
        return count;
    }
    static ErrorCode Paste(const UIDList& root, const UIDRef& target, const PMPoint& pasteOffset, UIDList* made = nullptr)
    {
        InterfacePtr<ICommand> paste(CmdUtils::CreateCommand(kPasteCmdBoss));
        InterfacePtr<IPasteCmdData> data(paste, IID_IPASTECMDDATA);
        // Answers kFailure when the command or its data could not be made. The refusal cases below
        // expect kInvalidCommandDataError, so they cannot pass by way of this line.
        if (!paste || !data) return kFailure;
        data->scrapRoot = root;
        data->target = target;
        data->pasteOffset = pasteOffset;
        // The item list goes in holding the target. After a successful paste the same list holds
        // the new top-level items, which is what is handed back through made.
        paste->SetItemList(UIDList(target));
        const ErrorCode result = CmdUtils::ProcessCommand(paste);
        // Copies the list out before the command pointer goes out of scope. It is copied whatever
        // the result was, so a caller must check the error code before using it.
        if (made) *made = *paste->GetItemList();
        return result;
    }
};

TEST_F(ClipboardTest, PastedItemsKeepTheirTreeAndFindTheirSwatchesByName)
{
    InterfacePtr<IClipboardController> clipboard(ClipboardUtils::QueryClipboard());
    ASSERT_TRUE(clipboard);
    EXPECT_FALSE(clipboard->CanPaste());
    EXPECT_EQ(clipboard->PrepareForPaste(), kFailure);
    {
        // The source lives in its own scope and is closed before the paste, so whatever is pasted
        // below can come from the scrap's database alone.
        DocumentBuilder source;
        const UIDRef sky = source.AddSwatch("Sky", 60, 10, 0, 0);
        const UIDRef rose = source.AddSwatch("Rose", 0, 60, 20, 0);
        const UIDRef first = source.Frame(source.Page(0), PMRect{10, 10, 30, 30}, FrameType::kPath);
        const UIDRef second = source.Frame(source.Page(0), PMRect{40, 10, 60, 30}, FrameType::kPath);
        Fill(first, sky);
        Fill(second, rose);
        const UIDRef group = source.Group({first, second});
        ASSERT_EQ(clipboard->CopyItems(UIDList(group)), kSuccess);
        ASSERT_EQ(Files()->Close(source.Document()), kSuccess);
    }
    ASSERT_TRUE(clipboard->CanPaste());
    ASSERT_EQ(clipboard->PrepareForPaste(), kSuccess);
    ASSERT_TRUE(clipboard->IsScrapReady());
    // One root is expected because one group was copied. Its two frames hang below it in the
    // hierarchy and are not listed beside it.
    const UIDList root = clipboard->GetScrapRoot();
    ASSERT_EQ(root.Length(), 1);

    DocumentBuilder b;
    // The target already has Sky but not Rose, so one paste covers both ways of finding a swatch:
    // matched by name and made new.
    b.AddSwatch("Sky", 60, 10, 0, 0);
    const UIDRef frame = b.Frame(b.Page(0), PMRect{100, 100, 200, 200});
    const std::string before = Dump(b.Document());
    UIDList made;
    ASSERT_EQ(Paste(root, frame, PMPoint{5, 7}, &made), kSuccess);
    const std::string after = Dump(b.Document());
    ASSERT_EQ(made.Length(), 1);
    const UID group = made[0];
    InterfacePtr<IHierarchy> frameHierarchy(frame, IID_IHIERARCHY);
    // Comparing the whole child list, not just looking for the group, also shows that the two
    // inner frames were not attached to the target a second time.
    EXPECT_EQ(frameHierarchy->GetChildren(), std::vector<UID>{group});
    InterfacePtr<IHierarchy> groupHierarchy(UIDRef(b.DB(), group), IID_IHIERARCHY);
    ASSERT_EQ(groupHierarchy->GetChildCount(), 2);
    EXPECT_EQ(FillName(b.DB(), groupHierarchy->GetChildUID(0)), "Sky");
    EXPECT_EQ(FillName(b.DB(), groupHierarchy->GetChildUID(1)), "Rose");
    EXPECT_EQ(SwatchesNamed(b, "Sky"), 1);   // the document's own
    EXPECT_EQ(SwatchesNamed(b, "Rose"), 1);  // made for the paste
    // The paste offset moves the copy, in the target's coordinates, from where the original lay on its spread.
    InterfacePtr<IGeometry> copied(UIDRef(b.DB(), group), IID_IGEOMETRY);
    // The original is read from the scrap, since the document it was drawn in is closed by now.
    InterfacePtr<IGeometry> original(UIDRef(root.GetDataBase(), root[0]), IID_IGEOMETRY);
    // The translation is applied after the original matrix, so it works in the parent's
    // coordinates. A point which the original matrix takes to (10, 10) lands at (15, 17).
    EXPECT_EQ(copied->GetInnerToParentMatrix(), original->GetInnerToParentMatrix().Then(PMMatrix::Translation(5, 7)));

    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Dump(b.Document()), before);
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_EQ(Dump(b.Document()), after);

    // A second paste into the same document reuses the swatch the first one made.
    ASSERT_EQ(Paste(root, frame, PMPoint{}), kSuccess);
    EXPECT_EQ(SwatchesNamed(b, "Rose"), 1);
}

// In each case the command has to find the bad input before it changes anything: the dump, the
// number of undo steps and the error code are checked together.
TEST_F(ClipboardTest, APasteThatCannotBeMadeChangesNothing)
{
    InterfacePtr<IClipboardController> clipboard(ClipboardUtils::QueryClipboard());
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), PMRect{100, 100, 200, 200});
    const UIDRef item = b.Frame(b.Page(0), PMRect{0, 0, 20, 20}, FrameType::kPath);
    ASSERT_EQ(clipboard->CopyItems(UIDList(item)), kSuccess);
    const UIDList root = clipboard->GetScrapRoot();
    DocumentBuilder other;

    struct Case {
        const char* why;
        UIDList root;
        UIDRef target;
    };
    // Each row spoils one input and keeps the others usable. The first root has a database but no
    // UIDs, the empty target has neither, and the last root names a page, which exists in its
    // database but is no page item.
    const Case cases[] = {
        {"nothing to paste", UIDList(root.GetDataBase()), frame},
        {"a target without children", root, b.Swatch("Black")},
        {"no target", root, UIDRef()},
        {"the scrap into itself", root, UIDRef(root.GetDataBase(), root[0])},
        {"what is no page item", UIDList(other.Page(0)), frame},
    };
    const std::string before = Dump(b.Document());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The steps are counted before the paste because an empty step left in the history would
        // not show in the document's dump.
        const size_t steps = Processor()->GetUndoNames().size();
        EXPECT_EQ(Paste(c.root, c.target, PMPoint{}), kInvalidCommandDataError);
        EXPECT_EQ(Processor()->GetUndoNames().size(), steps);
        EXPECT_EQ(Dump(b.Document()), before);
    }

    // A text scrap has no items; clearing empties the clipboard.
    clipboard->CopyText(PMString("words"));
    EXPECT_EQ(clipboard->GetFlavor(), ScrapFlavor::kTextFlavor);
    EXPECT_EQ(clipboard->GetScrapText().GetUTF8String(), "words");
    // Copying text replaces the items copied earlier, so the root list is empty although CopyItems
    // succeeded at the start of the test.
    EXPECT_TRUE(clipboard->GetScrapRoot().IsEmpty());
    clipboard->Clear();
    EXPECT_FALSE(clipboard->CanPaste());
    EXPECT_FALSE(clipboard->IsScrapReady());
}

}  // namespace

}  // namespace ClipboardTestFile
