// Nettick's base resources: the module service added to the session, the start-up boss, and the English texts
// of the preferences and of the alerts that the requests show.
#include "http/NettickPlugIn.h"

#include "host/om/HostIDs.h"

namespace {

constexpr InterfaceEntry kSessionAddIns[] = {
    {IID_IORVSNETTICK, kORVSNettickImpl},
};
constexpr AddInDeclaration kAddIns[] = {{kSessionBoss, kSessionAddIns}};

constexpr InterfaceEntry kStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kHTTPStartupShutdownImpl},
};
constexpr ClassDeclaration kClasses[] = {
    {kHTTPStartupShutdownBoss, ClassID(), kStartupInterfaces},
};

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1DB100kHTTPPrefsResetMessageKey",
     "The Nettick preferences file belongs to another version and has been replaced by the default settings."},
    // ^0 the preferences file.
    {"enUS", "0x1DB100kHTTPPrefsNotWrittenKey",
     "The Nettick preferences could not be saved to \"^0\". The changes are kept until Veldspinner quits."},
    {"enUS", "0x1DB100kHTTPPopupItemNoneStringKey", "None"},
};

}  // namespace

const PlugInResources kNettickResources{kNettickPluginID, kNettickPlugInName, "1.04", kClasses, kAddIns, kStrings};
