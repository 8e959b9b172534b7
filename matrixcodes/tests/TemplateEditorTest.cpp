// The template editor launch: the script it asks the scripting plug-in to run (always the suite's own file beside
// the application), the arguments it sets, and what the user is told when the run fails; through the module
// service (1337) and through the create and edit dialog's button.
#include "matrixcodes/TNDRTemplateEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/bus/ScriptingRequests.h"
#include "common/foundation/WorkingFolders.h"
#include "host/doc/ISelectionManager.h"
#include "host/script/IScriptArgs.h"
#include "host/script/ScriptProvider.h"
#include "host/testing/BusDouble.h"
#include "matrixcodes/TNDRActionComponent.h"
#include "matrixcodes/TNDRMainTBDialog.h"
#include "matrixcodes/TindrelRequests.h"
#include "matrixcodes/tests/TindrelDocumentFixture.h"
#include "common/bus/ModuleRoutes.h"

namespace TemplateEditorTestFile {

namespace {


// What the scripting plug-in saw of one run request.
struct SeenRun {
    std::string name;
    std::string folder;
    bool resultAsked = true;
    std::string source;
    std::optional<std::string> data;
};

class TemplateEditorTest : public TindrelDocumentFixture {
protected:
    // A scripting plug-in that answers every run with the status and records what it was asked.
    void AnswerRuns(BusDouble& scripting, int32_t status)
    {
        scripting.OnSelector(SelectorNumber(ScriptingSelector::kRunScriptFile), [this, status](ModuleRequestBlock& block) {
            SeenRun seen;
            const ScriptRunRequest request = DecodeScriptRunRequest(block.argumentArea);
            if (const uint8_t* name = request.scriptName) seen.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
            if (request.folder) seen.folder = request.folder->GetPath();
            seen.resultAsked = request.resultText || request.resultLength;
            IScriptArgs* args = GetScriptArgs();
            PMString source("(none)"), data;
            if (args) args->Get(PMString(kTemplateSourceArgument), source);
            seen.source = source.GetUTF8String();
            if (args && args->Get(PMString(kTemplateDataArgument), data)) seen.data = data.GetUTF8String();
            runs.push_back(seen);
            block.status = status;
        });
    }
    std::string EditorFolder() const { return (AppFolder() / "Plug-Ins" / "Talvern" / "Options" / "VDP").string(); }

    std::vector<SeenRun> runs;
};

TEST_F(TemplateEditorTest, ModuleServiceStartsTheSuitesEditorAndReportsFailures)
{
    struct Case {
        const char* why;
        std::optional<int32_t> answer;  // none: no scripting plug-in
        const char* templateText;       // null: no slot 0
        int16_t status;
        const char* alert;              // null: none
    };
    const Case kCases[] = {
        {"the script ran", 0, "BEGIN:VCARD", 0, nullptr},
        {"without a template the editor still starts", 0, nullptr, 0, nullptr},
        {"the script file is missing", kScriptFileNotFoundStatus, "MECARD:", -6151,
         "The template editor \"QVR 2D Template Editor.jsxbin\" was not found"},
        {"the run failed", -6154, "URL", -6154, "The template editor \"QVR 2D Template Editor.jsxbin\" could not be run"},
        {"no scripting plug-in", std::nullopt, "URL", -1, "could not be run"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        runs.clear();
        std::optional<BusDouble> scripting;
        if (c.answer) {
            scripting.emplace(kScriptingModuleInterface);
            AnswerRuns(*scripting, *c.answer);
        }
        if (c.alert) UI().ExpectAlert(c.alert, 1);
        const PMString text(c.templateText ? c.templateText : "");
        EXPECT_EQ(
            Send(MatrixSymbolSelector::kRunTemplateEditor, RunTemplateEditorRequest{c.templateText ? &text : nullptr}),
            c.status);
        UI().ExpectAllAnswered();
        if (!c.answer) continue;
        ASSERT_EQ(runs.size(), 1u);
        // The suite's own file, named by its full path, in the options folder beside the application.
        EXPECT_EQ(runs[0].name, EditorFolder() + "/QVR 2D Template Editor.jsxbin");
        EXPECT_EQ(runs[0].folder, EditorFolder());
        EXPECT_FALSE(runs[0].resultAsked);
        EXPECT_EQ(runs[0].source, "2D");
        EXPECT_EQ(runs[0].data, std::optional<std::string>(c.templateText ? c.templateText : ""));
    }
}

TEST_F(TemplateEditorTest, MakerFolderBesideTheApplicationDoesNotMoveTheEditor)
{
    // An installation that keeps its settings beside the program: the editor is where it always is.
    std::filesystem::create_directories(AppFolder() / "Plug-Ins" / "Talvern" / "Config");
    DetectMakerFolderLocation();
    ASSERT_TRUE(GetWorkingFoldersState().makerFolderBesideApplication);
    BusDouble scripting(kScriptingModuleInterface);
    AnswerRuns(scripting, 0);
    const PMString text("data");
    EXPECT_EQ(RunTemplateEditor(&text), 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].folder, EditorFolder());
    EXPECT_EQ(GetTemplateEditorFolder().GetPath(), EditorFolder());
}

TEST_F(TemplateEditorTest, DialogButtonHandsTheDataTextToTheEditor)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b);
    InterfacePtr<ISelectionManager> selection(Session(), IID_ISELECTIONMANAGER);
    selection->SelectItems(UIDList(frame));
    BusDouble scripting(kScriptingModuleInterface);
    AnswerRuns(scripting, kScriptFileNotFoundStatus);
    UI().ExpectDialog(kTNDRMainDialogRsrc, DialogScript()
                                               .SetText(kTNDRDataTextWidgetID, "SMSTO:0123:Hello \xC3\xA9")
                                               .Click(kTNDRTemplateEditorButtonWidgetID)
                                               .Inspect([](IDialog& d) { EXPECT_TRUE(d.IsOpen()); })
                                               .PressCancel());
    UI().ExpectAlert("was not found", 1);
    InterfacePtr<IActionManager> actions(QueryActionManager());
    ASSERT_TRUE(actions && actions->PerformAction(kTNDRAssignActionID));
    UI().ExpectAllAnswered();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].data, std::optional<std::string>("SMSTO:0123:Hello \xC3\xA9"));
}

}  // namespace

}  // namespace TemplateEditorTestFile
