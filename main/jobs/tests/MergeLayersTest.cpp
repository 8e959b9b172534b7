// Splitting a document's items onto a fixed and a variable layer, and the check for items on hidden layers.
#include "main/jobs/MergeLayers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IDataBase.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/document/tests/DocumentOpsTestSupport.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/VariableItemChecks.h"

namespace MergeLayersTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Fixture for splitting a document's items onto two layers: its static helpers read layers, groups
// and parents back through the host's interfaces, so the expectations check the document itself
// and not only what the calls answer.
class MergeLayersTest : public DocumentOpsTest {
protected:
    // The base class sets up the options first; the two entries are then appended to what it left
    // there.
    void ConfigureHost(HostOptions& options) override
    {
        DocumentOpsTest::ConfigureHost(options);
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
    // The alert check runs before the base class takes the host down, so no test here has to end
    // with it.
    void TearDown() override
    {
        UI().ExpectAllAnswered();
        DocumentOpsTest::TearDown();
    }
    // An item without a layer gives "(none)", so a wrong result shows up as a readable mismatch
    // instead of a null dereference.
    static std::string LayerOf(const UIDRef& item)
    {
        InterfacePtr<IDocumentLayer> layer(item.GetDataBase(), LayoutUtils::GetDocumentLayerUID(item), IID_IDOCUMENTLAYER);
        return layer ? layer->GetName().GetUTF8String() : "(none)";
    }
    static int32_t LayerCount(const DocumentBuilder& b)
    {
        return InterfacePtr<ILayerList>(b.Document(), IID_ILAYERLIST)->GetLayerCount();
    }
    // The validity check must come first: the class is asked only of a UID that still exists in
    // the database.
    static bool IsGroup(const UIDRef& item)
    {
        return item.GetDataBase()->IsValidUID(item.GetUID()) && item.GetDataBase()->GetClass(item.GetUID()) == kGroupItemBoss;
    }
    // The hierarchy pointer is not checked, so callers first make sure that the group exists.
    static std::vector<UID> Members(const UIDRef& group)
    {
        return InterfacePtr<IHierarchy>(group, IID_IHIERARCHY)->GetChildren();
    }
    // For an item outside a group this is the UID of whatever else holds it, so callers pass the
    // result through IsGroup.
    static UID ParentOf(const UIDRef& item) { return InterfacePtr<IHierarchy>(item, IID_IHIERARCHY)->GetParentUID(); }
};

TEST_F(MergeLayersTest, ItemsMoveOntoLayersThatAlreadyExist)
{
    DocumentBuilder b;
    b.AddLayer("Fixed content");
    b.AddLayer("Variable content");
    const UIDRef fixed = b.Frame(b.Page(0), {0, 0, 10, 10}, FrameType::kGraphicFrame, "Layer 1");
    const UIDRef variable = b.Frame(b.Page(0), {20, 0, 30, 10}, FrameType::kTextFrame, "Layer 1");
    MarkVariable(variable);
    // Counted after both target layers were added, so an equal count later means that the existing
    // ones were used.
    const int32_t layers = LayerCount(b);

    // Taken once the document is built, so that only the steps the split itself adds are counted.
    const size_t undoBefore = Processor()->GetUndoNames().size();
    UI().ExpectAlert("", 1);
    CreateFixedAndVariableLayers(b.Document());
    EXPECT_EQ(LayerCount(b), layers) << "nothing created";
    EXPECT_EQ(LayerOf(fixed), "Fixed content");
    EXPECT_EQ(LayerOf(variable), "Variable content");
    // One step to undo, under the action's own name.
    const std::vector<PMString> names = Processor()->GetUndoNames();
    ASSERT_EQ(names.size(), undoBefore + 1);
    // Translate changes the string in place, hence a copy of the const list's last name.
    PMString last = names.back();
    last.Translate();
    EXPECT_EQ(last.GetUTF8String(), "Fixed and Variable Layers");
}

TEST_F(MergeLayersTest, MissingLayersAreCreatedAndNoLeavesTheDocumentAlone)
{
    DocumentBuilder b;
    const UIDRef fixed = b.Frame(b.Page(0), {0, 0, 10, 10});
    const UIDRef variable = b.Frame(b.Page(0), {20, 0, 30, 10});
    MarkVariable(variable);
    // Both frames are made with the same default layer, so the one name serves for both
    // comparisons below.
    const std::string before = LayerOf(fixed);
    const int32_t layers = LayerCount(b);

    // Answer 2 declines: no layer is created and neither frame moves.
    UI().ExpectAlert("", 2);
    CreateFixedAndVariableLayers(b.Document());
    EXPECT_EQ(LayerCount(b), layers);
    EXPECT_EQ(LayerOf(fixed), before);
    EXPECT_EQ(LayerOf(variable), before);

    // The same document is asked again, now with answer 1, so the two new layers also show that
    // the refusal did not block a later run.
    UI().ExpectAlert("", 1);
    CreateFixedAndVariableLayers(b.Document());
    EXPECT_EQ(LayerCount(b), layers + 2);
    EXPECT_EQ(LayerOf(fixed), "Fixed content");
    EXPECT_EQ(LayerOf(variable), "Variable content");
}

TEST_F(MergeLayersTest, MixedGroupsAreSplitAndFixedMembersRegrouped)
{
    struct Case {
        const char* why;
        int fixedCount, variableCount;
    };
    for (const Case& c : {Case{"one fixed, two variable", 1, 2}, Case{"two fixed, one variable", 2, 1}}) {
        SCOPED_TRACE(c.why);
        sVariable.clear();  // UIDs of the last case's document mean nothing here
        DocumentBuilder b;
        std::vector<UIDRef> fixedItems, variableItems;
        // Item i starts at 10 * i and ends 5 further on: 0 to 5, then 10 to 15. The variable
        // frames use 20 to 25 in the other direction, so no frames overlap.
        for (int i = 0; i < c.fixedCount; ++i) fixedItems.push_back(b.Frame(b.Page(0), {10.0 * i, 0, 10.0 * i + 5, 5}));
        for (int i = 0; i < c.variableCount; ++i) {
            variableItems.push_back(b.Frame(b.Page(0), {10.0 * i, 20, 10.0 * i + 5, 25}, FrameType::kTextFrame));
            MarkVariable(variableItems.back());
        }
        std::vector<UIDRef> all = fixedItems;
        all.insert(all.end(), variableItems.begin(), variableItems.end());
        UIDRef group;
        // The members are listed one by one, so this works for exactly three items, as both cases
        // have (1 + 2 and 2 + 1). A case with another total leaves the group invalid and stops at
        // the assertion.
        if (all.size() == 3) group = b.Group({all[0], all[1], all[2]});
        ASSERT_TRUE(group.IsValid());
        // Marks go by UID, so the group needs its own besides those of its variable members.
        MarkVariable(group);

        UI().ExpectAlert("", 1);  // go ahead
        UI().ExpectAlert("", 1);  // continue: the group is split
        CreateFixedAndVariableLayers(b.Document());
        EXPECT_FALSE(b.DB()->IsValidUID(group.GetUID())) << "ungrouped";
        for (const UIDRef& item : variableItems) {
            EXPECT_EQ(LayerOf(item), "Variable content");
            // Variable members stay ungrouped even when there are two of them, as in the first
            // case; only fixed members are grouped again.
            EXPECT_FALSE(IsGroup(UIDRef(b.DB(), ParentOf(item))));
        }
        for (const UIDRef& item : fixedItems) EXPECT_EQ(LayerOf(item), "Fixed content");
        if (c.fixedCount == 2) {
            // The new group's UID is not known to the test, so it is reached through the parent of
            // one of its members.
            const UIDRef regrouped(b.DB(), ParentOf(fixedItems[0]));
            ASSERT_TRUE(IsGroup(regrouped)) << "the two fixed frames form a new group";
            EXPECT_EQ(Members(regrouped).size(), 2u);
            EXPECT_EQ(LayerOf(regrouped), "Fixed content");
        } else {
            // A single fixed member is left on its own, since there is nothing to group it with.
            EXPECT_FALSE(IsGroup(UIDRef(b.DB(), ParentOf(fixedItems[0]))));
        }
    }
}

TEST_F(MergeLayersTest, AbortBeforeSplittingChangesNothing)
{
    DocumentBuilder b;
    const UIDRef a = b.Frame(b.Page(0), {0, 0, 5, 5});
    const UIDRef v = b.Frame(b.Page(0), {10, 0, 15, 5}, FrameType::kTextFrame);
    MarkVariable(v);
    const UIDRef group = b.Group({a, v});
    MarkVariable(group);
    const int32_t layers = LayerCount(b);
    UI().ExpectAlert("", 1);
    UI().ExpectAlert("", 2);  // abort
    CreateFixedAndVariableLayers(b.Document());
    // The first question was accepted, yet the count is unchanged: aborting at the second one
    // leaves no new layers behind either.
    EXPECT_EQ(LayerCount(b), layers);
    EXPECT_TRUE(b.DB()->IsValidUID(group.GetUID()));
}

// The answer is 0 for a created layer and 1 for a refusal: an empty name, an invalid document or a
// name already taken. After a refusal the reference passed in is still invalid.
TEST_F(MergeLayersTest, LayersAreCreatedOnlyUnderNewNames)
{
    DocumentBuilder b;
    UIDRef layer;
    EXPECT_EQ(CreateLayerWithName(b.Document(), PMString(""), &layer), 1);
    EXPECT_FALSE(layer.IsValid());
    EXPECT_EQ(CreateLayerWithName(UIDRef(), PMString("New"), &layer), 1);
    EXPECT_EQ(CreateLayerWithName(b.Document(), PMString("New"), &layer), 0);
    ASSERT_TRUE(layer.IsValid());
    EXPECT_EQ(InterfacePtr<IDocumentLayer>(layer, IID_IDOCUMENTLAYER)->GetName(), PMString("New"));
    // A fresh reference is needed because the first one is valid by now and would hide what the
    // refused call does to its output.
    UIDRef again;
    EXPECT_EQ(CreateLayerWithName(b.Document(), PMString("New"), &again), 1);
    EXPECT_FALSE(again.IsValid());
}

// Two conditions must meet for the answer 1: a layer is hidden and it holds an item. Each step
// below adds one of them, and the frame on the visible layer never counts.
TEST_F(MergeLayersTest, ItemsOnHiddenLayersAreReported)
{
    DocumentBuilder b;
    const UIDRef hidden = b.AddLayer("Hidden");
    b.Frame(b.Page(0), {0, 0, 10, 10});
    EXPECT_EQ(DocumentHasItemsOnExcludedLayers(b.Document()), 0);
    InterfacePtr<IDocumentLayer>(hidden, IID_IDOCUMENTLAYER)->SetVisible(false);
    EXPECT_EQ(DocumentHasItemsOnExcludedLayers(b.Document()), 0) << "the hidden layer holds nothing";
    b.Frame(b.Page(0), {20, 0, 30, 10}, FrameType::kGraphicFrame, "Hidden");
    EXPECT_EQ(DocumentHasItemsOnExcludedLayers(b.Document()), 1);
}

}  // namespace

namespace {

// With the product's variable-item test: the frames that carry links, in text or on the frame, go to the
// variable layer, and a group that mixes them is split.
TEST_F(MergeLayersTest, TheProductsTestSortsLinkedFramesOntoTheVariableLayer)
{
    // From here the links on the frames decide what is variable, so this test makes no use of
    // MarkVariable.
    GetPageInfoState().variableItemTest = &VariablePageItemTest;
    DocumentBuilder b;
    const UIDRef plain = b.Frame(b.Page(0), {0, 0, 10, 10});
    const UIDRef linked = b.Frame(b.Page(0), {20, 0, 30, 10});
    VariableLinkInfo info;
    // The name and the key are length-prefixed: byte 0 holds the count, 5 for "Photo" and 1 for
    // "1", and the characters follow from byte 1. The count must match the bytes copied, as no
    // terminator is copied with them.
    info.linkName[0] = 5;
    std::memcpy(info.linkName + 1, "Photo", 5);
    info.key[0] = 1;
    info.key[1] = '1';
    ASSERT_EQ(SetFrameLinkInfo(linked, &info), 0);
    const UIDRef member = b.Frame(b.Page(0), {0, 40, 10, 50});
    const UIDRef linkedMember = b.Frame(b.Page(0), {20, 40, 30, 50});
    ASSERT_EQ(SetFrameLinkInfo(linkedMember, &info), 0);
    // The group gets no link of its own; its linked member is enough to have it split.
    const UIDRef group = b.Group({member, linkedMember});

    UI().ExpectAlert("", 1);  // go ahead
    UI().ExpectAlert("", 1);  // continue: the group is split
    CreateFixedAndVariableLayers(b.Document());
    EXPECT_EQ(LayerOf(plain), "Fixed content");
    EXPECT_EQ(LayerOf(linked), "Variable content");
    EXPECT_FALSE(b.DB()->IsValidUID(group.GetUID())) << "ungrouped";
    EXPECT_EQ(LayerOf(member), "Fixed content");
    EXPECT_EQ(LayerOf(linkedMember), "Variable content");
}

}  // namespace

}  // namespace MergeLayersTestFile
