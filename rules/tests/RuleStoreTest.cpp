// The rules store's operations on collections and sets, and the store block saved and loaded through the
// memory service.
#include <gtest/gtest.h>

#include "common/bus/LumenfieldRequests.h"
#include "host/om/InterfacePtr.h"
#include "platform/memory/ISessionMemoryService.h"
#include "rules/RuleStore.h"
#include "rules/RuleStoreBlock.h"
#include "rules/RulesStatus.h"
#include "rules/tests/CorvaleFixture.h"

namespace RuleStoreTestFile {

namespace {

class RuleStoreTest : public CorvaleFixture {
protected:
    // Walks the collections in slot order, so comparing the result checks positions as well as
    // presence. It dereferences the store and must not be called after DisposeRuleStore.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const RuleCollection& c : GetCorvaleState().store->collections) names.push_back(c.name);
        return names;
    }
    // Resetting first drops the Default collection, so the names land in slots 0, 1, 2 in the
    // order given. A failing ASSERT_EQ leaves just this helper; the calling test carries on with a
    // shorter store.
    void MakeCollections(std::initializer_list<const char*> names)
    {
        ResetRuleStore({}, false);
        for (const char* name : names) ASSERT_EQ(CreateRuleCollection(name), 0);
    }
};

TEST_F(RuleStoreTest, StartUpLeavesOneEmptyDefaultCollection)
{
    ASSERT_TRUE(GetCorvaleState().store);
    EXPECT_EQ(Names(), std::vector<std::string>{"Default"});
    EXPECT_TRUE(GetCorvaleState().store->collections[0].sets.empty());
}

TEST_F(RuleStoreTest, OperationsOnCollectionsByName)
{
    // The operation is held as a callable so that it runs inside the loop, after the store has
    // been rebuilt for that case.
    struct Case {
        const char* why;
        std::function<int16_t()> operation;
        int16_t want;
        std::vector<std::string> after;
    };
    // Refused operations must leave A, B, C as they were. Renaming A to C shows the order of work:
    // the old C in slot 2 goes, and A takes the new name in slot 0, which leaves C, B. In the last
    // case 80 letters are stored as 63.
    const Case kCases[] = {
        {"create appends", [] { return CreateRuleCollection("D"); }, 0, {"A", "B", "C", "D"}},
        {"create on an existing name keeps its slot", [] { return CreateRuleCollection("B"); }, 0, {"A", "B", "C"}},
        {"delete moves the later ones down", [] { return DeleteRuleCollection("A"); }, 0, {"B", "C"}},
        {"delete of an absent name", [] { return DeleteRuleCollection("Z"); }, kRuleCollectionNotFound, {"A", "B", "C"}},
        {"names differ by case", [] { return DeleteRuleCollection("a"); }, kRuleCollectionNotFound, {"A", "B", "C"}},
        {"copy to a new name appends", [] { return CopyRuleCollection("A", "E"); }, 0, {"A", "B", "C", "E"}},
        {"copy over an existing name keeps its slot", [] { return CopyRuleCollection("C", "A"); }, 0, {"A", "B", "C"}},
        {"copy of an absent source makes an empty target", [] { return CopyRuleCollection("Z", "F"); }, 0, {"A", "B", "C", "F"}},
        {"rename", [] { return RenameRuleCollection("B", "X"); }, 0, {"A", "X", "C"}},
        {"rename over an existing name deletes it", [] { return RenameRuleCollection("A", "C"); }, 0, {"C", "B"}},
        {"rename of an absent name", [] { return RenameRuleCollection("Z", "Y"); }, kRuleCollectionNotFound, {"A", "B", "C"}},
        {"rename to its own name changes nothing", [] { return RenameRuleCollection("B", "B"); }, 0, {"A", "B", "C"}},
        {"names are cut to their 63-byte field", [] { return CreateRuleCollection(std::string(80, 'n')); }, 0,
         {"A", "B", "C", std::string(63, 'n')}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Rebuilding in each turn keeps the cases independent; otherwise the D of the first case
        // would show up in the names of the second.
        MakeCollections({"A", "B", "C"});
        // Gives slot 0 some content, so that deleting, copying and renaming A work on a collection
        // that is not empty.
        GetCorvaleState().store->collections[0].sets.push_back(MakeSet("kept", {DefaultRule({Action(1)})}));
        EXPECT_EQ(c.operation(), c.want);
        EXPECT_EQ(Names(), c.after);
    }
}

TEST_F(RuleStoreTest, ACopyIsDeepAndACreateEmptiesAnExistingCollection)
{
    MakeCollections({"A"});
    GetCorvaleState().store->collections[0].sets.push_back(MakeSet("Set", {DefaultRule({Action(6, "x")})}));
    ASSERT_EQ(CopyRuleCollection("A", "B"), 0);
    // Changes the source after the copy. If the two collections shared their sets, rules or
    // actions, the next check would read "changed" in slot 1 instead of "x".
    GetCorvaleState().store->collections[0].sets[0].rules[0].actions[0].data = "changed";
    EXPECT_EQ(GetCorvaleState().store->collections[1].sets[0].rules[0].actions[0].data, "x");
    // B already exists, so this call answers 0 like a fresh create but throws away the set that
    // was copied into it.
    ASSERT_EQ(CreateRuleCollection("B"), 0);
    EXPECT_TRUE(GetCorvaleState().store->collections[1].sets.empty());
}

TEST_F(RuleStoreTest, AHundredCollectionsAreTheMost)
{
    ResetRuleStore({}, false);
    // Fills the store to its limit with C0 to C99; the reset before it left no Default collection
    // to take up one of the hundred places.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(CreateRuleCollection("C" + std::to_string(i)), 0);
    EXPECT_EQ(CreateRuleCollection("new"), kRuleCollectionsFull);
    // A copy to a new name needs a slot of its own, so it meets the same limit as a create even
    // though its source C1 exists.
    EXPECT_EQ(CopyRuleCollection("C1", "new"), kRuleCollectionsFull);
    EXPECT_EQ(CreateRuleCollection("C5"), 0) << "an existing name is emptied in its slot";
    // The two refused calls and the repeated create of C5 have added nothing.
    EXPECT_EQ(GetCorvaleState().store->collections.size(), 100u);
}

TEST_F(RuleStoreTest, WithoutAStoreEveryOperationAnswers1008)
{
    // From here the state holds no store, which is different from a store with no collections: a
    // lookup there would answer kRuleCollectionNotFound.
    DisposeRuleStore();
    std::string name;
    Ptr block = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(CreateRuleCollection("A"), kNoRuleStore);
    // The null output pointer here, and the null block and set name further down, do not alter the
    // answer.
    EXPECT_EQ(FindRuleSet("A", "B", nullptr), kNoRuleStore);
    EXPECT_EQ(GetRuleCollectionNameAt(0, name), kNoRuleStore);
    EXPECT_EQ(WriteRuleStore(&block, &length), kNoRuleStore);
    EXPECT_EQ(ReadRuleStore("A", nullptr, 0), kNoRuleStore);
    EXPECT_EQ(OpenRulesBuilder("A", nullptr), kNoRuleStore);
}

TEST_F(RuleStoreTest, SetsAreFoundByExactNameUpToAnEmptyName)
{
    // The set with the empty name sits at index 1, between the two named ones, and acts as the end
    // of the list for a search by name. "Hidden" at index 2 is in the store but cannot be found.
    InstallCollection("Mailing",
                      {MakeSet("First", {}, 1, RuleSetKind::kFrame), MakeSet("", {}), MakeSet("Hidden", {})});
    RuleSet* set = nullptr;
    EXPECT_EQ(FindRuleSet("Mailing", "First", &set), 0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->kind, RuleSetKind::kFrame);
    // Only the case of the first letter differs from the stored "First", and that is enough for a
    // miss.
    EXPECT_EQ(FindRuleSet("Mailing", "first", &set), kRuleSetNotFound);
    EXPECT_EQ(FindRuleSet("Mailing", "Hidden", &set), kRuleSetNotFound) << "the walk ends at the empty name";
    // The pointer still held "First" from the successful search, so a null here proves that a
    // failed search clears its output.
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(FindRuleSet("Other", "First", &set), kRuleCollectionNotFound);

    // Starts with text in it, so that the emptying on a failed lookup can be seen.
    std::string name = "old";
    int16_t kind = 0;
    EXPECT_EQ(GetRuleSetNameAt("Mailing", 0, name, &kind), 0);
    EXPECT_EQ(name, "First");
    EXPECT_EQ(kind, static_cast<int16_t>(RuleSetKind::kFrame));
    // The three sets have indexes 0 to 2, so 3 is the first index past the end.
    EXPECT_EQ(GetRuleSetNameAt("Mailing", 3, name, &kind), kRuleSetNotFound);
    EXPECT_EQ(name, "") << "the name is emptied first";
}

TEST_F(RuleStoreTest, TheRulesBuilderSelectsItsCollectionAndSet)
{
    InstallCollection("Mailing", {MakeSet("One", {}), MakeSet("Two", {})});
    const std::string two = "Two";
    // The builder's dialog is not there to open: each call chooses the collection and set and answers -1018.
    EXPECT_EQ(OpenRulesBuilder("Orders", &two), kRulesRequestRefused);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Mailing", "Orders"})) << "a missing collection is made";
    // "Orders" was appended behind "Mailing" and so has index 1. It has no set called "Two", and
    // the set index falls to 0.
    EXPECT_EQ(GetCorvaleState().currentCollectionIndex, 1);
    EXPECT_EQ(GetCorvaleState().currentRuleSetIndex, 0);
    EXPECT_EQ(OpenRulesBuilder("Mailing", &two), kRulesRequestRefused);
    EXPECT_EQ(GetCorvaleState().currentCollectionIndex, 0);
    // "Two" is the second set of "Mailing". The selection is updated although the call answers a
    // refusal, so callers cannot take the status as a sign that nothing changed.
    EXPECT_EQ(GetCorvaleState().currentRuleSetIndex, 1);
}

TEST_F(RuleStoreTest, ANewRuleSetHoldsTheDefaultRule)
{
    RuleSet set;
    // Fills in a set that the caller owns; no collection is involved, and the set is not added to
    // the store.
    ASSERT_EQ(InitRuleSet(set), 0);
    EXPECT_EQ(set.name, "Untitled Rule");
    EXPECT_EQ(set.chain, 1);
    EXPECT_EQ(set.kind, RuleSetKind::kLink);
    ASSERT_EQ(set.rules.size(), 1u);
    // A new set is never without a rule: it starts with the default rule carrying action code 1,
    // which the rule text shows as "No Action".
    EXPECT_EQ(set.rules[0], DefaultRule({Action(1)}));
}

TEST_F(RuleStoreTest, SavingWritesSlotZeroAndLoadingReplacesTheStore)
{
    // Built apart from the store, so that its encoding can serve as the expected bytes of the
    // block.
    RuleCollection saved;
    saved.name = "Mailing";
    saved.sets.push_back(MakeSet("Greeting", {DefaultRule({Action(6, "Dear customer")})}));
    InstallCollection("Mailing", saved.sets);
    // Goes into slot 1. The block must equal the encoding of "Mailing" alone, so this collection
    // is there to show that later slots are not written.
    CreateRuleCollection("Scratch");

    Ptr block = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(WriteRuleStore(&block, &length), 0);
    ASSERT_NE(block, nullptr);
    // The reported length is the full size of the allocated block, with no spare bytes behind the
    // data.
    EXPECT_EQ(static_cast<int32_t>(length), MemGetPtrSize(block));
    EXPECT_EQ(std::vector<uint8_t>(block, block + length), EncodeRuleCollection(saved));

    // The store held "Mailing" and "Scratch" before this call; both are replaced, and the name
    // passed in wins over the one in the block.
    ASSERT_EQ(ReadRuleStore("Renamed", reinterpret_cast<uint8_t*>(block), static_cast<int32_t>(length)), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"Renamed"}) << "one collection, named as asked";
    EXPECT_EQ(GetCorvaleState().store->collections[0].sets, saved.sets);
    // Reads the same block a second time, which works because loading neither changes nor releases
    // it.
    ASSERT_EQ(ReadRuleStore("", reinterpret_cast<uint8_t*>(block), static_cast<int32_t>(length)), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"Mailing"}) << "an empty name keeps the block's";
    // The block from WriteRuleStore belongs to the caller, who gives it back to the memory
    // service.
    MemDisposePtr(block);
}

TEST_F(RuleStoreTest, EmptyNewerAndDamagedBlocksLeaveOneEmptyCollection)
{
    const uint8_t newer[] = {0, 0, 0, 9, 1, 'X', 0, 0};
    const uint8_t damaged[] = {0, 0, 0, 4, 1, 'X', 0, 5};
    struct Case {
        const char* why;
        const char* name;
        const uint8_t* block;
        int32_t length;
        int16_t want;
        const char* collection;
    };
    // The third case passes a real block with length 0 and expects the same result as no block, so
    // the length by itself is enough to mean nothing to load. The two failing cases still expect
    // the collection under the requested name.
    const Case kCases[] = {
        {"no block, a name", "Mailing", nullptr, 0, 0, "Mailing"},
        {"no block, no name", "", nullptr, 0, 0, "Default"},
        {"a length of 0", "Mailing", newer, 0, 0, "Mailing"},
        {"a newer version", "Mailing", newer, sizeof newer, kRuleStoreTooNew, "Mailing"},
        {"a damaged block", "Mailing", damaged, sizeof damaged, kRuleStoreReadError, "Mailing"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Puts a named collection with a set in place, so that anything surviving the load would
        // show in the name or in the sets.
        InstallCollection("Before", {MakeSet("Set", {})});
        // A failing status does not mean the old store was kept: "Before" is gone after each of
        // these calls, including the two that report an error.
        EXPECT_EQ(ReadRuleStore(c.name, c.block, c.length), c.want);
        EXPECT_EQ(Names(), std::vector<std::string>{c.collection});
        EXPECT_TRUE(GetCorvaleState().store->collections[0].sets.empty());
    }
}

TEST_F(RuleStoreTest, SavingWithoutMemoryAnswers108)
{
    InterfacePtr<ISessionMemoryFaults> faults(Session(), IID_ISESSIONMEMORYFAULTS);
    ASSERT_TRUE(faults);
    // Arranges the failure before the save, so that the block WriteRuleStore asks for cannot be
    // had.
    faults->FailAllocation(1, false);
    // Both outputs start with values that are not zero, so the checks below prove that the failing
    // save clears them. A caller can then not dispose of a stray pointer.
    Ptr block = reinterpret_cast<Ptr>(1);
    uint32_t length = 9;
    EXPECT_EQ(WriteRuleStore(&block, &length), kRulesNoMemory);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0u);
}

TEST_F(RuleStoreTest, LinkNamesOfASetForTheMainPlugIn)
{
    MergeModuleStandIn merge;
    InstallCollection("Mailing",
                      {MakeSet("Greeting", {MakeRule({Criterion(kSourceLinkData, 1, {}, "Country"),
                                                      Criterion(kSourceMergeText, 1, {}, "Ignored"),
                                                      Criterion(kSourceLinkData, 1, {}, "")},
                                                     {Action(7, "Salutation"), Action(7, "")}),
                                            MakeRule({Criterion(kSourceLinkData, 1, {}, "Country")}, {Action(1)}),
                                            DefaultRule({Action(7, std::string(70, 'L'))})})});
    std::vector<RuleLinkNameEntry> criteria, actions;
    // The second criterion is skipped because its source is not link data, the third because its
    // name is empty. "Country" occurs in two rules and is listed twice, so duplicates are kept. Of
    // the actions, the empty one is skipped and the 70 letters become 63.
    ASSERT_EQ(CollectRuleSetLinkNames("", "Greeting", &criteria, &actions), 0);
    // Entries are fixed-size records holding a length byte and text; PText turns them into strings
    // that can be compared.
    auto texts = [](const std::vector<RuleLinkNameEntry>& list) {
        std::vector<std::string> out;
        for (const auto& e : list) out.push_back(PText(e.data()));
        return out;
    };
    EXPECT_EQ(texts(criteria), (std::vector<std::string>{"Country", "Country"})) << "the default rule's link is left out";
    EXPECT_EQ(texts(actions), (std::vector<std::string>{"Salutation", std::string(63, 'L')}))
        << "the default rule's actions are in, cut to the 63 bytes of an entry";
    EXPECT_EQ(merge.CountRequests(SelectorNumber(LumenfieldSelector::kGetDefinitionNames)), 1)
        << "an empty collection name asks for the current definition";
    EXPECT_EQ(CollectRuleSetLinkNames("Mailing", "None", &criteria, &actions), kRuleSetNotFound);
}

TEST_F(RuleStoreTest, UndefinedLinksAreCountedByAskingTheMainPlugIn)
{
    MergeModuleStandIn merge;
    merge.definedLinks = {"Country"};
    // Set A gives one unknown link, one known link and one criterion that is no link at all. Set B
    // holds just a default rule, whose condition also counts as a link here, unlike in
    // CollectRuleSetLinkNames.
    InstallCollection("Mailing", {MakeSet("A", {MakeRule({Criterion(kSourceLinkData, 1, {}, "Town"),
                                                          Criterion(kSourceLinkData, 1, {}, "Country"),
                                                          Criterion(kSourceRecordNumber, 1, {}, "Ignored")},
                                                         {})}),
                                  MakeSet("B", {DefaultRule({})})});
    int32_t count = -1;
    std::string first;
    ASSERT_EQ(CountUndefinedRuleLinks("Mailing", count, first), 0);
    EXPECT_EQ(count, 2) << "Town and Default Condition";
    // The first name is the one met first in set and rule order, so set A decides it.
    EXPECT_EQ(first, "Town");
    EXPECT_EQ(CountUndefinedRuleLinks("Other", count, first), kRuleCollectionNotFound);
    // The count was 2 from the call before, so the failing call has reset it.
    EXPECT_EQ(count, 0);
}

}  // namespace

}  // namespace RuleStoreTestFile
