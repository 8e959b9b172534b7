// Palettes: the panel manager of the application and the palette-panel utilities.

#include "host/ui/IPanelMgr.h"

#include <map>

#include "host/om/HostContext.h"
#include "host/om/ObjectModel.h"
#include "host/om/PlugInManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/om/HostImplementation.h"
#include "host/ui/IControlView.h"
#include "host/ui/IObserver.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/RsrcSpec.h"
#include "host/ui/UIRegistration.h"
#include "host/ui/WidgetTree.h"

namespace {

void AttachObservers(IPMUnknown* panel, bool attach)
{
    VisitWidgetTree(panel, [attach](IPMUnknown* widget) {
        InterfacePtr<IObserver> observer(widget, IID_IOBSERVER);
        if (!observer) return;
        if (attach) observer->AutoAttach();
        else observer->AutoDetach();
    });
}

class PanelMgr : public CPMUnknown<IPanelMgr> {
public:
    explicit PanelMgr(IPMUnknown* boss) : CPMUnknown(boss) {}
    ~PanelMgr() override
    {
        for (auto& [widgetID, entry] : fPanels) {
            if (entry.shown) AttachObservers(entry.panel, false);
            entry.panel->Release();
        }
    }

    IControlView* GetPanelFromWidgetID(WidgetID panelWidgetID) override
    {
        Entry* entry = Find(panelWidgetID);
        return entry ? entry->panel : nullptr;
    }
    bool ShowPanelByWidgetID(WidgetID panelWidgetID, bool) override
    {
        Entry* entry = Find(panelWidgetID);
        if (!entry) return false;
        if (!entry->shown) {
            entry->shown = true;
            entry->panel->Show();
            AttachObservers(entry->panel, true);
        }
        return true;
    }
    bool HidePanelByWidgetID(WidgetID panelWidgetID) override
    {
        Entry* entry = Find(panelWidgetID);
        if (!entry) return false;
        if (entry->shown) {
            entry->shown = false;
            AttachObservers(entry->panel, false);
            entry->panel->Hide();
        }
        return true;
    }
    bool IsPanelWithWidgetIDShown(WidgetID panelWidgetID) const override
    {
        const Entry* entry = Find(panelWidgetID);
        return entry && entry->shown;
    }
    void SetPanelResizabilityByWidgetID(WidgetID panelWidgetID, bool resizable) override
    {
        if (Entry* entry = Find(panelWidgetID)) entry->resizable = resizable;
    }
    bool IsPanelResizable(WidgetID panelWidgetID) const override
    {
        const Entry* entry = Find(panelWidgetID);
        return entry && entry->resizable;
    }
    bool SetPaletteLabel(WidgetID panelWidgetID, const PMString& label) override
    {
        Entry* entry = Find(panelWidgetID);
        if (!entry) return false;
        entry->label = label;
        if (entry->label.IsTranslatable()) entry->label.Translate();
        return true;
    }
    PMString GetPaletteLabel(WidgetID panelWidgetID) const override
    {
        const Entry* entry = Find(panelWidgetID);
        return entry ? entry->label : PMString();
    }

private:
    struct Entry {
        IControlView* panel = nullptr;  // holds a reference
        bool shown = false;
        bool resizable = true;
        PMString label;
    };

    // The panel, made from its plug-in's resource when first asked for (by any question).
    Entry* Find(WidgetID panelWidgetID) const
    {
        const auto found = fPanels.find(panelWidgetID);
        if (found != fPanels.end()) return &found->second;
        PlugInManager* plugIns = CurrentHostContext().plugIns;
        if (!plugIns || !panelWidgetID.IsValid()) return nullptr;
        for (const LoadedPlugIn& loaded : plugIns->PlugIns()) {
            if (!loaded.plugIn) continue;
            for (const ViewResource& view : loaded.plugIn->GetResources().views) {
                if (view.kind != ViewKind::kPalettePanel || view.root.widgetID != panelWidgetID) continue;
                auto* panel = static_cast<IControlView*>(CreateWidgetFromTable(view.root, loaded.pluginID, IID_ICONTROLVIEW));
                if (!panel) return nullptr;
                panel->Hide();
                Entry entry;
                entry.panel = panel;
                if (view.root.text) {
                    entry.label = PMString(view.root.text);
                    entry.label.SetTranslatable(view.root.translatable);
                    if (entry.label.IsTranslatable()) entry.label.Translate();
                }
                return &fPanels.emplace(panelWidgetID, std::move(entry)).first->second;
            }
        }
        return nullptr;
    }

    mutable std::map<WidgetID, Entry> fPanels;
};

class PalettePanelUtils : public CPMUnknown<IPalettePanelUtils> {
public:
    explicit PalettePanelUtils(IPMUnknown* boss) : CPMUnknown(boss) {}
    IControlView* FindWidgetInPanel(WidgetID panelWidgetID, WidgetID widgetID) override
    {
        InterfacePtr<IPanelMgr> manager(QueryPanelMgr());
        IControlView* panel = manager ? manager->GetPanelFromWidgetID(panelWidgetID) : nullptr;
        if (!panel || panel->GetWidgetID() == widgetID) return panel;
        InterfacePtr<IPanelControlData> children(panel, IID_IPANELCONTROLDATA);
        return children ? children->FindWidget(widgetID) : nullptr;
    }
};

constexpr InterfaceEntry kApplicationAddIns[] = {{IID_IPANELMGR, kPanelMgrImpl}};
constexpr InterfaceEntry kUtilsAddIns[] = {{IID_IPALETTEPANELUTILS, kPalettePanelUtilsImpl}};

}  // namespace

IPanelMgr* QueryPanelMgr()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    return application ? static_cast<IPanelMgr*>(application->QueryInterface(IID_IPANELMGR)) : nullptr;
}

bool PaletteRefUtils::SetPaletteLabel(WidgetID panelWidgetID, const PMString& label)
{
    InterfacePtr<IPanelMgr> manager(QueryPanelMgr());
    return manager && manager->SetPaletteLabel(panelWidgetID, label);
}

void RegisterPaletteImplementations(ObjectModel& model)
{
    RegisterHostImplementation<PanelMgr>(model, kPanelMgrImpl);
    RegisterHostImplementation<PalettePanelUtils>(model, kPalettePanelUtilsImpl);
    const PluginID host = kHostPluginID;
    model.AddClass(host, kPalettePanelWidgetBoss, kGenericPanelWidgetBoss, {});
    model.AddAddIn(host, kApplicationBoss, kApplicationAddIns);
    model.AddAddIn(host, kUtilsBoss, kUtilsAddIns);
}
