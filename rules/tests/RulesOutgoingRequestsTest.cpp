// Corvale's requests to the other plug-ins: each sender's code, selector, preset and sender code, and how it
// turns the receiver's answer, or the receiver's absence, into a status.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/bus/ModuleRoutes.h"
#include "common/bus/ScriptingRequests.h"
#include "common/bus/UrlTransferRequests.h"
#include "rules/RulesOutgoingRequests.h"
#include "rules/RulesStatus.h"
#include "rules/tests/CorvaleFixture.h"

namespace RulesOutgoingRequestsTestFile {

namespace {

// Plays the receiving plug-ins with bus doubles to pin down what Corvale sends and how it reads
// the answer. A sender fills a request block with a selector, a preset status and argument and
// reply areas; the double records it, runs a handler that writes the reply, and the sender turns
// that into its own status and outputs. The first test puts one table of senders through an absent
// and a failing receiver. The others fix the offsets of the replies, the ownership of returned
// data and the order of the scripting slots.
class RulesOutgoingRequestsTest : public CorvaleFixture {};

constexpr InterfaceID kMerge = kMergeModuleInterface;
constexpr InterfaceID kPricing = kPricingModuleInterface;
constexpr InterfaceID kScripting = kScriptingModuleInterface;
constexpr InterfaceID kURLService = kUrlTransferModuleInterface;

TEST_F(RulesOutgoingRequestsTest, EachSenderAndItsConvention)
{
    struct Case {
        const char* sender;
        InterfaceID receiver;
        int32_t selector;
        // The status the block carries when it is sent, which still stands there if nobody
        // answers.
        int32_t preset;
        // Tells whether the sender puts kScriptingModuleCode into the reply area at 360; where it
        // does not, a 0 is expected there.
        bool senderCode;
        std::function<int16_t()> send;
        int16_t absent;         // the answer when nobody is there
        int16_t answeredFailed; // the answer when the receiver writes status -7 and R+0 = 3
    };
    // Shared targets for the outputs of the senders below. Their values are not checked in this
    // test, so it does not matter that one case overwrites another's.
    int32_t number = 0;
    int16_t word = 0;
    uint8_t byte = 0;
    Ptr data = nullptr;
    PMString text;
    std::string name;
    // Three habits show in the last two columns. Some senders hand back the block's status, so
    // absence gives their preset and failure gives -7. Some hand back the first word of the reply,
    // giving 0 and then 3, whatever the status says. The rest turn both situations into one fixed
    // code, which is -1708 for nearly all of them and -1 for GetLinkNameAt.
    const Case kCases[] = {
        {"GetMergeModeAndSearchKeyFlag", kMerge, SelectorNumber(LumenfieldSelector::kGetProductModeAndSearchKeyFlag),
         -1018, false, [&] { return GetMergeModeAndSearchKeyFlag(&word, &word); }, -1018, -7},
        {"TranslateRuleRecordNumber", kMerge, SelectorNumber(LumenfieldSelector::kTranslateRecordRange), -1, false,
         [&] { return TranslateRuleRecordNumber(&number); }, -1708, -1708},
        {"IsParentSpreadListed", kMerge, SelectorNumber(LumenfieldSelector::kGetSpreadVariableFlag), -1, true,
         [&] { return IsParentSpreadListed(5, &byte); }, -1708, -1708},
        {"GetSearchCriteriaInfo", kPricing, SelectorNumber(LumenfieldSelector::kGetSearchCriteriaInfo), -1, true,
         [&] { return GetSearchCriteriaInfo(&number, &name); }, -1708, -1708},
        {"EnsureMergeDefinition", kMerge, SelectorNumber(LumenfieldSelector::kEnsureFrontDocumentRecordDefinition), -1,
         false, [&] { return EnsureMergeDefinition(); }, 0, 3},
        {"EditTextInMergeDialog", kMerge, SelectorNumber(LumenfieldSelector::kEditDataString), -1, false,
         [&] { return EditTextInMergeDialog(&text, nullptr); }, -1708, -1708},
        {"RunMergeSearchCriteriaAction", kMerge,
         SelectorNumber(LumenfieldSelector::kOpenSearchCriteriaDialogForRequest), -1, false,
         [&] { return RunMergeSearchCriteriaAction(); }, 0, 3},
        {"GetCurrentDefinitionName", kMerge, SelectorNumber(LumenfieldSelector::kGetDefinitionNames), -1, false,
         [&] { return GetCurrentDefinitionName(name); }, -1708, -1708},
        {"GetMergeRecordCounts", kMerge, SelectorNumber(LumenfieldSelector::kGetRecordCount), -1, false,
         [&] { return GetMergeRecordCounts(&number, &word, &byte); }, -1708, -1708},
        {"GetLinkNameAt", kMerge, SelectorNumber(LumenfieldSelector::kGetLinkAt), -1, false,
         [&] { return GetLinkNameAt(0, name); }, -1, -1},
        {"SetPageOmitted", kMerge, SelectorNumber(LumenfieldSelector::kSetBuiltPageFlags), -1, false,
         [&] { return SetPageOmitted(RuleItemRef(), 0, 1); }, -1, -7},
        {"GetRecordCountInfo", kMerge, SelectorNumber(LumenfieldSelector::kSetDataFileInReply), -1, false,
         [&] { return GetRecordCountInfo(&number, &word); }, -1708, -1708},
        {"ExpandLinkReferences", kMerge, SelectorNumber(LumenfieldSelector::kExpandInlineLinkMarkers), -1, false,
         [&] { return ExpandLinkReferences(text, 0, RuleItemRef()); }, -1708, -1708},
        {"NotifyMergeRules2024", kMerge, SelectorNumber(LumenfieldSelector::kStoreRulesWithRecordDefinition), -1, false,
         [&] { return NotifyMergeRules2024(); }, 0, 3},
        {"NotifyMergeRules2021", kMerge, SelectorNumber(LumenfieldSelector::kEnableRuleSetOfRecordDefinition), -1,
         false, [&] { return NotifyMergeRules2021(); }, 0, 3},
        {"ReloadMergeDefinitionRules", kMerge, SelectorNumber(LumenfieldSelector::kReselectCurrentRecordDefinition), -1,
         false, [&] { return ReloadMergeDefinitionRules(); }, 0, 3},
        {"SetMergeLayerVisible", kMerge, SelectorNumber(LumenfieldSelector::kSetLayerVisibleInTable), -1018, false,
         [&] { return SetMergeLayerVisible(nullptr, 1); }, -1018, -7},
        {"SetPlacedPDFPage", kMerge, SelectorNumber(LumenfieldSelector::kSetPDFPageImportOptions), -1018, false,
         [&] { return SetPlacedPDFPage(RuleItemRef(), 2); }, -1018, -7},
        {"SetScriptInputText", kScripting, SelectorNumber(ScriptingSelector::kSetScriptValues), -1, true,
         [&] { return SetScriptInputText(&data, &number); }, -1708, -1708},
        {"GetScriptOutputText", kScripting, SelectorNumber(ScriptingSelector::kGetScriptReturnValue), -1, true,
         [&] { return GetScriptOutputText(&data, &number); }, -1708, -1708},
        {"RunRuleScript", kScripting, SelectorNumber(ScriptingSelector::kRunScriptFile), -1, false,
         [&] { return RunRuleScript(reinterpret_cast<const uint8_t*>("\x01x"), nullptr); }, -1, -7},
        {"FetchURLTextForRule", kURLService, SelectorNumber(UrlTransferSelector::kPerformURLFetch), -1, true,
         [&] { return FetchURLTextForRule("http://a", name, nullptr, nullptr); }, -1708, -1708},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sender);
        // Has to run before the double is made, while the receiver's interface has nobody behind
        // it.
        EXPECT_EQ(c.send(), c.absent) << "nobody answers";
        // Lives for one turn of the loop, so the next case begins without a receiver again.
        BusDouble receiver(c.receiver);
        // The recorded reply must reach beyond byte 363, because the four-byte sender code at 360
        // is read from it below.
        receiver.RecordAreaBytes(368, 0);
        // Writes different failures in the two places a sender may look, 3 in the reply and -7 in
        // the status, so the returned value tells which one was read.
        receiver.OnSelector(c.selector, [](ModuleRequestBlock& block) {
            if (block.replyArea) SetAreaInt16(block.replyArea, 0, 3);
            block.status = -7;
        });
        EXPECT_EQ(c.send(), c.answeredFailed);
        // One call makes one request: a sender that tried again after the failure would be noticed
        // here.
        ASSERT_EQ(receiver.Requests().size(), 1u);
        const auto& seen = receiver.Requests()[0];
        EXPECT_EQ(seen.selector, c.selector);
        // This is the status as the request arrived, before the handler replaced it with -7.
        EXPECT_EQ(seen.status, c.preset);
        EXPECT_TRUE(seen.hadArgument);
        ASSERT_TRUE(seen.hadReply);
        EXPECT_EQ(GetAreaInt32(seen.reply.data(), 360), c.senderCode ? kScriptingModuleCode : 0);
    }
}

TEST_F(RulesOutgoingRequestsTest, RepliesAreReadFromTheirPlaces)
{
    BusDouble merge(kMerge);
    // The definition name goes into the reply area itself at 56, the data name into a second
    // buffer whose address the sender leaves at 320. That address can be null when a sender wants
    // the definition name alone, hence the test.
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kGetDefinitionNames), [](ModuleRequestBlock& block) {
        PutPText(block.replyArea + 56, "Mailing");
        if (auto* second = static_cast<uint8_t*>(GetAreaPointer(block.replyArea, 320))) PutPText(second, "Addresses");
        block.status = 0;
    });
    // Count, header word and list byte have different widths and places, so each is given a value
    // of its own width.
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kGetRecordCount), [](ModuleRequestBlock& block) {
        SetAreaInt32(block.replyArea, 344, 1200);
        SetAreaInt16(block.replyArea, 352, 1);
        block.replyArea[356] = 1;
        block.status = 0;
    });
    // The wanted index travels in the reply area at 32, which therefore carries input as well as
    // output.
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kGetLinkAt), [](ModuleRequestBlock& block) {
        const int32_t index = GetAreaInt32(block.replyArea, 32);
        if (index > 1) {
            // The end of the list is told by the first word of the reply while the status stays 0.
            // A sender that looked at the status alone would never see the end.
            SetAreaInt16(block.replyArea, 0, -6006);
        } else {
            PutPText(block.replyArea + 56, index == 0 ? "Name" : "Town");
        }
        block.status = 0;
    });
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kSetDataFileInReply), [](ModuleRequestBlock& block) {
        SetAreaInt32(block.replyArea, 344, 640);
        SetAreaInt16(block.replyArea, 352, 3);  // distinct from the mode value at 354: one read for the other shows
        SetAreaInt16(block.replyArea, 354, 1);
        block.status = 0;
    });
    std::string name, data;
    EXPECT_EQ(GetCurrentDefinitionAndDataNames(name, data), 0);
    EXPECT_EQ(name, "Mailing");
    EXPECT_EQ(data, "Addresses");
    int32_t count = 0;
    int16_t header = 0;
    uint8_t list = 0;
    EXPECT_EQ(GetMergeRecordCounts(&count, &header, &list), 0);
    EXPECT_EQ(count, 1200);
    EXPECT_EQ(header, 1);
    EXPECT_EQ(list, 1);
    std::vector<std::string> links;
    // Asks for links from index 0 until the first answer that is not 0. Here 0 and 1 give names,
    // and 2 gets -6006 and ends the loop.
    for (int32_t i = 0; GetLinkNameAt(i, name) == 0; ++i) links.push_back(name);
    EXPECT_EQ(links, (std::vector<std::string>{"Name", "Town"}));
    int32_t records = 0;
    int16_t utf8 = 0;
    EXPECT_EQ(GetRecordCountInfo(&records, &utf8), 0);
    EXPECT_EQ(records, 640);
    EXPECT_EQ(utf8, 1) << "the data source's mode value";
}

TEST_F(RulesOutgoingRequestsTest, LinkDataComesBackInAMemoryBlock)
{
    MergeModuleStandIn merge;
    // Data exists for record 7 alone, so the same link can be asked for once with success and once
    // without.
    merge.linkData[{"Town", 7}] = "Leeds";
    PStringField<256> text2, text3;
    text2.Set("12");
    text3.Set("K-7");
    Ptr data = nullptr;
    int32_t length = 0;
    ASSERT_EQ(RequestLinkData("Town", 7, RuleItemRef(), RuleItemRef(), text2, text3, &data, &length), 0);
    // Built from pointer and length, because nothing here promises a closing zero byte in the
    // block.
    EXPECT_EQ(std::string(data, static_cast<size_t>(length)), "Leeds");
    // The block passes to the caller on success and has to be released before the same variable is
    // used again.
    MemDisposePtr(data);
    const auto& seen = merge.Requests().back();
    // The two texts lie in neighbouring fields of 256 bytes, as 904 + 256 is 1160. A mix-up of the
    // two would show at once, since their contents differ.
    EXPECT_EQ(PText(seen.argument.data() + 904), "12");
    EXPECT_EQ(PText(seen.argument.data() + 1160), "K-7");
    EXPECT_EQ(RequestLinkData("Town", 8, RuleItemRef(), RuleItemRef(), text2, text3, &data, &length), kRuleLinkDataNotFetched);
    // The variable still held the released block from the first call; the failing request sets it
    // to null, so it cannot be disposed of twice.
    EXPECT_EQ(data, nullptr);
}

}  // namespace

}  // namespace RulesOutgoingRequestsTestFile

namespace RulesOutgoingRequestsTestFile {
namespace {

// The requests to the scripting plug-in, decoded by a double with the structs of its header: each slot holds the
// caller's variable, in the member the module service reads it from.
TEST_F(RulesOutgoingRequestsTest, ScriptingRequestsCarryTheSlotsTheModuleServiceReads)
{
    BusDouble scripting(kScripting);
    // Holds the addresses as untyped pointers, so that slots of different types can be compared in
    // one list. The handlers capture it by reference and overwrite it with each request.
    std::vector<const void*> seen;
    scripting.OnSelector(SelectorNumber(ScriptingSelector::kSetScriptValues), [&](ModuleRequestBlock& block) {
        const ScriptValuesRequest r = DecodeScriptValuesRequest(block.argumentArea);
        seen = {r.bytes, r.length};
        block.status = 0;
    });
    scripting.OnSelector(SelectorNumber(ScriptingSelector::kGetScriptReturnValue), [&](ModuleRequestBlock& block) {
        const ScriptReturnValueRequest r = DecodeScriptReturnValueRequest(block.argumentArea);
        seen = {r.text, r.length};
        block.status = 0;
    });
    scripting.OnSelector(SelectorNumber(ScriptingSelector::kRunScriptFile), [&](ModuleRequestBlock& block) {
        const ScriptRunRequest r = DecodeScriptRunRequest(block.argumentArea);
        seen = {r.scriptName, r.resultText, r.resultLength, r.folder};
        block.status = 0;
    });
    scripting.OnSelector(SelectorNumber(ScriptingSelector::kGetScriptFileName), [&](ModuleRequestBlock& block) {
        const ScriptFileNameRequest r = DecodeScriptFileNameRequest(block.argumentArea);
        // The index slot points to an integer whose address the test does not know, so its value
        // is kept in pointer form instead. It must be read here, while the request is still
        // running.
        seen = {r.name, r.length, r.folder, r.index ? reinterpret_cast<const void*>(static_cast<intptr_t>(*r.index)) : nullptr};
        block.status = 0;
    });
    Ptr data = nullptr;
    int32_t length = 0;
    char* name = nullptr;
    // The script name begins with its length byte, here 1, followed by the single letter.
    const uint8_t script[] = "\x01x";
    const IDFile folder("/scripts");

    (void)SetScriptInputText(&data, &length);
    // Comparing addresses proves that the caller's own variables are passed on and that the two
    // slots are not exchanged.
    EXPECT_EQ(seen, (std::vector<const void*>{&data, &length}));
    (void)GetScriptOutputText(&data, &length);
    EXPECT_EQ(seen, (std::vector<const void*>{&data, &length}));
    (void)RunRuleScript(script, &folder);
    // RunRuleScript asks for no result, so both result slots stay null between the script name and
    // the folder.
    EXPECT_EQ(seen, (std::vector<const void*>{script, nullptr, nullptr, &folder}));
    (void)GetScriptNameAt(5, &name, &length);
    // No folder is given here, and the 5 in the last place is the index itself in pointer form.
    EXPECT_EQ(seen, (std::vector<const void*>{&name, &length, nullptr, reinterpret_cast<const void*>(intptr_t{5})}));
}

}  // namespace
}  // namespace RulesOutgoingRequestsTestFile
