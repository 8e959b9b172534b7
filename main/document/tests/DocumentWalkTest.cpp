// The document walk: which items and stories are offered, in which order, under which page, layer and scope
// narrowing; counts; failures passed up; cancel; deferred items; spread rows; replaced items; anchored items.
#include "main/document/DocumentWalk.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpread.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "host/text/TextUtils.h"
#include "main/document/SpreadLayerTable.h"
#include "main/document/tests/DocumentOpsTestSupport.h"
#include "main/foundation/MergePrefs.h"

namespace DocumentWalkTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Writes what it is offered into one trace, by the names the test gave the items; answers what the test's
// function says (0 without one).
class TraceVisitor : public IFrameCallback, public IStoryCallback {
public:
    // Filled through DocumentWalkTest::Named and kept from one walk to the next, so items named at
    // any point of a test are recognised in its later walks.
    std::map<UID, std::string> names;
    std::string trace;
    // Gets the item by reference, so a test can hand back a different one, and may set the cancel
    // flag. A non-zero answer is a failure, which ends the walk.
    std::function<int32_t(const std::string&, UIDRef&, int16_t*)> onItem;
    std::function<int32_t(const std::string&, int16_t*)> onStory;
    std::vector<int16_t> layerFlags;  // the current layer's visible flag at each item

    std::string Name(UID uid) const
    {
        // An item without a name is traced as "?" and its UID, so an item the test did not expect
        // shows up in the comparison instead of passing silently.
        const auto found = names.find(uid);
        return found == names.end() ? "?" + std::to_string(uid) : found->second;
    }
    int32_t VisitItem(UIDRef& item, int16_t* abort) override
    {
        // The name is taken before onItem runs, because onItem may replace the item; the trace
        // then still shows what the walk offered.
        const std::string name = Name(item.GetUID());
        trace += name + " ";
        // Walk clears the trace but not this list, so the flags of several walks would run
        // together; a test has to check them after its first walk.
        layerFlags.push_back(GetDocumentWalkState().currentLayerVisible);
        return onItem ? onItem(name, item, abort) : 0;
    }
    int32_t VisitStory(const UIDRef& story, int32_t& start, int32_t& length, const UIDRef&, int16_t* abort) override
    {
        const std::string name = Name(story.GetUID());
        // Start and length go into the trace as well: "story[0+11]" is a story offered from index
        // 0 with 11 characters.
        trace += name + "[" + std::to_string(start) + "+" + std::to_string(length) + "] ";
        return onStory ? onStory(name, abort) : 0;
    }
    int32_t GetResult() const override { return 0; }
    void SetProgressTotal(int32_t) override {}
};

// Named and Story register what a test builds with the visitor v, and Walk turns one walk into the
// trace string the tests compare. Googletest makes a new fixture object for each test, so names
// and callbacks do not carry over.
class DocumentWalkTest : public DocumentOpsTest {
protected:
    TraceVisitor v;

    UIDRef Named(const UIDRef& item, const char* name)
    {
        v.names[item.GetUID()] = name;
        return item;
    }
    // Threads the story through the frames in the order given. With an empty list the story exists
    // in the document but runs through no frame.
    UIDRef Story(DocumentBuilder& b, const char* text, std::vector<UID> frames, const char* name)
    {
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, frames), kSuccess);
        return Named(story, name);
    }
    std::string Walk(const UIDRef& document, const WalkOptions& options = {}, int32_t* status = nullptr,
                     int16_t* cancel = nullptr, int32_t* items = nullptr, int32_t* characters = nullptr)
    {
        v.trace.clear();
        const int32_t result = WalkDocumentItems(document, &v, &v, options, items, characters, cancel);
        // Without a status pointer the walk has to succeed, so a test that expects a failure must
        // pass one and check it itself.
        if (status) *status = result;
        else EXPECT_EQ(result, 0);
        return v.trace;
    }
};

// Within a layer the item made last lies in front and is offered first, hence "b a" and "m2 m1".
// Layers come in the order they were added, so "top" follows the items of the first layer. The
// group on page 2 comes after both layers of page 1.
TEST_F(DocumentWalkTest, OrderSpreadsLayersFrontToBackGroupsBeforeMembersThenMasters)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    b.AddLayer("Top");
    Named(b.Frame(b.Page(0), {0, 0, 10, 10}), "a");
    Named(b.Frame(b.Page(0), {20, 0, 30, 10}), "b");
    const UIDRef m1 = Named(b.Frame(b.Page(1), {0, 0, 10, 10}), "m1");
    const UIDRef m2 = Named(b.Frame(b.Page(1), {20, 0, 30, 10}), "m2");
    Named(b.Group({m1, m2}), "g");
    Named(b.Frame(b.Page(0), {0, 40, 10, 50}, FrameType::kGraphicFrame, "Top"), "top");
    Named(b.Frame(b.MasterPage(0, 0), {0, 0, 10, 10}), "master");

    // The odd start value shows that the item count is set to 0 by the walk and not added to.
    int32_t items = -7, characters = 0;
    EXPECT_EQ(Walk(b.Document(), {.pageScope = kWalkAllPages}, nullptr, nullptr, &items, &characters),
              "b a top g m2 m1 master ");
    // Four frames on document pages, the group itself, "top" excepted from none of the tests, and
    // the master's frame make 7: b, a, top, g, m2, m1 and master. The group counts as an item
    // besides its two members.
    EXPECT_EQ(items, 7);
    EXPECT_EQ(characters, 0);
    // Document pages only: the master's frame is not offered.
    EXPECT_EQ(Walk(b.Document()), "b a top g m2 m1 ");
    // Master pages only: the group is offered whatever the page tests say, its members are not.
    EXPECT_EQ(Walk(b.Document(), {.pageScope = kWalkMasterPages}, nullptr, nullptr, &items), "g master ");
    EXPECT_EQ(items, 2) << "the count starts again at 0";
}

// The story comes directly after its first frame and before the second one; f2 and f3 are offered
// as items but do not bring the story again.
TEST_F(DocumentWalkTest, AThreadedStoryIsOfferedOnceFromItsFirstFrame)
{
    DocumentSetup setup;
    setup.pageCount = 3;
    DocumentBuilder b(setup);
    const UIDRef f1 = Named(b.Frame(b.Page(0), {0, 0, 100, 100}, FrameType::kTextFrame), "f1");
    const UIDRef f2 = Named(b.Frame(b.Page(1), {0, 0, 100, 100}, FrameType::kTextFrame), "f2");
    const UIDRef f3 = Named(b.Frame(b.Page(2), {0, 0, 100, 100}, FrameType::kTextFrame), "f3");
    Story(b, "Hello world", {f1.GetUID(), f2.GetUID(), f3.GetUID()}, "story");

    // Unlike the item count, the character count keeps what the caller put in: 5 plus the 11
    // characters of "Hello world" gives 16.
    int32_t characters = 5;
    EXPECT_EQ(Walk(b.Document(), {}, nullptr, nullptr, nullptr, &characters), "f1 story[0+11] f2 f3 ");
    EXPECT_EQ(characters, 16) << "added to, without the final return";
    // A page range without the first frame's page: the story is not offered at all.
    EXPECT_EQ(Walk(b.Document(), {.firstPage = 2, .lastPage = 3}), "f2 f3 ");
}

// Page numbers in the options start at 1, so 2 to 3 means the frames p2 and p3, built with Page(1)
// and Page(2).
TEST_F(DocumentWalkTest, PageRangeScopeAndPasteboardTests)
{
    DocumentSetup setup;
    setup.pageCount = 4;
    DocumentBuilder b(setup);
    for (int32_t page = 0; page < 4; ++page)
        Named(b.Frame(b.Page(page), {0, 0, 10, 10}), ("p" + std::to_string(page + 1)).c_str());
    // Lies wholly to the left of page 1, on the pasteboard. It is made after p1 on the same
    // spread, so it is in front and comes first in the traces.
    Named(b.Frame(b.Page(0), {-300, 0, -250, 10}), "board");
    Named(b.Frame(b.MasterPage(0, 0), {0, 0, 10, 10}), "usedMaster");
    const UIDRef unused = NewMaster(b, "B-Unused", "B");
    // The new master is known only by its spread, so its first page is looked up there to have a
    // page for the frame.
    Named(b.Frame(UIDRef(b.DB(), [&] {
                      InterfacePtr<ISpread> spread(unused, IID_ISPREAD);
                      return spread->GetNthPageUID(0);
                  }()),
                  {0, 0, 10, 10}),
          "unusedMaster");

    // Options left out keep their defaults, which the first case pins down: document pages only,
    // with pasteboard items. The page range drops neither the pasteboard item nor the master
    // items; only skipOffPageItems and the page scope do that.
    struct Case {
        WalkOptions options;
        const char* expected;
    } cases[] = {
        {{}, "board p1 p2 p3 p4 "},
        {{.skipOffPageItems = 1}, "p1 p2 p3 p4 "},
        {{.firstPage = 2, .lastPage = 3}, "board p2 p3 "},
        {{.pageScope = kWalkAllPages, .skipOffPageItems = 1}, "p1 p2 p3 p4 usedMaster unusedMaster "},
        {{.firstPage = 2, .lastPage = 3, .pageScope = kWalkAllPages}, "board p2 p3 usedMaster unusedMaster "},
        {{.pageScope = kWalkDocumentAndUsedMasterPages}, "board p1 p2 p3 p4 usedMaster "},
        {{.pageScope = kWalkMasterPages}, "usedMaster unusedMaster "},
    };
    for (const Case& c : cases) EXPECT_EQ(Walk(b.Document(), c.options), c.expected) << c.expected;
}

// The walk unlocks a locked layer while its items are visited and locks it again afterwards,
// whether the visitor succeeds or fails. Hidden layers are walked unless skipHiddenLayers is set,
// and visitHiddenLayersAnyway overrules that option.
TEST_F(DocumentWalkTest, HiddenAndLockedLayers)
{
    DocumentBuilder b;
    const UIDRef hidden = b.AddLayer("Hidden");
    const UIDRef locked = b.AddLayer("Locked");
    Named(b.Frame(b.Page(0), {0, 0, 10, 10}, FrameType::kGraphicFrame, "Hidden"), "h");
    Named(b.Frame(b.Page(0), {0, 0, 10, 10}, FrameType::kGraphicFrame, "Locked"), "l");
    InterfacePtr<IDocumentLayer>(hidden, IID_IDOCUMENTLAYER)->SetVisible(false);
    InterfacePtr<IDocumentLayer> lockedLayer(locked, IID_IDOCUMENTLAYER);
    lockedLayer->SetLocked(true);

    // Starts as true so that the check below also fails if "l" is never visited.
    bool lockedWhileVisited = true;
    v.onItem = [&](const std::string& name, UIDRef&, int16_t*) {
        if (name == "l") lockedWhileVisited = lockedLayer->IsLocked();
        return 0;
    };
    EXPECT_EQ(Walk(b.Document()), "h l ");
    EXPECT_EQ(v.layerFlags, (std::vector<int16_t>{0, 1})) << "the visitor sees the layer's visible flag";
    EXPECT_FALSE(lockedWhileVisited);
    EXPECT_TRUE(lockedLayer->IsLocked()) << "locked again afterwards";
    EXPECT_EQ(Walk(b.Document(), {.skipHiddenLayers = 1}), "l ");
    EXPECT_EQ(Walk(b.Document(), {.skipHiddenLayers = 1, .visitHiddenLayersAnyway = 1}), "h l ");

    // A visitor's failure on a locked layer still locks it again.
    v.onItem = [](const std::string&, UIDRef&, int16_t*) { return 3; };
    int32_t status = 0;
    // The hidden layer has to be skipped here: the visitor fails on any item, and a failure on "h"
    // would end the walk before the locked layer is reached.
    Walk(b.Document(), {.skipHiddenLayers = 1}, &status);
    EXPECT_EQ(status, 3);
    EXPECT_TRUE(lockedLayer->IsLocked());
}

TEST_F(DocumentWalkTest, AFailedItemEndsTheWalkAndIsPassedUp)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    b.AddLayer("Top");
    // Made in reverse, because the last one made is in front: the walk then offers them as a, b,
    // c, d.
    for (const char* name : {"d", "c", "b", "a"}) Named(b.Frame(b.Page(0), {0, 0, 10, 10}), name);
    Named(b.Frame(b.Page(0), {0, 0, 10, 10}, FrameType::kGraphicFrame, "Top"), "top");
    const UIDRef m1 = Named(b.Frame(b.Page(1), {0, 0, 10, 10}), "m1");
    const UIDRef m2 = Named(b.Frame(b.Page(1), {20, 0, 30, 10}), "m2");
    Named(b.Group({m1, m2}), "g");

    // Both "b" and "m2" would fail, but the first failure ends the walk, so neither c nor the
    // second page is reached.
    v.onItem = [](const std::string& name, UIDRef&, int16_t*) { return name == "b" || name == "m2" ? 5 : 0; };
    int32_t status = 0;
    EXPECT_EQ(Walk(b.Document(), {}, &status), "a b ");
    EXPECT_EQ(status, 5);
    // A failure inside a group reaches the caller too.
    v.onItem = [](const std::string& name, UIDRef&, int16_t*) { return name == "m2" ? 6 : 0; };
    EXPECT_EQ(Walk(b.Document(), {}, &status), "a b c d top g m2 ");
    // The trace ends at m2 without m1: the failure stops the remaining members of the group as
    // well as the walk around it.
    EXPECT_EQ(status, 6);
}

TEST_F(DocumentWalkTest, CancelEndsTheWalkWithoutTheDeferredItems)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    Named(b.Frame(b.Page(0), {0, 200, 10, 210}), "back");
    const UIDRef text = Named(b.Frame(b.Page(0), {0, 0, 100, 100}, FrameType::kTextFrame), "t");
    Story(b, "abc", {text.GetUID()}, "s");
    const UIDRef placed = Named(b.Frame(b.Page(1), {0, 0, 10, 10}), "placed");
    UIDList deferred(b.DB());
    deferred.Append(placed.GetUID());
    // The walk state holds only a pointer to this local list, so it has to be set back to null
    // before the test returns.
    GetDocumentWalkState().deferredItems = &deferred;
    GetMergePrefs().documentWalk.walkPlacedItems = 1;

    // Deferred items are skipped in place and visited at the end.
    EXPECT_EQ(Walk(b.Document()), "t s[0+3] back placed ");
    GetMergePrefs().documentWalk.walkPlacedItems = 0;
    // "placed" is missing altogether now, which proves that it is skipped at its own place even
    // when no deferred pass follows.
    EXPECT_EQ(Walk(b.Document()), "t s[0+3] back ") << "the preference turns the deferred pass off";
    GetMergePrefs().documentWalk.walkPlacedItems = 1;

    // Cancelling is not a failure: the visitor sets the flag and answers 0, and the walk stops
    // after the story with status 0, leaving out both "back" and the deferred item.
    int16_t cancel = 0;
    v.onStory = [](const std::string&, int16_t* abort) {
        *abort = 1;
        return 0;
    };
    int32_t status = -1;
    EXPECT_EQ(Walk(b.Document(), {}, &status, &cancel), "t s[0+3] ");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(cancel, 1) << "the walk never clears the flag";

    // A failure in the deferred pass is answered.
    v.onStory = nullptr;
    v.onItem = [](const std::string& name, UIDRef&, int16_t*) { return name == "placed" ? 9 : 0; };
    // The flag is still 1 from the cancelled walk, so the caller has to clear it before walking
    // again.
    cancel = 0;
    EXPECT_EQ(Walk(b.Document(), {}, &status, &cancel), "t s[0+3] back placed ");
    EXPECT_EQ(status, 9);
    GetDocumentWalkState().deferredItems = nullptr;
}

// The rows alone decide what is offered and in which order: x comes before y although y lies in
// front, and "unlisted" never appears.
TEST_F(DocumentWalkTest, SpreadRowsAreWalkedInsteadOfTheDocumentAndPassFailuresUp)
{
    DocumentBuilder b;
    const UIDRef x = Named(b.Frame(b.Page(0), {0, 0, 10, 10}), "x");
    const UIDRef y = Named(b.Frame(b.Page(0), {20, 0, 30, 10}), "y");
    const UIDRef z = Named(b.Frame(b.Page(0), {40, 0, 50, 10}), "z");
    Named(b.Frame(b.Page(0), {60, 0, 70, 10}), "unlisted");
    SpreadLayerRow row;
    row.cells.resize(2);
    // The cell's own flag stands for the layer's visibility, so with skipHiddenLayers z drops out
    // of both rows.
    row.cells[0].visible = 0;
    row.cells[0].items = {z.GetUID()};
    // 999999 is the UID of no item here; the walk passes over it and goes on with y without
    // reporting a failure.
    row.cells[1].items = {x.GetUID(), 999999, y.GetUID()};
    // The same row twice shows that items are not remembered between rows: x, y and z are each
    // offered two times.
    std::vector<SpreadLayerRow> rows{row, row};

    auto walkRows = [&](const WalkOptions& options, int32_t* status) {
        v.trace.clear();
        *status = WalkDocumentItems(b.Document(), &v, &v, options, nullptr, nullptr, nullptr, &rows);
        return v.trace;
    };
    int32_t status = -1;
    EXPECT_EQ(walkRows({}, &status), "z x y z x y ");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(walkRows({.skipHiddenLayers = 1}, &status), "x y x y ");
    v.onItem = [](const std::string& name, UIDRef&, int16_t*) { return name == "x" ? 4 : 0; };
    // The failure on x in the first row also keeps the second row from being started.
    EXPECT_EQ(walkRows({.skipHiddenLayers = 1}, &status), "x ");
    EXPECT_EQ(status, 4);
}

// A visitor may change the item it was given or the tree around it, and the walk has to keep its
// place among the siblings in both cases.
TEST_F(DocumentWalkTest, AReplacedItemsChildrenAreVisitedAndInsertedSiblingsAreCounted)
{
    DocumentBuilder b;
    const UIDRef m1 = Named(b.Frame(b.Page(0), {0, 0, 10, 10}), "m1");
    const UIDRef m2 = Named(b.Frame(b.Page(0), {20, 0, 30, 10}), "m2");
    const UIDRef group = Named(b.Group({m1, m2}), "g");
    const UIDRef text = Named(b.Frame(b.Page(0), {0, 40, 100, 100}, FrameType::kTextFrame), "t");
    Story(b, "xy", {text.GetUID()}, "s");
    Named(b.Frame(b.Page(0), {0, 200, 10, 210}), "other");

    // The visitor of "other" hands back the text frame: the walk goes on with the text frame's children.
    v.onItem = [&](const std::string& name, UIDRef& item, int16_t*) {
        // Only the children of the replacement are walked, so the story follows "other" without a
        // "t" before it. The text frame is then offered again, with its story, at its own place.
        if (name == "other") item = text;
        return 0;
    };
    EXPECT_EQ(Walk(b.Document()), "other s[0+2] t s[0+2] g m2 m1 ");

    // A visitor that puts a new item behind the one it visits and counts it: the walk's next child is the new
    // item, and no older sibling is skipped or visited twice.
    const UIDRef added = Named(b.Frame(b.Page(0), {0, 300, 10, 310}), "new");
    v.onItem = [&](const std::string& name, UIDRef& item, int16_t*) {
        if (name == "m2") {
            InterfacePtr<IHierarchy> addedHierarchy(added, IID_IHIERARCHY);
            InterfacePtr<IHierarchy>(UIDRef(b.DB(), addedHierarchy->GetParentUID()), IID_IHIERARCHY)
                ->RemoveChild(added.GetUID());
            // The group's children are m1 at 0 and m2 at 1. Inserting at m2's index gives m1, new,
            // m2, which moves m2 to 2. The adjustment of 1 tells the walk about that shift, so the
            // next child down is "new" at 1 and then m1 at 0.
            InterfacePtr<IHierarchy> parent(group, IID_IHIERARCHY);
            parent->AddChild(added.GetUID(), parent->GetChildIndex(item.GetUID()));
            GetDocumentWalkState().siblingIndexAdjustment += 1;
        }
        return 0;
    };
    EXPECT_EQ(Walk(b.Document()), "new other t s[0+2] g m2 new m1 ");
}

// The item lister of the walk state is replaced here, so the test decides what counts as anchored
// without anchoring anything in the text.
TEST_F(DocumentWalkTest, AnchoredItemsFollowTheirStory)
{
    DocumentBuilder b;
    const UIDRef text = Named(b.Frame(b.Page(0), {0, 0, 100, 100}, FrameType::kTextFrame), "t");
    const UIDRef story = Story(b, "host text", {text.GetUID()}, "s");
    // Stand-ins for anchored items: a text frame whose story's first frame lies elsewhere, and a group whose
    // frames are offered without the group.
    const UIDRef first = Named(b.Frame(b.Page(0), {-400, 0, -300, 100}, FrameType::kTextFrame), "first");
    const UIDRef anchored = Named(b.Frame(b.Page(0), {-400, 200, -300, 300}, FrameType::kTextFrame), "anchored");
    // The story begins in "first", so by the first-frame rule "anchored" would not bring it. As an
    // anchored item it does, and the trace shows "inner" after it.
    Story(b, "inner", {first.GetUID(), anchored.GetUID()}, "inner");
    const UIDRef g1 = Named(b.Frame(b.Page(0), {-400, 400, -390, 410}), "g1");
    const UIDRef g2 = Named(b.Frame(b.Page(0), {-380, 400, -370, 410}), "g2");
    const UIDRef group = Named(b.Group({g1, g2}), "group");
    // Static so that the lister below can use them without capturing anything; they are filled
    // anew on each run.
    static std::vector<UID> sAnchored;
    static UID sHost;
    sAnchored = {anchored.GetUID(), group.GetUID()};
    sHost = story.GetUID();
    GetDocumentWalkState().anchoredItemLister = [](const UIDRef& s, std::vector<UID>& items) {
        // Only the host story has anchored items, so visiting "inner" does not list them a second
        // time.
        if (s.GetUID() == sHost) items = sAnchored;
        return true;
    };
    int32_t items = 0;
    v.trace.clear();
    const int32_t status = VisitPageItemTree(WalkArguments{b.Document(), &v, &v, {}, &items}, text, false);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(v.trace, "t s[0+9] anchored inner[0+5] g1 g2 ");
    // Counted are t, anchored, g1 and g2; neither the stories nor the group add to it.
    EXPECT_EQ(items, 4);

    // The anchored story's visitor status is used: a failure there ends the anchored text frame's visit.
    v.onStory = [](const std::string& name, int16_t*) { return name == "inner" ? 2 : 0; };
    EXPECT_EQ(VisitAnchoredItem(anchored, &v, &v, nullptr, nullptr, nullptr), 2);
    // A story that cannot list its anchored items fails its text item.
    GetDocumentWalkState().anchoredItemLister = [](const UIDRef&, std::vector<UID>&) { return false; };
    // The story visitor still fails only for "inner", which is not reached, so the 1 comes from
    // the lister.
    EXPECT_EQ(VisitPageItemTree(WalkArguments{b.Document(), &v, &v}, text, false), 1);
}

TEST_F(DocumentWalkTest, AnchoredItemsOfTheHostTextAreVisitedInTextOrder)
{
    // A fresh state lists the items anchored in the host's text; a table anchored in the same story is no page
    // item and is passed over as an item, but the text of its cell is offered right after the story.
    DocumentBuilder b;
    const UIDRef text = Named(b.Frame(b.Page(0), {0, 0, 100, 100}, FrameType::kTextFrame), "t");
    const UIDRef story = Story(b, "one two", {text.GetUID()}, "s");
    const UIDRef later = Named(b.Frame(b.Page(0), {-400, 0, -300, 100}), "later");
    const UIDRef earlier = Named(b.Frame(b.Page(0), {-400, 200, -300, 300}), "earlier");
    // Anchored in the reverse of their text order, so a list in order of creation would not match.
    // The second insertion, at 2, pushes "later" from 5 to 6.
    ASSERT_EQ(TextCmdUtils::AnchorItem(story, 5, later.GetUID()), kSuccess);
    ASSERT_EQ(TextCmdUtils::AnchorItem(story, 2, earlier.GetUID()), kSuccess);
    UIDRef table;
    ASSERT_EQ(TextCmdUtils::NewTable(story, 0, 1, 1, &table), kSuccess);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    ASSERT_NE(model, nullptr);
    Named(UIDRef(b.DB(), model->GetCellAt(0, 0)->story), "cell");

    std::vector<UID> listed;
    ASSERT_TRUE(GetDocumentWalkState().anchoredItemLister(story, listed));
    // The lister names the table too, at the front because it was inserted at index 0; it is the
    // walk that passes over it as an item.
    EXPECT_EQ(listed, (std::vector<UID>{table.GetUID(), earlier.GetUID(), later.GetUID()}));
    int32_t items = 0;
    v.trace.clear();
    EXPECT_EQ(VisitPageItemTree(WalkArguments{b.Document(), &v, &v, {}, &items}, text, false), 0);
    // The 7 characters of "one two" and one for each of the three anchors make 10. The cell's
    // story is empty but is offered all the same, with length 0.
    EXPECT_EQ(v.trace, "t s[0+10] cell[0+0] earlier later ");
    EXPECT_EQ(items, 3);
    // Something that is not a story cannot list its anchored items.
    EXPECT_FALSE(GetDocumentWalkState().anchoredItemLister(text, listed));
}

// The answer is the column holder inside the frame and not the frame itself, so the expected UIDs
// are looked up with ColumnHolderOf.
TEST_F(DocumentWalkTest, TheFrameOfATextIndexIsTheOneTheComposerSetItInto)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {0, 0, 80, 40}, FrameType::kTextFrame);
    const UIDRef second = b.Frame(b.Page(0), {100, 0, 180, 40}, FrameType::kTextFrame);
    std::string words;
    // 80 times 5 characters makes 400, more than the two small frames can hold, so that some
    // indexes lie in no frame.
    for (int i = 0; i < 80; ++i) words += "word ";
    const UIDRef story = Story(b, words.c_str(), {first.GetUID(), second.GetUID()}, "s");
    const UIDRef firstHolder(b.DB(), TextUtils::ColumnHolderOf(b.DB(), first.GetUID()));
    const UIDRef secondHolder(b.DB(), TextUtils::ColumnHolderOf(b.DB(), second.GetUID()));
    const int32_t firstLast = TextComposer::GetLastComposedIndex(first);
    const int32_t secondLast = TextComposer::GetLastComposedIndex(second);
    // The cases below need text in both frames and some left over; otherwise the indexes next to
    // the boundaries would not test anything.
    ASSERT_GT(firstLast, 0);
    ASSERT_GT(secondLast, firstLast);
    ASSERT_LT(secondLast, static_cast<int32_t>(words.size()) - 1);  // the rest is overset

    // The last composed index still belongs to its frame, so each boundary is tried on both sides:
    // firstLast and firstLast + 1, then secondLast and secondLast + 1.
    const struct {
        int32_t index;
        UID expected;  // kInvalidUID: the answer is left alone
    } cases[] = {
        {0, firstHolder.GetUID()},
        {firstLast, firstHolder.GetUID()},
        {firstLast + 1, secondHolder.GetUID()},
        {secondLast, secondHolder.GetUID()},
        {secondLast + 1, kInvalidUID},
        {-1, kInvalidUID},
    };
    for (const auto& c : cases) {
        // The made-up UID 4242 makes it visible whether the function wrote an answer: it must
        // still be there when the index is in no frame.
        UIDRef out(b.DB(), 4242);
        GetTextFrameOfTextIndex(story, c.index, out);
        EXPECT_EQ(out.GetUID(), c.expected == kInvalidUID ? UID(4242) : c.expected) << "index " << c.index;
    }
    // A story that runs through no frame shows no character.
    const UIDRef loose = Story(b, "loose", {}, "loose");
    UIDRef out;
    GetTextFrameOfTextIndex(loose, 0, out);
    EXPECT_FALSE(out.IsValid());
}

// RunStoryCallbackOnAllStories goes by the document's stories and not by its frames, so it also
// reaches a story that no frame shows.
TEST_F(DocumentWalkTest, EmptyDocumentAndEveryStoryWhole)
{
    DocumentBuilder b;
    int32_t items = 3, characters = 4;
    EXPECT_EQ(Walk(b.Document(), {.pageScope = kWalkAllPages}, nullptr, nullptr, &items, &characters), "");
    // An empty document still sets the item count to 0, while the character count stays at the
    // caller's 4.
    EXPECT_EQ(items, 0);
    EXPECT_EQ(characters, 4);
    // An invalid document reference is no failure: Walk without a status pointer also checks that
    // the answer is 0.
    EXPECT_EQ(Walk(UIDRef()), "");

    const UIDRef text = Named(b.Frame(b.Page(0), {0, 0, 100, 100}, FrameType::kTextFrame), "t");
    Story(b, "ab", {text.GetUID()}, "s1");
    Story(b, "cdef", {}, "s2");
    v.trace.clear();
    EXPECT_EQ(RunStoryCallbackOnAllStories(b.Document(), &v), 0);
    // One more than the text in each case: "ab" gives 3 and "cdef" gives 5, where the document
    // walk leaves the final return out.
    EXPECT_EQ(v.trace, "s1[0+3] s2[0+5] ") << "the whole story with its final return";
    v.onStory = [](const std::string& name, int16_t*) { return name == "s1" ? 8 : 0; };
    v.trace.clear();
    EXPECT_EQ(RunStoryCallbackOnAllStories(b.Document(), &v), 8);
    // The failure on s1 is answered and s2 is not offered any more.
    EXPECT_EQ(v.trace, "s1[0+3] ");
}

}  // namespace

}  // namespace DocumentWalkTestFile
