// Table-cell sequences and the aux-key taggers, run as the selection suites run them on a table's cells (each
// cell its own story) and on tab-separated text; the key-text options, the trimming of cell ranges and the comma
// list of keys on their own.
#include "main/merge/TableCellSequences.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/doc/ICommandProcessor.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/LinkSuites.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace TableCellSequencesTestFile {

namespace {

// Writes a length-prefixed string: byte 0 holds the count, the characters follow and no terminator
// is added. The slot needs text.size() + 1 bytes, and the text may have 255 characters at most,
// since a longer one would not fit the count byte. "AB" becomes 2, 'A', 'B'.
void PutP(uint8_t* slot, const std::string& text)
{
    slot[0] = static_cast<uint8_t>(text.size());
    std::memcpy(slot + 1, text.data(), text.size());
}
// The inverse of PutP: the first byte says how many characters to take, so bytes left over from a
// longer earlier string are not read.
std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// The key-text and trimming preferences all off.
void ClearKeyOptions()
{
    // A reference to the record itself, so whatever a test sets here stays set until something
    // resets it. That is why SetUp calls this function before each test, and why tests call it
    // again between groups of checks.
    MergePrefsRecord& prefs = GetMergePrefs();
    prefs.keyKeepDigitsOnly = 0;
    prefs.keyKeepLettersOnly = 0;
    prefs.keyPrefixMode.Set(0);
    prefs.keySuffixMode.Set(0);
    PutP(prefs.keyPrefix, "");
    PutP(prefs.keySuffix, "");
    prefs.trimLeadingDollar = 0;
    prefs.companions.trimDollarFirst = 0;
    prefs.companions.trimDollarSecond = 0;
    prefs.numericKeyTrimming.Set(0);
    prefs.auxKeyCollectionMode.Set(0);
    prefs.skipSingleCellRows = 0;
}

// "name=key[aux1|aux2]" of the current mode's link at the position; "-" without one.
std::string LinkWithAuxKeys(const UIDRef& story, int32_t position)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    VariableLinkInfo info;
    // GetTextLinkInfo needs a handle to put the aux keys in. It starts at size zero and is
    // disposed of below on both paths, with a link or without.
    info.auxKeys = MemNewHandle(0);
    int32_t start = -1, length = -1;
    GetTextLinkInfo(model, position, 0, &info, &start, &length, 0);
    std::string text = LinkNameAndKey(info);
    if (info.status == 0) {
        text += "[";
        const int32_t size = MemGetHandleSize(info.auxKeys);
        // The address is taken only after GetTextLinkInfo has filled the handle, because a
        // handle's block can move when it is resized.
        const auto* bytes = reinterpret_cast<const uint8_t*>(*info.auxKeys);
        // The aux keys are packed one after another, each a length byte and its characters, so
        // each step jumps over both. For the five bytes 1 'X' 2 'K' '2' the loop stands at 0, then
        // 2, and stops at 5, giving "X|K2".
        for (int32_t at = 0; at < size; at += 1 + bytes[at]) {
            if (at > 0) text += "|";
            text += std::string(reinterpret_cast<const char*>(bytes + at + 1), bytes[at]);
        }
        text += "]";
    }
    MemDisposeHandle(info.auxKeys);
    return text;
}

// A link (name, key) with aux keys in its own handle.
struct OwnedLink {
    // Tests hand this member to the code under test by reference or pointer, so the OwnedLink has
    // to outlive the call that uses it.
    VariableLinkInfo info;
    OwnedLink(const std::string& name, const std::string& key, const std::vector<std::string>& auxKeys = {})
        : info(MakeTextLink(name, key))
    {
        std::string packed;
        // Builds the packed form that LinkWithAuxKeys reads back: {"X", "K1"} becomes 1 'X' 2 'K'
        // '1'. The count is a single byte, so an aux key must stay under 256 characters.
        for (const std::string& aux : auxKeys) packed += static_cast<char>(aux.size()) + aux;
        info.auxKeys = MemNewHandle(static_cast<uint32_t>(packed.size()));
        // With no aux keys the handle stays at size zero and there is nothing to copy.
        if (!packed.empty()) std::memcpy(*info.auxKeys, packed.data(), packed.size());
    }
    ~OwnedLink() { MemDisposeHandle(info.auxKeys); }
    // A copy would hold the same handle, and the two destructors would dispose of it twice.
    OwnedLink(const OwnedLink&) = delete;
    OwnedLink& operator=(const OwnedLink&) = delete;
};

// Gives each test clean preferences, an engine status of 0 and a document of its own. Tests build
// a table with MakeTable, tag placeholder cells with Link, run an operation with RunOnTable, and
// read the outcome cell by cell through LinkWithAuxKeys.
class TableCellSequencesTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the set-up would go on without what the base was to provide.
        if (HasFatalFailure()) return;
        GetEngineGlobals().engineStatus = 0;
        ClearKeyOptions();
        fBuilder.emplace();
    }
    void TearDown() override
    {
        // The document has to go before the base class takes down the environment it was built in;
        // left to the destructor, it would go afterwards.
        fBuilder.reset();
        MainDocumentTest::TearDown();
    }
    static InterfacePtr<ISelectionManager> Selection()
    {
        return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    }
    // A table of the texts (rows of cells) anchored in a new story; each cell's story holds its text.
    UIDRef MakeTable(const std::vector<std::vector<std::string>>& rows)
    {
        // The checks in this method are EXPECT and not ASSERT, because gtest's ASSERT macros
        // return without a value and so cannot stand in a method that returns a UIDRef.
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(fBuilder->Document(), PMString("T"), &story), kSuccess);
        UIDRef table;
        // The first row fixes the column count, so rows must not be empty and no later row may be
        // longer than the first. A shorter row just leaves its last cells empty.
        EXPECT_EQ(TextCmdUtils::NewTable(story, 0, static_cast<int32_t>(rows.size()),
                                         static_cast<int32_t>(rows[0].size()), &table),
                  kSuccess);
        InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].empty()) {
                    EXPECT_EQ(TextCmdUtils::InsertText(Cell(table, static_cast<int32_t>(r), static_cast<int32_t>(c)), 0,
                                                       PMString(rows[r][c].c_str())),
                              kSuccess);
                }
        return table;
    }
    static UIDRef Cell(const UIDRef& table, int32_t row, int32_t column)
    {
        InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
        // A cell's text is a story in the table's own database, so the pair of database and story
        // UID is enough to reach it with the calls that take any story.
        return UIDRef(table.GetDataBase(), model->GetCellAt(row, column)->story);
    }
    // The cell's text tagged whole with the link.
    static void Link(const UIDRef& table, int32_t row, int32_t column, const VariableLinkInfo& info)
    {
        const UIDRef cell = Cell(table, row, column);
        InterfacePtr<ITextModel> model(cell, IID_ITEXTMODEL);
        // The story's length counts its closing end-of-cell character, which stays outside the
        // tag: a cell holding "a" has a length of 2 and is tagged over 1 character.
        TagLinkRun(cell, 0, model->TotalLength() - 1, info);
    }
    // The operation on the whole table through the table suite of a cell selection.
    int16_t RunOnTable(const UIDRef& table, const VariableLinkInfo& linkTemplate, int32_t operation, int32_t first,
                       int32_t second)
    {
        InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
        // A CellArea is first row, first column, number of rows, number of columns. Here it spans
        // the whole table, so column arguments counted from the area's edges are the table's own
        // columns.
        const CellArea area{0, 0, model->GetRowCount(), model->GetColumnCount()};
        // The operation is reached through the selection, so the cells must be selected before
        // RunTableCellSequence is called.
        Selection()->SelectCells(table, area.row, area.column, area.rows, area.columns);
        return RunTableCellSequence(Selection().get(), area, CellSequenceRun{&linkTemplate, operation, first, second, 0}, 0);
    }

    // Optional so that the document is created in SetUp, after the base class is ready, and
    // destroyed in TearDown, before the base class is taken down.
    std::optional<DocumentBuilder> fBuilder;
};

TEST_F(TableCellSequencesTest, KeyTextOptionsCleanKeysAsThePreferencesSay)
{
    // One preference setting with a key and the key expected back. For both the prefix and the
    // suffix, mode 1 adds the text, mode 2 removes exactly that text, and mode 3 removes the
    // longest match from a comma-separated list.
    struct Case {
        const char* what;
        uint8_t digits, letters;
        int16_t prefixMode;
        const char* prefix;
        int16_t suffixMode;
        const char* suffix;
        const char* key;
        const char* want;
    };
    // The order of the steps shows in the results. Characters are filtered before anything is
    // added: "AB-12" becomes "12" and then "SKU12", where filtering last would lose the letters
    // again. Codes such as <0041> are taken out after the prefix is added, so "<0041>K7" ends as
    // "K7". A list entry is cut to its first 15 characters, A to O, so the P and Q of the key
    // remain.
    const Case cases[] = {
        {"digits kept, prefix added", 1, 0, 1, "SKU", 0, "", "AB-12", "SKU12"},
        {"digits and letters kept", 1, 1, 0, "", 0, "", "a-1 b/2", "a1b2"},
        {"letters kept, suffix added", 0, 1, 0, "", 1, "-L", "x1y", "xy-L"},
        {"the longest listed prefix goes", 0, 0, 3, "A, AB", 0, "", "ABC", "C"},
        {"no listed prefix begins the key", 0, 0, 3, "AB, XY", 0, "", "AY9", "AY9"},
        {"an exact suffix goes", 0, 0, 0, "", 2, "-X", "12-X", "12"},
        {"the key that is the suffix becomes empty", 0, 0, 0, "", 2, "-X", "-X", ""},
        {"an exact prefix that is not there stays", 0, 0, 2, "ZZ", 0, "", "AB1", "AB1"},
        {"the longest listed suffix goes, spaces dropped", 0, 0, 0, "", 3, "- X, - XL", "12-XL", "12"},
        {"list entries are cut at 15 characters", 0, 0, 3, "ABCDEFGHIJKLMNOPQ", 0, "", "ABCDEFGHIJKLMNOPQ9", "PQ9"},
        {"six-character codes go last", 0, 0, 1, "<0041>", 0, "", "K7", "K7"},
    };
    // Each case writes all six settings, so nothing carries over from the case before it.
    for (const Case& c : cases) {
        MergePrefsRecord& prefs = GetMergePrefs();
        prefs.keyKeepDigitsOnly = c.digits;
        prefs.keyKeepLettersOnly = c.letters;
        prefs.keyPrefixMode.Set(c.prefixMode);
        PutP(prefs.keyPrefix, c.prefix);
        prefs.keySuffixMode.Set(c.suffixMode);
        PutP(prefs.keySuffix, c.suffix);
        uint8_t key[256] = {};
        PutP(key, c.key);
        ApplyKeyTextOptions(GetMergePrefs(), key);
        EXPECT_EQ(Text(key), c.want) << c.what;
    }

    // The options are those of the preferences handed in, not the plug-in's.
    ClearKeyOptions();
    // The copy is made while the shared record has every option off, so the digits switch set next
    // is the only difference between the two records.
    auto handed = std::make_unique<MergePrefsRecord>(GetMergePrefs());
    handed->keyKeepDigitsOnly = 1;
    uint8_t mixed[256] = {};
    PutP(mixed, "AB-12");
    ApplyKeyTextOptions(*handed, mixed);
    EXPECT_EQ(Text(mixed), "12");
    // The first call rewrote the key in place, so it is put back before the second call.
    PutP(mixed, "AB-12");
    ApplyKeyTextOptions(GetMergePrefs(), mixed);
    EXPECT_EQ(Text(mixed), "AB-12");

    // A link key holds 64 characters: a longer result is cut to them.
    ClearKeyOptions();
    GetMergePrefs().keyPrefixMode.Set(1);
    PutP(GetMergePrefs().keyPrefix, std::string(60, 'P'));
    uint8_t key[256] = {};
    PutP(key, "123456789");
    ApplyKeyTextOptions(GetMergePrefs(), key, kLinkKeyCapacity);
    // The prefix and key come to 60 + 9 = 69 characters. The cut to 64 is made after the prefix is
    // added and takes the end of the key, leaving four of its digits.
    EXPECT_EQ(Text(key), std::string(60, 'P') + "1234");
}

TEST_F(TableCellSequencesTest, CellRangesAreTrimmedOfLineEndsSpacesDollarsAndNonNumbers)
{
    // The range is trimmed by moving its start and length. In the numeric field 2 trims up to the
    // number, 3 trims after it, and 4 does both.
    struct Case {
        const char* what;
        const char16_t* text;
        int16_t numeric;
        uint8_t dollar, dollarBack;
        bool white;
        const char16_t* want;
    };
    // A dollar sign directly before the digits counts as part of the number, so numeric trimming
    // keeps "$12.50" whole. The dollar switches do remove it: the leading one takes the whole run
    // at the front, turning "$$12$" into "12$", and the back is trimmed only in the case that also
    // sets the companion switches.
    const Case cases[] = {
        {"line ends, tabs and spaces", u"\t  Item 7 \r", 0, 0, 0, true, u"Item 7"},
        {"spaces kept without the flag", u" Item ", 0, 0, 0, false, u" Item "},
        {"a no-break space is white space", u"\u00A0K1\u2003", 0, 0, 0, true, u"K1"},
        {"both ends numeric", u" $12.50 USD", 4, 0, 0, true, u"$12.50"},
        {"leading numeric", u"USD 12 each", 2, 0, 0, true, u"12 each"},
        {"trailing numeric", u"Nr. 12 USD", 3, 0, 0, true, u"Nr. 12"},
        {"a point before a digit starts the number", u"ca .5 kg", 4, 0, 0, true, u".5"},
        {"dollars at the front", u"$$12$", 0, 1, 0, true, u"12$"},
        {"dollars at the back with both companion switches", u"$12$", 0, 1, 1, true, u"12"},
        {"nothing left", u" \t\r ", 0, 0, 0, true, u""},
        {"numeric with no digit", u"abc", 4, 0, 0, true, u""},
    };
    for (const Case& c : cases) {
        MergePrefsRecord& prefs = GetMergePrefs();
        prefs.numericKeyTrimming.Set(c.numeric);
        prefs.trimLeadingDollar = c.dollar;
        prefs.companions.trimDollarFirst = c.dollarBack;
        prefs.companions.trimDollarSecond = c.dollarBack;
        const std::u16string text = c.text;
        // A start other than 0 shows that the range is a position in a larger text and not an
        // index into the string passed in. For the first case the start goes from 10 to 13 and the
        // length from 11 to 6.
        int32_t start = 10;
        int32_t length = static_cast<int32_t>(text.size());
        TrimCellTextRange(GetMergePrefs(), PMString(text), start, length, c.white);
        // When nothing is left, only the length is meaningful; the start is not used, since it
        // might lie outside the string.
        const std::u16string kept = length > 0 ? text.substr(static_cast<size_t>(start - 10), static_cast<size_t>(length)) : u"";
        EXPECT_EQ(PMString(kept).GetUTF8String(), PMString(std::u16string(c.want)).GetUTF8String()) << c.what;
        EXPECT_GE(length, 0) << c.what;
    }
}

TEST_F(TableCellSequencesTest, KeyListsHoldEachKeyOnceAndBecomeAuxKeys)
{
    std::vector<char> buffer(64, 0);
    int32_t used = 0;
    uint8_t key[256] = {};
    // The key with spaces around it counts as the "A" already listed, so it is trimmed before the
    // comparison. A key that is already there also returns true: the result says the list holds
    // the key, not that it grew.
    for (const char* k : {"A", "B2", " A ", "B2", "C"}) {
        PutP(key, k);
        EXPECT_TRUE(AppendUniqueKeyToList(buffer.data(), 64, used, key)) << k;
    }
    EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(used)), "A, B2, C");
    // The list has 8 characters, and a separator of 2 plus this key of 60 would make 70, more than
    // the 64 allowed. The refused key must leave the used count as it was.
    PutP(key, std::string(60, 'x'));
    EXPECT_FALSE(AppendUniqueKeyToList(buffer.data(), 64, used, key)) << "no room";
    EXPECT_EQ(used, 8);

    // The scan stops at an entry longer than 64 characters: a key after it is not seen and goes in again.
    std::string list = "K, " + std::string(65, 'L') + ", M";
    list.resize(200, '\0');
    // The count is the length of the text, 71 characters, and not the 200 bytes of the buffer,
    // whose zero-filled rest is the room for the new key.
    int32_t listUsed = static_cast<int32_t>(std::strlen(list.c_str()));
    PutP(key, "M");
    EXPECT_TRUE(AppendUniqueKeyToList(list.data(), 200, listUsed, key));
    EXPECT_EQ(list.substr(static_cast<size_t>(listUsed) - 6, 6), ", M, M");

    Handle aux = MemNewHandle(3);
    // Blank entries between or after commas are dropped and spaces around a key are removed, so
    // two keys remain. The handle is resized from 3 bytes to the 5 they need.
    const std::string keys = " A, ,B2 ,";
    EXPECT_EQ(KeyListToAuxKeys(keys.data(), static_cast<int32_t>(keys.size()), aux), 0);
    ASSERT_EQ(MemGetHandleSize(aux), 5);
    EXPECT_EQ(std::string(*aux, 5), std::string("\1A\2B2"));
    // An entry of 63 characters: its place in the list, end in the high and start in the low 16 bits.
    const std::string tooLong = "A, " + std::string(63, 'Z') + " ,C";
    // The long entry starts at 3, after "A, ", and ends at 3 + 63 = 66. The end is exclusive and
    // leaves out the space before the comma. A caller can take the result apart to point at the
    // entry.
    EXPECT_EQ(KeyListToAuxKeys(tooLong.data(), static_cast<int32_t>(tooLong.size()), aux), (66 << 16) | 3);
    // A missing list or a missing handle gives -1, which differs from the packed position of an
    // entry that is too long.
    EXPECT_EQ(KeyListToAuxKeys(nullptr, 0, aux), -1);
    EXPECT_EQ(KeyListToAuxKeys(keys.data(), 1, nullptr), -1);
    MemDisposeHandle(aux);
}

TEST_F(TableCellSequencesTest, ApplyingASequenceTakesEachRowsKeyCellForItsLinkCell)
{
    // Index column -1 is each row's last cell: the keys stand in column 1, the links go to column 0.
    const UIDRef table = MakeTable({{"first", "<0041>Item 7\rmore"}, {"second", "  K2 "}, {"third", ""}, {"   ", "K4"},
                                    {"fifth", "0123456789012345678901234567890123456789012345678901234567890123456789"}});
    // Only the template's name and aux keys reach the cells; its key "1" is replaced by the text
    // of each row's key cell.
    const OwnedLink price("Price", "1", {"keep"});
    EXPECT_EQ(RunOnTable(table, price.info, kApplySequenceToCells, -1, 0), 0);
    // The key cell's text is "<0041>Item 7", a return and "more": the key ends at the first
    // return, and the six-character code is taken out.
    EXPECT_EQ(LinkWithAuxKeys(Cell(table, 0, 0), 0), "Price=Item 7[keep]");
    EXPECT_EQ(LinkWithAuxKeys(Cell(table, 1, 0), 0), "Price=K2[keep]");
    EXPECT_EQ(LinkWithAuxKeys(Cell(table, 2, 0), 0), "-") << "an empty key cell skips its row";
    EXPECT_EQ(LinkWithAuxKeys(Cell(table, 3, 0), 0), "-") << "a link cell of spaces only is left alone";
    EXPECT_EQ(LinkWithAuxKeys(Cell(table, 4, 0), 0), "Price=" + std::string("0123456789012345678901234567890123456789012345678901234567890123") + "[keep]")
        << "a key of 64 characters at most";
    EXPECT_EQ(LinkWithAuxKeys(Cell(table, 0, 1), 0), "-") << "the key cells keep no link";
    // One step of the undo history: undone, no cell keeps a link.
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    ASSERT_TRUE(processor);
    // Calling back() on an empty vector is undefined, so the test has to stop here if no command
    // was recorded.
    ASSERT_FALSE(processor->GetUndoNames().empty());
    EXPECT_EQ(processor->GetUndoNames().back().GetUTF8String(), "Assign Variable Links");
    // A single Undo must clear the links of several rows, which holds only if the whole run is
    // recorded as one command.
    EXPECT_EQ(processor->Undo(), kSuccess);
    EXPECT_EQ(LinkWithAuxKeys(Cell(table, 0, 0), 0), "-");
    EXPECT_EQ(LinkWithAuxKeys(Cell(table, 1, 0), 0), "-");
    EXPECT_EQ(processor->Redo(), kSuccess);
    EXPECT_EQ(LinkWithAuxKeys(Cell(table, 1, 0), 0), "Price=K2[keep]");

    // The key passes through the key-text options; a column beyond the table does nothing.
    GetMergePrefs().keyKeepDigitsOnly = 1;
    const UIDRef digits = MakeTable({{"AB-12", "value"}});
    EXPECT_EQ(RunOnTable(digits, price.info, kApplySequenceToCells, 0, 1), 0);
    EXPECT_EQ(LinkWithAuxKeys(Cell(digits, 0, 1), 0), "Price=12[keep]");
    const UIDRef untouched = MakeTable({{"K", "value"}});
    // Column 2 of a two-column table does not exist. The run still returns 0, so a caller cannot
    // tell from the result that nothing was tagged.
    EXPECT_EQ(RunOnTable(untouched, price.info, kApplySequenceToCells, 0, 2), 0);
    EXPECT_EQ(LinkWithAuxKeys(Cell(untouched, 0, 1), 0), "-");
}

TEST_F(TableCellSequencesTest, TheColumnTaggerGivesUnlinkedCellsTheFirstKeyAndTheOthersAsAuxKeys)
{
    struct Case {
        const char* what;
        int32_t operation;
        int16_t collection;
        const char* secondRow;  // what row 1 (unlinked) gets
        const char* fourthRow;  // row 3 (unlinked)
    };
    // Keys are gathered down the column, each placeholder's key before its aux keys, and repeats
    // are dropped: K1, X, K1, K2 becomes K1, X, K2. The first is the new key and the others its
    // aux keys. Mode 1 passes over row 0 because it has aux keys, leaving K2 alone; mode 2 takes
    // only the keys themselves. Adding 2 to the operation limits the rows that are tagged, not
    // those that are read, so K2 from row 2 still counts.
    const Case cases[] = {
        {"every row, aux keys of placeholders too", kTagUnassignedCellsByColumn, 0, "Tmpl=K1[X|K2]", "Tmpl=K1[X|K2]"},
        {"the first two rows only", kTagUnassignedCellsByColumn + 2, 0, "Tmpl=K1[X|K2]", "-"},
        {"placeholders with aux keys ignored", kTagUnassignedCellsByColumn, 1, "Tmpl=K2[]", "Tmpl=K2[]"},
        {"no aux keys of placeholders", kTagUnassignedCellsByColumn, 2, "Tmpl=K1[K2]", "Tmpl=K1[K2]"},
    };
    for (const Case& c : cases) {
        GetMergePrefs().auxKeyCollectionMode.Set(c.collection);
        // A run leaves links in the cells it tags, so each case needs a fresh table.
        const UIDRef table = MakeTable({{"a", "n"}, {"b", "n"}, {"c", "n"}, {"d", "n"}, {"", "n"}});
        // The second aux key repeats the link's own key, to show that a repeated key is collected
        // once.
        const OwnedLink first("P", "K1", {"X", "K1"});
        const OwnedLink second("P", "K2");
        Link(table, 0, 0, first.info);
        Link(table, 2, 0, second.info);
        // The template's key and its aux key "old" must both be replaced; neither appears in any
        // expected result.
        const OwnedLink linkTemplate("Tmpl", "0", {"old"});
        EXPECT_EQ(RunOnTable(table, linkTemplate.info, c.operation, 0, 0), 0) << c.what;
        EXPECT_EQ(LinkWithAuxKeys(Cell(table, 1, 0), 0), c.secondRow) << c.what;
        EXPECT_EQ(LinkWithAuxKeys(Cell(table, 3, 0), 0), c.fourthRow) << c.what;
        EXPECT_EQ(LinkWithAuxKeys(Cell(table, 4, 0), 0), "-") << c.what << ": an empty cell takes no link";
        EXPECT_EQ(LinkWithAuxKeys(Cell(table, 0, 0), 0), "P=K1[X|K1]") << c.what << ": placeholders stay";
        EXPECT_EQ(LinkWithAuxKeys(Cell(table, 1, 1), 0), "-") << c.what << ": other columns stay";
    }

    GetMergePrefs().auxKeyCollectionMode.Set(0);
    const OwnedLink linkTemplate("Tmpl", "0");
    const UIDRef bare = MakeTable({{"a"}, {"b"}});
    // The alert is announced before the run that raises it. Having no placeholders is reported to
    // the user while the run itself still returns 0.
    UI().ExpectAlert("No cell of the column carries a variable link", 1);
    EXPECT_EQ(RunOnTable(bare, linkTemplate.info, kTagUnassignedCellsByColumn, 0, 0), 0);
    EXPECT_EQ(LinkWithAuxKeys(Cell(bare, 0, 0), 0), "-");

    const UIDRef full = MakeTable({{"a"}, {"b"}});
    const OwnedLink placeholder("P", "K1");
    Link(full, 0, 0, placeholder.info);
    Link(full, 1, 0, placeholder.info);
    UI().ExpectAlert("Every cell of the column already carries a variable link.", 1);
    EXPECT_EQ(RunOnTable(full, linkTemplate.info, kTagUnassignedCellsByColumn, 0, 0), 0);
}

TEST_F(TableCellSequencesTest, TheRowTaggerTagsTheLinkCellOfEachRowThatHasPlaceholders)
{
    const UIDRef table = MakeTable({{"a", "b", "target"}, {"c", "d", "target"}, {"e", "f", "target"}});
    const OwnedLink key("P", "R2");
    const OwnedLink aux("P", "R2b");
    Link(table, 1, 0, key.info);
    Link(table, 1, 1, aux.info);
    const OwnedLink linkTemplate("Row", "0");
    // The link column is the area's last: only the second row had placeholders, and no message follows.
    EXPECT_EQ(RunOnTable(table, linkTemplate.info, kTagUnassignedCellsByRow, 0, -1), 0);
    EXPECT_EQ(LinkWithAuxKeys(Cell(table, 1, 2), 0), "Row=R2[R2b]");
    EXPECT_EQ(LinkWithAuxKeys(Cell(table, 0, 2), 0), "-");
    EXPECT_EQ(LinkWithAuxKeys(Cell(table, 2, 2), 0), "-");

    UI().ExpectAlert("The link cell of every row already carries a variable link.", 1);
    // Column 2 is the same cell that -1 reached above, and row 1 now has its link there. Rows 0
    // and 2 still have unlinked cells, but without placeholders they do not hold back the message.
    EXPECT_EQ(RunOnTable(table, linkTemplate.info, kTagUnassignedCellsByRow, 0, 2), 0);
    const UIDRef bare = MakeTable({{"a", "b"}});
    UI().ExpectAlert("No row has a cell that carries a variable link", 1);
    EXPECT_EQ(RunOnTable(bare, linkTemplate.info, kTagUnassignedCellsByRow, 0, 1), 0);
}

TEST_F(TableCellSequencesTest, TabSeparatedTextIsATableOfOneStory)
{
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(fBuilder->Document(), PMString("K1\tV1\rK2\tV2\tx\n\tV3"), &story), kSuccess);
    TableCellList* list = nullptr;
    // The range of 17 characters covers the text as typed and stops before the story's own closing
    // character.
    ASSERT_EQ(BuildTextCellList(story, 0, 17, &list, 0), 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount, 3);
    std::vector<std::string> cells;
    for (int32_t r = 0; r < list->rowCount; ++r)
        for (int32_t c = 0; c < list->rows[r].cellCount; ++c) {
            const TableCellRange& cell = list->rows[r].cells[c];
            EXPECT_EQ(cell.story, story.GetUID());
            cells.push_back(std::to_string(r) + ":" + std::to_string(cell.start) + "-" + std::to_string(cell.end) + "/" +
                            std::to_string(cell.flag));
        }
    // Each entry is row, start, end and flag. The end is exclusive and takes in the separator, and
    // the flag is that separator's character code: 9 for a tab, 13 for a return, 10 for a line
    // feed, 0 where the range simply ends. "K1" and its tab give 0-3/9. The tab that opens the
    // last row makes an empty first cell, 14-15/9.
    EXPECT_EQ(cells, (std::vector<std::string>{"0:0-3/9", "0:3-6/13", "1:6-9/9", "1:9-12/9", "1:12-14/10", "2:14-15/9",
                                               "2:15-17/0"}));
    FreeTableCellList(&list);
    EXPECT_EQ(list, nullptr);
    // Freeing sets the caller's pointer to null, so freeing again, or passing no pointer at all,
    // does nothing.
    FreeTableCellList(&list);
    FreeTableCellList(nullptr);

    // Through the text suite of the selection: each row's first cell keys its second.
    Selection()->SelectText(story, 0, 17);
    const OwnedLink linkTemplate("Price", "0");
    EXPECT_EQ(RunTextCellSequence(Selection().get(), 0, 17, CellSequenceRun{&linkTemplate.info, 1, 0, 1, 0}, 0), 0);
    EXPECT_EQ(TextLinkText(story, 3), "Price=K1");
    EXPECT_EQ(TextLinkText(story, 9), "Price=K2");
    EXPECT_EQ(TextLinkText(story, 0), "-");
    EXPECT_EQ(TextLinkText(story, 15), "-") << "an empty key cell";

    // A table anchored in the text is no cell of it: its anchor ends the cell before it, and the table's own cells
    // (stories of their own) are left out.
    UIDRef withTable;
    ASSERT_EQ(TextCmdUtils::NewStory(fBuilder->Document(), PMString("A\tBC"), &withTable), kSuccess);
    UIDRef table;
    // The anchor takes up position 3 in the text and pushes C to 4, so the range built next is 5
    // characters long.
    ASSERT_EQ(TextCmdUtils::NewTable(withTable, 3, 1, 1, &table), kSuccess);
    ASSERT_EQ(BuildTextCellList(withTable, 0, 5, &list, 0), 0);
    ASSERT_EQ(list->rowCount, 1);
    ASSERT_EQ(list->rows[0].cellCount, 3);
    EXPECT_EQ(list->rows[0].cells[1].end, 3) << "after A and its tab, the cell B ends at the anchor";
    EXPECT_EQ(list->rows[0].cells[1].flag, 0);
    EXPECT_EQ(list->rows[0].cells[2].start, 4) << "C follows the anchor";
    FreeTableCellList(&list);
}

TEST_F(TableCellSequencesTest, AnIncomingStatusOrAMissingListOrLinkDoesNothing)
{
    const UIDRef table = MakeTable({{"K", "V"}});
    TableCellList* list = nullptr;
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    ASSERT_EQ(BuildTableCellList(table, CellArea{0, 0, 1, 2}, &list, 0), 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount, 1);
    ASSERT_EQ(list->rows[0].cellCount, 2);
    EXPECT_EQ(list->rows[0].cells[1].flag, 1);
    EXPECT_EQ(list->rows[0].cells[1].end, 2) << "the cell's text and its end-of-cell character";
    const OwnedLink link("L", "1");
    // A status that is not 0 on entry comes back unchanged and no work is done, so calls can be
    // chained and the first error survives.
    EXPECT_EQ(RunTableCellSequenceOperation(ProductMode::kMerge, GetMergePrefs(), list, &link.info, kApplySequenceToCells, 0, 1, 7), 7);
    EXPECT_EQ(RunTableCellSequenceOperation(ProductMode::kMerge, GetMergePrefs(), list, nullptr, kApplySequenceToCells, 0, 1, 0), -1);
    EXPECT_EQ(RunTableCellSequenceOperation(ProductMode::kMerge, GetMergePrefs(), nullptr, &link.info, kApplySequenceToCells, 0, 1, 0), -1);
    // An operation number that is not known returns 0 without touching a cell. The check that
    // follows covers all four calls, since none of them may leave a link.
    EXPECT_EQ(RunTableCellSequenceOperation(ProductMode::kMerge, GetMergePrefs(), list, &link.info, 8, 0, 1, 0), 0);
    EXPECT_EQ(LinkWithAuxKeys(Cell(table, 0, 1), 0), "-");
    // The same list and link with valid arguments do tag the cell, so it was the arguments that
    // stopped the earlier calls.
    EXPECT_EQ(RunTableCellSequenceOperation(ProductMode::kMerge, GetMergePrefs(), list, &link.info, kApplySequenceToCells, 0, 1, 0), 0);
    EXPECT_EQ(LinkWithAuxKeys(Cell(table, 0, 1), 0), "L=K[]");
    FreeTableCellList(&list);

    // A merged cell is listed at its anchor; the slot it spans keeps an empty range.
    ASSERT_EQ(TextCmdUtils::InsertTableLines(table, true, 2, 1), kSuccess);
    // Row 0, column 1, one row high and two columns wide: the cell in column 1 now also covers
    // column 2.
    ASSERT_EQ(TextCmdUtils::MergeCells(table, CellArea{0, 1, 1, 2}), kSuccess);
    ASSERT_EQ(BuildTableCellList(table, CellArea{0, 0, 1, 3}, &list, 0), 0);
    // The covered slot still counts, so an index into the cells remains the column number. Code
    // that walks the list has to expect a slot without a story.
    ASSERT_EQ(list->rows[0].cellCount, 3);
    EXPECT_EQ(list->rows[0].cells[2].story, kInvalidUID);
    EXPECT_EQ(list->rows[0].cells[2].end, 0);
    FreeTableCellList(&list);
}

}  // namespace

}  // namespace TableCellSequencesTestFile
