// The layout commands: each one changes the document as its name says, undo puts back exactly the document as
// it was before (compared through the text dump), redo exactly as it was after; refused commands change
// nothing and leave no undo step; a failing command sequence rolls back every command of it, and an aborted
// inner sequence only what was done inside it.
#include "host/doc/LayoutCmdUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "DocTestPlugIn.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILockPosition.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutEdits.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"

namespace LayoutCommandTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;
namespace L = LayoutCmdUtils;

// Two spreads of one page each: page 1 holds frames A (graphic), B (path) and C (text, two columns), page 2 a
// group G of D and E; the master holds a frame M; a second layer "Top" and a swatch "Sky".
struct Sample {
    // Declared first, so the builder is built from the setup before the references below are
    // filled in from it.
    DocumentBuilder b;
    UIDRef a, bPath, c, d, e, g, m;
    // What is made here, and in which order, is a fixed part of the tests: texts in kCases name
    // objects by number ("spline 26" for A, "spline 28" for C, "group 35" for a new group). An
    // object added or moved in this constructor can shift those numbers and break cases that have
    // nothing to do with it.
    explicit Sample(const DocumentSetup& setup) : b(setup)
    {
        b.AddLayer("Top");
        b.AddSwatch("Sky", 60, 10, 0, 0);
        b.Layer("Layer 1");
        m = b.Frame(b.MasterPage(0, 0), {36, 36, 576, 72});
        a = b.Frame(b.Page(0), {72, 72, 172, 172}, FrameType::kGraphicFrame, "Layer 1");
        bPath = b.Frame(b.Page(0), {200, 72, 300, 80}, FrameType::kPath, "Layer 1");
        // The last argument asks for two columns. The resize case relies on it: a width of 212
        // less one gutter of 12, halved, gives columns of 100.
        c = b.Frame(b.Page(0), {72, 300, 540, 700}, FrameType::kTextFrame, "Layer 1", 2);
        d = b.Frame(b.Page(1), {10, 10, 20, 20}, FrameType::kGraphicFrame, "Layer 1");
        e = b.Frame(b.Page(1), {30, 10, 40, 20}, FrameType::kGraphicFrame, "Layer 1");
        // D and E share page 2 and one layer. GroupItems refuses items of two parents, as the
        // refusal of A with D shows, so a group needs members placed together like these.
        g = b.Group({d, e});
    }
    IDataBase* DB() const { return b.DB(); }
    // Keeps the order given and takes only the UID of each reference, so the items must belong to
    // this sample's own database. No items give an empty list that is still tied to that database.
    UIDList List(std::initializer_list<UIDRef> items) const
    {
        UIDList list(DB());
        for (const UIDRef& item : items) list.Append(item.GetUID());
        return list;
    }
};

// The tests use Page(1) and Spread(1), so there must be at least two pages. Cases also count on
// exactly two: one spread duplicated has to give "pages 3 spreads 3".
DocumentSetup TwoPages()
{
    DocumentSetup setup;
    setup.pageCount = 2;
    return setup;
}

class LayoutCommandTest : public DocumentFixture {
protected:
    // The note case in kCases calls doctest::SetNote and expects its data in the dump, so the host
    // has to start with that plug-in linked.
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(doctest::PlugIn()); }
    // The database's index of objects by class names, for every class, exactly the objects a walk finds.
    static void ExpectClassIndexAgrees(IDataBase* db)
    {
        // Groups the walk by class and keeps the order of GetUIDs inside each group. The vectors
        // are compared whole, so the index must return the same objects in that same order,
        // without duplicates.
        std::map<uint32_t, std::vector<UID>> walked;
        for (const UID uid : db->GetUIDs()) walked[db->GetClass(uid).Get()].push_back(uid);
        for (const auto& [classID, uids] : walked) EXPECT_EQ(db->GetUIDsOfClass(ClassID(classID)), uids) << classID;
        // A class ID that none of the objects is expected to have must give an empty list.
        EXPECT_TRUE(db->GetUIDsOfClass(ClassID(0x7FFFFFF0)).empty());
    }
};

struct Case {
    // Shown through SCOPED_TRACE, so a failure inside the loop tells which row it belongs to.
    const char* why;
    // Gets a sample of its own and must return kSuccess, change the dump and leave one undo step,
    // since the test takes the whole change back with a single Undo.
    std::function<ErrorCode(Sample&)> run;
    const char* present;  // a text the dump shows afterwards (and not before)
    const char* absent;   // a text the dump shows before and no longer afterwards (nullptr: none)
};

// The texts are matched as plain substrings of the dump and follow from the sample's numbers. A
// and B grouped span 72 72 172 172 and 200 72 300 80, which gives 72 72 300 172. B is 100 by 8
// with its centre at (250, 76), so a quarter turn makes it 8 by 100: 246 26 254 126. A half turn
// of A about (0, 0) negates and swaps its edges: -172 -172 -72 -72. A change to the sample or to
// the dump's format means working these out again.
const Case kCases[] = {
    {"a new graphic frame on a page (page coordinates)",
     [](Sample& s) { UIDRef made; return L::NewPageItem(s.b.Page(0), {10, 20, 110, 220}, FrameType::kGraphicFrame, &made); },
     "graphic-frame bounds 10 20 110 220", nullptr},
    {"a new text frame of three columns on the second page (spread coordinates)",
     [](Sample& s) { UIDRef made; return L::NewPageItem(s.b.Spread(1), {0, 0, 300, 100}, FrameType::kTextFrame, &made, 3); },
     "bounds 0 0 92 100", nullptr},  // (300 - 2 x 12) / 3 = 92
    {"a frame deleted", [](Sample& s) { return L::DeleteItems(s.List({s.a})); }, nullptr, "graphic-frame bounds 72 72 172 172"},
    {"one member of a group deleted", [](Sample& s) { return L::DeleteItems(s.List({s.d})); }, nullptr, "bounds 10 10 20 20"},
    {"every member of a group deleted takes the group", [](Sample& s) { return L::DeleteItems(s.List({s.d, s.e})); }, nullptr,
     "group"},
    {"a frame duplicated with an offset",
     [](Sample& s) { UIDList copies; return L::DuplicateItems(s.List({s.a}), {10, 10}, &copies); },
     "graphic-frame bounds 82 82 182 182", nullptr},
    {"a group duplicated with its members", [](Sample& s) { UIDList copies; return L::DuplicateItems(s.List({s.g}), {0, 100}, &copies); },
     "bounds 10 110 20 120", nullptr},
    {"two frames grouped", [](Sample& s) { UIDRef group; return L::GroupItems(s.List({s.a, s.bPath}), &group); },
     "group 35 bounds 72 72 300 172", nullptr},
    {"a group ungrouped", [](Sample& s) { UIDList members; return L::UngroupItems(s.List({s.g}), &members); }, nullptr, "group"},
    {"a frame moved to another layer", [](Sample& s) { return L::MoveToLayer(s.List({s.a}), s.b.Layer("Top").GetUID()); },
     "\"Top\"\n    spline 26 graphic-frame", nullptr},
    {"a frame resized", [](Sample& s) { return L::SetBounds(s.List({s.a}), {0, 0, 50, 60}); }, "bounds 0 0 50 60", nullptr},
    {"a text frame resized takes its columns along", [](Sample& s) { return L::SetBounds(s.List({s.c}), {0, 0, 212, 100}); },
     "column 30 bounds 0 0 100 100", nullptr},  // (212 - 12) / 2
    {"frames moved", [](Sample& s) { return L::MoveItems(s.List({s.a, s.g}), {5, -6}); }, "bounds 77 66 177 166", nullptr},
    {"a frame turned about its centre", [](Sample& s) { return L::RotateItems(s.List({s.bPath}), 90); },
     "path bounds 246 26 254 126 matrix 0 -1 1 0", nullptr},
    {"a frame turned about a point", [](Sample& s) { return L::RotateItems(s.List({s.a}), 180, PMPoint{0, 0}); },
     "bounds -172 -172 -72 -72", nullptr},
    {"a frame locked", [](Sample& s) { return L::LockItems(s.List({s.a}), true); }, "on \"1\" locked", nullptr},
    {"a group hidden", [](Sample& s) { return L::HideItems(s.List({s.g}), true); }, "hidden", nullptr},
    {"fitting settings of a frame and a path",
     [](Sample& s) { return L::SetFrameFittingSettings(s.List({s.a, s.bPath}), {4, {1, 2, 3, 4.5}, 2, 1}); },
     "path bounds 200 72 300 80 on \"1\" stroke \"Black\"@100 weight 1 type 0x5520 fitting 4 crop 1 2 3 4.5 empty 2 auto 1", nullptr},
    {"a frame sent to the back", [](Sample& s) { return L::SetZOrder(s.List({s.c}), L::ZOrder::kSendToBack); },
     "\"Layer 1\"\n    spline 28 text-frame", nullptr},
    {"fill applied to a group's members",
     [](Sample& s) {
         // Sets just the two fill fields and leaves the others as the struct starts them. The list
         // holds the group itself; the fill is expected on its members.
         GraphicAttributeChanges changes;
         // Looked up in this sample's own document, because a UID means something only within its
         // database.
         changes.fillSwatch = s.b.Swatch("Sky").GetUID();
         changes.fillTint = 50;
         return L::ApplyAttributes(s.List({s.g}), changes);
     },
     "fill \"Sky\"@50", nullptr},
    {"a frame left out of print",
     [](Sample& s) {
         GraphicAttributeChanges changes;
         changes.nonPrinting = true;
         return L::ApplyAttributes(s.List({s.a}), changes);
     },
     "nonprinting", nullptr},
    {"a spread of two pages inserted first",
     [](Sample& s) { UIDRef spread; return L::NewSpread(s.b.Document(), 2, 0, s.b.Master(0).GetUID(), &spread); },
     "pages 4 spreads 3", nullptr},
    {"the second spread duplicated at the end, its group along",
     [](Sample& s) { UIDRef copy; return L::DuplicateSpread(s.b.Spread(1), -1, &copy); }, "pages 3 spreads 3", nullptr},
    {"a page deleted with its items", [](Sample& s) { return L::DeletePages(UIDList(s.b.Page(1))); }, "pages 1 spreads 1", "group"},
    {"a page freed from its master", [](Sample& s) { return L::ApplyMaster(UIDList(s.b.Page(0)), kInvalidUID); }, nullptr,
     "page 15 \"1\" master 8/0"},
    {"master items overridden on a page", [](Sample& s) { UIDList made; return L::OverrideMasterItems(UIDList(s.b.Page(0)), &made); },
     "overrides 25", nullptr},
    {"a layer added", [](Sample& s) { UIDRef layer; return L::NewLayer(s.b.Document(), "Extra", -1, &layer); },
     "\"Extra\" visible unlocked printable", nullptr},
    {"a layer hidden and locked", [](Sample& s) { return L::SetLayer(s.b.Layer("Top"), "", 0, 1, -1); },
     "\"Top\" hidden locked", nullptr},
    {"a swatch added",
     [](Sample& s) {
         // RGB takes three values, and the dump shows them in the order given. The refusals hold
         // the opposite case, CMYK with two values.
         UIDRef swatch;
         return L::NewSwatch(s.b.Document(), "Leaf", ISwatch::Kind::kSpot, ISwatch::Space::kRGB, {20, 160, 40}, &swatch);
     },
     "\"Leaf\" spot rgb 20 160 40", nullptr},
    {"a master spread based on another",
     [](Sample& s) { UIDRef master; return L::NewMasterSpread(s.b.Document(), "B-Master", "B", 1, s.b.Master(0).GetUID(), &master); },
     "\"B-Master\" prefix \"B\" based-on 8", nullptr},
    {"a plug-in's note on a frame", [](Sample& s) { return doctest::SetNote(s.List({s.a}), "hello"); }, "data 0x7E1011(9)", nullptr},
};

TEST_F(LayoutCommandTest, EachCommandIsUndoneAndRedoneExactly)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A new document for each row, so no case sees what another one changed and the object
        // numbers start alike.
        Sample sample(TwoPages());
        const std::string before = Dump(sample.b.Document());
        // Asserted rather than expected, because the undo and redo checks below mean nothing
        // unless the command took effect.
        ASSERT_EQ(c.run(sample), kSuccess) << before;
        const std::string after = Dump(sample.b.Document());
        // A command that reports success but does nothing would pass the undo comparison
        // trivially; this catches it.
        ASSERT_NE(after, before);
        // Looked for on both sides: a text that was already in the dump before would prove nothing
        // about the command.
        if (c.present) {
            EXPECT_NE(after.find(c.present), std::string::npos) << after;
            EXPECT_EQ(before.find(c.present), std::string::npos) << before;
        }
        if (c.absent) {
            EXPECT_NE(before.find(c.absent), std::string::npos) << before;
            EXPECT_EQ(after.find(c.absent), std::string::npos) << after;
        }
        // Checked after the command, after undo and after redo, because objects come and go on all
        // three paths and the index has to follow each of them.
        ExpectClassIndexAgrees(sample.DB());
        ASSERT_EQ(Processor()->Undo(), kSuccess);
        EXPECT_EQ(Dump(sample.b.Document()), before);
        ExpectClassIndexAgrees(sample.DB());
        ASSERT_EQ(Processor()->Redo(), kSuccess);
        EXPECT_EQ(Dump(sample.b.Document()), after);
        ExpectClassIndexAgrees(sample.DB());
        // A second undo after the redo shows that the redone step can be taken back again, to the
        // same text as the first time.
        ASSERT_EQ(Processor()->Undo(), kSuccess);
        EXPECT_EQ(Dump(sample.b.Document()), before);
        // Closing drops the document's undo steps, so the next row starts without steps left over
        // from this one.
        EXPECT_EQ(Files()->Close(sample.b.Document()), kSuccess);
    }
}

struct Refusal {
    const char* why;
    std::function<ErrorCode(Sample&)> run;
    // The exact code is compared, so a command refused for a different reason fails the row too.
    ErrorCode want;
    // Optional; rows that leave it out get nullptr and the test skips it. What it changes belongs
    // to the starting state, as it runs before the dump and the step count are taken.
    std::function<void(Sample&)> prepare = nullptr;
};

// Several rows mix a valid item with one that is refused, such as fitting settings for frame A and
// group G: the whole command must be refused and A left as it was. Reference point 9 is refused
// here, while 4 is accepted in kCases.
const Refusal kRefusals[] = {
    {"nothing to delete", [](Sample& s) { return L::DeleteItems(UIDList(s.DB())); }, kInvalidCommandDataError},
    {"a page is no page item", [](Sample& s) { return L::DeleteItems(UIDList(s.b.Page(0))); }, kInvalidCommandDataError},
    {"a text frame's columns go only with their frame",
     [](Sample& s) {
         // Takes the UID of the text content that frame C refers to, an object in the document
         // that may not be deleted on its own.
         InterfacePtr<IGraphicFrameData> frame(s.c, IID_IGRAPHICFRAMEDATA);
         return L::DeleteItems(UIDList(s.DB(), {frame->GetTextContentUID()}));
     },
     kInvalidCommandDataError},
    {"items of two parents grouped", [](Sample& s) { UIDRef g; return L::GroupItems(s.List({s.a, s.d}), &g); },
     kInvalidCommandDataError},
    {"a frame ungrouped", [](Sample& s) { UIDList m; return L::UngroupItems(s.List({s.a}), &m); }, kInvalidCommandDataError},
    {"fitting settings with a reference point outside the nine",
     [](Sample& s) { return L::SetFrameFittingSettings(s.List({s.a}), {9, {}, 0, 0}); }, kInvalidCommandDataError},
    {"fitting settings of a group (none of its own) and a frame",
     [](Sample& s) { return L::SetFrameFittingSettings(s.List({s.a, s.g}), {4, {}, 0, 0}); }, kInvalidCommandDataError},
    {"a locked frame moved", [](Sample& s) { return L::MoveItems(s.List({s.a}), {1, 1}); }, kItemLockedError,
     [](Sample& s) { InterfacePtr<ILockPosition>(s.a, IID_ILOCKPOSITION)->SetLocked(true); }},
    {"every page deleted", [](Sample& s) { return L::DeletePages(UIDList(s.DB(), {s.b.Page(0).GetUID(), s.b.Page(1).GetUID()})); },
     kLastPageError},
    {"a page applied as a master", [](Sample& s) { return L::ApplyMaster(UIDList(s.b.Page(0)), s.b.Page(1).GetUID()); },
     kInvalidCommandDataError},
    {"an item on the pages' layer",
     [](Sample& s) {
         // The spread's layer for pages is handed over as the parent, where the accepted cases
         // give a page or a spread.
         InterfacePtr<ISpread> spread(s.b.Spread(0), IID_ISPREAD);
         UIDRef made;
         return L::NewPageItem(UIDRef(s.DB(), spread->GetPagesLayerUID()), {0, 0, 1, 1}, FrameType::kGraphicFrame, &made);
     },
     kInvalidCommandDataError},
    {"a master based on itself",
     [](Sample& s) { return L::SetMasterSpread(s.b.Master(0), "A-Master", "A", s.b.Master(0).GetUID()); },
     kInvalidCommandDataError},
    {"a move to a swatch", [](Sample& s) { return L::MoveToLayer(s.List({s.a}), s.b.Swatch("Sky").GetUID()); },
     kInvalidCommandDataError},
    {"a master spread is not duplicated",
     [](Sample& s) { UIDRef copy; return L::DuplicateSpread(s.b.Master(0), -1, &copy); }, kInvalidCommandDataError},
    {"a swatch of the wrong number of values",
     [](Sample& s) { UIDRef sw; return L::NewSwatch(s.b.Document(), "Odd", ISwatch::Kind::kProcess, ISwatch::Space::kCMYK, {1, 2}, &sw); },
     kInvalidCommandDataError},
};

TEST_F(LayoutCommandTest, RefusedCommandsChangeNothingAndLeaveNoUndoStep)
{
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.why);
        Sample sample(TwoPages());
        // Must come before the two lines below; otherwise the lock set by the locked-frame row
        // would count as a change made by the refused command.
        if (r.prepare) r.prepare(sample);
        // A count is compared instead of expecting an empty list, so the check holds whatever
        // steps exist at this point.
        const size_t steps = Processor()->GetUndoNames().size();
        const std::string before = Dump(sample.b.Document());
        // Expected, not asserted, so that a wrong code still lets the dump and the undo steps be
        // checked and the document be closed.
        EXPECT_EQ(r.run(sample), r.want);
        EXPECT_EQ(Dump(sample.b.Document()), before);
        EXPECT_EQ(Processor()->GetUndoNames().size(), steps);
        EXPECT_EQ(Files()->Close(sample.b.Document()), kSuccess);
    }
}

TEST_F(LayoutCommandTest, AFailingSequenceRollsBackWhatItsCommandsDid)
{
    Sample sample(TwoPages());
    const std::string before = Dump(sample.b.Document());
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(L::MoveItems(sample.List({sample.a}), {100, 0}), kSuccess);
    UIDRef made;
    ASSERT_EQ(L::NewPageItem(sample.b.Page(0), {0, 0, 5, 5}, FrameType::kPath, &made), kSuccess);
    // An empty list is refused, which is an easy way to make one command fail after two have
    // succeeded.
    EXPECT_EQ(L::DeleteItems(UIDList(sample.DB())), kInvalidCommandDataError);
    // Ending the sequence returns the failed command's error and rolls back the move and the new
    // frame, although both had returned kSuccess.
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kInvalidCommandDataError);
    EXPECT_EQ(Dump(sample.b.Document()), before);
    // The builder's own work leaves no undo steps, so an empty list shows that the rolled-back
    // sequence left none either.
    EXPECT_TRUE(Processor()->GetUndoNames().empty());
    // The reference still holds the UID it was given, but the object behind it must be gone.
    EXPECT_FALSE(made.ExistsInDB());
}

// The outer sequence moves A, the inner one moves A again, makes a frame and deletes D; the outer one then locks
// C. Whatever is aborted, the document is exactly as it was before that sequence began.
TEST_F(LayoutCommandTest, AnAbortedInnerSequenceTakesBackOnlyItsOwnChanges)
{
    // Local to this test and hides the Case declared above for the table of commands.
    struct Case {
        const char* why;
        bool abortInner;
        bool abortOuter;
    };
    // The four combinations of ending and aborting the two sequences.
    const Case kCases[] = {
        {"inner abort, outer end", true, false},
        {"inner abort, outer abort", true, true},
        {"inner end, outer abort", false, true},
        {"inner end, outer end", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Sample s(TwoPages());
        const std::string before = Dump(s.b.Document());
        ICommandSequence* outer = CmdUtils::BeginAbortableCmdSeq();
        // Becomes the name of the single undo step, checked below.
        outer->SetName("Outer");
        ASSERT_EQ(L::MoveItems(s.List({s.a}), {100, 0}), kSuccess);
        // The state an inner abort must return to. It already contains the outer move, so it
        // differs from the dump taken before both sequences.
        const std::string outerBegun = Dump(s.b.Document());
        ICommandSequence* inner = CmdUtils::BeginAbortableCmdSeq();
        // Moves the same frame on purpose. A's corner goes from (72, 72) to (172, 72) and then to
        // (172, 122); aborting the inner sequence must bring back (172, 72), not the position from
        // before the outer one.
        ASSERT_EQ(L::MoveItems(s.List({s.a}), {0, 50}), kSuccess);
        UIDRef made;
        ASSERT_EQ(L::NewPageItem(s.b.Page(0), {0, 0, 5, 5}, FrameType::kPath, &made), kSuccess);
        // With the new frame above, the inner sequence covers a changed, a created and a deleted
        // object, each of which is taken back differently.
        ASSERT_EQ(L::DeleteItems(s.List({s.d})), kSuccess);
        const std::string innerDone = Dump(s.b.Document());
        // Without a visible change the comparisons after the inner sequence could not tell a
        // rollback from doing nothing.
        ASSERT_NE(innerDone, outerBegun);
        if (c.abortInner) {
            ASSERT_EQ(CmdUtils::AbortCommandSequence(inner), kSuccess);
            EXPECT_EQ(Dump(s.b.Document()), outerBegun);
            // The frame made inside is gone and the deleted D is back.
            EXPECT_FALSE(made.ExistsInDB());
            EXPECT_TRUE(s.d.ExistsInDB());
        } else {
            // Ending the inner sequence keeps its changes for now; they remain part of the outer
            // one, which can still take them back.
            ASSERT_EQ(CmdUtils::EndCommandSequence(inner), kSuccess);
            EXPECT_EQ(Dump(s.b.Document()), innerDone);
        }
        // The outer sequence must go on recording after the inner one is finished, whichever way
        // that went.
        ASSERT_EQ(L::LockItems(s.List({s.c}), true), kSuccess);
        const std::string after = Dump(s.b.Document());
        if (c.abortOuter) {
            ASSERT_EQ(CmdUtils::AbortCommandSequence(outer), kSuccess);
            EXPECT_EQ(Dump(s.b.Document()), before);
            // Holds also where the inner sequence had ended with success: it leaves no step of its
            // own.
            EXPECT_TRUE(Processor()->GetUndoNames().empty());
            EXPECT_FALSE(made.ExistsInDB());
        } else {
            ASSERT_EQ(CmdUtils::EndCommandSequence(outer), kSuccess);
            // Both sequences together make one step, so a single Undo below goes back to the very
            // beginning.
            ASSERT_EQ(Processor()->GetUndoNames().size(), 1u);
            EXPECT_EQ(Processor()->GetUndoNames().back(), PMString("Outer"));
            ASSERT_EQ(Processor()->Undo(), kSuccess);
            EXPECT_EQ(Dump(s.b.Document()), before);
            ASSERT_EQ(Processor()->Redo(), kSuccess);
            EXPECT_EQ(Dump(s.b.Document()), after);
            // Redo brings the new frame back only if the inner sequence was kept; an aborted one
            // must not reappear.
            EXPECT_EQ(made.ExistsInDB(), !c.abortInner);
        }
        EXPECT_EQ(Files()->Close(s.b.Document()), kSuccess);
    }
}

TEST_F(LayoutCommandTest, UndoOfACommandOverTenThousandItemsPutsEachBack)
{
    DocumentBuilder b;
    UIDList items(b.DB());
    // Frames of one unit in a grid of 100 by 100: the remainder gives the column and the
    // whole-number division the row. Item 9999 therefore has its left edge at 99 and its top at
    // 99.
    for (int i = 0; i < 10000; ++i) items.Append(b.Frame(b.Page(0), {double(i % 100), double(i / 100), i % 100 + 1.0, i / 100 + 1.0}).GetUID());
    const std::string before = Dump(b.Document());
    ASSERT_EQ(L::MoveItems(items, {0.5, 0.25}), kSuccess);
    // 99 + 0.5. Halves and quarters are exact in a double, so plain equality works here and for
    // the top edge below.
    EXPECT_EQ(TransformUtils::GetSpreadBounds(items.GetRef(9999)).left, 99.5);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    // The dump of the whole document is compared, not just the last frame, so one item put back
    // wrongly among the ten thousand is enough to fail.
    EXPECT_EQ(Dump(b.Document()), before);
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_EQ(TransformUtils::GetSpreadBounds(items.GetRef(9999)).top, 99.25);
}

TEST_F(LayoutCommandTest, ATransactionOutsideCommandsIsKeptOrTakenBack)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 10, 10});
    // Held across both transactions, so the checks below also show that an interface obtained
    // earlier sees the restored value.
    InterfacePtr<ILockPosition> lock(frame, IID_ILOCKPOSITION);
    b.DB()->BeginTransaction();
    lock->SetLocked(true);
    L::NewPageItem(b.Page(0), {0, 0, 1, 1}, FrameType::kPath, nullptr);  // a command inside records into its own step
    // Takes back the lock set since BeginTransaction; the command's own undo step stays and is
    // counted below.
    b.DB()->AbortTransaction();
    EXPECT_FALSE(lock->IsLocked());
    b.DB()->BeginTransaction();
    lock->SetLocked(true);
    // Keeps the lock but adds no undo step, which is why the count below is still one.
    b.DB()->EndTransaction();
    EXPECT_TRUE(lock->IsLocked());
    EXPECT_EQ(Processor()->GetUndoNames().size(), 1u);  // only the command
    EXPECT_TRUE(b.DB()->IsModified());
}

TEST_F(LayoutCommandTest, ClosingADocumentDropsItsUndoSteps)
{
    // Both documents share one command processor, and with it one list of undo steps.
    DocumentBuilder first;
    DocumentBuilder second;
    UIDRef made;
    ASSERT_EQ(L::NewPageItem(first.Page(0), {0, 0, 1, 1}, FrameType::kPath, &made), kSuccess);
    ASSERT_EQ(L::NewPageItem(second.Page(0), {0, 0, 2, 2}, FrameType::kPath, &made), kSuccess);
    // The steps now alternate: first, second, first. Closing the first document must remove the
    // oldest and the newest step and leave the one between them.
    ASSERT_EQ(L::NewPageItem(first.Page(0), {0, 0, 3, 3}, FrameType::kPath, &made), kSuccess);
    ASSERT_EQ(Files()->Close(first.Document()), kSuccess);
    ASSERT_EQ(Processor()->GetUndoNames().size(), 1u);
    const std::string withItem = Dump(second.Document());
    // The remaining step belongs to the second document, so undoing it must change that document's
    // dump.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_NE(Dump(second.Document()), withItem);
    // With that step used up, Undo reports that nothing is left instead of reaching for the closed
    // document's steps.
    EXPECT_EQ(Processor()->Undo(), kNothingToUndoError);
}

}  // namespace

}  // namespace LayoutCommandTestFile
