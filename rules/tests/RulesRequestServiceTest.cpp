// The request service as the main plug-in reaches it over the bus: each selector's arguments and results, and
// the busy guard that lets only read-only and palette requests through while an evaluation runs at any depth.
#include <gtest/gtest.h>

#include "rules/RuleStoreBlock.h"
#include "rules/RulesStatus.h"
#include "rules/tests/CorvaleFixture.h"
#include "rules/tests/FixtureDocumentSide.h"

namespace RulesRequestServiceTestFile {

namespace {

class RulesRequestServiceTest : public CorvaleFixture {};

TEST_F(RulesRequestServiceTest, ANestedRequestDoesNotLiftTheGuardOfTheEvaluation)
{
    MergeModuleStandIn merge;
    InstallCollection("Mailing", {MakeSet("Greeting", {MakeRule({Criterion(kSourceLinkData, 10, {}, "Country")}, {Action(9, "!")}),
                                                       DefaultRule({Action(1)})})});
    std::vector<int32_t> nested;
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kGetLinkDataForRecord), [&](ModuleRequestBlock& block) {
        // While it fetches the link's data, the main plug-in asks Corvale again.
        objectRuleSlugRec tag;
        RulesRequest frameTag(kGetFrameRuleTagSelector);
        frameTag.Pointer(kRulesTagOffset, &tag);
        nested.push_back(frameTag.Send());
        RulesRequest style(kApplyCharStyleSelector);
        nested.push_back(style.Send());
        RulesRequest exists(kCollectionExistsSelector);
        const uint8_t name[] = "\x07Mailing";
        exists.Pointer(kRulesCollectionOffset, name);
        nested.push_back(exists.Send());
        RulesRequest load(kLoadRulesSelector);
        nested.push_back(load.Send());
        RulesRequest evaluate(kEvaluateLinkRulesSelector);
        nested.push_back(evaluate.Send());
        SetAreaPointer(block.argumentArea, 584, NewDataBlock("DE"));
        SetAreaInt32(block.argumentArea, 100, 2);
        block.status = 0;
    });
    RuleEvaluationContext context;
    context.setName.Set("Greeting");
    Ptr data = NewDataBlock("x");
    int32_t length = 1;
    RuleActionList list1, list2;
    const int16_t mode = 0;
    RulesRequest request(kEvaluateLinkRulesSelector);
    request.Pointer(kRulesContextOffset, &context);
    request.Pointer(kRulesDataOffset, &data);
    request.Pointer(kRulesLengthOffset, &length);
    request.Pointer(kRulesList1Offset, &list1);
    request.Pointer(kRulesList2Offset, &list2);
    request.Pointer(kRulesModeOffset, &mode);
    EXPECT_EQ(request.Send(), 0);
    EXPECT_EQ(nested, (std::vector<int32_t>{kFrameRuleTagNotFound, RequestNotHandled, 0, RequestNotHandled, RequestNotHandled}))
        << "the tag read and the existence test are served; the style, the load and a second evaluation are refused, "
           "also after a nested request returned";
    EXPECT_EQ(std::string(data, static_cast<size_t>(length)), "x!");
    EXPECT_EQ(GetCorvaleState().busyDepth, 0);
    MemDisposePtr(data);

    RulesRequest after(kCreateCollectionSelector);
    const uint8_t name[] = "\x05Other";
    after.Pointer(kRulesCollectionOffset, name);
    EXPECT_EQ(after.Send(), 0) << "after the evaluation returned, requests are served again";
}

TEST_F(RulesRequestServiceTest, SelectorsTheServiceDoesNotTakeAreRefused)
{
    for (int32_t selector : {2018, 2019, 2020, 2021, 2024, 2025, 2027, 2038, 400, 0}) {
        SCOPED_TRACE(selector);
        RulesRequest request(selector);
        EXPECT_EQ(request.Send(), RequestNotHandled);
    }
    RulesRequest ping(kRulesPingSelector);
    EXPECT_EQ(ping.Send(), 0);
}

TEST_F(RulesRequestServiceTest, TheSwitchBytesOfARequestAreKept)
{
    uint8_t requestMode = 1, showAlerts = 0;
    RulesRequest request(kApplyParaStyleSelector);
    SetAreaPointer(request.A(), 584, &requestMode);
    SetAreaPointer(request.A(), 592, &showAlerts);
    request.Send();
    EXPECT_EQ(GetCorvaleState().requestModeByte, 1);
    EXPECT_EQ(GetCorvaleState().showAlertsByte, 0);
    EXPECT_TRUE(UI().Alerts().empty()) << "the style is missing, and the request keeps alerts off";
    RulesRequest keeps(kApplyParaStyleSelector);
    showAlerts = 1;
    SetAreaPointer(keeps.A(), 592, &showAlerts);
    UI().ExpectAlert("the action \"Apply Para Style Sheet:\" refers to", 2);
    keeps.Send();
    EXPECT_EQ(GetCorvaleState().requestModeByte, 1) << "a null pointer keeps the value";
    EXPECT_EQ(GetCorvaleState().showAlertsByte, 1);
}

TEST_F(RulesRequestServiceTest, ThePaletteRequests)
{
    RulesRequest isShown(kIsPaletteShownSelector);
    isShown.P()[0] = 7;
    EXPECT_EQ(isShown.Send(), 0);
    EXPECT_EQ(isShown.P()[0], 0) << "the palette is hidden (it comes with the plug-in's user interface)";
    for (int32_t selector : {kShowPaletteSelector, kHidePaletteSelector}) {
        RulesRequest request(selector);
        EXPECT_EQ(request.Send(), 0);
    }
    GetCorvaleState().paletteRefresh = false;
    RulesRequest refresh(kRefreshPaletteSelector);
    EXPECT_EQ(refresh.Send(), 0);
    EXPECT_TRUE(GetCorvaleState().paletteRefresh);
}

TEST_F(RulesRequestServiceTest, LoadingAndSavingTheRules)
{
    RuleCollection collection;
    collection.name = "Block name";
    collection.sets.push_back(MakeSet("Greeting", {DefaultRule({Action(6, "Hello")})}));
    const std::vector<uint8_t> bytes = EncodeRuleCollection(collection);
    Ptr block = NewDataBlock(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    int32_t length = static_cast<int32_t>(bytes.size());
    const uint8_t name[] = "\x07Mailing";
    RulesRequest load(kLoadRulesSelector);
    load.Pointer(kRulesCollectionOffset, name);
    load.Pointer(kRulesDataOffset, &block);
    load.Pointer(kRulesLengthOffset, &length);
    EXPECT_EQ(load.Send(), 0);
    MemDisposePtr(block);
    EXPECT_TRUE(GetCorvaleState().paletteListRebuild);

    uint8_t buffer[256] = {};
    RulesRequest nameAt(kCollectionNameAtSelector);
    nameAt.Pointer(kRulesCollectionOffset, buffer);
    SetAreaInt32(nameAt.P(), kRulesIndexOffset, 0);
    EXPECT_EQ(nameAt.Send(), 0);
    EXPECT_EQ(PText(buffer), "Mailing");

    int16_t kind = 0;
    RulesRequest setAt(kRuleSetNameAtSelector);
    setAt.Pointer(kRulesCollectionOffset, name);
    setAt.Pointer(kRulesSetNameOffset, buffer);
    setAt.Pointer(kRulesKindOffset, &kind);
    EXPECT_EQ(setAt.Send(), 0);
    EXPECT_EQ(PText(buffer), "Greeting");
    EXPECT_EQ(kind, kLinkRuleKind);
    SetAreaInt32(setAt.P(), kRulesIndexOffset, 1);
    EXPECT_EQ(setAt.Send(), kRuleSetNotFound);

    Ptr saved = nullptr;
    uint32_t savedLength = 0;
    RulesRequest save(kSaveRulesSelector);
    save.Pointer(kRulesDataOffset, &saved);
    save.Pointer(kRulesLengthOffset, &savedLength);
    EXPECT_EQ(save.Send(), 0);
    collection.name = "Mailing";
    EXPECT_EQ(std::vector<uint8_t>(saved, saved + savedLength), EncodeRuleCollection(collection));
    MemDisposePtr(saved);
}

TEST_F(RulesRequestServiceTest, CollectionsByName)
{
    const uint8_t mailing[] = "\x07Mailing";
    const uint8_t orders[] = "\x06Orders";
    const uint8_t copy[] = "\x04" "Copy";
    auto send = [](int32_t selector, const uint8_t* first, const uint8_t* second = nullptr) {
        RulesRequest request(selector);
        request.Pointer(kRulesCollectionOffset, first);
        request.Pointer(kRulesSecondNameOffset, second);
        return request.Send();
    };
    EXPECT_EQ(send(kCollectionExistsSelector, mailing), kRuleCollectionNotFound);
    EXPECT_EQ(send(kCreateCollectionSelector, mailing), 0);
    EXPECT_EQ(send(kCollectionExistsSelector, mailing), 0);
    EXPECT_EQ(send(kCopyCollectionSelector, mailing, copy), 0);
    EXPECT_EQ(send(kRenameCollectionSelector, copy, orders), 0);
    EXPECT_EQ(send(kRenameCollectionSelector, orders, orders), 0);
    EXPECT_EQ(send(kCollectionExistsSelector, orders), 0) << "a rename to its own name keeps it";
    EXPECT_EQ(send(kDeleteCollectionSelector, orders), 0);
    EXPECT_EQ(send(kCollectionExistsSelector, orders), kRuleCollectionNotFound);
    RulesRequest noArea(kCreateCollectionSelector);
    noArea.request.block.replyArea = nullptr;
    EXPECT_EQ(noArea.Send(), kRuleActionFailed) << "a request without its parameter area";
}

TEST_F(RulesRequestServiceTest, TheLinkNamesOfASet)
{
    InstallCollection("Mailing", {MakeSet("Greeting", {MakeRule({Criterion(kSourceLinkData, 1, {}, "Country")}, {}),
                                                       DefaultRule({Action(7, "Town")})})});
    const uint8_t mailing[] = "\x07Mailing";
    const uint8_t greeting[] = "\x08Greeting";
    std::vector<RuleLinkNameEntry> criteria, actions;
    RulesRequest request(kRuleSetLinkNamesSelector);
    request.Pointer(kRulesCollectionOffset, mailing);
    request.Pointer(kRulesSetNameOffset, greeting);
    request.Pointer(kRulesCriteriaLinksOffset, &criteria);
    request.Pointer(kRulesActionLinksOffset, &actions);
    EXPECT_EQ(request.Send(), 0);
    ASSERT_EQ(criteria.size(), 1u);
    EXPECT_EQ(PText(criteria[0].data()), "Country");
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(PText(actions[0].data()), "Town");
}

TEST_F(RulesRequestServiceTest, RuleTagsThroughTheDocumentSide)
{
    FixtureDocumentSide document;
    objectRuleSlugRec tag;
    tag.setName.Set("Frames");
    RulesRequest store(kSetFrameRuleTagSelector);
    std::memcpy(store.P() + kRulesItemOffset, ItemRef(1).bytes, 16);
    store.Pointer(kRulesTagOffset, &tag);
    GetCorvaleState().paletteRefresh = false;
    EXPECT_EQ(store.Send(), 0);
    EXPECT_TRUE(GetCorvaleState().paletteRefresh && GetCorvaleState().paletteSelectionReread);

    objectRuleSlugRec read;
    RulesRequest get(kGetFrameRuleTagSelector);
    std::memcpy(get.P() + kRulesItemOffset, ItemRef(1).bytes, 16);
    get.Pointer(kRulesTagOffset, &read);
    EXPECT_EQ(get.Send(), 0);
    EXPECT_EQ(read.setName.View(), "Frames");
    EXPECT_EQ(read.status, 0);

    RulesRequest clear(kClearFrameTagSelector);
    std::memcpy(clear.P() + kRulesItemOffset, ItemRef(1).bytes, 16);
    EXPECT_EQ(clear.Send(), 0);
    EXPECT_EQ(get.Send(), kFrameRuleTagNotFound);
    EXPECT_EQ(read.status, -1);

    RulesRequest page(kSetPageRuleTagSelector);
    page.Pointer(kRulesDocumentOffset, document.Document());
    SetAreaInt32(page.P(), kRulesPageNumberOffset, 9);
    page.Pointer(kRulesTagOffset, &tag);
    UI().ExpectAlert("The rule tag could not be stored", 1);
    EXPECT_EQ(page.Send(), RequestNotHandled) << "a page the document does not have";
}

}  // namespace

}  // namespace RulesRequestServiceTestFile
