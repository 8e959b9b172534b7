// The main plug-in's rules requests against the real rules companion: the Corvale library loaded by the host,
// reached through the main plug-in's own router and wrappers. Where Corvale asks the main plug-in back (the
// current definition's name, a link's data), a double on the bus stands in for the request handler.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "common/frametag/FrameTagDataBlock.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStyle.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/datasource/RecordLookup.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/MainFrameTagData.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/MergeRunResult.h"
#include "main/foundation/RequestMode.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/FrameMergeRun.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/foundation/tests/RulesCompanionTestSupport.h"

namespace RulesCompanionIntegrationTestFile {

namespace {

// The answer to 525 as the main plug-in gives it: the data block in place of the request's first pointer argument
// and its length at I100.
void AnswerLinkData(ModuleRequestBlock& block, Ptr data, int32_t length)
{
    EncodeLumenfieldArguments(LinkDataForRecordAnswer{.data = data, .length = length}, block.argumentArea);
}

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
    EXPECT_TRUE(RuleSetExists(LengthPrefixedBuffer("GREETING").data()));
    EXPECT_FALSE(RuleSetExists(LengthPrefixedBuffer("Pages").data()));
    EXPECT_TRUE(IsRuleStoreAvailable());

    Ptr saved = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(GetRuleStore(&saved, &length), 0);
    EXPECT_EQ(static_cast<int32_t>(length), MemGetPtrSize(saved)) << "a block of the shared memory service";
    MemDisposePtr(saved);
    EXPECT_EQ(IsRulesPaletteShown(), 0);
    // The companion has no palette and no rules builder yet: asking for them answers "not done" (-1018), and the
    // builder's collection is chosen all the same.
    EXPECT_EQ(static_cast<int16_t>(ShowRulesPalette()), -1018);
    EXPECT_EQ(static_cast<int16_t>(HideRulesPalette()), -1018);
    EXPECT_EQ(static_cast<int16_t>(SelectRuleCollectionAndSet(LengthPrefixedBuffer("Orders").data(), nullptr, nullptr)),
              -1018);
}

TEST_F(RulesCompanionIntegrationTest, ALinkIsMergedThroughItsRule)
{
    ASSERT_EQ(LoadFixtureRules(), 0);
    BusDouble requestHandler(kMergeModuleInterface);
    std::string country = "DE";
    requestHandler.OnSelector(LumenfieldSelector::kGetLinkDataForRecord, [&](ModuleRequestBlock& block) {
        Ptr data = MemNewPtr(static_cast<uint32_t>(country.size()));
        std::memcpy(data, country.data(), country.size());
        AnswerLinkData(block, data, static_cast<int32_t>(country.size()));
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
        const auto link = LengthPrefixedBuffer("Greeting");
        LinkRuleEvaluation evaluation;
        evaluation.linkName = link.data();
        evaluation.data = &data;
        evaluation.length = &length;
        evaluation.list1 = &list1;
        evaluation.list2 = &list2;
        evaluation.recordNumber = 1;
        EXPECT_EQ(EvaluateLinkRules(evaluation), 0);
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
    const auto link = LengthPrefixedBuffer("Greeting");
    LinkRuleEvaluation evaluation;
    evaluation.linkName = link.data();
    evaluation.data = &data;
    evaluation.length = &length;
    evaluation.recordNumber = 1;
    EXPECT_EQ(EvaluateLinkRules(evaluation), kRuleErrorStopsMerge);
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

// A merge job with the example definition's rules (examples/ddf/offers.ddf, data examples/data/customers.csv) in
// the real Corvale: each record is merged into a fresh document through Lumenfield's merge passes. Its frames:
// the offer box (rules "Offer box": deleted without an amount, gold for an amount over 1,000 in DE or AT), the
// badge (rules "Badge": left out of print in DE) and the name (link FirstName with the rules "Name style": the
// character style Emphasis and capitals in DE). Corvale asks the link data of its criteria back; a double of
// the request handler answers them from the merge's own data source.
class RulesMergeIntegrationTest : public RulesCompanionIntegrationTest {
protected:
    void SetUp() override
    {
        RulesCompanionIntegrationTest::SetUp();
        if (HasFatalFailure()) return;
        const std::string ddf = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/ddf/offers.ddf";
        std::ifstream in(ddf, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty());
        Handle handle = MemNewHandle(static_cast<uint32_t>(text.size()));
        std::memcpy(*handle, text.data(), text.size());
        RecordDefinitionSet* set = nullptr;
        const std::vector<uint8_t> setName = LengthPrefixedBuffer("offers");
        const int16_t parsed = ParseRecordDefinitionSetFromSource(
            {.setName = setName.data(), .handle = handle, .list = &GetRecordDefinitionState().sets}, &set, 0);
        MemDisposeHandle(handle);
        ASSERT_EQ(parsed, 0);
        ASSERT_NE(set, nullptr);
        FindRecordDefinitionInList(set->definitions, LengthPrefixedBuffer("Customers").data(), &fDefinition, 0);
        ASSERT_NE(fDefinition, nullptr);
        const std::string data = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/data/customers.csv";
        fDefinition->dataAccessMode = DataAccessMode::kDataFile;
        SetSlotPath(fDefinition->databaseFullPath, sizeof fDefinition->databaseFullPath, data.data(), data.size());
        char indexPath[kDataFileIndexPathSize] = {};
        FindIndexFileOfDataFile(data.c_str(), fDefinition->name, indexPath);
        SetSlotPath(fDefinition->databasePath, sizeof fDefinition->databasePath, indexPath, std::strlen(indexPath));
        // Making the definition current hands its rules to Corvale.
        ASSERT_EQ(SetCurrentRecordDefinition(LengthPrefixedBuffer("Customers").data()), 0);
        AcquireResult result = AcquireResult::kReady;
        ASSERT_EQ(AcquireDataSource({.definition = fDefinition, .session = &fSession, .resultCode = &result,
                                     .suggestedDataFile = data.c_str()}, 0),
                  0);
        ASSERT_NE(fSession, nullptr);
        GetMergePrefs().applyRulesToLinkValues = 1;
        GetMergePrefs().firstRecordHoldsFieldNames = 1;

        // Corvale's question for a link's data: the field of the context's record (1-based, counting the line of
        // field names) as the merge reads it.
        fRequestHandler = std::make_unique<BusDouble>(kMergeModuleInterface);
        fRequestHandler->OnSelector(LumenfieldSelector::kGetLinkDataForRecord, [this](ModuleRequestBlock& block) {
            const auto* linkName = block.replyArea + kLumenfieldReplyNameOffset;
            ExtractionRecord* link = nullptr;
            FindExtractionRecord(fDefinition, linkName, &link, 0);
            RecordRequest request;
            const auto asked = DecodeLumenfieldArguments<LinkDataForRecordRequest>(block.argumentArea);
            request.recordNumber = asked.recordNumber - 1;
            request.link = link;
            Ptr value = nullptr;
            int32_t length = 0;
            int16_t resultCode = 0;
            const int16_t status = link ? GetRecordFieldValue(fSession, &request, false, &value, &length, &resultCode, 0) : -1;
            // An empty field is empty data, not the preferences' substitution text.
            if (resultCode != kFieldValueFound && value) {
                MemDisposePtr(value);
                value = nullptr;
            }
            if (!value) {
                value = MemNewPtr(0);
                length = 0;
            }
            AnswerLinkData(block, value, length);
            block.status = status == 0 ? 0 : -1000;
        });
    }

    struct Letter {
        std::unique_ptr<DocumentBuilder> builder;
        UIDRef offer, badge, name, gold, emphasis;
    };
    // A page with the three frames, the Gold swatch and the Emphasis style when asked for; the offer box can be
    // given another rule set.
    Letter MakeLetter(bool withGold, bool withEmphasis, const char* offerRules = "Offer box")
    {
        Letter letter;
        letter.builder = std::make_unique<DocumentBuilder>();
        DocumentBuilder& b = *letter.builder;
        if (withGold) letter.gold = b.AddSwatch("Gold", 0, 20, 80, 0);
        if (withEmphasis) {
            EXPECT_EQ(TextCmdUtils::NewStyle(b.Document(), ITextStyle::Kind::kCharacter, PMString("Emphasis"), kInvalidUID,
                                             {}, &letter.emphasis),
                      kSuccess);
        }
        letter.offer = b.Frame(b.Page(0), PMRect{36, 400, 300, 500});
        letter.badge = b.Frame(b.Page(0), PMRect{400, 36, 500, 100});
        for (const auto& [frame, rules] : {std::pair{letter.offer, offerRules}, std::pair{letter.badge, "Badge"}}) {
            RuleTagRecord tag;
            CStringToPString(tag.collectionName, rules);
            CStringToPString(tag.setText, "1");
            EXPECT_EQ(SetFrameRuleTag(ToRuleObjectRef(frame), &tag), 0);
        }
        letter.name = b.Frame(b.Page(0), PMRect{36, 36, 300, 80}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("name"), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {letter.name.GetUID()}), kSuccess);
        VariableLinkInfo info;
        CStringToPString(info.linkName, "FirstName");
        CStringToPString(info.key, "1");
        CStringToPString(info.ruleName, "Name style");
        Ptr blob = nullptr;
        EXPECT_EQ(EncodeLinkInfo(&info, &blob, 0), 0);
        EXPECT_EQ(SetFrameTagDataEntry(letter.name, kMainPageItemKind, FrameTagKey("AQMp"), blob, MemGetPtrSize(blob), ProductMode::kMerge), 1);
        return letter;
    }
    // Merges the data record (1-based, after the line of field names) as a merge job; the passes' status word.
    int16_t Merge(const Letter& letter, int32_t record)
    {
        MergeRunContext& context = GetMergeRunContext();
        context.mergeData = 1;
        context.runKind = RunKind::kJob;
        context.slotRecords.assign(4, record);  // the line of the record, counting the line of field names from 0
        context.stepFirstRecords = {1};
        context.slotsUsed.clear();
        GetFrameMergeRunState().frameDone.clear();
        const MergePassState passState = MakeMergePassState(GetMergeRunContext());
        MergePassRun run(passState);
        run.jobType = MergeResult::kMergeCurrentDocument;
        run.definition = fDefinition;
        run.session = fSession;
        run.fieldCount = static_cast<int16_t>(CountFieldNames(fDefinition));
        int16_t status = 0, fieldCount = 0;
        uint8_t dataFile[256] = {};
        RunMergeStepPasses(letter.builder->Document(), run, &fieldCount, dataFile, 0, &status);
        return status;
    }
    static std::u16string NameText(const Letter& letter)
    {
        UIDRef story;
        GetStoryRefOfFrame(story, letter.name, 0, nullptr);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model ? model->GetAllText().GetUTF16() : u"(no story)";
    }
    static UID NameStyle(const Letter& letter)
    {
        UIDRef story;
        GetStoryRefOfFrame(story, letter.name, 0, nullptr);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model ? TextUtils::StyleOf(model->GetCharacterAttributes(1), kCharStyleAttr) : kInvalidUID;
    }
    static bool NonPrinting(const UIDRef& frame)
    {
        InterfacePtr<IGraphicAttributes> graphic(frame, IID_IGRAPHICATTRIBUTES);
        return graphic && graphic->IsNonPrinting();
    }

    void TearDown() override
    {
        fRequestHandler.reset();
        ShutDownDataSourceEngine(0);
        GetEngineGlobals().currentDefinition = nullptr;
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
        RulesCompanionIntegrationTest::TearDown();
    }

    RecordDefinition* fDefinition = nullptr;
    DataSourceSession* fSession = nullptr;
    std::unique_ptr<BusDouble> fRequestHandler;
};

TEST_F(RulesMergeIntegrationTest, TheRulesOfEachRecordChangeItsFrames)
{
    struct Case {
        int32_t record;
        const char* who;
        bool badgeHidden;
        bool offerKept;
        bool offerGold;
        std::u16string name;
        bool styled;
    };
    const Case kCases[] = {
        {1, "Ann, DE, 1,250.00: every rule fires", true, true, true, u"ANN\r", true},
        {2, "Ben, FR, 80: no rule fires", false, true, false, u"Ben\r", false},
        {3, "Cara, BE, no amount: the offer box goes", false, false, false, u"Cara\r", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.who);
        const Letter letter = MakeLetter(true, true);
        EXPECT_EQ(Merge(letter, c.record), 0);
        EXPECT_EQ(GetMergeResultCode(), 0);
        EXPECT_EQ(NonPrinting(letter.badge), c.badgeHidden);
        EXPECT_TRUE(letter.badge.ExistsInDB()) << "left out of print, not deleted";
        ASSERT_EQ(letter.offer.ExistsInDB(), c.offerKept);
        if (c.offerKept) {
            InterfacePtr<IGraphicAttributes> offer(letter.offer, IID_IGRAPHICATTRIBUTES);
            EXPECT_EQ(offer->GetFillSwatch() == letter.gold.GetUID(), c.offerGold);
            EXPECT_EQ(offer->GetStrokeWeight(), c.offerGold ? 2 : 1);
        }
        EXPECT_EQ(NameText(letter), c.name);
        EXPECT_EQ(NameStyle(letter) == letter.emphasis.GetUID(), c.styled);
    }
}

TEST_F(RulesMergeIntegrationTest, AMissingSwatchStopsTheMergeWithItsResultAndNoAlert)
{
    // Served as a request with prompts off: neither Corvale nor Lumenfield may ask.
    GetRequestModeState().requestInProgress = true;
    GetRequestModeState().showPromptsWhenScripted = false;
    const Letter letter = MakeLetter(false, true);
    const size_t alerts = UI().Alerts().size();
    EXPECT_NE(Merge(letter, 1), 0) << "the merge stops";
    EXPECT_EQ(GetMergeResultCode(), -6101) << "a swatch of a rule not found";
    EXPECT_EQ(UI().Alerts().size(), alerts);
    GetRequestModeState().requestInProgress = false;
}

TEST_F(RulesMergeIntegrationTest, OtherRuleFailuresAskWhetherTheMergeGoesOn)
{
    struct Case {
        const char* why;
        int button;
        bool stopped;
    };
    const Case kCases[] = {{"continue", 1, false}, {"abort", 2, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The offer box names rules that the definition does not have.
        const Letter letter = MakeLetter(true, true, "Missing");
        UI().ExpectAlert("The frame rule \"Missing\" failed: it is not defined. Continue the merge?", c.button);
        EXPECT_EQ(Merge(letter, 1) != 0, c.stopped);
        UI().ExpectAllAnswered();
        EXPECT_EQ(GetMergeResultCode(), 0);
        EXPECT_TRUE(letter.offer.ExistsInDB());
    }
}

}  // namespace

}  // namespace RulesCompanionIntegrationTestFile
