/*
 * Puts a preferences panel for the HTTP plug-in into the host's preferences dialog and handles the
 * menu action that opens it. The dialog controller copies values between the panel's widgets and
 * the preferences record in the shared plug-in state, going through one table for the check boxes
 * and handling the default source separately. Initializing reads the preferences before filling
 * the widgets; applying changes the shared record first and then writes it.
 */
#include "http/HTTPPrefsPanel.h"

#include <vector>

#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISelectableDialog.h"
#include "http/NettickPrefs.h"
#include "http/NettickState.h"
#include "http/NettickWidgets.h"

int16_t OpenNettickPreferences()
{
    return OpenSelectableDialogAtPanel(kHostPreferencesDialogBoss, kHostPreferencesSwitcherWidgetID,
                                       kHostPreferencesDialogKey, kHTTPPrefsPanelWidgetID, true);
}

namespace {

// The panel's check boxes and the switch of the record each one shows.
struct PrefsSwitch {
    WidgetID widget;
    // A pointer to member, so one loop can reach a different switch of the same record for each
    // row.
    uint8_t NettickPrefsRecord::*field;
};
// Both loading and applying walk this table, so a new uint8_t switch needs only a row here and its
// widget.
constexpr PrefsSwitch kSwitches[] = {
    {kHTTPPrefsShowQueryDialogWidgetID, &NettickPrefsRecord::showQueryDialog},
    {kHTTPPrefsAutoRunQueryWidgetID, &NettickPrefsRecord::autoRunQuery},
    {kHTTPPrefsAutoConnectWidgetID, &NettickPrefsRecord::autoConnect},
};

class HTTPPrefsDialogController : public CDialogController {
public:
    explicit HTTPPrefsDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        // Must come before the widgets are filled, since they are set from the shared record.
        ReadNettickPrefs();
        NettickPrefsRecord& prefs = GetNettickState().prefs;
        IPanelControlData* panel = GetPanel();
        for (const PrefsSwitch& s : kSwitches)
            SetCheckBoxState(panel, s.widget, prefs.*s.field ? kCheckBoxOn : kCheckBoxOff);
        SetWidgetTextTranslatable(panel, kHTTPPrefsDefaultSourceWidgetID, PlatformText(PStringText(prefs.defaultSource)),
                                  false);
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        NettickPrefsRecord& prefs = GetNettickState().prefs;
        IPanelControlData* panel = GetPanel();
        // Only kCheckBoxOn stores 1; any other state stores 0. Loading treats any nonzero byte as
        // on, so a stored 2 shows as checked and is applied as 1.
        for (const PrefsSwitch& s : kSwitches) prefs.*s.field = GetCheckBoxState(panel, s.widget) == kCheckBoxOn;
        const std::string source = GetWidgetPlatform(panel, kHTTPPrefsDefaultSourceWidgetID);
        SetPStringField(prefs.defaultSource, source.data(), source.size());
        // Comes last so that the write follows the changes to all the switches and the source.
        WriteNettickPrefsReporting();
    }
};
CREATE_PMINTERFACE(HTTPPrefsDialogController, kHTTPPrefsDialogControllerImpl.Get())

// The host's base behaviour is all the panel needs.
class HTTPPrefsDialogObserver : public CDialogObserver {
public:
    explicit HTTPPrefsDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
};
CREATE_PMINTERFACE(HTTPPrefsDialogObserver, kHTTPPrefsDialogObserverImpl.Get())

class HTTPPrefsPanelCreator : public CPanelCreator {
public:
    explicit HTTPPrefsPanelCreator(IPMUnknown* boss)
        : CPanelCreator(boss, kHostPreferencesDialogKey, kNettickPluginID, kHTTPPrefsPanelRsrc)
    {
    }
};
CREATE_PMINTERFACE(HTTPPrefsPanelCreator, kHTTPPrefsPanelCreatorImpl.Get())

// The one menu action, always available.
class HTTPActionComponent : public CActionComponent {
public:
    explicit HTTPActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}
    void DoAction(ActionID actionID, IPMUnknown*) override
    {
        if (actionID == kHTTPPrefsActionID) OpenNettickPreferences();
    }
    void UpdateActionStates(std::vector<ActionState>& states, IPMUnknown*) override
    {
        // Assigns every entry, so any other action in the list is disabled.
        for (ActionState& state : states) state.enabled = state.actionID == kHTTPPrefsActionID;
    }
};
CREATE_PMINTERFACE(HTTPActionComponent, kHTTPActionComponentImpl.Get())

}  // namespace
