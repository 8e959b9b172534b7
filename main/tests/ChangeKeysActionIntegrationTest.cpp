// Change Sequence Number performed from the veldspinner program on the showcase letter, its change keys dialog
// answered from the command line: the selected picture frame's link and every link of the selected text frame's
// story take the key typed, what was not selected keeps its key, Cancel changes nothing, a key longer than a link
// holds is refused until a shorter one is typed, the proof option shows the new keys and is kept, and with nothing
// selected the action is not offered.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/IDocFileHandler.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ProgramRun.h"
#include "host/text/ITextModel.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace ChangeKeysActionIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

// The showcase letter (examples/showcase/members.indd, as its dump lists it): the portrait frame 41 with a picture
// link, the address frame 42 whose story 45 holds five text links, the body frame 46 (story 49) and the QR Code
// frame 61 with a link of its own. Every link of the letter has the key "1".
constexpr int32_t kPortrait = 41;
constexpr int32_t kAddressFrame = 42;
constexpr int32_t kAddressStory = 45;
constexpr int32_t kBodyStory = 49;
constexpr int32_t kQRFrame = 61;
constexpr int32_t kAddressLinks = 5;

std::string KeyOf(const VariableLinkInfo& link) { return std::string(reinterpret_cast<const char*>(link.key + 1), link.key[0]); }

class ChangeKeysActionTest : public LumenfieldFixture<DocumentFixture> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
    ProgramRun Veldspinner(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR});
        return RunProgram(arguments, {{"XDG_CONFIG_HOME", (TempFolder() / "roaming").string()},
                                      {"VELDSPINNER_APP_DIR", (TempFolder() / "app").string()}});
    }
    static std::string Letter() { return std::string(VELDSPINNER_SOURCE_DIR) + "/examples/showcase/members.indd"; }

    // The key of the item's link ("-" when it has none).
    static std::string FrameKey(const UIDRef& document, int32_t item)
    {
        VariableLinkInfo link;
        link.status = -1;
        if (GetFrameLinkInfo(UIDRef(document.GetDataBase(), UID(item)), &link) != 0 || link.status != 0) return "-";
        return KeyOf(link);
    }
    // The keys of the story's text links, in text order.
    static std::vector<std::string> StoryKeys(const UIDRef& document, int32_t story)
    {
        std::vector<std::string> keys;
        InterfacePtr<ITextModel> model(UIDRef(document.GetDataBase(), UID(story)), IID_ITEXTMODEL);
        if (!model) return keys;
        VariableLinkInfo link;
        link.auxKeys = MemNewHandle(0);
        int32_t start = 0, length = 0;
        for (int32_t at = 0; GetNextTextLinkInfo(model.get(), at, 0, &link, &start, &length) == 0 && length > 0;
             at = start + length)
            keys.push_back(KeyOf(link));
        MemDisposeHandle(link.auxKeys);
        return keys;
    }
};

}  // namespace

TEST_F(ChangeKeysActionTest, TheSelectedItemsAndTheirTextTakeTheKeyTyped)
{
    const std::string too(65, 'K'), longest(64, 'L');
    struct Case {
        const char* what;
        std::string answer;    // the dialog's steps
        std::string key;       // the key the selected links have afterwards
        const char* outcome;   // how the dialog closed
    };
    const Case kCases[] = {
        {"a key typed", "text:0x1B9D96=QZ7KEY;ok", "QZ7KEY", "-> ok"},
        {"cancelled", "text:0x1B9D96=QZ7KEY;cancel", "1", "-> cancel"},
        // The 65 characters are refused with the alert; the dialog stays open for the next steps.
        {"too long, then the longest", "text:0x1B9D96=" + too + ";ok;text:0x1B9D96=" + longest + ";ok", longest, "-> ok"},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string out = PathOf("keys" + std::to_string(n++) + ".indd");
        const ProgramRun run = Veldspinner({"--answer", c.answer, "action", "0x1B9D01", Letter(),
                                            std::to_string(kPortrait), std::to_string(kAddressFrame), out});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("performed 0x1B9D01 (Change Sequence Number...)"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("dialog: Change Keys " + std::string(c.outcome)), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("at most 64 characters") != std::string::npos, c.key == longest) << run.output;

        const UIDRef document = Open(out, false);
        EXPECT_EQ(FrameKey(document, kPortrait), c.key);
        EXPECT_EQ(StoryKeys(document, kAddressStory), std::vector<std::string>(kAddressLinks, c.key));
        // What was not selected keeps its key.
        EXPECT_EQ(FrameKey(document, kQRFrame), "1");
        const std::vector<std::string> body = StoryKeys(document, kBodyStory);
        EXPECT_FALSE(body.empty());
        EXPECT_EQ(body, std::vector<std::string>(body.size(), "1"));
        Files()->Close(document);
    }
}

// With the proof option the changed links show their names with the new key at once; the option is kept for the
// next time the dialog opens.
TEST_F(ChangeKeysActionTest, TheProofOptionProofsTheChangedLinksAndIsKept)
{
    const std::string out = PathOf("proofed.indd");
    const ProgramRun run = Veldspinner({"--answer", "text:0x1B9D96=QZ7KEY;check:0x1B9D98=on;ok", "action", "0x1B9D01",
                                        Letter(), std::to_string(kAddressFrame), out});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const UIDRef document = Open(out, false);
    InterfacePtr<ITextModel> model(UIDRef(document.GetDataBase(), UID(kAddressStory)), IID_ITEXTMODEL);
    ASSERT_TRUE(model);
    const std::string text = model->GetAllText().GetUTF8String();
    for (const char* name : {"FirstName", "LastName", "Street", "City", "Zip"})
        EXPECT_NE(text.find(std::string(name) + "(QZ7KEY)"), std::string::npos) << name << " in " << text;
    EXPECT_EQ(StoryKeys(document, kAddressStory), std::vector<std::string>(kAddressLinks, "QZ7KEY"));
    Files()->Close(document);

    const ProgramRun again = Veldspinner({"--answer", "show;cancel", "action", "0x1B9D01", Letter(),
                                          std::to_string(kAddressFrame), PathOf("again.indd")});
    EXPECT_NE(again.output.find("0x1B9D98 check on \"Proof the links afterwards\""), std::string::npos) << again.output;
}

TEST_F(ChangeKeysActionTest, WithNothingSelectedTheActionIsNotOffered)
{
    const ProgramRun run =
        Veldspinner({"--answer", "text:0x1B9D96=QZ7KEY;ok", "action", "0x1B9D01", Letter(), PathOf("none.indd")});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("the action 0x1B9D01 (Change Sequence Number...) is disabled"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("dialog: Change Keys"), std::string::npos) << run.output;
}

}  // namespace ChangeKeysActionIntegrationTestFile
