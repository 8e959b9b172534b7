// Corvale as it ships: the real library loaded by the host with the memory service, its start-up run, and
// requests sent to 'AQMw' through a router as the main merge plug-in sends them; the main plug-in itself is a
// double on the bus.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/RulesWireRecords.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/HostFixture.h"
#include "rules/RulesRequestService.h"
#include "rules/tests/RulesRequestHelper.h"

namespace CorvaleBusTestFile {

namespace {

// Drives the built plug-in from outside: tests send it RulesRequest messages and check the
// statuses, buffers, action lists and document changes that come back. Where the plug-in needs the
// merge module, a BusDouble on this interface stands in, answering chosen selectors and recording
// what it was asked. The evaluation tests load a rule block under a definition name first, because
// the later request finds its rules by that name. Bytes that cross the bus lie in MemNewPtr
// blocks, and the tests dispose of the ones they hold once the request has returned.
constexpr InterfaceID kMergeInterface = kMergeModuleInterface;

class CorvaleBusTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        // The memory service is listed ahead of the plug-in under test.
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.pluginLibraries.push_back(BuiltPlugIn("Corvale"));
    }

    // Loads the block of the fixture file as the rules of the definition.
    int32_t LoadRules(const char* fixture, const char* definition)
    {
        std::ifstream in(std::filesystem::path(VELDSPINNER_SOURCE_DIR) / "rules/tests/data/rulestore" / fixture,
                         std::ios::binary);
        // The extra parentheses around the first iterator keep this a variable; without them the
        // line would declare a function. A file that does not open gives an empty vector, so a
        // wrong fixture name shows up as a block of length 0.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The request carries the address of a Ptr and of a length, not the bytes themselves, so
        // the vector's content is copied into a block from the memory layer.
        Ptr block = MemNewPtr(static_cast<uint32_t>(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        int32_t length = static_cast<int32_t>(bytes.size());
        uint8_t name[256];
        // Length-prefixed name: "Mailing" becomes the byte 7 followed by its seven letters, with
        // no terminator. The 256 bytes hold the length byte and at most 255 characters.
        name[0] = static_cast<uint8_t>(std::strlen(definition));
        std::memcpy(name + 1, definition, name[0]);
        RulesRequest load(RulesSelector::kLoadRules, LoadRulesRequest{name, &block, &length});
        const int32_t status = load.Send();
        // Released after the send and before the status is returned, so a refused load does not
        // leak the block.
        MemDisposePtr(block);
        return status;
    }
};

TEST_F(CorvaleBusTest, StartUpWritesThePreferencesAndTheServiceAnswers)
{
    // Nothing has been sent yet, so a file found here can come from the start-up run alone.
    const auto file = RoamingFolder() / "Talvern" / "Config" / "Corvale.prf";
    // Has to be an ASSERT: file_size throws for a missing file, which would hide the real failure.
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 72u);
    RulesRequest ping(RulesSelector::kVersionHandshake);
    EXPECT_EQ(ping.Send(), 0);
    constexpr int32_t kSelectorOutsideTheTable = 2018;  // the first gap in the service's range
    RulesRequest unknown(kSelectorOutsideTheTable);
    EXPECT_EQ(unknown.Send(), RequestNotHandled);
}

TEST_F(CorvaleBusTest, TheFirstIdleTickAsksForTheCurrentRules)
{
    // The double must be on the bus before the idle tasks run, since the test counts the requests
    // it has recorded.
    BusDouble merge(kMergeInterface);
    merge.AnswerSelector(SelectorNumber(LumenfieldSelector::kReselectCurrentRecordDefinition), 0);
    GetHost().RunIdleTasks(1200);
    // Stops the test on an empty list, so that the next line does not index past its end.
    ASSERT_EQ(merge.Requests().size(), 1u);
    EXPECT_EQ(merge.Requests()[0].selector, SelectorNumber(LumenfieldSelector::kReselectCurrentRecordDefinition));
}

TEST_F(CorvaleBusTest, RulesLoadedAreSavedBackTheSameInVersion4)
{
    // Loads a version 2 block but compares with the version 4 fixture further down, so the test
    // covers the conversion as well as the round trip.
    ASSERT_EQ(LoadRules("small.v2.bin", "Mailing"), 0);
    // The save request fills in both the pointer and the length; the block then belongs to this
    // test, which disposes of it at the end.
    Ptr saved = nullptr;
    uint32_t length = 0;
    RulesRequest save(RulesSelector::kSaveRules, SaveRulesRequest{&saved, &length});
    ASSERT_EQ(save.Send(), 0);
    std::ifstream in(std::filesystem::path(VELDSPINNER_SOURCE_DIR) / "rules/tests/data/rulestore/small.v4.bin", std::ios::binary);
    const std::vector<uint8_t> v4((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compares whole byte vectors, so a difference in length fails too. Converting each char to
    // uint8_t keeps its bit pattern, also for bytes above 127.
    EXPECT_EQ(std::vector<uint8_t>(saved, saved + length), v4);
    MemDisposePtr(saved);
}

TEST_F(CorvaleBusTest, ALinkIsEvaluatedWithDataFromTheMainPlugIn)
{
    ASSERT_EQ(LoadRules("small.v4.bin", "Mailing"), 0);
    BusDouble merge(kMergeInterface);
    // The context below leaves collectionName unset, so this answer supplies the name the rules
    // were loaded under. It goes to byte 56 of the reply area as a length byte and seven letters,
    // eight bytes in all.
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kGetDefinitionNames), [](ModuleRequestBlock& block) {
        std::memcpy(block.replyArea + 56, "\x07Mailing", 8);
        block.status = 0;
    });
    // Gives "DE" whatever link or record is asked for, which is enough for the single condition on
    // Country. The block is not disposed of here: its pointer travels back in the answer, with the
    // length 2 because there is no terminator.
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kGetLinkDataForRecord), [](ModuleRequestBlock& block) {
        Ptr data = MemNewPtr(2);
        std::memcpy(data, "DE", 2);
        EncodeLumenfieldArguments(LinkDataForRecordAnswer{.data = data, .length = 2}, block.argumentArea);
        block.status = 0;
    });
    RuleEvaluationContext context;
    context.recordNumber = 1;
    context.setName.Set("Greeting");
    // The request gets the addresses of this pointer and of its length, so it can exchange both:
    // "Sirs" with length 4 comes back as "Hallo" with length 5. The checks and the final dispose
    // must therefore use the variable as it stands after the call.
    Ptr data = MemNewPtr(4);
    std::memcpy(data, "Sirs", 4);
    int32_t length = 4;
    RuleActionList list1, list2;
    int16_t mode = 0;
    uint8_t requestMode = 1, showAlerts = 0;
    RuleEvaluationRequest slots;
    slots.context = &context;
    slots.data = &data;
    slots.length = &length;
    slots.list1 = &list1;
    slots.list2 = &list2;
    slots.mode = &mode;
    slots.modeSlots = {&requestMode, &showAlerts};
    RulesRequest evaluate(RulesSelector::kEvaluateLinkRules, slots);
    ASSERT_EQ(evaluate.Send(), 0);
    // Built from pointer and length, as the data carries no terminator.
    EXPECT_EQ(std::string(data, static_cast<size_t>(length)), "Hallo") << "the rule on Country = DE set the data";
    ASSERT_EQ(list1.count, 1);
    EXPECT_EQ(list1.actions[0].code, 6);
    EXPECT_STREQ(list1.actions[0].data, "Hallo");
    EXPECT_EQ(list2.count, 0);
    MemDisposePtr(data);
}

TEST_F(CorvaleBusTest, AFrameRuleHandsItsFrameActionsBack)
{
    // A box set whose default rule deletes the frame and colours it, written by hand from the block's format table.
    std::vector<uint8_t> block = {0, 0, 0, 4, 7, 'M', 'a', 'i', 'l', 'i', 'n', 'g', 0, 1,
                                  4, 'B', 'o', 'x', 'y', 0, 1, 0, 2, 0, 1,
                                  0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  17, 'D', 'e', 'f', 'a', 'u', 'l', 't', ' ', 'C', 'o', 'n', 'd', 'i', 't', 'i', 'o', 'n',
                                  0, 0, 0, 0, 0, 2, 0, 13, 0, 0, 0, 0, 14, 0, 0, 'B', 'l', 'a', 'c', 'k', 0};
    Ptr bytes = MemNewPtr(static_cast<uint32_t>(block.size()));
    std::memcpy(bytes, block.data(), block.size());
    int32_t length = static_cast<int32_t>(block.size());
    RulesRequest load(RulesSelector::kLoadRules,
                      LoadRulesRequest{reinterpret_cast<const uint8_t*>("\x07Mailing"), &bytes, &length});
    ASSERT_EQ(load.Send(), 0);
    MemDisposePtr(bytes);

    // The collection name is given directly here, so the test needs no double to answer for the
    // definition names.
    RuleEvaluationContext context;
    context.collectionName.Set("Mailing");
    context.setName.Set("Boxy");
    RuleActionList list1, list2;
    int16_t mode = 0;
    // The link data, length and mode slots keep their defaults; this request works on an item, not
    // on a link's text.
    RuleEvaluationRequest slots;
    slots.context = &context;
    slots.list1 = &list1;
    slots.list2 = &list2;
    slots.mode = &mode;
    RulesRequest evaluate(RulesSelector::kEvaluateItemRules, slots);
    ASSERT_EQ(evaluate.Send(), 0);
    ASSERT_EQ(list1.count, 2) << "Delete Frame stops the rule; both of its actions are handed back";
    EXPECT_EQ(list1.actions[0].code, 13);
    EXPECT_EQ(list1.actions[1].code, 14);
}

// The rules of the example definition (examples/ddf/offers.ddf), as the main plug-in passes them on: the
// hexadecimal text of its "ruleSetData2" statement as bytes.
std::vector<uint8_t> ExampleRules()
{
    std::ifstream in(std::filesystem::path(VELDSPINNER_SOURCE_DIR) / "examples/ddf/offers.ddf", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // In a DDF statement the keyword follows its value, so the search runs backwards from the
    // keyword: first to the closing quote, then to the opening one.
    const size_t keyword = text.find("ruleSetData2");
    const size_t close = text.rfind('"', keyword);
    const size_t open = text.rfind('"', close - 1);
    std::vector<uint8_t> bytes;
    std::string digits;
    // Keeps hexadecimal digits and drops everything else, such as line breaks inside the quoted
    // text.
    for (size_t i = open + 1; i < close; ++i)
        if (std::isxdigit(static_cast<unsigned char>(text[i]))) digits.push_back(text[i]);
    // Takes two digits per byte: "0A1F" gives 10 and 31. The bound i + 1 leaves out an unpaired
    // last digit.
    for (size_t i = 0; i + 1 < digits.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// A host object reference as the requests carry it: the database address, then the UID.
void PutObjectRef(uint8_t* area, uint32_t offset, const UIDRef& ref)
{
    IDataBase* db = ref.GetDataBase();
    const UID uid = ref.GetUID();
    // Clears all 16 bytes first, so that those after the UID are zero and not left over from
    // earlier content.
    std::memset(area + offset, 0, 16);
    std::memcpy(area + offset, &db, sizeof db);
    std::memcpy(area + offset + 8, &uid, sizeof uid);
}

TEST_F(CorvaleBusTest, TheExampleRulesTakeTheOfferFrameOfACustomerWithoutAnAmount)
{
    const std::vector<uint8_t> rules = ExampleRules();
    // Catches a failed extraction here, before a short or empty block reaches the load request.
    ASSERT_GT(rules.size(), 500u);
    Ptr bytes = MemNewPtr(static_cast<uint32_t>(rules.size()));
    std::memcpy(bytes, rules.data(), rules.size());
    int32_t length = static_cast<int32_t>(rules.size());
    // The literal is split because C is a hexadecimal digit: "\x09Customers" in one piece would
    // read the escape as \x09C.
    RulesRequest load(RulesSelector::kLoadRules, LoadRulesRequest{reinterpret_cast<const uint8_t*>("\x09"
                                                                                                  "Customers"),
                                                                 &bytes, &length});
    ASSERT_EQ(load.Send(), 0);
    MemDisposePtr(bytes);

    // The main plug-in's answers: record 2 (Ben, France, 80) and record 3 (Cara, Belgium, no amount).
    BusDouble merge(kMergeInterface);
    // The link name arrives length-prefixed at byte 56 of the reply area. The record number must
    // be decoded before the answer is encoded, because both use the argument area. For record 3,
    // Amount gives an empty value, sent as a block of size 0 with length 0.
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kGetLinkDataForRecord), [](ModuleRequestBlock& block) {
        const std::string link(reinterpret_cast<const char*>(block.replyArea + 57), block.replyArea[56]);
        const int32_t record = DecodeLumenfieldArguments<LinkDataForRecordRequest>(block.argumentArea).recordNumber;
        std::string value;
        if (link == "Amount") value = record == 2 ? "80" : "";
        else if (link == "Country") value = record == 2 ? "FR" : "BE";
        Ptr data = MemNewPtr(static_cast<uint32_t>(value.size()));
        if (!value.empty()) std::memcpy(data, value.data(), value.size());
        EncodeLumenfieldArguments(LinkDataForRecordAnswer{.data = data, .length = static_cast<int32_t>(value.size())},
                                  block.argumentArea);
        block.status = 0;
    });
    merge.AnswerSelector(SelectorNumber(LumenfieldSelector::kSetLayerVisibleInTable), 0);

    DocumentBuilder document(DocumentSetup{.pageCount = 2});
    ASSERT_TRUE(document.IsValid());
    document.AddLayer("Offers");
    const UIDRef frame = document.Frame(document.Page(0), PMRect{36, 36, 200, 120});
    // Builds a fresh context and fresh lists for each call, so nothing from record 2 reaches the
    // evaluation of record 3.
    auto evaluateFrame = [&](int32_t record) {
        RuleEvaluationContext context;
        context.recordNumber = record;
        context.collectionName.Set("Customers");
        context.setName.Set("Offer box");
        // Writes the frame's reference over bytes 16 to 31 of the context.
        PutObjectRef(reinterpret_cast<uint8_t*>(&context), 16, frame);
        RuleActionList list1, list2;
        RuleEvaluationRequest slots;
        slots.context = &context;
        slots.list1 = &list1;
        slots.list2 = &list2;
        RulesRequest evaluate(RulesSelector::kEvaluateItemRules, slots);
        return evaluate.Send();
    };
    // Record 2 has to come first: record 3 deletes the frame, and nothing would be left to check.
    EXPECT_EQ(evaluateFrame(2), 0);
    EXPECT_TRUE(frame.ExistsInDB()) << "80 is an amount: the offer stays";
    EXPECT_EQ(evaluateFrame(3), 0);
    EXPECT_FALSE(frame.ExistsInDB()) << "no amount: the offer frame is deleted";

    // The page rules hide the offers on the second page within a record.
    RuleEvaluationContext page;
    page.collectionName.Set("Customers");
    page.setName.Set("Second page");
    page.pageNumber = 2;
    page.source3Value = 2;
    RuleActionList list1, list2;
    RuleEvaluationRequest slots;
    slots.document = InterfacePtr<IDocument>(document.Document(), IID_IDOCUMENT).get();
    slots.context = &page;
    slots.list1 = &list1;
    slots.list2 = &list2;
    RulesRequest evaluate(RulesSelector::kEvaluatePageRules, slots);
    EXPECT_EQ(evaluate.Send(), 0);
    // Reads the visibility from the document's own layer after the request. The double merely
    // answers the layer selector with 0, so it does not hide the layer itself.
    InterfacePtr<IDocumentLayer> offers(document.Layer("Offers"), IID_IDOCUMENTLAYER);
    EXPECT_FALSE(offers->IsVisible());
}

}  // namespace

}  // namespace CorvaleBusTestFile
