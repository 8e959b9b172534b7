// Edit requests: fetch, store and delete of variable links, search criteria, style records and whole
// definitions in the current set.
#include "main/datasource/RecordDefinitionRequests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/base/StringTables.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/datasource/RecordDefinitionWriter.h"
#include "main/datasource/tests/DDFTestSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace RecordDefinitionRequestsTestFile {

namespace {

// Builds a length-prefixed string: one length byte, then the characters, so P("Orders") is the
// byte 6 followed by "Orders" and P("") is a single zero byte. The count has to fit in that one
// byte.
std::string P(const char* text) { return std::string(1, static_cast<char>(std::strlen(text))) + text; }
// Views the bytes of an existing string without copying them. In U(P("x")) the temporary lives
// until the end of the full expression, so the pointer may be passed to a call but must not be
// kept after it.
const uint8_t* U(const std::string& pstring) { return reinterpret_cast<const uint8_t*>(pstring.data()); }

// Limit is deduced from the array reference, so the walk cannot run past the table. It stops at
// the first null slot, so an entry behind a gap would be missing from the result and a comparison
// would fail.
template <typename Entry, int32_t Limit>
std::vector<std::string> EntryNames(Entry* const (&table)[Limit])
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < Limit && table[i]; ++i) names.push_back(TextOf(table[i]->name));
    return names;
}

// Every test starts from a freshly parsed set that is installed as the global state, because the
// Edit functions take no set and find their definition through that state. The helpers read the
// set back as plain names, so that expectations can be written as lists.
class RecordDefinitionRequestsTest : public DDFTest {
protected:
    void SetUp() override
    {
        DDFTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // checked here before the rest builds on it.
        if (HasFatalFailure()) return;
        StringTables::Get().AddTable(kLumenfieldPluginID, LumenfieldPlugIn().GetResources().strings);
        // The current set: "Orders" (current) with two links, and "Stock".
        RecordDefinitionSet* set = Parse(Head("Orders") + "\"/d/orders.idx\" databasePath; 2:\"B\", 1:\"A\" fieldName;\n"
                                                          "\"0102\" ruleSetData; \"Total\" extractionRecord; \"total\" field;\n"
                                                          "\"Price\" extractionRecord;\n" +
                                         Head("Stock"));
        ASSERT_NE(set, nullptr);
        // Hands the parsed sets over to the global state and leaves fSets null, so that the list
        // has one holder and not two.
        GetRecordDefinitionState().sets = std::exchange(fSets, nullptr);
        // The current definition is chosen by name. Writing another name into this slot is enough
        // to redirect the entry requests, which later tests rely on.
        SetSlotText(GetCurrentRecordDefinitionName(), 256, "Orders");
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the string table was added after the base was set up, and it is
        // removed only once the base has finished its own teardown.
        DDFTest::TearDown();
        StringTables::Get().RemoveTable(kLumenfieldPluginID);
    }
    RecordDefinitionSet* Set() const { return GetCurrentRecordDefinitionSet(); }
    RecordDefinition* Find(const char* name) const
    {
        // Starts as null, so a lookup that sets nothing comes back as null and the tests can
        // compare against that.
        RecordDefinition* definition = nullptr;
        FindRecordDefinition(U(P(name)), &definition, 0);
        return definition;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        const RecordDefinitionNode* node = Set()->definitions;
        // The definitions form a ring whose last node points back to the head. A null head means
        // an empty set and has to be caught before the do loop, which reads a node before it tests
        // anything.
        if (!node) return names;
        do {
            names.push_back(TextOf(node->definition->name));
            node = node->next;
        } while (node != Set()->definitions);
        return names;
    }
};

// The rows run in order against one set, so each expected list includes the effect of the rows
// before it. For example, "price" replaces "Price" in the fourth row and keeps that spelling in
// all later ones. Inserting or moving a row means updating the lists that follow.
TEST_F(RecordDefinitionRequestsTest, VariableLinkRequests)
{
    struct Case {
        const char* why;
        RequestOperation operation;
        const char* name;
        const char* field;  // the block's field on store
        int16_t result;     // -2: not looked at
        std::vector<std::string> links;
        const char* fetchedField;  // on fetch
    };
    const Case kCases[] = {
        {"fetch ignores case", RequestOperation::kFetch, "TOTAL", "", 0, {"Price", "Total"}, "total"},
        {"fetch of a missing name", RequestOperation::kFetch, "Tax", "", kRequestNoSuchRecord, {"Price", "Total"}, ""},
        {"fetch of an empty name", RequestOperation::kFetch, "", "", kRequestNoSuchRecord, {"Price", "Total"}, ""},
        {"store replaces and renames to the request's spelling", RequestOperation::kStore, "price", "Cost", 0, {"price", "Total"}, ""},
        {"store adds in name order", RequestOperation::kStore, "Discount", "Off", 0, {"Discount", "price", "Total"}, ""},
        {"store with an empty name does nothing", RequestOperation::kStore, "", "X", -2, {"Discount", "price", "Total"}, ""},
        {"delete moves the rest up", RequestOperation::kDelete, "discount", "", 0, {"price", "Total"}, ""},
        {"delete of a missing name does nothing", RequestOperation::kDelete, "Tax", "", kRequestNoSuchRecord, {"price", "Total"}, ""},
        {"an unknown operation does nothing", RequestOperationFromNumber(9), "Total", "", -2, {"price", "Total"}, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Cleared for each row, so that the flag checked below can only come from this row's
        // request.
        Set()->changed = 0;
        auto request = std::make_unique<ExtractionRecordRequest>();
        SetSlotText(request->name, sizeof(request->name), c.name);
        SetSlotText(request->record.name, sizeof(request->record.name), c.name);
        SetSlotText(request->record.field, sizeof(request->record.field), c.field);
        request->operation = c.operation;
        // A marker put in before the call. Rows that expect -2 skip the comparison, since for them
        // only the table and the changed flag matter.
        request->result = -2;
        // The return value is a status, separate from request->result: a fetch or delete of a
        // missing name still returns 0 and reports kRequestNoSuchRecord in the result.
        ASSERT_EQ(EditExtractionRecord(request.get(), 0), 0);
        if (c.result != -2) {
            EXPECT_EQ(request->result, c.result);
        }
        EXPECT_EQ(EntryNames(Find("Orders")->extractionRecords), c.links);
        // Only a store with a non-empty name or a delete that found its entry may mark the set as
        // changed. Fetches, misses and the unknown operation must leave the flag at 0.
        const bool changes = (c.operation == RequestOperation::kStore && c.name[0]) || (c.operation == RequestOperation::kDelete && c.result == 0);
        EXPECT_EQ(Set()->changed, changes ? 1 : 0);
        // The block's field went in empty on fetch rows, so "total" can only have been filled in
        // by the fetch, and on a miss the field must still be empty.
        if (c.operation == RequestOperation::kFetch) {
            EXPECT_EQ(TextOf(request->record.field), c.fetchedField);
        }
        if (c.operation == RequestOperation::kStore && c.name[0]) {
            // Looks the entry up by the request's name and checks that the block's field was
            // stored with it, which the list of names alone would not show.
            ExtractionRecord* stored = nullptr;
            FindExtractionRecord(Find("Orders"), U(P(c.name)), &stored, 0);
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(TextOf(stored->field), c.field);
        }
    }
    // "Stock" was never touched: entry requests act on the current definition only.
    EXPECT_EQ(CountExtractionRecords(Find("Stock")), 0);
}

// Sends the same three names, "b", "a", "c", to all three tables. Links already hold "Price" and
// "Total" and come out sorted, while the other two tables start empty and keep the order in which
// the names arrived.
TEST_F(RecordDefinitionRequestsTest, LinksAreSortedWhileCriteriaAndStylesKeepArrivalOrder)
{
    for (const char* name : {"b", "a", "c"}) {
        auto link = std::make_unique<ExtractionRecordRequest>();
        auto criteria = std::make_unique<SearchCriteriaRequest>();
        auto style = std::make_unique<StyleRecordRequest>();
        // For criteria and styles only the request's own name is set, not a name inside their
        // blocks, yet the entries are expected under it: the request's name is what names the
        // stored entry.
        for (uint8_t* slot : {link->name, link->record.name, criteria->name, style->name})
            SetSlotText(slot, kNameSlotSize, name);
        link->operation = criteria->operation = style->operation = RequestOperation::kStore;
        ASSERT_EQ(EditExtractionRecord(link.get(), 0), 0);
        ASSERT_EQ(EditSearchCriteria(criteria.get(), 0), 0);
        ASSERT_EQ(EditStyleRecord(style.get(), 0), 0);
    }
    const RecordDefinition* orders = Find("Orders");
    // Upper-case names sort before lower-case ones (byte order).
    EXPECT_EQ(EntryNames(orders->extractionRecords), (std::vector<std::string>{"Price", "Total", "a", "b", "c"}));
    EXPECT_EQ(EntryNames(orders->searchCriteria), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(EntryNames(orders->styleRecords), (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(RecordDefinitionRequestsTest, AFullTableStoresNothingAndReportsNoError)
{
    RecordDefinition* orders = Find("Orders");
    // Fills the table by direct inserts, "C0", "C1" and so on up to the limit, so that the store
    // request below is the first one to find no free slot.
    for (int i = 0; i < kMaxSearchCriteria; ++i) {
        bool outOfMemory = false;
        const std::string name = P(("C" + std::to_string(i)).c_str());
        ASSERT_NE(InsertNewSearchCriteria(Set(), orders, U(name), &outOfMemory), nullptr);
    }
    auto request = std::make_unique<SearchCriteriaRequest>();
    SetSlotText(request->name, sizeof(request->name), "One more");
    request->operation = RequestOperation::kStore;
    // The status stays 0 even though nothing is stored, so a caller cannot tell from the return
    // value that the table was full. The count and the lookup below show it.
    EXPECT_EQ(EditSearchCriteria(request.get(), 0), 0);
    EXPECT_EQ(CountSearchCriteria(orders), kMaxSearchCriteria);
    SearchCriteria* found = nullptr;
    FindSearchCriteria(orders, request->name, &found, nullptr, 0);
    EXPECT_EQ(found, nullptr);
}

TEST_F(RecordDefinitionRequestsTest, EntryPointsPassAStatusOnAndNeedACurrentDefinition)
{
    auto request = std::make_unique<ExtractionRecordRequest>();
    SetSlotText(request->name, sizeof(request->name), "New");
    request->operation = RequestOperation::kStore;
    // A non-zero status passed in comes straight back. The count of "Orders" further down is still
    // 2, which shows that the store was skipped as well.
    EXPECT_EQ(EditExtractionRecord(request.get(), 12), 12);
    // No definition has this name, so there is no current definition to act on. The request
    // returns 0 and neither definition gains an entry.
    SetSlotText(GetCurrentRecordDefinitionName(), 256, "Nobody");
    EXPECT_EQ(EditExtractionRecord(request.get(), 0), 0);
    EXPECT_EQ(CountExtractionRecords(Find("Orders")), 2);
    EXPECT_EQ(CountExtractionRecords(Find("Stock")), 0);
}

TEST_F(RecordDefinitionRequestsTest, DefinitionFetchHandsTheCallerACopyOfTheRules)
{
    auto request = std::make_unique<RecordDefinitionRequest>();
    Ptr rules = nullptr;
    // The request holds the address of the caller's pointer, not the pointer itself, so that a
    // fetch can hand back a newly allocated block through it.
    request->rulesStore = &rules;
    SetSlotText(request->name, sizeof(request->name), "orders");
    request->operation = RequestOperation::kFetch;
    ASSERT_EQ(EditRecordDefinition(request.get(), 0), 0);
    EXPECT_EQ(request->result, 0);
    // The request asked for "orders", so the lookup ignores case, and the block carries the
    // spelling held in the set.
    EXPECT_EQ(TextOf(request->definition.name), "Orders");
    EXPECT_STREQ(request->definition.databasePath, "/d/orders.idx");
    EXPECT_EQ(TextOf(request->definition.signature), "TALVERNJNT");
    ASSERT_NE(rules, nullptr);
    // The addresses must differ because the caller owns the fetched block and disposes it. Were it
    // the definition's own block, that call would leave the definition with a dangling pointer.
    EXPECT_NE(rules, Find("Orders")->rulesStore);
    EXPECT_EQ(BlockOf(rules), std::string("\x01\x02", 2));
    MemDisposePtr(rules);

    // Reset so that the last check can show that a fetch which finds nothing leaves the caller's
    // pointer alone.
    rules = nullptr;
    SetSlotText(request->name, sizeof(request->name), "Nobody");
    ASSERT_EQ(EditRecordDefinition(request.get(), 0), 0);
    EXPECT_EQ(request->result, kRequestNoSuchRecord);
    EXPECT_EQ(rules, nullptr);
}

// Two names steer a store: request->name is the target, and the name inside the block says which
// definition the entries come from. The rows build on each other: "Orders" becomes "Sales",
// "Sales" is copied to "Copy", and "Copy" is then stored over "Stock".
TEST_F(RecordDefinitionRequestsTest, StoringADefinitionReplacesRenamesOrDuplicates)
{
    struct Case {
        const char* why;
        const char* target;  // the request's name
        const char* source;  // the name inside the block
        RequestOperation operation;
        std::vector<std::string> names;
    };
    const Case kCases[] = {
        {"under its own name: replaced", "Orders", "Orders", RequestOperation::kStore, {"Default", "Orders", "Stock"}},
        {"under a new name with the move flag: renamed", "Sales", "Orders", RequestOperation::kStore, {"Default", "Sales", "Stock"}},
        {"under a new name as a copy: duplicated", "Copy", "Sales", RequestOperation::kStoreCopy, {"Copy", "Default", "Sales", "Stock"}},
        {"over another definition: that one is replaced", "Stock", "Copy", RequestOperation::kStoreCopy, {"Copy", "Default", "Sales", "Stock"}},
        {"an empty source name with the move flag does nothing", "Other", "", RequestOperation::kStore, {"Copy", "Default", "Sales", "Stock"}},
    };
    // The set gets its default definition first, so that a delete has nothing to add.
    ASSERT_EQ(EnsureDefaultRecordDefinition(Set(), 0), 0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        auto request = std::make_unique<RecordDefinitionRequest>();
        Ptr rules = nullptr;
        request->rulesStore = &rules;
        if (c.source[0]) {
            // Fetches the source first, so that the block holds its settings and its name. Only
            // request->name is changed to the target afterwards, and the block's name goes on
            // pointing at the source.
            SetSlotText(request->name, sizeof(request->name), c.source);
            request->operation = RequestOperation::kFetch;
            ASSERT_EQ(ApplyRecordDefinitionRequest(Set(), request.get(), 0), 0);
            ASSERT_EQ(request->result, 0);
        }
        // Marks the block with the target's name, so that the check below can tell the settings
        // sent with this request from those already in the set.
        SetSlotText(request->definition.keyField, sizeof(request->definition.keyField), c.target);
        SetSlotText(request->name, sizeof(request->name), c.target);
        request->operation = c.operation;
        ASSERT_EQ(ApplyRecordDefinitionRequest(Set(), request.get(), 0), 0);
        // The caller still owns its rules after a store. Disposing them before the checks also
        // shows that the definition holds a copy, since its rules are read afterwards. In the row
        // without a source nothing was fetched and the pointer is null.
        if (rules) MemDisposePtr(rules);
        EXPECT_EQ(Names(), c.names);
        if (!c.source[0]) continue;
        const RecordDefinition* stored = Find(c.target);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(TextOf(stored->keyField), c.target) << "the block's settings";
        // The request carries no links, so the two found here must have been taken from the
        // definition that the block names.
        EXPECT_EQ(CountExtractionRecords(stored), 2) << "the source's entries";
        EXPECT_EQ(BlockOf(stored->rulesStore), std::string("\x01\x02", 2));
        EXPECT_STREQ(stored->databasePath, "/d/orders.idx");
    }
}

TEST_F(RecordDefinitionRequestsTest, ABlockWithoutASourceMakesANewDefinitionWithDefaultEntries)
{
    auto request = std::make_unique<RecordDefinitionRequest>();
    SetSlotText(request->name, sizeof(request->name), "Fresh");
    // No definition has this name, so there are no entries to take over and the new definition
    // gets one default entry in each table.
    SetSlotText(request->definition.name, sizeof(request->definition.name), "Unknown");
    // Field names out of order and with a gap; the new table is sorted and has no gap.
    request->definition.fieldNames[0].fieldNumber = 3;
    SetSlotText(request->definition.fieldNames[0].name, kNameSlotSize, "Zip");
    request->definition.fieldNames[2].fieldNumber = 1;
    SetSlotText(request->definition.fieldNames[2].name, kNameSlotSize, "City");
    // Exactly three bytes with no terminator: the length of the rules comes from the block's size,
    // not from a closing zero.
    Ptr rules = MemNewPtr(3);
    std::memcpy(rules, "abc", 3);
    request->rulesStore = &rules;
    request->operation = RequestOperation::kStoreCopy;
    ASSERT_EQ(ApplyRecordDefinitionRequest(Set(), request.get(), 0), 0);
    MemDisposePtr(rules);
    const RecordDefinition* fresh = Find("Fresh");
    ASSERT_NE(fresh, nullptr);
    // The request left the signature blank, so the store itself has to supply it.
    EXPECT_EQ(TextOf(fresh->signature), "TALVERNJNT");
    EXPECT_EQ(EntryNames(fresh->searchCriteria), std::vector<std::string>{"Default Criteria"});
    EXPECT_EQ(EntryNames(fresh->extractionRecords), std::vector<std::string>{"Default Link"});
    EXPECT_EQ(EntryNames(fresh->styleRecords), std::vector<std::string>{"Default Style"});
    // Slots 0 and 2 were filled with numbers 3 and 1. The result is two adjacent entries ordered
    // by number: "City" with 1, then "Zip" with 3.
    ASSERT_EQ(CountFieldNames(fresh), 2);
    EXPECT_EQ(TextOf(fresh->fieldNames[0].name), "City");
    EXPECT_EQ(fresh->fieldNames[0].fieldNumber, 1);
    EXPECT_EQ(TextOf(fresh->fieldNames[1].name), "Zip");
    EXPECT_EQ(BlockOf(fresh->rulesStore), "abc");
    EXPECT_EQ(Set()->changed, 1);
}

TEST_F(RecordDefinitionRequestsTest, DeletingTheDefaultDefinitionMakesAFreshOne)
{
    ASSERT_EQ(EnsureDefaultRecordDefinition(Set(), 0), 0);
    auto request = std::make_unique<StyleRecordRequest>();
    // Style requests act on the current definition, so "Default" has to be made current before
    // "Extra" can be added to it.
    SetSlotText(GetCurrentRecordDefinitionName(), 256, "Default");
    SetSlotText(request->name, sizeof(request->name), "Extra");
    request->operation = RequestOperation::kStore;
    ASSERT_EQ(EditStyleRecord(request.get(), 0), 0);
    // The default style plus "Extra". This second entry is what tells the old definition from its
    // replacement, because both are called "Default" and the list of names looks the same before
    // and after the delete.
    ASSERT_EQ(CountStyleRecords(Find("Default")), 2);

    auto deletion = std::make_unique<RecordDefinitionRequest>();
    SetSlotText(deletion->name, sizeof(deletion->name), "Default");
    deletion->operation = RequestOperation::kDelete;
    ASSERT_EQ(ApplyRecordDefinitionRequest(Set(), deletion.get(), 0), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Default", "Orders", "Stock"}));
    // Back to one style: "Extra" went with the deleted definition, and the new one has only its
    // default entry.
    EXPECT_EQ(CountStyleRecords(Find("Default")), 1);
}

TEST_F(RecordDefinitionRequestsTest, ResetsRemoveEveryEntryWhateverItsName)
{
    RecordDefinition* orders = Find("Orders");
    bool outOfMemory = false;
    // An empty length-prefixed string is one zero byte. Three entries with this name cannot be
    // told apart by name, so a reset that removed entries through name lookups could leave some
    // behind.
    const std::string empty(1, '\0');
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(InsertNewStyleRecord(Set(), orders, U(empty), &outOfMemory), nullptr);
        ASSERT_NE(InsertNewSearchCriteria(Set(), orders, U(empty), &outOfMemory), nullptr);
    }
    EXPECT_EQ(ResetStyleRecords(U(P("orders")), 0), 0);
    EXPECT_EQ(ResetSearchCriteria(U(P("orders")), 0), 0);
    EXPECT_EQ(EntryNames(orders->styleRecords), std::vector<std::string>{"Default Style"});
    // The default style is more than a name: it comes with this option switched on.
    EXPECT_EQ(orders->styleRecords[0]->checkPrice, 1);
    EXPECT_EQ(EntryNames(orders->searchCriteria), std::vector<std::string>{"Default Criteria"});
    // A status already set stops the reset before it starts.
    EXPECT_EQ(ResetStyleRecords(U(P("Orders")), 5), 5);
    EXPECT_EQ(EntryNames(orders->styleRecords), std::vector<std::string>{"Default Style"});
}

// Callers hold RecordDefinition pointers across stores (a merge run keeps its definition while the data source
// updates it; the visitors keep theirs): whatever a store or an import does, a definition that keeps its name
// stays at its address and shows the new content, and a rename moves the definition itself.
TEST_F(RecordDefinitionRequestsTest, ADefinitionKeepsItsAddressThroughStoresAndImports)
{
    ASSERT_EQ(EnsureDefaultRecordDefinition(Set(), 0), 0);
    SetCurrentRecordDefinition(U(P("Orders")));  // the rules companion, absent here, answers -1018
    // Besides the current name there is a pointer to the current definition. It must never outlive
    // the object it points to, which is why it is followed through the renames below.
    ASSERT_EQ(GetEngineGlobals().currentDefinition, Find("Orders"));
    struct Case {
        const char* why;
        const char* held;    // the definition whose pointer is held before the store
        const char* target;  // the request's name
        const char* source;  // the name inside the block
        RequestOperation operation;
        const char* after;   // the name the held pointer must be found under afterwards
        std::vector<std::string> names;
    };
    // The rows build on each other. "Orders" becomes "Sales" and then "sales", which moves it
    // behind "Stock" because lower-case letters sort after upper-case ones. The last row moves it
    // over "Default", so its own object leaves the set while the one held for "Default" stays and
    // takes over its content.
    const Case kCases[] = {
        {"stored under its own name", "Orders", "Orders", "Orders", RequestOperation::kStore, "Orders",
         {"Default", "Orders", "Stock"}},
        {"renamed by a move to a free name", "Orders", "Sales", "Orders", RequestOperation::kStore, "Sales",
         {"Default", "Sales", "Stock"}},
        {"renamed again, only the letter case changed", "Sales", "sales", "Sales", RequestOperation::kStore, "sales",
         {"Default", "Stock", "sales"}},
        {"another definition stored over it", "Stock", "Stock", "sales", RequestOperation::kStoreCopy, "Stock",
         {"Default", "Stock", "sales"}},
        {"another definition moved over it", "Default", "Default", "sales", RequestOperation::kStore, "Default",
         {"Default", "Stock"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Taken before the store and compared after it, the way a caller would hold on to a
        // definition while someone else updates it.
        RecordDefinition* held = Find(c.held);
        ASSERT_NE(held, nullptr);
        auto request = std::make_unique<RecordDefinitionRequest>();
        SetSlotText(request->name, sizeof(request->name), c.source);
        request->operation = RequestOperation::kFetch;
        ASSERT_EQ(ApplyRecordDefinitionRequest(Set(), request.get(), 0), 0);
        ASSERT_EQ(request->result, 0);
        // The row's description serves as a unique key field, so the held pointer can show that it
        // sees this row's block and not one left by an earlier row.
        SetSlotText(request->definition.keyField, sizeof(request->definition.keyField), c.why);
        SetSlotText(request->name, sizeof(request->name), c.target);
        request->operation = c.operation;
        ASSERT_EQ(ApplyRecordDefinitionRequest(Set(), request.get(), 0), 0);
        EXPECT_EQ(Names(), c.names);
        // Compares addresses, not contents: a definition rebuilt in a new object under the same
        // name would pass the check on names and fail here.
        EXPECT_EQ(Find(c.after), held);
        EXPECT_EQ(TextOf(held->name), c.after);
        EXPECT_EQ(TextOf(held->keyField), c.why) << "the held pointer shows the stored block";
        EXPECT_EQ(CountExtractionRecords(held), 2) << "the source's entries";
    }
    EXPECT_EQ(GetEngineGlobals().currentDefinition, nullptr)
        << "Orders, current at the start, was renamed and moved over Default: it is no longer current";

    // A stored definition (a document's copy) imported over a definition of the set.
    SetCurrentRecordDefinition(U(P("Stock")));
    RecordDefinition* stock = Find("Stock");
    ASSERT_EQ(GetEngineGlobals().currentDefinition, stock);
    // An old value that the import has to overwrite. Without it, the last check could not tell an
    // import from settings that were there before.
    SetSlotText(stock->keyField, sizeof(stock->keyField), "before the import");
    Handle text = nullptr;
    // The handle starts as null and is filled by the writer; the caller disposes it once the
    // import has read it.
    ASSERT_EQ(WriteRecordDefinitionToHandle(U(P("Default")), &text, nullptr, 0), 0);
    // Reads "Default" out of the text and stores it over "Stock". The names differ, so this also
    // checks that "Stock" keeps its own name and address while it takes the other's settings.
    ASSERT_EQ(ImportRecordDefinitionFromHandle(U(P("Default")), U(P("Stock")), text, 0, true, kImportAll), 0);
    MemDisposeHandle(text);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Default", "Stock"}));
    EXPECT_EQ(Find("Stock"), stock);
    EXPECT_EQ(GetEngineGlobals().currentDefinition, stock) << "the current definition stays current";
    // This text is the key field that the last row above stored in "Default". It reached "Stock"
    // through the written handle.
    EXPECT_EQ(TextOf(stock->keyField), "another definition moved over it") << "the imported settings";
}

}  // namespace

}  // namespace RecordDefinitionRequestsTestFile
