/*
 * Sets up the plug-in's shared state, takes it down again and does its periodic work. The start-up
 * service only forwards to the two free functions. StartCorvalePlugIn leaves startupNotice set,
 * and the next idle tick clears it and reloads the merge definition's rules, so that reload waits
 * until the start is over.
 */
#include "rules/CorvaleStartup.h"

#include "common/foundation/WorkingFolders.h"
#include "host/om/ISession.h"
#include "host/om/IServices.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelMgr.h"
#include "host/ui/ITriStateControlData.h"
#include "rules/CorvaleState.h"
#include "rules/HostRuleDocumentSide.h"
#include "rules/RuleStore.h"
#include "rules/RulesOutgoingRequests.h"
#include "rules/RulesPrefs.h"

namespace {

InterfacePtr<IIdleTask> QueryRulesIdleTask()
{
    return InterfacePtr<IIdleTask>(GetExecutionContextSession(), IID_IORVSIDLETASK);
}

// The host's user-interface language is English when its locale is one of English ("enUS", "enGB" ...).
void RecordInterfaceLanguage()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return;
    InterfacePtr<IApplication> application(session->QueryApplication());
    if (!application) return;
    const std::string locale = application->GetUILocale();
    if (locale.empty()) return;
    // A match counts only at position 0: "enGB" gives true, "deDE" false. Without an application
    // or a locale the flag keeps its value.
    GetCorvaleState().englishInterface = locale.rfind("en", 0) == 0;
}

// Presses the palette's hidden refresh button, which makes the palette refresh itself. False while the
// palette or its button does not exist.
bool PressPaletteRefreshButton()
{
    Utils<IPalettePanelUtils> palettes;
    if (!palettes) return false;
    IControlView* button = palettes->FindWidgetInPanel(kRulesPalettePanelWidgetID, kRulesPaletteRefreshButtonWidgetID);
    if (!button) return false;
    InterfacePtr<ITriStateControlData> control(button, IID_ITRISTATECONTROLDATA);
    if (!control) return false;
    // Selecting and then deselecting leaves the button released, ready for the next press.
    control->Select(true, true);
    control->Deselect(true, true);
    return true;
}

}  // namespace

void StartCorvalePlugIn()
{
    CorvaleState& state = GetCorvaleState();
    InterfacePtr<IIdleTask> idleTask = QueryRulesIdleTask();
    // Without the idle task nothing below runs, and started is not set.
    if (!idleTask) return;
    idleTask->InstallTask(0);
    state.errorText.emplace();
    (*state.errorText)[0] = 0;
    GetWorkingFoldersState().Reset();
    DetectMakerFolderLocation();
    InitRuleEngine();
    state.documentSide = &GetHostRuleDocumentSide();
    // Read before the write below, so that the other preferences go back as they were read.
    ReadRulesPrefs();
    state.prefs.paletteExpanded = 1;
    WriteRulesPrefs();
    state.startupNotice = true;
    RecordInterfaceLanguage();
    state.started = true;
}

void ShutDownCorvalePlugIn()
{
    CorvaleState& state = GetCorvaleState();
    DisposeRuleStore();
    state.errorText.reset();
    if (InterfacePtr<IIdleTask> idleTask = QueryRulesIdleTask()) idleTask->UninstallTask();
    state.started = false;
}

uint32_t RunRulesIdleTick()
{
    CorvaleState& state = GetCorvaleState();
    // The flags are not cleared here, so while one stays set each tick presses again; a missing
    // palette is simply retried.
    if (state.paletteRefresh || state.paletteSelectionReread) PressPaletteRefreshButton();
    if (state.startupNotice) {
        // Cleared before the reload, so the reload runs once per start.
        state.startupNotice = false;
        ReloadMergeDefinitionRules();
    }
    return kRulesIdleTaskPeriod;
}

// The start-up service.
class ORVSStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    explicit ORVSStartupShutdown(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Startup() override { StartCorvalePlugIn(); }
    void Shutdown() override { ShutDownCorvalePlugIn(); }
};
CREATE_PMINTERFACE(ORVSStartupShutdown, kORVSStartupShutdownImpl.Get())
CREATE_PMINTERFACE(ORVSIdleTask, kORVSIdleTaskImpl.Get())
