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
};

const PlugInResources kPDFExportResources{.pluginID = kQuorrelPluginID, .classes = kClasses, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(QuorrelPDFExport, kPDFExportResources)
