// The main plug-in's rules requests against the real rules companion: the Corvale library loaded by the host,
// reached through the main plug-in's own router and wrappers. Where Corvale asks the main plug-in back (the
// current definition's name, a link's data), a double on the bus stands in for the request handler.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/testing/BusDouble.h"
#include "main/foundation/tests/RulesCompanionTestSupport.h"

namespace {

class RulesCompanionIntegrationTest : public RulesCompanionFixture {
protected:
    RulesCompanionIntegrationTest() : RulesCompanionFixture(true) {}

    // The rules store fixture of the rules companion's tests: set "Greeting", whose first rule sets the data to
    // "Hallo" when the link Country is "DE", and whose default does nothing.
    uint16_t LoadFixtureRules()
    {
        std::ifstream in(std::filesystem::path(VELDSPINNER_SOURCE_DIR) / "rules/tests/data/rulestore/small.v4.bin",
                         std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Ptr block = MemNewPtr(static_cast<uint32_t>(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        const uint16_t status = LoadRuleStore(GetCurrentRecordDefinitionName(), block, static_cast<uint32_t>(bytes.size()), nullptr);
        MemDisposePtr(block);
        return status;
    }
};

TEST_F(RulesCompanionIntegrationTest, TheCompanionAnswersAndTakesTheDefinitionsRules)
{
    EXPECT_EQ(PingRulesCompanion(), 0);
    ASSERT_EQ(LoadFixtureRules(), 0);
    uint8_t name[256] = {};
    int16_t kind = 0;
    EXPECT_EQ(GetRuleSetNameAt(GetCurrentRecordDefinitionName(), name, &kind, 0), 0);
    EXPECT_EQ(Text(name), "Greeting");
    EXPECT_EQ(kind, 1);
    EXPECT_TRUE(RuleSetExists(P("GREETING").data()));
    EXPECT_FALSE(RuleSetExists(P("Pages").data()));
    EXPECT_TRUE(IsRuleStoreAvailable());

    Ptr saved = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(GetRuleStore(&saved, &length), 0);
    EXPECT_EQ(static_cast<int32_t>(length), MemGetPtrSize(saved)) << "a block of the shared memory service";
    MemDisposePtr(saved);
    EXPECT_EQ(IsRulesPaletteShown(), 0);
}

TEST_F(RulesCompanionIntegrationTest, ALinkIsMergedThroughItsRule)
{
    ASSERT_EQ(LoadFixtureRules(), 0);
    BusDouble requestHandler(InterfaceID(0x1B9B08));
    std::string country = "DE";
    requestHandler.OnSelector(525, [&](ModuleRequestBlock& block) {
        Ptr data = MemNewPtr(static_cast<uint32_t>(country.size()));
        std::memcpy(data, country.data(), country.size());
        SetAreaPointer(block.argumentArea, 584, data);
        SetAreaInt32(block.argumentArea, 100, static_cast<int32_t>(country.size()));
        block.status = 0;
    });
    struct Case {
        std::string country;
        std::string merged;
    };
    for (const Case& c : {Case{"DE", "Hallo"}, Case{"FR", "Madame"}}) {
        SCOPED_TRACE(c.country);
        country = c.country;
        Ptr data = MemNewPtr(6);
        std::memcpy(data, "Madame", 6);
        int32_t length = 6;
        RuleActionList list1, list2;
        EXPECT_EQ(EvaluateLinkRules(nullptr, P("Greeting").data(), &data, &length, nullptr, &list1, &list2, 1, 0,
                                    nullptr, nullptr, nullptr, nullptr, 0, RuleItemPlace()),
                  0);
        EXPECT_EQ(std::string(data, static_cast<size_t>(length)), c.merged);
        MemDisposePtr(data);
    }
}

TEST_F(RulesCompanionIntegrationTest, AFailedRuleAsksWhetherTheMergeGoesOn)
{
    // Without a request handler the link's data cannot be fetched: the criterion does not match, Corvale says
    // so, and "No" ends the evaluation, which the main plug-in then reports.
    ASSERT_EQ(LoadFixtureRules(), 0);
    UI().ExpectAlert("tests the variable link \"Country\", whose data could not be read", 2);
    UI().ExpectAlert("The rule of the variable link \"Greeting\" failed: a variable link it tests is not defined.", 2);
    Ptr data = MemNewPtr(1);
    int32_t length = 1;
    EXPECT_EQ(EvaluateLinkRules(nullptr, P("Greeting").data(), &data, &length, nullptr, nullptr, nullptr, 1, 0, nullptr,
                                nullptr, nullptr, nullptr, 0, RuleItemPlace()),
              kRuleErrorStopsMerge);
    MemDisposePtr(data);
}

TEST_F(RulesCompanionIntegrationTest, FrameTagsWaitForDocuments)
{
    // Until the host has documents, a frame has no rule tag and storing one fails with the companion's alert.
    RuleObjectRef frame{};
    frame[0] = 1;
    RuleTagRecord tag;
    EXPECT_EQ(GetFrameRuleTag(frame, &tag, nullptr), static_cast<uint16_t>(kRulesFrameTagNotFound));
    EXPECT_EQ(tag.status, -1);
    UI().ExpectAlert("The rule tag could not be stored", 1);
    EXPECT_EQ(SetFrameRuleTag(frame, &tag), kRulesCompanionAbsent) << "-1018, the companion's own failure";
}

}  // namespace
