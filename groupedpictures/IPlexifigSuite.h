// Plexifig's selection suite: the four user operations on the current selection (place a grouped picture from a
// file or by master name, save the selected items as a grouped-picture file or master) and the remembering of
// a selected empty graphic frame for the place tool. The menu actions and bus selectors 60 to 64 ask the
// abstract suite (QueryPlexifigSuite); it forwards to the concrete suite of the selection, the layout suite
// (selected page items) or the text suite (a text selection), which only find the target, ask the user for a
// file or a name and hand the work to IPlexifigUtils.
#pragma once

#include "groupedpictures/PlexifigPlugIn.h"
#include "host/om/IPMUnknown.h"

class IPlexifigSuite : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPLEXIFIGSUITE;
    virtual bool CanImportFromFile() = 0;
    virtual void ImportFromFile() = 0;
    virtual bool CanImportByName() = 0;
    virtual void ImportByName() = 0;
    virtual bool CanSaveToFile() = 0;
    virtual void SaveToFile() = 0;
    virtual bool CanSaveAsMaster() = 0;
    virtual void SaveAsMaster() = 0;
    virtual void RememberTargetFrame() = 0;
};

// The abstract suite when the selection has a concrete Plexifig suite; null otherwise (nothing selected, or no
// running host).
IPlexifigSuite* QueryPlexifigSuite();

// Dialog 252 with the proposal: the name entered, or an empty string when cancelled. Dialog 253: whether the
// user confirmed replacing the master.
PMString AskMasterName(const PMString& proposal);
bool ConfirmReplaceMaster();
