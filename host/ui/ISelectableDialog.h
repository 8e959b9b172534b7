// Selectable dialogs: a dialog whose switcher widget shows one of several panels at a time. The dialog comes
// from a dialog creator, a boss of the plug-in that serves the dialog service (kDialogService, through
// kDialogServiceProviderImpl) and IDialogCreator. Its panels come from panel creators, bosses that serve
// kSelectablePanelService (through kPanelCreatorServiceProviderImpl) and IPanelCreator, each naming the
// dialog key it belongs to and its panel's 'VIEW' resource. Each panel may serve its own controller and
// observer; the dialog's OK path validates and applies every panel.
#pragma once

#include <cstdint>

#include "host/om/CPMUnknown.h"
#include "host/om/HostIDs.h"
#include "host/ui/IDialog.h"

class IDialogCreator : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDIALOGCREATOR;
    // A new dialog with one reference, nullptr on failure.
    virtual IDialog* CreateDialog() = 0;
};

// Base of dialog creators: makes the dialog of the plug-in's 'VIEW' resource given at construction.
class CDialogCreator : public CPMUnknown<IDialogCreator> {
public:
    CDialogCreator(IPMUnknown* boss, PluginID pluginID, int32_t rsrcNumber, IDialog::DialogType type = IDialog::kModal)
        : CPMUnknown(boss), fPluginID(pluginID), fRsrcNumber(rsrcNumber), fType(type)
    {
    }
    IDialog* CreateDialog() override;

private:
    PluginID fPluginID;
    int32_t fRsrcNumber;
    IDialog::DialogType fType;
};

class IPanelCreator : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPANELCREATOR;
    // The key of the selectable dialog the panel belongs to.
    virtual uint32_t GetDialogKey() const = 0;
    virtual PluginID GetPanelPluginID() const = 0;
    virtual int32_t GetPanelRsrcNumber() const = 0;
};

class CPanelCreator : public CPMUnknown<IPanelCreator> {
public:
    CPanelCreator(IPMUnknown* boss, uint32_t dialogKey, PluginID pluginID, int32_t rsrcNumber)
        : CPMUnknown(boss), fKey(dialogKey), fPluginID(pluginID), fRsrcNumber(rsrcNumber)
    {
    }
    uint32_t GetDialogKey() const override { return fKey; }
    PluginID GetPanelPluginID() const override { return fPluginID; }
    int32_t GetPanelRsrcNumber() const override { return fRsrcNumber; }

private:
    uint32_t fKey;
    PluginID fPluginID;
    int32_t fRsrcNumber;
};

class ISelectableDialogSwitcher : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISELECTABLEDIALOGSWITCHER;
    // Makes the panels of every panel creator with the key, found under the service, the creator interface
    // and served as the panel interface given (callers pass kSelectablePanelService, IID_IPANELCONTROLDATA,
    // IID_IPANELCREATOR), in the order the plug-ins were loaded, and shows the first. Panels made before are
    // dropped. Answers the number of panels.
    virtual int32_t SetUp(uint32_t dialogKey, ServiceID panelService, InterfaceID panelInterface,
                          InterfaceID creatorInterface) = 0;
    // Shows the panel with that widget ID and hides the others; with notify the switcher's observers get
    // kPanelSwitchedMessage. False when no panel has the ID.
    virtual bool SelectPanel(WidgetID panelWidgetID, bool notify = true) = 0;
    virtual WidgetID GetSelectedPanel() const = 0;
    virtual int32_t GetPanelCount() const = 0;
};

// The dialog creator of the class among the providers of the dialog service, with a reference added; nullptr
// when no provider of that class exists.
IDialogCreator* QueryDialogCreator(ClassID dialogCreatorClass);
