// Every hook, installable function and service that Lumenfield's production code reads is installed by the
// plug-in's own start-up, in a host started as the veldspinner program starts it: every plug-in of the build's
// plug-in folder, with Lumenfield's code linked into this test (the same sources as its library, its library-only
// resources included) so that its state can be read. A hook whose installer belongs to a part of the plug-in that does not exist yet is listed with that
// part; the test fails once it is installed, so that the list only shrinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/om/HostContext.h"
#include "host/om/ObjectModel.h"
#include "host/om/Utils.h"
#include "host/output/TextAdornments.h"
#include "host/ui/IActionComponent.h"
#include "host/testing/HostFixture.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataSourceChoice.h"
#include "main/datasource/SecretStoreSink.h"
#include "main/dialogs/ChartJobDialogs.h"
#include "main/document/AssetLists.h"
#include "main/dialogs/DeleteGroupedPictureDialog.h"
#include "main/dialogs/MissingFileDialog.h"
#include "main/dialogs/PreflightReportDialog.h"
#include "main/dialogs/QuickSetup.h"
#include "main/document/FontBoxEps.h"
#include "main/document/GroupMasterOps.h"
#include "main/document/PageInfo.h"
#include "main/document/PageItemCollections.h"
#include "main/document/TaggedTextReplace.h"
#include "main/document/XPressTagsFileImport.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/ProductModes.h"
#include "main/jobs/ActionFrameRun.h"
#include "main/jobs/JobRun.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/ScriptFolders.h"
#include "main/jobs/TarrowSort.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/GroupedPictureStrip.h"
#include "main/merge/VariableItemChecks.h"
#include "main/plugin/ActionComponent.h"
#include "main/plugin/IdleTask.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/LumenfieldState.h"
#include "main/reports/OversetReport.h"
#include "main/suites/DataTagTextAdornment.h"
#include "main/ui/ModeMenus.h"

namespace LumenfieldHooksIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

// The plug-in libraries of the build's folder, by file name.
std::set<std::string> BuiltLibraries()
{
    // Names keep their extension, as in "Lumenfield.so", because ConfigureHost uses them as link
    // names and compares them with that very string; the load check strips the extension itself.
    std::set<std::string> names;
    // Only an extension of exactly ".so" counts: a name such as "x.so.1" has the extension ".1"
    // and is passed over. A folder that does not exist makes directory_iterator throw, so the test
    // fails rather than going on with an empty set.
    for (const auto& entry : fs::directory_iterator(VELDSPINNER_PLUGIN_DIR))
        if (entry.path().extension() == ".so") names.insert(entry.path().filename().string());
    return names;
}

// Starts the host with Lumenfield linked in and every other built library loaded from a folder of
// links. Lumenfield's state is reached through free functions and not through the fixture, so it
// is reset both before the host starts and after it has been torn down.
class LumenfieldHooksTest : public HostFixture {
protected:
    // The folder the program loads, with Lumenfield's library left out: its code is linked in instead.
    void ConfigureHost(HostOptions& options) override
    {
        // This has to come before the start-up: a hook left over from an earlier host in the same
        // process would otherwise count as installed by this one.
        GetLumenfieldState().Reset();
        // The links go into the test's own temporary folder, so one library can be left out
        // without touching the build's plug-in folder.
        const fs::path folder = TempFolder() / "plugins";
        fs::create_directories(folder);
        // The comparison includes the extension because BuiltLibraries answers file names.
        // Comparing with the bare "Lumenfield" would never match, and the library would be loaded
        // beside the linked code.
        for (const std::string& name : BuiltLibraries())
            if (name != "Lumenfield.so") fs::create_symlink(fs::path(VELDSPINNER_PLUGIN_DIR) / name, folder / name);
        options.pluginFolder = folder;
        // The options take a pointer, so the object behind LumenfieldPlugIn() has to outlive the
        // host that is started with them.
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
    void TearDown() override
    {
        // The host goes first and the state after it. In the other order the host would be torn
        // down over plug-in state that had already been emptied.
        HostFixture::TearDown();
        GetLumenfieldState().Reset();
    }
};

// Whether the host's action manager knows the action.
bool IsKnownAction(uint32_t action)
{
    // Without an action manager the answer is false, so the table entry fails with its name
    // instead of the test crashing on a null pointer.
    InterfacePtr<IActionManager> actions(QueryActionManager());
    return actions && actions->IsValidAction(ActionID(action));
}

// Whether the action's component reports it enabled (the numbering utility's needs nothing).
bool IsEnabledAction(uint32_t action)
{
    // A stricter question than IsKnownAction: being registered is not enough, the action's state
    // must also come back enabled. A missing action manager counts as not enabled.
    InterfacePtr<IActionManager> actions(QueryActionManager());
    return actions && actions->GetActionState(ActionID(action)).enabled;
}

// The flag is worked out once, when the table holding the entry is built, and is not read again in
// the loop. Whatever is installed later therefore needs a table of its own, built after that
// moment.
struct Hook {
    const char* name;
    bool installed;
};

// A hook that a later part of the plug-in installs, with that part.
struct LaterHook {
    // The flag has the opposite meaning for the test than in Hook: true is the failure here.
    const char* name;
    bool installed;
    // Used only in the failure message, to tell the reader which part the entry was waiting for.
    const char* installedBy;
};

// Goes through the start in order: the loaded plug-ins, the hooks present straight after start-up,
// those that need an idle run, and last the ones that must still be absent. The tables are checked
// with EXPECT, so one run names every hook that is wrong instead of stopping at the first.
TEST_F(LumenfieldHooksTest, EveryHookThatProductionCodeReadsIsInstalledAtStartUp)
{
    // Every plug-in of the folder was loaded, and Lumenfield.
    std::set<std::string> loaded;
    for (const auto& plugIn : GetHost().GetPlugInManager().PlugIns()) loaded.insert(plugIn.name);
    // A plug-in's name is expected to equal its library's file name without the extension:
    // "Lumenfield.so" asks for "Lumenfield". That entry is met by the linked plug-in, since its
    // library was kept out of the folder.
    for (const std::string& library : BuiltLibraries())
        EXPECT_TRUE(loaded.count(fs::path(library).stem().string())) << library << " was not loaded";
    // The loop above asks for Lumenfield only if the build's folder holds its library; this line
    // asks in any case. It stops the test, because without the plug-in's start-up every entry
    // below would fail for the same reason.
    ASSERT_TRUE(loaded.count("Lumenfield"));

    // These are references to the live state, not copies, so the table below sees what the
    // start-up left there.
    const PageItemCollectionsState& collections = GetPageItemCollectionsState();
    const MergeRunJobState& run = GetMergeRunJobState();
    const ProcessRunServices& process = GetMergeJobQueueState().process;
    const ProductModeHooks& modes = GetProductModeState().hooks;
    const DataFileIndexBuildHooks& indexBuild = GetDataFileIndexBuildHooks();
    const std::vector<ClassID> tagAdornments = CurrentHostContext().model->TextAdornmentsOf(kMergeTagAttributeBoss);
    // The clean-up's question is read by swapping it out and back.
    const GroupedPictureQuestion groupedPictureQuestion = InstallGroupedPictureQuestion(nullptr);
    // Puts back what the swap took out. Without this line the null question would stay installed
    // for the rest of the test.
    InstallGroupedPictureQuestion(groupedPictureQuestion);
    const DocumentPassState& passes = GetDocumentPassState();
    // A std::function cannot be compared with a function, so the stored pointer is taken out with
    // target. That answers null unless the stored type is exactly the one named: a lambda around
    // the same function gives null too, which is why the table tests the pointer before following
    // it.
    const auto* applyActionFrames = passes.applyActionFrames.target<void (*)(const UIDRef&)>();
    const auto* countActionFrames = passes.countActionFrames.target<int32_t (*)(const UIDRef&)>();
    const AssetPackagingHooks& packaging = GetAssetPackagingHooks();
    // Entries that compare with a function's address fail when another function is installed,
    // while the others only ask that something is there. The static_cast is needed where the hook
    // is a std::function, whose conversion to bool is explicit. The adornment must be listed
    // exactly once: a second registration gives a count of 2 and fails like a missing one.
    const Hook kInstalled[] = {
        {"the asset package's copy and log (AssetPackagingHooks::copyAssetsAndWriteLog)",
         static_cast<bool>(packaging.copyAssetsAndWriteLog)},
        {"the preflight report file (AssetPackagingHooks::writePreflightReportFile)",
         static_cast<bool>(packaging.writePreflightReportFile)},
        {"the asset verification (AssetPackagingHooks::verifyAssets)", static_cast<bool>(packaging.verifyAssets)},
        {"the grouped-picture clean-up's question (dialog 292)", groupedPictureQuestion == &AskDeleteGroupedPicture},
        {"the action frames' apply step of the text merge (DocumentPassState::applyActionFrames)",
         applyActionFrames && *applyActionFrames == &ApplyRunActionFrames},
        {"the action frames' count of a story (DocumentPassState::countActionFrames)",
         countActionFrames && *countActionFrames == &CountStoryActionFrames},
        {"the variable-item test (PageInfoState::variableItemTest)",
         GetPageInfoState().variableItemTest == &VariablePageItemTest},
        {"the frame-rule query of the page-item collections", collections.frameRuleQuery != nullptr},
        {"the copy-fit check of the page-item collections", collections.hasFitSettings != nullptr},
        {"the copy-fit check of the overset report", GetOversetReportState().fitSettingsTest != nullptr},
        {"the page-rule query of groups and masters", GetGroupMasterOpsState().pageRuleQuery != nullptr},
        {"the font box's frame maker", GetFontBoxState().createFontBox != nullptr},
        {"the font box's sample adder", GetFontBoxState().addFontSample != nullptr},
        {"the Tagged Text preview", GetTaggedTextReplaceState().preview != nullptr},
        {"the XPress Tags import's tag pass", GetXPressTagsFileImportState().tagTextPass != nullptr},
        {"the menus of a product mode", modes.buildMenusForMode != nullptr},
        {"the variable-link panel's shown test", modes.isMainPanelShown != nullptr},
        {"the variable-link panel's mode layout", modes.switchMainPanelToMode != nullptr},
        {"the job queue's merge run", GetMergeJobQueueState().run != nullptr},
        {"the merge run's numbering dialog", static_cast<bool>(run.dialogs.numberingDialog)},
        {"the merge run's Verify Data File dialog", static_cast<bool>(run.dialogs.verifyDataFileDialog)},
        {"the merge run's label-sort dialog", static_cast<bool>(run.dialogs.labelSortDialog)},
        {"the merge run's record duplication dialog", static_cast<bool>(run.dialogs.duplicationDialog)},
        {"the merge run's variable-link report dialog", static_cast<bool>(run.dialogs.varLinkReportDialog)},
        {"the charted report's chart job check", GetTarrowSortState().chartJobCheck == &RunChartJobCheck},
        {"the merge run's preflight report dialog (299)",
         run.dialogs.preflightReportDialog.target<uint8_t (*)(bool)>() &&
             *run.dialogs.preflightReportDialog.target<uint8_t (*)(bool)>() == &RunPreflightReportDialog},
        {"the merge run's link report collection", static_cast<bool>(run.reports.collectVarLinkReport)},
        {"the merge run's overset report collection", static_cast<bool>(run.reports.collectOversetReport)},
        {"the merge run's link report clearing", static_cast<bool>(run.reports.clearVarLinkReport)},
        {"the merge run's overset report clearing", static_cast<bool>(run.reports.clearOversetReport)},
        {"the merge run's link report look-up of a link name", static_cast<bool>(run.reports.varLinkReportHasLink)},
        {"the merge run's overset report dialog", static_cast<bool>(run.showOversetReport)},
        {"the process run's batch processor", process.batch != nullptr},
        {"the process run's report opening", static_cast<bool>(process.openReport)},
        {"the process run's report document clearing", static_cast<bool>(process.clearReportDocuments)},
        {"the process run's report closing", static_cast<bool>(process.closeReport)},
        {"the process run's report line of a document", static_cast<bool>(process.writeReportEntry)},
        {"the process run's unassigned-keys section", static_cast<bool>(process.writeUnassignedKeys)},
        {"the process run's processing of a document (the pricing run)", static_cast<bool>(process.processDocument)},
        {"the build job's report opening", static_cast<bool>(GetJobRunState().buildReport.open)},
        {"the build job's report summary", static_cast<bool>(GetJobRunState().buildReport.summarize)},
        {"the build job's report closing", static_cast<bool>(GetJobRunState().buildReport.close)},
        {"the quick setup's document link collection", GetQuickSetupState().collectDocumentLinks != nullptr},
        {"the merge run's refresh step", GetMergeRunState().refreshStep != nullptr},
        {"the secret store opener", GetSecretStoreOpenerState().opener != nullptr},
        {"the host's script runner for engine scripts", GetScriptFolderState().runEngineScript == &RunHostEngineScript},
        {"the rule requests' current page (the job control's)",
         GetRulesCompanionState().keepCurrentPage == &KeepCurrentPageForRules},
        {"the index build's data file question", indexBuild.chooseDataFile != nullptr},
        {"the index build's encoding check", indexBuild.checkDataFileEncoding != nullptr},
        {"the action component the modes' actions are registered with",
         CreateObject2<IActionComponent>(kORVSActionComponentBoss) != nullptr},
        {"the rule actions of variable tables and action frames",
         IsKnownAction(kEditVarTableAttrAction) && IsKnownAction(kRemoveVarTableAttrAction) &&
             IsKnownAction(kEditActionFrameAttrAction) && IsKnownAction(kRemoveActionFrameAttrAction)},
        {"the missing-data question of merges into the open document (its dialog)",
         GetMergeRunContext().askMissingData == &AskMissingFile},
        {"the data-tag text adornment over merge-mode tags (the host's text adornments)",
         std::count(tagAdornments.begin(), tagAdornments.end(), kORVSDataTagTextAdornmentBoss) == 1 &&
             CreateObject2<ITextAdornment>(kORVSDataTagTextAdornmentBoss) != nullptr},
    };
    for (const Hook& hook : kInstalled) EXPECT_TRUE(hook.installed) << hook.name << " is not installed at start-up";

    // The mode's menus and their actions come with the plug-in's first idle run, once the host's menus can be
    // reached.
    EXPECT_TRUE(GetHost().RunIdleTasksUntil([] { return GetIdleTaskState().menusBuilt != 0; }, 5000));
    // Built only after the idle run, since the flags are fixed at this point; built together with
    // the first table, it would record the state before the menus existed. If the wait above
    // fails, the test still comes here and names the actions concerned.
    const Hook kAfterFirstIdleRun[] = {
        {"the merge mode's control-box and numbering utility actions (the numbering utility enabled by the "
         "action component)",
         IsKnownAction(kControlBoxCreateAction) && IsKnownAction(kControlBoxRemoveAction) &&
             IsEnabledAction(kNumberingUtilityAction)},
    };
    // The three actions share one flag, so a failure here does not tell which of them is missing
    // or disabled.
    for (const Hook& hook : kAfterFirstIdleRun) EXPECT_TRUE(hook.installed) << hook.name << " is not installed";

    // An entry moves to one of the tables above once its hook is installed. If mergeDialog is
    // given a function, for example, its flag becomes true and the loop below fails until the
    // entry has been moved.
    const LaterHook kLater[] = {
        {"QuickSetupState::showUnmappedLinks", GetQuickSetupState().showUnmappedLinks != nullptr,
         "the unmapped variable links warning dialog"},
        {"MergeRunDialogs::mergeDialog", static_cast<bool>(run.dialogs.mergeDialog), "the main merge dialog"},
    };
    for (const LaterHook& hook : kLater)
        EXPECT_FALSE(hook.installed) << hook.name << " is installed now: move it to the installed list (it was left to "
                                     << hook.installedBy << ")";
}

}  // namespace

}  // namespace LumenfieldHooksIntegrationTestFile
