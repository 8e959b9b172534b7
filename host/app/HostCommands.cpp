#include "host/app/HostCommands.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdlib>

#include "host/om/InterfacePtr.h"
#include "host/root/Host.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISelectableDialog.h"

namespace {

// A widget ID as a person types it: decimal, or hexadecimal after "0x".
bool ParseWidgetID(const std::string& text, WidgetID& widgetID)
{
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value == 0 || value > UINT32_MAX) return false;
    widgetID = WidgetID(static_cast<uint32_t>(value));
    return true;
}

// The panels of a selectable dialog's switcher, one a line: widget ID, the name of the plug-in whose panel it is,
// and "(shown)" beside the one shown.
void PrintPanels(Host& host, IPanelControlData* panels, WidgetID shown, std::FILE* to)
{
    for (int32_t i = 0; i < panels->Length(); ++i) {
        const IControlView* panel = panels->GetWidget(i);
        std::string plugInName = "?";
        for (const LoadedPlugIn& plugIn : host.GetPlugInManager().PlugIns())
            if (plugIn.pluginID == panel->GetRsrcPluginID()) plugInName = plugIn.name;
        std::fprintf(to, "  0x%06" PRIX32 "  %s%s\n", panel->GetWidgetID().Get(), plugInName.c_str(),
                     panel->GetWidgetID() == shown ? "  (shown)" : "");
    }
}

}  // namespace

int ListPlugIns(Host& host, std::FILE* out)
{
    const auto& plugIns = host.GetPlugInManager().PlugIns();
    std::fprintf(out, "%zu plug-in%s loaded\n", plugIns.size(), plugIns.size() == 1 ? "" : "s");
    for (const auto& plugIn : plugIns) {
        const auto implementations = host.GetObjectModel().ImplementationsOf(plugIn.pluginID);
        std::fprintf(out, "%s 0x%06" PRIX32 " version %s%s%s\n", plugIn.name.c_str(), plugIn.pluginID.Get(),
                     plugIn.version.c_str(), plugIn.path.empty() ? "" : " ", plugIn.path.c_str());
        std::fprintf(out, "  %zu implementation%s\n", implementations.size(), implementations.size() == 1 ? "" : "s");
        for (const auto implementationID : implementations) {
            const auto* registration = host.GetObjectModel().FindRegistration(implementationID);
            std::fprintf(out, "    0x%06" PRIX32 "  %d bytes%s\n", implementationID.Get(),
                         registration && registration->sizeOf ? registration->sizeOf() : 0,
                         registration && registration->readWrite ? "  persistent" : "");
        }
    }
    return 0;
}

int OpenPreferences(Host& host, const std::string& panel, std::FILE* out, std::FILE* err)
{
    InterfacePtr<IDialogCreator> creator(QueryDialogCreator(kHostPreferencesDialogBoss));
    InterfacePtr<IDialog> dialog(creator ? creator->CreateDialog() : nullptr);
    IControlView* switcherView =
        dialog ? dialog->GetDialogPanel()->FindWidget(kHostPreferencesSwitcherWidgetID) : nullptr;
    InterfacePtr<ISelectableDialogSwitcher> switcher(switcherView, IID_ISELECTABLEDIALOGSWITCHER);
    InterfacePtr<IPanelControlData> panels(switcherView, IID_IPANELCONTROLDATA);
    if (!switcher || !panels) {
        std::fprintf(err, "veldspinner: the Preferences dialog could not be made\n");
        return 2;
    }
    if (switcher->GetPanelCount() == 0) {
        std::fprintf(err, "veldspinner: no plug-in has a panel in the Preferences dialog\n");
        return 2;
    }
    if (!panel.empty()) {
        WidgetID widgetID;
        if (!ParseWidgetID(panel, widgetID) || !switcher->SelectPanel(widgetID, false)) {
            std::fprintf(err, "veldspinner: the Preferences dialog has no panel \"%s\"; its panels:\n", panel.c_str());
            PrintPanels(host, panels, WidgetID(), err);
            return 2;
        }
    }
    std::fprintf(out, "Preferences:\n");
    PrintPanels(host, panels, switcher->GetSelectedPanel(), out);
    std::fflush(out);
    dialog->Open();
    dialog->WaitForDialog();
    return dialog->GetOutcome() == IDialog::kConfirmed ? 0 : 1;
}
