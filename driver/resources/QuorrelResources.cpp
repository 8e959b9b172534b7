// Quorrel's resources: the bosses and add-ins of the driver's implementations, and the English texts of the
// plug-in's string keys.
#include "driver/QuorrelPlugIn.h"
#include "host/om/HostIDs.h"

namespace {

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x178C00kVSPDQuorrelNameStringKey", "Quorrel PDF"},
    {"enUS", "0x178C00kVSPDIdleTaskKey", "Quorrel"},

    // Preferences: the names of the built-in presets, the warnings of a preferences file that is not taken as
    // it is, and the labels the scripted settings store.
    {"enUS", "0x178C00kVSPDMsgStr21Key", "Standard"},
    {"enUS", "0x178C00kVSPDMsgStr22Key", "Standard with Bleed"},
    {"enUS", "0x178C00kVSPDMsgStr23Key", "Print Shop"},
    {"enUS", "0x178C00kVSPDMsgStr24Key", "Proof"},
    {"enUS", "0x178C00kVSPDMsgStr25Key", "Optimized Elements"},
    {"enUS", "0x178C00kVSPDMsgStr42Key",
     "The preferences file of the ^1 could not be used (it belongs to another version or is damaged). The default "
     "settings are used; the old file was kept as \"Quorrel.prf.old\" in the same folder."},
    {"enUS", "0x178C00kVSPDMsgStr52Key", "Standard, Internal Data"},
    {"enUS", "0x178C00kVSPDMsgStr53Key", "Print Shop, Internal Data"},
    {"enUS", "0x178C00kVSPDMsgStr54Key", "Proof, Low Resolution"},
    {"enUS", "0x178C00kVSPDMsgStr55Key", "Optimized Elements, Internal Data"},
    {"enUS", "0x178C00kVSPDMsgStr64Key", "PDF/VT Optimized"},
    {"enUS", "0x178C00kVSPDMsgStr65Key", "PDF/VT with Document Parts"},
    {"enUS", "0x178C00kVSPDMsgStr66Key", "Optimized PDF"},
    {"enUS", "0x178C00kVSPDMsgStr67Key", "Standard PDF"},
    {"enUS", "0x178C00kVSPDPrefsValuesRepairedKey",
     "Some settings in the preferences file of the ^1 were out of their range and were set back to their "
     "defaults."},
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

}  // namespace

const PlugInResources kQuorrelResources{.pluginID = kQuorrelPluginID, .name = kQuorrelPlugInName, .version = "1.0",
                                        .strings = kStrings};
