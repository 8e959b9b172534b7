// Lumenfield's menu actions performed from the veldspinner program, their dialogs and choosers answered from the
// command line: the numbering utility writing its file, a frame of a document made a control box and saved, the
// line tests started on the front document, and what the program says for an action that is no action or that no plug-in performs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace VeldspinnerActionIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class VeldspinnerActionTest : public ::testing::Test {
protected:
    // The program with the preferences of its own folder under the scratch folder ("roaming" unless named).
    ProgramRun Veldspinner(std::vector<std::string> arguments, const std::string& preferences = "roaming")
    {
        arguments.insert(arguments.begin(), {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR});
        return RunProgram(arguments, {{"XDG_CONFIG_HOME", fTemp / preferences}, {"VELDSPINNER_APP_DIR", fTemp / "app"}});
    }
    const ScratchFolder fTemp{"veldspinner-actions"};
};

TEST_F(VeldspinnerActionTest, TheNumberingUtilityWritesTheNumbersAnswered)
{
    const fs::path file = fs::path(fTemp.Path()) / "numbers.txt";
    const ProgramRun run = Veldspinner({"--answer",
                                        "text:0x1DB601=9;text:0x1DB602=11;text:0x1DB603=T-;text:0x1DB605=3;"
                                        "text:0x1DB606=0;ok",
                                        "--answer", file.string(), "action", "0x1B9D1E"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("performed 0x1B9D1E (Numbering Utility...)"), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(file), "Number\r\nT-009\r\nT-010\r\nT-011\r\n");
}

TEST_F(VeldspinnerActionTest, AFrameOfADocumentIsMadeAControlBoxAndSaved)
{
    const fs::path out = fs::path(fTemp.Path()) / "boxed.indd";
    const std::string letter = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/documents/greeting.indd";
    const std::string before = ReadFile(letter);
    const ProgramRun run =
        Veldspinner({"--answer", "item:0x1B9E1B=#1;ok", "action", "0x1B9D0D", letter, "16", out.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("dialog: New Control Box -> ok"), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(letter), before) << "the document is saved as the output only";
    const ProgramRun dump = Veldspinner({"dump", out.string()});
    EXPECT_NE(dump.output.find("spline 16 text-frame bounds 36 36 400 300 on \"1\" nonprinting adorned 0xE2C18"),
              std::string::npos)
        << dump.output;

    // No frame selected: the plug-in's alert, and nothing else changes.
    const fs::path none = fs::path(fTemp.Path()) / "none.indd";
    const ProgramRun alone = Veldspinner({"--answer", "ok", "action", "0x1B9D0D", letter, none.string()});
    EXPECT_EQ(alone.exitCode, 0) << alone.output;
    EXPECT_NE(alone.output.find("Select one text frame"), std::string::npos) << alone.output;
    EXPECT_EQ(Veldspinner({"dump", none.string()}).output.find("adorned 0xE2C18"), std::string::npos);
}

// A line test starts at once, as its menu entry starts it: the start checks the front document's definition and its
// data, so the data file's chooser is answered and the file indexed while the action is performed (a start left to
// the job queue would do neither before the program ends). A chooser cancelled starts nothing.
TEST_F(VeldspinnerActionTest, TheLineTestsStartOnTheFrontDocumentAtOnce)
{
    struct Case {
        const char* action;
        const char* answer;  // the data file chooser's answer
        bool indexed;
    };
    const std::string letter = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/documents/letter.indd";
    const std::string data = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/data/addresses.csv";
    const Case kCases[] = {
        {"0x1B9D3A", data.c_str(), true},   // Longest Line Test
        {"0x1B9D39", data.c_str(), true},   // Shortest Line Test
        {"0x1B9D3A", "cancel", false},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.action) + " answered " + c.answer);
        const std::string out = (fs::path(fTemp.Path()) / ("tested" + std::to_string(n) + ".indd")).string();
        // Each case with preferences of its own: none remembers the data file of an earlier one.
        const ProgramRun run =
            Veldspinner({"--answer", c.answer, "action", c.action, letter, out}, "prefs" + std::to_string(n++));
        // The letter's links are not in the "Default" definition of fresh preferences: a line test that started
        // stops in its merge with an error alert, and the program says so and answers 1.
        EXPECT_EQ(run.exitCode, c.indexed ? 1 : 0) << run.output;
        EXPECT_EQ(run.output.find("started stopped: ") != std::string::npos, c.indexed) << run.output;
        EXPECT_NE(run.output.find("performed " + std::string(c.action)), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("open file: Choose the data file of the record definition \"Default\" -> " +
                                  std::string(c.answer)),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("Indexing the data file") != std::string::npos, c.indexed) << run.output;
    }
}

// The document layer of every page item on the document's spreads (not the master spreads), as the dump lists them:
// each spread, its spread layers by their document layer's name, and their items one level deeper.
std::vector<std::string> LayersOfSpreadItems(const std::string& dump)
{
    std::vector<std::string> layers;
    bool inSpread = false;
    std::string layer;
    size_t start = 0;
    while (start < dump.size()) {
        const size_t end = std::min(dump.find('\n', start), dump.size());
        const std::string line = dump.substr(start, end - start);
        start = end + 1;
        if (line.rfind("spread ", 0) == 0) inSpread = true;
        else if (line.rfind("master", 0) == 0) inSpread = false;
        if (!inSpread) continue;
        if (line.rfind("  layer ", 0) == 0) {
            const size_t quote = line.find('"');
            layer = line.substr(quote + 1, line.rfind('"') - quote - 1);
        } else if (line.rfind("    spline ", 0) == 0 || line.rfind("    group ", 0) == 0) {
            layers.push_back(layer);
        }
    }
    return layers;
}

// Create Layers on a document: after the question, every page item of a spread lies on the layer for fixed
// content or on the one for variable content (a frame whose links are all in its table's cells is variable);
// No leaves the document as it was.
TEST_F(VeldspinnerActionTest, CreateLayersMovesEveryItemToTheFixedOrTheVariableLayer)
{
    struct Case {
        const char* document;
        const char* answer;
        size_t items;           // the page items on the document's spreads (from its dump)
        const char* layer;      // where each of them lies afterwards
        bool layersMade;
    };
    const Case kCases[] = {
        {"examples/documents/postcard.indd", "yes", 5, "Fixed content", true},     // no variable links
        {"examples/showcase/members.indd", "yes", 14, "Variable content", true},  // every item linked
        {"examples/documents/postcard.indd", "no", 5, nullptr, false},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.document) + " answered " + c.answer);
        const std::string input = std::string(VELDSPINNER_SOURCE_DIR) + "/" + c.document;
        const std::string out = (fs::path(fTemp.Path()) / ("layers" + std::to_string(n++) + ".indd")).string();
        const ProgramRun run = Veldspinner({"--answer", c.answer, "action", "0x1B9D1C", input, out});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("performed 0x1B9D1C (Create Layers)"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("onto a layer for fixed content or a layer for variable content"), std::string::npos)
            << run.output;
        const std::string dump = Veldspinner({"dump", out}).output;
        EXPECT_EQ(dump.find("\"Fixed content\" visible") != std::string::npos, c.layersMade) << dump;
        EXPECT_EQ(dump.find("\"Variable content\" visible") != std::string::npos, c.layersMade) << dump;
        const std::vector<std::string> layers = LayersOfSpreadItems(dump);
        EXPECT_EQ(layers.size(), c.items) << dump;
        if (c.layer)
            for (const std::string& layer : layers) EXPECT_EQ(layer, c.layer) << dump;
        else
            EXPECT_EQ(LayersOfSpreadItems(Veldspinner({"dump", input}).output), layers) << "nothing moved";
    }
}

// The top-level page items of the document's spreads as "layer: kind" (kind "group" or "spline"), in dump order.
std::vector<std::string> TopLevelItemsByLayer(const std::string& dump)
{
    std::vector<std::string> items;
    bool inSpread = false;
    std::string layer;
    size_t start = 0;
    while (start < dump.size()) {
        const size_t end = std::min(dump.find('\n', start), dump.size());
        const std::string line = dump.substr(start, end - start);
        start = end + 1;
        if (line.rfind("spread ", 0) == 0) inSpread = true;
        else if (line.rfind("master", 0) == 0) inSpread = false;
        if (!inSpread) continue;
        if (line.rfind("  layer ", 0) == 0) {
            const size_t quote = line.find('"');
            layer = line.substr(quote + 1, line.rfind('"') - quote - 1);
        } else if (line.rfind("    group", 0) == 0) {
            items.push_back(layer + ": group");
        } else if (line.rfind("    spline ", 0) == 0) {
            items.push_back(layer + ": spline");
        }
    }
    return items;
}

// A mixed group inside a mixed group, made by a host script on the showcase (three of its text frames that start
// with plain text given plain text only, so that they carry no link): Create Layers splits both, so no group holding variable content is
// left; the two fixed members of the inner group are grouped again on the fixed layer, the outer group's fixed
// frame lies there alone, and the variable frames lie on the variable layer.
TEST_F(VeldspinnerActionTest, CreateLayersSplitsAMixedGroupNestedInAnother)
{
    const fs::path script = fs::path(fTemp.Path()) / "nest.jsx";
    {
        std::ofstream out(script);
        out << "var a = app.scriptArgs;\n"
               "var doc = app.open(File(a.getValue('document')));\n"
               "var items = doc.pageItems;\n"
               "items[3].parentStory.contents = 'Fixed one';\n"
               "items[6].parentStory.contents = 'Fixed two';\n"
               "items[8].parentStory.contents = 'Fixed three';\n"
               "var inner = doc.group([items[3], items[6], items[5]]);\n"
               "doc.group([inner, items[8], items[2]]);\n"
               "doc.save(File(a.getValue('out')));\n"
               "'nested';\n";
    }
    const std::string members = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/showcase/members.indd";
    const std::string nested = (fs::path(fTemp.Path()) / "nested.indd").string();
    const ProgramRun made = Veldspinner({"run", script.string(), "document=" + members, "out=" + nested});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string before = Veldspinner({"dump", nested}).output;
    ASSERT_NE(before.find("\n      group"), std::string::npos) << "a group inside a group:\n" << before;

    const std::string out = (fs::path(fTemp.Path()) / "split.indd").string();
    // The first question is answered Yes, the one about the groups to split Continue.
    const ProgramRun run = Veldspinner({"--answer", "yes", "--answer", "continue", "action", "0x1B9D1C", nested, out});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("alert: question: Some page items are locked or grouped with items of the other kind: "
                              "locked items will be unlocked and groups that hold fixed and variable content will be "
                              "split. Continue? [Continue, Abort] -> 1 (Continue)"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("fits none of the buttons"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("performed 0x1B9D1C (Create Layers)"), std::string::npos) << run.output;
    const std::string dump = Veldspinner({"dump", out}).output;
    const std::vector<std::string> items = TopLevelItemsByLayer(dump);
    EXPECT_EQ(std::count(items.begin(), items.end(), "Fixed content: group"), 1) << dump;
    EXPECT_EQ(std::count(items.begin(), items.end(), "Fixed content: spline"), 1) << dump;
    EXPECT_EQ(std::count(items.begin(), items.end(), "Variable content: group"), 0) << dump;
    // The showcase's fourteen items: nine untouched and the two variable frames of the groups.
    EXPECT_EQ(std::count(items.begin(), items.end(), "Variable content: spline"), 11) << dump;
    EXPECT_EQ(dump.find("\n      group"), std::string::npos) << "no group is left inside another:\n" << dump;
}

// An action that leaves nothing to idle time (Display Sequence) ends as soon as the document is saved: on a letter
// it takes about as long as only saving the letter does, not the span of quiet that a started run waits for.
TEST_F(VeldspinnerActionTest, AnActionThatStartsNoRunDoesNotWaitForIdleWork)
{
    const std::string letter = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/documents/letter.indd";
    const auto timed = [&](const std::vector<std::string>& arguments) {
        const auto start = std::chrono::steady_clock::now();
        const ProgramRun run = Veldspinner(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    const std::string out = (fs::path(fTemp.Path()) / "shown.indd").string();
    // The quickest of three runs each, against a busy machine's noise. Waiting for idle work that never comes costs
    // at least 1200 ms of quiet, so a difference under 1000 ms shows the program did not wait.
    long long saving = 0, performing = 0;
    for (int n = 0; n < 3; ++n) {
        const long long save = timed({"save", letter, out});
        const long long action = timed({"action", "0x1B9B0B", letter, out});
        saving = n == 0 ? save : std::min(saving, save);
        performing = n == 0 ? action : std::min(performing, action);
    }
    EXPECT_LT(performing - saving, 1000) << "saving takes " << saving << " ms, the action " << performing << " ms";
}

TEST_F(VeldspinnerActionTest, AnIdThatIsNoActionOrThatNoPlugInPerformsIsTold)
{
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* said;
    };
    const std::string letter = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/documents/greeting.indd";
    const Case kCases[] = {
        {{"action", "0xZZ"}, 2, "'0xZZ' is not an action ID"},
        {{"action", "0x7FFFFF"}, 1, "no plug-in performs the action 0x7FFFFF"},
        {{"action", "0x1B9D0D", letter, "999", (fs::path(fTemp.Path()) / "x.indd").string()}, 2,
         "999 is not a page item"},
        {{"action", "0x1B9D0D", letter, letter}, 2, "the output would replace the document"},
        {{"action", "0x1B9D0D", letter}, 2, "wrong arguments for 'action'"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.said);
        const ProgramRun run = Veldspinner(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
}

}  // namespace

}  // namespace VeldspinnerActionIntegrationTestFile
