// Lumenfield's texts of the asset lists, the asset package and the preflight report: file types, link kinds and
// statuses of the report rows, the report's columns and file, and the progress of copying and verifying assets.
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9B00kORVSFileTypeGenericStringKey", "Generic"},
    {"enUS", "0x1B9B00kORVSFileTypePlexifigStringKey", "Grouped Picture"},
    {"enUS", "0x1B9B00kORVSFileTypePlexifigMasterStringKey", "Grouped Picture Master"},
    {"enUS", "0x1B9B00kORVSFileTypeTindrelProStringKey", "Matrix Symbol"},
    {"enUS", "0x1B9B00kORVSLinkTypeVSImageStringKey", "VS Image"},
    {"enUS", "0x1B9B00kORVSPreFlightAssetStatusOKStringKey", "OK"},
    {"enUS", "0x1B9B00kORVSPreFltAssetStatusMissingStringKey", "Missing"},
    {"enUS", "0x1B9B00kORVSPreFlightAssetStatusVerifiedStringKey", "Verified"},
    {"enUS", "0x1B9B00kORVSPreFlightAssetStatusDamagedStringKey", "Damaged"},
    {"enUS", "0x1B9B00kORVSPreFltRptWriteReportFileNameColumnTitleKeyy", "File Name"},
    {"enUS", "0x1B9B00kORVSPreFltRptWriteReportLinkStatusColumnTitleKey", "Status"},
    {"enUS", "0x1B9B00kORVSPreFltRptWriteReportAdditionalInfoColumnTitleKey", "Additional Information"},
    {"enUS", "0x1B9B00kORVSPreFltRptWriteReportNewLineStringKey", "\r\n"},
    {"enUS", "0x1B9B00kORVSPreFltRptSaveReportDialogTitleKey", "Save the Preflight Report"},
    {"enUS", "0x1B9B00kORVSPreFltRptSaveReportFileNameStringKey", "Preflight Report.txt"},
    {"enUS", "0x1B9E00kORVSProgressCopyingAssets", "Copying assets..."},
    {"enUS", "0x1B9D00kORVSProgressVerifyingAssets", "Verifying assets..."},
};

const PlugInResources kFragment{kLumenfieldPluginID, "", "", {}, {}, kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(Assets, kFragment)
