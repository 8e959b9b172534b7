// The resources of the driver's preferences: its two persistent blocks, added to the session workspace and to the
// document workspace, the texts of the warnings of a preferences file that is not taken as it is (the first
// sentence is driver message 42), and the labels that the scripted PPML settings store.
#include "driver/QuorrelPlugIn.h"
#include "driver/VSPDPrefsData.h"
#include "host/om/HostIDs.h"

namespace {

constexpr InterfaceEntry kWorkspaceAddIns[] = {{IID_IVSPDAPPPREFS, kVSPDAppPrefsImpl}};
constexpr InterfaceEntry kDocWorkspaceAddIns[] = {{IID_IVSPDDOCPREFS, kVSPDDocPrefsImpl}};
constexpr AddInDeclaration kAddIns[] = {{kWorkspaceBoss, kWorkspaceAddIns}, {kDocWorkspaceBoss, kDocWorkspaceAddIns}};

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x178C00kVSPDPrefsKeptAsideKey", "The old file was kept as \"Quorrel.prf.old\" in the same folder."},
    {"enUS", "0x178C00kVSPDPrefsValuesRepairedKey",
     "Some settings in the preferences file of ^1 were out of their range and were set back to their defaults."},
    {"enUS", "0x178C00kVSPDPPMLDialogSetupPanelPaperSelectionSizePopupItem1Key", "Document Size"},
    {"enUS", "0x178C00kVSPDPPMLDialogSetupPanelPaperSelectionSizePopupItem2Key", "Document Size with Bleed"},
    {"enUS", "0x178C00kVSPDPPMLDialogSetupPanelPaperSelectionSizePopupItem18Key", "Custom"},
    {"enUS", "0x178C00kVSPDPPMLDialogZipPanelReusableObjectsDestinationPopupItem1Key", "With the PPML File"},
    {"enUS", "0x178C00kVSPDPPMLDialogZipPanelReusableObjectsDestinationPopupItem2Key", "In a Folder"},
    {"enUS", "0x178C00kVSPDPPMLDialogOutputPanelPPMLElementsFormatPopupItem1Key", "External Data"},
    {"enUS", "0x178C00kVSPDPPMLDialogOutputPanelPPMLElementsFormatPopupItem2Key", "Internal Data"},
    {"enUS", "0x178C00kVSPDPPMLDialogOutputPanelPPMLElementsOPIPopupItem1Key", "Include Images"},
    {"enUS", "0x178C00kVSPDPPMLDialogOutputPanelPPMLElementsOPIPopupItem2Key", "Omit TIFF"},
    {"enUS", "0x178C00kVSPDPPMLDialogOutputPanelPPMLElementsOPIPopupItem3Key", "Omit TIFF and EPS"},
    {"enUS", "0x178C00kVSPDPPMLDialogOptionsPanelPerformanceZundraPopupItem1Key", "Off"},
    {"enUS", "0x178C00kVSPDPPMLDialogOptionsPanelPerformanceZundraPopupItem2Key", "Document Pages Only"},
    {"enUS", "0x178C00kVSPDPPMLDialogOptionsPanelPerformanceZundraPopupItem3Key", "Document and Master Pages"},
};

constexpr PlugInResources kDriverPrefsResources{.pluginID = kQuorrelPluginID, .name = kQuorrelPlugInName,
                                                .addIns = kAddIns, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(DriverPrefs, kDriverPrefsResources)
