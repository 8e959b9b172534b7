// The PDF export's resources, registered as their own table: the bosses of the export set-up hook and of the
// form hook, which the service registry announces to the host's PDF export, and the texts of the export's own keys.
#include "driver/PDFExportProvider.h"

#include "driver/DriverBuild.h"
#include "driver/PDFFormXObjectProvider.h"
#include "driver/QuorrelPlugIn.h"
#include "host/om/HostIDs.h"
#include "host/om/IServices.h"

namespace {

constexpr InterfaceEntry kExportProviderInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kVSPDPDFExportServiceImpl},
    {IID_IPDFEXPORTSETUPPROVIDER, kVSPDPDFExportProviderImpl},
};
constexpr InterfaceEntry kFormProviderInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kVSPDPDFFormXObjectServiceImpl},
    {IID_IPDFFORMXOBJECTSETUPPROVIDER, kVSPDPDFFormXObjectProviderImpl},
};
constexpr ClassDeclaration kClasses[] = {{kVSPDPDFExportProviderBoss, ClassID(), kExportProviderInterfaces},
                                         {kVSPDPDFFormXObjectProviderBoss, ClassID(), kFormProviderInterfaces}};

constexpr StringTableEntry kStrings[] = {
    {"enUS", VSPD_KEY_PREFIX "kVSPDPDFNullUIDRefErrorMessageKey",
     "The PDF export asked for a page of a job whose export had not started; the page was exported unchanged."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPDFExportAcrobatCompatibilityWarning",
     "The PDF export settings make PDF 1.3 files, which keep no transparency. Export the jobs anyway?"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPDFExportAcrobatLayerWarning",
     "The PDF export settings make layers in the job files: every record's items stay on the layers of its page. "
     "Export the jobs anyway?"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDExportingPDFProgressKey", "Exporting PDF"},
};

const PlugInResources kPDFExportResources{.pluginID = kQuorrelPluginID, .classes = kClasses, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(QuorrelPDFExport, kPDFExportResources)
