#include "main/plugin/IdleTask.h"

#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IMenuManager.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/document/SmallDocumentOps.h"
#include "main/dialogs/VarLinkPanelModeLayout.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/CopyFitRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/MergeRunSteps.h"
#include "main/ui/ModeMenus.h"

namespace {

// The menus of the session's product mode are built once, as soon as the host's menus can be reached; a
// variable-link panel that is shown but not laid out for the mode (a mode switch found it hidden) takes the
// mode's layout now.
void RefreshMenusAndPanels()
{
    IdleTaskState& state = GetIdleTaskState();
    const ProductMode mode = GetMergePrefsState().productMode;
    if (!state.menusBuilt) {
        InterfacePtr<IMenuManager> menus(QueryMenuManager());
        if (menus) {
            RebuildMenusForMode(mode);
            state.menusBuilt = 1;
        }
    }
    ProductModeState& modeState = GetProductModeState();
    if (!modeState.mainPanelInMode && IsVarLinkPanelShown()) {
        ApplyPanelModeLayout(mode);
        modeState.mainPanelInMode = 1;
    }
}

// Every open document's views show what changed; with none open the request is only cleared.
void RedrawOpenDocuments() { RefreshAllDocumentViews(); }

}  // namespace

uint32_t RunIdleTick()
{
    EngineGlobals& globals = GetEngineGlobals();
    if (globals.idleBusy) return kIdleTaskPeriod;
    globals.idleBusy = 1;

    RefreshMenusAndPanels();
    if (globals.layoutRedrawRequested) {
        RedrawOpenDocuments();
        globals.layoutRedrawRequested = 0;
    }
    RunIdleEngineSteps();

    if (globals.copyFitQuestionAsked == 0) {
        uint8_t name[256];
        GetMergePrefs().companions.fitPluginPresent = GetFitSettingsSetName(globals.bus, 1, name) == 0 ? 1 : 0;
        globals.copyFitQuestionAsked = 1;
        SaveMergePrefs();
    }

    globals.idleBusy = 0;
    return kIdleTaskPeriod;
}

void RunIdleTaskStep()
{
    if (IIdleTask* task = GetIdleTaskState().task) (void)task->RunTask(0);
}

namespace {

// Work was left to idle time: the task runs at the host's next idle moment instead of at its next tick.
void WakeIdleTask()
{
    if (IIdleTask* task = GetIdleTaskState().task) task->InstallTask(0);
}

}  // namespace

void InstallLumenfieldIdleTask()
{
    IIdleTask*& task = GetIdleTaskState().task;
    if (task) return;
    task = static_cast<IIdleTask*>(CreateObject(kORVSIdleTaskBoss, IID_IIDLETASK));
    if (!task) return;
    task->InstallTask(0);
    // The statistics requests (1206, 567) run one step of this task first when their refresh flag is set.
    GetMergeRunState().refreshStep = &RunIdleTaskStep;
    GetMergeRunState().wakeIdleTask = &WakeIdleTask;
}

void UninstallLumenfieldIdleTask()
{
    IIdleTask*& task = GetIdleTaskState().task;
    if (GetMergeRunState().refreshStep == &RunIdleTaskStep) GetMergeRunState().refreshStep = nullptr;
    if (GetMergeRunState().wakeIdleTask == &WakeIdleTask) GetMergeRunState().wakeIdleTask = nullptr;
    if (!task) return;
    task->UninstallTask();
    task->Release();
    task = nullptr;
}

CREATE_PMINTERFACE(ORVSIdleTask, 0x1B9B0E)
