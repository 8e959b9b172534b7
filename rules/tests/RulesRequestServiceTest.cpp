// The request service as the main plug-in reaches it over the bus: each selector's arguments and results, and
// the busy guard that lets only read-only and palette requests through while an evaluation runs at any depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "rules/RuleStoreBlock.h"
#include "rules/RulesStatus.h"
#include "rules/tests/CorvaleFixture.h"
#include "rules/tests/FixtureDocumentSide.h"

namespace RulesRequestServiceTestFile {

namespace {

// Drives the request service the way a sender does: a test fills an argument struct, wraps it in a
// RulesRequest, calls Send(), and checks the returned status, the variables the slots point at and
// the flags in GetCorvaleState(). The slots carry addresses of the test's own locals, so those
// must stay alive until Send() returns. The layout test sends nothing; it encodes into plain
// buffers and reads them back at literal offsets. Where a test checks that a request raised
// paletteRefresh, it clears that flag first.
class RulesRequestServiceTest : public CorvaleFixture {};

// The set's first rule tests link data, so the evaluation has to ask the bus for it while it is
// still running. The handler registered here uses that moment to send five requests of its own
// before it answers. The statuses are collected and compared only after the outer request has
// returned.
TEST_F(RulesRequestServiceTest, ANestedRequestDoesNotLiftTheGuardOfTheEvaluation)
{
    MergeModuleStandIn merge;
    // Operator 10 takes no compare value, hence the empty list; "Country" is the link whose data
    // it tests. Only this rule appends "!", so the final text shows which rule was applied.
    InstallCollection("Mailing", {MakeSet("Greeting", {MakeRule({Criterion(kSourceLinkData, 10, {}, "Country")}, {Action(9, "!")}),
                                                       DefaultRule({Action(1)})})});
    // Filled in sending order: tag read, style, existence test, load, second evaluation. The
    // expected vector below relies on that order.
    std::vector<int32_t> nested;
    // Runs inside request.Send() further down, while the outer evaluation still holds the guard.
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kGetLinkDataForRecord), [&](ModuleRequestBlock& block) {
        // While it fetches the link's data, the main plug-in asks Corvale again.
        objectRuleSlugRec tag;
        // The expected status is tag-not-found rather than RequestNotHandled, which shows that the
        // read got past the guard and really looked for a tag.
        FrameRuleTagRequest frameTagSlots;
        frameTagSlots.tag = &tag;
        RulesRequest frameTag(RulesSelector::kGetFrameRuleTag, frameTagSlots);
        nested.push_back(frameTag.Send());
        // Sent after the tag read has returned, on purpose: a guard that a returning nested
        // request reset to zero, instead of lowering by one level, would let this one through.
        RulesRequest style(RulesSelector::kApplyCharStyleThroughRules);
        nested.push_back(style.Send());
        // Names travel as Pascal strings, a length byte and then the characters; here 7 and
        // "Mailing". The collection was installed above, so the existence test answers 0.
        const uint8_t name[] = "\x07Mailing";
        RulesRequest exists(RulesSelector::kRuleCollectionExists, RuleCollectionRequest{name});
        nested.push_back(exists.Send());
        RulesRequest load(RulesSelector::kLoadRules);
        nested.push_back(load.Send());
        RulesRequest evaluate(RulesSelector::kEvaluateLinkRules);
        nested.push_back(evaluate.Send());
        // The answer the outer evaluation is waiting for: the two bytes "DE" and status 0. It is
        // written after the nested requests, so all five of them run before the criterion has its
        // data.
        EncodeLumenfieldArguments(LinkDataForRecordAnswer{.data = NewDataBlock("DE"), .length = 2}, block.argumentArea);
        block.status = 0;
    });
    RuleEvaluationContext context;
    context.setName.Set("Greeting");
    // Data and length go by address because the evaluation leaves its result in them. After Send()
    // only their current values count, and the block disposed at the end is the one data points at
    // by then.
    Ptr data = NewDataBlock("x");
    int32_t length = 1;
    RuleActionList list1, list2;
    const int16_t mode = 0;
    RuleEvaluationRequest slots;
    slots.context = &context;
    slots.data = &data;
    slots.length = &length;
    slots.list1 = &list1;
    slots.list2 = &list2;
    slots.mode = &mode;
    RulesRequest request(RulesSelector::kEvaluateLinkRules, slots);
    EXPECT_EQ(request.Send(), 0);
    EXPECT_EQ(nested, (std::vector<int32_t>{kFrameRuleTagNotFound, RequestNotHandled, 0, RequestNotHandled, RequestNotHandled}))
        << "the tag read and the existence test are served; the style, the load and a second evaluation are refused, "
           "also after a nested request returned";
    // "x" has become "x!", so the rule with the criterion was applied and the link data arrived in
    // spite of the nested traffic.
    EXPECT_EQ(std::string(data, static_cast<size_t>(length)), "x!");
    // Zero proves that each raising of the depth was matched by a lowering, for refused requests
    // as well as served ones. A leftover level would block later evaluations, loads and styles.
    EXPECT_EQ(GetCorvaleState().busyDepth, 0);
    MemDisposePtr(data);

    const uint8_t name[] = "\x05Other";
    RulesRequest after(RulesSelector::kCreateRuleCollection, RuleCollectionRequest{name});
    EXPECT_EQ(after.Send(), 0) << "after the evaluation returned, requests are served again";
}

// The receiving half of the contract: the request structs of the bus header put each slot where this service's
// table reads it (offsets from the service's request table, RulesRequestService.h). The senders' tests decode
// their wrappers' requests with the same structs, so a slot that one side moves alone fails on that side.
TEST(RulesRequestLayoutTest, EachSlotLiesWhereTheServiceReadsIt)
{
    // Made-up addresses that are only stored and compared, never dereferenced. They lie far enough
    // apart that small additions stay distinct: a1 + 16 is 0x1120, well below a2 at 0x2220.
    auto* const a1 = reinterpret_cast<uint8_t*>(0x1110);
    auto* const a2 = reinterpret_cast<uint8_t*>(0x2220);
    auto* const a3 = reinterpret_cast<uint8_t*>(0x3330);
    auto* const a4 = reinterpret_cast<uint8_t*>(0x4440);
    enum class Area { P, A };
    struct Slot {
        Area area;
        uint32_t offset;
        const void* pointer;  // the address the slot holds, or null for an int32 slot
        int32_t number;       // the int32 (int16 for P+176) the slot holds
    };
    // One row for each request struct: the selectors that use it, a call that encodes it into the
    // P and A areas, and the slots expected there. A new or moved slot needs its entry here.
    struct Case {
        const char* request;
        std::function<void(uint8_t*, uint8_t*)> encode;
        std::vector<Slot> slots;
    };
    // Marks the first and last of the 16 bytes, so that the check after the loop notices a
    // reference that is shifted or cut short.
    RuleObjectRef object{};
    object[0] = 0x5A;
    object[15] = 0xA5;
    const Case kCases[] = {
        {"2000",
         [&](uint8_t* p, uint8_t* a) {
             SelectRuleCollectionAndSetRequest{a1, a2, a3}.Encode(p, a);
         },
         {{Area::P, 48, a1, 0}, {Area::P, 64, a2, 0}, {Area::P, 168, a3, 0}}},
        {"2001",
         [&](uint8_t* p, uint8_t* a) {
             // The frame reference is neither a pointer nor an int32, so it has no entry in the
             // slot list; it is checked separately after the loop.
             FrameRuleTagRequest{object, reinterpret_cast<objectRuleSlugRec*>(a1),
                                 reinterpret_cast<std::vector<int32_t>*>(a2)}
                 .Encode(p, a);
         },
         {{Area::P, 128, a1, 0}, {Area::A, 584, a2, 0}}},
        {"2002",
         [&](uint8_t* p, uint8_t* a) {
             PageRuleTagRequest{reinterpret_cast<IDocument*>(a1), 7, reinterpret_cast<objectRuleSlugRec*>(a2),
                                reinterpret_cast<std::vector<int32_t>*>(a3)}
                 .Encode(p, a);
         },
         {{Area::P, 88, a1, 0}, {Area::P, 32, nullptr, 7}, {Area::P, 128, a2, 0}, {Area::A, 584, a3, 0}}},
        {"2005 to 2007",
         [&](uint8_t* p, uint8_t* a) {
             // Four bases yield ten different addresses, such as a2 + 8 = 0x2228, so two swapped
             // pointers cannot go unnoticed.
             RuleEvaluationRequest r;
             r.context = reinterpret_cast<RuleEvaluationContext*>(a1);
             r.data = reinterpret_cast<Ptr*>(a2);
             r.length = reinterpret_cast<int32_t*>(a3);
             r.encoding = reinterpret_cast<int16_t*>(a4);
             r.list1 = reinterpret_cast<RuleActionList*>(a2 + 8);
             r.list2 = reinterpret_cast<RuleActionList*>(a3 + 8);
             r.mode = reinterpret_cast<int16_t*>(a4 + 8);
             r.document = reinterpret_cast<IDocument*>(a1 + 8);
             r.parentPageOption = 2;
             r.modeSlots = {a1 + 16, a2 + 16};
             r.Encode(p, a);
         },
         {{Area::P, 136, a1, 0},
          {Area::P, 0, a2, 0},
          {Area::P, 8, a3, 0},
          {Area::P, 16, a4, 0},
          {Area::P, 144, a2 + 8, 0},
          {Area::P, 152, a3 + 8, 0},
          {Area::P, 160, a4 + 8, 0},
          {Area::P, 88, a1 + 8, 0},
          {Area::P, 176, nullptr, 2},
          {Area::A, 584, a1 + 16, 0},
          {Area::A, 592, a2 + 16, 0}}},
        {"2010",
         [&](uint8_t* p, uint8_t* a) {
             RuleCollectionRequest{a1, a2}.Encode(p, a);
         },
         {{Area::P, 48, a1, 0}, {Area::P, 56, a2, 0}}},
        {"2012",
         [&](uint8_t* p, uint8_t* a) {
             // The order of the fields is not the order of the slots: the second field lies at
             // P+24, before the name at P+48, and the third at P+72.
             CountUndefinedRuleLinksRequest{a1, reinterpret_cast<int32_t*>(a2), a3}.Encode(p, a);
         },
         {{Area::P, 48, a1, 0}, {Area::P, 24, a2, 0}, {Area::P, 72, a3, 0}}},
        {"2014",
         [&](uint8_t* p, uint8_t* a) {
             SaveRulesRequest{reinterpret_cast<Ptr*>(a1), reinterpret_cast<uint32_t*>(a2)}.Encode(p, a);
         },
         {{Area::P, 0, a1, 0}, {Area::P, 8, a2, 0}}},
        {"2015",
         [&](uint8_t* p, uint8_t* a) {
             // The data and length pointers lie at P+0 and P+8, as they do for saving and for
             // evaluating.
             LoadRulesRequest{a1, reinterpret_cast<Ptr*>(a2), reinterpret_cast<int32_t*>(a3),
                              reinterpret_cast<const char*>(a4)}
                 .Encode(p, a);
         },
         {{Area::P, 48, a1, 0}, {Area::P, 0, a2, 0}, {Area::P, 8, a3, 0}, {Area::P, 168, a4, 0}}},
        {"2016",
         [&](uint8_t* p, uint8_t* a) {
             // P+36 holds an index here but the record number in the text run requests; the
             // selector decides how the slot is read.
             GetRuleCollectionNameAtRequest{a1, 5}.Encode(p, a);
         },
         {{Area::P, 48, a1, 0}, {Area::P, 36, nullptr, 5}}},
        {"2017",
         [&](uint8_t* p, uint8_t* a) {
             GetRuleSetNameAtRequest{a1, a2, reinterpret_cast<int16_t*>(a3), 6}.Encode(p, a);
         },
         {{Area::P, 48, a1, 0}, {Area::P, 64, a2, 0}, {Area::P, 40, a3, 0}, {Area::P, 36, nullptr, 6}}},
        {"2022, 2023, 2037",
         [&](uint8_t* p, uint8_t* a) {
             // Start and length are neighbouring int32 slots at P+120 and P+124. Their different
             // values, 11 and 12, expose a swap or a write that is too wide.
             RuleTextRunRequest r;
             r.text = reinterpret_cast<ITextModel*>(a1);
             r.start = 11;
             r.length = 12;
             r.name = reinterpret_cast<const char*>(a2);
             r.recordNumber = 13;
             r.setName = a3;
             r.modeSlots = {a4, a4 + 8};
             r.Encode(p, a);
         },
         {{Area::P, 112, a1, 0},
          {Area::P, 120, nullptr, 11},
          {Area::P, 124, nullptr, 12},
          {Area::P, 80, a2, 0},
          {Area::P, 36, nullptr, 13},
          {Area::P, 64, a3, 0},
          {Area::A, 584, a4, 0},
          {Area::A, 592, a4 + 8, 0}}},
        {"2026",
         [&](uint8_t* p, uint8_t* a) {
             VerifyRuleSetRequest{a1, a2, reinterpret_cast<int16_t*>(a3), reinterpret_cast<RuleActionList*>(a4)}.Encode(
                 p, a);
         },
         {{Area::P, 48, a1, 0}, {Area::P, 64, a2, 0}, {Area::P, 40, a3, 0}, {Area::P, 144, a4, 0}}},
        {"2035",
         [&](uint8_t* p, uint8_t* a) {
             GetRuleSetLinkNamesRequest{a1, a2, reinterpret_cast<RuleLinkNameList*>(a3),
                                        reinterpret_cast<RuleLinkNameList*>(a4)}
                 .Encode(p, a);
         },
         {{Area::P, 48, a1, 0}, {Area::P, 64, a2, 0}, {Area::P, 184, a3, 0}, {Area::P, 192, a4, 0}}},
        {"2036",
         [&](uint8_t* p, uint8_t* a) {
             CollectRuleStatusRequest{reinterpret_cast<IDocument*>(a1), reinterpret_cast<RuleStatusList*>(a2)}.Encode(
                 p, a);
         },
         {{Area::P, 88, a1, 0}, {Area::P, 200, a2, 0}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.request);
        // Fresh zeroed areas for each case, so no slot can pass on a value left by the case
        // before.
        std::vector<uint8_t> p(kShortReplyAreaSize), a(kArgumentAreaSize);
        c.encode(p.data(), a.data());
        for (const Slot& slot : c.slots) {
            SCOPED_TRACE(slot.offset);
            const uint8_t* area = slot.area == Area::P ? p.data() : a.data();
            // A null pointer in the table marks a number. Of the numbers, only the one at P+176 is
            // an int16; reading it as an int32 would take in two bytes that do not belong to it.
            if (slot.pointer) EXPECT_EQ(GetAreaPointer(area, slot.offset), slot.pointer);
            else if (slot.offset == 176) EXPECT_EQ(GetAreaInt16(area, slot.offset), slot.number);
            else EXPECT_EQ(GetAreaInt32(area, slot.offset), slot.number);
        }
    }
    // The frame reference travels as its 16 bytes at P+96.
    std::vector<uint8_t> p(kShortReplyAreaSize);
    // The null argument area is possible because this request and the next leave unset the
    // pointers that would lie there.
    FrameRuleTagRequest{object}.Encode(p.data(), nullptr);
    EXPECT_EQ(p[96], 0x5A);
    EXPECT_EQ(p[111], 0xA5);
    RuleTextRunRequest run;
    run.item = object;
    // Wipes the marks of the first request, so that the bytes found next must come from the text
    // run request.
    std::fill(p.begin(), p.end(), 0);
    run.Encode(p.data(), nullptr);
    EXPECT_EQ(p[96], 0x5A);
    // 2030 answers in P's first byte.
    IsRulesPaletteShownReply{1}.Encode(p.data());
    EXPECT_EQ(p[0], 1);
}

TEST_F(RulesRequestServiceTest, SelectorsTheServiceDoesNotTakeAreRefused)
{
    // Numbers no row of the service's table serves: the gaps in its range (among them the three notifications the
    // service itself sends to the main merge plug-in), the first past its end, the one below the handshake, and
    // zero.
    constexpr int32_t kSelectorsOutsideTheTable[] = {
        2018, 2019, 2020, SelectorNumber(LumenfieldSelector::kEnableRuleSetOfRecordDefinition),
        SelectorNumber(LumenfieldSelector::kStoreRulesWithRecordDefinition),
        SelectorNumber(LumenfieldSelector::kReselectCurrentRecordDefinition), 2027, 2038, 400, 0};
    for (int32_t selector : kSelectorsOutsideTheTable) {
        SCOPED_TRACE(selector);
        RulesRequest request(selector);
        EXPECT_EQ(request.Send(), RequestNotHandled);
    }
    // A known selector over the same route answers 0, so the refusals above are due to the numbers
    // and not to a route that reaches nobody.
    RulesRequest ping(RulesSelector::kVersionHandshake);
    EXPECT_EQ(ping.Send(), 0);
}

// The two mode slots hold addresses of single bytes: the request mode first, then the alert
// switch. The service copies them into its state, where they stay after the request ends. The
// first request sets 1 and 0; the second leaves out the mode and turns alerts on.
TEST_F(RulesRequestServiceTest, TheSwitchBytesOfARequestAreKept)
{
    uint8_t requestMode = 1, showAlerts = 0;
    RuleTextRunRequest slots;
    slots.modeSlots = {&requestMode, &showAlerts};
    RulesRequest request(RulesSelector::kApplyParaStyleThroughRules, slots);
    request.Send();
    EXPECT_EQ(GetCorvaleState().requestModeByte, 1);
    EXPECT_EQ(GetCorvaleState().showAlertsByte, 0);
    EXPECT_TRUE(UI().Alerts().empty()) << "the style is missing, and the request keeps alerts off";
    slots.modeSlots = {nullptr, &showAlerts};
    RulesRequest keeps(RulesSelector::kApplyParaStyleThroughRules, slots);
    // Changed after the request was built, yet it still takes effect: the slot holds the byte's
    // address, and the service reads the byte during Send().
    showAlerts = 1;
    // Has to be registered before Send(), because the alert comes up during that call; 2 is the
    // button it is answered with.
    UI().ExpectAlert("the action \"Apply Para Style Sheet:\" refers to", 2);
    keeps.Send();
    EXPECT_EQ(GetCorvaleState().requestModeByte, 1) << "a null pointer keeps the value";
    EXPECT_EQ(GetCorvaleState().showAlertsByte, 1);
}

TEST_F(RulesRequestServiceTest, ThePaletteRequests)
{
    RulesRequest isShown(RulesSelector::kIsRulesPaletteShown);
    // A value other than the expected 0, so that the check proves the service wrote the byte.
    isShown.P()[0] = 7;
    EXPECT_EQ(isShown.Send(), 0);
    EXPECT_EQ(IsRulesPaletteShownReply::Decode(isShown.P()).shown, 0)
        << "the palette is hidden (it comes with the plug-in's user interface)";
    // Without the palette among the host's panels, showing and hiding it are not done, and say so.
    for (RulesSelector selector : {RulesSelector::kShowRulesPalette, RulesSelector::kHideRulesPalette}) {
        RulesRequest request(selector);
        EXPECT_EQ(request.Send(), kRulesRequestRefused);
    }
    GetCorvaleState().paletteRefresh = false;
    RulesRequest refresh(RulesSelector::kRefreshRulesPalette);
    EXPECT_EQ(refresh.Send(), 0);
    EXPECT_TRUE(GetCorvaleState().paletteRefresh);
}

// Takes one collection through a full round: encoded by hand, loaded under a name, listed by
// index, saved again and compared byte for byte.
TEST_F(RulesRequestServiceTest, LoadingAndSavingTheRules)
{
    RuleCollection collection;
    // Differs from the name in the request, to show that the collection is stored under the
    // request's name, "Mailing", and not under the one inside the block.
    collection.name = "Block name";
    collection.sets.push_back(MakeSet("Greeting", {DefaultRule({Action(6, "Hello")})}));
    const std::vector<uint8_t> bytes = EncodeRuleCollection(collection);
    Ptr block = NewDataBlock(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    int32_t length = static_cast<int32_t>(bytes.size());
    const uint8_t name[] = "\x07Mailing";
    RulesRequest load(RulesSelector::kLoadRules, LoadRulesRequest{name, &block, &length});
    EXPECT_EQ(load.Send(), 0);
    // Disposed of before the store is queried, so the loaded rules must not depend on the sender's
    // block.
    MemDisposePtr(block);
    EXPECT_TRUE(GetCorvaleState().paletteListRebuild);

    // Room for the length byte and the 255 characters a Pascal string can have.
    uint8_t buffer[256] = {};
    RulesRequest nameAt(RulesSelector::kGetRuleCollectionNameAt, GetRuleCollectionNameAtRequest{buffer, 0});
    EXPECT_EQ(nameAt.Send(), 0);
    EXPECT_EQ(PText(buffer), "Mailing");

    int16_t kind = 0;
    RulesRequest setAt(RulesSelector::kGetRuleSetNameAt, GetRuleSetNameAtRequest{name, buffer, &kind, 0});
    EXPECT_EQ(setAt.Send(), 0);
    EXPECT_EQ(PText(buffer), "Greeting");
    EXPECT_EQ(kind, static_cast<int16_t>(RuleSetKind::kLink));
    // Rewrites the slots of the same request. Indexes start at 0 and the collection has one set,
    // so 1 is the first index past the end.
    setAt.Encode(GetRuleSetNameAtRequest{name, buffer, &kind, 1});
    EXPECT_EQ(setAt.Send(), kRuleSetNotFound);

    Ptr saved = nullptr;
    uint32_t savedLength = 0;
    RulesRequest save(RulesSelector::kSaveRules, SaveRulesRequest{&saved, &savedLength});
    EXPECT_EQ(save.Send(), 0);
    // The saved bytes carry the name given at loading, so the expected collection has to be
    // renamed before it is encoded for the comparison.
    collection.name = "Mailing";
    EXPECT_EQ(std::vector<uint8_t>(saved, saved + savedLength), EncodeRuleCollection(collection));
    // The block returned by a save belongs to the caller, who disposes of it.
    MemDisposePtr(saved);
}

// Each step builds on the one before: Mailing is created and copied to Copy, Copy becomes Orders,
// and Orders is deleted. Changing the order changes the expected statuses.
TEST_F(RulesRequestServiceTest, CollectionsByName)
{
    const uint8_t mailing[] = "\x07Mailing";
    const uint8_t orders[] = "\x06Orders";
    // The literal is split because "C" is a hex digit: written in one piece, the escape would read
    // as \x04C instead of the length 4.
    const uint8_t copy[] = "\x04" "Copy";
    auto send = [](RulesSelector selector, const uint8_t* first, const uint8_t* second = nullptr) {
        RulesRequest request(selector, RuleCollectionRequest{first, second});
        return request.Send();
    };
    EXPECT_EQ(send(RulesSelector::kRuleCollectionExists, mailing), kRuleCollectionNotFound);
    EXPECT_EQ(send(RulesSelector::kCreateRuleCollection, mailing), 0);
    EXPECT_EQ(send(RulesSelector::kRuleCollectionExists, mailing), 0);
    EXPECT_EQ(send(RulesSelector::kCopyRuleCollection, mailing, copy), 0);
    EXPECT_EQ(send(RulesSelector::kRenameRuleCollection, copy, orders), 0);
    EXPECT_EQ(send(RulesSelector::kRenameRuleCollection, orders, orders), 0);
    EXPECT_EQ(send(RulesSelector::kRuleCollectionExists, orders), 0) << "a rename to its own name keeps it";
    EXPECT_EQ(send(RulesSelector::kDeleteRuleCollection, orders), 0);
    EXPECT_EQ(send(RulesSelector::kRuleCollectionExists, orders), kRuleCollectionNotFound);
    // The area is taken away after the request has been prepared, so the service has to notice the
    // null before it looks for the name at P+48.
    RulesRequest noArea(RulesSelector::kCreateRuleCollection);
    noArea.request.block.replyArea = nullptr;
    EXPECT_EQ(noArea.Send(), kRuleActionFailed) << "a request without its parameter area";
}

// The criterion contributes the link name it tests, and action 7 contributes its value as a link
// name. Each goes to its own list, so one entry in each shows that they are not mixed.
TEST_F(RulesRequestServiceTest, TheLinkNamesOfASet)
{
    InstallCollection("Mailing", {MakeSet("Greeting", {MakeRule({Criterion(kSourceLinkData, 1, {}, "Country")}, {}),
                                                       DefaultRule({Action(7, "Town")})})});
    const uint8_t mailing[] = "\x07Mailing";
    const uint8_t greeting[] = "\x08Greeting";
    std::vector<RuleLinkNameEntry> criteria, actions;
    RulesRequest request(RulesSelector::kGetRuleSetLinkNames,
                         GetRuleSetLinkNamesRequest{mailing, greeting, &criteria, &actions});
    EXPECT_EQ(request.Send(), 0);
    ASSERT_EQ(criteria.size(), 1u);
    EXPECT_EQ(PText(criteria[0].data()), "Country");
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(PText(actions[0].data()), "Town");
}

// Stores a tag, reads it into a second record, clears it and reads again. The second record
// matters: "Frames" can only have got there through the document side.
TEST_F(RulesRequestServiceTest, RuleTagsThroughTheDocumentSide)
{
    FixtureDocumentSide document;
    objectRuleSlugRec tag;
    tag.setName.Set("Frames");
    RulesRequest store(RulesSelector::kSetFrameRuleTag, FrameRuleTagRequest{WireObject(ItemRef(1)), &tag, nullptr});
    // Cleared so that the check after Send() proves that storing a tag asks the palette to
    // refresh.
    GetCorvaleState().paletteRefresh = false;
    EXPECT_EQ(store.Send(), 0);
    EXPECT_TRUE(GetCorvaleState().paletteRefresh && GetCorvaleState().paletteSelectionReread);

    objectRuleSlugRec read;
    RulesRequest get(RulesSelector::kGetFrameRuleTag, FrameRuleTagRequest{WireObject(ItemRef(1)), &read, nullptr});
    EXPECT_EQ(get.Send(), 0);
    EXPECT_EQ(read.setName.View(), "Frames");
    EXPECT_EQ(read.status, 0);

    RulesRequest clear(RulesSelector::kClearFrameRuleTag, FrameRuleTagRequest{WireObject(ItemRef(1))});
    EXPECT_EQ(clear.Send(), 0);
    // The same request is sent again; its slot still points at read, whose status goes from 0 to
    // -1 when no tag is found.
    EXPECT_EQ(get.Send(), kFrameRuleTagNotFound);
    EXPECT_EQ(read.status, -1);

    // The document has no page 9, so storing fails with an alert. The status equals that of a
    // refused selector, so a sender cannot tell the two apart by the number alone.
    RulesRequest page(RulesSelector::kSetPageRuleTag, PageRuleTagRequest{document.Document(), 9, &tag});
    UI().ExpectAlert("The rule tag could not be stored", 1);
    EXPECT_EQ(page.Send(), RequestNotHandled) << "a page the document does not have";
}

}  // namespace

}  // namespace RulesRequestServiceTestFile
