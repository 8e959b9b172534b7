#include "host/text/TextRegistration.h"

#include "host/doc/DocumentDump.h"
#include "host/om/HostIDs.h"
#include "host/om/ObjectModel.h"
#include "host/text/TextComposer.h"
#include "host/text/TextUtils.h"

namespace {

constexpr InterfaceEntry kStoryInterfaces[] = {
    {IID_IPMPERSIST, kPMPersistImpl}, {IID_ITEXTMODEL, kTextModelImpl}, {IID_ITEXTCOMPOSITION, kTextCompositionImpl}};
constexpr InterfaceEntry kStyleInterfaces[] = {{IID_IPMPERSIST, kPMPersistImpl}, {IID_ITEXTSTYLE, kTextStyleImpl}};

}  // namespace

void RegisterTextClasses(ObjectModel& model)
{
    RegisterTextModelImplementations(model);
    RegisterTextCommands(model);
    RegisterComposerImplementations(model);
    model.AddClass(kHostPluginID, kTextStoryBoss, ClassID(), kStoryInterfaces);
    model.AddClass(kHostPluginID, kTextStyleBoss, ClassID(), kStyleInterfaces);
    SetDocumentDumpSection("text", [](const UIDRef& document) { return TextUtils::DumpText(document); });
    SetDocumentDumpSection("text-composition",
                           [](const UIDRef& document) { return TextComposer::DumpComposition(document); });
}
