// Tag text: the parser's verdict on markup (codes, content, fields), read as whole characters; the pass that
// turns valid tags of a story into data tags and asks about invalid ones; the writer whose markup the pass
// reads back.
#include "main/merge/TagText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/base/PMString.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/XPressTagsFileImport.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/merge/DataTagManager.h"

namespace TagTextTestFile {

namespace {

// The first byte is the length and the text follows without a final zero. The bytes are handed
// back as they are, so a key compares as UTF-8 and a link name in the platform encoding.
std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// The content positions count UTF-16 units from the start of the text parsed. substr throws for a
// start behind the end, so contentStart must lie within the text even on a record with an error,
// where the length may be 0.
std::string Content(std::u16string_view text, const TagRecord& tag)
{
    return UTF16ToUTF8(text.substr(static_cast<size_t>(tag.contentStart), static_cast<size_t>(tag.contentLength)));
}

class TagTextTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        GetDocumentDefinitionState().batchRunActive = 1;  // the document watch leaves the test's documents alone
        GetMergePrefsState().productMode = ProductMode::kMerge;
    }
    // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that returns
    // void. After a failure the caller goes on with whatever reference was filled in.
    static UIDRef NewStory(const UIDRef& document, const std::u16string& text)
    {
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(document, PMString(text), &story), kSuccess);
        return story;
    }
    // The text comes back as UTF-8 with the story's final return. Its size is a number of bytes,
    // which equals the number of characters only while the text is plain ASCII.
    static std::string StoryText(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model->GetAllText().GetUTF8String();
    }
    struct Found {
        std::string text;
        VariableLinkInfo link;
    };
    // Every data tag of the story, walked through the manager, with its text and decoded link.
    std::vector<Found> Tags(const UIDRef& story)
    {
        InterfacePtr<IORVSDataTagManager> manager(Session(), IID_IORVSDATATAGMANAGER);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        std::vector<Found> tags;
        int32_t start = 0, length = 0, previous = -1;
        // The walk ends when no tag is found, when the same start comes back or when there is no
        // blob. The guard caps it at 20 calls, so a manager that jumps back and forth cannot hang
        // the test.
        for (int guard = 0; guard < 20; ++guard) {
            DataTagFound found;
            Ptr blob = nullptr;
            manager->GetNextDataTag(story, start, length, &found, &blob);
            if (found.start < 0 || found.start == previous || !blob) {
                // A blob handed out belongs to the caller. On this way out nobody decodes it, so
                // it is freed here.
                if (blob) MemDisposePtr(blob);
                break;
            }
            previous = found.start;
            Found tag{model->GetText(found.start, found.length).GetUTF8String(), {}};
            // Decoding frees the blob too, so it must not be disposed of again afterwards.
            EXPECT_EQ(DecodeLinkInfoAndFree(blob, 1, &tag.link, 0), 0);
            tags.push_back(tag);
            length = 1;  // from here on: the tag after the one found
        }
        return tags;
    }
};

TEST_F(TagTextTest, MarkupIsReadIntoTagsAndCodes)
{
    const std::u16string longKey(65, u'k');
    // A field's length byte reaches 255 at most, so a note of 300 characters cannot be held
    // whatever the field's capacity.
    const std::u16string longNote(300, u'n');
    // The content is compared in every row. The key, style, type and mode count only for a valid
    // tag or an error in a field; in rows with a header error their columns are fillers. For
    // kTagBadEscape the name is not compared either.
    struct Case {
        const char* why;
        std::u16string text;
        int32_t error;
        std::string content;  // of a tag whose content positions are kept
        std::string key;
        std::string name;
        std::string style;
        int16_t type;
        TagTextMode mode;
    };
    using enum TagTextMode;
    // The rows show the order of the fields between the ';': key, name, rule name or search
    // criteria, style, note, two more, link type 8th, bmedia data 9th, mode 10th and the three
    // extra strings 11th to 13th. In the first row the content starts at 13, behind the blank
    // after the ':', and is 5 long; with the '>' at 18 the tag takes 19 characters. When nothing
    // stands between ':' and '>', the content runs on to the closing marker instead.
    const Case kCases[] = {
        {"inline form", u"<!$A1;Price: 12.50>", 0, "12.50", "A1", "Price", "", 0, kDataTag},
        {"block form", u"<!$A1;Price;;Retail: >old text<!!>", 0, "old text", "A1", "Price", "Retail", 0, kDataTag},
        {"square brackets", u"[!$A1;Price: x]", 0, "x", "A1", "Price", "", 0, kDataTag},
        {"brackets mixed", u"<!$A1;Price: x]", 0, "x", "A1", "Price", "", 0, kDataTag},
        {"block form in square brackets", u"[!$A1;Price: ]y [!!]", 0, "y ", "A1", "Price", "", 0, kDataTag},
        {"blanks in front skipped, behind kept", u"<!$ \tA1 ; Price :  x >", 0, "x ", "A1 ", "Price ", "", 0, kDataTag},
        {"no ';'", u"<!$A1: x>", kTagBadSeparators, "", "", "", "", 0, kDataTag},
        {"no ':' after the last ';'", u"<!$A1;Price x>", kTagNoColon, "", "", "", "", 0, kDataTag},
        {"two ':' after the last ';'", u"<!$A1;Price: a: b>", kTagTwoColons, "", "", "", "", 0, kDataTag},
        {"no key", u"<!$;Price: x>", kTagFieldsMissing, "x", "", "Price", "", 0, kDataTag},
        {"a key of 65 characters", u"<!$" + longKey + u";Price: x>", kTagBadField, "x", "", "", "", 0, kDataTag},
        {"%41 reads as A", u"<!$%41%3b;Price: x>", 0, "x", "A;", "Price", "", 0, kDataTag},
        {"'%4' at the end of a field", u"<!$A1;Pr%4: x>", kTagBadEscape, "x", "A1", "", "", 0, kDataTag},
        {"a '%' before other characters", u"<!$A1%zz;Price: x>", kTagBadEscape, "x", "", "", "", 0, kDataTag},
        {"link type 2 with bmedia data", u"<!$A1;Price;;;;;;2;0A1B: x>", 0, "x", "A1", "Price", "", 2, kDataTag},
        {"bmedia data of odd length", u"<!$A1;Price;;;;;;2;0A1: x>", kTagBadBmedia, "x", "A1", "Price", "", 2, kDataTag},
        {"bmedia data not hexadecimal", u"<!$A1;Price;;;;;;1;0G: x>", kTagBadBmedia, "x", "A1", "Price", "", 1, kDataTag},
        {"link type 1 without bmedia data", u"<!$;;;;;;;1: x>", kTagFieldsMissing, "x", "", "", "", 1, kDataTag},
        {"link type 1 with bmedia data only", u"<!$;;;;;;;1;FF: x>", 0, "x", "", "", "", 1, kDataTag},
        {"an unknown link type leaves 0", u"<!$A1;Price;;;;;;7: x>", 0, "x", "A1", "Price", "", 0, kDataTag},
        {"mode 1 without its three strings", u"<!$A1;Price;;;;;;;;1: x>", kTagFieldsMissing, "x", "A1", "Price", "", 0, kExtraStrings},
        {"mode 1 with its three strings", u"<!$A1;Price;;;;;;;;1;a;b;c: x>", 0, "x", "A1", "Price", "", 0, kExtraStrings},
        {"text after the 13th ';' is ignored", u"<!$A1;Price;;;;;;;;0;a;b;c;ignored: x>", 0, "x", "A1", "Price", "", 0, kDataTag},
        {"14 ';'", u"<!$A1;Price;;;;;;;;0;a;b;c;;: x>", kTagBadSeparators, "", "", "", "", 0, kDataTag},
        {"11 ';' without a ':' after the last", u"<!$A:1;P;;;;;;;;;; x>", kTagBadSeparators, "", "", "", "", 0, kDataTag},
        {"a ':' inside a field, none after", u"<!$A:1;Price x>", kTagNoColon, "", "", "", "", 0, kDataTag},
        {"a ':' inside a field and one after", u"<!$A:1;Price: x>", kTagBadField, "1;Price: x", "A:1", "", "", 0, kDataTag},
        {"a note of 300 characters", u"<!$A1;Price;;;" + longNote + u": x>", kTagBadField, "x", "A1", "Price", "", 0, kDataTag},
        {"an extra string of 63 characters", u"<!$A1;Price;;;;;;;;1;a;b;" + std::u16string(63, u'c') + u": x>", kTagBadField,
         "x", "A1", "Price", "", 0, kExtraStrings},
        {"no '>'", u"<!$A1;Price: x", kTagNoClose, "", "", "", "", 0, kDataTag},
        {"a closing marker before the '>'", u"<!$A1;Pr<!!>ice: x>", kTagNoClose, "", "", "", "", 0, kDataTag},
        {"empty inline content, no closing marker", u"<!$A1;Price: >x", kTagNoContent, "", "", "", "", 0, kDataTag},
        // Whole characters: U+013E and U+015B are not '>' and ';' (their low bytes are).
        {"a character whose low byte is '>'", u"<!$A1;Price: x\u013E", kTagNoClose, "", "", "", "", 0, kDataTag},
        {"a character whose low byte is ';'", u"<!$A1\u013BPrice: x>", kTagBadSeparators, "", "", "", "", 0, kDataTag},
        {"a key beyond Latin, kept as UTF-8", u"<!$\u041A\u043B\u044E\u0447;Price: x>", 0, "x", "\u041A\u043B\u044E\u0447",
         "Price", "", 0, kDataTag},
        {"a name beyond one byte cannot fit the platform encoding", u"<!$A1;\u00E9\u013C: x>", 0, "x", "A1", "\xE9?", "", 0, kDataTag},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The status starts at -1, so reading 0 shows that the parser sets it. It is 0 for a
        // faulty tag as well: what is wrong with a tag is told only by its own record.
        int16_t status = -1;
        const std::vector<TagRecord> tags = ParseTagText(ProductMode::kMerge, c.text, &status);
        EXPECT_EQ(status, 0);
        // Faulty markup still yields a record, so each row has exactly one. The assertion is fatal
        // because tags[0] is read next.
        ASSERT_EQ(tags.size(), 1u);
        const TagRecord& tag = tags[0];
        EXPECT_EQ(tag.error, c.error);
        EXPECT_EQ(tag.tagStart, 0);
        EXPECT_EQ(Content(c.text, tag), c.content);
        // These errors arise after the markup's bounds are known, so the record keeps what was
        // read: with a broken bmedia field the key "A1" and the name "Price" are still there. The
        // other errors are found in the header, before any field is taken.
        if (c.error == 0 || c.error == kTagBadField || c.error == kTagFieldsMissing || c.error == kTagBadEscape ||
            c.error == kTagBadBmedia) {
            EXPECT_EQ(Text(tag.link.key), c.key);
            if (c.error != kTagBadEscape) {
                EXPECT_EQ(Text(tag.link.linkName), c.name);
            }
            EXPECT_EQ(Text(tag.link.styleName), c.style);
            EXPECT_EQ(LinkTypeNumber(tag.link.linkType), c.type);
            EXPECT_EQ(tag.mode, c.mode);
            EXPECT_EQ(tag.link.reserved, 6);
        } else {
            EXPECT_EQ(tag.consumed, 3) << "a header error goes on just past the opening marker";
        }
        if (c.error == 0) {
            // Each row's text is one tag and nothing else, so a valid tag must take all of it,
            // closing marker included. Both sides count UTF-16 units, so the four Cyrillic letters
            // of a key count as four.
            EXPECT_EQ(tag.tagStart + tag.consumed, static_cast<int32_t>(c.text.size()));
        }
    }
}

TEST_F(TagTextTest, TheModeGivenSaysWhatTheThirdFieldIs)
{
    // The session stays in merge mode: only the mode handed to the parser decides.
    GetMergePrefsState().productMode = ProductMode::kMerge;
    struct Case {
        const char* why;
        ProductMode mode;
        int32_t error;
        const char* ruleName;
        const char* searchCriteria;
    };
    // The text is the same in each row, so only the mode decides where "Third" goes. The other of
    // the two strings has to stay empty, and a mode that is neither fills none and reports the
    // field as bad.
    const Case kCases[] = {
        {"merge mode: the rule name", ProductMode::kMerge, 0, "Third", ""},
        {"pricing mode: the search criteria", ProductMode::kPricing, 0, "", "Third"},
        {"neither mode takes no tag", ProductModeFromNumber(2), kTagBadField, "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        int16_t status = -1;
        const std::vector<TagRecord> tags = ParseTagText(c.mode, u"<!$A1;Price;Third: x>", &status);
        EXPECT_EQ(status, 0);
        ASSERT_EQ(tags.size(), 1u);
        EXPECT_EQ(tags[0].error, c.error);
        EXPECT_EQ(Text(tags[0].link.ruleName), c.ruleName);
        EXPECT_EQ(Text(tags[0].link.searchCriteria), c.searchCriteria);
    }
}

TEST_F(TagTextTest, TagsFollowOneAnother)
{
    struct Case {
        const char* why;
        std::u16string text;
        std::vector<int32_t> errors;
        std::vector<int32_t> starts;
    };
    // After a header error the search resumes 3 characters on: "<!$A x> " fails at 0, goes on at 3
    // and finds the next marker at 8. After a field error the whole tag is taken: "<!$;B: x>" is 9
    // long, so the next one starts at 9. In "<<!$" the first '<' opens a match, the second breaks
    // it and is not tried as a new beginning, so nothing is found.
    const Case kCases[] = {
        {"no marker", u"plain <text> [here]", {}, {}},
        {"a character that breaks a match is not tried again", u"<<!$A1;Price: x>", {}, {}},
        {"U+013C is no '<'", u"\u013C!$A1;Price: x>", {}, {}},
        {"two tags and text between", u"a <!$A;B: x> b [!$C;D: >y<!!> c", {0, 0}, {2, 15}},
        {"a '>' missing before the next tag", u"<!$A;B: x <!$C;D: y>", {kTagNoClose, 0}, {0, 10}},
        {"a header error goes on after the marker", u"<!$A x> <!$C;D: y>", {kTagBadSeparators, 0}, {0, 8}},
        {"a field error goes on after what it took", u"<!$;B: x><!$C;D: y>", {kTagFieldsMissing, 0}, {0, 9}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The status is optional; a null pointer is accepted for it.
        const std::vector<TagRecord> tags = ParseTagText(ProductMode::kMerge, c.text, nullptr);
        std::vector<int32_t> errors, starts;
        for (const TagRecord& tag : tags) {
            errors.push_back(tag.error);
            starts.push_back(tag.tagStart);
        }
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(starts, c.starts);
    }
}

TEST_F(TagTextTest, FieldHelpers)
{
    struct Case {
        std::u16string field;
        int32_t result;
        std::vector<uint8_t> data;
    };
    // The result is the number of bytes read, so "0a1B" gives 2 in either letter case. Blanks are
    // skipped in front only: "0A 1" is refused with -2, like an odd number of digits.
    const Case kCases[] = {
        {u"", 0, {}}, {u" \t", 0, {}}, {u"0a1B", 2, {0x0A, 0x1B}}, {u"  FF", 1, {0xFF}}, {u"0A1", -2, {}}, {u"0A 1", -2, {}},
    };
    for (const Case& c : kCases) {
        // The 9 put in beforehand must be gone in each row, so the data is emptied also when the
        // field is blank or refused.
        std::vector<uint8_t> data{9};
        EXPECT_EQ(ParseBmediaHex(c.field, data), c.result) << UTF16ToUTF8(c.field);
        EXPECT_EQ(data, c.data) << UTF16ToUTF8(c.field);
    }
    uint8_t field[kTagExtraCapacity] = {};
    // 62 characters are the most this field takes, and the result is the length stored. One more
    // gives -1.
    EXPECT_EQ(ParseTagStringField(std::u16string(62, u'a'), field, kTagExtraCapacity), 62);
    EXPECT_EQ(field[0], 62);
    EXPECT_EQ(ParseTagStringField(std::u16string(63, u'a'), field, kTagExtraCapacity), -1);
    EXPECT_EQ(field[0], 62) << "a field too long leaves the string as it was";
}

TEST_F(TagTextTest, ValidTagsBecomeDataTags)
{
    DocumentBuilder b;
    // The third tag reads without error, but its mode is 1, that of the extra strings. The pass
    // makes data tags only of the first two and leaves this one in the text.
    const UIDRef story = NewStory(b.Document(), u"Dear <!$A1;Name: Ann>, <!$A2;City;Rule;Retail: >old text<!!> and "
                                                u"<!$A3;Keep;;;;;;;;1;a;b;c: as is> end");
    // The range leaves out the final return. The byte count serves as a length here only because
    // the text is ASCII.
    EXPECT_EQ(ApplyDataTagsInText(ProductMode::kMerge, story, 0, static_cast<int32_t>(StoryText(story).size()) - 1), 0);
    EXPECT_EQ(StoryText(story), "Dear Ann, old text and <!$A3;Keep;;;;;;;;1;a;b;c: as is> end\r");
    const std::vector<Found> tags = Tags(story);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].text, "Ann");
    EXPECT_EQ(Text(tags[0].link.key), "A1");
    EXPECT_EQ(Text(tags[0].link.linkName), "Name");
    EXPECT_EQ(tags[1].text, "old text");
    EXPECT_EQ(Text(tags[1].link.key), "A2");
    EXPECT_EQ(Text(tags[1].link.ruleName), "Rule");
    EXPECT_EQ(Text(tags[1].link.styleName), "Retail");

    // A range inside the story: positions are the story's.
    const UIDRef inner = NewStory(b.Document(), u"<!$X;Y: skipped> then <!$K;N: z>");
    // The range covers 17 to 31. The first tag ends at 15 and stays text; the second lies 5
    // characters into the range, so the pass has to add the range's start to reach 22 in the
    // story.
    EXPECT_EQ(ApplyDataTagsInText(ProductMode::kMerge, inner, 17, 15), 0);
    EXPECT_EQ(StoryText(inner), "<!$X;Y: skipped> then z\r");
    ASSERT_EQ(Tags(inner).size(), 1u);
    EXPECT_EQ(Tags(inner)[0].text, "z");

    // Pricing mode puts the third field into the search criteria and owns its tags by its own word.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    const UIDRef pricing = NewStory(b.Document(), u"<!$P1;Price;ByRegion: 9.90>");
    EXPECT_EQ(ApplyDataTagsInText(ProductMode::kPricing, pricing, 0, 27), 0);
    const std::vector<Found> priced = Tags(pricing);
    ASSERT_EQ(priced.size(), 1u);
    EXPECT_EQ(Text(priced[0].link.searchCriteria), "ByRegion");
    EXPECT_EQ(Text(priced[0].link.ruleName), "");
    GetMergePrefsState().productMode = ProductMode::kMerge;

    // Nothing for an empty range; characters that only look like markup in their low byte stay text.
    const UIDRef lookalike = NewStory(b.Document(), u"\u013C!$A1;Price: x>");
    EXPECT_EQ(ApplyDataTagsInText(ProductMode::kMerge, lookalike, 0, 0), 0);
    // The range of 16 is the 15 characters of the text and the final return. It is written as a
    // number because U+013C takes two bytes in UTF-8, which would make StoryText's size too large.
    EXPECT_EQ(ApplyDataTagsInText(ProductMode::kMerge, lookalike, 0, 16), 0);
    EXPECT_EQ(StoryText(lookalike), "\xC4\xBC!$A1;Price: x>\r");
    EXPECT_TRUE(Tags(lookalike).empty());
}

TEST_F(TagTextTest, InvalidTagsAreAskedAboutLastFirst)
{
    struct Case {
        const char* why;
        Confirmation goOn;
        std::vector<int> answers;  // 1 continue (or the error's OK), 2 abort, in the order asked
        std::vector<const char*> asked;
        const char* result;
    };
    // The four tags are a valid one, one without a key, one without a ';' and a valid one. The
    // missing ';' is what the alerts call error 15.
    const std::u16string text = u"<!$A;B: one> <!$;B: two> <!$A: three> <!$C;D: four>";
    // Tags are handled from the end of the text, so replacing one does not move those still
    // waiting. "four" is already converted when the first question comes up and stays so after an
    // abort, while "one" is reached only if both questions are answered with continue.
    const Case kCases[] = {
        {"continue with every tag", Confirmation::kAsk, {1, 1}, {"error 15", "no key"},
         "one <!$;B: two> <!$A: three> four\r"},
        {"abort at the first question", Confirmation::kAsk, {2}, {"error 15"},
         "<!$A;B: one> <!$;B: two> <!$A: three> four\r"},
        {"abort at the second", Confirmation::kAsk, {1, 2}, {"error 15", "no key"},
         "<!$A;B: one> <!$;B: two> <!$A: three> four\r"},
        // The caller has said to go on: each invalid tag is said by its text, and nobody is asked.
        {"going on confirmed", Confirmation::kGiven, {1, 1},
         {"The tag <!$A: three> cannot be read (error 15); it is left as text.",
          "The tag <!$;B: two> has no key; it is left as text."},
         "one <!$;B: two> <!$A: three> four\r"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef story = NewStory(b.Document(), text);
        // The alerts pile up over the rows, so the ones of this row are those from this index on.
        const size_t alertsBefore = UI().Alerts().size();
        // The answers must be lined up before the pass runs, because the alerts come up inside it.
        // The two lists are read by the same index and need the same length.
        for (size_t i = 0; i < c.answers.size(); ++i) UI().ExpectAlert(c.asked[i], c.answers[i]);
        const int32_t length = static_cast<int32_t>(text.size());
        // An abort is no failure: the pass returns 0 in each row, and only the text tells how far
        // it went.
        EXPECT_EQ(c.goOn == Confirmation::kAsk
                      ? ApplyDataTagsInText(ProductMode::kMerge, story, 0, length)
                      : ApplyDataTagsInTextCounting(ProductMode::kMerge, story, 0, length, nullptr, c.goOn),
                  0);
        // Each expected alert must have come up, so a pass that skipped an invalid tag in silence
        // would fail here.
        UI().ExpectAllAnswered();
        for (size_t i = alertsBefore; i < UI().Alerts().size(); ++i)
            EXPECT_EQ(UI().Alerts()[i].text.find("Go on with the next tag?") != std::string::npos,
                      c.goOn == Confirmation::kAsk)
                << UI().Alerts()[i].text;
        EXPECT_EQ(StoryText(story), c.result);
    }
}

TEST_F(TagTextTest, WrittenTagTextReadsBackAsTheSameLink)
{
    struct Case {
        const char* why;
        ProductMode mode;
        const char* key;
        const char* name;
        const char* third;
        const char* style;
    };
    const Case kCases[] = {
        {"merge mode", ProductMode::kMerge, "A1", "Price", "Rule 1", "Retail"},
        {"pricing mode", ProductMode::kPricing, "P-9", "Cost", "ByRegion", ""},
        {"a key beyond Latin", ProductMode::kMerge, "\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87", "Name", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergePrefsState().productMode = c.mode;
        DocumentBuilder b;
        const UIDRef story = NewStory(b.Document(), u"Dear Sir, thanks");
        VariableLinkInfo link;
        // The length is cut to one byte and not checked against the field, so the texts in the
        // table must be short enough for it. strlen counts bytes: the four Cyrillic letters of the
        // last key store a length of 8.
        auto set = [](uint8_t* field, const char* text) {
            field[0] = static_cast<uint8_t>(std::strlen(text));
            std::memcpy(field + 1, text, field[0]);
        };
        set(link.key, c.key);
        set(link.linkName, c.name);
        set(c.mode == ProductMode::kPricing ? link.searchCriteria : link.ruleName, c.third);
        set(link.styleName, c.style);
        int32_t opening = 0, closing = 0;
        // Characters 5 to 7 are "Sir". The two lengths returned tell how much markup was put
        // before and behind it, so the word itself now starts at 5 + opening.
        ASSERT_EQ(WriteLinkAsTagText(c.mode, story, 5, 3, link, &opening, &closing), 0);
        const std::string third = c.third;
        // The blanks written after each ';' are lost again on reading, since blanks in front of a
        // field are skipped. Nothing stands between the last ':' and the '>' but a blank, which
        // makes this the block form with "Sir" as its content.
        const std::string written = "Dear <!$" + std::string(c.key) + "; " + c.name + "; " + third + "; " + c.style + "; : >Sir<!!>, thanks\r";
        EXPECT_EQ(StoryText(story), written);
        EXPECT_EQ(closing, 4);
        // The markup is set small and in the tag swatch, which the document did not have.
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        // These are the first and last characters of both markers. In the first row the opening
        // marker is 33 long, so they lie at 5, 37, 41 and 44, with "Sir" at 38 to 40.
        for (const int32_t at : {5, 5 + opening - 1, 5 + opening + 3, 5 + opening + 3 + closing - 1}) {
            EXPECT_EQ(TextAttributes::Value(model->GetCharacterAttributes(at), kTextAttrPointSize), PMString("1")) << at;
            EXPECT_EQ(TextAttributes::Value(model->GetCharacterAttributes(at), kTextAttrColor), PMString("C=0 M=100 Y=0 K=0")) << at;
        }
        // The word between the markers must not take on the colour of the markup, or it would keep
        // it once the markers are gone.
        EXPECT_FALSE(TextAttributes::Value(model->GetCharacterAttributes(5 + opening), kTextAttrColor));
        InterfacePtr<ISwatchList> swatches(LayoutUtils::GetDocumentRef(story.GetDataBase()), IID_ISWATCHLIST);
        EXPECT_NE(swatches->FindByName(PMString("C=0 M=100 Y=0 K=0")), kInvalidUID);

        // The length is taken from the model and not from StoryText, since the Cyrillic key has
        // more bytes than characters and a range in bytes would run past the story.
        EXPECT_EQ(ApplyDataTagsInText(c.mode, story, 0, model->TotalLength() - 1), 0);
        EXPECT_EQ(StoryText(story), "Dear Sir, thanks\r");
        const std::vector<Found> tags = Tags(story);
        ASSERT_EQ(tags.size(), 1u);
        EXPECT_EQ(tags[0].text, "Sir");
        EXPECT_EQ(Text(tags[0].link.key), c.key);
        EXPECT_EQ(Text(tags[0].link.linkName), c.name);
        EXPECT_EQ(Text(c.mode == ProductMode::kPricing ? tags[0].link.searchCriteria : tags[0].link.ruleName), c.third);
        EXPECT_EQ(Text(tags[0].link.styleName), c.style);
    }
    GetMergePrefsState().productMode = ProductMode::kMerge;
}

TEST_F(TagTextTest, AConvertingXPressTagsImportTurnsItsTagTextIntoDataTags)
{
    // XPress Tags writes "<!" passages in square brackets, which tag text reads as well.
    const std::string path = PathOf("letter.xtg");
    WriteText(path, "<v1.70><e1>\r\nDear <!$A1;Name: Ann>, see you at <!$A2;Time: >seven<!!>.");
    struct Case {
        const char* why;
        bool passInstalled;
        bool convert;
        const char* text;
        size_t tags;
    };
    // The same file is read with convert on in both rows, so only the installed pass makes the
    // difference. Without it the import still succeeds and the markup stays as readable text.
    const Case kCases[] = {
        {"converting, with the pass", true, true, "Dear Ann, see you at seven.\r", 2},
        {"converting, no pass installed", false, true, "Dear [!$A1;Name: Ann], see you at [!$A2;Time: ]seven[!!].\r", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The pass as the plug-in's start-up installs it: the tags become the session's mode's.
        const TagTextPass pass = [](const UIDRef& story, int32_t start, int32_t length) {
            // The mode is read when the import calls the pass, not when the pass is installed, so
            // a later change of the session's mode takes effect.
            return ApplyDataTagsInText(GetMergePrefsState().productMode, story, start, length);
        };
        // The pass lives in state shared by the whole session, so each row sets it anew, to
        // nullptr where none is wanted.
        GetXPressTagsFileImportState().tagTextPass = c.passInstalled ? pass : nullptr;
        DocumentBuilder b;
        const UIDRef story = NewStory(b.Document(), u"old");
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        EXPECT_EQ(ImportXPressTagsFile(model, path.c_str(), c.convert, 0, 0), 0);
        EXPECT_EQ(StoryText(story), c.text);
        const std::vector<Found> tags = Tags(story);
        // Fatal on purpose: the entries read below exist only if the number is right.
        ASSERT_EQ(tags.size(), c.tags);
        if (c.tags == 2) {
            EXPECT_EQ(tags[0].text, "Ann");
            EXPECT_EQ(Text(tags[0].link.linkName), "Name");
            EXPECT_EQ(tags[1].text, "seven");
            EXPECT_EQ(Text(tags[1].link.key), "A2");
        }
    }
    // Taken out again so that imports in later tests do not convert tags through a pass they did
    // not install.
    GetXPressTagsFileImportState().tagTextPass = nullptr;
}

}  // namespace

}  // namespace TagTextTestFile
