// The information requests over the real bus: one record definition (593, 599), one field (595, 1237), one
// search criteria (622), one rule set (596, 1268), the link stored on an item (598, 591), the text links of a
// story one after another (597, 592) and the link texts of a range of records (1234); and JoinNameList, which
// the link requests use for the aux keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "main/plugin/InformationRequests.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"
#include "common/bus/ModuleRoutes.h"

namespace InformationRequestsTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// A length-prefixed text in a 256-byte buffer.
struct Text256 {
    uint8_t bytes[256] = {};
    Text256() = default;
    // The text may hold at most 255 bytes: the length goes into the single first byte, and the
    // copy itself has no bound.
    explicit Text256(const std::string& text)
    {
        bytes[0] = static_cast<uint8_t>(text.size());
        std::memcpy(bytes + 1, text.data(), text.size());
    }
    // The length byte alone decides what is read. A buffer that held "old" and had only its first
    // byte set to 0 therefore reads as empty, though the letters are still there.
    std::string Str() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
};

// A block of the memory service handed out by a request, freed with the test.
struct MemBlock {
    char* p = reinterpret_cast<char*>(1);  // "not written"
    // Frees only what a request really handed out: neither null nor the marker address 1 is a
    // block. An instance must not be copied, since both copies would free the same block.
    ~MemBlock()
    {
        if (p && p != reinterpret_cast<char*>(1)) MemDisposePtr(p);
    }
    bool Written() const { return p != reinterpret_cast<char*>(1); }
    // Turns the three states of the pointer into text, so one string comparison tells a block from
    // a null result, "(null)", and from an output nobody wrote, "(untouched)".
    std::string Str() const { return Written() && p ? std::string(p) : std::string(Written() ? "(null)" : "(untouched)"); }
};
// A heap text handed out by a request.
struct HeapText {
    // The same marker as in MemBlock: address 1 means that the request has not written the
    // pointer.
    char* p = reinterpret_cast<char*>(1);
    ~HeapText()
    {
        // These texts go back through std::free, while MemBlock uses MemDisposePtr. The wrapper
        // chosen for an output has to match the allocator its request uses.
        if (p && p != reinterpret_cast<char*>(1)) std::free(p);
    }
    std::string Str() const
    {
        if (p == reinterpret_cast<char*>(1)) return "(untouched)";
        return p ? std::string(p) : "(null)";
    }
};

class InformationRequestsTest : public WithModeSwitchByPreference<MergeRunFixture> {
protected:

    // Fields Key (1), Plan (2) and Note (3), links Note and Plan, two records.
    RecordDefinition* UseMembers()
    {
        // The data holds three records below the line of field names. K2 has an empty Note, which
        // the link text test needs in order to see "<no data>". Line endings are CR LF, and the
        // file's lines count from 1, so K1 is record 2 there.
        return UseRecords("Members", {"Key", "Plan", "Note"}, {"Plan", "Note"},
                          "Key,Plan,Note\r\nK1,Gold,Hi\r\nK2,Silver,\r\nK3,Bronze,Yo\r\n");
    }
};

// ---- 593, 599

TEST_F(InformationRequestsTest, RecordDefinitionByNameIndexOrTheCurrentOne)
{
    RecordDefinition* members = UseMembers();
    ASSERT_NE(members, nullptr);
    members->textQualifierOn = 1;
    Put(members->textQualifier, "'");
    members->sqlPrologue.on = 1;
    Put(members->sqlPrologue.text, "select 1");
    // This fragment has a text but its switch stays off, so the request has to look at the switch
    // and not just at whether there is a text.
    Put(members->sqlEpilogue.text, "ignored while off");
    members->pictureSearchOn = 1;
    members->subDirs = 1;
    std::strcpy(members->searchPath, "/pictures/members");
    members->dataType = DataType::kUTF8;
    RecordDefinitionNode* node = nullptr;
    // Archive is added after Members yet comes first in the set, because the set is kept in name
    // order. It gets no data file and no qualifier, which gives the empty answers checked below.
    ASSERT_EQ(NewRecordDefinitionInSet(fSet, P("Archive").data(), RecordDefinitionDefaults::kProgram, &node, 0), 0);
    node->definition->fileType = FileType::kCustom;
    // A delimiter of two characters shows that the whole text comes back, not just its first
    // character.
    Put(node->definition->fDelimiter, "||");
    const std::string dataFile = members->databaseFullPath;

    // One lookup and its answer. An empty name counts as no name, and withIndex false sends a null
    // index pointer, which differs from sending -1: -1 asks for the current definition, null finds
    // nothing.
    struct Case {
        const char* why;
        LumenfieldSelector selector;
        bool withIndex;
        int32_t index;
        std::string name;
        int32_t result;
        int32_t at;
        std::string found;
        std::string delimiter;
    };
    constexpr LumenfieldSelector kMerge = LumenfieldSelector::kGetDDFInfo;
    constexpr LumenfieldSelector kPricing = LumenfieldSelector::kGetPricingDDFInfo;
    // The set holds Archive (0) and Members (1), in name order.
    const Case kCases[] = {
        {"the current one", kMerge, true, -1, "", 0, 1, "Members", ","},
        {"by name, case aside", kMerge, true, -1, "archive", 0, 0, "Archive", "||"},
        {"the name before the index", kMerge, true, 1, "Archive", 0, 0, "Archive", "||"},
        {"by index", kMerge, true, 0, "", 0, 0, "Archive", "||"},
        {"pricing", kPricing, true, 1, "", 0, 1, "Members", ","},
        {"an unknown name", kMerge, true, -1, "Nobody", 1, 0, "", ""},
        {"an index past the definitions", kMerge, true, 2, "", 1, 0, "", ""},
        {"an index below -1 takes the first definition", kMerge, true, -2, "", 0, 0, "Archive", "||"},
        {"no index given", kMerge, false, 0, "", 1, 0, "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Every output starts with a value that no case expects, so a cleared output can be told
        // from one the request never wrote.
        Text256 name(c.name), nameOut("old"), keyField("old"), delimiter("old"), qualifier("old"), odbc("old");
        int32_t at = -99, osType = -99, dataType = -99;
        int16_t mode = -99, fileType = -99;
        uint8_t subDirs = 9, searchOn = 9;
        MemBlock sqlPrologue, sqlEpilogue, dataPath, searchPath, importTable;
        // 593 and 599 lay out their arguments alike.
        MergeModuleTestRequest request(GetDDFInfoRequest{.index = c.withIndex ? &c.index : nullptr,
                                                         .name = name.bytes,
                                                         .position = &at,
                                                         .foundName = nameOut.bytes,
                                                         .dataAccessMode = &mode,
                                                         .keyField = keyField.bytes,
                                                         .fileType = &fileType,
                                                         .delimiter = delimiter.bytes,
                                                         .textQualifier = qualifier.bytes,
                                                         .osType = &osType,
                                                         .importTablePath = &importTable.p,
                                                         .dataFilePath = &dataPath.p,
                                                         .odbcSource = odbc.bytes,
                                                         .sqlPrologue = &sqlPrologue.p,
                                                         .sqlEpilogue = &sqlEpilogue.p,
                                                         .pictureSearchPath = &searchPath.p,
                                                         .subDirs = &subDirs,
                                                         .pictureSearchOn = &searchOn,
                                                         .dataType = &dataType},
                                       c.selector);
        request.Send();
        // The block's status tells only that the request was handled, and it is 0 for misses too.
        // Whether a definition was found stands in the result of the reply.
        EXPECT_EQ(request.block.status, 0);
        EXPECT_EQ(request.Result(), c.result);
        // The selector sets the mode, whatever the lookup finds. The unknown name follows the
        // pricing case directly, so it also shows the mode going back to merge when nothing is
        // found.
        EXPECT_EQ(GetMergePrefsState().productMode,
                  c.selector == kPricing ? ProductMode::kPricing : ProductMode::kMerge);
        EXPECT_EQ(nameOut.Str(), c.found);
        EXPECT_EQ(delimiter.Str(), c.delimiter);
        if (c.result != 0) {
            // 0 is also the position of Archive, so a sender has to look at the result before it
            // uses the position.
            EXPECT_EQ(at, 0) << "the outs are cleared";
            EXPECT_EQ(mode, 0);
            // After a miss the block outputs are null. After a hit they are blocks holding an
            // empty text where there is nothing to report, as the import table shows below.
            EXPECT_EQ(sqlPrologue.Str(), "(null)");
            EXPECT_EQ(odbc.Str(), "");
        } else {
            EXPECT_EQ(at, c.at);
            EXPECT_EQ(mode, 0) << "a data file";
            EXPECT_EQ(sqlEpilogue.Str(), "") << "a fragment whose switch is off is empty";
            EXPECT_EQ(importTable.Str(), "") << "no translation table";
        }
        if (c.result == 0 && c.found == "Members") {
            // The values set on the definition above come back as plain numbers and texts; kUTF8,
            // for instance, is reported as data type 1.
            EXPECT_EQ(keyField.Str(), "Key");
            EXPECT_EQ(fileType, 1);
            EXPECT_EQ(qualifier.Str(), "'");
            EXPECT_EQ(osType, 1);
            EXPECT_EQ(dataPath.Str(), dataFile);
            EXPECT_EQ(sqlPrologue.Str(), "select 1");
            EXPECT_EQ(searchPath.Str(), "/pictures/members");
            EXPECT_EQ(subDirs, 1);
            EXPECT_EQ(searchOn, 1);
            EXPECT_EQ(dataType, 1);
        }
        if (c.result == 0 && c.found == "Archive") {
            // FileType::kCustom is reported as 5, where the comma-separated file of Members gives
            // 1.
            EXPECT_EQ(fileType, 5);
            EXPECT_EQ(qualifier.Str(), "") << "the qualifier's switch is off";
            EXPECT_EQ(dataPath.Str(), "") << "no data file";
        }
        // The mode stays as the request left it: a merge-mode request after the pricing one switches back.
    }
}

// ---- 595, 1237

TEST_F(InformationRequestsTest, FieldByNameOrNumber)
{
    ASSERT_NE(UseMembers(), nullptr);
    // With number 1 and the name "Town" the result is -6049 and not field 1: a name that is given
    // decides alone, and a failed name is not followed by a lookup of the number.
    struct Case {
        const char* why;
        LumenfieldSelector selector;
        bool withNumber;
        int16_t number;
        std::string name;
        int32_t result;
        int32_t numberOut;
        std::string nameOut;
    };
    constexpr LumenfieldSelector kField = LumenfieldSelector::kGetFieldInfo;
    constexpr LumenfieldSelector kPricingField = LumenfieldSelector::kGetPricingFieldInfo;
    const Case kCases[] = {
        {"by name: the name given comes back", kField, false, 0, "plan", 0, 2, "plan"},
        {"the name before the number", kPricingField, true, 1, "Note", 0, 3, "Note"},
        {"by number", kField, true, 3, "", 0, 3, "Note"},
        {"a name the fields lack", kField, true, 1, "Town", -6049, 0, ""},
        {"a number no field has", kPricingField, true, 4, "", -6048, 0, ""},
        {"number 0", kField, true, 0, "", -6048, 0, ""},
        {"a negative number", kField, true, -3, "", -6048, 0, ""},
        {"neither", kField, false, 0, "", -6048, 0, ""},
    };
    // Both selectors answer in whatever mode is current.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    // The misses split into two codes: -6049 for a name that no field has, -6048 for a number
    // outside 1 to 3 or for no number at all. Field numbers start at 1, which leaves 0 free as the
    // cleared number.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Text256 name(c.name), nameOut("old");
        int32_t numberOut = -99;
        // 595 and 1237 lay out their arguments alike.
        MergeModuleTestRequest request(GetFieldInfoRequest{.fieldNumber = c.withNumber ? &c.number : nullptr,
                                                           .fieldName = name.bytes,
                                                           .foundNumber = &numberOut,
                                                           .foundName = nameOut.bytes},
                                       c.selector);
        request.Send();
        EXPECT_EQ(request.Result(), c.result);
        EXPECT_EQ(numberOut, c.numberOut);
        // A lookup by name returns the sender's own spelling, "plan", while a lookup by number
        // returns the spelling of the definition, "Note".
        EXPECT_EQ(nameOut.Str(), c.nameOut);
        // Unlike the requests for a record definition, these leave the mode alone, even when the
        // merge selector is sent in pricing mode.
        EXPECT_EQ(GetMergePrefsState().productMode, ProductMode::kPricing);
    }
}

TEST_F(InformationRequestsTest, WithoutACurrentDefinitionNothingIsFound)
{
    // The index -1 asks for the current definition, the field number -1 for no field.
    const int32_t current = -1;
    const int16_t noField = -1;
    // All four answer 1. For the field requests this means that the missing definition is noticed
    // before the number: with a definition in place, a negative number gives -6048 instead.
    MergeModuleTestRequest requests[] = {
        MergeModuleTestRequest(GetDDFInfoRequest{.index = &current}),
        MergeModuleTestRequest(GetFieldInfoRequest{.fieldNumber = &noField}),
        MergeModuleTestRequest(GetSearchCriteriaInfoRequest{.index = &current, .fieldSearches = {}}),
        MergeModuleTestRequest(GetPricingFieldInfoRequest{.fieldNumber = &noField}),
    };
    for (MergeModuleTestRequest& request : requests) {
        // The trace names the selector, since the loop itself does not show which of the four
        // requests failed.
        SCOPED_TRACE(request.block.selector);
        request.Send();
        EXPECT_EQ(request.Result(), 1);
    }
    const int32_t first = 1;
    // The first record is a valid one, so the code below comes from the missing definition and not
    // from the check of the range, which would give -6026.
    MergeModuleTestRequest texts(GetLinkTextsForRecordsRequest{.firstRecord = &first});
    texts.Send();
    EXPECT_EQ(texts.Result(), -6002);
}

// ---- 622

TEST_F(InformationRequestsTest, SearchCriteriaByNameOrIndexOrTheirCount)
{
    RecordDefinition* members = UseMembers();
    ASSERT_NE(members, nullptr);
    bool outOfMemory = false;
    // The pointer to Gold is kept across the insertion of the second criteria and written through
    // afterwards, so that insertion has to leave it valid.
    SearchCriteria* gold = InsertNewSearchCriteria(fSet, members, P("Gold").data(), &outOfMemory);
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(InsertNewSearchCriteria(fSet, members, P("Any").data(), &outOfMemory), nullptr);
    gold->context = SearchContext::kOr;
    gold->caseSense = 1;
    gold->prefixOn = 1;
    Put(gold->prefix, "M-");
    // The suffix gets a text while its switch stays off. The test expects both to be reported as
    // they are.
    Put(gold->suffix, "-x");
    // Only the second field search is filled, so an answer taken from the wrong slot would show.
    gold->fieldSearches[1].enable = 1;
    Put(gold->fieldSearches[1].fieldName, "Plan");
    Put(gold->fieldSearches[1].searchText, "Gold");

    // The name goes before the index here too: "Silver" with index 0 is a miss and does not fall
    // back to Any. The number of criteria is reported only when there is neither a name nor an
    // index; in the other cases it is 0.
    struct Case {
        const char* why;
        int32_t index;
        std::string name;
        int32_t result;
        int32_t at;
        std::string found;
        int32_t count;
    };
    // Any (0) and Gold (1), in name order.
    const Case kCases[] = {
        {"by name", -1, "GOLD", 0, 1, "Gold", 0},
        {"by index", 0, "", 0, 0, "Any", 0},
        {"neither: their number", -1, "", 0, 0, "", 2},
        {"an unknown name", 0, "Silver", 1, 0, "", 0},
        {"an index past them", 2, "", 1, 0, "", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Text256 name(c.name), nameOut("old"), prefix("old"), suffix("old"), field("old"), search("old");
        int32_t at = -99, count = -99, context = -99;
        uint8_t caseSense = 9, prefixOn = 9, suffixOn = 9, enable = 9;
        // Built as a variable because one element of fieldSearches is set afterwards; the
        // remaining elements stay empty and the request has to cope with them.
        GetSearchCriteriaInfoRequest args{.index = &c.index,
                                          .name = name.bytes,
                                          .position = &at,
                                          .foundName = nameOut.bytes,
                                          .count = &count,
                                          .context = &context,
                                          .caseSense = &caseSense,
                                          .prefixOn = &prefixOn,
                                          .prefix = prefix.bytes,
                                          .suffixOn = &suffixOn,
                                          .suffix = suffix.bytes,
                                          .fieldSearches = {}};
        args.fieldSearches[1] = {.enable = &enable, .fieldName = field.bytes, .searchText = search.bytes};
        MergeModuleTestRequest request(args);
        request.Send();
        EXPECT_EQ(request.Result(), c.result);
        EXPECT_EQ(at, c.at);
        EXPECT_EQ(nameOut.Str(), c.found);
        EXPECT_EQ(count, c.count);
        const bool isGold = c.found == "Gold";
        // SearchContext::kOr is reported as 2. The 0 covers both the untouched criteria Any and
        // the cases that find nothing.
        EXPECT_EQ(context, isGold ? 2 : 0);
        EXPECT_EQ(caseSense, isGold ? 1 : 0);
        EXPECT_EQ(prefixOn, isGold ? 1 : 0);
        EXPECT_EQ(prefix.Str(), isGold ? "M-" : "");
        EXPECT_EQ(suffixOn, 0);
        // The text comes back although suffixOn is 0. This differs from the SQL fragments of a
        // record definition, where a fragment that is switched off reads as empty.
        EXPECT_EQ(suffix.Str(), isGold ? "-x" : "");
        EXPECT_EQ(enable, isGold ? 1 : 0) << "the second field search";
        EXPECT_EQ(field.Str(), isGold ? "Plan" : "");
        EXPECT_EQ(search.Str(), isGold ? "Gold" : "");
    }
}

// ---- 596, 1268

// The rules companion: the sets of the collection named after the current definition, with their kinds.
class RuleSetsDouble {
public:
    RuleSetsDouble() : fRules(kRulesModuleInterface)
    {
        // The handler captures this, so the double must stay where it was created for as long as
        // it is registered.
        fRules.OnSelector(SelectorNumber(RulesSelector::kGetRuleSetNameAt), [this](ModuleRequestBlock& block) {
            const int32_t index = GetRuleSetNameAtRequest::Decode(block.replyArea, nullptr).index;
            const auto* collection = GetRuleSetNameAtRequest::Decode(block.replyArea, nullptr).collectionName;
            auto* name = GetRuleSetNameAtRequest::Decode(block.replyArea, nullptr).name;
            auto* kind = GetRuleSetNameAtRequest::Decode(block.replyArea, nullptr).kind;
            // Notes the collection of every call, so that a test can check afterwards which one
            // was asked for. The name is length-prefixed: its first byte is the size and the text
            // starts at the second.
            collections.emplace_back(reinterpret_cast<const char*>(collection + 1), collection[0]);
            if (name) name[0] = 0;
            // An index outside the sets still gets status 0; the empty name is the only sign that
            // there is no set. The kind is then left as the caller had it.
            if (index >= 0 && static_cast<size_t>(index) < sets.size()) {
                if (name) CStringToPString(name, sets[index].first.c_str());
                if (kind) *kind = sets[index].second;
            }
            block.status = 0;
        });
    }
    // A set's place in this list is its index: Greeting answers to 0 and Offer to 1. The kinds 2
    // and 5 are unlike either index, so a mix-up would show.
    std::vector<std::pair<std::string, int16_t>> sets = {{"Greeting", 2}, {"Offer", 5}};
    std::vector<std::string> collections;

private:
    // Declared last and so destroyed first, while the two lists that its handler uses still exist.
    BusDouble fRules;
};

// Serves as the answer and as the expected value. The tables fill it by position, so {0, 1,
// "Offer", 5} reads as result, index, name and kind; reordering the members would change those
// tables.
struct RuleSetAnswer {
    int32_t result = -99;
    int32_t index = -99;
    std::string name;
    int16_t kind = -99;
};
// A null index or an empty name means that the sender gives none. The found name starts as "old",
// so the empty names expected after a miss show that the request cleared it.
RuleSetAnswer AskRuleSet(LumenfieldSelector selector, const int32_t* index, const std::string& name)
{
    Text256 wanted(name), found("old");
    RuleSetAnswer answer;
    // 596 and 1268 lay out their arguments alike.
    MergeModuleTestRequest request(GetRuleSetInfoRequest{.index = index,
                                                         .name = wanted.bytes,
                                                         .foundIndex = &answer.index,
                                                         .foundName = found.bytes,
                                                         .ruleSetKind = &answer.kind},
                                   selector);
    request.Send();
    answer.result = request.Result();
    answer.name = found.Str();
    return answer;
}

TEST_F(InformationRequestsTest, RuleSetByNameOrIndexFromTheRulesCompanion)
{
    ASSERT_NE(UseMembers(), nullptr);
    // Must stay alive for the whole loop, because the answers come from its handler. The next test
    // shows the same request without it.
    RuleSetsDouble rules;
    // A failed lookup has two codes. An unknown name or an index past the sets gives -6046, while
    // a negative index or no index at all gives 1. In all of them the index and the kind come back
    // as -1, since 0 would be a valid index.
    struct Case {
        const char* why;
        LumenfieldSelector selector;
        bool withIndex;
        int32_t index;
        std::string name;
        RuleSetAnswer want;
    };
    constexpr LumenfieldSelector kRuleSet = LumenfieldSelector::kGetRuleSetInfo;
    constexpr LumenfieldSelector kPricingRuleSet = LumenfieldSelector::kGetPricingRuleSetInfo;
    const Case kCases[] = {
        {"by name, A to Z in either case", kRuleSet, true, 0, "oFFER", {0, 1, "Offer", 5}},
        {"by index", kPricingRuleSet, true, 0, "", {0, 0, "Greeting", 2}},
        {"an unknown name", kRuleSet, true, 0, "Welcome", {-6046, -1, "", -1}},
        {"an index past the sets", kRuleSet, true, 2, "", {-6046, -1, "", -1}},
        {"a negative index", kRuleSet, true, -1, "", {1, -1, "", -1}},
        {"neither", kRuleSet, false, 0, "", {1, -1, "", -1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const RuleSetAnswer got = AskRuleSet(c.selector, c.withIndex ? &c.index : nullptr, c.name);
        EXPECT_EQ(got.result, c.want.result);
        EXPECT_EQ(got.index, c.want.index);
        EXPECT_EQ(got.name, c.want.name);
        EXPECT_EQ(got.kind, c.want.kind);
    }
    // Checked before front() is called, which needs at least one element.
    ASSERT_FALSE(rules.collections.empty());
    EXPECT_EQ(rules.collections.front(), "Members") << "the collection is named after the current definition";
}

TEST_F(InformationRequestsTest, RuleSetWithoutTheRulesCompanion)
{
    ASSERT_NE(UseMembers(), nullptr);
    // The index would be valid if the companion were there, so -6050 reports its absence and not a
    // failed lookup. The index output is still set to -1.
    const int32_t index = 0;
    const RuleSetAnswer byIndex = AskRuleSet(LumenfieldSelector::kGetRuleSetInfo, &index, "");
    EXPECT_EQ(byIndex.result, -6050);
    EXPECT_EQ(byIndex.index, -1);
    EXPECT_EQ(AskRuleSet(LumenfieldSelector::kGetPricingRuleSetInfo, nullptr, "Offer").result, -6050);
}

// ---- JoinNameList

TEST_F(InformationRequestsTest, JoinNameListJoinsTheNamesAfterTheText)
{
    // Packs the bytes as they are into a new handle: each name is a length byte followed by its
    // characters, with nothing to mark the end of the list except the size of the handle.
    const auto handleOf = [](const std::vector<uint8_t>& bytes) {
        Handle handle = MemNewHandle(static_cast<uint32_t>(bytes.size()));
        if (!bytes.empty()) std::memcpy(*handle, bytes.data(), bytes.size());
        return handle;
    };
    struct Case {
        const char* why;
        std::vector<uint8_t> packed;
        std::string before;
        std::string after;
    };
    // The separator goes before a name whenever the text is not empty at that moment. From "X",
    // the names A and Bc give "X, A, Bc". From an empty text, {0, 1, 'A'} gives "A", because the
    // empty name added nothing. In {1, 'A', 9, 'B'} the second length claims 9 bytes where one is
    // left, so the list ends after A, still with result 0.
    const Case kCases[] = {
        {"into an empty text", {1, 'A', 2, 'B', 'c'}, "", "A, Bc"},
        {"after a text", {1, 'A', 2, 'B', 'c'}, "X", "X, A, Bc"},
        {"an empty name leaves the text empty: no separator", {0, 1, 'A'}, "", "A"},
        {"an empty name after a text takes its separator", {1, 'A', 0, 1, 'B'}, "", "A, , B"},
        {"no names", {}, "X", "X"},
        {"a name running past the handle ends the list", {1, 'A', 9, 'B'}, "", "A"},
        {"Windows-1252 names", {2, 0xC4, 'x'}, "", "\xC3\x84x"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Handle names = handleOf(c.packed);
        PMString text(c.before);
        // Switched on first, so that the check below shows the joining itself switching it off.
        text.SetTranslatable(true);
        EXPECT_EQ(JoinNameList(names, text), 0);
        // The comparison is in UTF-8. The single byte C4 is Ä in Windows-1252 and becomes the two
        // bytes C3 84.
        EXPECT_EQ(text.GetUTF8String(), c.after);
        EXPECT_FALSE(text.IsTranslatable());
        // JoinNameList only reads the handle, which still belongs to the caller.
        MemDisposeHandle(names);
    }
    PMString text("X");
    // A null handle is an error and leaves the text alone, whereas an empty handle is a valid list
    // without names and gives 0.
    EXPECT_EQ(JoinNameList(nullptr, text), -1);
    EXPECT_EQ(text.GetUTF8String(), "X");
}

// ---- 598, 591

// A link with every name filled, two aux keys and the lock.
VariableLinkInfo FullLink(Handle auxKeys)
{
    // The second note is left out on purpose: the reader has to return it empty between "first"
    // and "third", without moving the third one up.
    VariableLinkInfo link = MakeTextLink("Plan", "K2");
    Put(link.ruleName, "Greeting");
    Put(link.searchCriteria, "Gold");
    Put(link.styleName, "Euro");
    Put(link.note1, "first");
    Put(link.note3, "third");
    link.locked = 1;
    // Two names in packed form, K7 and K12, which the requests return as the text "K7, K12".
    const uint8_t packed[] = {2, 'K', '7', 3, 'K', '1', '2'};
    MemSetHandleSize(auxKeys, sizeof packed);
    std::memcpy(*auxKeys, packed, sizeof packed);
    // The link only refers to the caller's handle. The handle has to live until the link has been
    // stored, and the caller disposes of it afterwards.
    link.auxKeys = auxKeys;
    return link;
}

TEST_F(InformationRequestsTest, TheLinkStoredOnAnItem)
{
    ASSERT_NE(UseMembers(), nullptr);
    DocumentBuilder b(DocumentSetup{.pageCount = 2});
    // The linked frame is on the second page and the plain one on the first, so the page name "2"
    // and the index 1 cannot be mistaken for cleared values.
    const UIDRef linked = b.Frame(b.Page(1), {36, 36, 100, 100});
    const UIDRef plain = b.Frame(b.Page(0), {36, 36, 100, 100});
    Handle aux = MemNewHandle(0);
    const VariableLinkInfo full = FullLink(aux);
    ASSERT_EQ(SetFrameLinkInfo(linked, &full), 0);
    // The link is stored by now. The keys are still expected from the requests below, so the
    // stored link cannot depend on this handle.
    MemDisposeHandle(aux);

    struct Case {
        const char* why;
        LumenfieldSelector selector;
        const UIDRef* item;
        int32_t result;
    };
    // A UIDRef without a value stands for the invalid item, which is a different case from the
    // null pointer of the last row.
    const UIDRef invalid;
    constexpr LumenfieldSelector kMerge = LumenfieldSelector::kGetObjectVariableLink;
    constexpr LumenfieldSelector kPricing = LumenfieldSelector::kGetPricingObjectVariableLink;
    const Case kCases[] = {
        {"merge", kMerge, &linked, 0},
        {"pricing reads the pricing product's link", kPricing, &linked, 1},
        {"an item without a link", kMerge, &plain, 1},
        {"an invalid item", kMerge, &invalid, 1},
        {"no item", kMerge, nullptr, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Text256 texts[8];
        Text256 page("old");
        HeapText auxKeys;
        int32_t pageIndex = -99;
        uint8_t locked = 9;
        // Filled in advance, so that the empty names expected for a miss prove that each of the
        // eight buffers was cleared.
        for (Text256& text : texts) text = Text256("old");
        // 598 and 591 lay out their arguments alike; the names in slot order.
        MergeModuleTestRequest request(
            GetObjectVariableLinkRequest{.item = c.item,
                                         .names = {.linkName = texts[0].bytes,
                                                   .key = texts[1].bytes,
                                                   .ruleName = texts[2].bytes,
                                                   .searchCriteria = texts[3].bytes,
                                                   .styleName = texts[4].bytes,
                                                   .notes = {texts[5].bytes, texts[6].bytes, texts[7].bytes}},
                                         .auxKeys = &auxKeys.p,
                                         .pageName = page.bytes,
                                         .pageIndex = &pageIndex,
                                         .locked = &locked},
            c.selector);
        request.Send();
        EXPECT_EQ(request.Result(), c.result);
        if (c.result == 0) {
            const std::vector<std::string> want = {"Plan", "K2", "Greeting", "Gold", "Euro", "first", "", "third"};
            // The texts follow the slots of the request: link name, key, rule, search criteria,
            // style and then the three notes.
            for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(texts[i].Str(), want[i]) << i;
            EXPECT_EQ(auxKeys.Str(), "K7, K12");
            // The page name is a text that counts from 1 here, while the index counts from 0: the
            // same page is "2" and 1.
            EXPECT_EQ(page.Str(), "2");
            EXPECT_EQ(pageIndex, 1);
            EXPECT_EQ(locked, 1);
        } else {
            for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(texts[i].Str(), "") << i;
            EXPECT_EQ(auxKeys.Str(), "(null)");
            // After a miss the page name is the text "0" and not an empty one, unlike the names
            // above.
            EXPECT_EQ(page.Str(), "0");
            EXPECT_EQ(pageIndex, 0);
            EXPECT_EQ(locked, 0);
        }
        // A pricing selector can leave the mode at pricing, so it is set back before the next
        // case.
        GetMergePrefsState().productMode = ProductMode::kMerge;
    }
}

// ---- 597, 592

class LinkWalkTest : public InformationRequestsTest {
protected:
    // Builds a one-frame document whose story carries three tagged links, the common ground for
    // the walks in the tests below.
    void SetUp() override
    {
        InformationRequestsTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(UseMembers(), nullptr);
        fBuilder = std::make_unique<DocumentBuilder>();
        frame = fBuilder->Frame(fBuilder->Page(0), {36, 36, 400, 300}, FrameType::kTextFrame);
        // "Gold" at 5, "Hi" at 10, "Yo" at 14 just before the story's final character.
        story = NewStoryIn(fBuilder->Document(), u"Dear Gold Hi, Yo", {frame});
        // TagLinkRun takes a start and a length, while the requests report a start and an end. The
        // run (5, 4) therefore comes back as 5-9, with the end just after the last letter.
        TagLinkRun(story, 5, 4, MakeTextLink("Plan", "1"));
        TagLinkRun(story, 10, 2, MakeTextLink("Note", "1"));
        Handle aux = MemNewHandle(0);
        VariableLinkInfo last = FullLink(aux);
        // The last link keeps the key K2, the auxiliary keys and the lock of FullLink and changes
        // only its name. That tells it apart from the first "Note" link, whose key is "1" and
        // which has no lock set here.
        Put(last.linkName, "Note");
        TagLinkRun(story, 14, 2, last);
        MemDisposeHandle(aux);
    }

    struct Step {
        int32_t result = -99;
        std::string name, key, text, page;
        int32_t start = -99, end = -99, pageIndex = -99;
        uint8_t locked = 9;
        double left = -1, right = -1, top = -1, bottom = -1;
    };
    // What a test does not mention stays at its default. The selection is switched off here, so a
    // plain walk leaves it alone; a request without the pointer would switch it on.
    struct Ask {
        LumenfieldSelector selector = LumenfieldSelector::kGetObjectLinkValues;
        const UIDRef* item = nullptr;
        const int32_t* position = nullptr;
        uint8_t backwards = 0;
        const uint8_t* textFrameOnly = nullptr;
        const int32_t* boundsKind = nullptr;
        uint8_t useSelection = 0;
    };
    // Sends one step and copies the answer out. The numbers are written straight into the step,
    // while the texts have to be copied before return, because HeapText frees its text at the end
    // of this function.
    static Step Walk(const Ask& ask)
    {
        Step step;
        Text256 name("old"), key("old"), page("old");
        HeapText text, aux;
        // 597 and 592 lay out their arguments alike.
        MergeModuleTestRequest request(GetObjectLinkValuesRequest{.item = ask.item,
                                                                  .position = ask.position,
                                                                  .backwards = &ask.backwards,
                                                                  .names = {.linkName = name.bytes, .key = key.bytes},
                                                                  .auxKeys = &aux.p,
                                                                  .linkText = &text.p,
                                                                  .pageName = page.bytes,
                                                                  .pageIndex = &step.pageIndex,
                                                                  .linkStart = &step.start,
                                                                  .linkEnd = &step.end,
                                                                  .locked = &step.locked,
                                                                  .textFrameOnly = ask.textFrameOnly,
                                                                  .boundsKind = ask.boundsKind,
                                                                  .left = &step.left,
                                                                  .right = &step.right,
                                                                  .top = &step.top,
                                                                  .bottom = &step.bottom,
                                                                  .useSelection = &ask.useSelection},
                                       ask.selector);
        request.Send();
        step.result = request.Result();
        step.name = name.Str();
        step.key = key.Str();
        step.text = text.Str();
        step.page = page.Str();
        return step;
    }

    void TearDown() override
    {
        // The document goes first and the base fixture after it, the reverse of the order in
        // SetUp.
        fBuilder.reset();
        InformationRequestsTest::TearDown();
    }

    // Held by pointer because the document can only be built once the base SetUp has succeeded,
    // which is later than the construction of the fixture.
    std::unique_ptr<DocumentBuilder> fBuilder;
    UIDRef frame, story;
};

TEST_F(LinkWalkTest, ForwardsFromEachEndVisitsEveryLinkOnce)
{
    std::vector<std::string> visited;
    int32_t position = 0;
    // Three links need four steps, the last one finding nothing. The limit keeps a walk that does
    // not move forward from looping for ever; it would then fail the comparison of the visited
    // links.
    for (int guard = 0; guard < 10; ++guard) {
        const Step step = Walk({.item = &frame, .position = &position});
        if (step.result != 0) {
            EXPECT_EQ(step.result, 1);
            EXPECT_EQ(step.page, "0") << "cleared";
            break;
        }
        visited.push_back(step.name + "=" + step.text + "@" + std::to_string(step.start) + "-" + std::to_string(step.end));
        EXPECT_EQ(step.page, "1");
        EXPECT_EQ(step.pageIndex, 0);
        // The end of one link is the start of the next search: 0 finds 5-9, 9 finds 10-12, 12
        // finds 14-16 and 16 finds nothing.
        position = step.end;
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Plan=Gold@5-9", "Note=Hi@10-12", "Note=Yo@14-16"}));
}

TEST_F(LinkWalkTest, OneStepOverTheRequestBlock)
{
    // Positions in "Dear Gold Hi, Yo": 6 lies inside Gold, 9 is the end of that link, 15 is the
    // last letter of Yo and 16 the end of the link text.
    const int32_t kBefore = 0, kInFirst = 6, kFirstEnd = 9, kLast = 15, kEnd = 16, kNegative = -4;
    const uint8_t on = 1;
    const int32_t kind5 = 5, kind0 = 0;
    const UIDRef none;
    struct Case {
        const char* why;
        Ask ask;
        int32_t result;
        std::string text;
    };
    // A link that the position lies inside is skipped going forwards, so 6 gives Hi and 15 gives
    // nothing. Backwards, a link that ends at the position counts, so 9 gives Gold and 16 gives
    // Yo. Most misses set the text to null; the refused bounds kind 5 leaves it untouched, which
    // shows that the request ended before it wrote its outputs.
    const Case kCases[] = {
        {"the story itself", {.item = &story, .position = &kBefore}, 0, "Gold"},
        {"inside a link: the one after it", {.item = &frame, .position = &kInFirst}, 0, "Hi"},
        {"pricing reads the pricing product's links",
         {.selector = LumenfieldSelector::kGetPricingObjectLinkValues, .item = &frame, .position = &kBefore},
         1,
         "(null)"},
        {"backwards from the end of the first", {.item = &frame, .position = &kFirstEnd, .backwards = 1}, 0, "Gold"},
        {"backwards from the last character", {.item = &frame, .position = &kEnd, .backwards = 1}, 0, "Yo"},
        {"backwards from 0", {.item = &frame, .position = &kBefore, .backwards = 1}, 1, "(null)"},
        {"forwards from the last character", {.item = &frame, .position = &kEnd}, 1, "(null)"},
        {"forwards from inside the last link", {.item = &frame, .position = &kLast}, 1, "(null)"},
        {"a negative position", {.item = &frame, .position = &kNegative}, 1, "(null)"},
        {"a negative position backwards", {.item = &frame, .position = &kNegative, .backwards = 1}, 1, "(null)"},
        {"no position: from the start", {.item = &frame}, 0, "Gold"},
        {"a story is no text frame", {.item = &story, .position = &kBefore, .textFrameOnly = &on}, 1, "(null)"},
        {"a text frame is", {.item = &frame, .position = &kBefore, .textFrameOnly = &on}, 0, "Gold"},
        {"no item", {.position = &kBefore}, 1, "(null)"},
        {"an invalid item", {.item = &none, .position = &kBefore}, 1, "(null)"},
        {"bounds kind 5", {.item = &frame, .position = &kBefore, .boundsKind = &kind5}, -6077, "(untouched)"},
        {"bounds kind 0: none", {.item = &frame, .position = &kBefore, .boundsKind = &kind0}, 0, "Gold"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Step step = Walk(c.ask);
        EXPECT_EQ(step.result, c.result);
        EXPECT_EQ(step.text, c.text);
        // Undoes the mode left by the pricing case, so that the cases after it read the merge
        // links again.
        GetMergePrefsState().productMode = ProductMode::kMerge;
    }
}

TEST_F(LinkWalkTest, TheLinkFoundWithItsNamesAndLock)
{
    // 13 is the space between Hi, which ends at 12, and Yo, which starts at 14. The key K2 and the
    // lock prove that the second of the two "Note" links was found.
    const int32_t position = 13;
    const Step step = Walk({.item = &frame, .position = &position});
    ASSERT_EQ(step.result, 0);
    EXPECT_EQ(step.name, "Note");
    EXPECT_EQ(step.key, "K2");
    EXPECT_EQ(step.text, "Yo");
    EXPECT_EQ(step.locked, 1);
}

TEST_F(LinkWalkTest, TheSelectionFollowsTheLinkUnlessSwitchedOff)
{
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    ASSERT_NE(selection.get(), nullptr);
    UIDRef selected;
    int32_t start = -1, length = -1;
    const int32_t position = 0;
    ASSERT_EQ(Walk({.item = &frame, .position = &position, .useSelection = 0}).result, 0);
    // A selection without length is accepted as well, since a mere insertion point does not mean
    // that the link was selected.
    EXPECT_FALSE(selection->GetTextSelection(selected, start, length) && length > 0) << "switched off";
    // Absent means on.
    MergeModuleTestRequest request(GetObjectLinkValuesRequest{.item = &frame, .position = &position, .names = {}});
    // This request leaves out the useSelection pointer, which Walk cannot do because it always
    // passes one.
    request.Send();
    ASSERT_EQ(request.Result(), 0);
    ASSERT_TRUE(selection->GetTextSelection(selected, start, length));
    // The request was given the frame, but the selection is reported in the story that the frame
    // shows.
    EXPECT_EQ(selected, story);
    EXPECT_EQ(start, 5);
    // The selection is described by its length: 4 letters from 5, where the walk reports the end
    // 9.
    EXPECT_EQ(length, 4);
}

TEST_F(LinkWalkTest, BoundsOfTheLinkText)
{
    const int32_t position = 0;
    // The same link is measured twice, in two coordinate systems. Kind 1 gives the reference that
    // kind 4 is compared with.
    const int32_t inner = 1, pasteboard = 4;
    const Step own = Walk({.item = &frame, .position = &position, .boundsKind = &inner});
    ASSERT_EQ(own.result, 0);
    EXPECT_LT(own.left, own.right);
    EXPECT_LT(own.top, own.bottom);
    const Step board = Walk({.item = &frame, .position = &position, .boundsKind = &pasteboard});
    ASSERT_EQ(board.result, 0);
    // The widths are differences of floating-point coordinates, so they are compared with a small
    // tolerance. The left edges have to differ, otherwise kind 4 would simply have returned the
    // coordinates of kind 1.
    EXPECT_NEAR(board.right - board.left, own.right - own.left, 1e-6) << "moved, not scaled";
    EXPECT_NE(board.left, own.left);

    // A story shown in no frame has no bounds.
    const UIDRef loose = NewStoryIn(fBuilder->Document(), u"Loose Gold", {});
    // Gold starts at 6 in "Loose Gold". The link itself can be found, so the code below is about
    // its bounds alone.
    TagLinkRun(loose, 6, 4, MakeTextLink("Plan", "1"));
    const Step unshown = Walk({.item = &loose, .position = &position, .boundsKind = &inner});
    EXPECT_EQ(unshown.result, -6078);
}

// ---- 1234

struct LinkTextsAnswer {
    int32_t result = -99;
    std::vector<std::string> entries;
};
// Flattens each entry into "record:text", so a whole answer can be compared as a list of strings.
// Null groups, first or end are passed on as they are.
LinkTextsAnswer AskLinkTexts(const LinkTextGroupList* groups, const int32_t* first, const int32_t* end)
{
    // The list starts with an old entry. The cases that expect no entries at all thus show that
    // the request empties the list even when it refuses the range.
    LinkTextEntryList entries = {{99, PMString("old")}};
    MergeModuleTestRequest request(
        GetLinkTextsForRecordsRequest{.groups = groups, .firstRecord = first, .endRecord = end, .entries = &entries});
    request.Send();
    LinkTextsAnswer answer;
    answer.result = request.Result();
    for (const LinkTextEntry& entry : entries)
        answer.entries.push_back(std::to_string(entry.recordNumber) + ":" + entry.text.GetUTF8String());
    return answer;
}

TEST_F(InformationRequestsTest, LinkTextsOfARangeOfRecords)
{
    ASSERT_NE(UseMembers(), nullptr);
    // Each group makes one entry per record, with the texts of its links joined without a
    // separator. Record 2 is K1,Gold,Hi, so the first group gives "GoldHi" and the second "Hi".
    const LinkTextGroupList twoGroups = {{{PMString(""), PMString("Plan")}, {PMString(""), PMString("Note")}},
                                         {{PMString(""), PMString("Note")}}};
    const LinkTextGroupList badLink = {{{PMString(""), PMString("Plan")}}, {{PMString(""), PMString("Town")}}};
    // Record numbers count the data file's lines from 1: record 1 is the line of field names.
    const int32_t one = 1, two = 2, three = 3, four = 4, zero = 0, far = 1000000, minus = -5;
    struct Case {
        const char* why;
        const LinkTextGroupList* groups;
        const int32_t* first;
        const int32_t* end;
        LinkTextsAnswer want;
    };
    // The range runs from the first record up to but not including the end: 2 and 4 cover K1 and
    // K2, and the empty Note of K2 reads "<no data>". A first record below 1 is refused with
    // -6026, while an empty or reversed range is just an empty answer. With the unknown link
    // "Town" the walk stops at record 2 with -6029, and the entries made so far are kept, the bad
    // one included.
    const Case kCases[] = {
        {"two records, two groups each", &twoGroups, &two, &four,
         {0, {"2:GoldHi", "2:Hi", "3:Silver<no data>", "3:<no data>"}}},
        {"the end is not included", &twoGroups, &one, &two, {0, {"1:PlanNote", "1:Note"}}},
        {"an end past the data ends with it", &twoGroups, &four, &far, {0, {"4:BronzeYo", "4:Yo"}}},
        {"no end: to the end of the data", &twoGroups, &four, nullptr, {0, {"4:BronzeYo", "4:Yo"}}},
        {"a first record past the data", &twoGroups, &far, nullptr, {0, {}}},
        {"an empty range", &twoGroups, &two, &two, {0, {}}},
        {"an end before the first", &twoGroups, &two, &minus, {0, {}}},
        {"first record 0 is refused", &twoGroups, &zero, &three, {-6026, {}}},
        {"a negative first record is refused", &twoGroups, &minus, &three, {-6026, {}}},
        {"no first record", &twoGroups, nullptr, &three, {-6026, {}}},
        {"no groups", nullptr, &one, &three, {0, {}}},
        {"a link the definition lacks stops the walk", &badLink, &two, &four, {-6029, {"2:Gold", "2:<bad tag>"}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const LinkTextsAnswer got = AskLinkTexts(c.groups, c.first, c.end);
        EXPECT_EQ(got.result, c.want.result);
        EXPECT_EQ(got.entries, c.want.entries);
    }
}

TEST_F(InformationRequestsTest, LinkTextsNeedTheImportTranslationTable)
{
    RecordDefinition* members = UseMembers();
    ASSERT_NE(members, nullptr);
    // The switch makes the table necessary. The file named below does not exist, and the request
    // has to fail rather than return texts without translation.
    members->importTransTableOn = 1;
    Put(members->importTransTable, "Missing table.txt");
    const LinkTextGroupList groups = {{{PMString(""), PMString("Plan")}}};
    // One existing record, so neither the range nor the data can be the cause of the error.
    const int32_t first = 2, end = 3;
    const LinkTextsAnswer got = AskLinkTexts(&groups, &first, &end);
    EXPECT_EQ(got.result, -6015);
    EXPECT_TRUE(got.entries.empty());
}

TEST_F(InformationRequestsTest, LinkTextsWithoutTheDataFileAreNone)
{
    RecordDefinition* members = UseMembers();
    ASSERT_NE(members, nullptr);
    // Removed only after the definition was set up with it. The call returns true only if the file
    // was there, so a wrong path would end the test here.
    ASSERT_TRUE(std::filesystem::remove(members->databaseFullPath));
    const LinkTextGroupList groups = {{{PMString(""), PMString("Plan")}, {PMString(""), PMString("Note")}}};
    const int32_t first = 1;
    const int32_t end = 3;
    // No data, no records: the range ends before it begins, whatever end the sender chose.
    const LinkTextsAnswer got = AskLinkTexts(&groups, &first, &end);
    // The missing data file is not reported as an error: the answer is a success without entries,
    // the same as for a first record past the data.
    EXPECT_EQ(got.result, 0);
    EXPECT_TRUE(got.entries.empty());
}

// ---- Every selector of these requests without arguments

TEST_F(InformationRequestsTest, EverySelectorWithoutArgumentsOrWithNullPointers)
{
    ASSERT_NE(UseMembers(), nullptr);
    struct Case {
        LumenfieldSelector selector;
        int32_t result;  // with null pointers, and without an argument area
    };
    using S = LumenfieldSelector;
    // Two results stand out. The search criteria succeed, because a request with neither name nor
    // index asks for their number, and the link texts give -6026, because the first record is
    // missing.
    const Case kCases[] = {
        {S::kGetDDFInfo, 1},
        {S::kGetPricingDDFInfo, 1},
        {S::kGetFieldInfo, -6048},
        {S::kGetPricingFieldInfo, -6048},
        {S::kGetSearchCriteriaInfo, 0},
        {S::kGetRuleSetInfo, 1},
        {S::kGetPricingRuleSetInfo, 1},
        {S::kGetObjectVariableLink, 1},
        {S::kGetPricingObjectVariableLink, 1},
        {S::kGetObjectLinkValues, 1},
        {S::kGetPricingObjectLinkValues, 1},
        {S::kGetLinkTextsForRecords, -6026},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.selector);
        // The result has to be the same in both rounds: a missing argument area counts as one
        // whose pointers are all null.
        for (const bool withArguments : {true, false}) {
            MergeModuleTestRequest request(c.selector, true, withArguments);
            request.Send();
            EXPECT_EQ(request.block.status, 0);
            EXPECT_EQ(request.Result(), c.result) << (withArguments ? "null pointers" : "no argument area");
            // The pricing selectors in the table can change the mode, and the next request should
            // not inherit it.
            GetMergePrefsState().productMode = ProductMode::kMerge;
        }
        // Without a reply area there is nowhere to put a result, so the failure is reported in the
        // status of the block, which is 0 in all the requests above.
        MergeModuleTestRequest noReply(c.selector, false);
        noReply.Send();
        EXPECT_EQ(noReply.block.status, -1) << "no reply area: nothing runs";
    }
}

}  // namespace

}  // namespace InformationRequestsTestFile
