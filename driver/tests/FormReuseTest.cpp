// The driver's form hook: which page items start, continue and end groups of unchanged items, when a group is
// reused, what closes a group (a variable item, a layer, the page end), the modes of the PDF settings, and that
// the hook stays out of every export but the driver's own. The main merge plug-in's judgement of variable items
// (548) comes from a bus double.
#include "driver/PDFFormXObjectProvider.h"

#include <gtest/gtest.h>

#include <set>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRequest.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverState.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ISession.h"
#include "host/om/IServices.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/TextCmdUtils.h"
#include "common/bus/ModuleRoutes.h"

namespace FormReuseTestFile {

constexpr InterfaceID kMergeInterface = kMergeModuleInterface;

using Kind = FormDecisionKind;

class FormReuseTest : public QuorrelFixture {
protected:
    void SetUp() override
    {
        QuorrelFixture::SetUp();
        fMerge = std::make_unique<BusDouble>(kMergeInterface);
        // 548: slot 0 the item, slot 1 receives whether it is variable.
        fMerge->OnSelector(LumenfieldSelector::kIsVariablePageItem, [this](ModuleRequestBlock& block) {
            const auto request = DecodeLumenfieldArguments<IsVariablePageItemRequest>(block.argumentArea);
            if (request.variable)
                *request.variable = request.item && fVariable.count(request.item->GetUID()) ? 1 : 0;
            if (block.replyArea) SetAreaInt16(block.replyArea, 0, 0);
            block.status = 0;
        });
        fBuilder = std::make_unique<DocumentBuilder>();
        for (int i = 0; i < 4; ++i)
            fItems.push_back(fBuilder->Frame(fBuilder->Page(0), PMRect{10.0 + 20 * i, 10, 25.0 + 20 * i, 25}));
        PDFJobExportValues& values = GetDriverState().pdfExport;
        values.exportActive = 1;
        values.formReuseActive = 1;
        values.run.document = fBuilder->Document();
        SetMode(2);
        FormReuseExportStarts();
    }
    void TearDown() override
    {
        fBuilder.reset();
        fMerge.reset();
        QuorrelFixture::TearDown();
    }
    static void SetMode(int32_t mode) { GetDriverPrefs().pdfCurrent.formXObjectReuse.Set(mode); }

    // One page: the kinds answered for the items in turn, then the page end's kind; the form ids handed out.
    std::vector<Kind> DrawPage(int32_t pageIndex, const std::vector<UIDRef>& items, std::vector<int32_t>* ids = nullptr,
                               std::vector<int32_t>* pageForms = nullptr)
    {
        std::vector<Kind> kinds;
        FormReusePageStarts(pageIndex);
        for (const UIDRef& item : items) {
            FormDecision decision;
            FormReuseDecideItem(item, decision);
            kinds.push_back(decision.kind);
            if (ids && (decision.kind >= Kind::kEndGroupWithItem)) ids->push_back(decision.formID);
        }
        FormDecision end;
        std::vector<int32_t> forms;
        FormReusePageEnds(end, forms);
        kinds.push_back(end.kind);
        if (ids && end.kind == Kind::kEndGroupBefore) ids->push_back(end.formID);
        if (pageForms) *pageForms = forms;
        return kinds;
    }

    std::unique_ptr<BusDouble> fMerge;
    std::unique_ptr<DocumentBuilder> fBuilder;
    std::vector<UIDRef> fItems;
    std::set<UID> fVariable;
};

TEST_F(FormReuseTest, TheSameUnchangedItemsOnTheSamePageAreReusedFromTheirSecondTime)
{
    const std::vector<UIDRef> three(fItems.begin(), fItems.begin() + 3);
    std::vector<int32_t> ids, forms;
    EXPECT_EQ(DrawPage(1, three, &ids, &forms),
              (std::vector<Kind>{Kind::kStartGroup, Kind::kContinueGroup, Kind::kContinueGroup, Kind::kEndGroupBefore}));
    EXPECT_EQ(ids, (std::vector<int32_t>{0}));
    EXPECT_EQ(forms, (std::vector<int32_t>{0}));
    ids.clear();
    EXPECT_EQ(DrawPage(1, three, &ids, &forms),
              (std::vector<Kind>{Kind::kStartGroup, Kind::kContinueGroup, Kind::kContinueGroup, Kind::kReuseGroup}));
    EXPECT_TRUE(ids.empty()) << "a reused group takes no new form id";
    EXPECT_EQ(forms, (std::vector<int32_t>{0}));
    // The same items on another page are a group of their own there.
    ids.clear();
    EXPECT_EQ(DrawPage(0, three, &ids).back(), Kind::kEndGroupBefore);
    EXPECT_EQ(ids, (std::vector<int32_t>{1}));
    // Other items in another order make another key.
    ids.clear();
    EXPECT_EQ(DrawPage(1, {fItems[2], fItems[1], fItems[0]}, &ids).back(), Kind::kEndGroupBefore);
    EXPECT_EQ(ids, (std::vector<int32_t>{2}));
}

// Items of a master spread are drawn on every page of a page set: their group has the same key on each page, and
// each page reuses the form recorded for it, whichever page recorded the key first.
TEST_F(FormReuseTest, AGroupOnSeveralPagesIsReusedOnEachOfThem)
{
    const std::vector<UIDRef> three(fItems.begin(), fItems.begin() + 3);
    const std::vector<Kind> recorded{Kind::kStartGroup, Kind::kContinueGroup, Kind::kContinueGroup,
                                     Kind::kEndGroupBefore};
    const std::vector<Kind> reused{Kind::kStartGroup, Kind::kContinueGroup, Kind::kContinueGroup, Kind::kReuseGroup};
    struct Step {
        int32_t page;
        const std::vector<Kind>* kinds;
    };
    // The first record draws pages 0, 1 and 2; the second record the same pages again.
    const Step kSteps[] = {{0, &recorded}, {1, &recorded}, {2, &recorded}, {0, &reused}, {1, &reused}, {2, &reused}};
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.page);
        EXPECT_EQ(DrawPage(step.page, three), *step.kinds);
    }
}

TEST_F(FormReuseTest, AVariableItemClosesTheGroupAndStaysOutside)
{
    fVariable.insert(fItems[1].GetUID());
    std::vector<int32_t> ids;
    EXPECT_EQ(DrawPage(0, fItems, &ids),
              (std::vector<Kind>{Kind::kStartGroup, Kind::kEndGroupBefore, Kind::kStartGroup, Kind::kContinueGroup,
                                 Kind::kEndGroupBefore}));
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1}));
    // A variable item with no group open is simply drawn.
    EXPECT_EQ(DrawPage(2, {fItems[1]}), (std::vector<Kind>{Kind::kNotHandled, Kind::kNotHandled}));
    // An item the main merge plug-in cannot judge counts as variable.
    fMerge.reset();
    EXPECT_EQ(DrawPage(3, {fItems[0], fItems[2]}), (std::vector<Kind>{Kind::kNotHandled, Kind::kNotHandled, Kind::kNotHandled}));
}

TEST_F(FormReuseTest, ATextFrameWithATableIsNeverPartOfAForm)
{
    // The variable-item test passes the frame (its own text holds no link), but the merge fills the table's
    // cells: the frame is drawn anew for every record.
    const UIDRef frame = fBuilder->Frame(fBuilder->Page(0), PMRect{100, 300, 400, 500},
                                         IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story, table;
    ASSERT_EQ(TextCmdUtils::NewStory(fBuilder->Document(), PMString("Plan: "), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewTable(story, 6, 2, 2, &table), kSuccess);
    EXPECT_EQ(DrawPage(0, {fItems[0], frame, fItems[1]}),
              (std::vector<Kind>{Kind::kStartGroup, Kind::kEndGroupBefore, Kind::kStartGroup, Kind::kEndGroupBefore}));
    // A group holding it is drawn anew too.
    const UIDRef group = fBuilder->Group({fItems[2], frame});
    EXPECT_EQ(DrawPage(1, {group}), (std::vector<Kind>{Kind::kNotHandled, Kind::kNotHandled}));
}

TEST_F(FormReuseTest, ModesDecideWhichItemsMayStartAGroup)
{
    // The column holder of a text frame is no path and no group: only mode 0 starts a group with it.
    const UIDRef text = fBuilder->Frame(fBuilder->Page(0), PMRect{100, 100, 200, 200},
                                        IGraphicFrameData::FrameType::kTextFrame);
    InterfacePtr<IHierarchy> tree(text, IID_IHIERARCHY);
    ASSERT_TRUE(tree && tree->GetChildCount() > 0);
    const UIDRef column(text.GetDataBase(), tree->GetChildUID(0));
    ASSERT_NE(column.GetDataBase()->GetClass(column.GetUID()), kSplineItemBoss);
    struct Case {
        int32_t mode;
        std::vector<Kind> want;
    };
    const Case kCases[] = {
        {0, {Kind::kStartGroup, Kind::kContinueGroup, Kind::kEndGroupBefore}},
        {1, {Kind::kNotHandled, Kind::kStartGroup, Kind::kEndGroupBefore}},
        {2, {Kind::kNotHandled, Kind::kStartGroup, Kind::kEndGroupBefore}},
    };
    int32_t page = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        SetMode(c.mode);
        EXPECT_EQ(DrawPage(page++, {column, fItems[0]}), c.want);
    }
    // In mode 1 a further path ends the group before it and opens the next one.
    SetMode(1);
    EXPECT_EQ(DrawPage(page++, {fItems[0], fItems[1]}),
              (std::vector<Kind>{Kind::kStartGroup, Kind::kEndGroupAndStart, Kind::kEndGroupBefore}));
}

TEST_F(FormReuseTest, LayersSpreadsAndPagesNeverJoinAGroup)
{
    InterfacePtr<IHierarchy> item(fItems[0], IID_IHIERARCHY);
    ASSERT_TRUE(item);
    const UIDRef layer(fItems[0].GetDataBase(), item->GetParentUID());
    ASSERT_EQ(layer.GetDataBase()->GetClass(layer.GetUID()), kSpreadLayerBoss);
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        SetMode(mode);
        EXPECT_EQ(DrawPage(mode, {fItems[0], layer, fBuilder->Page(0), fItems[1]}),
                  (std::vector<Kind>{Kind::kStartGroup, Kind::kEndGroupBefore, Kind::kNotHandled, Kind::kStartGroup,
                                     Kind::kEndGroupBefore}));
    }
}

TEST_F(FormReuseTest, PagesOfAnyIndexHaveTheirOwnFormList)
{
    std::vector<int32_t> forms;
    DrawPage(250, {fItems[0]}, nullptr, &forms);
    EXPECT_EQ(forms, (std::vector<int32_t>{0}));
    DrawPage(3, {fItems[1]}, nullptr, &forms);
    EXPECT_EQ(forms, (std::vector<int32_t>{1}));
    DrawPage(250, {fItems[2]}, nullptr, &forms);
    EXPECT_EQ(forms, (std::vector<int32_t>{0, 2}));
    // A new export starts with no forms: nothing of an earlier file is reused.
    FormReuseExportStarts();
    DrawPage(250, {fItems[0]}, nullptr, &forms);
    EXPECT_EQ(forms, (std::vector<int32_t>{0}));
    EXPECT_EQ(GetDriverState().formReuse.recordedGroups.size(), 1u);
}

TEST_F(FormReuseTest, TheHookIsServedAndActiveOnlyInTheDriversOwnExportWithReuse)
{
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
    ASSERT_TRUE(registry);
    bool served = false;
    for (int32_t i = 0; i < registry->GetServiceProviderCount(kPDFFormXObjectSetupService); ++i) {
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kPDFFormXObjectSetupService, i));
        InterfacePtr<IPDFFormXObjectSetupProvider> hook(provider, IID_IPDFFORMXOBJECTSETUPPROVIDER);
        if (!hook) continue;
        served = true;
        EXPECT_TRUE(hook->IsActive());
        GetDriverState().pdfExport.formReuseActive = 0;
        EXPECT_FALSE(hook->IsActive()) << "an export without reuse";
        GetDriverState().pdfExport.formReuseActive = 1;
        GetDriverState().pdfExport.exportActive = 0;
        EXPECT_FALSE(hook->IsActive()) << "another export of the host";
    }
    EXPECT_TRUE(served);
}

TEST(FormGroupKeyTest, KeysRunOverTheItemsAndWrap)
{
    EXPECT_EQ(NextFormGroupKey(0, 5), 128u);
    EXPECT_EQ(NextFormGroupKey(128, 7), 128u * 529 + 130);
    EXPECT_EQ(NextFormGroupKey(0xFFFFFFFFu, 0), 0xFFFFFFFFu * 529u + 123u) << "32-bit arithmetic that wraps";
    EXPECT_NE(NextFormGroupKey(NextFormGroupKey(0, 1), 2), NextFormGroupKey(NextFormGroupKey(0, 2), 1));
}

}  // namespace FormReuseTestFile
