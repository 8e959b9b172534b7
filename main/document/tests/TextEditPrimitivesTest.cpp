// The text editing primitives: the boundary rules (the final paragraph return is never touched), the delete
// that is done again with a space when the host leaves the character, line bounds inside a text thread, styles
// by name, and the reads of formatting at a position.
#include <gtest/gtest.h>

#include "main/document/tests/MainDocumentFixture.h"

#include "host/doc/Command.h"
#include "host/doc/ICommandInterceptor.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "host/text/tests/TextRunsText.h"
#include "main/document/TextEditPrimitives.h"
#include "main/foundation/EngineGlobals.h"

namespace TextEditPrimitivesTestFile {

namespace {

// Stands for a host that leaves some text edits undone: one-character deletes are "handled" without deleting
// anything, and inserts, when asked, are refused.
class StubbornText : public ICommandInterceptor {
public:
    // Off at first, so the space of a repeated delete goes in; the delete test turns it on
    // halfway, to make that same step fail.
    bool refuseInserts = false;
    // Counts insert commands, refused ones included, since the count goes up before the refusal is
    // decided.
    int32_t insertsSeen = 0;

    // The object intercepts from its declaration to the end of its scope, so where a test declares
    // it decides which edits meet the stubborn host. The processor is handed a bare pointer to it,
    // which the destructor must take back before the object is gone.
    StubbornText() { Install(); }
    ~StubbornText() override { Deinstall(); }
    IPMUnknown* QueryInterface(InterfaceID id) const override
    {
        // The method is const but has to hand out a pointer that is not, hence the cast. Any other
        // interface id gets null.
        return id == IID_ICOMMANDINTERCEPTOR ? const_cast<StubbornText*>(this) : nullptr;
    }
    // Reference counts are ignored because the object lives on the test's stack: a release must
    // not delete it.
    void AddRef() const override {}
    void Release() const override {}
    int32_t InterceptProcessCommand(ICommand* command) override
    {
        InterfacePtr<ITextEditCmdData> data(command, IID_ITEXTEDITCMDDATA);
        // Commands that carry no text edit data are none of its business and run as usual.
        if (!data) return kLetCommandRun;
        // Answering "handled" reports success while the text stays as it was, which is the
        // situation the repeated delete has to notice. A delete of two characters gets past this
        // line, and that is what lets a space and the character go together.
        if (data->operation == ITextEditCmdData::Operation::kDelete && data->length == 1) return kCommandHandled;
        if (data->operation == ITextEditCmdData::Operation::kInsert) {
            ++insertsSeen;
            if (refuseInserts) return kCommandRefused;
        }
        return kLetCommandRun;
    }
    int32_t InterceptScheduleCommand(ICommand*) override { return kLetCommandRun; }
    int32_t InterceptRunScheduledCommand(ICommand*) override { return kLetCommandRun; }
    int32_t InterceptRedoCommand(ICommand*) override { return kLetCommandRun; }
    void Install() override
    {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        processor->InstallInterceptor(this);
    }
    void Deinstall() override
    {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        processor->DeinstallInterceptor(this);
    }
};

class TextEditPrimitivesTest : public MainDocumentTest {
protected:
    // Hands back the text model of a new story in the builder's document. A failure is recorded
    // with EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a
    // value.
    InterfacePtr<ITextModel> NewStory(const DocumentBuilder& b, const char16_t* text)
    {
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(std::u16string(text)), &story), kSuccess);
        return InterfacePtr<ITextModel>(story, IID_ITEXTMODEL);
    }
    // The result includes the story's final paragraph return, so expected texts end in \r even
    // where the story was made without one.
    static std::u16string Text(ITextModel* model) { return model->GetAllText().GetUTF16(); }
};

TEST_F(TextEditPrimitivesTest, TheClippedApplyLeavesTheFinalReturnAlone)
{
    DocumentBuilder b;
    InterfacePtr<ITextModel> model = NewStory(b, u"abc");
    const AttributeList bold{{kTextAttrFontStyle, PMString("Bold")}};
    int32_t start = 0;
    // "abc" is stored as four characters with the return at index 3. The range 0 to 4 takes in
    // that return and is cut to three characters, which leaves two runs: three bold characters,
    // then the bare return.
    EXPECT_EQ(ApplyTextAttributesToRangeClipped(model.get(), start, 4, bold), kSuccess);
    ASSERT_EQ(model->GetCharacterRuns().size(), 2u);
    EXPECT_EQ(model->GetCharacterRuns()[0].length, 3);
    EXPECT_TRUE(model->GetCharacterAttributes(3).empty());
    // The unclipped primitive reports the command's refusal of a range past the story; the clipped one answers 0.
    EXPECT_NE(ApplyTextAttributesToRange(model.get(), 2, 5, bold), kSuccess);
    start = 2;
    // From 2, a length of 5 would reach index 7 in a story of 4. The clipped call shortens the
    // range where the unclipped one fails.
    EXPECT_EQ(ApplyTextAttributesToRangeClipped(model.get(), start, 5, bold), kSuccess);
    EXPECT_EQ(ClearTextAttributeOnRange(model.get(), start, 1, kTextAttrFontStyle), kSuccess);
    // Bold was the sole attribute on this character, so clearing the font style leaves its list
    // empty, not holding an empty value.
    EXPECT_TRUE(model->GetCharacterAttributes(2).empty());
    // A null model is answered with 1 and not dereferenced.
    EXPECT_EQ(ApplyTextAttributesToRange(nullptr, 0, 1, bold), 1);
}

TEST_F(TextEditPrimitivesTest, InsertsMoveThePositionOnlyWhenDone)
{
    DocumentBuilder b;
    InterfacePtr<ITextModel> model = NewStory(b, u"abcdef");
    // The position is passed by reference and comes back behind the inserted text, so that inserts
    // can be chained: 4 + 3 = 7 here, then 7 + 1 = 8.
    int32_t position = 4;
    EXPECT_EQ(InsertTextAtPosition(model.get(), position, PMString("xyz")), kSuccess);
    EXPECT_EQ(position, 7);
    // Positions count UTF-16 units. The accented letter is one unit, although it would take two
    // bytes in UTF-8, so the position moves by 1.
    EXPECT_EQ(InsertWideTextAtPosition(model.get(), position, WideString(PMString(std::u16string(u"\u00e9")))),
              kSuccess);
    EXPECT_EQ(position, 8);
    EXPECT_EQ(Text(model.get()), u"abcdxyz\u00e9ef\r");
    // The story now holds 11 units, final return included, so 40 lies far behind its end. The
    // insert fails and the caller's position must come back unchanged.
    position = 40;
    EXPECT_NE(InsertTextAtPosition(model.get(), position, PMString("no")), kSuccess);
    EXPECT_EQ(position, 40);
}

TEST_F(TextEditPrimitivesTest, AOneCharacterDeleteThatLeavesTheCharacterIsDoneAgainWithASpace)
{
    DocumentBuilder b;
    InterfacePtr<ITextModel> model = NewStory(b, u"abcdef");
    int32_t start = 1;
    // These two deletes run before the interceptor exists and show the plain behaviour: "bc" goes
    // in one step, then "d" goes as a single character with no repeat needed.
    EXPECT_EQ(DeleteTextRange(model.get(), start, 2, 0), kSuccess);
    EXPECT_EQ(Text(model.get()), u"adef\r");
    EXPECT_EQ(DeleteTextRange(model.get(), start, 1, 0), kSuccess);
    EXPECT_EQ(Text(model.get()), u"aef\r");

    // Declared only now, so that the deletes above are not intercepted. From here to the end of
    // the test, one-character deletes change nothing.
    StubbornText host;
    // The host leaves the character: a space goes in before it and both go, and the start stays.
    EXPECT_EQ(DeleteTextRange(model.get(), start, 1, 0), kSuccess);
    // Traced from "aef" with start 1: deleting "e" has no effect, a space makes it "a ef", and
    // deleting two characters at 1 leaves "af". One insert is seen on the way.
    EXPECT_EQ(Text(model.get()), u"af\r");
    EXPECT_EQ(start, 1);
    EXPECT_EQ(host.insertsSeen, 1);
    // When the space cannot go in, its failure is answered and no neighbour of the character is deleted.
    host.refuseInserts = true;
    InterfacePtr<ITextModel> other = NewStory(b, u"wxyz");
    // The start is still 1, the "x". Had the two-character delete run without its space, it would
    // have taken "x" and "y"; the text must stay whole instead.
    EXPECT_NE(DeleteTextRange(other.get(), start, 1, 0), kSuccess);
    EXPECT_EQ(Text(other.get()), u"wxyz\r");
}

TEST_F(TextEditPrimitivesTest, LineBoundsStayInsideTheTextThread)
{
    DocumentBuilder b;
    InterfacePtr<ITextModel> model = NewStory(b, u"a\rbc\rd");  // a CR b c CR d CR
    struct Case {
        int32_t position;
        int32_t result, lineStart, lineLength;
    };
    // A line includes the return that ends it, so position 3 gives start 2 and length 3 for "bc"
    // and its return, and position 1, itself a return, belongs to the line before it. The thread's
    // final return is left out: positions 5 and 6 both give "d" alone, start 5 and length 1.
    // Position 7 is one past the last character and fails, as -1 does.
    const Case cases[] = {{3, 0, 2, 3}, {5, 0, 5, 1},  {1, 0, 0, 2},  {0, 0, 0, 2},
                          {6, 0, 5, 1}, {7, 1, -1, 0}, {-1, 1, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // The starting values are ones that no row expects, so an output that was not written
        // shows up. A failing call must write too: it sets the line start to -1 and the length to
        // 0.
        int32_t lineStart = 99, lineLength = 99, threadStart = -5, threadLength = -5;
        EXPECT_EQ(FindTextLineBounds(model.get(), c.position, lineStart, lineLength, threadStart, threadLength),
                  c.result);
        EXPECT_EQ(lineStart, c.lineStart);
        EXPECT_EQ(lineLength, c.lineLength);
        // The thread's bounds are compared on success only; for a refused position the test sets
        // no rule about them.
        if (c.result == 0) {
            EXPECT_EQ(threadStart, 0);
            EXPECT_EQ(threadLength, 7);
        }
    }
    // A line feed ends a line too, and a table cell is a thread of its own.
    UIDRef table;
    ASSERT_EQ(TextCmdUtils::NewTable(::GetUIDRef(model.get()), 0, 1, 1, &table), kSuccess);
    InterfacePtr<ITableModel> grid(table, IID_ITABLEMODEL);
    // The cell's text is reached through the story that the table model names for it, and is then
    // read like that of any other text model.
    InterfacePtr<ITextModel> cell(b.DB(), grid->GetCellAt(0, 0)->story, IID_ITEXTMODEL);
    int32_t at = 0;
    ASSERT_EQ(InsertTextAtPosition(cell.get(), at, PMString("xy\nz")), kSuccess);
    int32_t lineStart = 0, lineLength = 0, threadStart = 0, threadLength = 0;
    // The cell holds x, y, line feed, z and its own final return, five characters in all. Position
    // 4 is that return, so the line found is "z": it starts at 3, right after the line feed, and
    // has length 1.
    EXPECT_EQ(FindTextLineBounds(cell.get(), 4, lineStart, lineLength, threadStart, threadLength), 0);
    EXPECT_EQ(lineStart, 3);
    EXPECT_EQ(lineLength, 1);
    EXPECT_EQ(threadLength, 5);
}

TEST_F(TextEditPrimitivesTest, StylesApplyByNameOverTheRootStyle)
{
    DocumentBuilder b;
    InterfacePtr<ITextModel> model = NewStory(b, u"Title\rBody");
    const PMString heading("Heading"), missing("Missing");
    // A document without paragraph styles has no style group to apply from.
    EXPECT_EQ(ApplyParagraphStyleToRange(model.get(), 0, 1, &heading), 1);
    UIDRef style;
    ASSERT_EQ(TextCmdUtils::NewStyle(b.Document(), ITextStyle::Kind::kParagraph, heading, kInvalidUID,
                                     {{kTextAttrPointSize, PMString("18")}}, &style),
              kSuccess);
    ASSERT_EQ(TextCmdUtils::NewStyle(b.Document(), ITextStyle::Kind::kCharacter, PMString("Strong"), kInvalidUID, {},
                                     nullptr),
              kSuccess);
    // A range of one character is enough to style the whole paragraph: the name read at position
    // 2, outside the range, is "Heading" as well.
    EXPECT_EQ(ApplyParagraphStyleToRange(model.get(), 0, 1, &heading), kSuccess);
    PMString name;
    int32_t position = 2;
    EXPECT_EQ(GetParagraphStyleNameAt(name, model.get(), position, 1).GetUTF8String(), "Heading");
    position = 7;
    // Position 7 lies in "Body", to which no style was applied. Its name is empty, which differs
    // from the root style's name expected further down.
    EXPECT_EQ(GetParagraphStyleNameAt(name, model.get(), position, 1).GetUTF8String(), "");
    // A name that does not exist leaves the root style applied and answers 1.
    EXPECT_EQ(ApplyParagraphStyleToRange(model.get(), 0, 1, &missing), 1);
    position = 0;
    EXPECT_EQ(GetParagraphStyleNameAt(name, model.get(), position, 1).GetUTF8String(), "[No Paragraph Style]");
    const PMString strong("Strong");
    // The range 6 to 8 covers "Bo", so position 7, where the name is read, is its second
    // character.
    EXPECT_EQ(ApplyCharacterStyleToRange(model.get(), 6, 2, &strong), kSuccess);
    position = 7;
    EXPECT_EQ(GetCharacterStyleNameAt(name, model.get(), position, 1).GetUTF8String(), "Strong");
    // A null name is a valid request, unlike an unknown one: it takes the named style off, leaves
    // the root style and succeeds.
    EXPECT_EQ(ApplyCharacterStyleToRange(model.get(), 6, 2, nullptr), kSuccess);
    EXPECT_EQ(GetCharacterStyleNameAt(name, model.get(), position, 1).GetUTF8String(), "[None]");
}

TEST_F(TextEditPrimitivesTest, FormattingAtAPositionAndTheFrontDocumentsTextLength)
{
    DocumentBuilder b;
    InterfacePtr<ITextModel> model = NewStory(b, u"abc");
    // Just the "b" at index 1 gets the attributes, so the read below has to look at the position
    // it is given and not at the start of the story.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(::GetUIDRef(model.get()), 1, 1,
                                                     {{kTextAttrFontFamily, PMString("Liberation Serif")},
                                                      {kTextAttrFontStyle, PMString("Italic")},
                                                      {kTextAttrPointSize, PMString("10.5")},
                                                      {kTextAttrColor, PMString("Black")}}),
              kSuccess);
    // An empty range at 0 still formats the paragraph it stands in, which is why the alignment is
    // found at position 1.
    ASSERT_EQ(
        TextCmdUtils::ApplyParagraphAttributes(::GetUIDRef(model.get()), 0, 0, {{kTextAttrAlignment, PMString("2")}}),
        kSuccess);
    // The full name starts out with text in it because the call appends to this string: family and
    // style are added behind "Font: ", separated by a space.
    PMString family, fontStyle, swatch, full("Font: ");
    double size = 0;
    int32_t alignment = -1;
    GetTextAttributesAt(model.get(), 1, &family, &fontStyle, &swatch, &size, &alignment, &full);
    EXPECT_EQ(family.GetUTF8String(), "Liberation Serif");
    EXPECT_EQ(fontStyle.GetUTF8String(), "Italic");
    EXPECT_EQ(swatch.GetUTF8String(), "Black");
    EXPECT_DOUBLE_EQ(size, 10.5);
    EXPECT_EQ(alignment, 2);
    EXPECT_EQ(full.GetUTF8String(), "Font: Liberation Serif Italic");
    // Each output may be null when a caller has no use for it. With none wanted, the call just has
    // to return.
    GetTextAttributesAt(model.get(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

    NewStory(b, u"12345");
    int32_t total = -1;
    EXPECT_EQ(CountFrontDocumentTextLength(total), 0);
    // Final returns count, and the sum runs over both stories of the document: "abc" gives 4 and
    // "12345" gives 6.
    EXPECT_EQ(total, 4 + 6);
}

TEST_F(TextEditPrimitivesTest, AStoryIsCopiedIntoARangeAndAnItemAnchored)
{
    DocumentBuilder b;
    InterfacePtr<ITextModel> source = NewStory(b, u"Data");
    InterfacePtr<ITextModel> target = NewStory(b, u"<<link>>");
    int32_t copied = 0, start = 2;
    // The four characters of "link" at index 2 are replaced by "Data". The source's final return
    // is not copied along, so the count is 4, not 5, and the target stays one paragraph.
    EXPECT_EQ(CopyStoryTextIntoRange(copied, start, 4, ::GetUIDRef(source.get()), target.get(), 0), kSuccess);
    EXPECT_EQ(copied, 4);
    EXPECT_EQ(Text(target.get()), u"<<Data>>\r");
    // The UID names no story in this database, so there is nothing to copy from and the answer is
    // 1.
    EXPECT_EQ(CopyStoryTextIntoRange(copied, start, 4, UIDRef(b.DB(), 9999), target.get(), 0), 1);

    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 100, 100});
    int32_t position = 2;
    EXPECT_EQ(AnchorItemAtTextPosition(::GetUIDRef(target.get()), position, frame), kSuccess);
    // Unlike a text insert, anchoring leaves the caller's position alone, so it still points at
    // the anchored item.
    EXPECT_EQ(position, 2);
    EXPECT_EQ(TextUtils::GetAnchoredItems(::GetUIDRef(target.get())),
              (std::vector<TextUtils::AnchoredItem>{{2, frame.GetUID()}}));
    // The document is no item to anchor.
    EXPECT_EQ(AnchorItemAtTextPosition(::GetUIDRef(target.get()), position, b.Document()), 1);
}

}  // namespace

TEST_F(TextEditPrimitivesTest, ACopiedParagraphEndBringsItsParagraphFormatting)
{
    DocumentBuilder b;
    InterfacePtr<ITextModel> source = NewStory(b, u"A\rB");
    // The range covers "A" and its return, so the source's first paragraph gets alignment 1 while
    // "B" keeps none.
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(::GetUIDRef(source.get()), 0, 2, {{kTextAttrAlignment, PMString("1")}}),
              kSuccess);
    InterfacePtr<ITextModel> target = NewStory(b, u"x|y");
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(::GetUIDRef(target.get()), 0, 4, {{kTextAttrAlignment, PMString("2")}}),
              kSuccess);
    int32_t copied = 0, start = 1;
    // The "|" at index 1 is replaced by "A", a return and "B". The return splits the target's
    // single paragraph in two, which raises the question of whose formatting each half gets.
    ASSERT_EQ(CopyStoryTextIntoRange(copied, start, 1, ::GetUIDRef(source.get()), target.get(), 0), kSuccess);
    EXPECT_EQ(Text(target.get()), u"xA\rBy\r");
    // "xA" ends with the source's first paragraph end; "By" ends with the target's own.
    EXPECT_EQ(texttest::Runs(target->GetParagraphRuns()), "0+3{align=1} 3+3{align=2}");
}

TEST_F(TextEditPrimitivesTest, ImportFiltersAreFoundByNameAndImportBytesByKind)
{
    // The host's providers: Tagged Text, RTF, plain text, in that order; an unknown name falls back to plain text.
    const struct {
        const char* name;
        int32_t index;
    } names[] = {
        {"InDesign Tagged Text", 0}, {"RTF Import Filter", 1}, {"Text Import Filter", 2}, {"XPress Tags", 2}, {"", 2},
    };
    // Two different names lead to index 2 besides the real one: an unknown filter and an empty
    // name both end at plain text.
    for (const auto& n : names) EXPECT_EQ(FindImportProviderIndex(PMString(n.name)), n.index) << n.name;

    DocumentBuilder b;
    const struct {
        const char* label;
        std::string bytes;
        // The kind decides how the bytes are read. The same "just words" is imported as plain text
        // but answered with -2 by the tagged filter, and a value outside the named kinds keeps its
        // tags as literal text.
        ImportFilterKind kind;
        int32_t result;
        std::u16string text;  // the new story's text when imported
    } cases[] = {
        {"tagged text", "<ASCII-WIN>\r\n<cs:9>small", ImportFilterKind::kTaggedText, 0, u"small\r"},
        {"plain text through the tagged filter", "just words", ImportFilterKind::kTaggedText, -2, u""},
        {"plain text", "just words", ImportFilterKind::kText, 0, u"just words\r"},
        {"another kind is plain text", "<cs:9>raw", static_cast<ImportFilterKind>(7), 0, u"<cs:9>raw\r"},
        {"rtf", "{\\rtf1 hello}", ImportFilterKind::kRTF, 0, u"hello\r"},
    };
    for (const auto& c : cases) {
        // The reference starts with a recognisable UID, so that a failed import can be seen to
        // leave the caller's value as it was.
        UIDRef story(b.DB(), 4242);
        const int32_t result = ImportBytesThroughFilter(b.DB(), reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                                        static_cast<int32_t>(c.bytes.size()), c.kind, story);
        EXPECT_EQ(result, c.result) << c.label;
        if (result != 0) {
            EXPECT_EQ(story.GetUID(), UID(4242)) << c.label;
            continue;
        }
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        ASSERT_TRUE(model) << c.label;
        EXPECT_EQ(Text(model.get()), c.text) << c.label;
    }
    UIDRef story;
    const uint8_t bytes[] = {'a'};
    // A missing database and a negative length are both turned down with -1. The story reference
    // starts out invalid and must still be so after these calls and the next one.
    EXPECT_EQ(ImportBytesThroughFilter(nullptr, bytes, 1, ImportFilterKind::kText, story), -1);
    EXPECT_EQ(ImportBytesThroughFilter(b.DB(), bytes, -1, ImportFilterKind::kText, story), -1);
    // A kept index that names no provider imports nothing.
    GetEngineGlobals().importFilterIndexes[2] = 99;
    EXPECT_EQ(ImportBytesThroughFilter(b.DB(), bytes, 1, ImportFilterKind::kText, story), -1);
    EXPECT_FALSE(story.IsValid());
    // Storing the indexes puts each kind's provider back.
    StoreImportFilterIndexes();
    // The slots follow the filter kinds, not the order of the providers: slot 0 holds RTF's
    // provider 1, slot 1 holds Tagged Text's provider 0 and slot 2 holds plain text's provider 2.
    EXPECT_EQ(std::vector<int32_t>(std::begin(GetEngineGlobals().importFilterIndexes),
                                   std::end(GetEngineGlobals().importFilterIndexes)),
              (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(ImportBytesThroughFilter(b.DB(), bytes, 1, ImportFilterKind::kText, story), 0);
}

}  // namespace TextEditPrimitivesTestFile
