// The link-entry lists of the merge report: document records, sorted insertion per sort kind, reading from the
// end backwards, frame entries' file names and the aux-key slots.
#include "main/merge/LinkReportLists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/foundation/FileLayer.h"
#include "main/foundation/EngineGlobals.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace LinkReportListsTestFile {

namespace {

// Writes a length byte and then the characters, without a terminator. The field needs room for
// size + 1 bytes and the text may have at most 255: a size of 256 would be stored as 0.
void SetPascal(uint8_t* field, const std::string& text)
{
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

// The vector owns the bytes, so it must outlive every use of its data pointer. A temporary passed
// straight into a call lasts until that full expression ends.
std::vector<uint8_t> Pascal(const std::string& text)
{
    std::vector<uint8_t> bytes(text.size() + 1);
    SetPascal(bytes.data(), text);
    return bytes;
}

class LinkReportListsTest : public LumenfieldFixture<HostFixture> {
protected:
    void ConfigureHost(HostOptions& options) override { options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory")); }
    void SetUp() override
    {
        LumenfieldFixture<HostFixture>::SetUp();
        // Has to come before Select: while collecting is off, selecting a document makes no
        // record, and entries added without a current document are dropped.
        GetLinkReportListState().options.collecting = true;
        Select("Letter.indd");
    }
    // The name's buffer is gone when this returns, yet tests read documentName later, so the
    // record has to keep its own copy. A failed assertion leaves only this helper, not the calling
    // test.
    static void Select(const std::string& name) { ASSERT_EQ(SelectDocumentLinkList(GetLinkReportListState(), Pascal(name).data(), 0), 0); }

    // A text entry whose link has the name, key and note; the other fields given.
    static int16_t AddText(const std::string& name, const std::string& key = "",
                           LinkChangeKind changeKind = LinkChangeKind::kUnchanged, int16_t status = 0,
                           const std::string& textA = "", const std::string& textB = "", uint8_t keyCase = 0)
    {
        VariableLinkInfo link;
        SetPascal(link.linkName, name);
        SetPascal(link.key, key);
        // Note 1 and the rule name repeat the link name, so the cases for those sort kinds can add
        // entries by name alone and still be read back through Name.
        SetPascal(link.note1, name);
        SetPascal(link.ruleName, name);
        // The entry description below holds bare pointers to this buffer and to the two text
        // arguments, all of which live until the add call has returned.
        const auto page = Pascal("1");
        TextLinkReportEntry text;
        text.changeKind = changeKind;
        text.textA = reinterpret_cast<const uint8_t*>(textA.data());
        // The lengths are passed on their own, so texts with zero bytes inside reach the list
        // whole.
        text.textALength = static_cast<int32_t>(textA.size());
        text.textB = reinterpret_cast<const uint8_t*>(textB.data());
        text.textBLength = static_cast<int32_t>(textB.size());
        text.lookupStatus = status;
        text.pageName = page.data();
        text.mergeFlag = 1;
        text.runStart = 5;
        text.useKeyfieldCase = keyCase;
        return AddTextLinkReportEntry(GetLinkReportListState(), link, text, 0);
    }
    // The entries from the head, by the field the function reads.
    static std::string FromHead(const std::function<std::string(const LinkReportEntry&)>& field)
    {
        // Each field is followed by a space, the last one too, which is why the expected strings
        // end in a space.
        std::string out;
        for (const LinkReportEntry& entry : GetLinkReportListState().entries) out += field(entry) + " ";
        return out;
    }
    // As the report writers read them: from the end backwards.
    static std::string AsRead(const std::function<std::string(const LinkReportEntry&)>& field)
    {
        std::string out;
        const auto& entries = GetLinkReportListState().entries;
        for (auto at = entries.rbegin(); at != entries.rend(); ++at) out += field(*at) + " ";
        return out;
    }
    static std::string Name(const LinkReportEntry& e) { return e.linkName; }
};

// Entries are placed when they are added, so each case sets its sort kind first and then adds in
// an order that differs from the expected one. Most text kinds descend from the head, which makes
// them ascend when read from the end. Each case states both directions, one the mirror of the
// other.
TEST_F(LinkReportListsTest, SortKindsFromTheHeadAndAsRead)
{
    using Sort = LinkReportSortKind;
    constexpr LinkChangeKind kUnchanged = LinkChangeKind::kUnchanged, kChanged = LinkChangeKind::kChanged,
                             kDeleted = LinkChangeKind::kDeleted;
    struct Case {
        const char* what;
        LinkReportSortKind sortKind;
        std::function<void()> add;
        const char* fromHead;
        const char* asRead;
    } cases[] = {
        {"link names", Sort::kByLinkName, [] { AddText("B"); AddText("A"); AddText("C"); }, "C B A ", "A B C "},
        {"no sort kind: newest first", Sort{0}, [] { AddText("B"); AddText("A"); AddText("C"); }, "C A B ", "B A C "},
        {"change kinds ascend from the head", Sort::kByChangeKind,
         [] {
             // Added as one, zero, two, so neither the order of adding nor its reverse can pass
             // for the sorted order.
             AddText("one", "", kChanged);
             AddText("zero", "", kUnchanged);
             AddText("two", "", kDeleted);
         },
         "zero one two ", "two one zero "},
        {"statuses descend from the head", Sort::kByStatus,
         [] {
             // The statuses 0, -3 and -1 must come out as 0, -1, -3 from the head, so the last one
             // added lands between the other two.
             AddText("found", "", kUnchanged, 0);
             AddText("empty", "", kUnchanged, -3);
             AddText("failed", "", kUnchanged, -1);
         },
         "found failed empty ", "empty failed found "},
        {"keys without case: an equal key goes in front", Sort::kByKey,
         [] { AddText("first", "abc"); AddText("second", "ABC"); AddText("z", "b"); }, "z second first ",
         "first second z "},
        {"keys with case", Sort::kByKey,
         [] {
             // With case, "ABC" is less than "abc" because A is 65 and a is 97, so upper goes
             // behind lower. Without case the two would be equal and upper, being newer, would go
             // in front.
             AddText("lower", "abc", kUnchanged, 0, "", "", 1);
             AddText("upper", "ABC", kUnchanged, 0, "", "", 1);
         },
         "lower upper ", "upper lower "},
        {"new text: bytes unsigned, the longer greater", Sort::kByTextB,
         [] {
             // E9 is 233 as an unsigned byte and so greater than a, which is 97; read as signed it
             // would be -23 and land at the other end. "abc" matches "ab" over two bytes and wins
             // by its length.
             AddText("ab", "", kUnchanged, 0, "", "ab");
             AddText("e9", "", kUnchanged, 0, "", "\xE9");
             AddText("abc", "", kUnchanged, 0, "", "abc");
         },
         "e9 abc ab ", "ab abc e9 "},
        {"previous text against the stored new texts", Sort::kByTextAAgainstTextB,
         [] { AddText("m", "", kUnchanged, 0, "zz", "m"); AddText("n", "", kUnchanged, 0, "a", "x"); }, "m n ", "n m "},
        {"note 1", Sort::kByNote1, [] { AddText("b"); AddText("c"); AddText("a"); }, "c b a ", "a b c "},
        {"rule name", Sort::kByRuleName, [] { AddText("b"); AddText("a"); }, "b a ", "a b "},
    };
    // In the case of previous against new texts, n brings the previous text "a", which is compared
    // with the new text "m" stored for the first entry. It is smaller, so n goes behind m;
    // comparing the new texts "x" and "m" would have put it in front.
    for (const Case& c : cases) {
        // Clearing also drops the current document, so one must be selected again before the case
        // adds anything. Collecting stays on across the clear.
        ClearLinkReportLists(GetLinkReportListState());
        Select("Letter.indd");
        GetLinkReportListState().options.sortKind = c.sortKind;
        c.add();
        EXPECT_EQ(FromHead(Name), c.fromHead) << c.what;
        EXPECT_EQ(AsRead(Name), c.asRead) << c.what;
    }
}

// Switches between documents while adding, to show that entries are counted for the document that
// is current at that moment, and that selecting a known name finds its record instead of making a
// second one.
TEST_F(LinkReportListsTest, DocumentsAreSelectedByNameAndOwnTheirEntries)
{
    // Set before B.indd is selected, because that document's record is expected to carry this
    // definition name.
    SetPascal(GetCurrentRecordDefinitionName(), "Mailing");
    GetLinkReportListState().options.sortKind = LinkReportSortKind::kByDocumentName;
    Select("B.indd");
    AddText("inB");
    Select("A.indd");
    AddText("inA");
    Select("B.indd");  // the existing record becomes current again
    AddText("inB2");
    LinkReportListState& state = GetLinkReportListState();
    ASSERT_EQ(state.documents.size(), 3u) << "Letter.indd, B.indd and A.indd";
    EXPECT_EQ(state.current->documentName, "B.indd");
    // Counts inB and inB2 only; inA was added while A.indd was current.
    EXPECT_EQ(state.current->entryCount, 2);
    EXPECT_EQ(state.current->definitionName, "Mailing");
    // Selecting B.indd again makes it current but does not move it to the head, so A.indd, the
    // last record made, stays there.
    EXPECT_EQ(state.documents.front()->documentName, "A.indd") << "a new record becomes the head";
    // By document name inA goes behind inB, and inB2, equal to inB, goes in front of it. From the
    // head that is inB2, inB, inA, and reading backwards restores the order of adding within
    // B.indd.
    EXPECT_EQ(AsRead(Name), "inA inB inB2 ");

    // Without a current document, or while no report collects, nothing is recorded.
    ClearLinkReportLists(GetLinkReportListState());
    // The answer is 0 although the entry is dropped, so a caller cannot tell from the status
    // whether anything was recorded.
    EXPECT_EQ(AddText("lost"), 0);
    EXPECT_TRUE(state.entries.empty());
    state.options.collecting = false;
    Select("C.indd");
    EXPECT_EQ(state.current, nullptr);
    EXPECT_TRUE(state.documents.empty());
    // A pending status is answered unchanged.
    EXPECT_EQ(SelectDocumentLinkList(GetLinkReportListState(), Pascal("D").data(), 12), 12);
}

// The lists are passed in as a state object with its own options, documents and current record.
// The test uses a second state beside the plug-in's and checks that neither selecting nor clearing
// in one reaches the other.
TEST_F(LinkReportListsTest, SelectingAndClearingWorkOnTheListsGiven)
{
    LinkReportListState own;
    // The options belong to each state, so the setting made in SetUp for the plug-in's lists does
    // not cover this one.
    own.options.collecting = true;
    ASSERT_EQ(SelectDocumentLinkList(own, Pascal("Own.indd").data(), 0), 0);
    ASSERT_NE(own.current, nullptr);
    EXPECT_EQ(own.current->documentName, "Own.indd");
    LinkReportListState& plugIn = GetLinkReportListState();
    ASSERT_NE(plugIn.current, nullptr);
    EXPECT_EQ(plugIn.current->documentName, "Letter.indd") << "the plug-in's lists keep their current document";
    ASSERT_EQ(plugIn.documents.size(), 1u);
    ClearLinkReportLists(own);
    EXPECT_EQ(own.current, nullptr);
    EXPECT_TRUE(own.documents.empty());
    EXPECT_EQ(plugIn.documents.size(), 1u) << "clearing other lists leaves the plug-in's";
    EXPECT_NE(plugIn.current, nullptr);
}

// Adds two frame entries from the same link and file with the path and extra-block options changed
// in between, then a text entry. The options count at the time of adding, so the first entry keeps
// its bare file name and extra block after they change.
TEST_F(LinkReportListsTest, EntryFieldsFileNamesAndAuxKeySlots)
{
    VariableLinkInfo link;
    SetPascal(link.linkName, "Photo");
    SetPascal(link.key, "K1");
    // The literals are split so that the letters after \x02 and \x01 are not read as more hex
    // digits. The length 6 is given because the last byte is zero: 2 a b, 1 c, 0.
    const std::string aux = std::string("\x02" "ab" "\x01" "c" "\x00", 6);  // three keys, the last empty
    // The test owns this handle and disposes of it after both adds. The aux keys are compared only
    // after that, so an entry must hold its own copy of the bytes.
    link.auxKeys = MemNewHandle(static_cast<uint32_t>(aux.size()));
    std::memcpy(*link.auxKeys, aux.data(), aux.size());
    const std::string separator(1, GetPathSeparatorChar());
    const std::string path = separator + "Art" + separator + "photo.jpg";
    const uint8_t extra[3] = {7, 8, 9};
    GetLinkReportListState().options.recordExtraBlock = true;
    // Kept in named variables because the entry descriptions store only pointers to them until the
    // add calls.
    const auto placed = Pascal(path);
    const auto page = Pascal("3");
    const auto firstValue = Pascal("value");
    FrameLinkReportEntry first;
    first.changeKind = LinkChangeKind::kChanged;
    first.placedFile = placed.data();
    first.valueText = firstValue.data();
    first.missingCode = -2;
    first.placementResult = 1001;
    first.callerBytes = {1, 2};
    first.pageName = page.data();
    first.mergeFlag = 1;
    first.locked = 1;
    first.extra = extra;
    first.extraLength = 3;
    // Set on purpose, so that the key case of 0 checked below shows the value is not taken over
    // for frames.
    first.useKeyfieldCase = 1;
    ASSERT_EQ(AddFrameLinkReportEntry(GetLinkReportListState(), link, first, 0), 0);
    GetLinkReportListState().options.recordFullPaths = true;
    GetLinkReportListState().options.recordExtraBlock = false;
    const auto secondValue = Pascal("v");
    FrameLinkReportEntry second;
    second.placedFile = placed.data();
    second.valueText = secondValue.data();
    second.pageName = page.data();
    second.extra = extra;
    second.extraLength = 3;
    second.useKeyfieldCase = 1;
    ASSERT_EQ(AddFrameLinkReportEntry(GetLinkReportListState(), link, second, 0), 0);
    MemDisposeHandle(link.auxKeys);

    const auto& entries = GetLinkReportListState().entries;
    ASSERT_EQ(entries.size(), 2u);
    const LinkReportEntry& cut = entries.back();  // no sort kind: the first added is at the end
    EXPECT_EQ(cut.entryKind, LinkReportEntryKind::kFrame);
    // Full paths were not yet recorded, so of the path only the part after the last separator
    // remains; the second entry, added with the option on, has all of it.
    EXPECT_EQ(cut.textA, "photo.jpg");
    EXPECT_EQ(cut.textB, "value");
    // For a frame entry the status comes from missingCode; the placement result is kept in a field
    // of its own.
    EXPECT_EQ(cut.status, -2);
    EXPECT_EQ(cut.placementResult, 1001);
    EXPECT_EQ(cut.keyCase, 0) << "frame entries keep no key case";
    EXPECT_EQ(cut.key, "K1");
    EXPECT_EQ(cut.pageName, "3");
    EXPECT_EQ(cut.callerBytes[1], 2);
    EXPECT_EQ(cut.indexArray.size(), 5u) << "three aux keys and two";
    // The block is kept as it was, with its length bytes and the empty last key.
    EXPECT_EQ(cut.auxKeys, aux);
    EXPECT_EQ(cut.extra, std::string("\x07\x08\x09"));
    EXPECT_EQ(entries.front().textA, path);
    EXPECT_TRUE(entries.front().extra.empty()) << "the extra block only when recorded";

    // Text entries keep their bytes as given, and the run start.
    AddText("T", "", LinkChangeKind::kChanged, -3, std::string("o\0ld", 4), "new", 1);
    // Without a sort kind the newest entry is at the head, so this is the one just added.
    const LinkReportEntry& text = GetLinkReportListState().entries.front();
    EXPECT_EQ(text.entryKind, LinkReportEntryKind::kText);
    EXPECT_EQ(text.textA, std::string("o\0ld", 4));
    EXPECT_EQ(text.runStart, 5);
    EXPECT_EQ(text.keyCase, 1);
    // This link has no aux keys, so only the two slots remain that the frame entry had beyond its
    // three.
    EXPECT_EQ(text.indexArray.size(), 2u);
}

}  // namespace

}  // namespace LinkReportListsTestFile
