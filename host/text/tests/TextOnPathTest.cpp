// Text on a path: a spline gets a path text object and a story by one undoable command, and loses them by
// another; the story is set in one line along the path, what does not fit is overset; the document file keeps
// it (a damaged entry opens nothing and says why), the dump shows it, and copied splines carry copies of it.
#include <gtest/gtest.h>

#include <cmath>

#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/ITextOnPath.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"

namespace TextOnPathTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Size 10 and this face are what kAdvance is worked out from, so changing either here means
// changing that constant too, or the path lengths in the composition tests no longer hold the
// expected number of characters.
AttributeList Mono()
{
    return {{kTextAttrFontFamily, PMString("DejaVu Sans Mono")}, {kTextAttrPointSize, PMString("10")}};
}
// DejaVu Sans Mono's advance is 1233/2048 em.
constexpr double kAdvance = 10 * 1233.0 / 2048;

// The tests share no state through this class: its helpers are static and take the spline, story
// or dump they work on, so each test builds its own document.
class TextOnPathTest : public DocumentFixture {
protected:
    // Text on the spline's path, set in the monospaced face.
    static UIDRef PathStory(const UIDRef& spline, const std::string& text)
    {
        // Leaves exactly three undoable steps behind: the path text with its story, the inserted
        // text, then the attributes. The undo and redo counts in the tests depend on that number
        // and order.
        UIDRef story;
        EXPECT_EQ(TextOnPathUtils::NewTextOnPath(spline, &story), kSuccess);
        EXPECT_TRUE(story.IsValid());
        // The expectation above records a failure but does not stop the function, and gtest's
        // fatal ASSERT macros cannot be used in one that returns a value. Returning here keeps the
        // calls below from working on an invalid story.
        if (!story.IsValid()) return story;
        EXPECT_EQ(TextCmdUtils::InsertText(story, 0, PMString(text.c_str())), kSuccess);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        // Applied after the insertion and over the model's total length, so the closing paragraph
        // return gets the monospaced face as well as the inserted characters.
        EXPECT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, model->TotalLength(), Mono()), kSuccess);
        return story;
    }
    static std::string Text(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model ? model->GetAllText().GetUTF8String() : "<none>";
    }
    // Collects the dump lines that begin with the prefix, each ended by a newline, so one
    // comparison checks both their content and that there are no others.
    static std::string Section(const std::string& dump, const std::string& prefix)
    {
        std::string lines;
        for (size_t at = dump.find(prefix); at != std::string::npos; at = dump.find(prefix, at + 1)) {
            // A hit counts only at the start of the dump or right after a newline; the prefix in
            // the middle of a line is passed over.
            if (at > 0 && dump[at - 1] != '\n') continue;
            // If the last line has no newline, find gives npos and the count stays huge; substr
            // cuts it at the end of the string, so that line is still taken whole.
            lines += dump.substr(at, dump.find('\n', at) - at) + "\n";
        }
        return lines;
    }
};

TEST_F(TextOnPathTest, MadeAndRemovedByUndoableCommandsThatRefuseWhatTheyCannotDo)
{
    DocumentBuilder b;
    // Top and bottom are both 20, so the bounds have no height and the path is a straight line
    // from x 10 to x 110.
    const UIDRef spline = b.Frame(b.Page(0), {10, 20, 110, 20}, FrameType::kPath);
    const UIDRef frame = b.Frame(b.Page(0), {10, 40, 110, 90});
    // Later counts are compared with this one, so the test does not depend on how many stories the
    // builder's document starts with.
    const size_t storiesBefore = TextUtils::GetStories(b.DB()).size();

    const UIDRef story = PathStory(spline, "On the line");
    ASSERT_TRUE(TextOnPathUtils::HasTextOnPath(spline));
    const UID top = TextOnPathUtils::GetPathTextFrame(spline);
    EXPECT_EQ(b.DB()->GetClass(top), kTOPFrameItemBoss);
    // The link is checked from the other end as well: from the story back to the spline that
    // carries it.
    EXPECT_EQ(TextOnPathUtils::SplineOfPathStory(b.DB(), story.GetUID()), spline.GetUID());
    // The return was not part of the inserted text; the story keeps it as the end of its last
    // paragraph.
    EXPECT_EQ(Text(story), "On the line\r");
    EXPECT_EQ(TextUtils::GetStories(b.DB()).size(), storiesBefore + 1);
    EXPECT_FALSE(TextOnPathUtils::HasTextOnPath(frame));

    // A spline has one path text; a page is no spline. Neither changes anything.
    EXPECT_EQ(TextOnPathUtils::NewTextOnPath(spline), kInvalidCommandDataError);
    EXPECT_EQ(TextOnPathUtils::NewTextOnPath(b.Page(0)), kInvalidCommandDataError);
    // This frame was never given text on its path, so there is nothing to remove and the command
    // is refused.
    EXPECT_EQ(TextOnPathUtils::DeleteTextOnPath(frame), kInvalidCommandDataError);
    EXPECT_EQ(TextOnPathUtils::GetPathTextFrame(spline), top);

    // Undo: the text, then the path text and its story; redo brings both back.
    ASSERT_EQ(Processor()->Undo(), kSuccess);  // paragraph attributes
    ASSERT_EQ(Processor()->Undo(), kSuccess);  // the text
    EXPECT_EQ(Text(story), "\r");
    // The third undo reaches the creation of the path text only if the refused commands above left
    // no undo steps of their own.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_FALSE(TextOnPathUtils::HasTextOnPath(spline));
    EXPECT_FALSE(b.DB()->IsValidUID(top));
    // Undo takes the objects out of the database, not just the link from the spline, so neither
    // UID may stay valid.
    EXPECT_FALSE(b.DB()->IsValidUID(story.GetUID()));
    EXPECT_EQ(TextUtils::GetStories(b.DB()).size(), storiesBefore);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Processor()->Redo(), kSuccess);
    // Redo must bring the story back under its old UID; the references taken before the undo are
    // used again from here on.
    EXPECT_EQ(TextOnPathUtils::GetPathStory(spline), story);
    EXPECT_EQ(Text(story), "On the line\r");

    // Removing takes the path text object and the story; undo gives them back.
    ASSERT_EQ(TextOnPathUtils::DeleteTextOnPath(spline), kSuccess);
    EXPECT_FALSE(TextOnPathUtils::HasTextOnPath(spline));
    EXPECT_FALSE(b.DB()->IsValidUID(story.GetUID()));
    EXPECT_EQ(TextUtils::GetStories(b.DB()).size(), storiesBefore);
    // One undo restores the path text object, the story and its text, so the removal has to be a
    // single step.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(TextOnPathUtils::GetPathStory(spline), story);
    EXPECT_EQ(Text(story), "On the line\r");
}

TEST_F(TextOnPathTest, SavedReopenedAndDumped)
{
    DocumentBuilder b;
    const UIDRef spline = b.Frame(b.Page(0), {10, 20, 110, 20}, FrameType::kPath);
    const UIDRef plain = b.Frame(b.Page(0), {10, 40, 110, 90});
    const UIDRef story = PathStory(spline, "Along");
    const UID top = TextOnPathUtils::GetPathTextFrame(spline);
    const std::string path = PathOf("path.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess) << Files()->GetErrorString();
    const std::string dump = Dump(b.Document());
    // The line is 100 points long.
    EXPECT_EQ(Section(dump, "text-on-path "), "text-on-path " + std::to_string(top) + " spline " +
                                                  std::to_string(spline.GetUID()) + " story " +
                                                  std::to_string(story.GetUID()) + " path-length 100.00\n")
        << dump;
    // The composed frame is listed under the path text object's UID, not the spline's. "Along" and
    // its return are six characters, indexes 0 to 5, which agrees with the 5 at the end.
    EXPECT_NE(dump.find("composed story " + std::to_string(story.GetUID()) + "\n  frame " + std::to_string(top) +
                        " lines 1 last 5"),
              std::string::npos)
        << dump;

    const std::string text = ReadText(path);
    // Only the spline that carries text on its path writes the member.
    EXPECT_NE(text.find("\"textOnPath\":{\"frame\":" + std::to_string(top) + "}"), std::string::npos);
    // The second search starts one character after the first hit, so npos means the member occurs
    // once and the plain frame wrote none.
    EXPECT_EQ(text.find("\"textOnPath\"", text.find("\"textOnPath\"") + 1), std::string::npos);
    (void)plain;
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);

    const UIDRef reopened = Open(path);
    ASSERT_TRUE(reopened.IsValid());
    // The dump prints UIDs, so equal dumps also show that saving and opening keep them unchanged.
    EXPECT_EQ(Dump(reopened), dump);
    // The old UID is paired with the reopened document's database, because the earlier reference
    // belongs to the document that was closed.
    const UIDRef reopenedSpline(reopened.GetDataBase(), spline.GetUID());
    EXPECT_EQ(Text(TextOnPathUtils::GetPathStory(reopenedSpline)), "Along\r");
    const std::string again = PathOf("again.indd");
    ASSERT_EQ(Files()->SaveACopy(reopened, IDFile(again)), kSuccess);
    // Writing the reopened document again must give the same text character for character, so
    // nothing may be lost, added or reordered on the way through.
    EXPECT_EQ(ReadText(again), text);
}

TEST_F(TextOnPathTest, DamagedPathTextOpensNothingAndSaysWhy)
{
    DocumentBuilder b;
    const UIDRef spline = b.Frame(b.Page(0), {10, 20, 110, 20}, FrameType::kPath);
    const UIDRef other = b.Frame(b.Page(0), {10, 40, 110, 90});
    const UIDRef story = PathStory(spline, "x");
    const std::string top = std::to_string(TextOnPathUtils::GetPathTextFrame(spline));
    const std::string s = std::to_string(spline.GetUID()), o = std::to_string(other.GetUID());
    const std::string st = std::to_string(story.GetUID());
    const std::string path = PathOf("path.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const std::string good = ReadText(path);
    const std::string onPath = "\"textOnPath\":{\"frame\":" + top + "}";
    const std::string pathText = "\"pathText\":{\"story\":" + st + ",\"spline\":" + s + "}";
    // The start of the other frame's record. Adding the member right after it gives that frame the
    // same path text as the spline and leaves the rest of the record as it was.
    const std::string otherHead = "{\"uid\":" + o + ",\"class\":\"0x6201\",";
    // These three checks guard the loop below: if a fragment were absent, find would return npos
    // and replace would throw instead of damaging the file.
    ASSERT_NE(good.find(onPath), std::string::npos) << good;
    ASSERT_NE(good.find(pathText), std::string::npos) << good;
    ASSERT_NE(good.find(otherHead), std::string::npos) << good;

    // One kind of damage: the first occurrence of from is replaced by to, and message is a part of
    // the error text that must come back.
    struct Case {
        const char* why;
        std::string from, to;
        const char* message;
    };
    // Apart from the last two, the cases keep the member well formed and break only what the UIDs
    // refer to, so opening has to check the object behind a UID as well as the syntax.
    const Case cases[] = {
        {"the spline names a page item as its path text", onPath, "\"textOnPath\":{\"frame\":" + o + "}",
         "its text on a path is no path text object"},
        {"the spline names nothing the document holds", onPath, "\"textOnPath\":{\"frame\":99999}",
         "which the document does not hold"},
        {"the path text's story is a spline", pathText, "\"pathText\":{\"story\":" + s + ",\"spline\":" + s + "}",
         "the path text runs no story"},
        {"a second spline names the same path text", otherHead, otherHead + onPath + ",",
         "its path text object belongs to another spline"},
        {"the path text is not an object", onPath, "\"textOnPath\":7", "textOnPath is not an object"},
        {"the frame is not a UID", onPath, "\"textOnPath\":{\"frame\":\"a\"}", "textOnPath"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each round starts from the undamaged text, so a case contains its own damage only,
        // although the same file name is written over each time.
        std::string text = good;
        text.replace(text.find(c.from), c.from.size(), c.to);
        const std::string damaged = PathOf("damaged.indd");
        WriteText(damaged, text);
        UIDRef opened;
        EXPECT_EQ(Files()->OpenDocument(IDFile(damaged), opened), kDocumentDamagedError);
        EXPECT_FALSE(opened.IsValid());
        // Only part of the message is compared, so the rest of its wording may change without
        // breaking the test.
        EXPECT_NE(Files()->GetErrorString().find(c.message), std::string::npos) << Files()->GetErrorString();
    }
}

TEST_F(TextOnPathTest, OneLineRunsAlongThePathAndTheRestIsOverset)
{
    const double a = kAdvance;
    struct Case {
        const char* why;
        PMRect bounds;  // on the page; no height: a line
        const char* text;
        const char* line;
        int32_t oversetStart;  // -1: everything fits
    };
    // Lengths end in a fraction of an advance so that rounding cannot decide whether a character
    // fits. With 8.5 advances, "aaa bbb " takes 8 and "ccc" would need 11, so the line stops after
    // the space and overset starts at index 8.
    const Case cases[] = {
        {"a short line holds the words that fit", {0, 0, 8.5 * a, 0}, "aaa bbb ccc", "aaa bbb ", 8},
        {"a rectangle's path is its outline, 2 x (3 + 1.25) advances", {0, 0, 3 * a, 1.25 * a}, "aaa bbb ccc",
         "aaa bbb ", 8},
        {"a word longer than the path breaks inside", {0, 0, 4.5 * a, 0}, "abcdefghij", "abcd", 4},
        {"text that fits is not overset", {0, 0, 50 * a, 0}, "ab cd", "ab cd\r", -1},
        {"a path holds one line: the next paragraph is overset", {0, 0, 50 * a, 0}, "ab\rcd", "ab\r", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef spline = b.Frame(b.Page(0), c.bounds, FrameType::kPath);
        const UIDRef story = PathStory(spline, c.text);
        const StoryComposition* composition = TextComposer::GetComposition(story);
        ASSERT_NE(composition, nullptr);
        // One composed frame holding one line is expected even when text is left over: the rest is
        // not carried on to another line or frame.
        ASSERT_EQ(composition->frames.size(), 1u);
        const ComposedFrame& frame = composition->frames[0];
        EXPECT_EQ(frame.frame, TextOnPathUtils::GetPathTextFrame(spline));
        // The two members name different objects: frame is the path text object, textFrame the
        // spline whose path the text follows.
        EXPECT_EQ(frame.textFrame, spline.GetUID());
        ASSERT_EQ(frame.lines.size(), 1u);
        const ComposedLine& line = frame.lines[0];
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        EXPECT_EQ(model->GetText(line.textStart, line.textLength).GetUTF8String(), c.line);
        // The line sits on the path from its start: baseline 0, x the distance along the path.
        EXPECT_EQ(line.baseline, 0);
        ASSERT_FALSE(line.runs.empty());
        EXPECT_NEAR(line.runs[0].frameOrigin.x, 0, 1e-9);
        EXPECT_EQ(composition->overset, c.oversetStart >= 0);
        // This is the index of the first character not set, so it equals the length of the line:
        // "ab\r" is 3 characters and overset starts at 3. It is -1 when everything fits.
        EXPECT_EQ(composition->oversetStart, c.oversetStart);
        EXPECT_EQ(TextComposer::IsOverset(story), c.oversetStart >= 0);
    }
}

TEST_F(TextOnPathTest, CompositionFollowsThePathsLength)
{
    const double a = kAdvance;
    DocumentBuilder b;
    const UIDRef spline = b.Frame(b.Page(0), {0, 0, 4.5 * a, 0}, FrameType::kPath);
    const UIDRef story = PathStory(spline, "aaaa bbbb");
    EXPECT_TRUE(TextComposer::IsOverset(story));
    // At 4.5 advances only "aaaa" fits; at 20 there is room for all nine characters. No text is
    // edited here, so the new answer has to come from the changed bounds, and the undo must bring
    // the old one back.
    ASSERT_EQ(LayoutCmdUtils::SetBounds(UIDList(spline), PMRect{0, 0, 20 * a, 0}), kSuccess);
    EXPECT_FALSE(TextComposer::IsOverset(story));
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_TRUE(TextComposer::IsOverset(story));
}

TEST_F(TextOnPathTest, CopiedSpreadsCarryCopiesOfThePathTextAndDuplicatedItemsNone)
{
    DocumentBuilder b;
    const UIDRef spline = b.Frame(b.Page(0), {10, 20, 110, 20}, FrameType::kPath);
    const UIDRef story = PathStory(spline, "Copied");
    // Asks about each UID in the database, whatever its class, so a copy that carries path text is
    // found without knowing its UID beforehand.
    const auto splinesWithText = [&] {
        std::vector<UID> found;
        for (const UID uid : b.DB()->GetUIDs())
            if (TextOnPathUtils::HasTextOnPath(UIDRef(b.DB(), uid))) found.push_back(uid);
        return found;
    };

    // A duplicated item is no copy of the text on its path: the copy carries none, and its file says none.
    UIDList copies(b.DB());
    ASSERT_EQ(LayoutCmdUtils::DuplicateItems(UIDList(spline), {0, 30}, &copies), kSuccess);
    ASSERT_EQ(copies.Length(), 1);
    EXPECT_FALSE(TextOnPathUtils::HasTextOnPath(copies.GetRef(0)));
    // Looking through the whole database also rules out path text left on some object other than
    // the copy.
    EXPECT_EQ(splinesWithText(), std::vector<UID>{spline.GetUID()});

    // A duplicated spread copies the story with the spline.
    UIDRef spreadCopy;
    ASSERT_EQ(LayoutCmdUtils::DuplicateSpread(b.Spread(0), -1, &spreadCopy), kSuccess);
    const std::vector<UID> carrying = splinesWithText();
    ASSERT_EQ(carrying.size(), 2u);
    // The order of the UIDs is not relied on: of the two splines found, the one that is not the
    // original is the copy.
    const UIDRef copy(b.DB(), carrying[0] == spline.GetUID() ? carrying[1] : carrying[0]);
    const UIDRef copiedStory = TextOnPathUtils::GetPathStory(copy);
    EXPECT_NE(copiedStory, story);
    // Both the path text object and the story must be new; a shared one would tie two splines to
    // the same text.
    EXPECT_NE(TextOnPathUtils::GetPathTextFrame(copy), TextOnPathUtils::GetPathTextFrame(spline));
    EXPECT_EQ(Text(copiedStory), "Copied\r");
    EXPECT_EQ(TextOnPathUtils::GetPathStory(spline), story);

    // All of it reads back from a file.
    const std::string path = PathOf("copies.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess) << Files()->GetErrorString();
    const std::string dump = Dump(b.Document());
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const UIDRef reopened = Open(path);
    ASSERT_TRUE(reopened.IsValid());
    EXPECT_EQ(Dump(reopened), dump);
}

// These functions work on plain lists of points, so the test needs neither the fixture nor a
// document.
TEST(TextOnPathGeometry, PointsAlongThePath)
{
    const double pi = std::acos(-1.0);
    // The last point repeats the first. That closes the outline and makes the left side a segment,
    // for a length of 20 + 10 + 20 + 10 = 60.
    const std::vector<PMPoint> rectangle{{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}};
    const std::vector<PMPoint> line{{0, 0}, {0, 0}, {10, 0}};  // a zero-length segment first
    struct Case {
        const char* why;
        const std::vector<PMPoint>* path;
        double distance;
        PMPoint point;
        double angle;
    };
    // Distance 25 uses up the 20 of the top side and goes 5 down the right one, to (20, 5). Y
    // grows downward, so down is pi / 2 and up is -pi / 2. Beyond 60 the point stays at the end
    // and keeps the last segment's direction.
    const Case cases[] = {
        {"the start", &rectangle, 0, {0, 0}, 0},
        {"down the right side", &rectangle, 25, {20, 5}, pi / 2},
        {"back along the bottom", &rectangle, 35, {15, 10}, pi},
        {"up the left side", &rectangle, 55, {0, 5}, -pi / 2},
        {"beyond the end: the end point", &rectangle, 100, {0, 0}, -pi / 2},
        {"before the start: the start", &rectangle, -5, {0, 0}, 0},
        {"a zero-length segment is passed over", &line, 4, {4, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PMPoint point;
        // No case expects 99, so an angle that is never written fails the comparison.
        double angle = 99;
        ASSERT_TRUE(TextOnPathUtils::PointOnPath(*c.path, c.distance, point, angle));
        EXPECT_NEAR(point.x, c.point.x, 1e-9);
        EXPECT_NEAR(point.y, c.point.y, 1e-9);
        // Angles are compared as numbers, not as directions: -pi for the bottom side would fail
        // although it points the same way as pi.
        EXPECT_NEAR(angle, c.angle, 1e-9);
    }
    EXPECT_DOUBLE_EQ(TextOnPathUtils::PathLength(rectangle), 60);
    PMPoint point;
    double angle = 0;
    // Two equal points give a path without length, which has no direction to report, so the answer
    // is false even at distance 0. A path with no points gets the same answer.
    EXPECT_FALSE(TextOnPathUtils::PointOnPath({{3, 3}, {3, 3}}, 0, point, angle));
    EXPECT_FALSE(TextOnPathUtils::PointOnPath({}, 0, point, angle));
}

}  // namespace

}  // namespace TextOnPathTestFile
