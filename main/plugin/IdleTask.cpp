#include "main/plugin/IdleTask.h"

#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/om/shell/PlugInShell.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/CopyFitRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRunSteps.h"

namespace {

// Menus and panels are refreshed here once the plug-in has menus and panels; nothing to do before.
void RefreshMenusAndPanels() {}

// Documents are redrawn here once the host has documents; with none open the request is only cleared.
void RedrawOpenDocuments() {}

}  // namespace

void ReportEngineStatus(EngineGlobals& globals)
{
    if (globals.engineStatus == 0) return;
    const auto* parameter = reinterpret_cast<const uint8_t*>(globals.errorParameter);
    if (parameter && parameter[0] != 0) {
        ShowErrorAlertWithParams(nullptr, globals.engineStatus, parameter, nullptr, nullptr);
        globals.errorParameter[0] = 0;
    } else {
        ShowErrorAlert(nullptr, globals.engineStatus);
    }
    globals.engineStatus = 0;
}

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
    globals.engineStatus = SaveRecordDefinitionsIfChanged(globals.engineStatus);
    globals.engineStatus = ProcessFileDeletionQueue(globals.engineStatus);
    ReportEngineStatus(globals);
    globals.engineStatus = ServeMergeRun(0);
    globals.engineStatus = RunMergeJobQueueStep(globals.engineStatus);

    if (globals.copyFitQuestionAsked == 0) {
        uint8_t name[256];
        GetMergePrefs().startupSwitches20456[4] = GetFitSettingsSetName(globals.bus, 1, name) == 0 ? 1 : 0;
        globals.copyFitQuestionAsked = 1;
        SaveMergePrefs();
    }

    globals.idleBusy = 0;
    return kIdleTaskPeriod;
}

void InstallLumenfieldIdleTask()
{
    IIdleTask*& task = GetIdleTaskState().task;
    if (task) return;
    task = static_cast<IIdleTask*>(CreateObject(kORVSIdleTaskBoss, IID_IIDLETASK));
    if (task) task->InstallTask(0);
}

void UninstallLumenfieldIdleTask()
{
    IIdleTask*& task = GetIdleTaskState().task;
    if (!task) return;
    task->UninstallTask();
    task->Release();
    task = nullptr;
}

CREATE_PMINTERFACE(ORVSIdleTask, 0x1B9B0E)
