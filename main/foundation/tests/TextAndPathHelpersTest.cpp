// Trimming of length-prefixed strings and of text ranges (whole characters, the price-trimming switches), case
// comparison, path splitting, document kinds, conversions between platform bytes and UTF-8, and the command
// sequences that make one undo step.
#include "main/foundation/TextAndPathHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/foundation/PStringUtils.h"
#include "host/base/WideString.h"
#include "host/doc/ICommandProcessor.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/foundation/MergePrefs.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "platform/memory/tests/SessionMemoryFixture.h"

namespace TextAndPathHelpersTestFile {

namespace {

std::string P(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }
// Builds a length-prefixed string: byte 0 holds the length and the text follows, so "abc" gives 3,
// 'a', 'b', 'c' and then zeros. The text may be at most 255 bytes, since one length byte can't
// hold more and the buffer has no room past that. A buffer made inside a call's arguments lives
// until the whole statement ends, so its data() may be passed on but not kept.
std::basic_string<uint8_t> MakeP(const std::string& text)
{
    std::basic_string<uint8_t> out(256, 0);
    out[0] = static_cast<uint8_t>(text.size());
    std::memcpy(out.data() + 1, text.data(), text.size());
    return out;
}

using TextAndPathHelpersTest = LumenfieldFixture<SessionMemoryFixture>;

TEST_F(TextAndPathHelpersTest, TrimPStringRemovesWhiteSpaceAtBothEnds)
{
    struct Case {
        std::string text;
        const char* trimmed;
        // Counts the bytes taken from both ends together: " \ta b\r\n" loses two in front and two
        // behind, so 4, while the space between the letters stays.
        int32_t removed;
    };
    const Case kCases[] = {
        {"   ", "", 3},
        {"abc", "abc", 0},
        {" \ta b\r\n", "a b", 4},
        {"\xA0" "x\x85", "x", 2},  // no-break space and next line, tested by their codes
        {"x\x1F", "x\x1F", 0},     // a control character that is no white space
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        auto text = MakeP(c.text);
        // Starts at a value no trim can give, so the cases expecting 0 also prove that the count
        // is written when nothing is removed.
        int32_t removed = -1;
        TrimPString(text.data(), &removed);
        EXPECT_EQ(P(text.data()), c.trimmed);
        EXPECT_EQ(removed, c.removed);
    }
    EXPECT_TRUE(IsWhiteSpaceChar(0x3000));
    EXPECT_FALSE(IsWhiteSpaceChar(0x013C));
}

TEST_F(TextAndPathHelpersTest, TrimTextRangeReadsWholeCharacters)
{
    struct Case {
        const char* why;
        std::u16string text;
        // Start and length count UTF-16 units, not characters. In the surrogate pair case the
        // range has 4 units; the line feed goes and 3 remain, one for the letter and two for the
        // pair.
        int32_t start, length;
        int16_t whiteSpace;
        bool dollar;
        int32_t newStart, newLength;
    };
    // Trimming in front moves the start and shortens the length; trimming behind only shortens it.
    // For "xx\tab\ryy" the range 2+4 covers "\tab\r": the tab moves the start to 3, the return
    // goes from the end, and length 2 is left. When everything goes, as with CR LF, the start ends
    // up behind the range with length 0.
    const Case kCases[] = {
        {"CR LF only", u"\r\n", 0, 2, 0, false, 2, 0},
        {"tab, letter, tab", u"\ta\t", 0, 3, 0, false, 1, 1},
        {"spaces only with the flag", u" a ", 0, 3, 1, false, 1, 1},
        {"spaces stay without the flag", u" a ", 0, 3, 0, false, 0, 3},
        {"backspace", u"\ba", 0, 2, 0, false, 1, 1},
        {"a character beyond one byte is kept whole", u"\t\u013C\t", 0, 3, 0, false, 1, 1},
        {"a surrogate pair at the end is one character", u"a\U0001F600\n", 0, 4, 1, false, 0, 3},
        {"a wide white space with the flag", u"\u3000b", 0, 2, 1, false, 1, 1},
        {"dollar with the three switches", u"$12$", 0, 4, 0, true, 1, 2},
        {"dollar kept without them", u"$12$", 0, 4, 0, false, 0, 4},
        {"inside a longer text", u"xx\tab\ryy", 2, 4, 0, false, 3, 2},
        {"length 0 leaves both", u"\t", 0, 0, 1, false, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The preferences are shared state that outlasts a case, so each case sets all three
        // switches, off as well as on; otherwise a dollar case would leak into the next one.
        MergePrefsRecord& prefs = GetMergePrefs();
        prefs.companions.trimDollarFirst = prefs.companions.trimDollarSecond = c.dollar;
        prefs.trimLeadingDollar = c.dollar;
        int32_t start = c.start, length = c.length;
        EXPECT_EQ(TrimTextRange(WideString(c.text), start, length, c.whiteSpace), 0);
        EXPECT_EQ(start, c.newStart);
        EXPECT_EQ(length, c.newLength);
    }
    // Two of the three switches are not enough.
    GetMergePrefs().trimLeadingDollar = 0;
    int32_t start = 0, length = 2;
    TrimTextRange(WideString(u"$1"), start, length, 0);
    EXPECT_EQ(start, 0);
}

TEST_F(TextAndPathHelpersTest, ComparisonsPathsAndKinds)
{
    EXPECT_EQ(ComparePStringsWithCaseFlag(MakeP("abc").data(), MakeP("ABC").data(), 0), 0);
    EXPECT_NE(ComparePStringsWithCaseFlag(MakeP("abc").data(), MakeP("ABC").data(), 1), 0);
    EXPECT_NE(ComparePStringsWithCaseFlag(MakeP("\xE9").data(), MakeP("\xC9").data(), 0), 0) << "only a to z fold";
    // With case folded the strings differ at the last letter, 'd' against 'c', and the greater
    // first string answers 1.
    EXPECT_EQ(ComparePStringsWithCaseFlag(MakeP("abd").data(), MakeP("ABC").data(), 0), 1);

    struct PathCase {
        const char* path;
        const char* folder;
        const char* name;
    };
    // The folder keeps its closing separator here, so folder and name joined give the path again.
    // A slash in first place doesn't split: "/only" is all name.
    const PathCase kPascal[] = {
        {"/only", "", "/only"}, {"a/b/c", "a/b/", "c"}, {"name", "", "name"}, {"a/", "a/", ""}, {"", "", ""},
    };
    for (const PathCase& c : kPascal) {
        SCOPED_TRACE(c.path);
        // Filled beforehand so that an expected empty result must really have been written.
        auto folder = MakeP("x"), name = MakeP("x");
        SplitPascalPath(MakeP(c.path).data(), folder.data(), name.data());
        EXPECT_EQ(P(folder.data()), c.folder);
        EXPECT_EQ(P(name.data()), c.name);
    }
    // Unlike the length-prefixed split, this one drops the separator between folder and name. A
    // null separator argument splits at '/'.
    const PathCase kPlain[] = {{"a/b/c", "a/b", "c"}, {"/only", "", "/only"}, {"plain", "", "plain"}};
    for (const PathCase& c : kPlain) {
        SCOPED_TRACE(c.path);
        char folder[32], name[32];
        SplitPath(c.path, folder, name, nullptr);
        EXPECT_STREQ(folder, c.folder);
        EXPECT_STREQ(name, c.name);
    }
    char folder[32], name[32];
    SplitPath("a:b:c", folder, name, ":");
    EXPECT_STREQ(folder, "a:b");
    EXPECT_STREQ(name, "c");

    EXPECT_EQ(GetDocumentFileKind("x/Report.INDD", 0), 1);
    EXPECT_EQ(GetDocumentFileKind("pic.gp", 0), 1);
    EXPECT_EQ(GetDocumentFileKind("pic.PX", 0), 1);
    EXPECT_EQ(GetDocumentFileKind("x/pic.plx", 0), 1);
    // Only the last extension decides, whatever its case, and a bare "indd" without a dot has
    // none.
    EXPECT_EQ(GetDocumentFileKind("x/pic.px.png", 0), 0);
    EXPECT_EQ(GetDocumentFileKind("x/Report.indt", 0), 0);
    EXPECT_EQ(GetDocumentFileKind("indd", 0), 0);
    EXPECT_EQ(GetDocumentFileKind("x.txt", 1), 3);
}

TEST_F(TextAndPathHelpersTest, DriveLetterPathsAreALetterAColonAndABackslash)
{
    const struct {
        const char* text;
        int16_t answer;
    } kCases[] = {{"C:\\pics\\a.png", 1}, {"z:\\", 1}, {"\\\\server\\share\\a.png", 0}, {"C:/pics", 0},
                  {"1:\\x", 0}, {"C:", 0}, {"", 0}, {"/pics/a.png", 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        // Stays 0 for a refused path; only an accepted one hands back the backslash.
        char separator = 0;
        EXPECT_EQ(IsDriveLetterPath(c.text, &separator), c.answer);
        EXPECT_EQ(separator, c.answer ? '\\' : 0);
    }
    EXPECT_EQ(IsDriveLetterPath(nullptr, nullptr), 0);
}

TEST_F(TextAndPathHelpersTest, ConversionsReplaceTheirBlocks)
{
    char* copy = nullptr;
    EXPECT_EQ(PStringToNewCString(MakeP("abc").data(), &copy, 0), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abc");
    // Three characters and the closing zero. The block belongs to the caller, who disposes of it.
    EXPECT_EQ(MemGetPtrSize(copy), 4);
    MemDisposePtr(copy);
    copy = nullptr;
    // A non-zero third argument comes straight back as the result and no block is made; the
    // pointer was reset above so that this shows.
    EXPECT_EQ(PStringToNewCString(MakeP("abc").data(), &copy, 7), 7);
    EXPECT_EQ(copy, nullptr);

    // A, euro sign, e acute: the euro sign has no byte below 256.
    std::string utf8 = "A\xE2\x82\xAC\xC3\xA9";
    // The converters take the addresses of block and length because they may put a new block in
    // place of the old one, so the block must come from the same memory service.
    Ptr block = MemNewPtr(static_cast<uint32_t>(utf8.size()));
    std::memcpy(block, utf8.data(), utf8.size());
    int32_t length = static_cast<int32_t>(utf8.size());
    ConvertUTF8ToBytes(&block, &length);
    // The converted text has no closing zero, so it is read by its length: six bytes of UTF-8
    // become two, the euro sign being dropped.
    EXPECT_EQ(std::string(block, static_cast<size_t>(length)), "A\xE9");
    EXPECT_EQ(MemGetPtrSize(block), length);
    // And back to UTF-8 from the platform bytes (0x80 is the euro sign in the platform's encoding).
    MemDisposePtr(block);
    block = MemNewPtr(3);
    std::memcpy(block, "A\xE9\x80", 3);
    length = 3;
    ConvertBytesToUTF8(&block, &length);
    // Three bytes grow to 1 + 2 + 3 = 6. The two directions are not inverses: byte 0x80 becomes a
    // euro sign here, yet a euro sign in UTF-8 is dropped on the way to bytes.
    EXPECT_EQ(std::string(block, static_cast<size_t>(length)), "A\xC3\xA9\xE2\x82\xAC");
    // Without memory both stay.
    Faults().FailAllocation(1, false);
    Ptr before = block;
    ConvertUTF8ToBytes(&block, &length);
    EXPECT_EQ(block, before);
    EXPECT_EQ(length, 6);
    // The planned failure is cleared before the next block is asked for.
    Faults().Clear();
    // A character cut by the block's end is dropped.
    MemDisposePtr(block);
    block = MemNewPtr(2);
    // 0xC3 opens a two-byte character whose second byte is absent.
    std::memcpy(block, "z\xC3", 2);
    length = 2;
    ConvertUTF8ToBytes(&block, &length);
    EXPECT_EQ(std::string(block, static_cast<size_t>(length)), "z");
    MemDisposePtr(block);
}

class CommandSequenceTest : public LumenfieldFixture<DocumentFixture> {};

TEST_F(CommandSequenceTest, SequencesMakeOneNamedUndoStep)
{
    DocumentBuilder b;
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("abc"), &story), kSuccess);
    // One pass for each way to begin a sequence. The undo at the end restores the story, so the
    // second pass starts from the same text.
    for (int named = 0; named < 2; ++named) {
        SCOPED_TRACE(named);
        ICommandSequence* sequence = named ? BeginNamedCommandSequence("Merge Step") : BeginStepCommandSequence(PMString("Step"), 0);
        ASSERT_NE(sequence, nullptr);
        ASSERT_EQ(TextCmdUtils::InsertText(story, 0, PMString("x")), kSuccess);
        ASSERT_EQ(TextCmdUtils::InsertText(story, 0, PMString("y")), kSuccess);
        // The sequence must end before the undo names are read, as its step is complete only then.
        EndCommandSequenceIfAny(sequence);
        EXPECT_EQ(Processor()->GetUndoNames().back().GetUTF8String(), named ? "Merge Step" : "Step");
        ASSERT_EQ(Processor()->Undo(), kSuccess);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        // The return behind "abc" is the story's own final one, not inserted text.
        EXPECT_EQ(model->GetAllText().GetUTF8String(), "abc\r") << "both inserts go in one step";
    }
    // Null is accepted and does nothing; depth 0 shows that both sequences above were closed.
    EndCommandSequenceIfAny(nullptr);
    EXPECT_EQ(Processor()->GetSequenceDepth(), 0);
}

}  // namespace

}  // namespace TextAndPathHelpersTestFile
