// The conversion visitors: tag markup in stories becomes data tags and data tags become markup again, so that
// markup -> links -> markup gives the text back and links -> markup -> links gives the links back, whatever the
// keys and names hold; a link whose markup would be too long stays a data tag; the other mode's tags are left
// alone; invalid tags are counted, and an abort leaves the tags before them as markup.
#include "main/merge/ConversionVisitors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/base/PMString.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/DocumentWalk.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/merge/DataTagManager.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace ConversionVisitorsTestFile {

namespace {

// Field layout throughout: byte 0 holds the length and the text follows without a terminator. The
// length comes from that byte, so control characters and bytes above 0x7F come through unchanged.
std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// Nothing here checks the size of the field: the caller must keep the text within it, and a length
// above 255 would wrap in the length byte. The cases below go up to 64 bytes for a key and 63 for
// a name.
void Set(uint8_t* field, const std::string& text)
{
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

// The fields the markup carries, as one line: "key|name|rule|style".
std::string Fields(const VariableLinkInfo& link)
{
    // The search criteria of pricing mode are not part of this line, so a test that needs them has
    // to read the link itself.
    return Text(link.key) + "|" + Text(link.linkName) + "|" + Text(link.ruleName) + "|" + Text(link.styleName);
}

class ConversionVisitorsTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        GetDocumentDefinitionState().batchRunActive = 1;  // the document watch leaves the test's documents alone
        GetMergePrefsState().productMode = ProductMode::kMerge;
    }
    void TearDown() override
    {
        // Tests switch to pricing mode, and a failed ASSERT can leave one before it switches back,
        // so the mode is put back here too.
        GetMergePrefsState().productMode = ProductMode::kMerge;
        MainDocumentTest::TearDown();
    }
    // The host ends the story with a return of its own, which is why the expected texts below end
    // in "\r" though the text given here does not.
    static UIDRef NewStory(const UIDRef& document, const std::u16string& text)
    {
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(document, PMString(text), &story), kSuccess);
        return story;
    }
    static std::u16string StoryText(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model->GetAllText().GetUTF16();
    }
    // The text shows which characters the tag covers, the fields which link it holds; the two are
    // checked separately.
    struct Found {
        std::u16string text;
        std::string fields;
    };
    // Every data tag of the current mode in the story, in text order: its text and its link's fields.
    std::vector<Found> Tags(const UIDRef& story)
    {
        InterfacePtr<IORVSDataTagManager> manager(Session(), IID_IORVSDATATAGMANAGER);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        std::vector<Found> tags;
        // Length 0 lets the first search report a tag that begins right at the story's start.
        int32_t start = 0, length = 0, previous = -1;
        // The bound ends the walk even if the lookup kept moving between tags; it also means that
        // a story with more than 20 tags would be cut short.
        for (int guard = 0; guard < 20; ++guard) {
            DataTagFound found;
            Ptr blob = nullptr;
            manager->GetNextDataTag(story, start, length, &found, &blob);
            // The walk ends when nothing is found or when the same tag comes back. A blob handed
            // out with that last answer still belongs to this loop and is freed here, since it
            // never reaches the decoder.
            if (found.start < 0 || found.start == previous || !blob) {
                if (blob) MemDisposePtr(blob);
                break;
            }
            previous = found.start;
            VariableLinkInfo link;
            EXPECT_EQ(DecodeLinkInfoAndFree(blob, 1, &link, 0), 0);
            tags.push_back({model->GetText(found.start, found.length).GetUTF16(), Fields(link)});
            // The lookup has set start and length to the run it found. With length 1 the next
            // search begins behind that tag; with 0 it would report the same tag again.
            length = 1;
        }
        return tags;
    }
    static int32_t ToLinks(const UIDRef& document, TagTextCounts* counts = nullptr)
    {
        // The callback takes its mode at construction, so a test must set the product mode before
        // calling this. With kAsk an invalid tag raises an alert, which the test has to announce
        // beforehand.
        ORVSConvertStoryCallback convert(GetMergePrefsState().productMode, 0, 0, nullptr, Confirmation::kAsk);
        EXPECT_EQ(convert.GetResult(), 0);
        const int32_t result = RunStoryCallbackOnAllStories(document, &convert);
        if (counts) *counts = convert.Counts();
        return result;
    }
    // Links that became markup and links left because their header was too long are counted apart,
    // so a caller can tell a skipped link from one that was never found.
    static int32_t ToTags(const UIDRef& document, int32_t* written = nullptr, int32_t* tooLong = nullptr)
    {
        ORVSConvertLinksToTagsCallback convert(GetMergePrefsState().productMode, 0, 0, nullptr);
        EXPECT_EQ(convert.GetResult(), 0);
        const int32_t result = RunStoryCallbackOnAllStories(document, &convert);
        if (written) *written = convert.Written();
        if (tooLong) *tooLong = convert.LeftTooLong();
        return result;
    }
};

TEST_F(ConversionVisitorsTest, MarkupToLinksToMarkupGivesTheTextBack)
{
    // Markup as the writer writes it: "<!$key; name; rule; style; : >" ... "<!!>", the fields escaped.
    const std::u16string key64(64, u'k'), name63(63, u'n');
    struct Case {
        const char* why;
        std::u16string text;
        std::vector<std::string> fields;  // of the data tags between the two conversions, in text order
    };
    // An escape is % and the character's code in two hex digits: %3B is a semicolon, %5D a closing
    // bracket. A blank at the end of a field stays as it is, but one in front becomes %20, as a
    // blank already follows each separator. Keys are held as UTF-8, names in the platform's
    // encoding, where the sharp s is the single byte DF.
    const Case kCases[] = {
        {"one link in a sentence", u"Dear <!$A1; Name; ; ; : >Ann<!!>, hello", {"A1|Name||"}},
        {"rule and style", u"<!$7; Price; Round; Retail; : >12.50<!!>", {"7|Price|Round|Retail"}},
        {"a key holding ; : % > ]", u"<!$A%3B%3A%25%3E%5D; Name; ; ; : >x<!!>", {"A;:%>]|Name||"}},
        {"a name holding < [ ; : % > ]", u"<!$K; P%3C%5B%3B%3A%25%3E%5D; ; ; : >x<!!>", {"K|P<[;:%>]||"}},
        {"rule and style holding ; and ]", u"<!$K; N; R%3B1; S%5D2; : >x<!!>", {"K|N|R;1|S]2"}},
        {"a key and a name with blanks behind", u"<!$K ; N%09; ; ; : >x<!!>", {"K |N\t||"}},
        {"a rule with a blank in front", u"<!$K; N; %20R; ; : >x<!!>", {"K|N| R|"}},
        {"a key beyond Latin", u"<!$\u041A\u043B\u044E\u0447; Name; ; ; : >x<!!>", {"\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87|Name||"}},
        {"a name in the platform's encoding", u"<!$K; Stra\u00DFe; ; ; : >x<!!>", {"K|Stra\xDF" "e||"}},
        {"two links side by side", u"<!$A; N; ; ; : >x<!!><!$B; M; ; ; : >y<!!>", {"A|N||", "B|M||"}},
        {"a long header at the limit: 15 + 64 + 63 + 63 + 50 characters",
         u"<!$" + key64 + u"; " + name63 + u"; " + name63 + u"; " + std::u16string(50, u's') + u"; : >x<!!>",
         {std::string(64, 'k') + "|" + std::string(63, 'n') + "|" + std::string(63, 'n') + "|" + std::string(50, 's')}},
        {"content holding markup characters", u"<!$K; N; ; ; : >a;b:c%d]e<!!>", {"K|N||"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef story = NewStory(b.Document(), c.text);
        TagTextCounts counts;
        ASSERT_EQ(ToLinks(b.Document(), &counts), 0);
        // The number of expected field lines doubles as the number of tags, so "two links side by
        // side" must give 2 here and 2 written on the way back.
        EXPECT_EQ(counts.applied, static_cast<int32_t>(c.fields.size()));
        EXPECT_EQ(counts.invalid, 0);
        std::vector<std::string> fields;
        for (const Found& tag : Tags(story)) fields.push_back(tag.fields);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(StoryText(story).find(u"<!"), std::u16string::npos) << "no markup is left between the conversions";

        int32_t written = 0, tooLong = 0;
        ASSERT_EQ(ToTags(b.Document(), &written, &tooLong), 0);
        EXPECT_EQ(written, static_cast<int32_t>(c.fields.size()));
        EXPECT_EQ(tooLong, 0);
        // Comparing the whole text also proves the escapes: a character escaped differently, or
        // one escaped without need, would show here.
        EXPECT_EQ(StoryText(story), c.text + u"\r");
        EXPECT_TRUE(Tags(story).empty()) << "the links became markup";
    }
}

TEST_F(ConversionVisitorsTest, LinksToMarkupToLinksGivesTheLinksBack)
{
    struct Case {
        const char* why;
        ProductMode mode;
        std::string key, name, third, style;
        int32_t tooLong;  // 1: the link stays a data tag, the text unchanged
    };
    const std::string all = ";:%<>[]";
    // Each escaped character takes three places in the header. A key of 64 semicolons becomes 192
    // characters and still fits; 30 colons in the name add 90 more, and the link is left as it
    // was.
    const Case kCases[] = {
        {"plain", ProductMode::kMerge, "A1", "Name", "", "", 0},
        {"every markup character in every field", ProductMode::kMerge, all, "n" + all, "r" + all, "s" + all, 0},
        {"control characters, and a blank in front of a style", ProductMode::kMerge, "K\t\x01", "N\r", "", " S", 0},
        {"a key that is no UTF-8", ProductMode::kMerge, "K\xE9\xFF", "N", "", "", 0},
        {"a name byte with no character of its own", ProductMode::kMerge, "K", "N\x81\x9D", "", "", 0},
        {"search criteria in pricing mode", ProductMode::kPricing, "P;1", "Cost", "By:Region", "", 0},
        {"the longest key and names: 15 + 64 + 3 x 63 characters are too many", ProductMode::kMerge,
         std::string(64, 'k'), std::string(63, 'n'), std::string(63, 'r'), std::string(63, 's'), 1},
        {"escapes that make a long header, within the limit", ProductMode::kMerge, std::string(64, ';'), "N", "", "", 0},
        {"escapes beyond the limit", ProductMode::kMerge, std::string(64, ';'), std::string(30, ':'), "", "", 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergePrefsState().productMode = c.mode;
        DocumentBuilder b;
        const UIDRef story = NewStory(b.Document(), u"Dear Sir, thanks");
        VariableLinkInfo link;
        Set(link.key, c.key);
        Set(link.linkName, c.name);
        // The third field of the markup depends on the mode: search criteria in pricing mode, the
        // rule name in merge mode.
        Set(c.mode == ProductMode::kPricing ? link.searchCriteria : link.ruleName, c.third);
        Set(link.styleName, c.style);
        // Characters 5 to 7 are "Sir", the run that must carry the link again at the end.
        TagLinkRun(story, 5, 3, link);

        int32_t written = 0, tooLong = 0;
        ASSERT_EQ(ToTags(b.Document(), &written, &tooLong), 0);
        EXPECT_EQ(tooLong, c.tooLong);
        // There is one link, so exactly one of the two counts is 1.
        EXPECT_EQ(written, 1 - c.tooLong);
        if (c.tooLong) {
            EXPECT_EQ(StoryText(story), u"Dear Sir, thanks\r");
        } else {
            EXPECT_NE(StoryText(story), u"Dear Sir, thanks\r");
            EXPECT_TRUE(Tags(story).empty());
            ASSERT_EQ(ToLinks(b.Document()), 0);
            EXPECT_EQ(StoryText(story), u"Dear Sir, thanks\r");
        }
        // Both branches meet here: the link was either left alone or converted and restored, and
        // in both cases one tag must lie on "Sir".
        const std::vector<Found> tags = Tags(story);
        ASSERT_EQ(tags.size(), 1u);
        EXPECT_EQ(tags[0].text, u"Sir");
        VariableLinkInfo back;
        // The handle is made and freed by the test; the fields compared below lie in the record
        // itself.
        back.auxKeys = MemNewHandle(0);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        int32_t start = -1, length = -1;
        // Position 6 is inside "Sir", so the link is found from the middle of its run.
        GetTextLinkInfo(model, 6, 0, &back, &start, &length, 0);
        MemDisposeHandle(back.auxKeys);
        EXPECT_EQ(Text(back.key), c.key);
        EXPECT_EQ(Text(back.linkName), c.name);
        EXPECT_EQ(Text(c.mode == ProductMode::kPricing ? back.searchCriteria : back.ruleName), c.third);
        EXPECT_EQ(Text(back.styleName), c.style);
    }
}

TEST_F(ConversionVisitorsTest, LinksToTagsWritesItsModesTagsAndLeavesTheOtherModesAlone)
{
    DocumentBuilder b;
    const UIDRef story = NewStory(b.Document(), u"one two three four");
    TagLinkRun(story, 0, 3, MakeTextLink("First", "1"));
    GetMergePrefsState().productMode = ProductMode::kPricing;
    TagLinkRun(story, 4, 3, MakeTextLink("Priced", "2"));
    GetMergePrefsState().productMode = ProductMode::kMerge;
    TagLinkRun(story, 14, 4, MakeTextLink("Last", "4"));

    int32_t written = 0;
    ASSERT_EQ(ToTags(b.Document(), &written), 0);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(StoryText(story), u"<!$1; First; ; ; : >one<!!> two three <!$4; Last; ; ; : >four<!!>\r");
    GetMergePrefsState().productMode = ProductMode::kPricing;
    // The header in front of "one" is 20 characters long. With "one", the closing mark and a
    // blank, "two" begins at 28, and 29 lies inside it.
    EXPECT_EQ(TextLinkText(story, 29), "Priced=2") << "the pricing tag is still on 'two'";
    GetMergePrefsState().productMode = ProductMode::kMerge;

    // The markup is the writer's own: set in 1 point.
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    EXPECT_EQ(TextAttributes::Value(model->GetCharacterAttributes(0), kTextAttrPointSize), PMString("1"));
    // Character 20 is the "o" of "one", the first behind the header: the content keeps its own
    // size.
    EXPECT_FALSE(TextAttributes::Value(model->GetCharacterAttributes(20), kTextAttrPointSize) == PMString("1"));
}

TEST_F(ConversionVisitorsTest, StoryConversionCountsInvalidTagsAndLeavesThem)
{
    DocumentBuilder b;
    const UIDRef story = NewStory(b.Document(), u"<!$A;B: one> <!$;B: two> <!$C;D: three>");
    const UIDRef empty = NewStory(b.Document(), u"");
    (void)empty;
    // Button 1 goes on: the tag without a key is counted and left, and the other two are still
    // converted.
    UI().ExpectAlert("no key", 1);
    TagTextCounts counts;
    ASSERT_EQ(ToLinks(b.Document(), &counts), 0);
    EXPECT_EQ(counts.applied, 2);
    EXPECT_EQ(counts.invalid, 1);
    EXPECT_EQ(counts.aborted, 0);
    EXPECT_EQ(StoryText(story), u"one <!$;B: two> three\r");

    // Abort at the question: the tags before it stay markup.
    const UIDRef second = NewStory(b.Document(), u"<!$A;B: one> <!$;B: two> <!$C;D: three>");
    UI().ExpectAlert("no key", 2);
    // The story is visited directly, because a run over all stories would ask again about the
    // invalid tag still standing in the first one.
    ORVSConvertStoryCallback convert(GetMergePrefsState().productMode, 0, 0, nullptr, Confirmation::kAsk);
    int32_t start = 0, length = static_cast<int32_t>(StoryText(second).size());
    // An abort is no error: the visit answers 0, and the counts tell that it was stopped.
    EXPECT_EQ(convert.VisitStory(second, start, length, UIDRef(), nullptr), 0);
    EXPECT_EQ(convert.Counts().aborted, 1);
    // The tags are converted from the end of the text backwards, so "three" is already plain when
    // the question about the second tag comes up.
    EXPECT_EQ(StoryText(second), u"<!$A;B: one> <!$;B: two> three\r");
    EXPECT_EQ(convert.VisitStory(UIDRef(), start, length, UIDRef(), nullptr), 1) << "no story";
}

}  // namespace

}  // namespace ConversionVisitorsTestFile
