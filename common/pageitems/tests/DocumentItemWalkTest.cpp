// The shared page-item walk: spreads, then master spreads; layer by layer past the pages layer; each item and
// then its children, the last child first; items passed over by their page (master mode, page range), by a
// hidden layer, and the walk ended by a visit's answer or by the stop flag.
#include "common/pageitems/DocumentItemWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"

namespace DocumentItemWalkTestFile {

namespace {

// Notes each item it is handed; answers what the reaction answers (0 when there is none).
class RecordingVisitor : public IFrameCallback {
public:
    int32_t VisitItem(UIDRef& item, int16_t* abort) override
    {
        visited.push_back(item.GetUID());
        return react ? react(item, abort) : 0;
    }
    int32_t GetResult() const override { return 0; }
    void SetProgressTotal(int32_t) override {}

    std::vector<UID> visited;
    std::function<int32_t(const UIDRef&, int16_t*)> react;
};

class DocumentItemWalkTest : public DocumentFixture {
protected:
    // Two spreads of one page: a frame on the first page's "Layer 1" and one on a hidden layer "Back" in front
    // of it, a group of two frames on the second page, and a frame on the master page.
    void Build()
    {
        DocumentSetup setup;
        setup.pageCount = 2;
        builder = DocumentBuilder(setup);
        ASSERT_TRUE(builder.IsValid());
        InterfacePtr<IDocumentLayer> back(builder.AddLayer("Back"), IID_IDOCUMENTLAYER);
        ASSERT_TRUE(back);
        onFirst = builder.Frame(builder.Page(0), {10, 10, 100, 100}).GetUID();
        hidden = builder.Frame(builder.Page(0), {10, 200, 100, 300}, IGraphicFrameData::FrameType::kGraphicFrame, "Back")
                     .GetUID();
        back->SetVisible(false);
        const UIDRef left = builder.Frame(builder.Page(1), {10, 10, 100, 100});
        const UIDRef right = builder.Frame(builder.Page(1), {200, 10, 300, 100});
        const UIDRef groupRef = builder.Group({left, right});
        group = groupRef.GetUID();
        InterfacePtr<IHierarchy> members(groupRef, IID_IHIERARCHY);
        ASSERT_TRUE(members);
        groupChildren = members->GetChildren();
        ASSERT_EQ(groupChildren.size(), 2u);
        onMaster = builder.Frame(builder.MasterPage(0, 0), {10, 10, 100, 100}).GetUID();
    }

    DocumentBuilder builder{UIDRef()};
    UID onFirst = kInvalidUID, hidden = kInvalidUID, group = kInvalidUID, onMaster = kInvalidUID;
    std::vector<UID> groupChildren;  // in the group's own order
};

TEST_F(DocumentItemWalkTest, TheItemsEachWalkHandsOnInTheirOrder)
{
    Build();
    ASSERT_FALSE(HasFatalFailure());
    // The group's members come after it, the last one first.
    const std::vector<UID> groupThenMembers{group, groupChildren[1], groupChildren[0]};
    auto join = [](std::vector<UID> a, const std::vector<UID>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        int32_t firstPage, lastPage;
        WalkMasterMode mode;
        bool shownLayersOnly;
        std::vector<UID> expected;
    };
    const Case cases[] = {
        {"every document page", 1, 2, WalkMasterMode::kDocumentPages, false, join({onFirst, hidden}, groupThenMembers)},
        {"shown layers only", 1, 2, WalkMasterMode::kDocumentPages, true, join({onFirst}, groupThenMembers)},
        {"the second page only", 2, 2, WalkMasterMode::kDocumentPages, false, groupThenMembers},
        {"the first page only", 1, 1, WalkMasterMode::kDocumentPages, false, {onFirst, hidden}},
        {"master pages", 1, 2, WalkMasterMode::kMasterPages, false, {onMaster}},
        {"all pages, masters last", 1, 2, WalkMasterMode::kAllPages, false,
         join(join({onFirst, hidden}, groupThenMembers), {onMaster})},
        {"a range past the pages keeps the master items", 5, 9, WalkMasterMode::kAllPages, false, {onMaster}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingVisitor visitor;
        int32_t visits = 0, items = 0;
        DocumentItemWalkArguments arguments;
        arguments.visitor = &visitor;
        arguments.firstPage = c.firstPage;
        arguments.lastPage = c.lastPage;
        arguments.masterMode = c.mode;
        arguments.shownLayersOnly = c.shownLayersOnly;
        arguments.visitCount = &visits;
        arguments.itemCount = &items;
        EXPECT_EQ(VisitDocumentItems(builder.Document(), arguments), 0);
        EXPECT_EQ(visitor.visited, c.expected);
        EXPECT_EQ(visits, static_cast<int32_t>(c.expected.size()));
        EXPECT_GE(items, visits) << "items passed over are met too";
    }
}

TEST_F(DocumentItemWalkTest, ItemsPassedOverAreCountedAsMetButNotVisited)
{
    Build();
    ASSERT_FALSE(HasFatalFailure());
    RecordingVisitor visitor;
    int32_t visits = 0, items = 0;
    DocumentItemWalkArguments arguments;
    arguments.visitor = &visitor;
    arguments.firstPage = 2;
    arguments.lastPage = 2;
    arguments.visitCount = &visits;
    arguments.itemCount = &items;
    ASSERT_EQ(VisitDocumentItems(builder.Document(), arguments), 0);
    EXPECT_EQ(visits, 3);
    // Met: the two frames of the first page and the master frame (passed over), the group and its two members.
    EXPECT_EQ(items, 6);
}

TEST_F(DocumentItemWalkTest, AVisitsAnswerOrTheStopFlagEndsTheWalk)
{
    Build();
    ASSERT_FALSE(HasFatalFailure());
    DocumentItemWalkArguments arguments;
    arguments.lastPage = 2;

    RecordingVisitor failing;
    failing.react = [this](const UIDRef& item, int16_t*) { return item.GetUID() == group ? 7 : 0; };
    arguments.visitor = &failing;
    EXPECT_EQ(VisitDocumentItems(builder.Document(), arguments), 7) << "the first non-zero answer";
    EXPECT_EQ(failing.visited, (std::vector<UID>{onFirst, hidden, group})) << "the group's members are not visited";

    RecordingVisitor stopping;
    int16_t stop = 0;
    stopping.react = [](const UIDRef&, int16_t* abort) {
        if (abort) *abort = 1;
        return 0;
    };
    arguments.visitor = &stopping;
    arguments.stop = &stop;
    EXPECT_EQ(VisitDocumentItems(builder.Document(), arguments), 0);
    EXPECT_EQ(stopping.visited, (std::vector<UID>{onFirst})) << "the visitor set the stop flag";
    EXPECT_EQ(stop, 1);

    // A flag set before the walk visits nothing.
    RecordingVisitor idle;
    arguments.visitor = &idle;
    EXPECT_EQ(VisitDocumentItems(builder.Document(), arguments), 0);
    EXPECT_TRUE(idle.visited.empty());
}

TEST_F(DocumentItemWalkTest, NoDocumentOrNoVisitorAnswersOne)
{
    Build();
    ASSERT_FALSE(HasFatalFailure());
    RecordingVisitor visitor;
    DocumentItemWalkArguments arguments;
    arguments.visitor = &visitor;
    EXPECT_EQ(VisitDocumentItems(UIDRef(), arguments), 1);
    arguments.visitor = nullptr;
    EXPECT_EQ(VisitDocumentItems(builder.Document(), arguments), 1);
    EXPECT_TRUE(visitor.visited.empty());
}

}  // namespace

}  // namespace DocumentItemWalkTestFile
