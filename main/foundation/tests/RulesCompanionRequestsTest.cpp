// The main plug-in's requests to the rules companion, against a double of the companion on the bus: where each
// wrapper puts its arguments, what the context of a link evaluation holds, and how a failed rule is reported.
#include "main/foundation/RulesCompanionRequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/foundation/ModuleRequestBus.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/MergeRunResult.h"
#include "main/foundation/tests/RulesCompanionTestSupport.h"

namespace RulesCompanionRequestsTestFile {

namespace {

// Runs the request wrappers against a bus double and checks three things: the request that
// arrives, the value handed back, and the state left behind. A typical test first calls with
// nobody on the bus, then creates a BusDouble, installs handlers by selector and calls again, so
// the order of these steps is part of the check. Handlers decode the reply and argument areas with
// the same request structs that the wrappers use, and keep what they saw in locals for the
// expectations. The later tests go up a level, to whole link and frame evaluations, whose context
// is put together from the merge preferences, the run context, the item's place and the frame's
// tag. Run state, result codes and expected alerts are shared between calls, so the table loops
// reset or count them for each case.
constexpr InterfaceID kRulesInterface = kRulesModuleInterface;

// The tests rely on a starting state they do not set themselves: "Mailing" as the current
// definition's name and a rulesRequestSwitch of 0.
class RulesCompanionRequestsTest : public RulesCompanionFixture {};

// An item on page 5 (spread 3) of a merge with two pages per record, whose page within the record lies on the
// first spread, and a data file with a header line.
RuleItemPlace OnPageFive()
{
    // Page, spread and spread within the record count from 0 here, while the context sent to the
    // companion counts from 1: 4 becomes page 5, 2 becomes spread 3, 0 becomes spread 1.
    RuleItemPlace place;
    place.itemPage = 4;
    place.itemSpread = 2;
    place.pagesPerRecord = 2;
    place.spreadOfPageInRecord = 0;
    place.headerLine = true;
    return place;
}

// The sending half of the contract with the rules companion: each wrapper's request, as the companion decodes it
// with the request structs of the bus header (the companion's tests send what the structs encode).
TEST_F(RulesCompanionRequestsTest, WhereEachWrapperPutsItsArguments)
{
    const std::vector<uint8_t> collection = LengthPrefixedBuffer("Mailing");
    const std::vector<uint8_t> set = LengthPrefixedBuffer("Greeting");
    // Marks in bytes 0 and 15 make the comparison fail if the reference arrives shifted or cut
    // short.
    RuleObjectRef frame{};
    frame[0] = 0xAB;
    frame[15] = 0xCD;
    RuleTagRecord tag;
    std::vector<int32_t> codes;
    // Made-up addresses that are only compared, never followed. A wrapper that began to look into
    // the document or the text would crash here.
    auto* document = reinterpret_cast<IDocument*>(0x1000);
    auto* text = reinterpret_cast<ITextModel*>(0x2000);
    RuleEvaluationContext context;
    RuleActionList list1, list2;
    int16_t mode = 2, utf8 = 1;
    Ptr data = nullptr;
    int32_t length = 0;
    uint32_t storeLength = 0;
    uint8_t nameBuffer[256] = {};
    int16_t kind = 0;
    RuleLinkNameList criteria, actions;
    RuleTagStatusList statuses;
    const PMString keptName("Letters.indd");
    using Seen = BusDouble::SeenRequest;
    // One row per wrapper call. The loop runs send twice, first without and then with a companion,
    // and check gets the recorded reply area p and argument area a, each null if the request had
    // none.
    struct Case {
        const char* wrapper;
        RulesSelector selector;
        std::function<uint16_t()> send;
        std::function<void(const uint8_t* p, const uint8_t* a)> check;
    };
    // Compares addresses, not values: the evaluation and text requests carry pointers to the bytes
    // of the shared state, so a copy of the flags in the request would fail here.
    const auto expectModeSlots = [](const RuleRequestModeSlots& slots) {
        const RulesCompanionState& state = GetRulesCompanionState();
        EXPECT_EQ(slots.requestMode, &state.servingRequestByte) << "the serving-request flag";
        EXPECT_EQ(slots.showAlerts, &state.showPromptsByte) << "the show-prompts switch";
    };
    // The lambdas capture the locals above by reference, and many checks compare the addresses of
    // those locals. They must therefore stay declared before the table and live until the loop
    // ends.
    const Case kCases[] = {
        {"PingRulesCompanion", RulesSelector::kVersionHandshake, [] { return PingRulesCompanion(); },
         [](const uint8_t* p, const uint8_t*) { EXPECT_EQ(p, nullptr); }},
        {"SelectRuleCollectionAndSet", RulesSelector::kSelectRuleCollectionAndSet,
         [&] { return SelectRuleCollectionAndSet(collection.data(), set.data(), &keptName); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = SelectRuleCollectionAndSetRequest::Decode(p, a);
             EXPECT_EQ(r.collectionName, collection.data());
             EXPECT_EQ(r.setName, set.data());
             EXPECT_EQ(r.keptDocumentName, &keptName);
         }},
        {"SelectRuleCollectionAndSet without a kept name", RulesSelector::kSelectRuleCollectionAndSet,
         [&] { return SelectRuleCollectionAndSet(collection.data(), nullptr, nullptr); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = SelectRuleCollectionAndSetRequest::Decode(p, a);
             // A missing set name or kept name travels as null and is not replaced by an empty
             // string.
             EXPECT_EQ(r.setName, nullptr);
             EXPECT_EQ(r.keptDocumentName, nullptr);
         }},
        {"GetFrameRuleTag", RulesSelector::kGetFrameRuleTag, [&] { return GetFrameRuleTag(frame, &tag, &codes); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = FrameRuleTagRequest::Decode(p, a);
             EXPECT_EQ(r.frame, frame);
             EXPECT_EQ(r.tag, &tag);
             EXPECT_EQ(r.actionCodes, &codes);
         }},
        {"SetFrameRuleTag", RulesSelector::kSetFrameRuleTag, [&] { return SetFrameRuleTag(frame, &tag); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = FrameRuleTagRequest::Decode(p, a);
             EXPECT_EQ(r.frame, frame);
             EXPECT_EQ(r.tag, &tag);
             // Reading and writing a tag share one request struct. The setter has no action codes
             // to offer, so that slot must be null rather than left over.
             EXPECT_EQ(r.actionCodes, nullptr);
         }},
        {"ClearFrameRuleTag", RulesSelector::kClearFrameRuleTag, [&] { return ClearFrameRuleTag(frame); },
         [&](const uint8_t* p, const uint8_t* a) { EXPECT_EQ(FrameRuleTagRequest::Decode(p, a).frame, frame); }},
        {"GetPageRuleTag", RulesSelector::kGetPageRuleTag, [&] { return GetPageRuleTag(document, 3, &tag, &codes); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = PageRuleTagRequest::Decode(p, a);
             EXPECT_EQ(r.document, document);
             EXPECT_EQ(r.pageNumber, 3);
             EXPECT_EQ(r.tag, &tag);
             EXPECT_EQ(r.actionCodes, &codes);
         }},
        {"SetPageRuleTag", RulesSelector::kSetPageRuleTag, [&] { return SetPageRuleTag(document, 4, &tag); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = PageRuleTagRequest::Decode(p, a);
             EXPECT_EQ(r.document, document);
             EXPECT_EQ(r.pageNumber, 4);
             EXPECT_EQ(r.tag, &tag);
         }},
        {"ClearPageRuleTag sends the page's number, not its index", RulesSelector::kClearPageRuleTag,
         [&] { return ClearPageRuleTag(document, 0); },
         [&](const uint8_t* p, const uint8_t* a) {
             // This wrapper takes an index from 0 while the get and set wrappers take the page
             // number: index 0 goes out as page 1, but the 3 and 4 above go out unchanged.
             EXPECT_EQ(PageRuleTagRequest::Decode(p, a).pageNumber, 1);
             EXPECT_EQ(PageRuleTagRequest::Decode(p, a).document, document);
         }},
        {"EvaluateLinkRulesRequest", RulesSelector::kEvaluateLinkRules,
         [&] { return EvaluateLinkRulesRequest(&context, &data, &length, &utf8, &list1, &list2, &mode); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = RuleEvaluationRequest::Decode(p, a);
             EXPECT_EQ(r.context, &context);
             EXPECT_EQ(r.data, &data);
             EXPECT_EQ(r.length, &length);
             EXPECT_EQ(r.encoding, &utf8);
             EXPECT_EQ(r.list1, &list1);
             EXPECT_EQ(r.list2, &list2);
             EXPECT_EQ(r.mode, &mode);
             expectModeSlots(r.modeSlots);
         }},
        {"EvaluateFrameRulesRequest", RulesSelector::kEvaluateItemRules,
         [&] { return EvaluateFrameRulesRequest(&context, &list1, &list2, &mode); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = RuleEvaluationRequest::Decode(p, a);
             EXPECT_EQ(r.context, &context);
             // A frame evaluation has no link data, so the encoding slot that the link evaluation
             // fills stays null in the struct they share.
             EXPECT_EQ(r.encoding, nullptr);
             EXPECT_EQ(r.list1, &list1);
             EXPECT_EQ(r.list2, &list2);
             EXPECT_EQ(r.mode, &mode);
             expectModeSlots(r.modeSlots);
         }},
        {"EvaluatePageRulesRequest", RulesSelector::kEvaluatePageRules,
         [&] { return EvaluatePageRulesRequest(document, &context, &list1, &list2, &mode, 3); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = RuleEvaluationRequest::Decode(p, a);
             EXPECT_EQ(r.document, document);
             EXPECT_EQ(r.context, &context);
             EXPECT_EQ(r.list1, &list1);
             EXPECT_EQ(r.mode, &mode);
             // The wrapper's last argument. The value 3 differs from mode, which is 2, so swapping
             // the two would show.
             EXPECT_EQ(r.parentPageOption, 3);
             expectModeSlots(r.modeSlots);
         }},
        {"GetRuleStore", RulesSelector::kSaveRules, [&] { return GetRuleStore(&data, &storeLength); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = SaveRulesRequest::Decode(p, a);
             EXPECT_EQ(r.block, &data);
             EXPECT_EQ(r.length, &storeLength);
         }},
        {"LoadRuleStore", RulesSelector::kLoadRules,
         [&] { return LoadRuleStore(collection.data(), nullptr, 9, "Kept"); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = LoadRulesRequest::Decode(p, a);
             EXPECT_EQ(r.collectionName, collection.data());
             // The caller's block is null, yet the request must hold places for block and length.
             // They are only tested for null because this check runs after the wrapper has
             // returned, when what they point to may be gone.
             ASSERT_NE(r.block, nullptr);
             ASSERT_NE(r.length, nullptr);
             EXPECT_STREQ(r.keptDocumentName, "Kept");
         }},
        {"GetRuleSetNameAt", RulesSelector::kGetRuleSetNameAt,
         [&] { return GetRuleSetNameAt(collection.data(), nameBuffer, &kind, 4); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = GetRuleSetNameAtRequest::Decode(p, a);
             EXPECT_EQ(r.collectionName, collection.data());
             EXPECT_EQ(r.name, nameBuffer);
             EXPECT_EQ(r.kind, &kind);
             EXPECT_EQ(r.index, 4);
         }},
        {"GetRuleSetNameAt without a kind", RulesSelector::kGetRuleSetNameAt,
         [&] { return GetRuleSetNameAt(collection.data(), nullptr, nullptr, 0); },
         [&](const uint8_t* p, const uint8_t* a) {
             // The caller may pass no kind, but the request still carries an address, so the
             // companion has somewhere to write it.
             EXPECT_NE(GetRuleSetNameAtRequest::Decode(p, a).kind, nullptr) << "a kind of the wrapper's own";
         }},
        {"ApplyCharStyleThroughRules", RulesSelector::kApplyCharStyleThroughRules,
         [&] { return ApplyCharStyleThroughRules(text, 5, 7, "Bold", 12, set.data()); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = RuleTextRunRequest::Decode(p, a);
             EXPECT_EQ(r.text, text);
             EXPECT_EQ(r.start, 5);
             EXPECT_EQ(r.length, 7);
             EXPECT_STREQ(r.name, "Bold");
             EXPECT_EQ(r.recordNumber, 12);
             EXPECT_EQ(r.setName, set.data());
             // The three text wrappers share a struct with an item field they have no argument
             // for. It must arrive zeroed, not with stray bytes.
             EXPECT_EQ(r.item, RuleObjectRef{}) << "no item";
             expectModeSlots(r.modeSlots);
         }},
        {"ApplyParaStyleThroughRules", RulesSelector::kApplyParaStyleThroughRules,
         [&] { return ApplyParaStyleThroughRules(text, 1, 2, "Body", 3, set.data()); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = RuleTextRunRequest::Decode(p, a);
             EXPECT_STREQ(r.name, "Body");
             EXPECT_EQ(r.recordNumber, 3);
             expectModeSlots(r.modeSlots);
         }},
        {"ChangeTextCaseThroughRules", RulesSelector::kChangeTextCaseThroughRules,
         [&] { return ChangeTextCaseThroughRules(text, 0, 4, "UPPERCASE", 8, set.data()); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = RuleTextRunRequest::Decode(p, a);
             EXPECT_STREQ(r.name, "UPPERCASE");
             EXPECT_EQ(r.length, 4);
             expectModeSlots(r.modeSlots);
         }},
        {"ShowRulesPalette", RulesSelector::kShowRulesPalette, [] { return ShowRulesPalette(); },
         [](const uint8_t* p, const uint8_t*) { EXPECT_EQ(p, nullptr); }},
        {"HideRulesPalette", RulesSelector::kHideRulesPalette, [] { return HideRulesPalette(); },
         [](const uint8_t* p, const uint8_t*) { EXPECT_EQ(p, nullptr); }},
        {"MarkRulesChanged", RulesSelector::kRefreshRulesPalette, [] { return MarkRulesChanged(); },
         [](const uint8_t*, const uint8_t*) {}},
        {"ResetRulesPreferences", RulesSelector::kResetRulesPreferences, [] { return ResetRulesPreferences(); },
         [](const uint8_t*, const uint8_t*) {}},
        {"GetRuleSetLinkNames", RulesSelector::kGetRuleSetLinkNames,
         [&] { return GetRuleSetLinkNames(collection.data(), set.data(), &criteria, &actions); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = GetRuleSetLinkNamesRequest::Decode(p, a);
             EXPECT_EQ(r.collectionName, collection.data());
             EXPECT_EQ(r.setName, set.data());
             EXPECT_EQ(r.criteriaLinks, &criteria);
             EXPECT_EQ(r.actionLinks, &actions);
         }},
        {"CollectDocumentRuleTags", RulesSelector::kCollectRuleStatus,
         [&] { return CollectDocumentRuleTags(document, &statuses); },
         [&](const uint8_t* p, const uint8_t* a) {
             const auto r = CollectRuleStatusRequest::Decode(p, a);
             EXPECT_EQ(r.document, document);
             EXPECT_EQ(r.records, &statuses);
         }},
    };
    // The double lives for one pass only. When it goes out of scope the bus is empty again, which
    // the first expectation of the next pass depends on.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.wrapper);
        EXPECT_EQ(c.send(), kRulesCompanionAbsent) << "nobody answers";
        BusDouble rules(kRulesInterface);
        // Keeps the bytes of both areas, because the checks decode them only after the wrapper has
        // returned.
        rules.RecordAreaBytes(kShortReplyAreaSize, kArgumentAreaSize);
        // A status other than 0 shows that the wrapper hands the companion's answer back instead
        // of a fixed success.
        rules.AnswerSelector(SelectorNumber(c.selector), -1014);
        // The wrappers return the status as an unsigned 16-bit word, so -1014 comes back as 65536
        // - 1014 = 64522.
        EXPECT_EQ(c.send(), static_cast<uint16_t>(-1014));
        ASSERT_EQ(rules.Requests().size(), 1u);
        const Seen& seen = rules.Requests()[0];
        EXPECT_EQ(seen.selector, SelectorNumber(c.selector));
        // This is the status on arrival, before the answer -1014 replaced it. The wrapper has to
        // preset -1018, the value that stands for a request nobody took, so that an ignored
        // request does not look like a success.
        EXPECT_EQ(seen.status, -1018);
        // A request without an area is passed on as null, which is what the handshake and palette
        // rows test for.
        c.check(seen.hadReply ? seen.reply.data() : nullptr, seen.hadArgument ? seen.argument.data() : nullptr);
    }
}

TEST_F(RulesCompanionRequestsTest, ThePaletteQuestion)
{
    // This wrapper is not in the table above because its result comes from the reply area and not
    // from the status. Without an answer it must say "not shown" rather than return an error code.
    EXPECT_EQ(IsRulesPaletteShown(), 0) << "nobody answers";
    BusDouble rules(kRulesInterface);
    rules.OnSelector(RulesSelector::kIsRulesPaletteShown, [](ModuleRequestBlock& block) {
        IsRulesPaletteShownReply{1}.Encode(block.replyArea);
        block.status = 0;
    });
    EXPECT_EQ(IsRulesPaletteShown(), 1);
}

TEST_F(RulesCompanionRequestsTest, TheContextOfALinkEvaluation)
{
    BusDouble rules(kRulesInterface);
    RuleEvaluationContext seen;
    int16_t seenMode = -1;
    // The context is copied while the request is being served, so the expectations below see what
    // was sent and not what the caller did with it afterwards.
    rules.OnSelector(RulesSelector::kEvaluateLinkRules, [&](ModuleRequestBlock& block) {
        const auto request = RuleEvaluationRequest::Decode(block.replyArea, block.argumentArea);
        seen = *request.context;
        seenMode = *request.mode;
        // The companion writes into the context it was sent. The evaluation has to carry this
        // value back to the merge preferences, which is checked further down.
        request.context->rulesSwitch = 1;
        block.status = 0;
    });
    RuleObjectRef item{};
    item[0] = 9;
    const RuleItemPlace place = OnPageFive();
    const auto link = LengthPrefixedBuffer("Greeting");
    const auto number = LengthPrefixedBuffer("17");
    const auto text3 = LengthPrefixedBuffer("K-7");
    Ptr data = nullptr;
    int32_t length = 0;
    // The switch must start at 0, or finding 1 after the evaluation would prove nothing.
    ASSERT_EQ(GetMergePrefs().rulesRequestSwitch, 0);
    LinkRuleEvaluation evaluation;
    evaluation.item = &item;
    evaluation.linkName = link.data();
    evaluation.data = &data;
    evaluation.length = &length;
    // The place has a header line, so record 40 is sent together with data record 40 - 1 = 39.
    evaluation.recordNumber = 40;
    evaluation.mode = 2;
    evaluation.numberText = number.data();
    evaluation.text3 = text3.data();
    evaluation.value = 1;
    evaluation.place = place;
    EXPECT_EQ(EvaluateLinkRules(evaluation), 0);
    EXPECT_EQ(seen.recordNumber, 40);
    EXPECT_EQ(seen.dataRecordNumber, 39) << "one less with a header line";
    EXPECT_EQ(seen.pageNumber, 5);
    // Worked out as (5 - 1) % 2 + 1 = 1: with two pages per record, page 5 is the first page of
    // the third record.
    EXPECT_EQ(seen.pageInRecord, 1) << "page 5 with two pages per record in mode 2";
    EXPECT_EQ(seen.spreadNumber, 3);
    EXPECT_EQ(seen.spreadOfPageInRecord, 1);
    EXPECT_EQ(seen.item, item);
    // The definition's name is not part of the evaluation passed in; it is taken from the current
    // definition.
    EXPECT_EQ(Text(seen.definitionName), "Mailing");
    EXPECT_EQ(Text(seen.linkName), "Greeting");
    // The number text "17" is sent twice, parsed into number and unchanged in text2.
    EXPECT_EQ(seen.number, 17);
    EXPECT_EQ(Text(seen.text2), "17");
    EXPECT_EQ(Text(seen.text3), "K-7");
    // The evaluation's mode is 2, but the mode word in the request is 1. The mode shapes the
    // context, as the page within the record shows, and is not passed on as that word.
    EXPECT_EQ(seenMode, 1);
    EXPECT_EQ(GetMergePrefs().rulesRequestSwitch, 1) << "a switch the companion changed is kept";
    // The page within the record also stays behind in the shared state after the evaluation has
    // ended.
    EXPECT_EQ(GetRulesCompanionState().currentPageInRecord, 1);

    // The place still says page 5 and spread 3. Only the item is missing, so the 1s expected below
    // show that the place is ignored without an item.
    LinkRuleEvaluation withoutItem;
    withoutItem.linkName = link.data();
    withoutItem.data = &data;
    withoutItem.length = &length;
    withoutItem.recordNumber = 1;
    withoutItem.mode = 2;
    withoutItem.place = place;
    EXPECT_EQ(EvaluateLinkRules(withoutItem), 0);
    EXPECT_EQ(seen.pageNumber, 1) << "without an item: page and spread 1";
    EXPECT_EQ(seen.spreadNumber, 1);
    const size_t before = rules.Requests().size();
    LinkRuleEvaluation modeThree = withoutItem;
    // The item is put back so that mode 3 alone can be the reason for sending nothing.
    modeThree.item = &item;
    modeThree.mode = 3;
    EXPECT_EQ(EvaluateLinkRules(modeThree), 0);
    EXPECT_EQ(rules.Requests().size(), before) << "mode 3 sends nothing";
}

TEST_F(RulesCompanionRequestsTest, ALinkEvaluationThatFailsIsReported)
{
    const auto link = LengthPrefixedBuffer("Greeting");
    Ptr data = nullptr;
    int32_t length = 0;
    LinkRuleEvaluation evaluation;
    evaluation.linkName = link.data();
    evaluation.data = &data;
    evaluation.length = &length;
    evaluation.recordNumber = 1;
    // Must run before the double exists. The same evaluation is then repeated with a companion
    // that fails, so the two results differ only through the answer.
    EXPECT_EQ(EvaluateLinkRules(evaluation), 0) << "a merge without the companion is a merge without rules";
    BusDouble rules(kRulesInterface);
    rules.AnswerSelector(RulesSelector::kEvaluateLinkRules, -1016);
    // The alert and the button to press, here 2 for abort, have to be queued before the
    // evaluation, because the question is asked and answered inside the call.
    UI().ExpectAlert("The rule of the variable link \"Greeting\" failed: one of its actions could not be carried out. "
                     "Continue the merge?",
                     2);
    EXPECT_EQ(EvaluateLinkRules(evaluation), kRuleErrorStopsMerge);
}

TEST_F(RulesCompanionRequestsTest, HowAFailedRuleIsReported)
{
    // One failure as handed to ReportRuleError, with the mode flags in force, the answer to the
    // question if there is one, and the return value and run result code expected afterwards.
    struct Case {
        const char* why;
        const char* name;
        int16_t type;
        int16_t code;
        bool servingRequest;
        bool prompts;
        int button;          // 0: no question expected
        const char* alert;
        int16_t want;
        int16_t resultCode;  // the run's result code afterwards
    };
    // The type chooses the wording: 2 gives "frame rule", 3 "page rule", and the unknown 9 plain
    // "rule"; a null name gives "A rule failed". A return of -2000 stops the merge and 0 lets it
    // go on. Only the missing style and the missing script file also leave a result code for the
    // run; an abort by the user or a silent stop while serving a request leaves it at 0.
    const Case kCases[] = {
        {"0 passes", "R", 1, 0, false, false, 0, "", 0, 0},
        {"-2000 passes", "R", 1, -2000, false, false, 0, "", -2000, 0},
        {"a missing style stops the merge without a word", "R", 1, -1065, false, false, 0, "", -2000, -6099},
        {"a missing script file", "R", 2, -1073, false, false, 0, "", -2000, -6110},
        {"continue", "Box", 2, -1001, false, false, 1, "The frame rule \"Box\" failed: the record was not found. Continue the merge?", 0, 0},
        {"abort", nullptr, 3, -1014, false, false, 2, "A rule failed: it is not defined. Continue the merge?", -2000, 0},
        {"serving a request with prompts off", "R", 1, -1001, true, false, 0, "", -2000, 0},
        {"serving a request with prompts on", "P", 3, -1024, true, true, 1, "The page rule \"P\" failed: the rules were saved by a newer version.", 0, 0},
        {"an unknown code", "R", 9, -1500, false, false, 1, "The rule \"R\" failed: the rules companion reported an error.", 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The result code outlives a call, so without this reset the -6099 of the missing style
        // would show up in the rows after it.
        GetMergeRunResultState().Reset();
        GetRequestModeState().requestInProgress = c.servingRequest;
        GetRequestModeState().showPromptsWhenScripted = c.prompts;
        const size_t alerts = UI().Alerts().size();
        if (c.button) UI().ExpectAlert(c.alert, c.button);
        // The vector keeps the name alive during the call. A row without a name passes null
        // explicitly below, since data() of an empty vector need not be null.
        const std::vector<uint8_t> name = c.name ? LengthPrefixedBuffer(c.name) : std::vector<uint8_t>();
        EXPECT_EQ(ReportRuleError(c.name ? name.data() : nullptr, c.type, c.code), c.want);
        // Counting from the alerts already shown also catches an extra question in the rows that
        // expect none.
        EXPECT_EQ(UI().Alerts().size(), alerts + (c.button ? 1 : 0));
        EXPECT_EQ(GetMergeResultCode(), c.resultCode);
    }
}

TEST_F(RulesCompanionRequestsTest, RuleSetsOfTheCurrentDefinition)
{
    // Both questions must come out as false without a companion, instead of letting the bus error
    // through.
    EXPECT_FALSE(IsRuleStoreAvailable()) << "nobody answers";
    EXPECT_FALSE(RuleSetExists(LengthPrefixedBuffer("Greeting").data()));
    BusDouble rules(kRulesInterface);
    const std::vector<std::string> names = {"Greeting", "Offer box"};
    std::string askedFor;
    // Indexes 0 and 1 name the two sets and index 2 gets -1014. That status has to end the search,
    // or the question about "Pages" would never be settled.
    rules.OnSelector(RulesSelector::kGetRuleSetNameAt, [&](ModuleRequestBlock& block) {
        // No argument area is given to Decode, because the collection name, the index and the name
        // buffer are all read from the reply area.
        const auto request = GetRuleSetNameAtRequest::Decode(block.replyArea, nullptr);
        askedFor = Text(request.collectionName);
        const int32_t index = request.index;
        auto* name = request.name;
        if (index >= static_cast<int32_t>(names.size())) {
            block.status = -1014;
            return;
        }
        CStringToPString(name, names[static_cast<size_t>(index)].c_str());
        block.status = 0;
    });
    EXPECT_TRUE(RuleSetExists(LengthPrefixedBuffer("offer BOX").data())) << "compared ignoring case";
    EXPECT_FALSE(RuleSetExists(LengthPrefixedBuffer("Pages").data()));
    EXPECT_EQ(askedFor, "Mailing");
    EXPECT_TRUE(IsRuleStoreAvailable());
    rules.AnswerSelector(RulesSelector::kGetRuleSetNameAt, -1008);
    EXPECT_TRUE(IsRuleStoreAvailable()) << "a companion without a store is still there";
}

TEST_F(RulesCompanionRequestsTest, TheContextValuesForTheCompanionsQuestions)
{
    RulesCompanionState& state = GetRulesCompanionState();
    // Each field gets a different value, so a field copied from its neighbour would show.
    state.context.dataRecordNumber = 11;
    state.context.pageInRecord = 2;
    state.context.number = 5;
    CopyPString(state.context.text4, LengthPrefixedBuffer("four").data());
    // The job kind comes from the companion state itself, not from the evaluation context stored
    // in it.
    state.mergeJobKind = 7;
    RuleContextValues values;
    EXPECT_EQ(GetRuleEvaluationContextValues(values), kNoMergeRunInProgress);
    EXPECT_EQ(values.dataRecordNumber, 11) << "the fields are copied all the same";
    EXPECT_EQ(values.pageInRecord, 2);
    EXPECT_EQ(values.jobKind, 7);
    EXPECT_EQ(values.number, 5);
    EXPECT_EQ(Text(values.text4), "four");
    // Only this flag changes before the second call, so it alone decides between
    // kNoMergeRunInProgress and 0.
    state.mergeRunInProgress = true;
    RuleContextValues again;
    EXPECT_EQ(GetRuleEvaluationContextValues(again), 0);
}

TEST_F(RulesCompanionRequestsTest, TheDocumentPassesReadRuleTagsThroughTheCompanion)
{
    // A made-up database address. The query may store it in the reference it sends but must not
    // follow it.
    IDataBase* db = reinterpret_cast<IDataBase*>(0x5000);
    const UIDRef frame(db, 42);
    std::vector<int32_t> codes;
    EXPECT_FALSE(QueryFrameRuleActionCodes(frame, codes)) << "nobody answers";
    BusDouble rules(kRulesInterface);
    RuleObjectRef seenFrame{};
    rules.OnSelector(RulesSelector::kGetFrameRuleTag, [&](ModuleRequestBlock& block) {
        const auto request = FrameRuleTagRequest::Decode(block.replyArea, block.argumentArea);
        seenFrame = request.frame;
        // The codes are appended through the pointer in the request, so this only works if the
        // vector behind it ends up in the caller's codes.
        request.actionCodes->push_back(29);
        block.status = 0;
    });
    rules.OnSelector(RulesSelector::kGetPageRuleTag, [&](ModuleRequestBlock& block) {
        const auto request = PageRuleTagRequest::Decode(block.replyArea, block.argumentArea);
        EXPECT_EQ(request.pageNumber, 3);
        EXPECT_EQ(request.document, nullptr) << "an object that is no document";
        block.status = -1005;
    });
    EXPECT_TRUE(QueryFrameRuleActionCodes(frame, codes));
    EXPECT_EQ(codes, std::vector<int32_t>{29});
    EXPECT_EQ(seenFrame, ToRuleObjectRef(frame));
    // The reference holds the 8-byte address first and the UID from byte 8 on, lowest byte first.
    // As 42 fits in one byte, looking at that byte is enough.
    EXPECT_EQ(seenFrame[8], 42) << "the UID after the database's address";
    // The page query returns the companion's status itself, where the frame query above returns a
    // bool. An empty reference is still sent, with a null document, and the expectations in the
    // handler run during this call.
    EXPECT_EQ(QueryPageRuleActionCodes(UIDRef(), 3, codes), -1005);
}

// The document's first frame and page tags and the clearing of every page's tag, against a companion that knows
// the tags of some frames (by UID) and pages (by number).
TEST_F(RulesCompanionRequestsTest, TheDocumentsFirstTagsAndClearingItsPageTags)
{
    // Page 1 has one frame that never gets a tag, page 2 has two frames and page 3 has one. This
    // layout is what makes the search order visible.
    DocumentBuilder b(DocumentSetup{.pageCount = 3});
    ASSERT_TRUE(b.IsValid());
    b.Frame(b.Page(0), PMRect{10, 10, 50, 50});
    const UIDRef second = b.Frame(b.Page(1), PMRect{10, 10, 50, 50});
    const UIDRef third = b.Frame(b.Page(1), PMRect{60, 10, 90, 50});
    const UIDRef fourth = b.Frame(b.Page(2), PMRect{10, 10, 50, 50});
    InterfacePtr<IDocument> document(b.Document(), IID_IDOCUMENT);
    // Starts with text in it, so an empty name afterwards means that the search cleared it even
    // though it failed.
    PMString name("stale");
    FindFrameRuleCollectionName(document.get(), name);
    EXPECT_TRUE(name.IsEmpty()) << "nobody answers";
    EXPECT_EQ(FindPageRuleCollectionName(document.get(), name), static_cast<int16_t>(kRulesCompanionAbsent));
    EXPECT_TRUE(name.IsEmpty());

    std::map<UID, std::string> frameTags{{second.GetUID(), "Second"}, {third.GetUID(), "Third"}, {fourth.GetUID(), "Fourth"}};
    std::map<int32_t, std::string> pageTags{{3, "Back"}};
    std::vector<UID> framesAsked;
    std::vector<int32_t> pagesCleared;
    BusDouble rules(kRulesInterface);
    // Serves the frame and the page selector alike. It decodes both as a frame request, which
    // relies on the tag pointer lying at the same place in the reply area of both. When nothing is
    // found the tag is left untouched and the status is the caller's code for a missing tag.
    const auto answer = [](ModuleRequestBlock& block, const std::string* found, int16_t missing) {
        auto* tag = FrameRuleTagRequest::Decode(block.replyArea, nullptr).tag;
        if (found && tag) CStringToPString(tag->collectionName, found->c_str());
        block.status = found ? 0 : missing;
    };
    rules.OnSelector(RulesSelector::kGetFrameRuleTag, [&](ModuleRequestBlock& block) {
        UID uid = kInvalidUID;
        // The UID follows the 8 bytes of the database address. It is copied out with memcpy
        // because the reference is a plain byte array with no promise of alignment.
        std::memcpy(&uid, FrameRuleTagRequest::Decode(block.replyArea, block.argumentArea).frame.data() + 8,
                    sizeof uid);
        framesAsked.push_back(uid);
        const auto found = frameTags.find(uid);
        answer(block, found == frameTags.end() ? nullptr : &found->second, kRulesFrameTagNotFound);
    });
    rules.OnSelector(RulesSelector::kGetPageRuleTag, [&](ModuleRequestBlock& block) {
        const auto found = pageTags.find(PageRuleTagRequest::Decode(block.replyArea, block.argumentArea).pageNumber);
        answer(block, found == pageTags.end() ? nullptr : &found->second, kRulesPageTagNotFound);
    });
    rules.OnSelector(RulesSelector::kClearPageRuleTag, [&](ModuleRequestBlock& block) {
        pagesCleared.push_back(PageRuleTagRequest::Decode(block.replyArea, block.argumentArea).pageNumber);
        block.status = 0;
    });

    FindFrameRuleCollectionName(document.get(), name);
    // Page 1 offers only the untagged frame, so the search goes on to page 2 and meets the third
    // frame before the second. It stops there and asks about neither the second nor the fourth.
    EXPECT_EQ(name.GetUTF8String(), "Third") << "page by page, a page's items from the last";
    EXPECT_EQ(framesAsked.size(), 2u) << "the untagged frame of page 1, then the last frame of page 2";
    // Pages 1 and 2 have no tag and answer with the missing code, which must not end the search
    // before page 3.
    EXPECT_EQ(FindPageRuleCollectionName(document.get(), name), 0);
    EXPECT_EQ(name.GetUTF8String(), "Back");

    // The name still holds "Back" at this point, so the searches without a hit below have
    // something to clear.
    frameTags.clear();
    pageTags.clear();
    FindFrameRuleCollectionName(document.get(), name);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(FindPageRuleCollectionName(document.get(), name), kRulesPageTagNotFound);
    EXPECT_TRUE(name.IsEmpty());

    ClearPageRuleTags(document.get());
    // Clearing goes through the pages by number from 1 and asks for each one, whether or not it
    // has a tag.
    EXPECT_EQ(pagesCleared, (std::vector<int32_t>{1, 2, 3}));
}

// A companion whose frame carries the tag "Offer box" (set text, the record step, "2"; key text "ByName"), and
// that keeps what each frame evaluation was sent.
class FrameRulesCompanion {
public:
    // The handlers capture this and read the public fields when a request arrives, so a test can
    // change the next answer by setting a field between two evaluations. The object must not be
    // copied or moved, since the handlers would keep pointing at the old one.
    FrameRulesCompanion() : fRules(kRulesInterface)
    {
        fRules.OnSelector(RulesSelector::kGetFrameRuleTag, [this](ModuleRequestBlock& block) {
            const auto request = FrameRuleTagRequest::Decode(block.replyArea, block.argumentArea);
            askedFrame = request.frame;
            auto* tag = request.tag;
            // The tag is filled only for a status of 0. After a failed tag request the caller has
            // no name, which is why the report of an unreadable tag shows empty quotes.
            if (tagStatus == 0 && tag) {
                CStringToPString(tag->collectionName, "Offer box");
                CStringToPString(tag->setText, setText.c_str());
                CStringToPString(tag->keyText, "ByName");
                tag->status = 0;
            }
            block.status = tagStatus;
        });
        fRules.OnSelector(RulesSelector::kEvaluateItemRules, [this](ModuleRequestBlock& block) {
            const auto request = RuleEvaluationRequest::Decode(block.replyArea, block.argumentArea);
            // A copy of the context and not the pointer, so that tests can still read it after the
            // evaluation has returned.
            seen = *request.context;
            seenMode = *request.mode;
            // Writes one action, so a test can tell whether the companion's list reached the
            // caller. A request without a list is allowed.
            if (auto* list = request.list1) {
                list->count = 1;
                list->actions[0].code = 13;
            }
            // Counted before the answer is given, so evaluations that end in an error count as
            // well.
            ++evaluations;
            block.status = answer;
        });
    }
    int32_t tagStatus = 0;
    int32_t answer = 0;
    // The record step as the tag stores it, as text. The evaluation has to turn it into a number.
    std::string setText = "2";
    RuleObjectRef askedFrame{};
    RuleEvaluationContext seen;
    // A value that no test expects to be sent, so a mode word that was never received stands out.
    int16_t seenMode = -1;
    int evaluations = 0;

private:
    // Declared last and therefore destroyed first: the double is gone before the fields that its
    // handlers write to.
    BusDouble fRules;
};

TEST_F(RulesCompanionRequestsTest, TheContextOfAFrameEvaluationByMode)
{
    FrameRulesCompanion rules;
    MergeRunContext& run = GetMergeRunContext();
    // The slots are indexed by page - 1, so page 5 reads slot 4 and finds 12.
    run.slotRecords = {0, 0, 0, 0, 12};  // page 5 holds record 12 of the step's first record set
    // Indexed by step - 1: step 2 reads 31 and step 1 reads 1.
    run.stepFirstRecords = {1, 31};      // the tag's step 2 begins with record 31
    RuleObjectRef frame{};
    frame[0] = 7;
    const RuleItemPlace place = OnPageFive();
    std::string criteriaAsked, keyAsked;
    // Stands in for the search by key. It returns a record counted from 0, so the 6 has to arrive
    // in the context as record 7.
    const RuleTagRecordFinder finder = [&](const uint8_t* criteria, const uint8_t* key) {
        criteriaAsked = Text(criteria);
        keyAsked = Text(key);
        return 6;
    };
    struct Case {
        int16_t mode;
        int32_t record;      // at 0
        int32_t dataRecord;  // at 560
        int32_t pageInRecord;
        const char* text2;
        const char* text3;
    };
    // Record numbers, page within the record and texts all depend on the mode. Only mode 2 counts
    // pages within a record, giving (5 - 1) % 2 + 1 = 1, while the others keep page 5. Only mode 1
    // passes on the tag's set text and key text.
    const Case kCases[] = {
        {1, 7, 7, 5, "2", "ByName"},  // record 6 (0-based) found by key: 7 at both, whatever the header line
        {2, 43, 42, 1, "", ""},       // slot record 12 + step's first record 31; one less with the header line
        {0, 0, 0, 5, "", ""},         // other modes name no record
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        RuleActionList results;
        EXPECT_EQ(EvaluateFrameRules(frame, c.mode, &results, 0, place, finder), 0);
        EXPECT_EQ(rules.askedFrame, frame);
        EXPECT_EQ(rules.seen.recordNumber, c.record);
        EXPECT_EQ(rules.seen.dataRecordNumber, c.dataRecord);
        EXPECT_EQ(rules.seen.pageNumber, 5);
        EXPECT_EQ(rules.seen.pageInRecord, c.pageInRecord);
        EXPECT_EQ(rules.seen.spreadNumber, 3);
        EXPECT_EQ(rules.seen.spreadOfPageInRecord, 1);
        EXPECT_EQ(rules.seen.item, frame);
        EXPECT_EQ(rules.seen.page, RuleObjectRef{}) << "no page for frame rules";
        EXPECT_EQ(Text(rules.seen.definitionName), "Mailing");
        EXPECT_EQ(Text(rules.seen.linkName), "Offer box") << "the tag's name";
        EXPECT_EQ(rules.seen.number, 2) << "the tag's record step";
        EXPECT_EQ(Text(rules.seen.text2), c.text2);
        EXPECT_EQ(Text(rules.seen.text3), c.text3);
        // The word sent is the fourth argument, 0 here for all three modes; it does not follow the
        // evaluation's mode.
        EXPECT_EQ(rules.seenMode, 0);
        EXPECT_EQ(results.count, 1) << "the companion's actions come back in the caller's list";
        EXPECT_EQ(GetRulesCompanionState().currentItem, frame);
        // The list grows just far enough to hold slot 4, and the slots before it stay 0.
        EXPECT_EQ(run.slotsUsed, (std::vector<uint8_t>{0, 0, 0, 0, 1})) << "the page's slot is marked used";
        // Emptied so that the next mode has to mark the slot itself.
        run.slotsUsed.clear();
    }
    EXPECT_EQ(criteriaAsked, "ByName") << "the key text names the search criteria";
    EXPECT_EQ(keyAsked, "2") << "the number text is the key";

    // A step below 1 counts as 1; a report-only evaluation (asset passes) travels as the mode word.
    rules.setText = "0";
    EXPECT_EQ(EvaluateFrameRules(frame, 2, nullptr, 1, place, finder), 0);
    EXPECT_EQ(rules.seen.number, 1);
    EXPECT_EQ(rules.seen.recordNumber, 13) << "slot record 12 + first record 1 of step 1";
    // The fourth argument was 1 this time, and it arrives unchanged although the mode is 2 and the
    // caller passed no result list.
    EXPECT_EQ(rules.seenMode, 1);
    // Mode 3 asks nothing.
    const int before = rules.evaluations;
    EXPECT_EQ(EvaluateFrameRules(frame, 3, nullptr, 0, place, finder), 0);
    // Only evaluations are counted, so this says nothing about whether the tag was read in mode 3.
    EXPECT_EQ(rules.evaluations, before);
}

TEST_F(RulesCompanionRequestsTest, HowFrameEvaluationsEnd)
{
    RuleObjectRef frame{};
    frame[0] = 7;
    EXPECT_EQ(EvaluateFrameRules(frame, 1, nullptr, 0, RuleItemPlace(), nullptr), 0)
        << "a merge without the companion is a merge without rules";
    // Created only after the first expectation, because its constructor puts the companion on the
    // bus.
    FrameRulesCompanion rules;
    struct Case {
        const char* why;
        int32_t tagStatus;
        int32_t answer;
        int button;  // 0: no question
        const char* alert;
        int16_t want;
        int evaluations;
        int16_t resultCode;
    };
    // The tag is read first and decides whether an evaluation follows. -1004 and -1018 there count
    // as a frame without rules and end quietly with 0. -1019 raises a question, and even the
    // answer to continue does not lead to an evaluation. Once the evaluation has run, -1018 is
    // again passed over, -1065 stops with -2000 and leaves -6099 for the run, and for -1016 the
    // button decides: 2 gives -2000 and 1 gives 0.
    const Case kCases[] = {
        {"no tag on the frame", -1004, 0, 0, "", 0, 0, 0},
        {"the tag request not taken", -1018, 0, 0, "", 0, 0, 0},
        {"a tag that cannot be read", -1019, 0, 1, "The frame rule \"\" failed: there is no document. Continue the merge?", 0, 0, 0},
        {"rules carried out", 0, 0, 0, "", 0, 1, 0},
        {"the evaluation not taken", 0, -1018, 0, "", 0, 1, 0},
        {"a missing style ends the merge without a question", 0, -1065, 0, "", -2000, 1, -6099},
        {"a failed action, answered abort", 0, -1016, 2,
         "The frame rule \"Offer box\" failed: one of its actions could not be carried out. Continue the merge?", -2000, 1, 0},
        {"a failed action, answered continue", 0, -1016, 1,
         "The frame rule \"Offer box\" failed: one of its actions could not be carried out. Continue the merge?", 0, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The result code and the evaluation count carry over from row to row, so both are cleared
        // before each case.
        GetMergeRunResultState().Reset();
        rules.tagStatus = c.tagStatus;
        rules.answer = c.answer;
        rules.evaluations = 0;
        const size_t alerts = UI().Alerts().size();
        if (c.button) UI().ExpectAlert(c.alert, c.button);
        EXPECT_EQ(EvaluateFrameRules(frame, 1, nullptr, 0, RuleItemPlace(), nullptr), c.want);
        EXPECT_EQ(rules.evaluations, c.evaluations);
        EXPECT_EQ(UI().Alerts().size(), alerts + (c.button ? 1 : 0));
        EXPECT_EQ(GetMergeResultCode(), c.resultCode);
    }
}

// The function gets everything through its arguments, so this test needs neither the fixture nor a
// companion.
TEST(PageWithinRecordTest, MergeJobsCountPagesPerRecord)
{
    struct Case {
        int16_t mode;
        int32_t page;
        int32_t pagesPerRecord;
        int32_t want;
    };
    // In mode 2 the result is (page - 1) % pagesPerRecord + 1: page 9 with three pages gives 8 % 3
    // + 1 = 3, and page 6 with two gives 5 % 2 + 1 = 2. With 0 pages per record the page itself
    // must come back, since the division is not possible.
    const Case kCases[] = {
        {2, 5, 2, 1}, {2, 6, 2, 2}, {2, 2, 2, 2}, {2, 1, 3, 1}, {2, 7, 3, 1}, {2, 9, 3, 3},
        {2, 5, 0, 5},  // pages per record not known
        {1, 5, 2, 5},  // only merge jobs count them
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.page) + "/" + std::to_string(c.pagesPerRecord));
        EXPECT_EQ(PageWithinRecord(c.mode, c.page, c.pagesPerRecord), c.want);
    }
}

}  // namespace

}  // namespace RulesCompanionRequestsTestFile
