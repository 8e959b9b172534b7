// Tag attributes: their value text carries every field whole (any characters, any bytes) and refuses what is
// not a whole tag; label defaults by mode; the story helpers that take tags off a frame's story and keep line-end
// white space out of a tagged range.
#include "main/foundation/TagAttributes.h"

#include <gtest/gtest.h>

#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace TagAttributesTestFile {

namespace {

class TagAttributesTest : public LumenfieldFixture<DocumentFixture> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
    static DataTagAttribute MergeTag(int32_t id)
    {
        DataTagAttribute tag{kMergeTagAttributeBoss, {}, id, {0xAB}};
        FillTagLabelKey(tag.label, ProductMode::kMerge);
        return tag;
    }
    // The story's stretches as "start+length:T" (tagged with the merge mode's class) or "start+length:-".
    static std::string Tagged(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        std::vector<std::pair<int32_t, bool>> marks;  // the length and mark of each stretch
        for (const TextRun& run : model->GetCharacterRuns()) {
            const bool tagged = TextAttributes::Find(run.attributes, kMergeTagAttributeBoss) != nullptr;
            if (!marks.empty() && marks.back().second == tagged) marks.back().first += run.length;
            else marks.emplace_back(run.length, tagged);
        }
        std::string out;
        int32_t start = 0;
        for (const auto& [length, tagged] : marks) {
            out += (out.empty() ? "" : " ") + std::to_string(start) + "+" + std::to_string(length) + ":" + (tagged ? "T" : "-");
            start += length;
        }
        return out;
    }
};

TEST_F(TagAttributesTest, ValueTextsCarryEveryFieldWhole)
{
    struct Case {
        const char* why;
        DataTagAttribute tag;
    };
    const Case kCases[] = {
        {"the usual labels and a link blob", MergeTag(17)},
        {"no data, a negative ID", {kPricingTagAttributeBoss, {PMString("Cartavel"), PMString(), PMString(), PMString()}, -5, {}}},
        {"labels with separators, digits and characters beyond one byte",
         {kMergeTagAttributeBoss,
          {PMString(u"3:ab 12"), PMString(u"\u013Cey<"), PMString(u"\U0001F600"), PMString(u" ")},
          2147483647,
          {0x00, 0x3C, 0x20, 0xFF}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const TextAttribute attribute = c.tag.ToTextAttribute();
        EXPECT_EQ(attribute.classID, c.tag.boss);
        const std::optional<DataTagAttribute> read = ReadTagAttribute(attribute);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, c.tag);
        EXPECT_EQ(ReadTagAttributeID(attribute.value), c.tag.uniqueID);
    }
    EXPECT_EQ(MergeTag(17).ToTextAttribute().value.GetUTF8String(), "17;0;AB;11:Veldspinner9:Highlight5:Green5:Spare");
    // A product mode other than its class's, as Tagged Text may bring, is kept.
    DataTagAttribute odd = MergeTag(3);
    odd.productMode = 7;
    const std::optional<DataTagAttribute> oddRead = ReadTagAttribute(odd.ToTextAttribute());
    ASSERT_TRUE(oddRead);
    EXPECT_EQ(oddRead->ProductMode(), 7);
    EXPECT_FALSE(*oddRead == MergeTag(3));
}

TEST_F(TagAttributesTest, TheOlderFormWithoutAModeIsStillRead)
{
    struct Case {
        const char* why;
        ClassID boss;
        const char* text;
        int32_t id;
        int32_t mode;
        std::vector<uint8_t> data;
        const char* key;
    };
    const Case kCases[] = {
        {"merge class", kMergeTagAttributeBoss, "17 AB 11:Veldspinner9:Highlight5:Green5:Spare", 17, 0, {0xAB}, "Highlight"},
        {"pricing class, no data", kPricingTagAttributeBoss, "-4  8:Cartavel1:k0:1: ", -4, 1, {}, "k"},
        {"a label holding the new form's separator", kMergeTagAttributeBoss, "2 0102 0:3:a;b0:0:", 2, 0, {1, 2}, "a;b"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::optional<DataTagAttribute> read = ReadTagAttribute({c.boss, PMString(c.text)});
        ASSERT_TRUE(read);
        EXPECT_EQ(read->uniqueID, c.id);
        EXPECT_EQ(read->ProductMode(), c.mode);
        EXPECT_EQ(read->data, c.data);
        EXPECT_EQ(read->label.key.GetUTF8String(), c.key);
        EXPECT_EQ(ReadTagAttributeID(PMString(c.text)), c.id);
        // Written again in the one form of today, which reads back as the same tag.
        const TextAttribute again = read->ToTextAttribute();
        EXPECT_NE(again.value.GetUTF16().find(u';'), std::u16string::npos);
        EXPECT_EQ(ReadTagAttribute(again), read);
    }
}

TEST_F(TagAttributesTest, ReadingATextAgainGivesTheTagOfItsClassEachTime)
{
    // The old form takes the mode from the class: the same text is another tag under the other class.
    const PMString text("31 0A0B 11:Veldspinner9:Highlight5:Green5:Spare");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::optional<DataTagAttribute> merge = ReadTagAttribute({kMergeTagAttributeBoss, text});
        const std::optional<DataTagAttribute> pricing = ReadTagAttribute({kPricingTagAttributeBoss, text});
        ASSERT_TRUE(merge && pricing);
        EXPECT_EQ(merge->boss, kMergeTagAttributeBoss);
        EXPECT_EQ(merge->ProductMode(), 0);
        EXPECT_EQ(pricing->boss, kPricingTagAttributeBoss);
        EXPECT_EQ(pricing->ProductMode(), 1);
        EXPECT_EQ(merge->data, (std::vector<uint8_t>{0x0A, 0x0B}));
        EXPECT_FALSE(ReadTagAttribute({kMergeTagAttributeBoss, PMString("31 0A0B 11:Veldspinner9:Highlight5:Green5:Spar")}));
        // Many other tags read in between change nothing.
        for (int32_t id = 1; id <= 100; ++id) {
            const std::optional<DataTagAttribute> other = ReadTagAttribute(MergeTag(id).ToTextAttribute());
            ASSERT_TRUE(other);
            EXPECT_EQ(other->uniqueID, id);
        }
    }
}

TEST_F(TagAttributesTest, TextsThatAreNotAWholeTagAreRefused)
{
    const char* const kTexts[] = {
        "",
        "17",                                          // no data field
        "x AB 0:0:0:0:",                               // no ID
        "99999999999 AB 0:0:0:0:",                     // an ID beyond int32
        "17 ABC 0:0:0:0:",                             // an odd number of digits
        "17 AG 0:0:0:0:",                              // not hexadecimal
        "17 ab 0:0:0:0:",                              // lower case is not what the writer makes
        "17 AB 0:0:0:",                                // a label missing
        "17 AB 0:0:0:5:abc",                           // a label longer than the text
        "17 AB 0:0:0:0:x",                             // text after the labels
        "17 AB 0:0:0:-1:",                             // a negative length
        "17 AB 0:0:0:99999999999999999999:",           // a length beyond any text
        "17;0;AB;0:0:0:",                              // the same faults in today's form: a label missing
        "17;x;AB;0:0:0:0:",                            // a mode that is no number
        "17;0;AB 0:0:0:0:",                            // the data not ended by its separator
        "17;0;ABC;0:0:0:0:",                           // an odd number of digits
        "17;0 AB 0:0:0:0:",                            // the forms mixed
        "17;99999999999;AB;0:0:0:0:",                  // a mode beyond int32
        "17;0;AB;0:0:0:0:x",                           // text after the labels
    };
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadTagAttribute({kMergeTagAttributeBoss, PMString(text)}));
    }
    EXPECT_FALSE(ReadTagAttributeID(PMString("12x")));
    EXPECT_FALSE(ReadTagAttributeID(PMString("12")));
    EXPECT_EQ(ReadTagAttributeID(PMString("-12 ")), -12);
    EXPECT_EQ(ReadTagAttributeID(PMString("-12;")), -12);
}

TEST_F(TagAttributesTest, LabelsByMode)
{
    struct Case {
        int16_t mode;
        const char* table;
    };
    const Case kCases[] = {{0, "Veldspinner"}, {1, "Cartavel"}, {2, "kept"}};
    for (const Case& c : kCases) {
        TagLabelKey label{PMString("kept"), PMString("a"), PMString("b"), PMString("c")};
        FillTagLabelKey(label, ProductModeFromNumber(c.mode));
        EXPECT_EQ(label, (TagLabelKey{PMString(c.table), PMString("Highlight"), PMString("Green"), PMString("Spare")})) << c.mode;
    }
    // Data tags of mode 1 are of the pricing class; the data is copied.
    const uint8_t data[] = {1, 2};
    const std::optional<DataTagAttribute> pricing =
        CreateDataTagAttribute(PMString("Cartavel"), PMString("k"), PMString("f"), PMString("v"), data, 2, nullptr, ProductMode::kPricing);
    ASSERT_TRUE(pricing);
    EXPECT_EQ(pricing->boss, kPricingTagAttributeBoss);
    EXPECT_EQ(pricing->data, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(pricing->label.value.GetUTF8String(), "v");
    // Without a document the IDs still never repeat in the session.
    const int32_t next =
        CreateDataTagAttribute(PMString(), PMString(), PMString(), PMString(), nullptr, 0, nullptr, ProductMode::kMerge)->uniqueID;
    EXPECT_EQ(next, pricing->uniqueID + 1);
}

TEST_F(TagAttributesTest, LineEndWhiteSpaceIsKeptOutOfATaggedRange)
{
    struct Case {
        const char* why;
        const char* text;
        int32_t start, length, tail;
        int32_t trimmed, newStart, newLength;
        const char* runs;
    };
    const Case kCases[] = {
        {"a space in front stays, a tab at the end goes", " ab\tcd", 0, 4, 0, 1, 0, 3, "0+3:T 3+4:-"},
        {"tabs, returns and line feeds at both ends", "\t\nab\r\tcd", 0, 6, 0, 4, 2, 2, "0+2:- 2+2:T 4+5:-"},
        {"only tabs and returns: the tag goes", "\t\r\tabc", 0, 3, 0, 3, 3, 0, "0+7:-"},
        {"an excluded tail is neither counted nor cleared", "\tabcd", 0, 4, 1, 1, 1, 3, "0+1:- 1+3:T 4+2:-"},
        {"nothing to trim changes nothing", "abcd", 0, 4, 0, 0, 0, 4, "0+4:T 4+1:-"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(c.text), &story), kSuccess);
        const DataTagAttribute tag = MergeTag(3);
        ASSERT_EQ(ApplyTagToRangeClipped(story, c.start, c.length, tag.ToTextAttribute()), kSuccess);
        int32_t start = c.start, length = c.length;
        PMString scratch("left over");
        EXPECT_EQ(TrimTaggedRangeWhiteSpace(story, start, length, c.tail, scratch, tag), c.trimmed);
        EXPECT_EQ(start, c.newStart);
        EXPECT_EQ(length, c.newLength);
        EXPECT_EQ(Tagged(story), c.runs);
        if (c.trimmed) {
            EXPECT_TRUE(scratch.GetUTF16().empty());
        }
    }
}

TEST_F(TagAttributesTest, TagsComeOffTheStoryOfATextFrame)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 300}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef picture = b.Frame(b.Page(0), {320, 36, 500, 300});
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("abcdef"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    DataTagAttribute other = MergeTag(4);
    other.boss = kPricingTagAttributeBoss;
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, 7, {MergeTag(3).ToTextAttribute()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, 2, {other.ToTextAttribute()}), kSuccess);
    EXPECT_EQ(RemoveTagsFromFrameStory(picture), kSuccess);
    EXPECT_EQ(Tagged(story), "0+7:T");
    ASSERT_EQ(RemoveTagsFromFrameStory(frame), kSuccess);
    // The final return keeps its attributes; the other mode's tags stay.
    EXPECT_EQ(Tagged(story), "0+6:- 6+1:T");
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    EXPECT_TRUE(TextAttributes::Find(model->GetCharacterAttributes(0), kPricingTagAttributeBoss));
    // In pricing mode the pricing class goes.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    ASSERT_EQ(RemoveTagsFromFrameStory(frame), kSuccess);
    EXPECT_FALSE(TextAttributes::Find(model->GetCharacterAttributes(0), kPricingTagAttributeBoss));
    GetMergePrefsState().productMode = ProductMode::kMerge;
}

TEST_F(TagAttributesTest, NewDataTagIDsFollowTheStoriesAsTheyChange)
{
    DocumentBuilder b;
    const auto story = [&b](const char* text) {
        UIDRef made;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &made), kSuccess);
        return made;
    };
    const UIDRef first = story("first"), second = story("second"), pasted = story("pasted");
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(first, 0, 3, {MergeTag(40).ToTextAttribute()}), kSuccess);
    DataTagAttribute pricing = MergeTag(7);
    pricing.boss = kPricingTagAttributeBoss;
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(second, 0, 3, {pricing.ToTextAttribute()}), kSuccess);
    EXPECT_EQ(IssueDataTagID(b.DB()), 41) << "above every data tag of the stories";
    EXPECT_EQ(IssueDataTagID(b.DB()), 42) << "above the last one given";
    // Text carrying a larger ID comes into a story; then that story goes.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(pasted, 0, 2, {MergeTag(100).ToTextAttribute()}), kSuccess);
    EXPECT_EQ(IssueDataTagID(b.DB()), 101);
    ASSERT_EQ(TextCmdUtils::DeleteStory(pasted), kSuccess);
    GetTagAttributeState().lastDataTagID.clear();
    EXPECT_EQ(IssueDataTagID(b.DB()), 41) << "the story that held 100 is gone; nothing was given since";
    // The largest tag taken off its story: the pricing tag's 7 is the largest left.
    ASSERT_EQ(TextCmdUtils::ClearCharacterAttributes(first, 0, 3, {kMergeTagAttributeBoss}), kSuccess);
    GetTagAttributeState().lastDataTagID.clear();
    EXPECT_EQ(IssueDataTagID(b.DB()), 8);
}

TEST_F(TagAttributesTest, AnIDGivenAfterOneStoryChangedReadsOnlyThatStory)
{
    for (const int32_t count : {10, 300}) {
        DocumentBuilder b;
        std::vector<UIDRef> stories;
        for (int32_t i = 0; i < count; ++i) {
            UIDRef made;
            ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("tagged text"), &made), kSuccess);
            stories.push_back(made);
        }
        const int32_t firstID = IssueDataTagID(b.DB());
        const size_t readFirst = GetTagAttributeState().scannedDataTagIDs[b.DB()].storiesRead;
        EXPECT_EQ(readFirst, static_cast<size_t>(count)) << "every story once";
        // A merge tags one link after another, each with a new ID.
        for (int32_t i = 0; i < 20; ++i) {
            const int32_t id = IssueDataTagID(b.DB());
            EXPECT_EQ(id, firstID + 1 + i);
            const UIDRef& target = stories[static_cast<size_t>(i * 13 % count)];
            ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(target, i % 5, 1, {MergeTag(id).ToTextAttribute()}), kSuccess);
        }
        EXPECT_EQ(IssueDataTagID(b.DB()), firstID + 21);
        EXPECT_EQ(GetTagAttributeState().scannedDataTagIDs[b.DB()].storiesRead - readFirst, 20u)
            << count << " stories: the story tagged before each ID, once";
    }
}

}  // namespace

}  // namespace TagAttributesTestFile
