// Copy fitting in a built document: Lumenfield's build-document run over records with long names, with the real
// Dravel library loaded by the host, nothing doubled. The template's one-line text frame carries a fit tag
// (written through Dravel's script property 'DRsd', as a script would), so the merge asks Dravel for the frame's
// tag (909), loads it (913) and fits the frame with it (900) after each record: every built frame ends fitted,
// or overset and reported. The run goes on in Lumenfield's idle ticks, the first of which asks whether Dravel
// answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/doc/IGeometry.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/om/InterfacePtr.h"
#include "host/script/ScriptProvider.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "host/text/TextUtils.h"
#include "main/foundation/CopyFitRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/plugin/IdleTask.h"
#include "main/merge/tests/LinkTagTestSupport.h"

namespace CopyFitBuildIntegrationTestFile {

namespace {

// Dravel's stored fit tag of its default set, preset 1 (shrink, cumulative; tracking -0.05..0.05 em, horizontal
// scale 0.95..1.05, size 1..150 points), as textfit/tests/oracle/fit_tag_struct.py encodes it.
constexpr const char* kDefaultTagHex =
    "000600000000000000000000000000000000000000000000000100000003000000010000000000010001000000010000"
    "BFA999999999999A3FA999999999999A3FF00000000000003F847AE147AE147B00010000000000020002000000010000"
    "3FEE6666666666663FF0CCCCCCCCCCCD3FF00000000000003F847AE147AE147B00010000000000030003000000010000"
    "3FF00000000000004062C000000000003FF00000000000003FE000000000000000000000000000040004000000000000"
    "3FF00000000000004062C000000000003FF00000000000003FE000000000000000000000000000050005000000000000"
    "00000000000000004062C000000000003FF00000000000003FE000000000000000000000000000060006000000000000"
    "00000000000000004062C000000000003FF00000000000003FE00000000000000001000000000000";

class CopyFitBuildIntegrationTest : public MergeRunFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        MergeRunFixture::ConfigureHost(options);
        options.pluginLibraries.push_back(BuiltPlugIn("Dravel"));
    }
};

TEST_F(CopyFitBuildIntegrationTest, EveryBuiltFrameIsFittedByTheCompanion)
{
    ASSERT_NE(UseRecords("Mailing", {"Key", "Name"}, {"Name"},
                         "K1,Anna\r\nK2,Bartholomew Fitzgerald-Montgomery\r\nK3,Maximiliane Wolkenstein-Rodenegg\r\n"),
              nullptr);
    // The idle task's first tick, which the host gives it after the start-up, asks whether the companion answers;
    // fitting during output is on, with each frame's own settings (set 12).
    MergePrefsRecord& prefs = GetMergePrefs();
    ASSERT_EQ(GetEngineGlobals().copyFitQuestionAsked, 0);
    prefs.companions.fitPluginPresent = 0;
    (void)RunIdleTick();
    ASSERT_EQ(prefs.companions.fitPluginPresent, 1) << "Dravel answers";
    ASSERT_EQ(prefs.copyFitDuringOutput, 1);
    ASSERT_EQ(prefs.copyFitSettingsIndex.Get(), kFitOwnSettingsSet);

    DocumentBuilder b;
    ASSERT_TRUE(b.IsValid());
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 160, 26}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Dear <<Name>>"), &story), kSuccess);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, model->TotalLength(),
                                                     {{kTextAttrFontFamily, PMString("DejaVu Sans Mono")},
                                                      {kTextAttrPointSize, PMString("10")}}),
              kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    TagLinkRun(story, 5, 8, "Name", "1");
    InterfacePtr<IGeometry> item(frame, IID_IGEOMETRY);
    ASSERT_EQ(ScriptUtils::SetProperty(item.get(), MakeScriptID("DRsd"), PMString(kDefaultTagHex)), kSuccess);
    ASSERT_TRUE(HasFrameFitSettings(GetEngineGlobals().bus, frame));

    PMString range("1-3");
    QueueMergeJob(MergeResult::kBuildDocument, 0, &range);
    for (int tick = 0; tick < 20; ++tick) {
        (void)RunIdleTick();
        ASSERT_EQ(GetEngineGlobals().engineStatus, 0) << "tick " << tick;
        if (IsMergeIdle() && GetMergeJobQueueState().queue.empty()) break;
    }
    ASSERT_TRUE(IsMergeIdle());
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);

    // "Dear Anna" fits as it is; the long names (38 and 39 characters, 230 and 236 points at 10 points in a
    // frame 150 wide) fit only at a smaller size. Each built page's frame shows its whole text on one line.
    InterfacePtr<IPageList> pages(b.Document(), IID_IPAGELIST);
    ASSERT_EQ(pages->GetPageCount(), 3);
    std::vector<std::string> texts;
    for (UID storyUID : TextUtils::GetStories(b.DB())) {
        const UIDRef built(b.DB(), storyUID);
        InterfacePtr<ITextModel> text(built, IID_ITEXTMODEL);
        if (!text || text->GetFrames().empty()) continue;
        const std::string content = text->GetAllText().GetUTF8String();
        texts.push_back(content);
        SCOPED_TRACE(content);
        EXPECT_FALSE(TextComposer::IsOverset(built)) << "every frame fits";
        const std::optional<PMString> size = TextAttributes::Value(TextUtils::EffectiveAttributes(built, 6), kTextAttrPointSize);
        ASSERT_TRUE(size.has_value());
        const bool longName = content.size() > 20;
        EXPECT_EQ(size->GetAsDouble() < 10, longName) << "only the long names were made smaller";
    }
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Dear Maximiliane Wolkenstein-Rodenegg\r"), texts.end())
        << "no text was lost";
}

}  // namespace

}  // namespace CopyFitBuildIntegrationTestFile
