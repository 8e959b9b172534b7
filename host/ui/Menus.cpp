// The application's menu manager (IMenuManager.h).
#include "host/ui/IMenuManager.h"

#include <algorithm>
#include <string>

#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/ui/UIRegistration.h"

namespace {

// The size test comes first because text.size() - end.size() would wrap around for a text shorter
// than the ending.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The end of the path decides: "Main:&File:-" is a separator, "Main:&File:" a submenu and
// "Main:&File" an item. MenuEntry::MenuPath relies on this when it cuts the ending off again.
MenuEntry::Kind KindOf(const std::string& path)
{
    if (EndsWith(path, ":-")) return MenuEntry::Kind::kSeparator;
    if (EndsWith(path, ":")) return MenuEntry::Kind::kSubmenu;
    return MenuEntry::Kind::kItem;
}

class MenuManager : public CPMUnknown<IMenuManager> {
public:
    explicit MenuManager(IPMUnknown* boss) : CPMUnknown(boss) {}

    bool AddMenuItem(ActionID actionID, const PMString& path, double position) override
    {
        if (path.IsEmpty()) return false;
        fEntries.push_back({actionID, path, position, KindOf(path.GetUTF8String())});
        return true;
    }
    // Path and action ID must both match; an entry that was added twice goes entirely in one call.
    bool RemoveMenuItem(const PMString& path, ActionID actionID) override
    {
        const auto removed = std::remove_if(fEntries.begin(), fEntries.end(), [&](const MenuEntry& entry) {
            return entry.path == path && entry.actionID == actionID;
        });
        // Compared before the erase, which invalidates the iterator.
        const bool any = removed != fEntries.end();
        fEntries.erase(removed, fEntries.end());
        return any;
    }
    std::vector<MenuEntry> GetMenuEntries(const PMString& menuPath) const override
    {
        std::vector<MenuEntry> shown;
        for (const MenuEntry& entry : fEntries)
            if (entry.MenuPath() == menuPath) shown.push_back(entry);
        // The stable sort keeps entries of equal position in the order they were added: positions
        // 10, 5, 10 come out as 5, the first 10, the second 10.
        std::stable_sort(shown.begin(), shown.end(),
                         [](const MenuEntry& a, const MenuEntry& b) { return a.position < b.position; });
        return shown;
    }
    std::vector<MenuEntry> GetAllEntries() const override { return fEntries; }

private:
    std::vector<MenuEntry> fEntries;
};

constexpr InterfaceEntry kApplicationAddIns[] = {{IID_IMENUMANAGER, kMenuManagerImpl}};

}  // namespace

PMString MenuEntry::MenuPath() const
{
    std::string text = path.GetUTF8String();
    switch (kind) {
    case Kind::kItem:
        break;
    case Kind::kSeparator:
        text.resize(text.size() - 2);
        break;
    case Kind::kSubmenu: {
        text.pop_back();
        // With its last colon gone, "Main:&File" is cut at the last ":&", which leaves "Main" as
        // the menu that holds the submenu. A path without ":&" belongs to the empty menu path.
        const size_t step = text.rfind(":&");
        text.resize(step == std::string::npos ? 0 : step);
        break;
    }
    }
    return PMString(text);
}

// Null without a session or an application; the menu manager is found on the application boss
// because RegisterMenuImplementations adds it there.
IMenuManager* QueryMenuManager()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    return application ? static_cast<IMenuManager*>(application->QueryInterface(IID_IMENUMANAGER)) : nullptr;
}

void RegisterMenuImplementations(ObjectModel& model)
{
    RegisterHostImplementation<MenuManager>(model, kMenuManagerImpl);
    model.AddAddIn(kHostPluginID, kApplicationBoss, kApplicationAddIns);
}
