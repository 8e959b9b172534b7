// Palettes: the panel manager of the application and the palette-panel utilities.

#include "host/ui/IPanelMgr.h"

#include <map>
#include <utility>

#include "host/base/MemoryStream.h"
#include "host/om/HostContext.h"
#include "host/om/IServices.h"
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

// Walks the panel's whole widget tree, so observers on nested widgets follow the panel too. The
// return inside the lambda skips just the one widget that has no observer.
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
    // Observers are detached while the manager's reference still keeps the widgets alive; the
    // release comes after. No state is saved here: that happens in HidePanelByWidgetID and
    // SavePanelStates.
    ~PanelMgr() override
    {
        for (auto& [widgetID, entry] : fPanels) {
            if (entry.shown) AttachObservers(entry.panel, false);
            entry.panel->Release();
        }
    }

    // Answers the manager's own pointer without adding a reference, so the caller must not release
    // it. Asking makes the panel when it does not exist yet, but leaves it hidden.
    IControlView* GetPanelFromWidgetID(WidgetID panelWidgetID) override
    {
        Entry* entry = Find(panelWidgetID);
        return entry ? entry->panel : nullptr;
    }
    bool ShowPanelByWidgetID(WidgetID panelWidgetID, bool) override
    {
        Entry* entry = Find(panelWidgetID);
        if (!entry) return false;
        // The flag is set before the calls below, so a request for the same panel made during them
        // does not attach the observers a second time. Showing a shown panel changes nothing and
        // still answers true.
        if (!entry->shown) {
            entry->shown = true;
            entry->panel->Show();
            AttachObservers(entry->panel, true);
        }
        return true;
    }
    // Undoes the showing in reverse: observers are detached first, so they do not watch the panel
    // being hidden. The state is saved on the change from shown to hidden, not when the panel was
    // hidden already. False means that there is no such panel.
    bool HidePanelByWidgetID(WidgetID panelWidgetID) override
    {
        Entry* entry = Find(panelWidgetID);
        if (!entry) return false;
        if (entry->shown) {
            entry->shown = false;
            AttachObservers(entry->panel, false);
            entry->panel->Hide();
            SaveState(panelWidgetID, *entry);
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
    // The translation is done on the manager's copy, once, when the label is set; GetPaletteLabel
    // then answers the text as it is held.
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
    // Covers the panels made so far, shown or hidden. A panel nobody asked for has no entry, so
    // the state kept for it from before stays as it is.
    void SavePanelStates() override
    {
        for (const auto& [widgetID, entry] : fPanels) SaveState(widgetID, entry);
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
        // The entry's address may be handed out because a std::map does not move its elements when
        // others are added, and nothing here erases one.
        const auto found = fPanels.find(panelWidgetID);
        if (found != fPanels.end()) return &found->second;
        PlugInManager* plugIns = CurrentHostContext().plugIns;
        if (!plugIns || !panelWidgetID.IsValid()) return nullptr;
        for (const LoadedPlugIn& loaded : plugIns->PlugIns()) {
            if (!loaded.plugIn) continue;
            for (const ViewResource& view : loaded.plugIn->GetResources().views) {
                // The widget ID of the resource's root names the panel. When two plug-ins use the
                // same ID, the first one in the manager's order supplies it.
                if (view.kind != ViewKind::kPalettePanel || view.root.widgetID != panelWidgetID) continue;
                auto* panel = static_cast<IControlView*>(CreateWidgetFromTable(view.root, loaded.pluginID, IID_ICONTROLVIEW));
                // A failure is not remembered: no entry is made, and the next question tries
                // again.
                if (!panel) return nullptr;
                RestoreState(panelWidgetID, panel);
                // Hidden after the restore, so that the panel starts out agreeing with
                // entry.shown, which is false, whatever the kept state did to it.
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

    // The states live on the workspace boss. The reference from QueryInterface passes to the
    // caller, which holds it in an InterfacePtr.
    static IPanelStates* QueryStates()
    {
        ISession* session = GetExecutionContextSession();
        InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
        return workspace ? static_cast<IPanelStates*>(workspace->QueryInterface(IID_IPANELSTATES)) : nullptr;
    }
    // The panel's boss as the object model writes it, when it has persistent interfaces.
    static void SaveState(WidgetID panelWidgetID, const Entry& entry)
    {
        // A panel without persistent interfaces has nothing to write, so it gets no record at all.
        ObjectModel* model = CurrentHostContext().model;
        if (!model || model->PersistentImplementationsOf(model->ClassOf(entry.panel)).empty()) return;
        InterfacePtr<IPanelStates> states(QueryStates());
        if (!states) return;
        MemoryStreamWrite stream;
        if (!model->ReadWriteBoss(entry.panel, stream)) return;
        std::vector<uint8_t> bytes = stream.GetBytes();
        const std::vector<uint8_t>* kept = states->GetPanelState(panelWidgetID);
        // Equal bytes end the save here, so hiding or shutting down with an unchanged panel does
        // not mark the workspace as modified.
        if (kept && *kept == bytes) return;
        states->SetPanelState(panelWidgetID, std::move(bytes));
        if (InterfacePtr<IWorkspace> workspace(states, IID_IWORKSPACE); workspace) workspace->SetModified();
    }
    // A kept state that cannot be read leaves the panel as its plug-in makes it.
    static void RestoreState(WidgetID panelWidgetID, IControlView* panel)
    {
        ObjectModel* model = CurrentHostContext().model;
        InterfacePtr<IPanelStates> states(QueryStates());
        const std::vector<uint8_t>* kept = states ? states->GetPanelState(panelWidgetID) : nullptr;
        if (!model || !kept) return;
        // The stream reads straight from the kept bytes, without a copy, so this panel's state
        // must not be replaced while the read runs.
        MemoryStreamRead stream{std::span<const uint8_t>(*kept)};
        (void)model->ReadWriteBoss(panel, stream);
    }

    // Mutable because Find makes panels on demand, even for const questions such as
    // IsPanelWithWidgetIDShown.
    mutable std::map<WidgetID, Entry> fPanels;
};

// The kept panel states: a count, then for each panel its widget ID, the length of its bytes and the bytes.
class PanelStates : public CPMUnknown<IPanelStates> {
public:
    explicit PanelStates(IPMUnknown* boss) : CPMUnknown(boss) {}
    // The pointer leads into fStates: it is null for a panel without a kept state, and must not be
    // used after that panel's state is set again or the states are read from a stream.
    const std::vector<uint8_t>* GetPanelState(WidgetID panelWidgetID) const override
    {
        const auto found = fStates.find(panelWidgetID);
        return found != fStates.end() ? &found->second : nullptr;
    }
    void SetPanelState(WidgetID panelWidgetID, std::vector<uint8_t> bytes) override
    {
        fStates[panelWidgetID] = std::move(bytes);
    }
    // Serves both directions, so the two halves must keep the same field order. Two panels with 10
    // and 0 bytes give a count of 2, then ID, 10 and the bytes, then ID and 0.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        if (stream->IsWriting()) {
            int32_t count = static_cast<int32_t>(fStates.size());
            stream->XferInt32(count);
            for (auto& [widgetID, bytes] : fStates) {
                uint32_t id = widgetID.Get();
                int32_t length = static_cast<int32_t>(bytes.size());
                stream->XferUInt32(id);
                stream->XferInt32(length);
                stream->XferByte(bytes.data(), bytes.size());
            }
            return;
        }
        // Every count and length is checked against what the record holds; a damaged record leaves the states as
        // they were.
        const int64_t begin = stream->GetPosition();
        // Seeking to the end measures the record; the position must then return to where it began,
        // or nothing is read.
        const int64_t end = stream->Seek(0, IPMStream::SeekFrom::kEnd);
        if (begin < 0 || end < begin || stream->Seek(begin, IPMStream::SeekFrom::kStart) != begin) return;
        std::map<WidgetID, std::vector<uint8_t>> states;
        int32_t count = 0;
        stream->XferInt32(count);
        // A panel takes at least 8 bytes, 4 for its ID and 4 for its length, so a 30-byte record
        // can hold no more than 30 / 8 = 3. A larger count is refused before the loop starts.
        if (count < 0 || count > (end - begin) / 8) return;
        for (int32_t i = 0; i < count; ++i) {
            uint32_t id = 0;
            int32_t length = 0;
            stream->XferUInt32(id);
            stream->XferInt32(length);
            // The length is tested before memory is set aside for it: a length of 50 with 20 bytes
            // left ends the read.
            if (stream->GetStreamState() != IPMStream::StreamState::kGood || length < 0 ||
                length > end - stream->GetPosition())
                return;
            std::vector<uint8_t> bytes(static_cast<size_t>(length));
            if (stream->XferByte(bytes.data(), bytes.size()) != bytes.size()) return;
            states[WidgetID(id)] = std::move(bytes);
        }
        // The records were gathered in a local map, and replace the old ones together once the
        // loop has accepted them all.
        fStates = std::move(states);
    }

private:
    std::map<WidgetID, std::vector<uint8_t>> fStates;
};

// At shutdown, once the plug-ins have shut down and before the workspace is written, the panels' states are kept.
class PanelStateService : public CPMUnknown<IStartupShutdownService> {
public:
    explicit PanelStateService(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Startup() override {}
    // Panels that were never hidden get their state saved here; for those saved at hiding and
    // unchanged since, SaveState finds equal bytes and stops.
    void Shutdown() override
    {
        InterfacePtr<IPanelMgr> manager(QueryPanelMgr());
        if (manager) manager->SavePanelStates();
    }
};

class PalettePanelUtils : public CPMUnknown<IPalettePanelUtils> {
public:
    explicit PalettePanelUtils(IPMUnknown* boss) : CPMUnknown(boss) {}
    IControlView* FindWidgetInPanel(WidgetID panelWidgetID, WidgetID widgetID) override
    {
        InterfacePtr<IPanelMgr> manager(QueryPanelMgr());
        IControlView* panel = manager ? manager->GetPanelFromWidgetID(panelWidgetID) : nullptr;
        // One return serves two cases: null when there is no such panel, and the panel itself when
        // its own ID is asked for, without a search.
        if (!panel || panel->GetWidgetID() == widgetID) return panel;
        InterfacePtr<IPanelControlData> children(panel, IID_IPANELCONTROLDATA);
        return children ? children->FindWidget(widgetID) : nullptr;
    }
};

constexpr InterfaceEntry kApplicationAddIns[] = {{IID_IPANELMGR, kPanelMgrImpl}};
constexpr InterfaceEntry kUtilsAddIns[] = {{IID_IPALETTEPANELUTILS, kPalettePanelUtilsImpl}};
constexpr InterfaceEntry kPanelStatesAddIns[] = {{IID_IPANELSTATES, kPanelStatesImpl}};
// The host's classes start before the plug-ins' and shut down after them.
constexpr InterfaceEntry kPanelStateServiceInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kPanelStateServiceImpl},
};

}  // namespace

// Null without a session or an application, so callers test the result. They also hold it in an
// InterfacePtr, which releases the reference.
IPanelMgr* QueryPanelMgr()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    return application ? static_cast<IPanelMgr*>(application->QueryInterface(IID_IPANELMGR)) : nullptr;
}

// False without a panel manager or without such a panel. A panel not made yet is made by this
// call, and its new label replaces the one from its resource.
bool PaletteRefUtils::SetPaletteLabel(WidgetID panelWidgetID, const PMString& label)
{
    InterfacePtr<IPanelMgr> manager(QueryPanelMgr());
    return manager && manager->SetPaletteLabel(panelWidgetID, label);
}

void RegisterPaletteImplementations(ObjectModel& model)
{
    RegisterHostImplementation<PanelMgr>(model, kPanelMgrImpl);
    RegisterHostImplementation<PalettePanelUtils>(model, kPalettePanelUtilsImpl);
    // PanelStates alone is registered with the second argument true; it is also the one class here
    // with a ReadWrite method.
    RegisterHostImplementation<PanelStates, true>(model, kPanelStatesImpl);
    RegisterHostImplementation<PanelStateService>(model, kPanelStateServiceImpl);
    const PluginID host = kHostPluginID;
    model.AddClass(host, kPalettePanelWidgetBoss, kGenericPanelWidgetBoss, {});
    model.AddClass(host, kPanelStateServiceBoss, ClassID(), kPanelStateServiceInterfaces);
    // The add-ins put each interface on the boss where this code looks for it: the panel manager
    // on the application, the kept states on the workspace.
    model.AddAddIn(host, kApplicationBoss, kApplicationAddIns);
    model.AddAddIn(host, kUtilsBoss, kUtilsAddIns);
    model.AddAddIn(host, kWorkspaceBoss, kPanelStatesAddIns);
}
