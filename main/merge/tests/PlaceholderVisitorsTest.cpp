// The placeholder search and replace over text and page items: names and keys rewritten by the settings, links
// left without key or name removed or kept by the removal switch (kept links never end the walk of their story),
// one link made of several runs rewritten once, and the other product mode's tags left alone.
#include "main/merge/PlaceholderVisitors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace PlaceholderVisitorsTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

void PutText(uint8_t* slot, const char* text)
{
    std::memset(slot, 0, 64);
    if (!text) return;
    slot[0] = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(slot + 1, text, slot[0]);
}

// The parts of the settings the cases use; a null match leaves the part off.
struct Settings {
    const char* nameMatch = nullptr;
    const char* nameReplacement = nullptr;
    const char* keyMatch = nullptr;
    int16_t keyOperation = 1;
    const char* keyOperand = nullptr;
    uint8_t removeEmptied = 0;
};

void UseSettings(const Settings& settings)
{
    PlaceholderSearchReplaceSettings& s = GetMergePrefs().placeholderSearchReplace;
    s = PlaceholderSearchReplaceSettings{};
    s.matchCase = 1;
    s.removeEmptiedNames = settings.removeEmptied;
    s.keyNameOperation.Set(settings.keyOperation);
    s.additionalKeyNamesOperation.Set(1);
    if (settings.nameMatch) {
        s.variableLinkName.enabled = 1;
        PutText(s.variableLinkName.matchText, settings.nameMatch);
        PutText(s.variableLinkNameReplacement, settings.nameReplacement);
    }
    if (settings.keyMatch) {
        s.keyName.enabled = 1;
        PutText(s.keyName.matchText, settings.keyMatch);
        PutText(s.keyNameOperand, settings.keyOperand);
    }
}

class PlaceholderVisitorsTest : public MainDocumentTest {
protected:
    static UIDRef NewStory(DocumentBuilder& b, const char* text)
    {
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
        return story;
    }
    static std::string StoryText(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model ? model->GetAllText().GetUTF8String() : "?";
    }
    static int32_t VisitWhole(ORVSSrchRplcPhTextCallback& visitor, const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        int32_t start = 0;
        int32_t length = model->TotalLength();
        return visitor.VisitStory(story, start, length, UIDRef(), nullptr);
    }
};

TEST_F(PlaceholderVisitorsTest, TheSettingsRewriteEveryTextLinkOfTheStory)
{
    struct Case {
        const char* why;
        Settings settings;
        const char* links;  // the three links after the rewrite, "name=key" or "-" where the tag went
        int32_t rewritten, removed, kept;
    };
    const Case kCases[] = {
        {"one variable-link name renamed", {"a", "x"}, "x=1 b=1 c=2", 1, 0, 0},
        {"names are matched with A-Z folded", {"A", "x"}, "x=1 b=1 c=2", 1, 0, 0},
        {"a match text * selects every name", {"*", "n"}, "n=1 n=1 n=2", 3, 0, 0},
        {"the key operation 4 appends its operand", {nullptr, nullptr, "*", 4, "0"}, "a=10 b=10 c=20", 3, 0, 0},
        {"a name that is not matched is left alone", {"zz", "x"}, "a=1 b=1 c=2", 0, 0, 0},
        {"an emptied name with the removal switch on loses its tag", {"a", "", nullptr, 1, nullptr, 1},
         "- b=1 c=2", 0, 1, 0},
        // Emptied keys of the first two links, the third renamed: with the switch off the emptied links stay as
        // they were and the walk still reaches the third.
        {"emptied links kept with the switch off, the later link still rewritten", {"*", "n", "1", 1, "", 0},
         "a=1 b=1 n=2", 1, 0, 2},
        {"the same with the switch on: the emptied links lose their tags", {"*", "n", "1", 1, "", 1},
         "- - n=2", 1, 2, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        //                                    0123456789012345
        const UIDRef story = NewStory(b, "aaa bbb cc other");
        TagLinkRun(story, 0, 3, MakeTextLink("a", "1"));
        TagLinkRun(story, 4, 3, MakeTextLink("b", "1"));
        TagLinkRun(story, 8, 2, MakeTextLink("c", "2"));
        // The other product mode's link: never touched, whatever the settings select.
        GetMergePrefsState().productMode = ProductMode::kPricing;
        TagLinkRun(story, 11, 5, MakeTextLink("a", "1"));
        GetMergePrefsState().productMode = ProductMode::kMerge;

        UseSettings(c.settings);
        ORVSSrchRplcPhTextCallback visitor(0, 0, "");
        ASSERT_EQ(visitor.GetResult(), 0);
        EXPECT_EQ(VisitWhole(visitor, story), 0);
        EXPECT_EQ(TextLinkText(story, 0) + " " + TextLinkText(story, 4) + " " + TextLinkText(story, 8), c.links);
        EXPECT_EQ(visitor.Counts().rewritten, c.rewritten);
        EXPECT_EQ(visitor.Counts().removed, c.removed);
        EXPECT_EQ(visitor.Counts().kept, c.kept);
        EXPECT_EQ(visitor.Counts().failed, 0);
        EXPECT_EQ(StoryText(story), "aaa bbb cc other\r") << "only link information changes, never the text";
        GetMergePrefsState().productMode = ProductMode::kPricing;
        EXPECT_EQ(TextLinkText(story, 12), "a=1");
        GetMergePrefsState().productMode = ProductMode::kMerge;
    }
}

TEST_F(PlaceholderVisitorsTest, ALinkMadeOfSeveralRunsIsRewrittenOnceOverItsWholeLength)
{
    DocumentBuilder b;
    //                                    0123456789
    const UIDRef story = NewStory(b, "abcdef gh");
    TagLinkRun(story, 0, 6, MakeTextLink("a", "1"));
    // Another tag over the middle of the link splits it into three runs of one tag.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    TagLinkRun(story, 2, 2, MakeTextLink("p", "9"));
    GetMergePrefsState().productMode = ProductMode::kMerge;
    TagLinkRun(story, 7, 2, MakeTextLink("a", "1"));  // the same names in a link of its own

    UseSettings({"a", "renamed"});
    ORVSSrchRplcPhTextCallback visitor(0, 0, "");
    EXPECT_EQ(VisitWhole(visitor, story), 0);
    EXPECT_EQ(visitor.Counts().rewritten, 2) << "two links, however many runs the first is made of";
    for (int32_t position : {0, 2, 3, 5, 7, 8}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(TextLinkText(story, position), "renamed=1");
    }
    // The rewritten run is still one link: a second pass meets it once.
    UseSettings({"renamed", "again"});
    ORVSSrchRplcPhTextCallback second(0, 0, "");
    EXPECT_EQ(VisitWhole(second, story), 0);
    EXPECT_EQ(second.Counts().rewritten, 2);
    EXPECT_EQ(TextLinkText(story, 5), "again=1");
}

TEST_F(PlaceholderVisitorsTest, AFramesLinkIsRewrittenRemovedOrKept)
{
    struct Case {
        const char* why;
        Settings settings;
        const char* link;  // the frame's link after the visit
        int32_t rewritten, removed, kept;
    };
    const Case kCases[] = {
        {"renamed", {"P", "Q"}, "Q=1", 1, 0, 0},
        {"not selected: left as it was", {"X", "Q"}, "P=1", 0, 0, 0},
        {"operation 3 takes the whole key as its prefix: emptied, kept with the switch off",
         {nullptr, nullptr, "*", 3, "1"}, "P=1", 0, 0, 1},
        {"emptied key, removal on: the link goes", {nullptr, nullptr, "1", 1, "", 1}, "-", 0, 1, 0},
        {"emptied name, removal off: the old link stays", {"P", "", nullptr, 1, nullptr, 0}, "P=1", 0, 0, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        UIDRef frame = b.Frame(b.Page(0), {0, 0, 100, 100});
        const VariableLinkInfo info = MakeTextLink("P", "1");
        ASSERT_EQ(SetFrameLinkInfo(frame, &info), 0);
        UIDRef bare = b.Frame(b.Page(0), {0, 200, 100, 300});

        UseSettings(c.settings);
        ORVSSrchRplcPhFrameCallback visitor(GetMergePrefsState().productMode, 0, 0, "");
        ASSERT_EQ(visitor.GetResult(), 0);
        EXPECT_EQ(visitor.VisitItem(frame, nullptr), 0);
        EXPECT_EQ(visitor.VisitItem(bare, nullptr), 0);
        EXPECT_EQ(FrameLinkText(frame), c.link);
        EXPECT_EQ(FrameLinkText(bare), "-") << "an item without a link gets none";
        EXPECT_EQ(visitor.Counts().rewritten, c.rewritten);
        EXPECT_EQ(visitor.Counts().removed, c.removed);
        EXPECT_EQ(visitor.Counts().kept, c.kept);
    }
}

}  // namespace

}  // namespace PlaceholderVisitorsTestFile
