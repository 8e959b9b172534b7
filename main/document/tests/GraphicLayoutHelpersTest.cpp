// The graphic helper's commands (tints in one command of their own, run first; colours, stroke type and weight
// in one more), swatches by name, and the layout helper's window and save.
#include "common/pageitems/GraphicLayoutHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace GraphicLayoutHelpersTestFile {

namespace {

// Exercises the two helpers on documents from the builder: attribute changes on a page item,
// swatch lookup by name, and opening a window for a document or saving it. The graphic helper
// gathers changes through its Add calls and makes them only in ApplyAttributes, so the tests
// compare the item's attributes and the undo list before and after. Undoing a single command then
// shows the order in which the commands ran. The layout tests look at the front document, the
// window state and the file on disk.
class GraphicLayoutHelpersTest : public MainDocumentTest {
protected:
    // A snapshot of plain values, so a reading taken before a change can still be compared after
    // it.
    struct Attributes {
        UID fill, stroke;
        double fillTint, strokeTint, weight;
        ClassID strokeType;
    };
    static Attributes Read(const UIDRef& item)
    {
        // The braces below fill the fields in their declared order: both swatches, both tints,
        // weight, then stroke type. A field moved in the struct has to move here too.
        InterfacePtr<IGraphicAttributes> g(item, IID_IGRAPHICATTRIBUTES);
        return {g->GetFillSwatch(), g->GetStrokeSwatch(), g->GetFillTint(), g->GetStrokeTint(), g->GetStrokeWeight(),
                g->GetStrokeType()};
    }
    // The difference between two counts is the number of undoable commands that the steps in
    // between added.
    size_t UndoCount() const { return Processor()->GetUndoNames().size(); }
};

TEST_F(GraphicLayoutHelpersTest, TintsAreOneCommandRunBeforeTheOtherAttributes)
{
    struct Case {
        const char* why;
        std::function<void(ZOTGraphicHelper&, UID sky)> queue;
        // The undo steps ApplyAttributes may add: 0 with nothing queued, 1 for tints or colours
        // alone, 2 when both kinds are queued.
        size_t commands;
        // After undoing the last command: whether the tints are still set (the tint command ran first).
        std::optional<bool> tintsOutliveLastUndo;
    };
    const Case cases[] = {
        {"nothing queued", [](ZOTGraphicHelper&, UID) {}, 0, std::nullopt},
        {"colours only",
         [](ZOTGraphicHelper& h, UID sky) {
             h.AddFillRendering(sky);
             h.AddStrokeRendering(sky);
         },
         1, std::nullopt},
        {"both tints only",
         [](ZOTGraphicHelper& h, UID) {
             h.AddFillTint(40);
             h.AddStrokeTint(70);
         },
         1, false},
        {"everything",
         [](ZOTGraphicHelper& h, UID sky) {
             // The tints are queued first and last with the rest between them, so the two commands
             // cannot simply follow the order of the Add calls.
             h.AddStrokeTint(70);
             h.AddFillRendering(sky);
             h.AddStrokeRendering(sky);
             h.AddStrokeType(kDashedPathStrokerBoss);
             h.AddStrokeWeight(2.5);
             h.AddFillTint(40);
         },
         2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UID sky = b.AddSwatch("Sky", 60, 10, 0, 0).GetUID();
        const UIDRef frame = b.Frame(b.Page(0), {0, 0, 50, 50});
        const Attributes before = Read(frame);
        // Counted after the swatch and the frame are made, so that the builder's own steps stay
        // out of the difference.
        const size_t undoBefore = UndoCount();
        {
            ZOTGraphicHelper helper(frame);
            c.queue(helper, sky);
            EXPECT_EQ(helper.ApplyAttributes(), kSuccess);
            EXPECT_EQ(UndoCount() - undoBefore, c.commands);
            // What was applied is gone from the helper.
            EXPECT_EQ(helper.ApplyAttributes(), kSuccess);
            EXPECT_EQ(UndoCount() - undoBefore, c.commands);
        }
        const Attributes after = Read(frame);
        // No command was added, so there is nothing of the helper's to undo and the pass ends
        // here.
        if (c.commands == 0) {
            EXPECT_EQ(after.fill, before.fill);
            EXPECT_EQ(after.fillTint, before.fillTint);
            continue;
        }
        // A value is present just for the cases that queue tints, and these use 40 and 70.
        if (c.tintsOutliveLastUndo.has_value()) {
            EXPECT_EQ(after.fillTint, 40);
            EXPECT_EQ(after.strokeTint, 70);
        }
        if (c.commands == 2) {
            EXPECT_EQ(after.fill, sky);
            EXPECT_EQ(after.stroke, sky);
            EXPECT_EQ(after.strokeType, kDashedPathStrokerBoss);
            EXPECT_EQ(after.weight, 2.5);
        }
        // Takes back only the last command. With tints alone that is the tint command, so they go.
        // With everything queued it is the command with the colours, so 40 and 70 stay while both
        // swatches return to what they were.
        ASSERT_EQ(Processor()->Undo(), kSuccess);
        const Attributes undone = Read(frame);
        if (c.tintsOutliveLastUndo.has_value()) {
            EXPECT_EQ(undone.fillTint == 40 && undone.strokeTint == 70, *c.tintsOutliveLastUndo);
        }
        EXPECT_EQ(undone.fill, before.fill);
        EXPECT_EQ(undone.stroke, before.stroke);
    }
}

TEST_F(GraphicLayoutHelpersTest, TintsLeftPendingAreDroppedWithTheHelper)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 50, 50});
    const double tint = Read(frame).fillTint;
    const size_t undoBefore = UndoCount();
    {
        ZOTGraphicHelper helper(frame);
        // Picks a tint the frame does not have: 25, or 30 if it is already at 25. Otherwise an
        // applied tint could not be told from a dropped one.
        helper.AddFillTint(tint == 25 ? 30 : 25);
    }
    EXPECT_EQ(UndoCount(), undoBefore);
    EXPECT_EQ(Read(frame).fillTint, tint);
}

TEST_F(GraphicLayoutHelpersTest, SwatchesByName)
{
    DocumentBuilder b;
    const UIDRef sky = b.AddSwatch("Sky", 60, 10, 0, 0);
    ZOTGraphicHelper helper(b.Frame(b.Page(0), {0, 0, 10, 10}));
    struct Case {
        const char* name;
        UID expected;
    };
    const Case cases[] = {{"Sky", sky.GetUID()}, {"Black", b.Swatch("Black").GetUID()}, {"Sea", kInvalidUID}, {"", kInvalidUID}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a recognisable number, so that kInvalidUID afterwards shows that the lookup
        // wrote its result and did not leave the variable alone.
        UID found = 12345;
        helper.GetNamedSwatch(found, PMString(c.name), b.DB());
        EXPECT_EQ(found, c.expected);
    }
    UID found = 12345;
    // Sky exists in the document, so the invalid result comes from the null database alone.
    helper.GetNamedSwatch(found, PMString("Sky"), nullptr);
    EXPECT_EQ(found, kInvalidUID);
}

TEST_F(GraphicLayoutHelpersTest, ADocumentOpenedWithoutAWindowGetsOneAndComesToTheFront)
{
    // Stays open throughout, so that there is a front document for the quiet one to displace.
    DocumentBuilder front;
    const std::string path = PathOf("quiet.indd");
    {
        // Saved and closed again just to get a file that can be opened without a window.
        DocumentBuilder saved;
        ASSERT_EQ(Files()->SaveAs(saved.Document(), IDFile(path)), kSuccess);
        ASSERT_EQ(Files()->Close(saved.Document()), kSuccess);
    }
    const UIDRef quiet = Open(path, false);
    InterfacePtr<IDocument> quietData(quiet, IID_IDOCUMENT);
    InterfacePtr<IDocument> frontData(front.Document(), IID_IDOCUMENT);
    ASSERT_FALSE(quietData->HasWindow());
    ASSERT_EQ(LayoutUtils::GetFrontDocument(), frontData.get());

    ZOTLayoutHelper helper;
    EXPECT_EQ(helper.OpenLayoutWindow(quiet), 0);
    EXPECT_TRUE(quietData->HasWindow());
    EXPECT_EQ(LayoutUtils::GetFrontDocument(), quietData.get());
    // A document with its window is brought to the front.
    EXPECT_EQ(helper.OpenLayoutWindow(front.Document()), 0);
    EXPECT_EQ(LayoutUtils::GetFrontDocument(), frontData.get());
    // A closed document has no window to open.
    quietData = InterfacePtr<IDocument>();
    // The interface pointer was let go above, so the test no longer holds the document when it
    // closes. The UIDRef remains and is handed to the helper next.
    ASSERT_EQ(Files()->Close(quiet), kSuccess);
    EXPECT_EQ(helper.OpenLayoutWindow(quiet), 1);
}

TEST_F(GraphicLayoutHelpersTest, SavingAsksTheFileHandlerFirst)
{
    ZOTLayoutHelper helper;
    DocumentBuilder b;
    // Starts as the opposite of the expected answer, here and before the later calls, so the
    // checks show that the helper set it.
    bool couldSave = true;
    // Never saved: the handler cannot save it.
    EXPECT_EQ(helper.SaveDocument(b.Document(), 0, couldSave), 1);
    EXPECT_FALSE(couldSave);

    const std::string path = PathOf("saved.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    const std::string first = ReadText(path);
    // Gives the document an unsaved change whose name can be searched for in the file afterwards.
    b.AddLayer("Later");
    ASSERT_TRUE(b.DB()->IsModified());
    couldSave = false;
    EXPECT_EQ(helper.SaveDocument(b.Document(), 0, couldSave), kSuccess);
    EXPECT_TRUE(couldSave);
    EXPECT_FALSE(b.DB()->IsModified());
    EXPECT_NE(ReadText(path), first);
    EXPECT_NE(ReadText(path).find("Later"), std::string::npos);

    // A save that fails answers the handler's error, with the document known to be savable.
    std::filesystem::remove(path);
    // A directory now sits where the file was, so the document still counts as savable but writing
    // to the path fails.
    std::filesystem::create_directory(path);
    couldSave = false;
    const ErrorCode failed = helper.SaveDocument(b.Document(), 0, couldSave);
    EXPECT_TRUE(couldSave);
    EXPECT_NE(failed, kSuccess);
    // 1 is the answer for a document that cannot be saved, as at the top of this test; a failed
    // write has to be told apart from it.
    EXPECT_NE(failed, 1);
}

}  // namespace

}  // namespace GraphicLayoutHelpersTestFile
