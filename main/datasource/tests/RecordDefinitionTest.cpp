// The record-definition model: list order and lookups of definitions, entry tables that end at their first gap,
// the status chain, sets in name order, defaults and the neutralising of definition names.
#include "main/datasource/RecordDefinition.h"

#include <string>

#include "main/datasource/tests/DDFTestSupport.h"

namespace RecordDefinitionTestFile {

namespace {

// Gives each test an empty set named "set" that is also the current one. The lookups that take no
// set argument search it, while the insert calls get it as fSet.
class RecordDefinitionTest : public DDFTest {
protected:
    void SetUp() override
    {
        DDFTest::SetUp();
        if (HasFatalFailure()) return;
        // The first byte, 3, is the length of "set". Creating the set in the list of the global
        // state is what makes it visible to FindRecordDefinition and GetRecordDefinitionAt.
        ASSERT_EQ(CreateRecordDefinitionSet(reinterpret_cast<const uint8_t*>("\x03set"), &GetRecordDefinitionState().sets,
                                            &fSet, 0),
                  0);
    }
    // Adds a definition with the program's defaults and returns null if that fails, so a test has
    // to check the result before using it. Adding a name twice gives two definitions, not one.
    RecordDefinition* Add(const char* name)
    {
        uint8_t pname[64];
        SetSlotText(pname, sizeof(pname), name);
        RecordDefinitionNode* node = nullptr;
        EXPECT_EQ(NewRecordDefinitionInSet(fSet, pname, RecordDefinitionDefaults::kProgram, &node, 0), 0);
        return node ? node->definition : nullptr;
    }
    // Every call fills the same static buffer, so a result is good only until the next call. Use
    // it once within an expression and do not keep it; two uses in one call would both show the
    // same text.
    static const uint8_t* P(const char* text)
    {
        static uint8_t buffer[256];
        SetSlotText(buffer, sizeof(buffer), text);
        return buffer;
    }
    RecordDefinitionSet* fSet = nullptr;
};

TEST_F(RecordDefinitionTest, DefinitionsAreInByteOrderAndFoundIgnoringCase)
{
    // Added in an order that differs from the expected one, so a list that merely kept the order
    // of arrival would fail.
    RecordDefinition* alpha = Add("alpha");
    RecordDefinition* zeta = Add("Zeta");
    RecordDefinition* first = Add("same");
    RecordDefinition* second = Add("same");
    ASSERT_TRUE(alpha && zeta && first && second);

    // Byte order: 'Z' (0x5A) before 'a' (0x61); equal names keep their order of arrival.
    const RecordDefinition* want[] = {zeta, alpha, first, second};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        RecordDefinition* at = nullptr;
        EXPECT_EQ(GetRecordDefinitionAt(i, &at, 0), 0);
        EXPECT_EQ(at, want[i]);
        // Neither a valid index nor the -1 for not found, so a call that writes nothing is
        // noticed.
        int32_t index = -2;
        GetRecordDefinitionIndex(want[i], &index, 0);
        EXPECT_EQ(index, i);
    }

    struct Case {
        const char* why;
        const char* name;
        const RecordDefinition* want;
    };
    const Case kCases[] = {
        {"a name differing only in case", "ZETA", zeta},
        {"of two equal names the earlier", "SAME", first},
        {"an absent name", "omega", nullptr},
        {"an empty name", "", nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Starts at a real definition, so the null expected for "omega" and for the empty name
        // must have been written by the call.
        RecordDefinition* found = alpha;
        EXPECT_EQ(FindRecordDefinition(P(c.name), &found, 0), 0);
        EXPECT_EQ(found, c.want);
    }

    RecordDefinition* past = alpha;
    // Four definitions have the indexes 0 to 3, so 4 is the first one past the end. That is not an
    // error: the status is 0 and the result null.
    EXPECT_EQ(GetRecordDefinitionAt(4, &past, 0), 0);
    EXPECT_EQ(past, nullptr);
    int32_t index = 0;
    // The address of the set serves as a pointer that belongs to no definition in the list; the
    // answer for such a pointer is -1.
    GetRecordDefinitionIndex(reinterpret_cast<RecordDefinition*>(fSet), &index, 0);
    EXPECT_EQ(index, -1);

    // The status chain: a non-zero incoming status comes back unchanged and the out argument is left alone.
    RecordDefinition* untouched = alpha;
    EXPECT_EQ(FindRecordDefinition(P("zeta"), &untouched, 3), 3);
    EXPECT_EQ(untouched, alpha);

    // Without a current set nothing is found.
    RecordDefinitionSet* current = GetRecordDefinitionState().sets;
    GetRecordDefinitionState().sets = nullptr;
    RecordDefinition* none = alpha;
    EXPECT_EQ(GetRecordDefinitionAt(0, &none, 0), 0);
    EXPECT_EQ(none, nullptr);
    // Puts the set back into the global list, since the fixture's teardown and its leak check
    // would otherwise miss it.
    GetRecordDefinitionState().sets = current;
}

TEST_F(RecordDefinitionTest, EntryTablesEndAtTheirFirstGap)
{
    RecordDefinition* d = Add("d");
    ASSERT_TRUE(d);
    bool outOfMemory = false;
    // The records arrive as b, a, c and the table keeps them by name, so a takes slot 0 and moves
    // b to slot 1.
    ExtractionRecord* b = InsertNewExtractionRecord(fSet, d, P("b"), &outOfMemory);
    ExtractionRecord* a = InsertNewExtractionRecord(fSet, d, P("a"), &outOfMemory);
    ExtractionRecord* c = InsertNewExtractionRecord(fSet, d, P("c"), &outOfMemory);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(d->extractionRecords[0], a);
    EXPECT_EQ(d->extractionRecords[1], b);

    ExtractionRecord* found = nullptr;
    FindExtractionRecord(d, P("B"), &found, 0);
    EXPECT_EQ(found, b);
    int32_t index = -2;
    GetExtractionRecordIndex(d, c, &index, 0);
    EXPECT_EQ(index, 2);

    // A gap in the middle ends the table for every lookup.
    d->extractionRecords[1] = nullptr;
    // The record c still sits in slot 2, but the search stops at the empty slot 1. Code that
    // removes an entry therefore has to close the gap, or everything behind it is lost to the
    // lookups.
    FindExtractionRecord(d, P("c"), &found, 0);
    EXPECT_EQ(found, nullptr);
    GetExtractionRecordAt(d, 2, &found, 0);
    EXPECT_EQ(found, nullptr);
    GetExtractionRecordIndex(d, c, &index, 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(CountExtractionRecords(d), 1);
    // Fills the gap again, so that the rest of the test works on a whole table.
    d->extractionRecords[1] = b;

    // Index 1500 is past the table: the style-record references behind it are not read.
    StyleRecord* style = InsertNewStyleRecord(fSet, d, P("s"), &outOfMemory);
    ASSERT_TRUE(style);
    for (int32_t i : {-1, kMaxExtractionRecords, kMaxExtractionRecords + 1}) {
        SCOPED_TRACE(i);
        // Set anew in each round, as the round before left null here and a call that writes
        // nothing would go unnoticed.
        found = a;
        EXPECT_EQ(GetExtractionRecordAt(d, i, &found, 0), 0);
        EXPECT_EQ(found, nullptr);
    }

    // An address that must never be followed. It only makes sure that the null expected below was
    // written by the call.
    SearchCriteria* criteria = reinterpret_cast<SearchCriteria*>(1);
    int16_t named = -1;
    FindSearchCriteria(d, P("x"), &criteria, &named, 0);
    EXPECT_EQ(criteria, nullptr);
    EXPECT_EQ(named, 1) << "a name was passed that matches nothing";
    FindSearchCriteria(d, P(""), &criteria, &named, 0);
    // An empty name also finds nothing, but named tells it apart from a name without a match: 0
    // here, 1 above.
    EXPECT_EQ(named, 0);

    // A full table takes nothing more and reports no memory failure.
    for (int32_t i = CountStyleRecords(d); i < kMaxStyleRecords; ++i)
        ASSERT_TRUE(InsertNewStyleRecord(fSet, d, P("t"), &outOfMemory));
    // The loop has filled the slots behind "s" up to kMaxStyleRecords. Null alone does not say why
    // an insert failed; outOfMemory staying false tells the caller that the table was full.
    EXPECT_EQ(InsertNewStyleRecord(fSet, d, P("u"), &outOfMemory), nullptr);
    EXPECT_FALSE(outOfMemory);
}

TEST_F(RecordDefinitionTest, FieldNamesAreSortedAndCut)
{
    RecordDefinition* d = Add("d");
    ASSERT_TRUE(d);
    const std::string longName(70, 'x');
    EXPECT_TRUE(InsertFieldName(d, 1, P(longName.c_str())));
    EXPECT_TRUE(InsertFieldName(d, 2, P("B")));
    // An empty name is refused with false and takes no slot, so the count below stays at 2.
    EXPECT_FALSE(InsertFieldName(d, 3, P("")));
    ASSERT_EQ(CountFieldNames(d), 2);
    // "B" came second but 'B' (0x42) sorts before 'x' (0x78), so it moves to the front. The 70
    // characters of the other name are cut to 63.
    EXPECT_EQ(TextOf(d->fieldNames[0].name), "B");
    EXPECT_EQ(TextOf(d->fieldNames[1].name), std::string(63, 'x'));
}

TEST_F(RecordDefinitionTest, DefaultsOfTheProgramAndOfTheParser)
{
    RecordDefinitionNode* node = nullptr;
    ASSERT_EQ(NewRecordDefinitionInSet(fSet, P("p"), RecordDefinitionDefaults::kParser, &node, 0), 0);
    const RecordDefinition* parser = node->definition;
    const RecordDefinition* program = Add("q");
    ASSERT_TRUE(program);
    // The values under test are joined into one string per row, in the order the description gives
    // them: "31" is osType 3 followed by detection 1.
    struct Case {
        const char* why;
        std::string got;
        std::string want;
    };
    const Case kCases[] = {
        {"program: qualifier empty, on", std::to_string(program->textQualifierOn) + TextOf(program->textQualifier), "1"},
        {"parser: qualifier a double quote", std::to_string(parser->textQualifierOn) + TextOf(parser->textQualifier),
         "1\""},
        {"program: osType 3, detection on", std::to_string(RecordDelimiterNumber(program->osType)) + std::to_string(program->autoDetectTextQualifier),
         "31"},
        {"parser: osType 0, detection off", std::to_string(RecordDelimiterNumber(parser->osType)) + std::to_string(parser->autoDetectTextQualifier),
         "00"},
        {"both: useKeyfieldCase, fDelimiter, HTTP source",
         std::to_string(program->useKeyfieldCase) + TextOf(program->fDelimiter) + TextOf(program->httpDataSourceName) +
             std::to_string(parser->useKeyfieldCase) + TextOf(parser->fDelimiter) + TextOf(parser->httpDataSourceName),
         "1,URL1,URL"},
        {"both: an empty rules store", std::to_string(MemGetPtrSize(program->rulesStore)) +
                                            std::to_string(MemGetPtrSize(parser->rulesStore)),
         "00"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST_F(RecordDefinitionTest, SetsAreKeptInNameOrderAndFreedWhole)
{
    // A list of its own, apart from the one in the global state, so the test can free it without
    // touching the fixture's set.
    RecordDefinitionSet* list = nullptr;
    RecordDefinitionSet* b = nullptr;
    RecordDefinitionSet* a = nullptr;
    ASSERT_EQ(CreateRecordDefinitionSet(P("b"), &list, &b, 0), 0);
    // "a" is created last but sorts first, so the head of the list changes. That is why the calls
    // take the address of list.
    ASSERT_EQ(CreateRecordDefinitionSet(P("a"), &list, &a, 0), 0);
    EXPECT_EQ(list, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, a);
    uint8_t name[64];
    SetSlotText(name, sizeof(name), "in b");
    RecordDefinitionNode* node = nullptr;
    // Puts a definition into b, so that freeing the sets has contents to release and not just
    // empty sets.
    ASSERT_EQ(NewRecordDefinitionInSet(b, name, RecordDefinitionDefaults::kProgram, &node, 0), 0);
    // Freeing the head must move list on to b and close the ring again; b is then its own
    // successor.
    FreeRecordDefinitionSet(a, &list);
    EXPECT_EQ(list, b);
    EXPECT_EQ(b->next, b);
    FreeRecordDefinitionSets(&list);
    EXPECT_EQ(list, nullptr);
    // The fixture's leak check proves the zones went with their sets.
}

TEST_F(RecordDefinitionTest, NeutralisedNames)
{
    struct Case {
        const char* why;
        std::string name;
        std::string want;
    };
    // A dot is replaced only when another stands next to it: "a.b.c" stays as it is, while "a...b"
    // becomes "a___b". Each replaced character gives one underscore, so the length does not
    // change.
    const Case kCases[] = {
        {"a plain name", "Orders 2026", "Orders 2026"},
        {"separators", "a/b\\c", "a_b_c"},
        {"a parent step", "..", "__"},
        {"a run of dots inside", "a...b", "a___b"},
        {"single dots", "a.b.c", "a.b.c"},
        {"control characters and delete", std::string("a\0b\tc\x7F", 6), "a_b_c_"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        uint8_t name[64];
        // The length is passed explicitly because one name contains a zero byte. Measured as a C
        // string, that name would end after its first "a" instead of having 6 characters.
        SetSlotText(name, sizeof(name), c.name.data(), c.name.size());
        // Works in place on the length-prefixed name, so the caller's buffer holds the result.
        NeutraliseDefinitionName(name);
        EXPECT_EQ(TextOf(name), c.want);
    }
}

}  // namespace

}  // namespace RecordDefinitionTestFile
