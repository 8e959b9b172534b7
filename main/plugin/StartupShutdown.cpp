#include "main/plugin/StartupShutdown.h"

#include <cstring>
#include <memory>
#include <string>

#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "main/datasource/DataSourceChoice.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/datasource/TranslationTables.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/GroupMasterOps.h"
#include "main/document/PageInfo.h"
#include "main/dialogs/QuickSetup.h"
#include "main/merge/VariableItemChecks.h"
#include "main/reports/OversetReport.h"
#include "main/reports/ReportRuns.h"
#include "main/document/PageItemCollections.h"
#include "main/document/AttrImportExport.h"
#include "main/document/TaggedTextReplace.h"
#include "main/document/XPressTagsFileImport.h"
#include "main/merge/TagText.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/dialogs/TagPreviewDialog.h"
#include "main/dialogs/VarLinkPanelModeLayout.h"
#include "main/datasource/SecretStoreSink.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/AppPrefs.h"
#include "main/foundation/CopyFitRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/plugin/EngineGlobalsSetup.h"
#include "main/jobs/PageSetTables.h"
#include "main/jobs/ScriptFolders.h"
#include "main/plugin/IdleTask.h"
#include "main/plugin/BuildJobReport.h"
#include "main/plugin/MergeBatch.h"
#include "main/plugin/RunHelpers.h"
#include "main/plugin/MergeRunDialogHooks.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/ui/ModeMenus.h"
#include "common/foundation/WorkingFolders.h"
#include "main/document/FontBoxEps.h"
#include "main/jobs/KeywordRunQueries.h"
#include "main/jobs/ActionFrameRun.h"
#include "main/jobs/FontBox.h"
#include "main/jobs/MergeLists.h"
#include "main/jobs/MergeRun.h"
#include "main/document/AssetLists.h"
#include "main/reports/AssetPackaging.h"

namespace {

constexpr const char* kRecordDefinitionsDamagedKey = "0x1B9B00kORVSRecordDefinitionsDamagedKey";

bool SessionCarriesAppPrefs()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return false;
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    return static_cast<bool>(InterfacePtr<IORVSAppPrefs>(workspace, IID_IORVSAPPPREFS));
}

// Warns that the application's record definitions file cannot be read, and why.
void ReportUnreadableRecordDefinitions(int16_t status)
{
    char path[kRecordDefinitionPathSize] = {};
    GetRecordDefinitionsFilePath(path);
    const PMString key = ErrorStringKey(status);
    PMString why = key.IsEmpty() ? PMString() : TranslateKey(key.GetPlatformString().c_str());
    if (why.IsEmpty() || (!key.IsEmpty() && why.GetPlatformString() == key.GetPlatformString())) {
        why = PMString(("The engine reported status " + std::to_string(status) + ".").c_str(),
                       PMString::kDontTranslateDuringCall);
    }
    CAlert::WarningAlert(TranslateKey(kRecordDefinitionsDamagedKey, PMString(path, PMString::kDontTranslateDuringCall), why));
}

// Tagged Text is shown before it is imported while the preview preference is on; the dialog may change it.
void PreviewTaggedText(PMString& text)
{
    if (GetMergePrefs().documentWalk.previewTagFileText != 1) return;
    GetDialogGlobals().tagPreviewText = text;
    if (RunLumenfieldDialog(kTagPreviewDialogRsrc)) text = GetDialogGlobals().tagPreviewText;
}

// The variable-link report of the front document's text and frames, added to the report list; false without a
// front document or when the collection failed.
bool CollectFrontDocumentLinks()
{
    const UIDRef front = GetFrontDocumentRef();
    if (!front.IsValid()) return false;
    int16_t stop = 0;
    return CollectVarLinkReport(front, PassOrder::kTextAndFrames, &stop, 0) == 0;
}

}  // namespace

void RebuildOutputDriverTable()
{
    MergePrefsRecord& prefs = GetMergePrefs();
    std::memset(prefs.outputDrivers, 0, sizeof(prefs.outputDrivers));
    OutputDriverEntry& postScript = prefs.outputDrivers[0];
    postScript.outputKind.Set(kHostPostScriptOutputKind);
    postScript.registeredValue3.Set(1);
    const std::string name = TranslateKey(kPSDriverNotInstalledKey).GetPlatformString();
    SetSlotText(postScript.displayName, sizeof(postScript.displayName), name.data(), name.size());
}

void RunEngineStartup()
{
    // The plug-in's batch processor runs its batches under the plug-in's owner ID and product name.
    if (InterfacePtr<IZOTBatchProcessor> batch = QuerySessionBatchProcessor())
        batch->SetBatchOwner(kMergeBatchOwner, PMString(kMergeBatchTitle, PMString::kDontTranslateDuringCall));
    std::unique_ptr<SecretStoreSink>& secrets = GetStartupShutdownState().secrets;
    if (!secrets && GetSecretStoreOpenerState().opener)
        secrets = std::make_unique<SecretStoreSink>(GetSecretStoreOpenerState().opener);
    GetRecordDefinitionFileState().secrets = secrets.get();
    InitEngineGlobals();
    DetectMakerFolderLocation();
    CheckMakerFolderWritable();
    int16_t status = AllocateMergeLists(0);
    status = CreatePageSetTables(status);
    ReadMergePrefs();
    status = InitDataSourceEngine(status);
    // An index build whose data file is gone asks the user for the file through the data-source choice.
    InstallDataSourceChoiceHooks();
    // The job queue's starts run through the plug-in's merge run.
    InstallLumenfieldMergeRun();
    // Keyword links read the running job's page-set tables, sheet counts and first record.
    InstallKeywordRunQueries();
    // The frame merge keeps each page's copies box in the page set of the build.
    InstallPageNumberingFrames();
    // The text merge applies the action frames of each round and counts those of the document.
    InstallActionFrameRun();
    InstallMergeRunDialogs();
    InstallProcessRunServices();
    // A build job of a tool writes its merge report through these.
    InstallBuildJobReport();
    // The runs below the reports write the asset package and the preflight report through these.
    InstallAssetPackagingHooks();
    // The document passes read rule tags through the rules companion's requests.
    GetPageItemCollectionsState().frameRuleQuery = &QueryFrameRuleActionCodes;
    // Whether a frame carries copy-fit settings is the copy-fitting companion's answer.
    GetPageItemCollectionsState().hasFitSettings = [](const UIDRef& item) {
        return HasFrameFitSettings(GetEngineGlobals().bus, item);
    };
    GetGroupMasterOpsState().pageRuleQuery = &QueryPageRuleActionCodes;
    // The overset report's fit column asks the same companion.
    SetFrameFitSettingsTest([](const UIDRef& frame) { return HasFrameFitSettings(GetEngineGlobals().bus, frame); });
    // Whether an item carries variable content is the merge's link check: layers, spread tables, groups, masters,
    // requests and reports ask it through the page queries.
    GetPageInfoState().variableItemTest = &VariablePageItemTest;
    // Lines of JavaScript that the merge has the host run (the alt-text preference) go to the host's runner.
    GetScriptFolderState().runEngineScript = &RunHostEngineScript;
    // The page the rule requests evaluate for is the job control's current page (page rules, scripts' look-ups).
    GetRulesCompanionState().keepCurrentPage = &KeepCurrentPageForRules;
    // The quick setup's remap asks which links the front document uses through its variable-link report.
    GetQuickSetupState().collectDocumentLinks = &CollectFrontDocumentLinks;
    // A product-mode switch rebuilds the menus of the mode and lays the variable-link panel out for it.
    GetProductModeState().hooks = {&RebuildMenusForMode, &IsVarLinkPanelShown, &ApplyPanelModeLayout};
    // The font collection sets its samples on the job control's font box.
    GetFontBoxState().createFontBox = &CreateFontBox;
    GetFontBoxState().addFontSample = &AddFontSample;
    GetTaggedTextReplaceState().preview = &PreviewTaggedText;
    // A converting XPress Tags import turns the tag text it brought into data tags of the session's mode.
    GetXPressTagsFileImportState().tagTextPass = [](const UIDRef& story, int32_t start, int32_t length) {
        return ApplyDataTagsInText(GetMergePrefsState().productMode, story, start, length);
    };
    RegisterDataTagTaggedTextAttributes();
    uint8_t name[256] = {};
    uint8_t flag = 0;
    const int16_t beforeLoad = status;
    status = LoadRecordDefinitions(false, &flag, name, status);
    if (beforeLoad == 0 && status != 0) {
        // The application's file could not be read (damaged, cut short, not DDF text): the person hears of it now,
        // with the file's path, and the file stays as it is (nothing is saved over it while no set is loaded).
        ReportUnreadableRecordDefinitions(status);
        status = 0;
    }
    // The start-up is the frame of its steps: their status becomes the engine status, which the first idle tick
    // reports.
    RunUserAction([&](int16_t) {
        // A missing rules companion is no error; the lookups of a loaded set do not fail.
        if (status == 0) (void)SetCurrentRecordDefinition(name);
        // A TransTable folder made just now gets the template table to copy from.
        return WriteTranslationTableTemplate(status);
    });

    MergePrefsRecord& prefs = GetMergePrefs();
    prefs.companions.trimDollarFirst = 1;
    prefs.companions.trimDollarSecond = 1;
    prefs.companions.reserved20459 = 1;
    prefs.companions.fitPluginPresent = 0;
    prefs.companions.exportCompanionPresent = 0;
    prefs.companions.fieldMatchCompanionPresent = 0;
    prefs.session.reserved20465 = 0;
    prefs.session.reserved20466 = 0;
    prefs.sessionSetting.Set(0);
    // Drivers register again on their first idle tick.
    RebuildOutputDriverTable();
    prefs.linkPanelExpanded = 1;
    SaveMergePrefs();
    UpdateUIIsEnglishFlag();
}

void RunEngineShutdown()
{
    RecordDefinitionState& sets = GetRecordDefinitionState();
    int16_t status = SaveRecordDefinitionsIfChanged(0);
    FreeRecordDefinitionSets(&sets.sets);
    FreeRetiredRecordDefinitionSets();
    status = ShutDownDataSourceEngine(status);
    status = FreeMergeLists(status);
    status = FreePageSetTables(status);
    status = EndAssetCollection(status);
    (void)status;
    UninstallMergeRunDialogs();
    UninstallProcessRunServices();
    UninstallBuildJobReport();
    UninstallLumenfieldMergeRun();
    UnregisterDataTagTaggedTextAttributes();
    ReleaseEngineGlobals();
    if (InterfacePtr<IZOTBatchProcessor> batch = QuerySessionBatchProcessor()) batch->ClearBatchOwner(0);
    GetRecordDefinitionFileState().Reset();
    GetStartupShutdownState().Reset();
}

void ORVSStartupShutdown::Startup()
{
    if (fStarted || !SessionCarriesAppPrefs()) return;
    fStarted = true;
    RunEngineStartup();
    InstallLumenfieldIdleTask();
}

void ORVSStartupShutdown::Shutdown()
{
    if (!fStarted) return;
    fStarted = false;
    UninstallLumenfieldIdleTask();
    RunEngineShutdown();
}

CREATE_PMINTERFACE(ORVSStartupShutdown, 0x1B9B0D)
