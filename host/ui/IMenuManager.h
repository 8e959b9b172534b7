// Menus: the application's menu manager keeps the entries that plug-ins add to the menu bar and to their panels'
// menus, each by a path, an action ID and a position. Nothing is drawn; tests and the program read the menus back.
//
// A path is a menu's text: "Main:&Key" names a menu of the menu bar, each further ":&Key" a submenu inside it.
// An entry is one of three kinds, told by how its path ends:
//   "Main:&File"      an item of the menu Main:&File, performing the action (its text is the action's name);
//   "Main:&File:-"    a separator line in Main:&File (it carries an action ID of its adder all the same);
//   "Main:&File:&X:"  the submenu Main:&File:&X, shown as an entry of Main:&File (action ID 0).
// Entries of one menu are ordered by position; entries of equal position keep the order they were added in.
#pragma once

#include <vector>

#include "host/base/PMString.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

struct MenuEntry {
    enum class Kind { kItem, kSeparator, kSubmenu };
    ActionID actionID{};
    PMString path;
    double position = 0;
    Kind kind = Kind::kItem;
    // The menu that shows the entry.
    PMString MenuPath() const;
};

class IMenuManager : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IMENUMANAGER;
    // Adds the entry. The same path and action ID may be added more than once and then show more than once, as
    // they would on the desktop; false only for an empty path.
    virtual bool AddMenuItem(ActionID actionID, const PMString& path, double position) = 0;
    // Removes every entry of the path and action ID; false when there was none.
    virtual bool RemoveMenuItem(const PMString& path, ActionID actionID) = 0;
    // The entries the menu at the path shows, in menu order.
    virtual std::vector<MenuEntry> GetMenuEntries(const PMString& menuPath) const = 0;
    // Every entry, in the order added.
    virtual std::vector<MenuEntry> GetAllEntries() const = 0;
};

// The application's menu manager with a reference added, nullptr without a running host.
IMenuManager* QueryMenuManager();
