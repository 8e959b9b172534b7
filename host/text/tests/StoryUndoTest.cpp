// Undo and redo of story edits, checked against whole copies of the document (its file text: every object, in a
// stable order): each kind of edit, edits gathered in one step (beyond what a copy of the story takes, so that
// the step turns them into one), nested and aborted sequences, and a long random run of them.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "TextRunsText.h"

#include "host/doc/ChangeJournal.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Database.h"
#include "host/doc/DocumentFile.h"
#include "host/doc/ICommandProcessor.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"

namespace StoryUndoTestFile {

namespace {

using texttest::kPluginAttr;

// Shortens the edit lists below, and takes a std::string so that long values can be built in
// place.
TextAttribute Attr(ClassID id, const std::string& value) { return {id, PMString(value.c_str())}; }

// The whole document as its file holds it, but for the next UID to give: UIDs of objects made and undone are not
// given again.
std::string Copy(const DocumentBuilder& b)
{
    std::string text = DocumentFile::Write(*static_cast<Database*>(b.DB()));
    const size_t at = text.find("\"nextUID\":");
    // The key, its value and the comma after it go together, so "nextUID":57, leaves nothing
    // behind. With the counter left in, undoing an edit that made an object would never compare
    // equal, although every object is back as it was.
    if (at != std::string::npos) text.erase(at, text.find(',', at) + 1 - at);
    return text;
}

// The length includes the paragraph end that closes the story, so the last place an edit may start
// is one less. A story that is gone has length 0.
int32_t Length(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    return model ? model->TotalLength() : 0;
}

class StoryUndoTest : public DocumentFixture {
protected:
    // "Dear <<First>>,\rYour offer\rEnds soon\r" with a tagged run, a size run and three paragraph formats, a
    // second story, and a table anchored in the second paragraph of the first.
    void MakeLetter(DocumentBuilder& b)
    {
        // Places before the table is made: "Dear " is 0+5, the tagged name 5+9, the comma 14 and
        // the return 15. So the second paragraph starts at 16 and the third, 11 characters on, at
        // 27.
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Dear <<First>>,\rYour offer\rEnds soon"), &fLetter),
                  kSuccess);
        ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(fLetter, 5, 9, {Attr(kPluginAttr, std::string(300, 't'))}),
                  kSuccess);
        ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(fLetter, 0, 4, {Attr(kTextAttrPointSize, "14")}), kSuccess);
        // A length of 0 still formats the whole paragraph that holds the position, so the three
        // calls each name just a paragraph's start.
        ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(fLetter, 0, 0, {Attr(kTextAttrAlignment, "center")}), kSuccess);
        ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(fLetter, 16, 0, {Attr(kTextAttrLeading, "18")}), kSuccess);
        ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(fLetter, 27, 0, {Attr(kTextAttrSpaceBefore, "6")}), kSuccess);
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Second story\rof two"), &fOther), kSuccess);
        // Must come after the paragraph formats. The anchor takes a place of its own at 20 and
        // moves what follows by one, so the third paragraph then starts at 28, and 27 would be the
        // return of the second.
        ASSERT_EQ(TextCmdUtils::NewTable(fLetter, 20, 2, 2, &fTable), kSuccess);
        ASSERT_EQ(Processor()->Undo(), kSuccess);  // a redo history that the next edit clears
        // The redone table has to come back under the UID kept in fTable, since the cell text case
        // looks it up there.
        ASSERT_EQ(Processor()->Redo(), kSuccess);
    }

    // Undo gives the copy before the last step and redo the copy after it, twice over (an edit swapped back
    // and forth stays whole).
    void ExpectUndoAndRedo(const DocumentBuilder& b, const std::string& before, const std::string& after)
    {
        // Needs exactly one undo step between the two copies, and leaves the document in its later
        // state. The second round would catch an undo that works once but leaves wrong data behind
        // for the next redo. An ASSERT that fails here only leaves this helper; the calling test
        // goes on, marked as failed.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(Processor()->Undo(), kSuccess);
            EXPECT_EQ(Copy(b), before);
            ASSERT_EQ(Processor()->Redo(), kSuccess);
            EXPECT_EQ(Copy(b), after);
        }
    }

public:  // read by the cases' edits
    // Set again by every MakeLetter, so in a loop over cases they point into the document of the
    // current case only.
    UIDRef fLetter, fOther, fTable;
};

TEST_F(StoryUndoTest, EachKindOfEditIsUndoneAndRedoneToTheDocumentItLeft)
{
    // The letter: "Dear <<First>>,\r" (0+16, the tagged run 5+9), "Your" and the table's anchor (at 20) and
    // " offer\r" (16+12), "Ends soon\r" (28+10).
    struct Case {
        const char* name;
        // Takes the fixture as a parameter because the list is built before any letter exists: the
        // references are read when the edit runs, not when it is written down.
        std::function<ErrorCode(StoryUndoTest&)> edit;
    };
    // The ranges are chosen by what they cross. Place 15 is the first return, so deleting it joins
    // two paragraphs. "Delete across paragraphs" takes 38 - 6 = 32 characters from 3, up to 35,
    // with the anchor at 20 among them; 18+4 covers that anchor too. The copy between stories
    // takes 0+20, which stops just before it.
    const Case cases[] = {
        {"insert inside a paragraph", [](StoryUndoTest& t) { return TextCmdUtils::InsertText(t.fLetter, 2, PMString("xyz")); }},
        {"insert paragraph ends", [](StoryUndoTest& t) { return TextCmdUtils::InsertText(t.fLetter, 7, PMString("a\rb\r")); }},
        {"insert at a paragraph's start", [](StoryUndoTest& t) { return TextCmdUtils::InsertText(t.fLetter, 16, PMString("New ")); }},
        {"insert with attributes", [](StoryUndoTest& t) {
             const AttributeList attributes{Attr(kTextAttrFontStyle, "Bold")};
             return TextCmdUtils::InsertText(t.fLetter, 5, PMString("very "), &attributes);
         }},
        {"delete inside a run", [](StoryUndoTest& t) { return TextCmdUtils::DeleteText(t.fLetter, 6, 3); }},
        {"delete a paragraph end", [](StoryUndoTest& t) { return TextCmdUtils::DeleteText(t.fLetter, 15, 1); }},
        {"delete across paragraphs", [](StoryUndoTest& t) { return TextCmdUtils::DeleteText(t.fLetter, 3, Length(t.fLetter) - 6); }},
        {"delete up to a paragraph's start", [](StoryUndoTest& t) { return TextCmdUtils::DeleteText(t.fLetter, 0, 16); }},
        {"delete the table's anchor", [](StoryUndoTest& t) { return TextCmdUtils::DeleteText(t.fLetter, 18, 4); }},
        {"replace a tagged run", [](StoryUndoTest& t) { return TextCmdUtils::ReplaceText(t.fLetter, 5, 9, PMString("Ann")); }},
        {"replace by paragraphs", [](StoryUndoTest& t) { return TextCmdUtils::ReplaceText(t.fLetter, 5, 9, PMString("A\rB\rC")); }},
        {"replace across paragraphs", [](StoryUndoTest& t) { return TextCmdUtils::ReplaceText(t.fLetter, 10, 10, PMString("--")); }},
        {"replace by nothing", [](StoryUndoTest& t) { return TextCmdUtils::ReplaceText(t.fLetter, 1, 2, PMString()); }},
        {"character attributes", [](StoryUndoTest& t) {
             return TextCmdUtils::ApplyCharacterAttributes(t.fLetter, 2, 20, {Attr(kTextAttrColor, "Red"), Attr(kTextAttrPointSize, "9")});
         }},
        {"character attributes cleared", [](StoryUndoTest& t) {
             return TextCmdUtils::ClearCharacterAttributes(t.fLetter, 0, 10, {kTextAttrPointSize, kPluginAttr});
         }},
        {"paragraph attributes", [](StoryUndoTest& t) {
             return TextCmdUtils::ApplyParagraphAttributes(t.fLetter, 10, 10, {Attr(kTextAttrAlignment, "right")});
         }},
        {"paragraph attributes cleared", [](StoryUndoTest& t) {
             return TextCmdUtils::ClearParagraphAttributes(t.fLetter, 0, Length(t.fLetter), {kTextAttrAlignment, kTextAttrLeading});
         }},
        {"runs set", [](StoryUndoTest& t) {
             InterfacePtr<ITextModel> model(t.fOther, IID_ITEXTMODEL);
             // The two runs must together cover the story with no gap, its final paragraph end
             // included, hence total - 3 for the second.
             const int32_t total = model->TotalLength();
             return TextCmdUtils::SetRuns(t.fOther, {{0, 3, {Attr(kTextAttrFontStyle, "Italic")}}, {3, total - 3, {}}},
                                          model->GetParagraphRuns());
         }},
        {"text copied between stories", [](StoryUndoTest& t) { return TextCmdUtils::CopyText(t.fOther, 2, 12, t.fLetter, 0, 20); }},
        {"stories joined", [](StoryUndoTest& t) { return TextCmdUtils::JoinStories(t.fLetter, t.fOther); }},
        {"story deleted", [](StoryUndoTest& t) { return TextCmdUtils::DeleteStory(t.fOther); }},
        {"table made", [](StoryUndoTest& t) {
             UIDRef table;
             return TextCmdUtils::NewTable(t.fOther, 3, 1, 3, &table);
         }},
        {"cell text", [](StoryUndoTest& t) {
             InterfacePtr<ITableModel> model(t.fTable, IID_ITABLEMODEL);
             const TableCell* cell = model ? model->GetCellAt(1, 1) : nullptr;
             // Turns a missing table or cell into a failed case where the next line would
             // otherwise follow a null pointer.
             if (!cell) return kFailure;
             return TextCmdUtils::InsertText(UIDRef(t.fTable.GetDataBase(), cell->story), 0, PMString("cell\rtext"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so that neither the text nor the undo history of one edit
        // reaches the next.
        DocumentBuilder b;
        MakeLetter(b);
        const std::string before = Copy(b);
        ASSERT_EQ(c.edit(*this), kSuccess);
        const std::string after = Copy(b);
        // An edit that changed nothing would make the comparisons after it meaningless.
        ASSERT_NE(after, before);
        ExpectUndoAndRedo(b, before, after);
    }
}

TEST_F(StoryUndoTest, ManyEditsInOneStepAreUndoneAsOneAndKeepNoMoreThanACopy)
{
    // A merge's worth of replacements in one sequence, a change of the whole story among them: the step ends up
    // holding a copy of the story, not an edit for each replacement, and undoes and redoes as one.
    DocumentBuilder b;
    MakeLetter(b);
    const std::string before = Copy(b);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ASSERT_NE(sequence, nullptr);
    // Follows the length of the name now standing at 5: 9 for "<<First>>", then 6 for "Name 0", 7
    // for "Name 37" and so on up to 10 for "Name 18463". With a wrong length a replacement would
    // leave part of the old name or eat the comma.
    int32_t length = 9;
    for (int i = 0; i < 500; ++i) {
        const std::string value = "Name " + std::to_string(i * 37);
        ASSERT_EQ(TextCmdUtils::ReplaceText(fLetter, 5, length, PMString(value.c_str())), kSuccess);
        length = static_cast<int32_t>(value.size());
        // The first letter goes back and forth and ends as "S", as it began. What remains changed
        // in the second story is the bold set halfway.
        ASSERT_EQ(TextCmdUtils::ReplaceText(fOther, 0, 1, PMString(i % 2 ? "S" : "s")), kSuccess);
        // Setting all runs touches the whole story. Doing it in the middle puts small edits both
        // before and after it in the same step.
        if (i == 250) {
            InterfacePtr<ITextModel> model(fOther, IID_ITEXTMODEL);
            ASSERT_EQ(TextCmdUtils::SetRuns(fOther, {{0, model->TotalLength(), {Attr(kTextAttrFontStyle, "Bold")}}},
                                            model->GetParagraphRuns()),
                      kSuccess);
        }
    }
    // Asked while the sequence is still open, since the edits are then in the current step.
    const JournalStep* step = GetSessionChangeJournal()->CurrentStep();
    ASSERT_NE(step, nullptr);
    // 500 rounds of two replacements and one setting of runs make 1001 commands on two stories; a
    // step that kept one entry for each would be far past this bound.
    EXPECT_LE(step->Size(), 4u);
    ASSERT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    ExpectUndoAndRedo(b, before, Copy(b));
}

// After the abort the document must equal the state inside the outer sequence, not the one before
// it. Another inner sequence is then kept, to show that the outer one still gathers edits, and in
// the end everything is one undo step.
TEST_F(StoryUndoTest, AnAbortedInnerSequenceTakesBackOnlyItsOwnEdits)
{
    DocumentBuilder b;
    MakeLetter(b);
    const std::string before = Copy(b);
    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(TextCmdUtils::ReplaceText(fLetter, 5, 9, PMString("Ann")), kSuccess);
    const std::string outerDone = Copy(b);
    ICommandSequence* inner = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(TextCmdUtils::InsertText(fLetter, 2, PMString("\r\r")), kSuccess);
    // By now the anchor stands at 16: it was at 20, the shorter name took 6 away and the two
    // returns added 2. The range 10+8 covers it, so the abort has to bring back the table as well
    // as the text.
    ASSERT_EQ(TextCmdUtils::DeleteText(fLetter, 10, 8), kSuccess);
    ASSERT_EQ(CmdUtils::AbortCommandSequence(inner), kSuccess);
    EXPECT_EQ(Copy(b), outerDone);
    ICommandSequence* kept = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(fLetter, 0, 0, {Attr(kTextAttrLeading, "30")}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ReplaceText(fLetter, 0, 4, PMString("Hi")), kSuccess);
    ASSERT_EQ(CmdUtils::EndCommandSequence(kept), kSuccess);
    ASSERT_EQ(CmdUtils::EndCommandSequence(outer), kSuccess);
    ExpectUndoAndRedo(b, before, Copy(b));
}

TEST_F(StoryUndoTest, EditsOfAStoryThatAnInnerSequenceDeletesAreUndoneFromTheDeletedStory)
{
    // The outer sequence's edit and the inner one's hold long attribute values: together they outgrow a copy of
    // the story once the inner sequence ends, when the story is gone and no copy can be taken.
    DocumentBuilder b;
    UIDRef story;
    // A document with this one story, so that none is left after the deletion.
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(std::string(1000, 'x').c_str()), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, 10, {Attr(kPluginAttr, std::string(600, 'a'))}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 20, 10, {Attr(kPluginAttr, std::string(600, 'b'))}), kSuccess);
    const std::string before = Copy(b);
    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(TextCmdUtils::ReplaceText(story, 0, 10, PMString("1")), kSuccess);
    ICommandSequence* inner = CmdUtils::BeginCommandSequence();
    // The first replacement put 1 character in place of 10, so the second tagged run moved from 20
    // to 11. Each of the two edits replaces a run with a value of 600 characters, which undo has
    // to give back.
    ASSERT_EQ(TextCmdUtils::ReplaceText(story, 11, 10, PMString("2")), kSuccess);
    ASSERT_EQ(TextCmdUtils::DeleteStory(story), kSuccess);
    ASSERT_EQ(CmdUtils::EndCommandSequence(inner), kSuccess);
    ASSERT_EQ(CmdUtils::EndCommandSequence(outer), kSuccess);
    ASSERT_TRUE(TextUtils::GetStories(b.DB()).empty());
    // Undo has to restore the story first and then take back both edits in it, or the text and the
    // long values would not match the earlier copy.
    ExpectUndoAndRedo(b, before, Copy(b));
}

TEST_F(StoryUndoTest, AStepKeepsWhatItsEditsChangedAndNeverMuchMoreThanACopyOfTheStory)
{
    // A story of 3,000 paragraphs in alternating formats: an edit's step holds the edit, a change of the whole
    // story's step a copy of it, and a step of many edits about that copy.
    DocumentBuilder b;
    std::string text;
    std::vector<TextRun> runs, paragraphs;
    for (int i = 0; i < 3000; ++i) {
        const std::string line = "Line " + std::to_string(i) + " of the letter\r";
        const int32_t start = static_cast<int32_t>(text.size());
        runs.push_back({start, 5, {Attr(kTextAttrPointSize, std::to_string(9 + i % 3))}});
        runs.push_back({start + 5, static_cast<int32_t>(line.size()) - 5, {Attr(kPluginAttr, "tag " + std::to_string(i))}});
        paragraphs.push_back({start, static_cast<int32_t>(line.size()), {Attr(kTextAttrLeading, std::to_string(i % 2))}});
        text += line;
    }
    // The last return is dropped because the story ends with a paragraph end of its own. The
    // character runs are cut by one to match, and that final place gets a run of 1 without
    // attributes.
    text.pop_back();
    runs.back().length -= 1;
    paragraphs.back().length -= 1;
    runs.push_back({static_cast<int32_t>(text.size()), 1, {}});
    // Takes back the cut made above: the last paragraph's run includes the end that closes the
    // story, so its length stays what it was.
    paragraphs.back().length += 1;
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStoryWithRuns(b.Document(), PMString(text.c_str()), runs, paragraphs, &story), kSuccess);
    // The bytes of a step of the edits, and the step undone and redone against the copies around it.
    const auto stepBytes = [&](const std::function<void()>& edits) {
        const std::string before = Copy(b);
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        edits();
        // Read before the sequence ends, while the step being measured is still the current one.
        const size_t bytes = GetSessionChangeJournal()->CurrentStep()->Bytes();
        EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
        ExpectUndoAndRedo(b, before, Copy(b));
        return bytes;
    };
    const size_t edit = stepBytes([&] { ASSERT_EQ(TextCmdUtils::ReplaceText(story, 100, 4, PMString("Row")), kSuccess); });
    const size_t copy = stepBytes([&] {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        // The story gets back the very runs it has. Nothing shows, but the step has to hold the
        // whole story, and its size is the measure for the other two.
        ASSERT_EQ(TextCmdUtils::SetRuns(story, model->GetCharacterRuns(), model->GetParagraphRuns()), kSuccess);
    });
    const size_t many = stepBytes([&] {
        for (int i = 0; i < 400; ++i)
            ASSERT_EQ(TextCmdUtils::ReplaceText(story, 37 * i, 3, PMString(i % 2 ? "ab\rc" : "Lin")), kSuccess);
    });
    // One short edit must cost less than a hundredth of a copy, and 400 of them at most half a
    // copy more than one.
    EXPECT_LT(edit * 100, copy);
    EXPECT_LT(many, copy + copy / 2);
}

// A random edit of a random story of the document; the command's answer (an edit may be refused).
ErrorCode RandomEdit(std::mt19937& random, const DocumentBuilder& b)
{
    // Gives 0 to below - 1, and 0 when there is nothing to choose from: the distribution may not
    // be asked for a range whose end lies before its start.
    const auto pick = [&random](int32_t below) {
        return below <= 0 ? 0 : static_cast<int32_t>(std::uniform_int_distribution<int32_t>(0, below - 1)(random));
    };
    const std::vector<UID> stories = TextUtils::GetStories(b.DB());
    if (stories.empty()) return TextCmdUtils::NewStory(b.Document(), PMString("fresh\rstory"), nullptr);
    const UIDRef story(b.DB(), stories[static_cast<size_t>(pick(static_cast<int32_t>(stories.size())))]);
    const int32_t total = Length(story);
    const int32_t start = pick(total);
    // Keeps the range off the paragraph end that closes the story, and at most 12 long. With a
    // total of 38 and a start of 30 it is 0 to 7, so the range ends at 37 at the latest; from the
    // last place only 0 remains.
    const int32_t length = pick(std::min(total - 1 - start, 12) + 1);
    const auto text = [&]() {
        static const char* const kPieces[] = {"a", "bc", "def ", "\r", "xy\rz", "Long value text", ""};
        std::string out;
        // One to three pieces, among them returns and an empty one, so the text may split
        // paragraphs or be empty altogether.
        for (int i = pick(3) + 1; i > 0; --i) out += kPieces[pick(7)];
        return PMString(out.c_str());
    };
    const auto attributes = [&]() {
        static const ClassID kClasses[] = {kTextAttrPointSize, kTextAttrFontStyle, kPluginAttr, kTextAttrAlignment};
        AttributeList list;
        for (int i = pick(2) + 1; i > 0; --i)
            list.push_back(Attr(kClasses[pick(4)], pick(5) == 0 ? std::string(200, char('a' + pick(26))) : std::to_string(pick(4))));
        return list;
    };
    // The doubled cases set the weights: of 14 draws, two insert and three replace.
    switch (pick(14)) {
        case 0:
        case 1: return TextCmdUtils::InsertText(story, start, text());
        case 2: return TextCmdUtils::DeleteText(story, start, length);
        case 3:
        case 4:
        case 5: return TextCmdUtils::ReplaceText(story, start, length, text());
        case 6: return TextCmdUtils::ApplyCharacterAttributes(story, start, length, attributes());
        case 7: return TextCmdUtils::ClearCharacterAttributes(story, start, length, {kTextAttrPointSize, kPluginAttr});
        case 8: return TextCmdUtils::ApplyParagraphAttributes(story, start, length, attributes());
        case 9: return TextCmdUtils::ClearParagraphAttributes(story, start, length, {kTextAttrAlignment, kPluginAttr});
        case 10: {
            InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
            std::vector<TextRun> runs = model->GetCharacterRuns();
            // Only the attributes of one run change. Starts and lengths stay, so the runs still
            // cover the whole story.
            TextAttributes::Set(runs[static_cast<size_t>(pick(static_cast<int32_t>(runs.size())))].attributes,
                                Attr(kTextAttrColor, std::to_string(pick(3))));
            return TextCmdUtils::SetRuns(story, runs, model->GetParagraphRuns());
        }
        case 11: {
            // May be the same story as the target, so copying within one story is tried too.
            const UIDRef source(b.DB(), stories[static_cast<size_t>(pick(static_cast<int32_t>(stories.size())))]);
            const int32_t from = pick(Length(source));
            // The length stops short of the source's final paragraph end: from + length is at most
            // its total less one.
            return TextCmdUtils::CopyText(story, start, 0, source, from, pick(Length(source) - from));
        }
        case 12: {
            // Three times in four a new story; otherwise a table of one or two rows and columns,
            // whose cells may bring stories for later edits to pick.
            if (pick(4) != 0) return TextCmdUtils::NewStory(b.Document(), text(), nullptr);
            UIDRef table;
            return TextCmdUtils::NewTable(story, start, 1 + pick(2), 1 + pick(2), &table);
        }
        // Deletes once in three draws and only while another story remains; otherwise inserts
        // text.
        default: return pick(3) == 0 && stories.size() > 1 ? TextCmdUtils::DeleteStory(story)
                                                           : TextCmdUtils::InsertText(story, start, text());
    }
}

TEST_F(StoryUndoTest, RandomStepsOfEditsAreUndoneAndRedoneToTheirCopies)
{
    DocumentBuilder b;
    MakeLetter(b);
    // High enough that no step is dropped, since the end of the test undoes every one of them.
    Processor()->SetUndoLimit(100000);
    // A fixed seed lets a failing round be run again. The engine's numbers are laid down by the
    // standard but those of the distributions are not, so another standard library may produce
    // other edits.
    std::mt19937 random(20261219);
    // copies[0] is the letter and copies[i] the document after the i-th step that was kept.
    // Between rounds the last copy is the document as it stands.
    std::vector<std::string> copies{Copy(b)};
    const size_t stepsBefore = Processor()->GetUndoNames().size();
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const size_t steps = Processor()->GetUndoNames().size();
        // 0 to 5 make a single edit; 6 to 9 a sequence, in which 9 aborts its inner sequences and
        // the others keep them.
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        if (kind < 6) {
            (void)RandomEdit(random, b);
        } else {
            // A step of several edits, some of them in an inner sequence that is kept or aborted.
            ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
            ASSERT_NE(sequence, nullptr);
            for (int i = std::uniform_int_distribution<int>(2, 12)(random); i > 0; --i) {
                if (std::uniform_int_distribution<int>(0, 5)(random) == 0) {
                    ICommandSequence* inner = CmdUtils::BeginCommandSequence();
                    for (int k = std::uniform_int_distribution<int>(1, 4)(random); k > 0; --k) (void)RandomEdit(random, b);
                    if (kind == 9) ASSERT_EQ(CmdUtils::AbortCommandSequence(inner), kSuccess);
                    else ASSERT_EQ(CmdUtils::EndCommandSequence(inner), kSuccess);
                } else {
                    (void)RandomEdit(random, b);
                }
            }
            (void)CmdUtils::EndCommandSequence(sequence);
        }
        if (Processor()->GetUndoNames().size() == steps) {
            // A refused edit takes its whole step back.
            ASSERT_EQ(Copy(b), copies.back());
            continue;
        }
        // However many edits and inner sequences went in, the history may grow by one step only.
        ASSERT_EQ(Processor()->GetUndoNames().size(), steps + 1);
        copies.push_back(Copy(b));
        // Now and then a few steps back and forth before going on.
        if (std::uniform_int_distribution<int>(0, 7)(random) == 0) {
            // At most three, and never more than the steps made here, so the steps that built the
            // letter stay untouched.
            const size_t back = std::min<size_t>(copies.size() - 1, 3);
            for (size_t i = 1; i <= back; ++i) {
                ASSERT_EQ(Processor()->Undo(), kSuccess);
                ASSERT_EQ(Copy(b), copies[copies.size() - 1 - i]);
            }
            // Counts down without letting the unsigned i pass below zero: for back = 3 it takes 2,
            // 1, 0. It ends at the newest copy, so nothing is left to redo when the next round
            // edits.
            for (size_t i = back; i-- > 0;) {
                ASSERT_EQ(Processor()->Redo(), kSuccess);
                ASSERT_EQ(Copy(b), copies[copies.size() - 1 - i]);
            }
        }
    }
    // Fails the test if too many rounds were refused for the long walk below to mean much.
    ASSERT_GT(copies.size(), 300u);
    for (size_t i = copies.size() - 1; i > 0; --i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Processor()->Undo(), kSuccess);
        ASSERT_EQ(Copy(b), copies[i - 1]);
    }
    // Only the steps that built the letter may be left.
    EXPECT_EQ(Processor()->GetUndoNames().size(), stepsBefore);
    // From the letter forward again through every step, which shows that the long undo kept all
    // that redo needs.
    for (size_t i = 1; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Processor()->Redo(), kSuccess);
        ASSERT_EQ(Copy(b), copies[i]);
    }
}

}  // namespace

}  // namespace StoryUndoTestFile
