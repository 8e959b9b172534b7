// Writing text over a range of a story: plain, as Tagged Text with its prologue, as XPress Tags with the range's
// local formatting kept, and through whichever import filter reads the bytes; in every encoding handed over.
#include "main/document/TaggedTextReplace.h"

#include <gtest/gtest.h>

#include "host/om/InterfacePtr.h"
#include "host/doc/ICommandProcessor.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextImportSettings.h"
#include "host/text/TextUtils.h"
#include "main/document/XPressTagsConverter.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"

namespace TaggedTextReplaceTestFile {

namespace {

// Exercises the replacement of a story's range by plain or marked-up text, and checks the
// resulting text, its formatting and the reported result. The fixture's Story helper makes a new
// document with one story, and the other helpers work on that document, so it has to be called
// first. Plain text goes through ReplaceTextRange, where the document's typographer's quotes may
// be suspended for the call. Marked-up text goes through ReplaceTextRangeWithTaggedText: it may
// get a prologue built from the formatting at the range start, is offered to a preview, and is
// imported into a story of its own that is removed afterwards.
constexpr ClassID kFurtherClass{6972};

class TaggedTextReplaceTest : public MainDocumentTest {
protected:
    // A story of the text in a new document.
    UIDRef Story(const char* text)
    {
        // A further call drops the earlier builder, so a loop over cases starts each round with a
        // document that holds a single story. The checks that StoryCount is 1 depend on this.
        fBuilder = std::make_unique<DocumentBuilder>();
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(fBuilder->Document(), PMString(text), &story), kSuccess);
        return story;
    }
    // The final return is part of the result, which is why the expected texts end in \r. The story
    // must have a text model, because the pointer is used directly.
    static std::string Text(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model->GetAllText().GetUTF8String();
    }
    // Reads the effective attributes at one position and gives "-" when the attribute has no value
    // there. A check for "-" therefore shows that formatting did not reach that position.
    static std::string Value(const UIDRef& story, int32_t position, ClassID id)
    {
        const auto value = TextAttributes::Value(TextUtils::EffectiveAttributes(story, position), id);
        return value ? value->GetUTF8String() : "-";
    }
    // The style is created in the document of the latest Story call, so a test has to make its
    // story before its styles.
    UIDRef NewStyle(ITextStyle::Kind kind, const char* name, const AttributeList& attributes = {})
    {
        UIDRef style;
        EXPECT_EQ(TextCmdUtils::NewStyle(fBuilder->Document(), kind, PMString(name), kInvalidUID, attributes, &style), kSuccess);
        return style;
    }
    // Counts the stories of the whole document, which reveals an imported story that was left
    // behind.
    size_t StoryCount() const { return TextUtils::GetStories(fBuilder->DB()).size(); }

    std::unique_ptr<DocumentBuilder> fBuilder;
};

TEST_F(TaggedTextReplaceTest, PlainReplacementNeverTakesTheFinalReturn)
{
    const UIDRef story = Story("Hello World");
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // "Hello World" has 11 characters, so start 6 and length 6 take in the return at position 11,
    // and the length is cut to 5. The second replacement ends before the return, so its length of
    // 5 stands and the text becomes three characters shorter.
    uint32_t start = 6;
    // The range reaches the story's end (its final return included): it is one character shorter.
    EXPECT_EQ(ReplaceTextRange(model, start, 6, PMString("Earth"), 1), kSuccess);
    EXPECT_EQ(Text(story), "Hello Earth\r");
    start = 0;
    EXPECT_EQ(ReplaceTextRange(model, start, 5, PMString("Hi"), 0), kSuccess);
    EXPECT_EQ(Text(story), "Hi Earth\r");
}

TEST_F(TaggedTextReplaceTest, TheDocumentsTypographersQuotesAreSuspendedWhenTheCallerAsks)
{
    // Expected texts by hand: U+201C/U+201D double, U+2019 closing single quote.
    struct Case {
        const char* why;
        bool quotesOn;
        int16_t suspend;
        const char* story;
        uint32_t start;
        int32_t length;
        const char* text;
        const char* want;
    };
    // In the first four characters and the last one of each "Say x" only the x at position 4 is
    // replaced. Which way a quote curls depends on the text already in the story: in "don_t" the
    // character before the range is an n, so the single quote closes although it is the first
    // character of the new text.
    const Case kCases[] = {
        {"quotes on: replacing text is typed with curly quotes", true, 0, "Say x", 4, 1, "\"Hi\" it's",
         "Say \xE2\x80\x9CHi\xE2\x80\x9D it\xE2\x80\x99s\r"},
        {"a quote right after a letter of the story closes", true, 0, "don_t", 3, 1, "'", "don\xE2\x80\x99t\r"},
        {"suspended: the text arrives as it stands", true, 1, "Say x", 4, 1, "\"Hi\" it's", "Say \"Hi\" it's\r"},
        {"quotes off: nothing to suspend", false, 1, "Say x", 4, 1, "\"Hi\"", "Say \"Hi\"\r"},
        {"quotes off, not suspended", false, 0, "Say x", 4, 1, "\"Hi\"", "Say \"Hi\"\r"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const UIDRef story = Story(c.story);
        // A new document starts with the setting off, so the cases without quotes need no call.
        // The last check in the loop relies on that, and it also shows that a suspension ends with
        // the call.
        if (c.quotesOn) {
            ASSERT_EQ(SetDocumentTextSetting(fBuilder->Document(), 1), kSuccess);
        }
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        uint32_t start = c.start;
        EXPECT_EQ(ReplaceTextRange(model, start, c.length, PMString(c.text), c.suspend), kSuccess);
        EXPECT_EQ(Text(story), c.want);
        EXPECT_EQ(TextImportSettings::DocumentUsesTypographersQuotes(fBuilder->DB()), c.quotesOn)
            << "the document's setting is as it was";
    }
}

TEST_F(TaggedTextReplaceTest, TheTextSettingIsSetUndoablyAndComesBackAfterAFailedReplacement)
{
    const UIDRef story = Story("Say x");
    IDataBase* db = fBuilder->DB();
    // The number of steps is taken before the change, because switching the setting must add
    // exactly one step that can be undone and redone by itself.
    const size_t steps = Processor()->GetUndoNames().size();
    ASSERT_EQ(SetDocumentTextSetting(fBuilder->Document(), 2), kSuccess) << "any value but 0 is on";
    EXPECT_TRUE(TextImportSettings::DocumentUsesTypographersQuotes(db));
    EXPECT_EQ(Processor()->GetUndoNames().size(), steps + 1);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_FALSE(TextImportSettings::DocumentUsesTypographersQuotes(db));
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_TRUE(TextImportSettings::DocumentUsesTypographersQuotes(db));
    // The value 0 would turn the quotes off, so the check that follows shows that the refused call
    // changed nothing.
    EXPECT_NE(SetDocumentTextSetting(story, 0), kSuccess) << "a story is no document";
    EXPECT_TRUE(TextImportSettings::DocumentUsesTypographersQuotes(db));

    // A replacement that fails still turns the setting on again.
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // Position 40 lies far beyond the six characters of the story, final return included. The call
    // asks for suspension, so the setting has to be restored on the failing path too; otherwise
    // one bad range would leave the document without curly quotes.
    uint32_t start = 40;
    EXPECT_NE(ReplaceTextRange(model, start, 2, PMString("\"x\""), 1), kSuccess);
    EXPECT_EQ(Text(story), "Say x\r");
    EXPECT_TRUE(TextImportSettings::DocumentUsesTypographersQuotes(db));
}

TEST_F(TaggedTextReplaceTest, ThePrologueCarriesTheFormattingAtTheRangeStart)
{
    const UIDRef story = Story("Body text");
    const UIDRef body = NewStyle(ITextStyle::Kind::kParagraph, "Body");
    const UIDRef em = NewStyle(ITextStyle::Kind::kCharacter, "Em");
    ASSERT_EQ(TextCmdUtils::ApplyParagraphStyle(story, 0, 0, body.GetUID()), kSuccess);
    // The character style covers positions 5 to 8, the word "text". Start 0 therefore meets no
    // character style and start 6 meets Em, while paragraph style and local attributes are the
    // same at both.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterStyle(story, 5, 4, em.GetUID()), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, 9, {{kTextAttrFontFamily, PMString("Arial")},
                                                                   {kTextAttrFontStyle, PMString("Bold")},
                                                                   {kTextAttrColor, PMString("C=0 M=100 Y=0 K=0")},
                                                                   {kTextAttrPointSize, PMString("10.5")}}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, 0, {{kTextAttrAlignment, PMString("1")}}), kSuccess);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // The first 11 characters are the tag <ASCII-WIN> alone, so substr(0, 11) lets a case put a
    // different line end after it.
    const std::string header = "<ASCII-WIN>\r\n<vsn:5><fset:InDesign-Roman><ctable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\r\n";

    struct Case {
        const char* why;
        const char* text;
        uint32_t start;
        std::string want;
        int32_t added;
    };
    // Expected texts written out by hand from the prologue's parts, in their order.
    const Case cases[] = {
        {"headerless text gets the styles and attributes at the start", "<cs:9>x", 0,
         header + "<pstyle:Body><cstyle:><cf:Arial><ct:Bold><cc:C\\=0 M\\=100 Y\\=0 K\\=0><cs:10.5><pta:Center><cs:9>x\r\n", 1},
        {"a character style at the start is named", "x", 6,
         header + "<pstyle:Body><cstyle:Em><cf:Arial><ct:Bold><cc:C\\=0 M\\=100 Y\\=0 K\\=0><cs:10.5><pta:Center>x\r\n", 1},
        {"text that names its paragraph style gets none from the range", "<pstyle:Head>x\ny", 0,
         header.substr(0, 11) + "\n<vsn:5><fset:InDesign-Roman><ctable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\n"
             "<cstyle:><cf:Arial><ct:Bold><cc:C\\=0 M\\=100 Y\\=0 K\\=0><cs:10.5><pta:Center><pstyle:Head>x\ny\n", 1},
        {"the long paragraph style tag counts too", "<ParaStyle:Head>x\r", 0,
         "<ASCII-WIN>\r<vsn:5><fset:InDesign-Roman><ctable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\r"
         "<cstyle:><cf:Arial><ct:Bold><cc:C\\=0 M\\=100 Y\\=0 K\\=0><cs:10.5><pta:Center><ParaStyle:Head>x\r\r", 1},
        {"an ASCII-MAC header gets a line end after it and at the end", "<ASCII-MAC>abc", 0, "<ASCII-MAC>\r\nabc\r\n", 1},
        {"an ASCII-WIN header with its line end in place gets one at the end", "<ASCII-WIN>\nabc", 0, "<ASCII-WIN>\nabc\n", 1},
        {"a Unicode header is left alone", "<UNICODE-WIN>\r\nabc", 0, "<UNICODE-WIN>\r\nabc", 0},
        {"an ANSI header is left alone", "<ANSI-WIN>abc", 0, "<ANSI-WIN>abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PMString text(c.text);
        uint32_t start = c.start;
        // Starting from -1 shows that the call writes the flag in both outcomes, 1 for changed
        // text and 0 for text left alone.
        int32_t added = -1;
        AddTaggedTextPrologue(text, model, start, 1, &added);
        EXPECT_EQ(text.GetUTF8String(), c.want);
        EXPECT_EQ(added, c.added);
        // The text is markup, not a key to be looked up in the string tables, so it must not be
        // marked as translatable.
        EXPECT_FALSE(text.IsTranslatable());
    }
}

TEST_F(TaggedTextReplaceTest, ThePrologueOfPlainTextWritesNoSizeAndTheRootStyles)
{
    const UIDRef story = Story("plain");
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    PMString text("x");
    uint32_t start = 0;
    // A caller that does not need the flag may pass null for it.
    AddTaggedTextPrologue(text, model, start, 1, nullptr);
    // Nothing stands between <cstyle:> and <pta:Left>: without such formatting at the start, font,
    // font style and colour are left out as well as the size. The alignment is written even so.
    EXPECT_NE(text.GetUTF8String().find("\r\n<pstyle:NormalParagraphStyle><cstyle:><pta:Left>x\r\n"), std::string::npos)
        << text.GetUTF8String();
    EXPECT_EQ(text.GetUTF8String().find("<cs:"), std::string::npos);
}

TEST_F(TaggedTextReplaceTest, TaggedTextReplacesARangeWithoutAnExtraParagraph)
{
    struct Case {
        const char* why;
        PMString text;
        int32_t encoding;
        const char* want;
        uint32_t inserted;
    };
    // After the size tag come six characters, c, a, f, é, a space and the snowman, which take nine
    // bytes in UTF-8. The inserted length of 6 thus counts characters of the story and not bytes
    // handed over.
    PMString snowman("<cs:9>caf\xC3\xA9 \xE2\x98\x83");
    // In the two-paragraph case \r\n becomes a single return in the story, so the inserted length
    // is 3 + 1 + 3 = 7.
    const Case cases[] = {
        {"single-byte", PMString("<cs:9>Earth"), kMarkupEncodingPlatform, "Hello Earth!\r", 5},
        {"UTF-8 keeps characters beyond ASCII", snowman, kMarkupEncodingUTF8, "Hello caf\xC3\xA9 \xE2\x98\x83!\r", 6},
        {"UTF-16 code units, two bytes each", snowman, 3, "Hello caf\xC3\xA9 \xE2\x98\x83!\r", 6},
        {"two paragraphs", PMString("<cs:9>one\r\ntwo"), kMarkupEncodingPlatform, "Hello one\rtwo!\r", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const UIDRef story = Story("Hello World!");
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        uint32_t start = 6;
        TaggedTextReplaceResult result;
        ASSERT_EQ(ReplaceTextRangeWithTaggedText({model, 5, c.text, MarkupKind::kTaggedText, c.encoding},
                                                 start, result), kSuccess);
        // The prologue ends the text with a line end, yet the exclamation mark has to stay in the
        // same paragraph as the new text.
        EXPECT_EQ(Text(story), c.want);
        EXPECT_EQ(result.insertedLength, c.inserted);
        EXPECT_EQ(result.imported, 1);
        EXPECT_EQ(result.reportedKind, MarkupKind::kTaggedText);
        EXPECT_EQ(Value(story, 6, kTextAttrPointSize), "9");
        // The imported size must stop at both edges of the range. Position 5 is the space before
        // it, and for "Earth" 6 + 5 = 11 is the exclamation mark after it.
        EXPECT_EQ(Value(story, 5, kTextAttrPointSize), "-");
        EXPECT_EQ(Value(story, 6 + static_cast<int32_t>(c.inserted), kTextAttrPointSize), "-");
        EXPECT_EQ(StoryCount(), 1u) << "the imported story is taken out again";
    }
}

TEST_F(TaggedTextReplaceTest, XPressTagsKeepTheRangesLocalFormatting)
{
    const UIDRef story = Story("Hello World");
    // The three attributes take different ways: tracking is kept as the range's own, the size
    // reaches the new text unless the markup sets another, and the further class is lost.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 6, 5, {{kTextAttrTracking, PMString("20")},
                                                                   {kTextAttrPointSize, PMString("30")},
                                                                   {kFurtherClass, PMString("x")}}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 6, 0, {{kTextAttrSpaceBefore, PMString("4")},
                                                                   {kTextAttrAlignment, PMString("2")}}), kSuccess);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    uint32_t start = 6;
    TaggedTextReplaceResult result;
    ASSERT_EQ(ReplaceTextRangeWithTaggedText(
                  {model, 5, PMString("<B>big<B> <z8>small"), MarkupKind::kXPressTags, kMarkupEncodingUTF8}, start, result),
              kSuccess);
    // The second <B> switches bold off again, so "big" at 6 to 8 is bold and "small" at 10 to 14
    // is not. The text is 3 + 1 + 5 = 9 characters long.
    EXPECT_EQ(Text(story), "Hello big small\r");
    EXPECT_EQ(result.insertedLength, 9u);
    EXPECT_EQ(result.imported, 1);
    EXPECT_EQ(result.reportedKind, MarkupKind::kXPressTags);
    // Bold and the size come from the markup; tracking and the space before are the range's own, kept; the size
    // of the range, its alignment and the further class are what the prologue carries, not kept.
    EXPECT_EQ(Value(story, 6, kTextAttrFontStyle), "Bold");
    EXPECT_EQ(Value(story, 10, kTextAttrFontStyle), "-");
    // "big" has no size tag and shows the range's 30, while <z8> overrides it for "small".
    EXPECT_EQ(Value(story, 6, kTextAttrPointSize), "30");
    EXPECT_EQ(Value(story, 10, kTextAttrPointSize), "8");
    EXPECT_EQ(Value(story, 6, kTextAttrTracking), "20");
    // Position 14 is the last letter of the new text, so the kept tracking reaches its end and not
    // only its first character.
    EXPECT_EQ(Value(story, 14, kTextAttrTracking), "20");
    EXPECT_EQ(Value(story, 6, kFurtherClass), "-");
    EXPECT_EQ(Value(story, 6, kTextAttrSpaceBefore), "4");
    EXPECT_EQ(Value(story, 6, kTextAttrAlignment), "2");
}

TEST_F(TaggedTextReplaceTest, XPressTagsThatOutgrowTheBufferLeaveTheStoryAlone)
{
    const UIDRef story = Story("Hello World");
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // The string grows by two characters until nine times its size exceeds the buffer size. It is
    // then only a little over a ninth of the buffer, so it is the converted form that does not
    // fit, not the markup handed in.
    std::string many;
    while (many.size() * 9 <= static_cast<size_t>(kXPressTagsReplaceBufferSize)) many += "@:";
    uint32_t start = 6;
    TaggedTextReplaceResult result;
    EXPECT_EQ(ReplaceTextRangeWithTaggedText({model, 5, PMString(many), MarkupKind::kXPressTags, kMarkupEncodingPlatform},
                                             start, result), kFailure);
    // The failure has to come before the range is touched, so nothing is imported and "World" is
    // still there.
    EXPECT_EQ(result.imported, 0);
    EXPECT_EQ(Text(story), "Hello World\r");
}

TEST_F(TaggedTextReplaceTest, AnyFilterReportsTheKindThatImported)
{
    struct Case {
        const char* why;
        std::string text;
        ErrorCode result;
        MarkupKind reported;
        const char* want;
    };
    // A success reports the kind that did the import, while a failure leaves kAnyFilter in place.
    // The length 3 given with "a\0b" is needed, because a string built from the bare literal would
    // end at the zero byte.
    const Case cases[] = {
        {"RTF", "{\\rtf1 \\b rich\\b0}", kSuccess, MarkupKind::kRTF, "Hello rich!\r"},
        {"Tagged Text", "<ASCII-WIN>\r\n<cs:7>tagged", kSuccess, MarkupKind::kTaggedText, "Hello tagged!\r"},
        {"plain text through the text filter", "plain", kSuccess, MarkupKind::kOtherFilter, "Hello plain!\r"},
        {"bytes that no filter reads", std::string("a\0b", 3), kFailure, MarkupKind::kAnyFilter, "Hello World!\r"},
        {"no bytes at all", "", kFailure, MarkupKind::kAnyFilter, "Hello World!\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const UIDRef story = Story("Hello World!");
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        uint32_t start = 6;
        TaggedTextReplaceResult result;
        PMString text;
        // The bytes are set as a platform string, so that they match the platform encoding named
        // in the request.
        text.SetPlatformString(c.text);
        EXPECT_EQ(ReplaceTextRangeWithTaggedText({model, 5, text, MarkupKind::kAnyFilter, kMarkupEncodingPlatform},
                                                 start, result), c.result);
        EXPECT_EQ(result.reportedKind, c.reported);
        EXPECT_EQ(Text(story), c.want);
        // A failed import must leave no trace: the range keeps its text, nothing counts as
        // imported, and the document still has its one story.
        EXPECT_EQ(result.imported, c.result == kSuccess ? 1 : 0);
        EXPECT_EQ(StoryCount(), 1u);
    }
}

TEST_F(TaggedTextReplaceTest, TextTheTaggedTextFilterRefusesArrivesAsPlainText)
{
    // A kind other than those named is Tagged Text without the prologue: text without a header is refused by the
    // Tagged Text filter, said once, and placed by the text filter.
    const UIDRef story = Story("Hello World!");
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // The alert has to be announced before the call that raises it. The count of 1 means that the
    // fallback to the text filter stays silent.
    UI().ExpectAlert("cannot read this text", 1);
    uint32_t start = 6;
    TaggedTextReplaceResult result;
    const MarkupKind unknownKind = MarkupKindFromNumber(7);
    EXPECT_EQ(ReplaceTextRangeWithTaggedText({model, 5, PMString("<cs:9>raw"), unknownKind, kMarkupEncodingPlatform},
                                             start, result), kSuccess);
    EXPECT_EQ(Text(story), "Hello <cs:9>raw!\r");
    // The tag is placed as ordinary characters, so "<cs:9>" and "raw" add up to 6 + 3 = 9.
    EXPECT_EQ(result.insertedLength, 9u);
    EXPECT_EQ(result.imported, 1);
}

TEST_F(TaggedTextReplaceTest, ThePreviewShowsTheTextBeforeItIsImported)
{
    const UIDRef story = Story("Hello World!");
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    std::string shown;
    // The preview gets the text by reference after the prologue was added and before the import,
    // so what it leaves in the string is what reaches the story.
    GetTaggedTextReplaceState().preview = [&](PMString& text) {
        shown = text.GetUTF8String();
        // "Earth\r\n" is seven characters long; cutting it off keeps the prologue intact in front
        // of the new word.
        text = PMString(shown.substr(0, shown.size() - 7) + "Moon\r\n");  // the person edits the text
    };
    uint32_t start = 6;
    TaggedTextReplaceResult result;
    ASSERT_EQ(ReplaceTextRangeWithTaggedText({model, 5, PMString("Earth"), MarkupKind::kTaggedText, kMarkupEncodingPlatform},
                                             start, result), kSuccess);
    // The header tag of 11 characters and its \r\n make 13. Finding them in the shown text proves
    // that the prologue was already in place.
    EXPECT_EQ(shown.substr(0, 13), "<ASCII-WIN>\r\n");
    EXPECT_EQ(shown.substr(shown.size() - 7), "Earth\r\n");
    EXPECT_EQ(Text(story), "Hello Moon!\r");
}

TEST_F(TaggedTextReplaceTest, TaggedBytesReplaceAllButTheFirstCharacterFirst)
{
    const UIDRef story = Story("Hello World");
    const UIDRef head = NewStyle(ITextStyle::Kind::kParagraph, "Head");
    ASSERT_EQ(TextCmdUtils::ApplyParagraphStyle(story, 0, 0, head.GetUID()), kSuccess);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    const std::string bytes = "<cs:9>New";
    uint32_t inserted = 0;
    // Start 0 and length 0: the whole story; the paragraph style at its start survives for the prologue.
    ASSERT_EQ(ReplaceTextRangeWithTaggedBytes(model, reinterpret_cast<const uint8_t*>(bytes.data()),
                                              static_cast<int32_t>(bytes.size()), 0, 0, inserted, false,
                                              kMarkupEncodingPlatform), kSuccess);
    EXPECT_EQ(Text(story), "New\r");
    EXPECT_EQ(inserted, 3u);
    // This check also sets up the next call, which needs a story that still has the Head style for
    // its reset to show.
    EXPECT_EQ(TextUtils::StyleOf(model->GetParagraphAttributes(0), kParaStyleAttr), head.GetUID());
    // With the styles reset the root paragraph style applies first.
    ASSERT_EQ(ReplaceTextRangeWithTaggedBytes(model, reinterpret_cast<const uint8_t*>(bytes.data()),
                                              static_cast<int32_t>(bytes.size()), 0, 0, inserted, true,
                                              kMarkupEncodingPlatform), kSuccess);
    // The text is the same as before, so the paragraph style is the only visible difference that
    // the reset flag makes.
    EXPECT_EQ(Text(story), "New\r");
    EXPECT_NE(TextUtils::StyleOf(model->GetParagraphAttributes(0), kParaStyleAttr), head.GetUID());
    // A null model gives kFailure, with otherwise usable bytes and length.
    EXPECT_EQ(ReplaceTextRangeWithTaggedBytes(nullptr, reinterpret_cast<const uint8_t*>(bytes.data()), 3, 0, 0, inserted,
                                              false, kMarkupEncodingPlatform), kFailure);
}

}  // namespace

}  // namespace TaggedTextReplaceTestFile
