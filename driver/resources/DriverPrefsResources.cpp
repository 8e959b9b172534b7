// The resources of the driver's preferences: its two persistent blocks, added to the session workspace and to the
// document workspace, the texts of the warnings of a preferences file that is not taken as it is (the first
// sentence is driver message 42), and the labels that the scripted PPML settings store.
#include "driver/QuorrelPlugIn.h"

#include "driver/DriverBuild.h"
#include "driver/VSPDPrefsData.h"
#include "host/om/HostIDs.h"

namespace {

constexpr InterfaceEntry kWorkspaceAddIns[] = {{IID_IVSPDAPPPREFS, kVSPDAppPrefsImpl}};
constexpr InterfaceEntry kDocWorkspaceAddIns[] = {{IID_IVSPDDOCPREFS, kVSPDDocPrefsImpl}};
constexpr AddInDeclaration kAddIns[] = {{kWorkspaceBoss, kWorkspaceAddIns}, {kDocWorkspaceBoss, kDocWorkspaceAddIns}};

constexpr StringTableEntry kStrings[] = {
    {"enUS", VSPD_KEY_PREFIX "kVSPDPrefsKeptAsideKey", "The old file was kept as \"" VSPD_PLUGIN_NAME ".prf.old\" in the same folder."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPrefsValuesRepairedKey",
     "Some settings in the preferences file of ^1 were out of their range and were set back to their defaults."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLDialogSetupPanelPaperSelectionSizePopupItem1Key", "Document Size"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLDialogSetupPanelPaperSelectionSizePopupItem2Key", "Document Size with Bleed"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLDialogSetupPanelPaperSelectionSizePopupItem18Key", "Custom"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLDialogZipPanelReusableObjectsDestinationPopupItem1Key", "With the PPML File"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLDialogZipPanelReusableObjectsDestinationPopupItem2Key", "In a Folder"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLDialogOutputPanelPPMLElementsFormatPopupItem1Key", "External Data"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLDialogOutputPanelPPMLElementsFormatPopupItem2Key", "Internal Data"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLDialogOutputPanelPPMLElementsOPIPopupItem1Key", "Include Images"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLDialogOutputPanelPPMLElementsOPIPopupItem2Key", "Omit TIFF"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLDialogOutputPanelPPMLElementsOPIPopupItem3Key", "Omit TIFF and EPS"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLDialogOptionsPanelPerformanceZundraPopupItem1Key", "Off"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLDialogOptionsPanelPerformanceZundraPopupItem2Key", "Document Pages Only"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLDialogOptionsPanelPerformanceZundraPopupItem3Key", "Document and Master Pages"},
};

constexpr PlugInResources kDriverPrefsResources{.pluginID = kQuorrelPluginID, .name = kQuorrelPlugInName,
                                                .addIns = kAddIns, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(DriverPrefs, kDriverPrefsResources)
