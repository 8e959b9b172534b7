/*
 * Checks the last steps on a link's value and on the names stored in a link. Values travel as a
 * host memory block with a separate length, names as slots whose first byte is the length, and
 * name lists as such names packed end to end in a handle. The helpers build these forms from plain
 * strings and read them back, so each test compares ordinary text. Most tests first write the
 * global merge preferences, because the code under test reads its switches and marker texts there
 * rather than from arguments.
 */
#include "main/merge/LinkValueFinishing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/datasource/RecordDefinition.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace LinkValueFinishingTestFile {

namespace {

// The length goes into one byte, so the text may have at most 255 bytes and the slot needs room
// for one more. Bytes behind a shorter new text keep their old content; read a slot back through
// its length, as P does.
void SetP(uint8_t* slot, const std::string& text)
{
    slot[0] = static_cast<uint8_t>(text.size());
    std::memcpy(slot + 1, text.data(), text.size());
}
std::string P(const uint8_t* slot) { return std::string(reinterpret_cast<const char*>(slot + 1), slot[0]); }

// The block is exactly as large as the text and has no closing zero, so the length must travel
// beside it. The caller disposes of it.
Ptr Block(const std::string& text)
{
    Ptr block = MemNewPtr(static_cast<uint32_t>(text.size()));
    if (!text.empty()) std::memcpy(block, text.data(), text.size());
    return block;
}

class LinkValueFinishingTest : public LumenfieldHostTest {
protected:
    // Passes the block and its length by address, because the call may change both, and reads the
    // result from what comes back. A null block is read as empty text, which holds only if the
    // length is 0 as well.
    std::string Finish(const ExtractionRecord* link, const StyleRecord* style, int32_t utf8, const int16_t* code,
                       const std::string& value, MarkupKind* filter = nullptr)
    {
        Ptr block = Block(value);
        int32_t length = static_cast<int32_t>(value.size());
        EXPECT_EQ(AddLinkPrefixSuffix(link, style, utf8, code, &block, &length, filter, 0), 0);
        std::string out(block ? block : "", static_cast<size_t>(length));
        if (block) MemDisposePtr(block);
        return out;
    }
    std::vector<std::string> Names(Handle handle)
    {
        std::vector<std::string> out;
        const int32_t size = MemGetHandleSize(handle);
        for (int32_t at = 0; at < size;) {
            // The cast keeps a length above 127 from turning negative where char is signed, which
            // would move the walk backwards.
            const uint8_t n = static_cast<uint8_t>((*handle)[at]);
            out.emplace_back(*handle + at + 1, n);
            // Steps over the length byte and the name: for "one" and "two" the offsets run 0, 4,
            // 8, and 8 is the handle's size.
            at += 1 + n;
        }
        return out;
    }
    // Inverse of Names: each name is written as a length byte and its bytes, so "a1" and "b2" take
    // 6 bytes. The caller disposes of the handle.
    Handle NamesHandle(const std::vector<std::string>& names)
    {
        std::string packed;
        for (const std::string& n : names) packed += static_cast<char>(n.size()) + n;
        Handle handle = MemNewHandle(static_cast<uint32_t>(packed.size()));
        if (!packed.empty()) std::memcpy(*handle, packed.data(), packed.size());
        return handle;
    }
};

TEST_F(LinkValueFinishingTest, PrefixAndSuffixGoOnlyAroundAGoodValue)
{
    ExtractionRecord link{};
    link.prefixOn = 1;
    SetP(link.prefix, "Dear ");
    link.suffixOn = 1;
    SetP(link.suffix, ",");
    link.importFilter = MarkupKind::kXPressTags;
    StyleRecord style{};
    const int16_t good = 0;
    const int16_t noData = -3;
    // Starts at a different filter, so finding kXPressTags afterwards proves that the call wrote
    // it.
    MarkupKind filter = MarkupKind::kOtherFilter;

    EXPECT_EQ(Finish(&link, nullptr, 0, &good, "Ann", &filter), "Dear Ann,");
    EXPECT_EQ(filter, MarkupKind::kXPressTags);
    // The code passed by pointer decides: 0 is a good value, while -3 or a null pointer leaves the
    // text bare even though both switches are on.
    EXPECT_EQ(Finish(&link, nullptr, 0, &noData, "none"), "none");
    EXPECT_EQ(Finish(&link, nullptr, 0, nullptr, "Ann"), "Ann");
    EXPECT_EQ(Finish(nullptr, nullptr, 0, &good, "Ann"), "Ann");
    // With a style record only when the preference says so.
    GetMergePrefs().prefixSuffixWithStyleRecord = 0;
    EXPECT_EQ(Finish(&link, &style, 0, &good, "Ann"), "Ann");
    GetMergePrefs().prefixSuffixWithStyleRecord = 1;
    EXPECT_EQ(Finish(&link, &style, 0, &good, "Ann"), "Dear Ann,");
    // Each side has its own switch.
    link.suffixOn = 0;
    EXPECT_EQ(Finish(&link, nullptr, 0, &good, "Ann"), "Dear Ann");
    // A UTF-8 value gets its platform-text prefix converted; a platform value gets the bytes as they are.
    SetP(link.prefix, "\xE9t\xE9 ");  // "été " in the platform encoding
    // Each E9 byte becomes C3 A9, so the four-byte prefix grows to six and the result has nine
    // bytes. The lengths added must be those after the conversion.
    EXPECT_EQ(Finish(&link, nullptr, 1, &good, "Ann"), "\xC3\xA9t\xC3\xA9 Ann");
    EXPECT_EQ(Finish(&link, nullptr, 0, &good, "Ann"), "\xE9t\xE9 Ann");
    // Nothing to add (switched off, or switched on and empty): the value stays and the link's filter is still
    // given; a block longer than its value comes back at the value's size.
    link.suffixOn = 0;
    for (const bool prefixOn : {false, true}) {
        // The first round has a prefix text with its switch off, the second has the switch on with
        // no text.
        link.prefixOn = prefixOn ? 1 : 0;
        SetP(link.prefix, prefixOn ? "" : "Dear ");
        filter = MarkupKind::kOtherFilter;
        EXPECT_EQ(Finish(&link, nullptr, 0, &good, "Ann", &filter), "Ann");
        EXPECT_EQ(filter, MarkupKind::kXPressTags);
        // Seven bytes are allocated but the length passed says 3, so the block must shrink to
        // "Ann" although nothing is added.
        Ptr longer = Block("Annabel");
        int32_t shorter = 3;
        EXPECT_EQ(AddLinkPrefixSuffix(&link, nullptr, 0, &good, &longer, &shorter, nullptr, 0), 0);
        ASSERT_TRUE(longer);
        EXPECT_EQ(MemGetPtrSize(longer), 3);
        EXPECT_EQ(std::string(longer, 3), "Ann");
        MemDisposePtr(longer);
    }
    link.prefixOn = 1;
    SetP(link.prefix, "\xE9t\xE9 ");
    // A pending status leaves everything alone.
    Ptr block = Block("x");
    int32_t length = 1;
    // The good code and the restored prefix would change "x" if the status were ignored. The 7
    // passed in comes back as the result.
    EXPECT_EQ(AddLinkPrefixSuffix(&link, nullptr, 0, &good, &block, &length, nullptr, 7), 7);
    EXPECT_EQ(length, 1);
    MemDisposePtr(block);
}

TEST_F(LinkValueFinishingTest, SubstitutionTextsAreRecognisedExactly)
{
    MergePrefsRecord& prefs = GetMergePrefs();
    SetP(prefs.textMarkers[kMarkerEndOfFile].text, "<eof>");
    SetP(prefs.textMarkers[kMarkerStackPad].text, "<pad>");
    SetP(prefs.textMarkers[kMarkerNoData].text, "<none>");
    // Given a text of its own so that the refusal below shows this marker is left out of the
    // comparison, not that it was unset.
    SetP(prefs.textMarkers[kMarkerBadTag].text, "<bad>");
    EXPECT_TRUE(IsMergeSubstitutionText(PMString("<eof>")));
    EXPECT_TRUE(IsMergeSubstitutionText(PMString("<pad>")));
    EXPECT_TRUE(IsMergeSubstitutionText(PMString("<none>")));
    EXPECT_FALSE(IsMergeSubstitutionText(PMString("<bad>")));
    // Case and a trailing space both count, so a field value that merely resembles a marker is not
    // taken for one.
    EXPECT_FALSE(IsMergeSubstitutionText(PMString("<EOF>")));
    EXPECT_FALSE(IsMergeSubstitutionText(PMString("<eof> ")));
}

// Just the space character is cut, and just at the two ends: tabs and the space inside "A n" stay.
TEST_F(LinkValueFinishingTest, FieldSpacesAreTrimmedWhenThePreferenceIsOn)
{
    struct Case {
        uint8_t on;
        std::string value;
        std::string after;
    };
    const Case kCases[] = {
        {0, "  Ann  ", "  Ann  "}, {1, "  Ann  ", "Ann"},    {1, "\tAnn\t", "\tAnn\t"},
        {1, "    ", ""},           {1, "A n", "A n"},        {1, " x", "x"},
    };
    for (const Case& c : kCases) {
        GetMergePrefs().trimFieldSpaces = c.on;
        Ptr block = Block(c.value);
        int32_t length = static_cast<int32_t>(c.value.size());
        TrimFieldSpaces(&block, &length);
        EXPECT_EQ(std::string(block, static_cast<size_t>(length)), c.after) << "[" << c.value << "]";
        // The block is resized along with the length: "  Ann  " goes from 7 bytes to 3, and with
        // the preference off both stay at 7.
        EXPECT_EQ(MemGetPtrSize(block), length);
        MemDisposePtr(block);
    }
}

TEST_F(LinkValueFinishingTest, PlaceholderNameOperations)
{
    struct Case {
        int16_t operation;
        const char* operand;
        const char* name;
        const char* after;
    };
    // Operation 0 acts like replace. The leading and trailing removals need the operand at that
    // very end, so "my_pre_Name" keeps its "pre_". For kPlaceholderRemoveCharacters the operand is
    // a set of single characters, not a text to find: "-_" takes every dash and underscore out of
    // "a-b_c-d". The case operations change ASCII letters and leave bytes such as C9 and E9 alone.
    const Case kCases[] = {
        {kPlaceholderReplace, "New", "Old", "New"},
        {0, "New", "Old", "New"},
        {kPlaceholderPrepend, "pre_", "Name", "pre_Name"},
        {kPlaceholderRemoveLeading, "pre_", "pre_Name", "Name"},
        {kPlaceholderRemoveLeading, "pre_", "my_pre_Name", "my_pre_Name"},
        {kPlaceholderAppend, "_2", "Name", "Name_2"},
        {kPlaceholderRemoveTrailing, "_2", "Name_2", "Name"},
        {kPlaceholderRemoveTrailing, "_2", "Na_2me", "Na_2me"},
        {kPlaceholderRemoveCharacters, "-_", "a-b_c-d", "abcd"},
        {kPlaceholderLowerCase, "", "MiXeD 9\xC9", "mixed 9\xC9"},
        {kPlaceholderUpperCase, "", "MiXeD 9\xE9", "MIXED 9\xE9"},
    };
    for (const Case& c : kCases) {
        uint8_t operand[256] = {};
        uint8_t name[256] = {};
        SetP(operand, c.operand);
        SetP(name, c.name);
        EditPlaceholderName(c.operation, operand, name);
        EXPECT_EQ(P(name), c.after) << c.operation << " " << c.name;
    }
    // Putting in front is cut at 255 bytes.
    uint8_t operand[256] = {};
    uint8_t name[256] = {};
    SetP(operand, std::string(200, 'a'));
    SetP(name, std::string(100, 'b'));
    EditPlaceholderName(kPlaceholderPrepend, operand, name);
    // 200 + 100 bytes exceed what a length byte can hold, so all 200 of the operand stay with the
    // first 55 of the name, and the last byte is a 'b'.
    EXPECT_EQ(name[0], 255);
    EXPECT_EQ(name[255], 'b');
}

// The index counts from 0 and the result is the index where the name ended up, or -1 when the name
// or the handle is null.
TEST_F(LinkValueFinishingTest, ReplaceNameInListReplacesOrAppends)
{
    Handle handle = NamesHandle({"one", "two"});
    uint8_t name[256] = {};
    SetP(name, "TWO");
    EXPECT_EQ(ReplaceNameInList(&handle, 1, name), 1);
    EXPECT_EQ(Names(handle), (std::vector<std::string>{"one", "TWO"}));
    SetP(name, "five");
    // Index 5 lies past a list of two, so the name is appended without filling the gap and lands
    // at 2.
    EXPECT_EQ(ReplaceNameInList(&handle, 5, name), 2);
    EXPECT_EQ(Names(handle), (std::vector<std::string>{"one", "TWO", "five"}));
    SetP(name, "");
    EXPECT_EQ(ReplaceNameInList(&handle, 0, name), 0);
    EXPECT_EQ(Names(handle), (std::vector<std::string>{"", "TWO", "five"}));
    EXPECT_EQ(ReplaceNameInList(&handle, 0, nullptr), -1);
    Handle none = nullptr;
    EXPECT_EQ(ReplaceNameInList(&none, 0, name), -1);
    MemDisposeHandle(handle);
}

TEST_F(LinkValueFinishingTest, SearchAndReplaceOfLinkNames)
{
    PlaceholderSearchReplaceSettings& s = GetMergePrefs().placeholderSearchReplace;
    s.keyName.enabled = 1;
    // "*" selects any name, so the key and both additional keys are edited whatever they hold.
    SetP(s.keyName.matchText, "*");
    s.keyNameOperation.Set(kPlaceholderAppend);
    SetP(s.keyNameOperand, "-x");
    s.additionalKeyNames.enabled = 1;
    SetP(s.additionalKeyNames.matchText, "*");
    s.additionalKeyNamesOperation.Set(kPlaceholderUpperCase);
    SetP(s.additionalKeyNamesOperand, "");
    s.matchCase = 1;
    s.variableLinkName.enabled = 1;
    SetP(s.variableLinkName.matchText, "city");
    SetP(s.variableLinkNameReplacement, "Town");
    s.searchCriteriaName.enabled = 1;
    SetP(s.searchCriteriaName.matchText, "Same");
    SetP(s.searchCriteriaNameReplacement, "Same");
    // The pattern would match any style name, so "Dollar" surviving below is due to this switch
    // alone.
    s.styleRecordName.enabled = 0;
    SetP(s.styleRecordName.matchText, "*");
    SetP(s.styleRecordNameReplacement, "Euro");

    VariableLinkInfo link;
    SetP(link.key, "K1");
    SetP(link.linkName, "CITY");
    SetP(link.searchCriteria, "Same");
    SetP(link.styleName, "Dollar");
    // The names are edited inside this handle, which remains the test's to dispose of at the end.
    link.auxKeys = NamesHandle({"a1", "b2"});
    ApplySearchReplaceToLinkNames(link);
    EXPECT_EQ(P(link.key), "K1-x");
    EXPECT_EQ(Names(link.auxKeys), (std::vector<std::string>{"A1", "B2"}));
    EXPECT_EQ(P(link.linkName), "Town");        // link names compare with A-Z folded
    EXPECT_EQ(P(link.searchCriteria), "Same");  // match text equal to its replacement: nothing
    EXPECT_EQ(P(link.styleName), "Dollar");     // switched off

    // With match case on, a key name that differs in case is not selected.
    SetP(s.keyName.matchText, "k1-X");
    // The other settings run again too, but "A1" and "B2" are already upper case and "Town" no
    // longer matches "city", so the key is what to watch.
    ApplySearchReplaceToLinkNames(link);
    EXPECT_EQ(P(link.key), "K1-x");
    s.matchCase = 0;
    ApplySearchReplaceToLinkNames(link);
    // With case ignored, "k1-X" selects "K1-x" and the operand is appended once more.
    EXPECT_EQ(P(link.key), "K1-x-x");
    // A match text equal to the operand does nothing.
    SetP(s.keyName.matchText, "-x");
    ApplySearchReplaceToLinkNames(link);
    EXPECT_EQ(P(link.key), "K1-x-x");
    MemDisposeHandle(link.auxKeys);
}

}  // namespace

}  // namespace LinkValueFinishingTestFile
